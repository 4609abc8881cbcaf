/*
 * Builds the Qt widgets behind the controls and carries text, state and notifications between them
 * and the window table. CreateControl makes the widget, fills a WindowRecord and links it to its
 * dialog; from then on the widget's signals reach the dialog through NotifyParent as messages sent
 * at once. In the other direction, SetControlText and SetControlEnabled either change the widget
 * or, while HoldForBatch says so, store the value in the record. ControlText and ControlEnabled
 * read the stored value first, so callers see their own changes during a batch.
 */
#include "platform/window/ControlWidgets.h"

#include "platform/window/CButton.h"
#include "platform/window/CComboBox.h"
#include "platform/window/CEdit.h"
#include "platform/window/CListCtrl.h"
#include "platform/window/CSpinButtonCtrl.h"
#include "platform/window/CStatic.h"
#include "platform/window/CTabCtrl.h"
#include "platform/window/ComboBoxWidget.h"
#include "platform/window/Gdi.h"
#include "platform/window/IconTable.h"
#include "platform/window/SpinWidget.h"
#include "platform/window/TabCtrlWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <cstdlib>

namespace qv::window {

// A dialog on its way out hears nothing more from its controls.
void NotifyParent(QWidget* widget, WORD code) {
    WindowRecord* r = FindWindowOfWidget(widget);
    // Only the widget that the record itself names may speak for the control. These tests also
    // drop signals raised before CreateControl has registered the widget.
    if (!r || !r->child || r->widget != widget || r->destroying)
        return;
    if (const WindowRecord* dialog = FindWindow(r->parent); dialog && !dialog->destroying)
        SendMessage(r->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(r->id), code),
                    static_cast<LPARAM>(r->hwnd));
}

// Like NotifyParent, but hands back the dialog's answer. With no dialog to ask the answer is 0,
// which for TCN_SELCHANGING does not hold the selection back.
LRESULT NotifyParentOf(QWidget* widget, UINT code) {
    WindowRecord* r = FindWindowOfWidget(widget);
    if (!r || !r->child || r->widget != widget || r->destroying)
        return 0;
    const WindowRecord* dialog = FindWindow(r->parent);
    if (!dialog || dialog->destroying)
        return 0;
    // The header lives on this stack frame. SendMessage returns only after the handler has run, so
    // the pointer is good during the handling, but a handler must not keep it.
    NMHDR header{r->hwnd, r->id, code};
    return SendMessage(r->parent, WM_NOTIFY, r->id, reinterpret_cast<LPARAM>(&header));
}

namespace {

// Enter and Escape belong to the dialog (its PreTranslateMessage), never to the button itself.
class PushButtonWidget : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
            // An ignored key event travels on to the parent widget.
            e->ignore();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

// Asks its dialog for the text colour before painting (WM_CTLCOLORSTATIC -> OnCtlColor).
class StaticWidget : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (WindowRecord* r = FindWindowOfWidget(this); r && r->widget == this && r->child) {
            // Serves only to carry the answer: the handler sets a text colour on it, and
            // HasTextColor tells whether it did.
            CDC dc;
            SendMessage(r->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                        static_cast<LPARAM>(r->hwnd));
            QPalette p = palette();
            // Without an answer the colour is taken from the parent, not from the label's own
            // palette, which may still hold the colour of an earlier paint.
            const QColor text = dc.HasTextColor()
                                    ? QColor(GetRValue(dc.GetTextColor()), GetGValue(dc.GetTextColor()),
                                             GetBValue(dc.GetTextColor()))
                                    : parentWidget()->palette().color(QPalette::WindowText);
            // A disabled static keeps the greyed text, as the original draws it.
            p.setColor(QPalette::Active, QPalette::WindowText, text);
            // Set for both groups, so that the colour stays when the dialog is no longer the
            // active window.
            p.setColor(QPalette::Inactive, QPalette::WindowText, text);
            // setPalette() asks for another paint, so setting an equal palette here would make the
            // label repaint without end.
            if (p != palette())
                setPalette(p);
        }
        QLabel::paintEvent(e);
    }
};

