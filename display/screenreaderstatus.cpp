// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenreaderstatus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenReaderProperty = QStringLiteral("ScreenReaderEnabled");

} // namespace

ScreenReaderStatus &ScreenReaderStatus::ofSession()
{
    // Owned by the application, so that it goes before the bus's connection does.
    static ScreenReaderStatus *status
        = new ScreenReaderStatus(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *status;
}

ScreenReaderStatus::ScreenReaderStatus(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , bus(connection)
{
    if (!bus.isConnected()) {
        answered = true;
        return;
    }
    bus.connect(QLatin1String(service), QLatin1String(path), propertiesInterface,
        QStringLiteral("PropertiesChanged"), this,
        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // The bus may start after the program, or start again: each time it comes, it is asked.
    auto *watcher = new QDBusServiceWatcher(
        QLatin1String(service), bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &owner) {
            if (owner.isEmpty())
                take(false);
            else
                ask();
        });
    ask();
}

void ScreenReaderStatus::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(service), QLatin1String(path), propertiesInterface, QStringLiteral("Get"));
    get << QLatin1String(interface) << screenReaderProperty;
    // Asked, not started: a desktop without the bus has no screen reader to be told about.
    get.setAutoStartService(false);
    auto *answer = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(
        answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            const QDBusPendingReply<QDBusVariant> reply = *call;
            // No bus, or one that does not know the property: no screen reader said it runs.
            take(!reply.isError() && reply.value().variant().toBool());
            call->deleteLater();
        });
}

void ScreenReaderStatus::propertiesChanged(
    const QString &changedInterface, const QVariantMap &properties, const QStringList &)
{
    if (changedInterface == QLatin1String(interface) && properties.contains(screenReaderProperty))
        take(properties.value(screenReaderProperty).toBool());
}

void ScreenReaderStatus::take(bool screenReader)
{
    answered = true;
    if (screenReader == enabled)
        return;
    enabled = screenReader;
    emit changed(enabled);
}
