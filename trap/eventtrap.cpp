// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventtrap.h"

#include "errordialog.h"

void EventTrap::report(const char *message, QWidget *origin)
{
    // Reads the message as UTF-8; show() returns only after OK.
    ErrorDialog::show(QString::fromUtf8(message), origin);
}
