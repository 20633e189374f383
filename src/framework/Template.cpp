/*
 * Turns a Qt Designer .ui document into a live widget tree in two passes. Reader first parses the
 * XML into a tree of WidgetSpec records; only when that succeeds are the root and, through
 * Builder, its children created, so malformed input leaves no half-built window behind. Builder
 * keeps the widgets in file order and by name, and radio groups, label buddies and tab order are
 * worked out from those collections once the widgets exist. The loaders form a chain from resource
 * number to file to bytes. Other libraries add classes through a process-wide factory table, which
 * must be filled before a template needs them.
 */
#include "framework/Template.h"

#include "framework/Resources.h"
#include "framework/detail/Controls_p.h"
#include "framework/detail/Gdi_p.h"
#include "framework/detail/Hook.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QXmlStreamReader>

#include <map>
#include <vector>

using namespace fw::detail;

namespace fw {

namespace {

// Deepest nesting level accepted, with the root at 0. Layouts and their items count as levels too,
// so a widget inside a layout item sits three levels below the widget that holds the layout. This
// also bounds the recursion in Builder.
constexpr int kMaxDepth = 32;
// Limit for one template, root included: the 4000th widget is accepted, the 4001st fails the load.
constexpr int kMaxWidgets = 4000;

// Created on the first call, so a registration made from another file's static initialiser finds a
// working table whatever the initialisation order.
std::map<QString, std::function<QWidget*(QWidget*)>>& Factories()
{
    static auto* f = new std::map<QString, std::function<QWidget*(QWidget*)>>;   // never destroyed
    return *f;
}

// Lookup table behind ParseStyleNames. Keys are matched exactly, so case matters.
const QHash<QString, DWORD>& StyleNames()
{
    static const QHash<QString, DWORD> names = {
        {"WS_BORDER", WS_BORDER}, {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP}, {"WS_VSCROLL", WS_VSCROLL},
        {"WS_HSCROLL", WS_HSCROLL}, {"WS_DISABLED", WS_DISABLED}, {"WS_CAPTION", WS_CAPTION},
        {"WS_SYSMENU", WS_SYSMENU}, {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
        {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX}, {"WS_POPUP", WS_POPUP}, {"WS_VISIBLE", WS_VISIBLE},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
        {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON},
        {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_3STATE", BS_3STATE}, {"BS_AUTO3STATE", BS_AUTO3STATE},
        {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_OWNERDRAW", BS_OWNERDRAW}, {"ES_MULTILINE", ES_MULTILINE},
        {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN}, {"ES_NUMBER", ES_NUMBER},
        {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT},
        {"SS_ICON", SS_ICON}, {"SS_BITMAP", SS_BITMAP}, {"SS_BLACKFRAME", SS_BLACKFRAME},
        {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_WHITEFRAME", SS_WHITEFRAME}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
        {"SS_ETCHEDVERT", SS_ETCHEDVERT}, {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_NOPREFIX", SS_NOPREFIX},
        {"SS_NOTIFY", SS_NOTIFY}, {"SS_SUNKEN", SS_SUNKEN}, {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT},
        {"LBS_MULTIPLESEL", LBS_MULTIPLESEL}, {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
        {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE}, {"LBS_HASSTRINGS", LBS_HASSTRINGS},
        {"LBS_USETABSTOPS", LBS_USETABSTOPS}, {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL}, {"CBS_SIMPLE", CBS_SIMPLE},
        {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST}, {"CBS_SORT", CBS_SORT},
        {"UDS_WRAP", UDS_WRAP}, {"UDS_HORZ", UDS_HORZ}};
    return names;
}

// One property value of a .ui file.
struct Value {
    // The name of the value's XML element. It decides which field below is filled: rect and font
    // have their own, and the other kinds leave their content in text.
    QString kind;      // string, number, bool, rect, enum, set, font, cstring
    QString text;
    QRect rect;
    QFont font;
    // Tells a parsed font from a default-constructed one, since a property named font could hold
    // another kind of value.
    bool hasFont = false;
};

// Parsed form of one widget element. It refers to no QWidget, so a partly read tree can simply be
// dropped when parsing fails.
struct WidgetSpec {
    QString cls;
    QString name;
    // Keyed by property name; a name that occurs twice keeps its last value.
    std::map<QString, Value> props;
    // In file order, with widgets found inside layouts lifted up to this level.
    std::vector<WidgetSpec> children;
};

// Tells an absent property from an empty one, which Str cannot do because both come back as an
// empty string.
bool Has(const WidgetSpec& s, const char* p) { return s.props.count(QLatin1String(p)) > 0; }
QString Str(const WidgetSpec& s, const char* p)
{
    auto it = s.props.find(QLatin1String(p));
    return it == s.props.end() ? QString() : it->second.text;
}
// Only the exact text "true" counts as set; "1" or "True" reads as false. The default applies just
// to an absent property.
bool Bool(const WidgetSpec& s, const char* p, bool def)
{
    auto it = s.props.find(QLatin1String(p));
    return it == s.props.end() ? def : it->second.text == QLatin1String("true");
}
// The default covers an absent property and also text that is not a valid int, such as "12.5" or a
// number out of range.
int Int(const WidgetSpec& s, const char* p, int def)
{
    auto it = s.props.find(QLatin1String(p));
    if (it == s.props.end()) return def;
    bool ok = false;
    const int v = it->second.text.toInt(&ok);
    return ok ? v : def;
}

// Recursive-descent parser for one document; the stream is consumed, so an instance serves a
// single Read. The private read methods start on their element's start tag and, on success, stop
// on the matching end tag. The readNextStartElement loops depend on this to notice where their own
// element ends. A false result must be passed straight up.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_xml(data) {}

    bool Read(WidgetSpec& root, QStringList& tabstops, QString* error)
    {
        bool haveRoot = false;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (!m_xml.isStartElement()) continue;
            const auto name = m_xml.name();
            // ReadWidget consumes the whole root element, so nested widgets do not come past this
            // loop, and tab stops are picked up only outside the root.
            if (name == QLatin1String("widget") && !haveRoot) {
                if (!ReadWidget(root, 0)) break;
                haveRoot = true;
            } else if (name == QLatin1String("tabstop")) {
                tabstops << m_xml.readElementText();
            }
        }
        // An exceeded limit is not an XML error and leaves haveRoot false, so m_failed has to be
        // tested first when the message is chosen; otherwise the reason would be reported as a
        // missing widget.
        if (m_xml.hasError() || !haveRoot || m_failed) {
            if (error)
                *error = m_failed ? m_why
                         : m_xml.hasError() ? m_xml.errorString()
                                            : QStringLiteral("no widget in the template");
            return false;
        }
        return true;
    }

private:
    // Records the reason and returns false, so that a caller can fail and unwind in one return
    // statement.
    bool Fail(const QString& why)
    {
        m_failed = true;
        m_why = why;
        return false;
    }

    bool ReadWidget(WidgetSpec& spec, int depth)
    {
        if (depth > kMaxDepth) return Fail(QStringLiteral("widgets nested too deep"));
        if (++m_count > kMaxWidgets) return Fail(QStringLiteral("too many widgets"));
        spec.cls = m_xml.attributes().value(QLatin1String("class")).toString();
        spec.name = m_xml.attributes().value(QLatin1String("name")).toString();
        return ReadChildren(spec, depth, true);
    }

    // Reads a layout or item into the same spec. It adds a nesting level but no widget to the
    // count, and it passes false for properties so that a layout's own settings are skipped and
    // cannot overwrite those of the widget around it.
    bool ReadContainer(WidgetSpec& spec, int depth)
    {
        if (depth > kMaxDepth) return Fail(QStringLiteral("widgets nested too deep"));
        return ReadChildren(spec, depth, false);
    }

    // The elements inside a widget (its properties) or a layout (none of its own): child widgets of spec,
    // in order, also from inside nested layouts; anything else is skipped.
    bool ReadChildren(WidgetSpec& spec, int depth, bool properties)
    {
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (properties && name == QLatin1String("property")) {
                const QString pname = m_xml.attributes().value(QLatin1String("name")).toString();
                Value v;
                if (!ReadValue(v)) return false;
                spec.props[pname] = v;
            } else if (name == QLatin1String("widget")) {
                // The child is filled in place through a reference. Nothing else is appended to
                // this vector until the recursive call returns, so the reference stays valid.
                spec.children.emplace_back();
                if (!ReadWidget(spec.children.back(), depth + 1)) return false;
            } else if (name == QLatin1String("layout") || name == QLatin1String("item")) {
                // layouts are not used by templates: read the widgets inside them in order
                if (!ReadContainer(spec, depth + 1)) return false;
            } else {
                // Without this the next readNextStartElement would step into the unknown element
                // and take its content for part of spec.
                m_xml.skipCurrentElement();
            }
        }
        return !m_xml.hasError();
    }

    // Reads the typed element inside a property element. If there are several, a later one
    // overwrites the kind and the field it fills.
    bool ReadValue(Value& v)
    {
        while (m_xml.readNextStartElement()) {
            v.kind = m_xml.name().toString();
            if (v.kind == QLatin1String("rect")) {
                int x = 0, y = 0, w = 0, h = 0;
                while (m_xml.readNextStartElement()) {
                    const auto n = m_xml.name();
                    const int value = m_xml.readElementText().toInt();
                    if (n == QLatin1String("x")) x = value;
                    else if (n == QLatin1String("y")) y = value;
                    else if (n == QLatin1String("width")) w = value;
                    else if (n == QLatin1String("height")) h = value;
                }
                // Sizes are forced into 0 to 32767, so a width of -5 becomes 0. The position is
                // kept as read and may be negative.
                v.rect = QRect(x, y, std::clamp(w, 0, 32767), std::clamp(h, 0, 32767));
            } else if (v.kind == QLatin1String("font")) {
                // Starting from the application font means that whatever the template leaves out
                // keeps the application's setting.
                v.font = QApplication::font();
                v.hasFont = true;
                while (m_xml.readNextStartElement()) {
                    const auto n = m_xml.name();
                    const QString t = m_xml.readElementText();
                    if (n == QLatin1String("family")) v.font.setFamily(t);
                    else if (n == QLatin1String("pointsize")) {
                        // point sizes of the templates are at 96 dpi
                        const int pt = std::clamp(t.toInt(), 1, 200);
                        // Points to pixels, rounded to the nearest: with kLogPixels at 96, 8 pt
                        // gives (768 + 36) / 72 = 11 and 9 pt gives 900 / 72 = 12. Setting a pixel
                        // size keeps the result independent of the screen's own resolution.
                        v.font.setPixelSize(std::max(1, (pt * kLogPixels + 36) / 72));
                    } else if (n == QLatin1String("bold")) v.font.setBold(t == QLatin1String("true"));
                    else if (n == QLatin1String("italic")) v.font.setItalic(t == QLatin1String("true"));
                    else if (n == QLatin1String("weight")) v.font.setWeight(static_cast<QFont::Weight>(std::clamp(t.toInt(), 100, 900)));
                }
            } else {
                // Text of nested elements is taken in as well; in its default mode readElementText
                // would raise an error on them and fail the whole template.
                v.text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        }
        return !m_xml.hasError();
    }

    QXmlStreamReader m_xml;
    int m_count = 0;
    bool m_failed = false;
    QString m_why;
};

// Builds the widgets of one spec; the created widgets are appended in file order.
class Builder {
public:
    // A parent comes before its children and siblings keep file order. The radio group and buddy
    // passes depend on this.
    std::vector<QWidget*> created;
    // Used to resolve tab stops. A name given to two widgets refers to the one created last.
    std::map<QString, QWidget*> byName;

    // Makes one widget, then its children recursively. The style starts from the template's flag
    // names, each branch corrects it to match the control it makes, and the common part below
    // stores it and applies the shared properties. A registered factory that returns null makes
    // the result null, and the children of that spec are then skipped.
    QWidget* Create(const WidgetSpec& s, QWidget* parent)
    {
        DWORD style = Has(s, "style") ? ParseStyleNames(Str(s, "style")) : 0;
        // Taken before a branch rewrites the style, so the tests below see the type that the
        // template asked for.
        const DWORD type = style & BS_TYPEMASK;
        QWidget* w = nullptr;
        const QString& c = s.cls;
        if (c == QLatin1String("QPushButton")) {
            auto* b = new Button(parent);
            b->setText(Str(s, "text"));
            // Owner-draw occupies the same type bits as the default-button type, so it is kept as
            // it is, and a default owner-drawn button is marked only by the property set next.
            if (type != BS_OWNERDRAW) style = (style & ~BS_TYPEMASK) | (Bool(s, "default", false) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            if (Bool(s, "default", false)) b->setProperty("_fw_default", true);
            w = b;
        } else if (c == QLatin1String("QCheckBox")) {
            auto* b = new CheckBox(parent);
            b->setText(Str(s, "text"));
            b->setChecked(Bool(s, "checked", false));
            // The manual type and both three-state types are kept. Anything else, including no
            // type at all, becomes an automatic check box.
            if (type != BS_3STATE && type != BS_AUTO3STATE && type != BS_CHECKBOX) style = (style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
            if (type == BS_3STATE || type == BS_AUTO3STATE) b->setTristate(true);
            w = b;
        } else if (c == QLatin1String("QRadioButton")) {
            auto* b = new RadioButton(parent);
            b->setText(Str(s, "text"));
            b->setChecked(Bool(s, "checked", false));
            // Only an explicit BS_RADIOBUTTON stays manual; the rest become automatic.
            if (type != BS_RADIOBUTTON) style = (style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
            w = b;
        } else if (c == QLatin1String("QGroupBox")) {
            auto* g = new GroupBox(parent);
            g->setTitle(Str(s, "title"));
            style = (style & ~BS_TYPEMASK) | BS_GROUPBOX;
            w = g;
        } else if (c == QLatin1String("QLabel") || c == QLatin1String("QFrame") || c == QLatin1String("Line")) {
            w = CreateStatic(s, parent, style);
        } else if (c == QLatin1String("QLineEdit")) {
            auto* e = new Edit(parent);
            e->setText(Str(s, "text"));
            e->setReadOnly(Bool(s, "readOnly", false));
            // A limit of 0 or less is raised to 1, and text that is not a number falls back to
            // 32767.
            if (Has(s, "maxLength")) e->setMaxLength(std::max(1, Int(s, "maxLength", 32767)));
            if (e->isReadOnly()) style |= ES_READONLY;
            // This branch makes the single-line control, so a multi-line flag from the template is
            // dropped; the next branch is the one that sets it.
            if (style & ES_MULTILINE) style &= ~ES_MULTILINE;
            style |= ES_AUTOHSCROLL;
            w = e;
        } else if (c == QLatin1String("QPlainTextEdit") || c == QLatin1String("QTextEdit")) {
            auto* m = new MultiEdit(parent);
            // plainText wins when both properties are present, even if it is empty.
            m->SetTextFromProgram(Has(s, "plainText") ? Str(s, "plainText") : Str(s, "text"));
            m->setReadOnly(Bool(s, "readOnly", false));
            if (m->isReadOnly()) style |= ES_READONLY;
            style |= ES_MULTILINE;
            w = m;
        } else if (c == QLatin1String("QListWidget") || c == QLatin1String("QListView")) {
            auto* l = new ListBox(parent);
            style |= LBS_NOTIFY | WS_VSCROLL;
            const QString mode = Str(s, "selectionMode");
            if (mode.endsWith(QLatin1String("MultiSelection"))) style |= LBS_MULTIPLESEL;
            if (mode.endsWith(QLatin1String("ExtendedSelection"))) style |= LBS_EXTENDEDSEL;
            if (Bool(s, "sortingEnabled", false)) style |= LBS_SORT;
            // Stored here ahead of the common SetStyleBits below, so that the final bits are
            // already on the widget when ApplyStyle runs.
            SetStyleBits(l, style);
            l->ApplyStyle();
            w = l;
        } else if (c == QLatin1String("QComboBox")) {
            auto* cb = new ComboBox(parent);
            // Either the property or CBS_DROPDOWN in the two type bits makes the box editable. The
            // type bits are then rewritten to agree: CBS_DROPDOWN|CBS_SORT stays unchanged, while
            // CBS_SORT alone gains CBS_DROPDOWNLIST.
            const bool editable = Bool(s, "editable", false) || (style & 0x3) == CBS_DROPDOWN;
            cb->setEditable(editable);
            style = (style & ~0x3u) | (editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
            w = cb;
        } else if (c == QLatin1String("QSpinBox")) {
            auto* u = new UpDown(parent);
            u->setRange(Int(s, "minimum", 0), Int(s, "maximum", 100));
            // The property and the flag are merged first, so either one turns wrapping on and the
            // stored style agrees with the widget.
            if (Bool(s, "wrapping", false)) style |= UDS_WRAP;
            u->setWrapping(style & UDS_WRAP);
            w = u;
        } else if (auto it = Factories().find(c); it != Factories().end()) {
            // Factories are consulted after the built-in classes, so one registered under a
            // built-in name is not reached.
            w = it->second(parent);
        } else {
            w = new QWidget(parent);   // a container, or a class nobody registered
        }
        if (!w) return nullptr;
        w->setObjectName(s.name);
        // Visibility and the enabled state belong to the widget itself, so these two bits are not
        // stored. The local style still has WS_DISABLED for the test below.
        SetStyleBits(w, style & ~(WS_VISIBLE | WS_DISABLED));
        if (Has(s, "id")) w->setProperty(kIdProperty, Int(s, "id", 0));
        if (auto it = s.props.find(QStringLiteral("geometry")); it != s.props.end()) w->setGeometry(it->second.rect);
        if (auto it = s.props.find(QStringLiteral("font")); it != s.props.end() && it->second.hasFont) w->setFont(it->second.font);
        if (!Bool(s, "enabled", true) || (style & WS_DISABLED)) w->setEnabled(false);
        // Only hiding is done explicitly. A child that was never hidden appears together with its
        // parent, so showing it here is not needed.
        if (!Bool(s, "visible", true)) w->setVisible(false);
        // Labels and group boxes must not take the focus: AssignBuddies uses the policy to find
        // the control that a label stands for.
        w->setFocusPolicy((qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) ? Qt::NoFocus : w->focusPolicy());
        created.push_back(w);
        byName[s.name] = w;
        // Runs after w is recorded, which gives the parents-first order of created. The depth was
        // already limited while parsing.
        for (const WidgetSpec& child : s.children) Create(child, w);
        return w;
    }

private:
    // Makes labels, frames and lines, which are all one static control. The style is a reference
    // because the type bits chosen here have to reach the SetStyleBits call in Create. Frame,
    // alignment and content are settled in that order, and each may replace the type bits set
    // before it.
    QWidget* CreateStatic(const WidgetSpec& s, QWidget* parent, DWORD& style)
    {
        auto* l = new Label(parent);
        const QString shape = Str(s, "frameShape"), shadow = Str(s, "frameShadow");
        if (s.cls == QLatin1String("Line")) {
            const bool vertical = Str(s, "orientation").endsWith(QLatin1String("Vertical"));
            l->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
            l->setFrameShadow(QFrame::Sunken);
            style = (style & ~SS_TYPEMASK) | (vertical ? SS_ETCHEDVERT : SS_ETCHEDHORZ);
            return l;
        }
        // Comparing the end of the name accepts both QFrame::HLine and QFrame::Shape::HLine.
        if (shape.endsWith(QLatin1String("HLine"))) {
            l->setFrameShape(QFrame::HLine);
            l->setFrameShadow(QFrame::Sunken);
            style = (style & ~SS_TYPEMASK) | SS_ETCHEDHORZ;
        } else if (shape.endsWith(QLatin1String("VLine"))) {
            l->setFrameShape(QFrame::VLine);
            l->setFrameShadow(QFrame::Sunken);
            style = (style & ~SS_TYPEMASK) | SS_ETCHEDVERT;
        } else if (shape.endsWith(QLatin1String("Box"))) {
            l->setFrameShape(QFrame::Box);
            style |= WS_BORDER;
        } else if (shape.endsWith(QLatin1String("Panel")) || shape.endsWith(QLatin1String("StyledPanel"))) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(shadow.endsWith(QLatin1String("Raised")) ? QFrame::Raised : QFrame::Sunken);
            if (!shadow.endsWith(QLatin1String("Raised"))) style |= SS_SUNKEN;
        } else {
            // With no frameShape, or one such as NoFrame that matched nothing above, the frame is
            // derived from the style bits instead. WS_BORDER is tested first and so wins over a
            // sunken or etched style.
            if (style & WS_BORDER) l->setFrameShape(QFrame::Box);
            else if (style & SS_SUNKEN) {
                l->setFrameShape(QFrame::Panel);
                l->setFrameShadow(QFrame::Sunken);
            } else if ((style & SS_TYPEMASK) == SS_ETCHEDHORZ || (style & SS_TYPEMASK) == SS_ETCHEDVERT) {
                l->setFrameShape((style & SS_TYPEMASK) == SS_ETCHEDHORZ ? QFrame::HLine : QFrame::VLine);
                l->setFrameShadow(QFrame::Sunken);
            } else if ((style & SS_TYPEMASK) == SS_BLACKFRAME || (style & SS_TYPEMASK) == SS_GRAYFRAME ||
                       (style & SS_TYPEMASK) == SS_WHITEFRAME || (style & SS_TYPEMASK) == SS_ETCHEDFRAME) {
                l->setFrameShape(QFrame::Box);
            }
        }
        const QString alignment = Str(s, "alignment");
        if (alignment.contains(QLatin1String("AlignHCenter")) || alignment.contains(QLatin1String("AlignCenter")))
            style = (style & ~SS_TYPEMASK) | SS_CENTER;
        else if (alignment.contains(QLatin1String("AlignRight")))
            style = (style & ~SS_TYPEMASK) | SS_RIGHT;
        // Read before the picture branches below replace the type, so a picture is still aligned
        // by the type it had up to here.
        const DWORD t = style & SS_TYPEMASK;
        l->setAlignment((t == SS_CENTER ? Qt::AlignHCenter : t == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        if (Has(s, "bitmap")) {
            const QString b = Str(s, "bitmap");
            bool isNumber = false;
            // Text that parses completely as an unsigned number is a resource id; anything else is
            // looked up as a resource name.
            const UINT id = b.toUInt(&isNumber);
            const QImage img = isNumber ? AfxLoadBitmapImage(id) : AfxLoadBitmapImage(b.toUtf8().constData());
            if (!img.isNull()) l->setPixmap(QPixmap::fromImage(img));
            // The type is set even when no image was found, so the control still counts as a
            // picture. A bitmap also takes precedence over an icon, and an icon over text.
            style = (style & ~SS_TYPEMASK) | SS_BITMAP;
        } else if (Has(s, "icon")) {
            const QString path = AfxFindResourceFile("icon", static_cast<UINT>(Int(s, "icon", 0)));
            if (!path.isEmpty()) l->setPixmap(QIcon(path).pixmap(32, 32));
            style = (style & ~SS_TYPEMASK) | SS_ICON;
        } else if (Has(s, "text")) {
            l->setText(Str(s, "text"));
            l->setWordWrap(true);
            // Keeps markup in the text literal; by default QLabel would detect it and render rich
            // text.
            l->setTextFormat(Qt::PlainText);
        }
        return l;
    }
};

// Automatic radio buttons form groups: one per parent, a new one from each radio with WS_GROUP.
void AssignRadioGroups(const std::vector<QWidget*>& created)
{
    // Counts per parent, starting at 0. Four radios under one parent, the first and third with
    // WS_GROUP, get 1, 1, 2, 2; without any WS_GROUP they all share group 0. The style bits must
    // already be stored.
    std::map<QWidget*, int> group;
    for (QWidget* w : created) {
        auto* r = qobject_cast<QRadioButton*>(w);
        if (!r) continue;
        int& g = group[r->parentWidget()];
        if (GetStyleBits(r) & WS_GROUP) ++g;
        r->setProperty("_fw_group", g);
    }
}

// A static text's mnemonic moves the focus to the next control that takes it.
void AssignBuddies(const std::vector<QWidget*>& created)
{
    for (size_t i = 0; i < created.size(); ++i) {
        auto* l = qobject_cast<QLabel*>(created[i]);
        // SS_NOPREFIX means that an ampersand is ordinary text, so such a label has no mnemonic to
        // serve.
        if (!l || (GetStyleBits(l) & SS_NOPREFIX) || !l->text().contains(QLatin1Char('&'))) continue;
        // Searches forward only and across parents, so the control has to follow its label in the
        // file. Labels and group boxes in between are passed over, as Create gave them no focus.
        for (size_t j = i + 1; j < created.size(); ++j) {
            if (created[j]->focusPolicy() != Qt::NoFocus) {
                l->setTextFormat(Qt::PlainText);
                l->setBuddy(created[j]);
                break;
            }
        }
    }
}

}  // namespace

QFont DefaultTemplateFont()
{
    // Templates are laid out for a font of 6 x 13 px dialog base units (the average width of A-Z a-z and the
    // line height): the largest pixel size of the application's font family that stays within both.
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    static QString s_family;
    static int s_pixels = 0;
    QFont f = QApplication::font();
    // The measured size is kept until the application font's family changes, so the metrics are
    // not taken on each call.
    if (s_pixels == 0 || s_family != f.family()) {
        s_family = f.family();
        // Remains the result when no size from 13 down to 9 fits.
        s_pixels = 8;
        for (int px = 13; px > 8; --px) {
            f.setPixelSize(px);
            const QFontMetrics fm(f);
            // Doubling the sum keeps the 6.5 limit in integers: 13 * 52 is 676, so a total advance
            // of 337 passes (674) and 338 fails.
            if (fm.horizontalAdvance(kLetters) * 2 < 13 * 52 && fm.height() <= 13) {   // average below 6.5
                s_pixels = px;
                break;
            }
        }
    }
    f.setPixelSize(s_pixels);
    return f;
}

// Flags accumulate, except for button types, where the last one wins: "BS_DEFPUSHBUTTON |
// BS_OWNERDRAW | WS_TABSTOP" gives BS_OWNERDRAW with WS_TABSTOP. Blanks around a name are allowed,
// and an empty string gives 0.
DWORD ParseStyleNames(const QString& names)
{
    DWORD style = 0;
    for (QString part : names.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        auto it = StyleNames().find(part);
        if (it == StyleNames().end()) continue;
        // button types replace each other
        if (part.startsWith(QLatin1String("BS_"))) style = (style & ~BS_TYPEMASK) | it.value();
        else style |= it.value();
    }
    return style;
}

// Multiplies by 6/4 and rounds halves away from zero: 7 gives (42 + 2) / 4 = 11 for 10.5, and -7
// gives -11. The offset changes sign because integer division truncates toward zero.
int DluToPixelsX(int dlu) { return (dlu * 6 + (dlu >= 0 ? 2 : -2)) / 4; }
// The same with 13 px to 8 units: 10 gives (130 + 4) / 8 = 16 for 16.25.
int DluToPixelsY(int dlu) { return (dlu * 13 + (dlu >= 0 ? 4 : -4)) / 8; }

// Registering a name again replaces its factory. A class still unregistered when a template is
// loaded becomes a plain QWidget.
void RegisterTemplateWidget(const QString& className, std::function<QWidget*(QWidget* parent)> factory)
{
    Factories()[className] = std::move(factory);
}

// Does the real work for all three loaders. The kind, not the class named in the file, decides
// whether the root is a QDialog or a QWidget. The result belongs to parent if there is one,
// otherwise to the caller.
QWidget* LoadTemplateData(const QByteArray& xml, QWidget* parent, TemplateKind kind, QString* error)
{
    WidgetSpec spec;
    QStringList tabstops;
    Reader reader(xml);
    // Both checks come before the first widget is created, so these failures have nothing to clean
    // up.
    if (!reader.Read(spec, tabstops, error)) return nullptr;
    if (kind == TemplateKind::Child && !parent) {
        if (error) *error = QStringLiteral("a child template needs a parent");
        return nullptr;
    }

    DWORD rootStyle = Has(spec, "style") ? ParseStyleNames(Str(spec, "style")) : 0;
    QWidget* root = nullptr;
    if (kind == TemplateKind::Dialog) {
        auto* dlg = new QDialog(parent, Qt::Dialog);
        // A missing caption counts only if the template has a style property; without one the
        // dialog gets the default caption and system menu below.
        if (!(rootStyle & WS_CAPTION) && Has(spec, "style")) dlg->setWindowFlag(Qt::FramelessWindowHint, true);
        // Once either button is requested both hints are set explicitly, so the one that was not
        // asked for is switched off.
        if (rootStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
            dlg->setWindowFlag(Qt::WindowMinimizeButtonHint, rootStyle & WS_MINIMIZEBOX);
            dlg->setWindowFlag(Qt::WindowMaximizeButtonHint, rootStyle & WS_MAXIMIZEBOX);
        }
        dlg->setSizeGripEnabled(false);
        root = dlg;
        if (!Has(spec, "style")) rootStyle |= WS_CAPTION | WS_SYSMENU;
    } else {
        root = new QWidget(parent);
    }
    root->setObjectName(spec.name);
    root->setProperty(kRootProperty, true);
    // Set before the children are made, since they inherit it unless they bring a font of their
    // own. The template's font, if any, then replaces it.
    root->setFont(DefaultTemplateFont());
    if (auto it = spec.props.find(QStringLiteral("font")); it != spec.props.end() && it->second.hasFont)
        root->setFont(it->second.font);
    SetStyleBits(root, rootStyle & ~(WS_VISIBLE | WS_DISABLED));
    if (Has(spec, "id")) root->setProperty(kIdProperty, Int(spec, "id", 0));
    if (Has(spec, "windowTitle")) root->setWindowTitle(Str(spec, "windowTitle"));
    if (Has(spec, "menu")) root->setProperty(kTemplateMenuProperty, Int(spec, "menu", 0));
    QSize size(200, 100);
    // Only the size of the root's geometry is used; its position is ignored. Without a geometry
    // the 200 x 100 above applies.
    if (auto it = spec.props.find(QStringLiteral("geometry")); it != spec.props.end()) size = it->second.rect.size();
    root->resize(size);
    if (kind == TemplateKind::Dialog && !(rootStyle & WS_THICKFRAME)) root->setFixedSize(size);

    Builder builder;
    for (const WidgetSpec& child : spec.children) builder.Create(child, root);
    // These passes look across siblings and ahead in the file, so they have to wait until the
    // whole tree exists.
    AssignRadioGroups(builder.created);
    AssignBuddies(builder.created);
    QWidget* previous = nullptr;
    for (const QString& name : tabstops) {
        auto it = builder.byName.find(name);
        // An unknown name is skipped without breaking the chain: for A, X, B with no X, A is still
        // linked to B.
        if (it == builder.byName.end()) continue;
        if (previous) QWidget::setTabOrder(previous, it->second);
        previous = it->second;
    }
    return root;
}

QWidget* LoadTemplateFile(const QString& path, QWidget* parent, TemplateKind kind, QString* error)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open the template ") + path;
        return nullptr;
    }
    // The limit is 16 * 1024 * 1024 = 16777216 bytes, and a file of exactly that size still loads.
    // It is checked before readAll so that an oversized file is not brought into memory.
    if (f.size() > (16 << 20)) {
        if (error) *error = QStringLiteral("template too large");
        return nullptr;
    }
    return LoadTemplateData(f.readAll(), parent, kind, error);
}

// Resolves the number to a path and leaves the rest to LoadTemplateFile. An unresolved number is
// reported here, where the message can still name it.
QWidget* LoadTemplate(UINT nID, QWidget* parent, TemplateKind kind, QString* error)
{
    const QString path = AfxFindResourceFile("ui", nID);
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("no template %1").arg(nID);
        return nullptr;
    }
    return LoadTemplateFile(path, parent, kind, error);
}

}  // namespace fw