class EditWidget : public QLineEdit {
public:
    EditWidget(const QString& text, QWidget* parent) : QLineEdit(text, parent), m_nLength(text.size()) {
        setValidator(new TypingLimit(this));
        // textChanged comes after the validator has accepted a change, so validate() still finds
        // the old length here. This connection is older than the EN_CHANGE one made in MakeWidget,
        // so the length is up to date when the dialog hears of the change.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& now) { m_nLength = now.size(); });
    }
    // The most characters typing may bring the text to; text the program sets is kept whole,
    // as the original's limit held only for the keyboard.
    int m_nLimit = 0;
    // The length of the text before the change being checked.
    qsizetype m_nLength;

    // The program's own text, kept whole whatever the limit.
    void SetProgramText(const QString& text) {
        // setText() consults the validator too; the flag makes it let the text through uncut.
        m_bProgramText = true;
        setText(text);
        m_bProgramText = false;
    }

private:
    class TypingLimit : public QValidator {
    public:
        explicit TypingLimit(EditWidget* edit) : QValidator(edit), m_edit(edit) {}
        // What was typed or pasted past the limit is cut off, its end first, as the original's
        // edit box did with a paste; a key pressed at the limit so brings nothing.
        State validate(QString& input, int& pos) const override {
            const int limit = m_edit->m_nLimit;
            // A text the program set beyond the limit can still be shortened: with limit 3 and 6
            // characters, deleting one leaves 5, which is no longer than before and passes.
            if (m_edit->m_bProgramText || limit <= 0 || input.size() <= limit ||
                input.size() <= m_edit->m_nLength)
                return Acceptable;
            // With limit 5, pasting "XYZ" after "ab" in "abcd" gives "abXYZcd" with pos 5. The
            // excess is 7 - 5 = 2, so the two characters before the cursor go, leaving "abXcd" and
            // pos 3. If the old text was already over the limit, its length takes the limit's
            // place, and just the new characters are cut.
            const qsizetype excess = input.size() - std::max<qsizetype>(limit, m_edit->m_nLength);
            if (excess > pos) // not all of it before the cursor: not an insertion
                return Invalid;
            input.remove(pos - excess, excess);
            pos -= static_cast<int>(excess);
            return Acceptable;
        }

    private:
        EditWidget* m_edit;
    };
    bool m_bProgramText = false;

protected:
protected:
    void focusInEvent(QFocusEvent* e) override {
        // The base class finishes its own focus work first, because the dialog's handler may
        // change the box's text or selection.
        QLineEdit::focusInEvent(e);
        NotifyParent(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        NotifyParent(this, EN_KILLFOCUS);
    }
};

// Check boxes with the original's small gap between the box and its text, so captions fit the
// widths the templates give them.
class CompactCheckStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing)
            return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* CompactChecks() {
    // setStyle() does not take ownership of a style, so one instance can serve every check box.
    static QStyle* style = new CompactCheckStyle; // lives as long as the application
    return style;
}

