// COpenTitlesDlg: the titles of the release grouped by their group; the user ticks titles of one group (or
// a whole group through its heading) and sees the page of the title under the pointer.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"
#include "common/ui/DibButton.h"
#include "framework/core/Collections.h"

#include <vector>

class COpenTitlesDlg : public CColoredDlg {
public:
    explicit COpenTitlesDlg(CWnd* pParent = nullptr);
    ~COpenTitlesDlg() override;

    static constexpr const char* kHeadingText = "   ______ All of the following ________________";
    static constexpr int kHoverPasses = 3;

    // In: the data folder (with '/') and the codes open now. Out (OK): the codes of the ticked items.
    CString m_strDataFolder;
    CStringArray m_titleCodes;

    CDibButton m_picture2;      // 1105
    CDibButton m_picture1;      // 1104
    CBitmapListBox m_titleList; // 1078
    CString m_strPage;          // 1102
    CString m_strCurrentPage;
    int m_nHoverItem = -1;
    int m_nHoverCount = 0;
    int m_nPageHeight = -1;     // the page text's height in the template

    // What the list shows of each record (item data is the record number).
    struct Item {
        int record = -1;
        BOOL heading = FALSE;
        CString group;
        CString code;
        CString bookCode;
    };
    std::vector<Item> m_items;

    BOOL ShowPage(const CString& address);
    // The page address of a list item (-1: the opening page): "file:///" + the resolved page path.
    CString PageAddress(int item) const;
    // The list item at a point of the list's client area, -1 when none.
    int ItemFromListPoint(CPoint point) const;
    // One idle pass of the hover pages, with the pointer at a point of the list's client area.
    void HoverAt(CPoint point);
    // The tick rules after a click on item (its new tick state already set by the list).
    void ApplyClick(int item);
    // The picture file named after the n-th "images/" of a page's text (n = 1 or 2), empty when none.
    static CString PictureName(const CString& pageText, int n);
    // The plain text of a page's body.
    static CString PageText(const CString& html);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT OnKickIdle(WPARAM wParam, LPARAM lCount) override;
    void OnSelChange();
    void UpdateOkButton();
    void LayoutPage();

    DECLARE_MESSAGE_MAP()
};
