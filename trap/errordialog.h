// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

// The dialog for an error that escaped an event handler. OK goes back to the window as it was;
// Cancel, or closing the dialog any other way, ends the process at once with exit status 0.
namespace ErrorDialog {

// The dialog for message: error icon, OK (default) and Cancel, titled with the executable's name,
// application-modal and shown over parent. The buttons read "OK" and "Cancel" in every language.
std::unique_ptr<QMessageBox> create(const QString &message, QWidget *parent = nullptr);

// Shows the dialog over the window of origin, or over the main window where there is no origin,
// and acts on the answer: returns on OK, otherwise never returns. Whichever window happens to be
// active plays no part, so a click made from outside (a screen reader, another program) still
// gets its dialog over the window it came from.
void show(const QString &message, QWidget *origin);

// The window that errors without an origin belong to; the shell sets it once it exists.
void setMainWindow(QWidget *window);

// Tests answer the dialog here instead of a modal loop: the responder receives the dialog that
// would have been shown and returns the button it "pressed". An empty responder restores exec().
using Responder = std::function<QMessageBox::StandardButton(QMessageBox &)>;
void setResponderForTesting(Responder responder);

} // namespace ErrorDialog
