// SPDX-License-Identifier: GPL-3.0-or-later
#include "errordialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

// Empty until setResponderForTesting sets it; while it is set, show() calls it in place of exec().
ErrorDialog::Responder responder;
// A QPointer turns null once the window is destroyed, so show() then passes a null parent and the
// dialog has no parent.
QPointer<QWidget> mainWindow;

QString applicationTitle()
{
    // completeBaseName drops the directory and only the last suffix, e.g. "/opt/app/viewer.bin"
    // gives "viewer".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString dialogText(QString message)
{
    // "Out of memory" becomes "Out of memory.", while an empty message stays empty and the text
    // then starts with the blank lines.
    if (!message.isEmpty() && !message.endsWith(u'.'))
        message += u'.';
    return message + QStringLiteral("\r\n\r\nPress OK to ignore and risk data corruption.")
        + QStringLiteral("\r\nPress Cancel to kill the program.");
}

} // namespace

std::unique_ptr<QMessageBox> ErrorDialog::create(const QString &message, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, applicationTitle(),
        dialogText(message), QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
    // Not translated: these two words are part of the dialog's fixed text.
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    return box;
}

void ErrorDialog::show(const QString &message, QWidget *origin)
{
    const auto box = create(message, origin ? origin->window() : mainWindow.data());
    const auto answer
        = responder ? responder(*box) : static_cast<QMessageBox::StandardButton>(box->exec());
    if (answer == QMessageBox::Ok)
        return;
    // _Exit runs no destructors or atexit handlers and does not flush stdio, so buffered output is
    // written here first.
    std::fflush(nullptr);
    // Ending at once: nothing of the window or the event loop runs again.
    std::_Exit(EXIT_SUCCESS);
}

void ErrorDialog::setResponderForTesting(Responder newResponder)
{
    responder = std::move(newResponder);
}

void ErrorDialog::setMainWindow(QWidget *window)
{
    mainWindow = window;
}
