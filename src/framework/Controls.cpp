/*
 * Gives Qt widgets the behaviour of Windows controls and implements the control classes that wrap
 * them. The widget classes in fw::detail turn Qt signals and events into notifications and
 * owner-draw messages for the parent, and ask the parent for colours while they paint. The wrapper
 * classes reach their widget through m_hWnd, either calling it directly or sending it a control
 * message, whose default behaviour is in ControlDefWindowProc. Ids, item data, item heights and
 * tab stops are kept on the widgets and their items, where both halves read them. Text offsets
 * count UTF-8 bytes on the Windows side and UTF-16 units on the Qt side, so they are converted on
 * the way.
 */
#include "framework/Controls.h"

#include "framework/Resources.h"
#include "framework/Template.h"
#include "framework/core/Platform.h"
#include "framework/detail/Controls_p.h"
#include "framework/detail/Gdi_p.h"
#include "framework/detail/Hook.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

using namespace fw::detail;

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {

// A widget can be marked dead while its object still exists, so callers test this as well as the
// pointer.
bool IsDead(const QWidget* w) { return !w || w->property(kDeadProperty).toBool(); }

// Turns a UTF-8 byte offset into a QString index by decoding the text before it. In "éa" the first
// letter takes two bytes, so offset 2 gives 1 and 3 gives 2. An offset past the end gives the full
// length; a negative one gives -1.
int BytesToChars(const QString& text, int bytes)
{
    if (bytes < 0) return -1;
    const QByteArray utf8 = text.toUtf8();
    return static_cast<int>(QString::fromUtf8(utf8.left(bytes)).size());
}

// The reverse of BytesToChars: in "éa", index 1 gives 2 bytes.
int CharsToBytes(const QString& text, int chars) { return static_cast<int>(text.left(chars).toUtf8().size()); }

// Expects bare line feeds, as toPlainText returns them; a carriage return already in front of one
// would be doubled.
QString WithCrLf(QString s) { return s.replace(QLatin1Char('\n'), QLatin1String("\r\n")); }
QString WithoutCr(QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// Owner-drawn list items: the parent paints each one through WM_DRAWITEM.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's QObject parent and deletes it, so m_list stays valid as long
    // as the delegate is in use.
    explicit OwnerDrawDelegate(ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    // Takes one of three ways: a plain item goes to Qt, an item with tabs in a tab-stop list is
    // drawn piece by piece, and an item of an owner-drawn list is left to the parent.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_list->IsOwnerDraw()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!(GetStyleBits(m_list) & LBS_USETABSTOPS) || !text.contains(QLatin1Char('\t'))) {
                QStyledItemDelegate::paint(painter, option, index);
                return;
            }
            // The item's face without its text, then the text piece by piece at the list's tab stops.
            QStyleOptionViewItem opt = option;
            // This fills in the item's text along with its font and colours, so the text can be
            // cleared only afterwards.
            initStyleOption(&opt, index);
            opt.text.clear();
            QStyle* style = m_list->style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_list);
            const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_list);
            const QFontMetrics fm(opt.font);
            // Measures with the font the pieces are drawn in; otherwise the columns would not line
            // up with the text.
            auto width = [&](const CString& piece) { return fm.horizontalAdvance(QString::fromUtf8(piece.GetString())); };
            painter->save();
            painter->setFont(opt.font);
            painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
            for (const auto& [x, piece] : LayoutTabbedText(CString(text.toUtf8().constData()), ListTabStops(m_list), width))
                painter->drawText(QRect(textRect.left() + x, textRect.top(), textRect.width() - x, textRect.height()),
                                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(piece.GetString()));
            painter->restore();
            return;
        }
        FwDC dc(painter, m_list->viewport());
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(m_list->property(kIdProperty).toInt());
        dis.itemID = static_cast<UINT>(index.row());
        dis.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected) dis.itemState |= ODS_SELECTED;
        // The current row of a focused list counts as focused even when Qt's option does not carry
        // the flag.
        if ((option.state & QStyle::State_HasFocus) || (m_list->hasFocus() && m_list->currentRow() == index.row()))
            dis.itemState |= ODS_FOCUS;
        if (!m_list->isEnabled()) dis.itemState |= ODS_DISABLED;
        dis.hwndItem = m_list;
        dis.hDC = &dc;
        const QRect r = option.rect;
        // Windows rectangles exclude their right and bottom edges while QRect::right() is left +
        // width - 1, hence the sums. An item at 0 that is 100 wide ends at 100, not 99.
        dis.rcItem = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        dis.itemData = static_cast<DWORD_PTR>(index.data(kItemDataRole).toULongLong());
        // The handler may change pen, font or clipping on this painter, which goes on to draw the
        // following items.
        painter->save();
        if (CWnd* parent = CWnd::GetNotifyTarget(m_list))
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        painter->restore();
    }

    // A height stored by ListBox::Measure wins; items without one get Qt's own hint.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant h = index.data(kItemHeightRole);
        if (h.isValid()) return QSize(m_list->viewport()->width(), h.toInt());
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    ListBox* m_list;
};

