#include "eventtrap.h"

#include "errordialog.h"

void EventTrap::report(const char *message)
{
    ErrorDialog::show(QString::fromUtf8(message));
}
