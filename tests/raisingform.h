// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "econverterror.h"
#include "eventtrap.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string>

// A window whose button raises through the event trap, as a handler does for text that is not a
// number; its field shows whether the window still takes input afterwards.
class RaisingForm : public QWidget
{
public:
    RaisingForm()
        : button(new QPushButton(QStringLiteral("raise"), this))
        , field(new QLineEdit(QStringLiteral("unchanged"), this))
    {
        EventTrap::bindClick(button, this, &RaisingForm::buttonClick);
    }

    void buttonClick(QObject *sender)
    {
        ++clicks;
        lastSender = sender;
        throw EConvertError(message);
    }

    QPushButton *button;
    QLineEdit *field;
    std::string message = "\"abc\" is an invalid integer";
    int clicks = 0;
    QObject *lastSender = nullptr;
};