Qt::Alignment TextAlignment(DWORD style) {
    // The low two bits hold the alignment; a value other than centre or right means left.
    switch (style & 0x3) {
    case SS_CENTER:
        return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

// Makes the bare widget for a kind; geometry, visibility, enabled state and focus policy are left
// to CreateControl. Signals are connected after construction, so the initial text causes no
// notification. ControlKind::Window has no widget here and gives null, which makes CreateControl
// fail.
QWidget* MakeWidget(ControlKind kind, DWORD style, const QString& text, QWidget* parent) {
    switch (kind) {
    case ControlKind::PushButton: {
        auto* b = new PushButtonWidget(text, parent);
        // With auto-default on, Qt could make a focused button the default one; here the style
        // alone decides.
        b->setAutoDefault(false);
        b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(b, &QPushButton::clicked, b, [b] { NotifyParent(b, BN_CLICKED); });
        return b;
    }
    case ControlKind::CheckBox: {
        auto* c = new QCheckBox(text, parent);
        c->setStyle(CompactChecks());
        // Uses clicked rather than toggled, so only the operator's action is reported and not a
        // check set by the program.
        QObject::connect(c, &QCheckBox::clicked, c, [c] { NotifyParent(c, BN_CLICKED); });
        return c;
    }
    case ControlKind::Static: {
        auto* l = new StaticWidget(text, parent);
        l->setAlignment(TextAlignment(style));
        l->setWordWrap(true);
        return l;
    }
    case ControlKind::Icon:
        // A plain label: it never asks the dialog for a colour, and its picture comes later from
        // SetStaticIcon.
        return new QLabel(parent);
    case ControlKind::Edit: {
        auto* e = new EditWidget(text, parent);
        e->setReadOnly((style & ES_READONLY) != 0);
        e->setFrame((style & WS_BORDER) != 0);
        e->setAlignment((style & 0x3) == ES_CENTER  ? Qt::AlignHCenter
                        : (style & 0x3) == ES_RIGHT ? Qt::AlignRight
                                                    : Qt::AlignLeft);
        // Uses textChanged rather than textEdited, so a new text set by the program sends
        // EN_CHANGE as well.
        QObject::connect(e, &QLineEdit::textChanged, e, [e] { NotifyParent(e, EN_CHANGE); });
        return e;
    }
    case ControlKind::GroupBox: {
        auto* g = new QGroupBox(text, parent);
        // A group box is a sibling of the controls it frames; lying above them, it would otherwise
        // take their clicks.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case ControlKind::ListView: {
        auto* t = new QTreeWidget(parent);
        // A QTreeWidget starts out with one column; the list is to have none until they are
        // inserted.
        t->setColumnCount(0);
        t->setRootIsDecorated(false);
        t->setItemsExpandable(false);
        // Lets the view measure one row and use its height for all, so rows must not differ in
        // height.
        t->setUniformRowHeights(true);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
        t->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
        t->header()->setStretchLastSection(false);
        if (!(style & WS_BORDER))
            t->setFrameShape(QFrame::NoFrame);
        return t;
    }
    case ControlKind::ComboBox:
        return new ComboBoxWidget(style, parent);
    case ControlKind::Spin:
        return new SpinWidget(style, parent);
    case ControlKind::Tab:
        return new TabCtrlWidget(parent);
    case ControlKind::Window:
        break;
    }
    return nullptr;
}

// Makes the object for a control whose creator supplied none, so that GetDlgItem can return one of
// the matching class. Group boxes count as buttons, and icons as statics.
std::unique_ptr<CWnd> MakeWrapper(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox:
        return std::make_unique<CButton>();
    case ControlKind::Static:
    case ControlKind::Icon:
        return std::make_unique<CStatic>();
    case ControlKind::Edit:
        return std::make_unique<CEdit>();
    case ControlKind::ListView:
        return std::make_unique<CListCtrl>();
    case ControlKind::ComboBox:
        return std::make_unique<CComboBox>();
    case ControlKind::Spin:
        return std::make_unique<CSpinButtonCtrl>();
    case ControlKind::Tab:
        return std::make_unique<CTabCtrl>();
    case ControlKind::Window:
        break;
    }
    return std::make_unique<CWnd>();
}

// The other kinds (static, icon, group box, spin) never take the keyboard focus, whatever their
// style says.
bool Focusable(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox || kind == ControlKind::Edit ||
           kind == ControlKind::ListView || kind == ControlKind::ComboBox || kind == ControlKind::Tab;
}

} // namespace

