// A process whose one button raises an error through the event trap. The real error dialog is
// answered by pressing its Cancel button; the process must end right there with status 0.
#include "errordialog.h"
#include "eventtrap.h"
#include "strtoint.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

class RaisingForm : public QWidget
{
public:
    RaisingForm()
        : button(new QPushButton(QStringLiteral("raise"), this))
    {
        EventTrap::bindClick(button, this, &RaisingForm::buttonClick);
    }

    void buttonClick(QObject *) { throw EConvertError("\"x\" is an invalid integer"); }

    QPushButton *button;
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    RaisingForm form;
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
