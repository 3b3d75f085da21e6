// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QObject>

#include <exception>
#include <new>

// The boundary at which the window's event handlers run. An error leaving a handler is caught
// here, before it could unwind into Qt's own frames, and shown in the error dialog over the
// window of origin, the control that sent the event (the main window where there is none); the
// handlers themselves catch nothing.
namespace EventTrap {

void report(const char *message, QWidget *origin);

// Out of line, so that the trap has a frame of its own in every stack trace.
template<class Handler> [[gnu::noinline]] void run(QWidget *origin, Handler &&handler) noexcept
{
    try {
        handler();
    } catch (const std::bad_alloc &) {
        report("Nicht genug Arbeitsspeicher", origin);
    } catch (const std::exception &error) {
        report(error.what(), origin);
    } catch (...) {
        report("Unknown error", origin);
    }
}

// Runs form->*handler(button) through the trap whenever button is clicked.
template<class Form>
void bindClick(QAbstractButton *button, Form *form, void (Form::*handler)(QObject *))
{
    QObject::connect(button, &QAbstractButton::clicked, form,
        [=] { run(button, [=] { (form->*handler)(button); }); });
}

} // namespace EventTrap