// Qt returns selected indexes in no fixed order. Sorting makes front() the topmost row and lets
// keyPressEvent compare two snapshots directly.
std::vector<int> Selection(const QListWidget* list)
{
    std::vector<int> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedIndexes()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// ======================================================================================================
// widgets
// ======================================================================================================

namespace fw::detail {

// Asks the parent for the widget's colours and turns the answer, a brush and what was set on the
// device context, into palette entries. Returns true only if the widget's palette or its automatic
// background fill changed.
bool CtlColorClient::ApplyCtlColor(QWidget* w, UINT nCtlColor)
{
    CWnd* parent = CWnd::GetNotifyTarget(w);
    if (!parent || IsDead(w)) return false;
    // The look before the first answer is kept once, and each later answer starts from it. A
    // colour that the parent stops setting thus returns to its original value instead of sticking.
    if (!m_bHasBase) {
        m_base = w->palette();
        m_bBaseAutoFill = w->autoFillBackground();
        m_bHasBase = true;
    }
    auto* edit = qobject_cast<QLineEdit*>(w);
    auto* multi = qobject_cast<QPlainTextEdit*>(w);
    // As on Windows, an edit that is read-only or disabled asks for the colours of a static
    // control.
    if ((edit && (edit->isReadOnly() || !edit->isEnabled())) || (multi && (multi->isReadOnly() || !multi->isEnabled())))
        nCtlColor = CTLCOLOR_STATIC;
    FwDC dc;
    dc.widget = w;
    // The colour messages follow one another in the order of the CTLCOLOR_ constants, so adding
    // the constant gives the message: CTLCOLOR_STATIC is 6, and 0x0132 + 6 is 0x0138,
    // WM_CTLCOLORSTATIC.
    auto hbr = reinterpret_cast<HBRUSH>(
        parent->SendMessage(WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(w)));
    QPalette pal = m_base;
    bool autoFill = m_bBaseAutoFill;
    const bool isEditLike = edit || multi || qobject_cast<QListWidget*>(w);
    if (isEditLike) {
        // A background colour set on the device context takes precedence over the brush. The brush
        // counts for lists and for edits that asked as static, not for an editable field.
        if (dc.bkSet) pal.setColor(QPalette::Base, ToQColor(dc.bk));
        else if (hbr && !hbr->hollow && nCtlColor != CTLCOLOR_EDIT) pal.setColor(QPalette::Base, hbr->color);
        if (dc.textSet) pal.setColor(QPalette::Text, ToQColor(dc.text));
    } else if (nCtlColor != CTLCOLOR_BTN) {
        // A solid brush gives a filled background, except that a group box is not filled; a hollow
        // brush turns filling off; no brush at all leaves the base setting. Push buttons that ask
        // with CTLCOLOR_BTN take none of this.
        if (hbr && !hbr->hollow) {
            pal.setColor(QPalette::Window, hbr->color);
            autoFill = !qobject_cast<QGroupBox*>(w);
        } else if (hbr) {
            autoFill = false;
        }
        if (dc.textSet) {
            pal.setColor(QPalette::WindowText, ToQColor(dc.text));
            pal.setColor(QPalette::ButtonText, ToQColor(dc.text));
        }
    }
    bool changed = false;
    // Both are assigned only on a difference. This runs inside paint events and a new palette asks
    // for another paint, so assigning the same one each time would risk repainting without end.
    if (w->autoFillBackground() != autoFill) w->setAutoFillBackground(autoFill), changed = true;
    if (pal != w->palette()) w->setPalette(pal), changed = true;
    return changed;
}

// Called at the start of a paint event, when Qt has already filled the background with the old
// colours. If the answer changed them, the area is filled again before the control draws itself.
// For scrolling widgets the painted surface is the viewport, while the colours belong to the
// widget itself.
void CtlColorClient::PaintCtlColor(QWidget* w, UINT nCtlColor, QWidget* painted, const QRect& area)
{
    if (!ApplyCtlColor(w, nCtlColor) || !painted->autoFillBackground()) return;
    QPainter p(painted);
    p.fillRect(area, painted->palette().brush(painted->backgroundRole()));
}

Button::Button(QWidget* parent) : QPushButton(parent)
{
    // Qt makes push buttons in a dialog auto-default, which would let them take over the Enter key
    // as focus moves.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { CWnd::NotifyParent(this, BN_CLICKED); });
}

// Draws through Qt unless the style type is BS_OWNERDRAW. The type is read at each paint, so a
// later SetButtonStyle takes effect without a new widget. The parent is asked first; the button's
// own wrapper draws only when there is no parent to notify.
void Button::paintEvent(QPaintEvent* e)
{
    if ((GetStyleBits(this) & BS_TYPEMASK) != BS_OWNERDRAW) {
        QPushButton::paintEvent(e);
        return;
    }
    QPainter painter(this);
    FwDC dc(&painter, this);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(property(kIdProperty).toInt());
    dis.itemAction = ODA_DRAWENTIRE;
    // ODS_SELECTED means pressed here; a checked state is reported apart from it as ODS_CHECKED.
    if (isDown()) dis.itemState |= ODS_SELECTED;
    if (hasFocus()) dis.itemState |= ODS_FOCUS;
    if (!isEnabled()) dis.itemState |= ODS_DISABLED;
    if (isChecked()) dis.itemState |= ODS_CHECKED;
    dis.hwndItem = this;
    dis.hDC = &dc;
    dis.rcItem = CRect(0, 0, width(), height());
    if (CWnd* parent = CWnd::GetNotifyTarget(this))
        parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    else if (CWnd* self = CWnd::FromHandlePermanent(this))
        self->DrawItem(&dis);
}

// Check boxes and radio buttons fill with Window, the role the control colour answer sets (Qt's buttons use
// Button).
CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent)
{
    setBackgroundRole(QPalette::Window);
    connect(this, &QAbstractButton::clicked, this, [this] { CWnd::NotifyParent(this, BN_CLICKED); });
}

void CheckBox::paintEvent(QPaintEvent* e)
{
    PaintCtlColor(this, CTLCOLOR_STATIC, this, e->rect());
    QCheckBox::paintEvent(e);
}

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent)
{
    setBackgroundRole(QPalette::Window);
    // Qt would treat all radio buttons of one parent as a single group. Groups here follow
    // RadioGroupOf, so exclusivity is handled in the click handler below.
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // an automatic radio button checks itself and clears the others of its group
        if ((GetStyleBits(this) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            // Without Qt's exclusivity a click on a checked button unchecks it, so the check is
            // set again here before the others are cleared.
            setChecked(true);
            for (QAbstractButton* b : RadioGroupOf(this))
                if (b != this) b->setChecked(false);
        }
        // Sent last, so that the parent's handler finds the whole group already settled.
        CWnd::NotifyParent(this, BN_CLICKED);
    });
}

void RadioButton::paintEvent(QPaintEvent* e)
{
    PaintCtlColor(this, CTLCOLOR_STATIC, this, e->rect());
    QRadioButton::paintEvent(e);
}

void GroupBox::paintEvent(QPaintEvent* e)
{
    PaintCtlColor(this, CTLCOLOR_STATIC, this, e->rect());
    QGroupBox::paintEvent(e);
}

void Label::paintEvent(QPaintEvent* e)
{
    PaintCtlColor(this, CTLCOLOR_STATIC, this, e->rect());
    QLabel::paintEvent(e);
}

Edit::Edit(QWidget* parent) : QLineEdit(parent)
{
    // textEdited is not emitted by setText, which is why SetWidgetText sends EN_CHANGE for a
    // single-line edit itself.
    connect(this, &QLineEdit::textEdited, this, [this] { CWnd::NotifyParent(this, EN_CHANGE); });
}

void Edit::paintEvent(QPaintEvent* e)
{
    PaintCtlColor(this, CTLCOLOR_EDIT, this, e->rect());
    QLineEdit::paintEvent(e);
}

void Edit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Opening a popup such as the context menu moves the focus for a moment; that is not reported
    // as a change of focus. The same test in focusOutEvent keeps the two notifications paired.
    if (e->reason() != Qt::PopupFocusReason) CWnd::NotifyParent(this, EN_SETFOCUS);
}

void Edit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason) CWnd::NotifyParent(this, EN_KILLFOCUS);
}

MultiEdit::MultiEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab moves to the next control instead of entering a tab character.
    setTabChangesFocus(true);
    // Unlike a line edit's textEdited, textChanged also fires for text set by code, so m_bProgram
    // tells the two apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bProgram) UserChanged();
    });
}

// Replaces the text without EN_CHANGE and without the length check, which apply to UserChanged
// only. It also clears the modified mark and makes the new text the one a refused edit falls back
// to.
void MultiEdit::SetTextFromProgram(const QString& text)
{
    m_bProgram = true;
    setPlainText(WithoutCr(text));
    document()->setModified(false);
    // Read back from the widget rather than taken from the argument, so that it matches what later
    // calls of toPlainText return.
    m_last = toPlainText();
    m_bProgram = false;
}

