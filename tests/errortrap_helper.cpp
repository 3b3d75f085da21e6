// SPDX-License-Identifier: GPL-3.0-or-later
// A process whose one button raises an error through the event trap. The real error dialog is
// answered by pressing its Cancel button; the process must end right there with status 0.
#include "raisingform.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    RaisingForm form;
    form.message = "\"x\" is an invalid integer";
    form.show();

    QTimer pressCancel;
    QObject::connect(&pressCancel, &QTimer::timeout, &form, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::printf("dialog: %s\n", qPrintable(box->text().section(u'\r', 0, 0)));
        box->button(QMessageBox::Cancel)->click();
    });
    pressCancel.start(20);
    QTimer::singleShot(0, form.button, &QPushButton::click);

    QApplication::exec();
    std::printf("the event loop went on after Cancel\n");
    return 3;
}
