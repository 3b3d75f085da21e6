#include "errordialog.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

ErrorDialog::Responder responder;

QString applicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString dialogText(QString message)
{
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
    return box;
}

void ErrorDialog::show(const QString &message)
{
    // The window the error came from, so that the dialog is placed over it.
    const auto box = create(message, QApplication::activeWindow());
    const auto answer
        = responder ? responder(*box) : static_cast<QMessageBox::StandardButton>(box->exec());
    if (answer == QMessageBox::Ok)
        return;
    std::fflush(nullptr);
    // Ending at once: nothing of the window or the event loop runs again.
    std::_Exit(EXIT_SUCCESS);
}

void ErrorDialog::setResponderForTesting(Responder newResponder)
{
    responder = std::move(newResponder);
}