// Runs after Qt has already applied the edit. A text over the limit is therefore undone by
// restoring m_last, with a beep and no notification; an accepted text becomes the new m_last and
// is reported.
void MultiEdit::UserChanged()
{
    const QString now = toPlainText();
    // The limit counts UTF-8 bytes with two-byte line ends: "ab", a line break and "c" make 5. A
    // limit of 0 or less means none.
    if (m_nLimit > 0 && WithCrLf(now).toUtf8().size() > m_nLimit) {
        m_bProgram = true;
        // The cursor position is read before setPlainText resets it, and limited to the restored
        // text, which may be shorter than the refused one.
        const int pos = std::min(static_cast<int>(m_last.size()), textCursor().position());
        setPlainText(m_last);
        QTextCursor c = textCursor();
        c.setPosition(std::min(pos, static_cast<int>(m_last.size())));
        setTextCursor(c);
        m_bProgram = false;
        MessageBeep(MB_BEEP_SIMPLE);
        return;
    }
    m_last = now;
    CWnd::NotifyParent(this, EN_CHANGE);
}

void MultiEdit::paintEvent(QPaintEvent* e)
{
    PaintCtlColor(this, CTLCOLOR_EDIT, viewport(), e->rect());
    QPlainTextEdit::paintEvent(e);
}

// Enter inserts a line only with ES_WANTRETURN; other keys go to Qt as usual.
void MultiEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(GetStyleBits(this) & ES_WANTRETURN)) {
        e->ignore();   // Enter goes to the dialog
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void MultiEdit::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason) CWnd::NotifyParent(this, EN_SETFOCUS);
}

void MultiEdit::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason) CWnd::NotifyParent(this, EN_KILLFOCUS);
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new OwnerDrawDelegate(this));
    // Owner-drawn items may each have a height of their own, so Qt must not measure one and use it
    // for the rest.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool ListBox::IsOwnerDraw() const { return GetStyleBits(this) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
bool ListBox::IsMulti() const { return GetStyleBits(this) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }

