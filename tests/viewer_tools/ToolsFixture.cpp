/*
 * Puts a real grid and a viewer on a temporary folder for a test and drives the tool windows
 * through their Qt widgets. SetUp redirects the configuration and swaps the platform before it
 * creates a window, then hands the grid to the viewer. TearDown detaches the viewer, destroys
 * child before parent and puts the platform back last. The free functions work on list boxes by
 * control id.
 */
#include "ToolsFixture.h"

#include "../support/EventLoop.h"
#include "common/IniFile.h"
#include "common/Profile.h"

#include "framework/Controls.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <cstdlib>

void ToolsTest::SetUp()
{
    setenv("TARVEX_CONFIG_DIR", folder.Root().c_str(), 1);
    m_oldPlatform = SetPlatform(&platform);
    SetAppProfile(folder.Path("tarvex.ini").c_str());
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    ASSERT_TRUE(grid.Create("Grid", "lines", WS_CHILD | WS_VISIBLE, RECT{0, 0, 620, 300}, &host, 1004));
    grid.SetMaxCols(15);
    grid.SetMaxRows(20);
    viewer.SetGrid(&grid);
    viewer.m_nKeyColumn = 13;
    viewer.m_strDataPath = folder.Root().c_str();
    viewer.m_strIndexTable = "UnitIndx.tsk";
    viewer.m_strBookmarkFile = "Default.mrk";
}

void ToolsTest::TearDown()
{
    // The viewer holds a plain pointer to the grid, so it lets go before the grid's window is
    // destroyed.
    viewer.SetGrid(nullptr);
    grid.DestroyWindow();
    host.DestroyWindow();
    Pump();
    SetAppProfile(nullptr);
    IniFlushCache();
    SetPlatform(m_oldPlatform);
    unsetenv("TARVEX_CONFIG_DIR");
}

void ToolsTest::SetCurrentLine(long column, long row, LPCTSTR text)
{
    grid.SetBlockMode(FALSE);
    grid.SetCol(column);
    grid.SetRow(row);
    grid.SetText(text);
    grid.SetAction(0);   // the active cell
}

CString ToolsTest::ControlText(CWnd* window, int id)
{
    CString text;
    window->GetDlgItemText(id, text);
    return text;
}

void ToolsTest::TypeInto(CWnd* window, int id, LPCTSTR text)
{
    QWidget* w = window->GetDlgItem(id)->GetSafeHwnd();
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->selectAll();
        edit->del();
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        multi->selectAll();
        multi->textCursor().removeSelectedText();
    }
    // Line breaks are the Return key.
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, lines[i]);
    }
}

void ToolsTest::Click(CWnd* window, int id)
{
    CWnd* control = window->GetDlgItem(id);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(control, nullptr) << id;
    auto* button = qobject_cast<QAbstractButton*>(control->GetSafeHwnd());
    ASSERT_NE(button, nullptr);
    button->click();
}

void ClickListItem(CWnd* window, int id, int index, bool doubleClick)
{
    auto* list = qobject_cast<QListWidget*>(window->GetDlgItem(id)->GetSafeHwnd());
    ASSERT_NE(list, nullptr);
    // visualItemRect is in viewport coordinates, so an item scrolled out of view would give a
    // point outside the viewport and the click would miss it.
    list->scrollToItem(list->item(index));
    const QPoint at = list->visualItemRect(list->item(index)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (doubleClick) QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

std::vector<CString> ListTexts(CWnd* window, int id)
{
    std::vector<CString> texts;
    // The cast is unchecked: id must belong to a list box.
    auto* list = static_cast<CListBox*>(window->GetDlgItem(id));
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        texts.push_back(text);
    }
    return texts;
}
