// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a piece of work once a widget has painted for the first time, after that picture has gone
// to the screen. Work that the first picture does not need waits here, so the window shows sooner.
class AfterFirstPaint : public QObject
{
public:
    // Watches the widget and deletes itself with it, or once the work has run.
    static void run(QWidget *widget, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AfterFirstPaint(QWidget *widget, std::function<void()> work);

    std::function<void()> work;
};