void ListBox::ApplyStyle()
{
    const DWORD s = GetStyleBits(this);
    // As on Windows, only a list with WS_HSCROLL scrolls sideways; a wider item is cut at the list's edge.
    setHorizontalScrollBarPolicy((s & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // If both multiple-selection styles are set, the extended one wins.
    setSelectionMode((s & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                     : (s & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                             : QAbstractItemView::SingleSelection);
}

// Binary search without regard to case; it relies on the items being in order already. Equal texts
// go behind existing ones: with "a", "B", "c", a new "b" gets index 2. Without LBS_SORT the answer
// is the end of the list.
int ListBox::SortedPosition(const QString& text) const
{
    if (!(GetStyleBits(this) & LBS_SORT)) return count();
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(item(mid)->text(), text, Qt::CaseInsensitive) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// An index out of range appends. The list takes ownership of the new item.
int ListBox::Insert(int index, const QString& text)
{
    if (index < 0 || index > count()) index = count();
    auto* it = new QListWidgetItem(text);
    // The data is set before Measure reads it, so the parent is asked for a height while the item
    // data is still 0; SetItemData can only follow later.
    it->setData(kItemDataRole, QVariant::fromValue<qulonglong>(0));
    insertItem(index, it);
    Measure(index);
    return index;
}

// Offers the font height as a default, which the parent may change in the structure. The result is
// stored with the item, where sizeHint and GetItemHeight find it. Lists that are not owner-drawn
// store nothing.
void ListBox::Measure(int index)
{
    if (!IsOwnerDraw()) return;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(property(kIdProperty).toInt());
    mis.itemID = static_cast<UINT>(index);
    mis.itemWidth = static_cast<UINT>(viewport()->width());
    mis.itemHeight = static_cast<UINT>(fontMetrics().height());
    mis.itemData = static_cast<DWORD_PTR>(item(index)->data(kItemDataRole).toULongLong());
    if (CWnd* parent = CWnd::GetNotifyTarget(this))
        parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    item(index)->setData(kItemHeightRole, static_cast<int>(mis.itemHeight));
}

void ListBox::paintEvent(QPaintEvent* e)
{
    PaintCtlColor(this, CTLCOLOR_LISTBOX, viewport(), e->rect());
    QListWidget::paintEvent(e);
    if (!IsOwnerDraw() || count() > 0 || !hasFocus()) return;
    // an empty owner-drawn list with the focus asks for the focus of item -1, where the first item would be
    QPainter painter(viewport());
    FwDC dc(&painter, viewport());
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(property(kIdProperty).toInt());
    dis.itemID = static_cast<UINT>(-1);
    dis.itemAction = ODA_FOCUS;
    dis.itemState = ODS_FOCUS;
    dis.hwndItem = this;
    dis.hDC = &dc;
    dis.rcItem = CRect(0, 0, viewport()->width(), fontMetrics().height());
    if (CWnd* parent = CWnd::GetNotifyTarget(this))
        parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// A press on an item is reported even when the selection stays the same; a press on empty space is
// not.
void ListBox::mousePressEvent(QMouseEvent* e)
{
    const bool onItem = itemAt(e->position().toPoint()) != nullptr;
    // Qt's handler can emit signals whose receivers delete this list, so the members are touched
    // afterwards only if the guard still holds.
    QPointer<ListBox> guard(this);
    QListWidget::mousePressEvent(e);
    if (guard && onItem && (GetStyleBits(this) & LBS_NOTIFY)) CWnd::NotifyParent(this, LBN_SELCHANGE);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    const bool onItem = itemAt(e->position().toPoint()) != nullptr;
    QPointer<ListBox> guard(this);
    QListWidget::mouseDoubleClickEvent(e);
    if (guard && onItem && (GetStyleBits(this) & LBS_NOTIFY)) CWnd::NotifyParent(this, LBN_DBLCLK);
}

// Compares selection and current row before and after Qt handles the key. Both are needed: in a
// multiple-selection list the caret can move without any change of selection. A key that changes
// neither is not reported.
void ListBox::keyPressEvent(QKeyEvent* e)
{
    const std::vector<int> before = Selection(this);
    const int caret = currentRow();
    QPointer<ListBox> guard(this);
    QListWidget::keyPressEvent(e);
    if (guard && (GetStyleBits(this) & LBS_NOTIFY) && (Selection(this) != before || currentRow() != caret))
        CWnd::NotifyParent(this, LBN_SELCHANGE);
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    // activated fires for a choice made by the user, not for an index set by code.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { CWnd::NotifyParent(this, CBN_SELCHANGE); });
}

// An index in range is used as it is. A negative or too large one goes to the sorted place with
// CBS_SORT, behind equal texts, and to the end otherwise.
int ComboBox::Insert(int index, const QString& text)
{
    if (index < 0 || index > count()) {
        index = count();
        if (GetStyleBits(this) & CBS_SORT) {
            int lo = 0, hi = count();
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (QString::compare(itemText(mid), text, Qt::CaseInsensitive) <= 0) lo = mid + 1;
                else hi = mid;
            }
            index = lo;
        }
    }
    // Inserting can change the current index, for instance with the first entry, and would then
    // emit signals for a change the user did not make.
    const QSignalBlocker block(this);
    insertItem(index, text, QVariant::fromValue<qulonglong>(0));
    return index;
}

UpDown::UpDown(QWidget* parent) : QSpinBox(parent) { setRange(0, 100); }

// The parent is told of the step before it happens: iPos still holds the old value and iDelta the
// signed number of steps. A non-zero answer leaves the value alone.
void UpDown::stepBy(int steps)
{
    NMUPDOWN nm;
    nm.hdr.code = static_cast<UINT>(UDN_DELTAPOS);
    nm.iPos = value();
    nm.iDelta = steps;
    // The notification may destroy the control, so value and signals are touched only if it still
    // exists.
    QPointer<UpDown> guard(this);
    const LRESULT cancel = CWnd::NotifyParent(this, &nm.hdr);
    if (!guard || cancel) return;
    const QSignalBlocker block(this);
    QSpinBox::stepBy(steps);
}

// ======================================================================================================
// shared helpers
// ======================================================================================================

CWnd* MakeControlWrapper(QWidget* w)
{
    // Group boxes are buttons on Windows but not in Qt, so they are tested for separately.
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w)) return new CButton;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return new CEdit;
    if (qobject_cast<QListWidget*>(w)) return new CListBox;
    if (qobject_cast<QComboBox*>(w)) return new CComboBox;
    if (qobject_cast<QSpinBox*>(w)) return new CSpinButtonCtrl;
    if (qobject_cast<QLabel*>(w)) return new CStatic;
    return new CWnd;
}

// Top-level windows are tested first so that they answer with their title. Multi-line text is
// returned with carriage returns, as Windows programs expect it.
QString WidgetText(const QWidget* w)
{
    if (!w) return QString();
    if (w->isWindow()) return w->windowTitle();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return WithCrLf(m->toPlainText());
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return w->windowTitle();
}

// Sets the text in the place where WidgetText reads it. Only the single-line edit notifies the
// parent; a multi-line edit stays silent, which is also how Windows treats the two.
void SetWidgetText(QWidget* w, const QString& text)
{
    if (!w) return;
    if (w->isWindow()) {
        w->setWindowTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
        b->update();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        e->setModified(false);
        // Comes last, because the handler may read the new text and the cleared modified mark, or
        // even destroy the edit.
        CWnd::NotifyParent(e, EN_CHANGE);
    } else if (auto* m = dynamic_cast<MultiEdit*>(w)) {
        m->SetTextFromProgram(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(WithoutCr(text));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) c->setEditText(text);
        else {
            const QSignalBlocker block(c);
            // Without an edit field the text selects the entry equal to it, letter case ignored.
            // If there is none, findText gives -1 and the selection is cleared.
            c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
        }
    } else {
        w->setWindowTitle(text);
        w->update();
    }
}

// Collects the live radio buttons with the same parent and the same group property, the given one
// included. Buttons that never got the property all compare equal and so form one group.
std::vector<QAbstractButton*> RadioGroupOf(QAbstractButton* radio)
{
    std::vector<QAbstractButton*> group;
    QWidget* parent = radio ? radio->parentWidget() : nullptr;
    if (!parent) return group;
    const QVariant g = radio->property("_fw_group");
    for (QObject* o : parent->children()) {
        auto* r = qobject_cast<QRadioButton*>(o);
        if (r && r->property("_fw_group") == g && !IsDead(r)) group.push_back(r);
    }
    return group;
}

// Default behaviour of the control messages for each widget kind. A null widget, an unknown
// message or a message that does not fit the widget changes nothing; the list messages answer
// LB_ERR in the last case.
LRESULT ControlDefWindowProc(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!w) return 0;
    switch (message) {
    case BM_GETCHECK:
        // The third state is tested first, as a partly checked box would otherwise be reported as
        // plainly checked or unchecked.
        if (auto* b = qobject_cast<QCheckBox*>(w); b && b->isTristate() && b->checkState() == Qt::PartiallyChecked)
            return BST_INDETERMINATE;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return 0;
    case BM_SETCHECK:
        if (auto* c = qobject_cast<QCheckBox*>(w); c && wParam == BST_INDETERMINATE) {
            // A box takes the third state only after it has been allowed to, so this precedes
            // setCheckState.
            c->setTristate(true);
            c->setCheckState(Qt::PartiallyChecked);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            b->setChecked(wParam == BST_CHECKED);
        }
        return 0;
    case BM_GETSTATE: {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b) return 0;
        LRESULT r = b->isCheckable() && b->isChecked() ? BST_CHECKED : 0;
        if (b->isDown()) r |= BST_PUSHED;
        if (b->hasFocus()) r |= BST_FOCUS;
        return r;
    }
    case BM_SETSTATE:
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are exchanged and the other style bits are kept.
        // CBitmapButton::AutoLoad uses this to make an existing button owner-drawn.
        SetStyleBits(w, (GetStyleBits(w) & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK));
        if (lParam) w->update();
        return 0;
    case BM_CLICK:
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
        return 0;
    case LB_SETSEL: {
        auto* l = dynamic_cast<ListBox*>(w);
        if (!l) return LB_ERR;
        const int index = static_cast<int>(lParam);
        const auto flag = wParam ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        // Index -1 selects or deselects every item instead of naming one.
        if (index == -1) {
            for (int i = 0; i < l->count(); ++i) l->selectionModel()->select(l->model()->index(i, 0), flag);
            return LB_OKAY;
        }
        if (index < 0 || index >= l->count()) return LB_ERR;
        l->selectionModel()->select(l->model()->index(index, 0), flag);
        return LB_OKAY;
    }
    case LB_SETCARETINDEX: {
        auto* l = qobject_cast<QListWidget*>(w);
        const int index = static_cast<int>(wParam);
        if (!l || index < 0 || index >= l->count()) return LB_ERR;
        // NoUpdate moves the caret and leaves the selection as it is.
        l->selectionModel()->setCurrentIndex(l->model()->index(index, 0), QItemSelectionModel::NoUpdate);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX: {
        auto* l = qobject_cast<QListWidget*>(w);
        return l ? l->currentRow() : LB_ERR;
    }
    // Offsets are UTF-8 bytes. A negative start removes the selection and a negative end stands
    // for the end of the text, so 0 and -1 select everything.
    case EM_SETSEL: {
        const int start = static_cast<int>(wParam), end = static_cast<int>(lParam);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString t = e->text();
            if (start < 0) {
                e->deselect();
            } else {
                const int s = std::min(BytesToChars(t, start), static_cast<int>(t.size()));
                const int f = end < 0 ? static_cast<int>(t.size()) : std::min(BytesToChars(t, end), static_cast<int>(t.size()));
                // Qt takes a start and a length, hence the difference of the two positions.
                e->setSelection(s, f - s);
            }
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            const QString t = WithCrLf(m->toPlainText());
            QTextCursor c = m->textCursor();
            if (start < 0) {
                c.clearSelection();
            } else {
                const QString plain = m->toPlainText();
                // Byte offsets refer to the text with two-byte line ends, while the cursor counts
                // a line end once. For "a", a line break and "b", offset 3 covers "a\r\n", which
                // shrinks to "a\n" and gives position 2, just before "b".
                auto toPos = [&](int bytes) {
                    const int chars = bytes < 0 ? static_cast<int>(t.size()) : BytesToChars(t, bytes);
                    return std::min(static_cast<int>(WithoutCr(t.left(chars)).size()), static_cast<int>(plain.size()));
                };
                c.setPosition(toPos(start));
                // The first call sets anchor and cursor together; this one moves only the cursor
                // and so spans the selection.
                c.setPosition(toPos(end), QTextCursor::KeepAnchor);
            }
            m->setTextCursor(c);
        }
        return 0;
    }
    // The counterpart of EM_SETSEL, again in UTF-8 bytes with two-byte line ends. Without a
    // selection, start and end are both the cursor's position.
    case EM_GETSEL: {
        int s = 0, f = 0;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString t = e->text();
            if (e->hasSelectedText()) {
                s = e->selectionStart();
                f = s + static_cast<int>(e->selectedText().size());
            } else {
                s = f = e->cursorPosition();
            }
            s = CharsToBytes(t, s), f = CharsToBytes(t, f);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            const QTextCursor c = m->textCursor();
            const QString plain = m->toPlainText();
            s = static_cast<int>(WithCrLf(plain.left(c.selectionStart())).toUtf8().size());
            f = static_cast<int>(WithCrLf(plain.left(c.selectionEnd())).toUtf8().size());
        }
        if (wParam) *reinterpret_cast<int*>(wParam) = s;
        if (lParam) *reinterpret_cast<int*>(lParam) = f;
        // The packed answer holds only the low 16 bits of each offset; callers with longer texts
        // need the two pointers, which receive full integers.
        return MAKELONG(s, f);
    }
    case EM_SCROLLCARET:
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->ensureCursorVisible();
        else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setCursorPosition(e->cursorPosition());
        return TRUE;
    case EM_GETMODIFY:
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isModified();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->document()->isModified();
        return FALSE;
    case EM_SETMODIFY:
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setModified(wParam != 0);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->document()->setModified(wParam != 0);
        return 0;
    // The unit differs by widget: a line edit counts characters as Qt does, while a MultiEdit
    // counts UTF-8 bytes in UserChanged. 0 or less gives a line edit Qt's usual maximum of 32767
    // and a MultiEdit no limit.
    case EM_LIMITTEXT: {
        const int n = static_cast<int>(wParam);
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMaxLength(n > 0 ? n : 32767);
        else if (auto* m = dynamic_cast<MultiEdit*>(w)) m->m_nLimit = n;
        return 0;
    }
    case EM_SETREADONLY:
        // The style bit is kept in step with the widget's own state, so that a reader of either
        // gets the same answer.
        SetStyleBits(w, wParam ? (GetStyleBits(w) | ES_READONLY) : (GetStyleBits(w) & ~ES_READONLY));
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(wParam != 0);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(wParam != 0);
        return TRUE;
    default:
        return 0;
    }
}

}  // namespace fw::detail

