// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program does to show a window: the floor for the program's start-up.
#include <QApplication>
#include <QLabel>

#ifdef HELLO_GERMAN
#include "germantranslation.h"
#endif

int main(int argc, char *argv[])
{
#ifdef HELLO_GERMAN
    useGermanFormats();
#endif
    QApplication application(argc, argv);
#ifdef HELLO_GERMAN
    installGermanTranslation(application);
#endif
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hallo"));
    window.move(448, 228);
    window.resize(729, 390);
    QLabel label(QStringLiteral("Hallo"), &window);
    window.show();
    return QApplication::exec();
}