DWORD KindStyle(ControlKind kind) {
    const DWORD base = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::PushButton:
        return base | WS_TABSTOP | BS_PUSHBUTTON;
    case ControlKind::CheckBox:
        return base | WS_TABSTOP | BS_AUTOCHECKBOX;
    case ControlKind::Edit:
        return base | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    case ControlKind::GroupBox:
        return base | BS_GROUPBOX;
    case ControlKind::Icon:
        return base | SS_ICON;
    case ControlKind::ListView:
        return base | WS_TABSTOP | WS_BORDER | LVS_REPORT;
    case ControlKind::ComboBox:
    case ControlKind::Tab:
        return base | WS_TABSTOP;
    // Static, Spin and Window add nothing to the base bits.
    default:
        return base;
    }
}

// Returns 0 and leaves the object untouched when the parent is gone or being destroyed, when the
// object already has a window, or when the kind has no widget.
HWND CreateControl(HWND parent, ControlKind kind, UINT id, DWORD style, const char* text, const RECT& px,
                   CWnd* object) {
    WindowRecord* p = FindWindow(parent);
    if (!p || !p->widget || p->destroying || (object && object->m_hWnd))
        return 0;
    const QString caption = QString::fromUtf8(text ? text : "");
    QWidget* widget = MakeWidget(kind, style, kind == ControlKind::Icon ? QString() : caption, p->widget);
    if (!widget)
        return 0;
    widget->setGeometry(px.left, px.top, px.right - px.left, px.bottom - px.top);
    // Set explicitly either way, because ShowWindow and GetStyle later read the widget's own
    // hidden flag.
    widget->setVisible((style & WS_VISIBLE) != 0);
    widget->setEnabled(!(style & WS_DISABLED));
    // Without WS_TABSTOP a focusable control can still be clicked into, but the Tab key passes it
    // by.
    widget->setFocusPolicy(!Focusable(kind)       ? Qt::NoFocus
                           : (style & WS_TABSTOP) ? Qt::StrongFocus
                                                  : Qt::ClickFocus);

    auto record = std::make_unique<WindowRecord>();
    record->widget = widget;
    record->parent = parent;
    record->child = true;
    record->id = id;
    record->kind = kind;
    record->style = style;
    // A wrapper made here belongs to the record; an object passed in stays the caller's and must
    // outlive its use by the record.
    if (!object) {
        record->ownObject = MakeWrapper(kind);
        object = record->ownObject.get();
    }
    record->object = object;
    // Taken before the move: the record keeps its address when its unique_ptr changes hands.
    WindowRecord* r = record.get();
    const HWND hwnd = AddWindow(std::move(record));
    object->m_hWnd = hwnd;
    WindowRecord& dialog = *FindWindow(parent);
    // Must come before AddChild, or the last child would be the spin control itself. As the first
    // control of a dialog it gets no buddy.
    if (auto* spin = dynamic_cast<SpinWidget*>(widget);
        spin && (style & UDS_AUTOBUDDY) && !dialog.children.empty())
        spin->SetBuddy(dialog.children.back()); // the control before it
    // Appends to the list whose order GetNextWindow follows, so the order of creation matters.
    AddChild(dialog, *r);
    // An icon static names its icon in the template text: "#32515".
    if (kind == ControlKind::Icon && caption.startsWith('#'))
        SetStaticIcon(*r, static_cast<HICON>(std::strtoul(text + 1, nullptr, 10)));
    return hwnd;
}

QString ControlText(const WindowRecord& r) {
    // A text waiting for the end of a batch counts as the current one, although the widget still
    // shows the old.
    if (r.heldText)
        return *r.heldText;
    QWidget* w = r.widget;
    if (!w)
        return {};
    if (!r.child)
        return w->windowTitle();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    // The edit field's text in an editable box, otherwise the chosen entry.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return w->windowTitle();
}

