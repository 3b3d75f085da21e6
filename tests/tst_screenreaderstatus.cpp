// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenreaderstatus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The status as the desktop's accessibility bus launcher serves it, on a connection of its own.
class FakeStatus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)

public:
    bool isEnabled() const { return busOn; }
    bool screenReaderEnabled() const { return reader; }

    bool busOn = false;
    bool reader = false;
};

} // namespace

// What the Großanzeige learns of a screen reader, asked of a bus of the test's own with the
// accessibility bus's status service played by the test.
class TestScreenReaderStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void readsTheStatusAsItStands_data();
    void readsTheStatusAsItStands();
    void followsAScreenReaderStartingAndEnding();
    void asksAgainWhenTheBusComesBack();
    // Last: the desktop's own launcher keeps the name until the test's bus ends.
    void followsTheDesktopsOwnBusLauncher();

private:
    // Serves status under the accessibility bus's name.
    void serve();
    void withdraw();
    void announce(const QString &interface, bool reader);

    QProcess daemon;
    QString address;
    FakeStatus status;
    int round = 0;
};

void TestScreenReaderStatus::initTestCase()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        QSKIP("dbus-daemon is not installed");
    // What the bus starts keeps its settings in memory: the desktop launcher of the last test
    // stores the screen reader's state, and the user's settings stay as they are.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    daemon.setProcessEnvironment(environment);
    daemon.start(program,
        { QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address") });
    QVERIFY(daemon.waitForStarted());
    QTRY_VERIFY(daemon.canReadLine());
    address = QString::fromUtf8(daemon.readLine()).trimmed();
    QVERIFY(!address.isEmpty());
}

void TestScreenReaderStatus::cleanupTestCase()
{
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        daemon.waitForFinished();
    }
}

void TestScreenReaderStatus::init()
{
    ++round;
    status.busOn = false;
    status.reader = false;
}

void TestScreenReaderStatus::cleanup()
{
    // The name is given back before the next test asks for it.
    QDBusConnection fake(QStringLiteral("fake%1").arg(round));
    if (fake.isConnected())
        fake.unregisterService(QLatin1String(ScreenReaderStatus::service));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake%1").arg(round));
    QDBusConnection::disconnectFromBus(QStringLiteral("client%1").arg(round));
}

void TestScreenReaderStatus::serve()
{
    QDBusConnection fake
        = QDBusConnection::connectToBus(address, QStringLiteral("fake%1").arg(round));
    QVERIFY(fake.isConnected());
    QVERIFY(fake.registerObject(
        QLatin1String(ScreenReaderStatus::path), &status, QDBusConnection::ExportAllProperties));
    QVERIFY2(fake.registerService(QLatin1String(ScreenReaderStatus::service)),
        qPrintable(fake.lastError().message()));
}

void TestScreenReaderStatus::withdraw()
{
    QDBusConnection fake(QStringLiteral("fake%1").arg(round));
    fake.unregisterObject(QLatin1String(ScreenReaderStatus::path));
    QVERIFY(fake.unregisterService(QLatin1String(ScreenReaderStatus::service)));
}

void TestScreenReaderStatus::announce(const QString &interface, bool reader)
{
    QDBusMessage changed = QDBusMessage::createSignal(QLatin1String(ScreenReaderStatus::path),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    changed << interface << QVariantMap { { QStringLiteral("ScreenReaderEnabled"), reader } }
            << QStringList();
    QVERIFY(QDBusConnection(QStringLiteral("fake%1").arg(round)).send(changed));
}

void TestScreenReaderStatus::readsTheStatusAsItStands_data()
{
    QTest::addColumn<bool>("served");
    QTest::addColumn<bool>("busOn");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<bool>("expected");
    QTest::newRow("bus on, no screen reader (GNOME's default)") << true << true << false << false;
    QTest::newRow("screen reader running") << true << true << true << true;
    QTest::newRow("bus off") << true << false << false << false;
    QTest::newRow("no accessibility bus") << false << false << false << false;
}

void TestScreenReaderStatus::readsTheStatusAsItStands()
{
    QFETCH(bool, served);
    QFETCH(bool, busOn);
    QFETCH(bool, reader);
    QFETCH(bool, expected);
    status.busOn = busOn;
    status.reader = reader;
    if (served)
        serve();
    ScreenReaderStatus watched(
        QDBusConnection::connectToBus(address, QStringLiteral("client%1").arg(round)));
    QVERIFY(!watched.screenReaderEnabled());
    QTRY_VERIFY(watched.known());
    QCOMPARE(watched.screenReaderEnabled(), expected);
}

void TestScreenReaderStatus::followsAScreenReaderStartingAndEnding()
{
    status.busOn = true;
    serve();
    ScreenReaderStatus watched(
        QDBusConnection::connectToBus(address, QStringLiteral("client%1").arg(round)));
    QSignalSpy changes(&watched, &ScreenReaderStatus::changed);
    QTRY_VERIFY(watched.known());
    QVERIFY(!watched.screenReaderEnabled());
    // Another interface's property of the same name is no screen reader.
    announce(QStringLiteral("org.example.Other"), true);
    status.reader = true;
    announce(QLatin1String(ScreenReaderStatus::interface), true);
    QTRY_VERIFY(watched.screenReaderEnabled());
    QCOMPARE(changes.size(), 1);
    status.reader = false;
    announce(QLatin1String(ScreenReaderStatus::interface), false);
    QTRY_VERIFY(!watched.screenReaderEnabled());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
}

void TestScreenReaderStatus::asksAgainWhenTheBusComesBack()
{
    ScreenReaderStatus watched(
        QDBusConnection::connectToBus(address, QStringLiteral("client%1").arg(round)));
    QTRY_VERIFY(watched.known());
    QVERIFY(!watched.screenReaderEnabled());
    // The bus starts after the program, with a screen reader already running.
    status.busOn = true;
    status.reader = true;
    serve();
    QTRY_VERIFY(watched.screenReaderEnabled());
    // Gone, it takes its screen reader with it.
    withdraw();
    QTRY_VERIFY(!watched.screenReaderEnabled());
}

void TestScreenReaderStatus::followsTheDesktopsOwnBusLauncher()
{
    QDBusConnection starter
        = QDBusConnection::connectToBus(address, QStringLiteral("fake%1").arg(round));
    // at-spi2-core's launcher, started by the bus as a desktop's session starts it.
    const QDBusReply<void> started
        = starter.interface()->startService(QLatin1String(ScreenReaderStatus::service));
    if (!started.isValid())
        QSKIP("The accessibility bus launcher cannot be started here");
    ScreenReaderStatus watched(
        QDBusConnection::connectToBus(address, QStringLiteral("client%1").arg(round)));
    QTRY_VERIFY(watched.known());
    QVERIFY(!watched.screenReaderEnabled());
    // What a screen reader does as it starts, and as it ends.
    const auto setScreenReader = [&](bool on) {
        QDBusMessage set = QDBusMessage::createMethodCall(
            QLatin1String(ScreenReaderStatus::service), QLatin1String(ScreenReaderStatus::path),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << QLatin1String(ScreenReaderStatus::interface) << QStringLiteral("ScreenReaderEnabled")
            << QVariant::fromValue(QDBusVariant(on));
        return starter.call(set).type() == QDBusMessage::ReplyMessage;
    };
    QVERIFY(setScreenReader(true));
    QTRY_VERIFY(watched.screenReaderEnabled());
    QVERIFY(setScreenReader(false));
    QTRY_VERIFY(!watched.screenReaderEnabled());
}

QTEST_GUILESS_MAIN(TestScreenReaderStatus)
#include "tst_screenreaderstatus.moc"
