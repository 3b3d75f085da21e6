// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class BigDisplay;

// The Großanzeige as a screen reader sees it: a window named after the latest draw, whose value is
// the latest number, so that each new draw is a value change the reader announces.
class BigDisplayAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit BigDisplayAccessible(BigDisplay *display);

    // Makes every BigDisplay answer with this interface.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    // The number is the list's, never set from outside.
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    BigDisplay *display() const;
};