// ======================================================================================================
// control creation at run time
// ======================================================================================================

namespace {

// Shared by the Create methods: makes the widget in the parent's client area, attaches the
// wrapper, then places and shows it. Returns null if the parent has no widget or the wrapper
// already has one.
template <class W>
W* CreateControl(CWnd* self, CWnd* pParentWnd, DWORD dwStyle, const RECT& rect, UINT nID)
{
    if (!pParentWnd || !pParentWnd->m_hWnd || self->m_hWnd) return nullptr;
    auto* w = new W(pParentWnd->GetClientWidget());
    w->setProperty(kIdProperty, static_cast<int>(nID));
    // Visible, disabled and child state is not stored with the style bits; the first two are
    // applied to the widget itself below.
    SetStyleBits(w, dwStyle & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD));
    // If attaching fails no wrapper refers to the widget, so it is deleted here rather than left
    // in the parent.
    if (!self->SubclassWindow(w)) {
        delete w;
        return nullptr;
    }
    // The control is placed and enabled or disabled before it is shown, so it does not appear
    // first in a wrong place or state.
    self->MoveWindow(&rect, FALSE);
    w->setEnabled(!(dwStyle & WS_DISABLED));
    w->setVisible(dwStyle & WS_VISIBLE);
    return w;
}

}  // namespace

// The style type chooses the widget. Types without a case of their own, owner-drawn buttons among
// them, become a push button.
BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    const DWORD type = dwStyle & BS_TYPEMASK;
    QAbstractButton* b = nullptr;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
        auto* c = CreateControl<CheckBox>(this, pParentWnd, dwStyle, rect, nID);
        if (c && (type == BS_3STATE || type == BS_AUTO3STATE)) c->setTristate(true);
        b = c;
    } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        b = CreateControl<RadioButton>(this, pParentWnd, dwStyle, rect, nID);
    } else if (type == BS_GROUPBOX) {
        auto* g = CreateControl<GroupBox>(this, pParentWnd, dwStyle, rect, nID);
        if (g) g->setTitle(ToQ(lpszCaption));
        // A group box is no QAbstractButton, so it sets its title and returns here instead of
        // sharing the code below.
        return g != nullptr;
    } else {
        b = CreateControl<Button>(this, pParentWnd, dwStyle, rect, nID);
    }
    if (b) b->setText(ToQ(lpszCaption));
    return b != nullptr;
}

// SendMessage is not const, hence the cast in the getters here; the messages they send only read
// state.
int CButton::GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
UINT CButton::GetButtonStyle() const { return m_hWnd ? GetStyleBits(m_hWnd) & 0xFF : 0; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

void CButton::SetBitmap(HBITMAP hBitmap)
{
    if (auto* b = qobject_cast<QAbstractButton*>(m_hWnd); b && hBitmap) {
        // The handle must belong to a bitmap, as the casts do not check it. The button gets a
        // pixmap of its own and does not depend on the handle later.
        b->setIcon(QPixmap::fromImage(static_cast<FwBitmap*>(static_cast<FwGdiObject*>(hBitmap))->image));
        b->setIconSize(static_cast<FwBitmap*>(static_cast<FwGdiObject*>(hBitmap))->image.size());
    }
}

// Old images go first, even if the new ones then fail to load. Only the up image is required; a
// failure of another one is ignored, and DrawItem uses the up image in its place.
BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszUp, LPCTSTR lpszSel, LPCTSTR lpszFocus, LPCTSTR lpszDisabled)
{
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    if (!lpszUp || !m_bitmap.LoadBitmap(lpszUp)) return FALSE;
    if (lpszSel) m_bitmapSel.LoadBitmap(lpszSel);
    if (lpszFocus) m_bitmapFocus.LoadBitmap(lpszFocus);
    if (lpszDisabled) m_bitmapDisabled.LoadBitmap(lpszDisabled);
    return TRUE;
}

// Attaches to an existing dialog button and takes the image names from its caption: "Ok" loads
// "OkU", "OkD", "OkF" and "OkX". The control must be attached before its style and caption can be
// reached.
BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    if (!SubclassDlgItem(nID, pParent)) return FALSE;
    SetButtonStyle(BS_OWNERDRAW, FALSE);
    CString caption;
    GetWindowText(caption);
    if (!LoadBitmaps(caption + "U", caption + "D", caption + "F", caption + "X")) return FALSE;
    SizeToContent();
    return TRUE;
}

