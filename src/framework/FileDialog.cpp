/*
 * Runs an open or save dialog and keeps the chosen path for the name getters. DoModal goes one of
 * two ways: with the Qt platform and a QApplication it builds a QFileDialog from the stored
 * settings, otherwise it hands a request to the platform and takes the returned path. m_pDialog is
 * set only while the Qt dialog runs; it tells the name and extension methods whether there is an
 * open dialog to act on.
 */
#include "framework/FileDialog.h"

#include "framework/WinApp.h"
#include "framework/detail/Hook.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

using namespace fw::detail;

namespace {

// The types of a framework filter: "Text (*.txt)|*.txt||" -> {"Text (*.txt)"}.
QStringList FilterTypes(const CString& filter)
{
    // The parts come in pairs of text and patterns, and an empty text ends the list.
    // "Logs|*.log;*.txt||" has no parenthesis in its text, so it becomes "Logs (*.log *.txt)", the
    // form from which Qt reads the patterns.
    const QStringList parts = QString::fromUtf8(filter.GetString()).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : QString(parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')')));
    }
    return out;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt), m_strFileName(lpszFileName),
      m_strFilter(lpszFilter)
{
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal()
{
    // A cancelled run must not leave the path of an earlier one behind.
    m_strPath.Empty();
    const bool qt = &Platform() == &AfxQtPlatform() && qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!qt) {
        CFileDialogRequest request;
        request.open = m_bOpenFileDialog;
        request.title = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString();
        request.filter = m_strFilter;
        request.defaultExt = m_strDefExt;
        request.initialName = m_strFileName;
        request.flags = m_ofn.Flags;
        m_strPath = Platform().FileDialog(request);
        return m_strPath.IsEmpty() ? IDCANCEL : IDOK;
    }
    QWidget* parent = m_pParentWnd && m_pParentWnd->GetSafeHwnd() ? m_pParentWnd->GetSafeHwnd()->window() : nullptr;
    QFileDialog dialog(parent, ToQ(m_ofn.lpstrTitle));
    // The name field is looked up as a child widget of the dialog, which a native dialog would not
    // have.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!m_bOpenFileDialog && !(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList types = FilterTypes(m_strFilter);
    if (!types.isEmpty()) dialog.setNameFilters(types);
    // The index is 1-based: 2 selects types[1]. Zero or an index past the list keeps Qt's own
    // choice.
    if (m_ofn.nFilterIndex >= 1 && static_cast<int>(m_ofn.nFilterIndex) <= types.size())
        dialog.selectNameFilter(types[static_cast<int>(m_ofn.nFilterIndex) - 1]);
    if (!m_strDefExt.IsEmpty()) dialog.setDefaultSuffix(ToQ(m_strDefExt));
    if (!m_strFileName.IsEmpty()) dialog.selectFile(ToQ(m_strFileName));
    // Connected after the preselection above, so OnTypeChange hears only of later changes. The
    // position in types is turned back into a 1-based index.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [this, &types](const QString& filter) {
        TypeChanged(static_cast<DWORD>(types.indexOf(filter) + 1), FromQ(filter));
    });
    m_pDialog = &dialog;
    int rc = 0;
    {
        ModalScope modal;
        rc = dialog.exec();
    }
    m_pDialog = nullptr;
    if (rc != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    m_strPath = FromQ(dialog.selectedFiles().front());
    return IDOK;
}

// For "/a/report.tar.gz" the three getters give "report.tar.gz", "gz" and "report.tar".
CString CFileDialog::GetFileName() const { return FromQ(QFileInfo(ToQ(m_strPath)).fileName()); }
CString CFileDialog::GetFileExt() const { return FromQ(QFileInfo(ToQ(m_strPath)).suffix()); }
CString CFileDialog::GetFileTitle() const { return FromQ(QFileInfo(ToQ(m_strPath)).completeBaseName()); }

void CFileDialog::TypeChanged(DWORD nFilterIndex, LPCTSTR lpszTypeText)
{
    m_ofn.nFilterIndex = nFilterIndex;
    m_strTypeText = lpszTypeText;
    OnTypeChange();
}

void CFileDialog::SetDefExt(LPCTSTR lpszDefExt)
{
    m_strDefExt = lpszDefExt;
    if (m_pDialog) m_pDialog->setDefaultSuffix(ToQ(m_strDefExt));
}

CString CFileDialog::GetFileNameText() const
{
    // Before and after the run this is the starting name, not what the user typed.
    if (!m_pDialog) return m_strFileName;
    auto* edit = m_pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? FromQ(edit->text()) : CString();
}

void CFileDialog::SetFileNameText(LPCTSTR lpszText)
{
    if (!m_pDialog) {
        m_strFileName = lpszText;
        return;
    }
    if (auto* edit = m_pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(ToQ(lpszText));
}
