// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// How long after its first showing a window is placed again when the window system's frame
// around it turns out other than it was: a window manager frames a window only once it maps it.
constexpr qint64 framingMilliseconds = 2000;

int along(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return { client.left() - frame.left(), client.top() - frame.top(),
        frame.right() - client.right(), frame.bottom() - client.bottom() };
}

// While a window manager frames a window, Qt may see the frame smaller than the window.
bool known(const QMargins &margins)
{
    return margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0
        && margins.bottom() >= 0;
}

class Placer : public QObject
{
public:
    Placer(QWidget *window, WindowPlacement::Size size)
        : QObject(window)
        , window(window)
        , size(size)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!shown.isValid()) {
                shown.start();
                place(true);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            if (shown.isValid() && !pending)
                reframed();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Places the window again where the frame around it turned out other than it was placed
    // with: after the window manager's own handling of the window, not within it.
    void reframed()
    {
        if (shown.elapsed() > framingMilliseconds) {
            window->removeEventFilter(this);
            return;
        }
        // Full screen and maximised are the user's own size and place, frame or none.
        if (window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))
            return;
        const QMargins now = frameMargins(window);
        if (!known(now) || now == margins)
            return;
        pending = true;
        QTimer::singleShot(0, this, [this] {
            pending = false;
            place(false);
        });
    }

    void place(bool first)
    {
        margins = known(frameMargins(window)) ? frameMargins(window) : QMargins();
        if (first) {
            // The window's own place, or, without one, centred over the window it belongs to.
            screen = window->screen();
            const QWidget *owner
                = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            if (window->testAttribute(Qt::WA_Moved)) {
                origin = window->pos();
                const QRect designed(*origin, window->frameGeometry().size());
                if (QScreen *at = QGuiApplication::screenAt(designed.center()))
                    screen = at;
            } else if (owner && owner->isVisible()) {
                centre = owner->frameGeometry().center();
                QScreen *at = QGuiApplication::screenAt(*centre);
                screen = at ? at : owner->screen();
            }
        }
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        QSize client = window->size();
        if (size == WindowPlacement::Size::FitScreen) {
            if (QLayout *layout = window->layout())
                layout->activate();
            const QSize room(area.width() - margins.left() - margins.right(),
                area.height() - margins.top() - margins.bottom());
            client = client.boundedTo(room).expandedTo(window->minimumSize());
            if (client != window->size())
                window->resize(client);
        }
        const QSize frame(client.width() + margins.left() + margins.right(),
            client.height() + margins.top() + margins.bottom());
        // A window that belongs to none stays where the window system put it, if it is whole.
        QPoint start = window->pos();
        if (origin)
            start = *origin;
        else if (centre)
            start = *centre - QPoint(frame.width() / 2, frame.height() / 2);
        const QPoint place = WindowPlacement::within(QRect(start, frame), area).topLeft();
        if (place != window->pos())
            window->move(place);
    }

    QWidget *window;
    WindowPlacement::Size size;
    QPointer<QScreen> screen;
    // The window's own place, else the middle of the window it belongs to.
    std::optional<QPoint> origin;
    std::optional<QPoint> centre;
    QMargins margins;
    QElapsedTimer shown;
    bool pending = false;
};

} // namespace

QRect WindowPlacement::within(const QRect &frame, const QRect &area)
{
    return { along(frame.x(), frame.width(), area.x(), area.width()),
        along(frame.y(), frame.height(), area.y(), area.height()), frame.width(), frame.height() };
}

void WindowPlacement::keepWhole(QWidget *window, Size size)
{
    new Placer(window, size);
}
