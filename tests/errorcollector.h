// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "errordialog.h"

#include <QStringList>

// While it lives, every error dialog is answered with OK and the first line of its text (the
// error's message) is kept in messages.
class ErrorCollector
{
public:
    ErrorCollector()
    {
        ErrorDialog::setResponderForTesting([this](QMessageBox &box) {
            messages << box.text().section(u'\r', 0, 0);
            return QMessageBox::Ok;
        });
    }
    ~ErrorCollector() { ErrorDialog::setResponderForTesting({}); }
    ErrorCollector(const ErrorCollector &) = delete;
    ErrorCollector &operator=(const ErrorCollector &) = delete;

    QStringList messages;
};
