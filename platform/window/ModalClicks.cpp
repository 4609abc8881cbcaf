#include "platform/window/ModalClicks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace qv::window {
namespace {

unsigned g_modalsShown = 0;

// A press gives the focus to its widget before the widget sees it; a modal box shown while the
// focus left (by the mouse) makes the press, and its release, go nowhere.
class ModalClickGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::FocusOut:
            // The first control the press takes the focus from; what it does then (the focus sent
            // back to it) must not move the mark.
            if (obj->isWidgetType() && !m_armed &&
                static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason) {
                m_armed = true;
                m_modalsAtFocusOut = g_modalsShown;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!obj->isWidgetType())
                return false;
            if (m_armed) {
                m_armed = false;
                if (g_modalsShown != m_modalsAtFocusOut) {
                    m_swallowRelease = true;
                    return true;
                }
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (obj->isWidgetType() && m_swallowRelease) {
                m_swallowRelease = false;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool m_armed = false;
    unsigned m_modalsAtFocusOut = 0;
    bool m_swallowRelease = false;
};

} // namespace

void NoteModalShown() {
    ++g_modalsShown;
}

void InstallModalClickGuard() {
    static ModalClickGuard* guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new ModalClickGuard(qApp);
    qApp->installEventFilter(guard);
}

} // namespace qv::window