// Takes the size of the up image and leaves position and stacking order unchanged.
void CBitmapButton::SizeToContent()
{
    const QImage* img = m_bitmap.GetImage();
    if (!img || !m_hWnd) return;
    SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, img->width(), img->height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Pressed takes precedence over focused, and focused over disabled. A state whose image is not
// loaded passes on to the next test, and the up image remains at the end.
void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS) return;
    CBitmap* bmp = &m_bitmap;
    if ((lpDIS->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject) bmp = &m_bitmapSel;
    else if ((lpDIS->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject) bmp = &m_bitmapFocus;
    else if ((lpDIS->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject) bmp = &m_bitmapDisabled;
    const QImage* img = bmp->GetImage();
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (img && pDC->GetPainter()) pDC->GetPainter()->drawImage(QPoint(lpDIS->rcItem.left, lpDIS->rcItem.top), *img);
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    auto* l = CreateControl<Label>(this, pParentWnd, dwStyle, rect, nID);
    if (l) l->setText(ToQ(lpszText));
    return l != nullptr;
}

// The previous bitmap is not tracked, so the result is always null; a null argument leaves the
// picture as it is.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    if (auto* l = qobject_cast<QLabel*>(m_hWnd); l && hBitmap)
        l->setPixmap(QPixmap::fromImage(static_cast<FwBitmap*>(static_cast<FwGdiObject*>(hBitmap))->image));
    return nullptr;
}

HICON CStatic::SetIcon(HICON hIcon)
{
    // The icon is rendered at 32 by 32 pixels regardless of the label's size.
    if (auto* l = qobject_cast<QLabel*>(m_hWnd); l && hIcon) l->setPixmap(IconOf(hIcon).pixmap(32, 32));
    return nullptr;
}

// ======================================================================================================
// CEdit
// ======================================================================================================

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Multi-line and single-line edits are different Qt widgets, so this style is fixed at
    // creation.
    if (dwStyle & ES_MULTILINE) return CreateControl<MultiEdit>(this, pParentWnd, dwStyle, rect, nID) != nullptr;
    auto* e = CreateControl<Edit>(this, pParentWnd, dwStyle, rect, nID);
    if (e) e->setReadOnly(dwStyle & ES_READONLY);
    return e != nullptr;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&nStartChar), reinterpret_cast<LPARAM>(&nEndChar));
}

// Packs both offsets into 16 bits each; the overload with references gives them in full.
DWORD CEdit::GetSel() const
{
    int s = 0, e = 0;
    GetSel(s, e);
    return static_cast<DWORD>(MAKELONG(s, e));
}

// Inserting replaces the current selection, or adds at the cursor when there is none.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL)
{
    if (auto* e = qobject_cast<QLineEdit*>(m_hWnd)) {
        e->insert(ToQ(lpszNewText));
        NotifyParent(e, EN_CHANGE);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(m_hWnd)) {
        // No notification is sent here: the insertion raises textChanged, so
        // MultiEdit::UserChanged checks the limit and informs the parent.
        m->insertPlainText(WithoutCr(ToQ(lpszNewText)));
    }
}

void CEdit::Clear() { ReplaceSel(""); }
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }

// 0 from a multi-line edit means that it has no limit.
UINT CEdit::GetLimitText() const
{
    if (auto* e = qobject_cast<QLineEdit*>(m_hWnd)) return static_cast<UINT>(e->maxLength());
    if (auto* m = dynamic_cast<MultiEdit*>(m_hWnd)) return static_cast<UINT>(m->m_nLimit);
    return 0;
}

BOOL CEdit::GetModify() const { return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }

int CEdit::GetLineCount() const
{
    // Counts paragraphs, so a long line that wraps on screen still counts once.
    if (auto* m = qobject_cast<QPlainTextEdit*>(m_hWnd)) return m->document()->blockCount();
    return m_hWnd ? 1 : 0;
}

void CEdit::ScrollCaret() { SendMessage(EM_SCROLLCARET); }

// ======================================================================================================
// CListBox
// ======================================================================================================

namespace {
// LB serves the calls that need ListBox's own sorting and measuring; LW accepts any QListWidget.
// Both give null for a missing or different widget, which the callers turn into LB_ERR.
ListBox* LB(HWND h) { return dynamic_cast<ListBox*>(h); }
QListWidget* LW(HWND h) { return qobject_cast<QListWidget*>(h); }

// Tests every entry once, beginning after start and wrapping round, so start itself comes last:
// with 4 entries and start 2 the order is 3, 0, 1, 2. A start out of range begins at 0. The combo
// box shares it because LB_ERR and CB_ERR are both -1.
int FindIn(int count, int start, const std::function<bool(int)>& match)
{
    if (count <= 0) return LB_ERR;
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (match(i)) return i;
    }
    return LB_ERR;
}
}  // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    auto* l = CreateControl<ListBox>(this, pParentWnd, dwStyle, rect, nID);
    if (l) l->ApplyStyle();
    return l != nullptr;
}

int CListBox::GetCount() const
{
    auto* l = LW(m_hWnd);
    return l ? l->count() : LB_ERR;
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    auto* l = LB(m_hWnd);
    if (!l) return LB_ERR;
    const QString text = ToQ(lpszItem);
    return l->Insert(l->SortedPosition(text), text);
}

// Ignores LBS_SORT, and a negative index appends. In a sorted list this can break the order that
// SortedPosition relies on.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    auto* l = LB(m_hWnd);
    if (!l || nIndex > l->count()) return LB_ERR;
    return l->Insert(nIndex, ToQ(lpszItem));
}

int CListBox::DeleteString(UINT nIndex)
{
    auto* l = LW(m_hWnd);
    if (!l || static_cast<int>(nIndex) >= l->count()) return LB_ERR;
    // takeItem hands ownership back to the caller, so the item has to be deleted here.
    delete l->takeItem(static_cast<int>(nIndex));
    return l->count();
}

void CListBox::ResetContent()
{
    if (auto* l = LW(m_hWnd)) l->clear();
}

// The result is the length of the CString, not a character count. A bad index empties the string,
// so old contents cannot pass for an answer.
int CListBox::GetText(int nIndex, CString& rString) const
{
    auto* l = LW(m_hWnd);
    if (!l || nIndex < 0 || nIndex >= l->count()) {
        rString.Empty();
        return LB_ERR;
    }
    rString = FromQ(l->item(nIndex)->text());
    return rString.GetLength();
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    CString s;
    const int n = GetText(nIndex, s);
    // The extra byte is the terminator; the buffer must hold GetTextLen + 1 bytes.
    if (n >= 0 && lpszBuffer) std::memcpy(lpszBuffer, s.GetString(), static_cast<size_t>(n) + 1);
    return n;
}

int CListBox::GetTextLen(int nIndex) const
{
    CString s;
    return GetText(nIndex, s);
}

// In a multiple-selection list this is the caret's row, selected or not. In a single-selection
// list the selection is read instead, as Qt can have a current row with nothing selected.
int CListBox::GetCurSel() const
{
    auto* l = LW(m_hWnd);
    if (!l) return LB_ERR;
    if (l->selectionMode() != QAbstractItemView::SingleSelection) return l->currentRow() >= 0 ? l->currentRow() : LB_ERR;
    const std::vector<int> sel = Selection(l);
    return sel.empty() ? LB_ERR : sel.front();
}

