// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Whether a screen reader really runs on the desktop, as the accessibility bus says in
// org.a11y.Status.ScreenReaderEnabled: a screen reader sets it as it starts and clears it as it
// ends. That the bus is on (IsEnabled, which is all that QAccessible::isActive() follows) says
// nothing of a screen reader: GNOME turns the bus on for every session. The status is asked for
// once without waiting and then followed as the bus announces its changes; until the answer
// comes, and where there is no such bus, no screen reader runs.
class ScreenReaderStatus : public QObject
{
    Q_OBJECT

public:
    // The status as the session bus tells it, made on first use and kept for the program's run.
    static ScreenReaderStatus &ofSession();

    explicit ScreenReaderStatus(const QDBusConnection &bus, QObject *parent = nullptr);

    bool screenReaderEnabled() const { return enabled; }
    // Whether the bus has answered, or said it is not there.
    bool known() const { return answered; }

    // The accessibility bus's service, object and interface of the status.
    static constexpr const char *service = "org.a11y.Bus";
    static constexpr const char *path = "/org/a11y/bus";
    static constexpr const char *interface = "org.a11y.Status";

signals:
    void changed(bool screenReaderEnabled);

private slots:
    void propertiesChanged(
        const QString &changedInterface, const QVariantMap &properties, const QStringList &);

private:
    void ask();
    void take(bool screenReader);

    QDBusConnection bus;
    bool enabled = false;
    bool answered = false;
};