// A control is changed only when its text does change: setting a text repaints the control (and
// with it the window), and the monitor sets every box at every poll. An edit box still shows the
// beginning of its text afterwards, as the original's did.
void SetControlText(WindowRecord& r, const QString& text) {
    QWidget* w = r.widget;
    if (!w)
        return;
    // Only the last text of a batch is kept; each call replaces the one held before.
    if (HoldForBatch(r)) {
        r.heldText = text;
        return;
    }
    if (!r.child) {
        if (w->windowTitle() != text)
            w->setWindowTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text() != text)
            b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w); l && r.kind == ControlKind::Static) {
        if (l->text() != text)
            l->setText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != text) {
            // EditWidget declares no Q_OBJECT, so qobject_cast cannot tell it from a plain
            // QLineEdit.
            if (auto* edit = dynamic_cast<EditWidget*>(e))
                edit->SetProgramText(text);
            else
                e->setText(text);
        }
        // Done even when the text is the same, so setting it again also drops the operator's
        // selection.
        if (e->cursorPosition() != 0 || e->hasSelectedText())
            e->setCursorPosition(0); // a text wider than the box shows its beginning
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title() != text)
            g->setTitle(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
        // ComboBoxWidget listens to textEdited, which setEditText() does not raise, so no
        // CBN_EDITCHANGE follows.
        if (c->currentText() != text)
            c->setEditText(text);
    } else if (w->windowTitle() != text) {
        w->setWindowTitle(text);
    }
}

void SetEditLimit(WindowRecord& r, int nChars) {
    // Zero or a negative number means no limit. A text already in the box is not cut; the limit
    // first counts at the next typing.
    if (auto* e = dynamic_cast<EditWidget*>(r.widget.data()))
        e->m_nLimit = nChars > 0 ? nChars : 0;
}

int EditLimit(const WindowRecord& r) {
    auto* e = dynamic_cast<EditWidget*>(r.widget.data());
    return e ? e->m_nLimit : 0;
}

bool ControlEnabled(const WindowRecord& r) {
    // As with the text, the held state wins. A record whose widget is gone counts as disabled.
    if (r.heldEnabled)
        return *r.heldEnabled;
    // WA_ForceDisabled is the window's own disabled flag; isEnabled() also counts its parents.
    return r.widget && !r.widget->testAttribute(Qt::WA_ForceDisabled);
}

// Changed only when it does change, as the text: enabling repaints the control.
void SetControlEnabled(WindowRecord& r, bool enabled) {
    QWidget* w = r.widget;
    if (!w)
        return;
    if (HoldForBatch(r)) {
        r.heldEnabled = enabled;
        return;
    }
    // The attribute means disabled, so equality means a change is due: true and enabled true is a
    // disabled control to be enabled, while false and true is one that is enabled already.
    if (w->testAttribute(Qt::WA_ForceDisabled) == enabled)
        w->setEnabled(enabled);
}

void SetButtonStyleBits(WindowRecord& r, UINT style, bool redraw) {
    // Replaces the low 16 bits, the button's own styles, and keeps the window styles above them:
    // 0x50010001 with style 0 becomes 0x50010000.
    r.style = (r.style & ~0xFFFFu) | (style & 0xFFFF);
    // For a check box or group box only the stored style changes.
    if (auto* b = qobject_cast<QPushButton*>(r.widget.data())) {
        b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if (redraw)
            b->update();
    }
}

void SetStaticIcon(WindowRecord& r, HICON icon) {
    auto* l = qobject_cast<QLabel*>(r.widget.data());
    // A text static is a QLabel too, so the kind has to be tested as well.
    if (!l || r.kind != ControlKind::Icon)
        return;
    r.staticIcon = icon;
    const int size = GetSystemMetrics(SM_CXICON);
    // Handle 0 clears the picture but leaves the label at its size; an icon overrides the size
    // given at creation.
    l->setPixmap(icon ? IconPixmap(icon, size) : QPixmap());
    if (icon)
        l->resize(size, size);
}

} // namespace qv::window
