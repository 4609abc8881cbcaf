// Shell_NotifyIcon over the desktop's notification area (QSystemTrayIcon) or an installed backend.
#include "platform/window/ShellApi.h"

#include "platform/window/CWnd.h"
#include "platform/window/IconTable.h"
#include "platform/window/TrayBackend.h"

#include <QSystemTrayIcon>

#include <map>
#include <memory>
#include <utility>

namespace qv::window {
namespace {

// Keeps one QSystemTrayIcon for each pair of owner window and icon id. Entries live on the heap,
// so the pointer captured by the signal handler stays valid while the map changes.
class DesktopTray : public TrayBackend {
public:
    BOOL Add(const NOTIFYICONDATA& d) override {
        if (!QSystemTrayIcon::isSystemTrayAvailable() || m_icons.count({d.hWnd, d.uID}))
            return FALSE;
        auto icon = std::make_unique<Entry>();
        icon->owner = d.hWnd;
        icon->id = d.uID;
        Entry* e = icon.get();
        // The entry's own tray is both sender and context, so erasing the entry also ends the
        // connection.
        QObject::connect(&e->tray, &QSystemTrayIcon::activated, &e->tray,
                         [e](QSystemTrayIcon::ActivationReason reason) { Activated(*e, reason); });
        // Icon and tip are set before show, so the icon does not appear blank.
        Apply(*e, d);
        e->tray.show();
        m_icons.emplace(std::make_pair(d.hWnd, d.uID), std::move(icon));
        return TRUE;
    }
    BOOL Modify(const NOTIFYICONDATA& d) override {
        auto it = m_icons.find({d.hWnd, d.uID});
        if (it == m_icons.end())
            return FALSE;
        Apply(*it->second, d);
        return TRUE;
    }
    // Erasing the entry destroys its QSystemTrayIcon, which takes the icon off the desktop.
    BOOL Delete(HWND owner, UINT id) override { return m_icons.erase({owner, id}) ? TRUE : FALSE; }

private:
    struct Entry {
        QSystemTrayIcon tray;
        HWND owner = 0;
        UINT id = 0;
        UINT callback = 0;
        // Set by the first record with NIF_MESSAGE; until then activations post nothing.
        bool hasCallback = false;
    };

    // Reads just the fields that uFlags names: a change with NIF_TIP alone leaves icon and
    // callback as they were.
    static void Apply(Entry& e, const NOTIFYICONDATA& d) {
        if (d.uFlags & NIF_MESSAGE) {
            e.callback = d.uCallbackMessage;
            e.hasCallback = true;
        }
        if (d.uFlags & NIF_ICON)
            e.tray.setIcon(QIcon(IconPixmap(d.hIcon, 32)));
        if (d.uFlags & NIF_TIP)
            e.tray.setToolTip(QString::fromUtf8(d.szTip));
    }

    // Translates Qt's reasons into the mouse message sent as lParam; others, such as a middle
    // click, are dropped.
    static void Activated(const Entry& e, QSystemTrayIcon::ActivationReason reason) {
        UINT mouse = 0;
        switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            mouse = WM_LBUTTONDBLCLK;
            break;
        case QSystemTrayIcon::Trigger:
            mouse = WM_LBUTTONUP;
            break;
        case QSystemTrayIcon::Context:
            mouse = WM_RBUTTONUP;
            break;
        default:
            return;
        }
        if (e.hasCallback)
            PostMessage(e.owner, e.callback, e.id, static_cast<LPARAM>(mouse));
    }

    std::map<std::pair<HWND, UINT>, std::unique_ptr<Entry>> m_icons;
};

TrayBackend* g_installed = nullptr;

TrayBackend& backend() {
    // Lives until the program ends, so its icons outlast a spell with another backend installed.
    static DesktopTray desktop;
    return g_installed ? *g_installed : desktop;
}

} // namespace

TrayBackend* SetTrayBackend(TrayBackend* b) {
    // Ownership does not pass: an installed backend must outlive its use here.
    return std::exchange(g_installed, b);
}

} // namespace qv::window

BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA lpData) {
    if (!lpData)
        return FALSE;
    // The tip is terminated in a copy, leaving the caller's record unchanged. A tip that fills all
    // 64 bytes loses its last one.
    NOTIFYICONDATA d = *lpData;
    d.szTip[sizeof(d.szTip) - 1] = '\0';
    qv::window::TrayBackend& tray = qv::window::backend();
    switch (dwMessage) {
    case NIM_ADD:
        return d.cbSize == sizeof(NOTIFYICONDATA) ? tray.Add(d) : FALSE;
    case NIM_MODIFY:
        return d.cbSize == sizeof(NOTIFYICONDATA) ? tray.Modify(d) : FALSE;
    // Deleting needs just the owner and id, so cbSize is not checked.
    case NIM_DELETE:
        return tray.Delete(d.hWnd, d.uID);
    default:
        return FALSE;
    }
}
