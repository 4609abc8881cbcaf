#include "platform/window/WindowTable.h"

#include "platform/window/CWnd.h"
#include "platform/window/KeyRouting.h"
#include "platform/window/MessageQueue.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace qv::window {
namespace {

constexpr const char* kHandleProperty = "qvHwnd";

struct Table {
    std::mutex mutex;
    std::unordered_map<HWND, std::unique_ptr<WindowRecord>> records; // every control, every poll
    HWND next = 0x00010010;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

HWND AddWindow(std::unique_ptr<WindowRecord> record) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const HWND hwnd = t.next;
    t.next += 4;
    record->hwnd = hwnd;
    if (record->widget)
        record->widget->setProperty(kHandleProperty, QVariant::fromValue<quint32>(hwnd));
    t.records.emplace(hwnd, std::move(record));
    return hwnd;
}

void RemoveWindow(HWND hwnd) {
    std::unique_ptr<WindowRecord> gone;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.records.find(hwnd);
        if (it == t.records.end())
            return;
        gone = std::move(it->second);
        t.records.erase(it);
    }
    if (gone->widget)
        gone->widget->setProperty(kHandleProperty, QVariant());
}

// Only the window thread changes the table, so its own look-ups need no lock.
WindowRecord* FindWindow(HWND hwnd) {
    if (hwnd == 0)
        return nullptr;
    Table& t = table();
    auto it = t.records.find(hwnd);
    return it == t.records.end() ? nullptr : it->second.get();
}

bool WindowExists(HWND hwnd) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.records.count(hwnd) != 0;
}

QWidget* WidgetOf(HWND hwnd) {
    WindowRecord* r = FindWindow(hwnd);
    return r ? r->widget.data() : nullptr;
}

WindowRecord* FindWindowOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kHandleProperty);
        if (v.isValid())
            return FindWindow(v.value<quint32>());
    }
    return nullptr;
}

std::vector<HWND> OwnedWindows(HWND owner) {
    std::vector<HWND> result;
    for (const auto& [hwnd, record] : table().records)
        if (!record->child && record->parent == owner)
            result.push_back(hwnd);
    std::sort(result.begin(), result.end()); // handles grow with each window: creation order
    return result;
}

WindowRecord* FindChild(HWND parent, UINT id) {
    WindowRecord* p = FindWindow(parent);
    if (!p)
        return nullptr;
    const auto it = p->childById.find(id);
    return it == p->childById.end() ? nullptr : FindWindow(it->second);
}

void AddChild(WindowRecord& parent, const WindowRecord& child) {
    parent.children.push_back(child.hwnd);
    parent.childById.try_emplace(child.id, child.hwnd); // an earlier child keeps a shared id
}

void RemoveChild(WindowRecord& parent, const WindowRecord& child) {
    auto& order = parent.children;
    order.erase(std::remove(order.begin(), order.end(), child.hwnd), order.end());
    const auto it = parent.childById.find(child.id);
    if (it == parent.childById.end() || it->second != child.hwnd)
        return;
    parent.childById.erase(it);
    // The next child with that id in creation order takes its place.
    for (HWND h : order)
        if (const WindowRecord* c = FindWindow(h); c && c->id == child.id) {
            parent.childById.emplace(child.id, h);
            break;
        }
}

bool OnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform reports every raise and size limit it cannot carry out; a headless run
// would print them at every popup. Everything else goes on to the previous handler.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void EnsureWindowLayer() {
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        g_previousHandler = qInstallMessageHandler(QuietOffscreen);
    // Windows here are hidden and shown at will; only the main window's end stops the loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    InitMessageQueue();
    InstallKeyRouting();
}

} // namespace qv::window