// An index out of range, -1 included, clears the selection and returns LB_ERR as on Windows. No
// LBN_SELCHANGE follows, since that comes only from the list's mouse and key handlers.
int CListBox::SetCurSel(int nSelect)
{
    auto* l = LW(m_hWnd);
    if (!l) return LB_ERR;
    if (nSelect < 0 || nSelect >= l->count()) {
        l->clearSelection();
        return nSelect == -1 ? LB_ERR : LB_ERR;
    }
    l->selectionModel()->setCurrentIndex(l->model()->index(nSelect, 0), QItemSelectionModel::ClearAndSelect);
    l->scrollToItem(l->item(nSelect));
    return nSelect;
}

int CListBox::GetSel(int nIndex) const
{
    auto* l = LW(m_hWnd);
    if (!l || nIndex < 0 || nIndex >= l->count()) return LB_ERR;
    return l->item(nIndex)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    return static_cast<int>(SendMessage(LB_SETSEL, bSelect, nIndex));
}

int CListBox::GetSelCount() const
{
    auto* l = LW(m_hWnd);
    return l ? static_cast<int>(Selection(l).size()) : LB_ERR;
}

// Writes at most nMaxItems row numbers in ascending order and returns how many it wrote.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    auto* l = LW(m_hWnd);
    if (!l || !rgIndex) return LB_ERR;
    const std::vector<int> sel = Selection(l);
    const int n = std::min(nMaxItems, static_cast<int>(sel.size()));
    for (int i = 0; i < n; ++i) rgIndex[i] = sel[static_cast<size_t>(i)];
    return n;
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    auto* l = LW(m_hWnd);
    // The error comes back as -1 converted to the unsigned type, so stored data with all bits set
    // looks the same.
    if (!l || nIndex < 0 || nIndex >= l->count()) return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(l->item(nIndex)->data(kItemDataRole).toULongLong());
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto* l = LW(m_hWnd);
    if (!l || nIndex < 0 || nIndex >= l->count()) return LB_ERR;
    l->item(nIndex)->setData(kItemDataRole, QVariant::fromValue<qulonglong>(dwItemData));
    return LB_OKAY;
}

int CListBox::GetCaretIndex() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCARETINDEX)); }

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    const int r = static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex)));
    if (r == LB_OKAY && bScroll)
        if (auto* l = LW(m_hWnd)) l->scrollToItem(l->item(nIndex));
    return r;
}

// Takes the item under pixel (1, 1) of the visible area; an empty list, or no item at that point,
// gives 0.
int CListBox::GetTopIndex() const
{
    auto* l = LW(m_hWnd);
    if (!l || l->count() == 0) return 0;
    const QModelIndex top = l->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CListBox::SetTopIndex(int nIndex)
{
    auto* l = LW(m_hWnd);
    if (!l || nIndex < 0 || nIndex >= l->count()) return LB_ERR;
    l->scrollToItem(l->item(nIndex), QAbstractItemView::PositionAtTop);
    return LB_OKAY;
}

// The height agreed with the parent comes first, then Qt's hint for the row. An index out of range
// gives the font height instead of an error.
int CListBox::GetItemHeight(int nIndex) const
{
    auto* l = LW(m_hWnd);
    if (!l) return LB_ERR;
    if (nIndex >= 0 && nIndex < l->count()) {
        const QVariant h = l->item(nIndex)->data(kItemHeightRole);
        if (h.isValid()) return h.toInt();
        return l->sizeHintForRow(nIndex);
    }
    return l->fontMetrics().height();
}

// The rectangle is in viewport coordinates, with right and bottom just outside the item.
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    auto* l = LW(m_hWnd);
    if (!l || !lpRect || nIndex < 0 || nIndex >= l->count()) return LB_ERR;
    const QRect r = l->visualItemRect(l->item(nIndex));
    *lpRect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return LB_OKAY;
}

// Matches the beginning of an item without regard to case, so an empty text matches the first item
// tried.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    auto* l = LW(m_hWnd);
    if (!l || !lpszItem) return LB_ERR;
    const QString prefix = ToQ(lpszItem);
    return FindIn(l->count(), nStartAfter,
                  [&](int i) { return l->item(i)->text().startsWith(prefix, Qt::CaseInsensitive); });
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    auto* l = LW(m_hWnd);
    if (!l || !lpszFind) return LB_ERR;
    const QString text = ToQ(lpszFind);
    return FindIn(l->count(), nIndexStart,
                  [&](int i) { return QString::compare(l->item(i)->text(), text, Qt::CaseInsensitive) == 0; });
}

// The selection changes only if something is found; otherwise it stays and LB_ERR is returned.
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    const int i = FindString(nStartAfter, lpszItem);
    if (i != LB_ERR) SetCurSel(i);
    return i;
}

namespace {

constexpr const char* kTabStopsProperty = "_fw_tabstops";   // dialog units, as SetTabStops was given them
constexpr const char* kTabPixelsProperty = "_fw_tabpixels";   // stops set in pixels
constexpr const char* kTabIntervalProperty = "_fw_tabinterval";
constexpr int kDefaultTabStopDlu = 32;

}  // namespace

// Takes stops in dialog units; a null array or a count of 0 restores the default spacing. Fails
// unless the list was made with LBS_USETABSTOPS.
BOOL CListBox::SetTabStops(int nTabStops, const int* rgTabStops)
{
    if (!m_hWnd || !(GetStyleBits(m_hWnd) & LBS_USETABSTOPS)) return FALSE;
    QVariantList stops;
    for (int i = 0; i < nTabStops && rgTabStops; ++i) stops.push_back(rgTabStops[i]);
    m_hWnd->setProperty(kTabStopsProperty, stops);
    // Setting an invalid value removes the property. ListTabStops prefers pixel stops, so old ones
    // left here would hide the new stops.
    m_hWnd->setProperty(kTabPixelsProperty, QVariant());
    if (auto* list = qobject_cast<QListWidget*>(m_hWnd)) list->viewport()->update();
    return TRUE;
}

BOOL CListBox::SetTabStops(const CTabStops& pixels)
{
    if (!m_hWnd || !(GetStyleBits(m_hWnd) & LBS_USETABSTOPS)) return FALSE;
    QVariantList stops;
    for (int stop : pixels.stops) stops.push_back(stop);
    m_hWnd->setProperty(kTabStopsProperty, QVariant());
    m_hWnd->setProperty(kTabPixelsProperty, stops);
    m_hWnd->setProperty(kTabIntervalProperty, pixels.interval);
    if (auto* list = qobject_cast<QListWidget*>(m_hWnd)) list->viewport()->update();
    return TRUE;
}

CTabStops CListBox::GetTabStops() const { return ListTabStops(m_hWnd); }

