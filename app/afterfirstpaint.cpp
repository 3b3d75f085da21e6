// SPDX-License-Identifier: GPL-3.0-or-later
#include "afterfirstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

void AfterFirstPaint::run(QWidget *widget, std::function<void()> work)
{
    new AfterFirstPaint(widget, std::move(work));
}

AfterFirstPaint::AfterFirstPaint(QWidget *widget, std::function<void()> work)
    : QObject(widget)
    , work(std::move(work))
{
    widget->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // The picture is flushed to the screen when the paint events of this update are done;
        // a timer of no time runs the work right after that.
        QTimer::singleShot(0, this, [this] {
            work();
            deleteLater();
        });
    }
    return false;
}
