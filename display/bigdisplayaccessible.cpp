// SPDX-License-Identifier: GPL-3.0-or-later
#include "bigdisplayaccessible.h"

#include "bigdisplay.h"

#include <limits>

namespace {

// Qt asks this for each object that needs an interface; it answers only for widgets whose class
// name is exactly BigDisplay and returns nullptr for the rest, so that Qt's own factories handle
// them.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("BigDisplay") && object && object->isWidgetType())
        return new BigDisplayAccessible(static_cast<BigDisplay *>(object));
    return nullptr;
}

} // namespace

BigDisplayAccessible::BigDisplayAccessible(BigDisplay *display)
    : QAccessibleWidget(display, QAccessible::Window)
{ }

void BigDisplayAccessible::install()
{
    // The static is initialised once, so repeated calls to install add the factory to Qt only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

BigDisplay *BigDisplayAccessible::display() const
{
    return static_cast<BigDisplay *>(widget());
}

void *BigDisplayAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Answering the value interface lets a screen reader read the latest number as the window's
    // value; every other interface comes from QAccessibleWidget.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant BigDisplayAccessible::currentValue() const
{
    const ShownDraw &shown = display()->shown();
    // An empty list has no value: an invalid QVariant, not 0.
    return shown.isEmpty() ? QVariant() : QVariant(int(shown.number()));
}

QVariant BigDisplayAccessible::maximumValue() const
{
    // The largest std::uint16_t, 65535.
    return int(std::numeric_limits<std::uint16_t>::max());
}

QVariant BigDisplayAccessible::minimumValue() const
{
    return 0;
}

QVariant BigDisplayAccessible::minimumStepSize() const
{
    // No step, since setCurrentValue ignores what it is given.
    return 0;
}