// Gives the stops in pixels for both painting and callers. Stops set in pixels come first, then
// those in dialog units, then the default interval alone. A null list gets the default as well.
CTabStops fw::detail::ListTabStops(const QWidget* list)
{
    CTabStops tabs;
    tabs.interval = fw::DluToPixelsX(kDefaultTabStopDlu);
    if (!list) return tabs;
    if (const QVariant pixels = list->property(kTabPixelsProperty); pixels.isValid()) {
        for (const QVariant& v : pixels.toList()) tabs.stops.push_back(v.toInt());
        tabs.interval = std::max(1, list->property(kTabIntervalProperty).toInt());
        return tabs;
    }
    const QVariantList stops = list->property(kTabStopsProperty).toList();
    // A single stop is a spacing, not a position: 40 means a stop every 40 units. Several are
    // positions and are sorted, so 80 and 40 become 40 and 80, with the default interval kept
    // beside them.
    if (stops.size() == 1) {
        tabs.interval = std::max(1, fw::DluToPixelsX(stops.front().toInt()));
    } else {
        for (const QVariant& v : stops) tabs.stops.push_back(fw::DluToPixelsX(v.toInt()));
        std::sort(tabs.stops.begin(), tabs.stops.end());
    }
    return tabs;
}

// ======================================================================================================
// CComboBox
// ======================================================================================================

namespace {
// CB serves the calls that need ComboBox's sorted insertion; QCB accepts any combo box.
ComboBox* CB(HWND h) { return dynamic_cast<ComboBox*>(h); }
QComboBox* QCB(HWND h) { return qobject_cast<QComboBox*>(h); }
}  // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    auto* c = CreateControl<ComboBox>(this, pParentWnd, dwStyle, rect, nID);
    // The low two bits hold the combo type; the drop-down list, type 3, is the one without an edit
    // field.
    if (c) c->setEditable((dwStyle & 0x3) == CBS_DROPDOWN || (dwStyle & 0x3) == CBS_SIMPLE);
    return c != nullptr;
}

int CComboBox::GetCount() const
{
    auto* c = QCB(m_hWnd);
    return c ? c->count() : CB_ERR;
}

int CComboBox::AddString(LPCTSTR lpszString)
{
    // -1 asks Insert to choose the place: sorted with CBS_SORT, otherwise at the end.
    if (auto* c = CB(m_hWnd)) return c->Insert(-1, ToQ(lpszString));
    return CB_ERR;
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    auto* c = CB(m_hWnd);
    if (!c || nIndex > c->count()) return CB_ERR;
    // Unlike AddString, a negative index here means the end even in a sorted combo box.
    if (nIndex < 0) nIndex = c->count();
    const QSignalBlocker block(c);
    c->insertItem(nIndex, ToQ(lpszString), QVariant::fromValue<qulonglong>(0));
    return nIndex;
}

int CComboBox::DeleteString(UINT nIndex)
{
    auto* c = QCB(m_hWnd);
    if (!c || static_cast<int>(nIndex) >= c->count()) return CB_ERR;
    // Removing an entry can shift or clear the current index; the blocker keeps that from being
    // signalled as a change.
    const QSignalBlocker block(c);
    c->removeItem(static_cast<int>(nIndex));
    return c->count();
}

void CComboBox::ResetContent()
{
    if (auto* c = QCB(m_hWnd)) {
        const QSignalBlocker block(c);
        c->clear();
    }
}

int CComboBox::GetCurSel() const
{
    auto* c = QCB(m_hWnd);
    return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

// An index out of range clears the choice and returns CB_ERR. The blocker keeps Qt's index signals
// from other receivers; CBN_SELCHANGE depends on activated and is not sent either.
int CComboBox::SetCurSel(int nSelect)
{
    auto* c = QCB(m_hWnd);
    if (!c) return CB_ERR;
    const QSignalBlocker block(c);
    c->setCurrentIndex(nSelect >= 0 && nSelect < c->count() ? nSelect : -1);
    return nSelect >= 0 && nSelect < c->count() ? nSelect : CB_ERR;
}

// Works as CListBox::GetText does: the length of the string, or CB_ERR with the string emptied.
int CComboBox::GetLBText(int nIndex, CString& rString) const
{
    auto* c = QCB(m_hWnd);
    if (!c || nIndex < 0 || nIndex >= c->count()) {
        rString.Empty();
        return CB_ERR;
    }
    rString = FromQ(c->itemText(nIndex));
    return rString.GetLength();
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    CString s;
    return GetLBText(nIndex, s);
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    auto* c = QCB(m_hWnd);
    if (!c || nIndex < 0 || nIndex >= c->count()) return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(c->itemData(nIndex).toULongLong());
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto* c = QCB(m_hWnd);
    if (!c || nIndex < 0 || nIndex >= c->count()) return CB_ERR;
    c->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    auto* c = QCB(m_hWnd);
    if (!c || !lpszString) return CB_ERR;
    const QString prefix = ToQ(lpszString);
    return FindIn(c->count(), nStartAfter, [&](int i) { return c->itemText(i).startsWith(prefix, Qt::CaseInsensitive); });
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    auto* c = QCB(m_hWnd);
    if (!c || !lpszFind) return CB_ERR;
    const QString text = ToQ(lpszFind);
    return FindIn(c->count(), nIndexStart,
                  [&](int i) { return QString::compare(c->itemText(i), text, Qt::CaseInsensitive) == 0; });
}

// Chooses the first entry that begins with the text, and leaves the current choice alone if there
// is none.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    const int i = FindString(nStartAfter, lpszString);
    if (i != CB_ERR) SetCurSel(i);
    return i;
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    if (auto* c = QCB(m_hWnd)) {
        if (bShowIt) c->showPopup();
        else c->hidePopup();
    }
}

// ======================================================================================================
// CSpinButtonCtrl
// ======================================================================================================

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    auto* s = CreateControl<UpDown>(this, pParentWnd, dwStyle, rect, nID);
    if (s) s->setWrapping(dwStyle & UDS_WRAP);
    return s != nullptr;
}

void CSpinButtonCtrl::SetRange(int nLower, int nUpper)
{
    if (auto* s = qobject_cast<QSpinBox*>(m_hWnd)) {
        const QSignalBlocker block(s);
        // The limits may come in either order, as Windows allows, but Qt needs the smaller one
        // first. Narrowing the range can move the value, which happens without a signal.
        s->setRange(std::min(nLower, nUpper), std::max(nLower, nUpper));
    }
}

// The smaller limit always comes back as nLower, whatever order SetRange was given. Both are 0
// without a spin box.
void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const
{
    nLower = nUpper = 0;
    if (auto* s = qobject_cast<QSpinBox*>(m_hWnd)) nLower = s->minimum(), nUpper = s->maximum();
}

// Returns the position before the change. Qt limits the new one to the range, and no UDN_DELTAPOS
// is sent because that comes from stepBy alone.
int CSpinButtonCtrl::SetPos(int nPos)
{
    auto* s = qobject_cast<QSpinBox*>(m_hWnd);
    if (!s) return 0;
    const int old = s->value();
    const QSignalBlocker block(s);
    s->setValue(nPos);
    return old;
}

int CSpinButtonCtrl::GetPos() const
{
    auto* s = qobject_cast<QSpinBox*>(m_hWnd);
    return s ? s->value() : 0;
}

BOOL CSpinButtonCtrl::SetAccel(int nAccel, const UDACCEL* pAccel) { return nAccel >= 0; }
