/*
 * Filters the key presses of the whole Qt application and offers each one that has a virtual key
 * to PreTranslate as a WM_KEYDOWN before the widget sees it. If the message is consumed the key
 * ends there; otherwise a copy is sent to the widget and the original is stopped. While
 * PreTranslate runs, the event's modifiers are kept in globals, which GetKeyState reads in place
 * of the live keyboard.
 */
#include "platform/window/KeyRouting.h"

#include "platform/window/CWinApp.h"
#include "platform/window/CWnd.h"
#include "platform/window/WindowTable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <vector>

namespace qv::window {
namespace {

struct KeyPair {
    int qt;
    UINT vk;
};
// Several Qt keys may share one virtual key: Backtab arrives as VK_TAB, so a handler tells
// Shift+Tab from Tab only by asking GetKeyState for VK_SHIFT.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},   {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
};

// Valid only while g_routing is true. They belong to the key being translated, which may differ
// from what is held by the time the handler asks.
Qt::KeyboardModifiers g_routedModifiers;
bool g_routing = false;

class KeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress)
            return false;
        // A copy we are delivering ourselves, or its way up to the parent widgets.
        if (std::find(m_inFlight.begin(), m_inFlight.end(), ev) != m_inFlight.end())
            return false;
        auto* widget = qobject_cast<QWidget*>(obj);
        // Open drop-down lists keep their own Escape and Enter.
        if (!widget || widget->window()->windowType() == Qt::Popup)
            return false;
        WindowRecord* record = FindWindowOfWidget(widget);
        auto* key = static_cast<QKeyEvent*>(ev);
        const UINT vk = VirtualKeyFromQt(key->key());
        if (!record || vk == 0)
            return false;
        // lParam carries a repeat count of 1, plus bit 30 (key was already down) for auto-repeat,
        // so a held key gives 0x40000001.
        MSG msg{record->hwnd, WM_KEYDOWN, vk, key->isAutoRepeat() ? (1 | (1 << 30)) : 1, 0, {0, 0}};
        // A handler may open a modal dialog whose loop routes further keys through this filter, so
        // the outer key's state is saved and put back rather than just cleared.
        const Qt::KeyboardModifiers outer = g_routedModifiers;
        const bool outerRouting = g_routing;
        g_routedModifiers = key->modifiers();
        g_routing = true;
        const BOOL consumed = PreTranslate(&msg);
        g_routedModifiers = outer;
        g_routing = outerRouting;
        if (consumed)
            return true;
        QPointer<QObject> target(obj);
        if (!target)
            return true;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                       key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                       key->count(), key->device());
        // Copies are sent synchronously, so nested deliveries finish in reverse order and the list
        // works as a stack; pop_back removes this very copy.
        m_inFlight.push_back(&copy);
        QCoreApplication::sendEvent(target, &copy);
        m_inFlight.pop_back();
        // The copy has made its whole way, up through the parents that ignore it; the original
        // must not go up again, or each parent would pre-translate the same key once more.
        ev->accept();
        return true;
    }

private:
    std::vector<const QEvent*> m_inFlight;
};

} // namespace

UINT VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey); // same codes as the letters and digits
    // Relies on both sets of function key codes being consecutive: F5 is Key_F1 + 4 and becomes
    // VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

void InstallKeyRouting() {
    static KeyRouter* router = nullptr;
    // Without a QApplication nothing is recorded, so a later call can still install the filter. A
    // second filter would translate each key twice.
    if (router || !qApp)
        return;
    router = new KeyRouter(qApp);
    qApp->installEventFilter(router);
}

BOOL PreTranslate(MSG* msg) {
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(msg);
    return CWnd::WalkPreTranslateTree(0, msg);
}

} // namespace qv::window

// Answers for Shift, Control and Alt only; other keys read as up. A held key gives -0x8000, which
// satisfies both a "< 0" test and a "& 0x8000" test; the toggle bit is not reported.
SHORT GetKeyState(int nVirtKey) {
    using namespace qv::window;
    const Qt::KeyboardModifiers held =
        g_routing ? g_routedModifiers : QGuiApplication::queryKeyboardModifiers();
    Qt::KeyboardModifier modifier;
    switch (nVirtKey) {
    case VK_SHIFT:
        modifier = Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        modifier = Qt::ControlModifier;
        break;
    case VK_MENU:
        modifier = Qt::AltModifier;
        break;
    default:
        return 0;
    }
    return held.testFlag(modifier) ? static_cast<SHORT>(-0x8000) : 0;
}
