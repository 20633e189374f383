// Internal: the widgets of the framework's controls and the window procedure they share.
#pragma once

#include "framework/WinDef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

class CWnd;
struct CTabStops;

namespace fw::detail {

// The tab stops of a list box widget (CListBox::SetTabStops), in pixels.
CTabStops ListTabStops(const QWidget* list);

// Answers the parent's WM_CTLCOLOR for a control about to paint and applies it as the palette. The widget's
// background was filled before its paint event, so when the answer changed it, the paint event fills it
// again (PaintCtlColor), so that the first paint already shows the answered colours.
class CtlColorClient {
public:
    // TRUE when the palette or the background fill changed.
    bool ApplyCtlColor(QWidget* w, UINT nCtlColor);
    // ApplyCtlColor, then the fill of `area` of `painted` (w or its viewport) when it changed.
    void PaintCtlColor(QWidget* w, UINT nCtlColor, QWidget* painted, const QRect& area);

private:
    bool m_bHasBase = false;
    QPalette m_base;
    bool m_bBaseAutoFill = false;
};

class Button : public QPushButton, public CtlColorClient {
public:
    explicit Button(QWidget* parent);
protected:
    void paintEvent(QPaintEvent* e) override;
};

class CheckBox : public QCheckBox, public CtlColorClient {
public:
    explicit CheckBox(QWidget* parent);
protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }   // the whole control
};

class RadioButton : public QRadioButton, public CtlColorClient {
public:
    explicit RadioButton(QWidget* parent);
protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class GroupBox : public QGroupBox, public CtlColorClient {
public:
    explicit GroupBox(QWidget* parent) : QGroupBox(parent) {}
protected:
    void paintEvent(QPaintEvent* e) override;
};

class Label : public QLabel, public CtlColorClient {
public:
    explicit Label(QWidget* parent) : QLabel(parent) {}
protected:
    void paintEvent(QPaintEvent* e) override;
};

class Edit : public QLineEdit, public CtlColorClient {
public:
    explicit Edit(QWidget* parent);
protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class MultiEdit : public QPlainTextEdit, public CtlColorClient {
public:
    explicit MultiEdit(QWidget* parent);
    void SetTextFromProgram(const QString& text);
    int m_nLimit = 0;
    bool m_bProgram = false;
protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
private:
    void UserChanged();
    QString m_last;
};

class ListBox : public QListWidget, public CtlColorClient {
public:
    explicit ListBox(QWidget* parent);
    // Where a new text goes: sorted lists by case-insensitive order, others at the end.
    int SortedPosition(const QString& text) const;
    int Insert(int index, const QString& text);
    void Measure(int index);
    bool IsOwnerDraw() const;
    bool IsMulti() const;
    void ApplyStyle();
protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

class ComboBox : public QComboBox {
public:
    explicit ComboBox(QWidget* parent);
    int Insert(int index, const QString& text);
};

class UpDown : public QSpinBox {
public:
    explicit UpDown(QWidget* parent);
    void stepBy(int steps) override;
};

// Item data roles of list and combo items.
inline constexpr int kItemDataRole = Qt::UserRole;
inline constexpr int kItemHeightRole = Qt::UserRole + 1;

// A wrapper object of the control class that fits the widget (CButton, CEdit, ...), or a plain CWnd.
CWnd* MakeControlWrapper(QWidget* w);
// The window text of a widget, and setting it as WM_SETTEXT does.
QString WidgetText(const QWidget* w);
void SetWidgetText(QWidget* w, const QString& text);
// The built-in processing of the control messages (BM_*, LB_SETSEL, EM_*).
LRESULT ControlDefWindowProc(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam);
// Radio buttons of one group (template order), for auto radio behaviour and DDX_Radio.
std::vector<QAbstractButton*> RadioGroupOf(QAbstractButton* radio);

}  // namespace fw::detail
