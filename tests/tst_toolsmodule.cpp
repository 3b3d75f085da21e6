// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtools.h"
#include "toolsmodule.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <stdexcept>

// Loading the module with the statistics and printing: a program without it, or with a file of
// its name that is no module, reports why in German instead of ending.
class TestToolsModule : public QObject
{
    Q_OBJECT

private slots:
    void failuresAreReportedInGerman_data();
    void failuresAreReportedInGerman();
    void noSourceIsAnError();
};

void TestToolsModule::failuresAreReportedInGerman_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("fehlt");
    QTest::newRow("no module") << QByteArray("not a shared object\n")
                               << QStringLiteral("ließ sich nicht laden");
}

void TestToolsModule::failuresAreReportedInGerman()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    // Beside the test, where the program's own folder would hold it.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/listtools.so");
    QFile::remove(path);
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QString message;
    try {
        ToolsModule::load();
    } catch (const std::runtime_error &error) {
        message = QString::fromUtf8(error.what());
    }
    QFile::remove(path);
    QVERIFY2(message.startsWith(QStringLiteral("Das Modul für Statistik und Drucken")),
        qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void TestToolsModule::noSourceIsAnError()
{
    ListTools::setSource(nullptr);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ListTools::get());
    ListTools::setSource([]() -> ListTools * { return nullptr; });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ListTools::get());
}

QTEST_GUILESS_MAIN(TestToolsModule)
#include "tst_toolsmodule.moc"
