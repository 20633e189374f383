// Dialog templates from Qt Designer .ui files.
//
// The reader is our own (QXmlStreamReader over the widget classes a template uses); it does not need the
// Qt UI tools and creates the framework's own control widgets, which carry the control id (the dynamic
// property "id") and the Windows style bits. Geometry is absolute (pixels at 96 dpi, dialog units converted
// when the file is authored: DluToPixelsX/Y).
//
// Widget classes and what they become:
//   QDialog / QWidget (root)        the dialog, bar or form view
//   QPushButton                     push button (BS_DEFPUSHBUTTON with the property default = true)
//   QCheckBox, QRadioButton         automatic check box / radio button; a radio with WS_GROUP starts a group
//   QGroupBox                       group box (may hold other widgets)
//   QLabel                          static text; dynamic property "bitmap" (resource number or name) or
//                                   "icon" (number) makes a picture
//   QFrame, Line                    static frame or etched line
//   QLineEdit                       single-line edit (readOnly, maxLength)
//   QPlainTextEdit, QTextEdit       multi-line edit (ES_MULTILINE)
//   QListWidget                     list box (selectionMode MultiSelection / ExtendedSelection, sortingEnabled)
//   QComboBox                       drop-down list (editable: drop-down combo)
//   QSpinBox                        up-down control (wrapping, minimum, maximum)
//   any registered class            RegisterTemplateWidget (the spreadsheet grid, for instance)
// Properties read: geometry, text, title, windowTitle, font, enabled, visible, checked, readOnly,
// maxLength, alignment, frameShape, frameShadow, orientation, selectionMode, sortingEnabled, editable,
// wrapping, minimum, maximum, default; dynamic: id (number), style (e.g. "BS_OWNERDRAW|WS_BORDER"),
// bitmap, icon; on the root, menu (a registered menu shown as the dialog's menu bar). <tabstops> sets the tab order (else the file order).
// Root style bits: WS_CAPTION (default on; without it the window has no title bar), WS_THICKFRAME
// (resizable; else fixed size), WS_MINIMIZEBOX / WS_MAXIMIZEBOX.
#pragma once

#include "framework/WinDef.h"

#include <QString>

#include <functional>

class QFont;
class QWidget;

namespace fw {

// The root widget's property holding the template's menu id (0 or absent: none).
inline constexpr const char* kTemplateMenuProperty = "_fw_menu";

enum class TemplateKind {
    Dialog,   // a top-level dialog window owned by the parent's window
    Child,    // a child window of the parent (dialog bar, form view)
};

// Loads the template nID ("ui/<nID>.ui" of the resource folders). Null when missing or unreadable; error
// then says why.
QWidget* LoadTemplate(UINT nID, QWidget* parent, TemplateKind kind, QString* error = nullptr);
QWidget* LoadTemplateFile(const QString& path, QWidget* parent, TemplateKind kind, QString* error = nullptr);
QWidget* LoadTemplateData(const QByteArray& xml, QWidget* parent, TemplateKind kind, QString* error = nullptr);

// A widget class of other libraries for templates (the factory makes it as a child of parent).
void RegisterTemplateWidget(const QString& className, std::function<QWidget*(QWidget* parent)> factory);

// Style flags by name ("WS_BORDER|SS_SUNKEN"); unknown names are ignored.
DWORD ParseStyleNames(const QString& names);

// The font of templates without a font of their own: the application's family at the largest pixel size
// whose metrics fit the dialog-unit layout (average character width and line height of 6 x 13 px).
QFont DefaultTemplateFont();

// Dialog units of the default dialog font to pixels.
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);

}  // namespace fw
