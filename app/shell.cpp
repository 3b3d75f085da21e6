// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include "errordialog.h"
#include "germantranslation.h"
#include "tfgenerator.h"

#include <QApplication>
#include <QIcon>

Tfgenerator *fgenerator = nullptr;

int runShell(char *programPath)
{
    int argc = 1;
    char *argv[] = { programPath, nullptr };
    useGermanFormats();
    QApplication application(argc, argv);
    installGermanTranslation(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/trimbalo.svg")));
    // Lets the desktop match the window with its menu entry, trimbalo.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("trimbalo"));

    Tfgenerator window;
    fgenerator = &window;
    ErrorDialog::setMainWindow(&window);
    window.show();
    const int status = QApplication::exec();
    fgenerator = nullptr;
    return status;
}
