// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtools.h"
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <stdexcept>

// The plugins with printing and the statistics, as the build made them, loaded over the core
// library as the program loads them; and a program without them, or with a file of their name
// that is not one of them, reports why in German instead of ending.
class TestToolsModule : public QObject
{
    Q_OBJECT

private slots:
    void builtPluginsPrintAndShowStatistics();
    void failuresAreReportedInGerman_data();
    void failuresAreReportedInGerman();
    void noFolderIsAnError();
};

namespace {

// Which of the program's plugins and Qt's libraries the process has loaded so far.
bool loaded(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name.toUtf8());
}

// Runs trigger; returns the title of the print preview it opened, once the preview has drawn its
// pages, and closes the preview from the modal loop it runs.
QString previewOpenedBy(const std::function<void()> &trigger)
{
    QString title;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        auto *widget = dialog ? dialog->findChild<QPrintPreviewWidget *>() : nullptr;
        if (!widget || widget->pageCount() == 0)
            return;
        title = dialog->windowTitle();
        dialog->reject();
    });
    watch.start();
    trigger();
    return title;
}

} // namespace

void TestToolsModule::builtPluginsPrintAndShowStatistics()
{
    ListTools::setPluginFolders({ QStringLiteral(TRIMBALO_PLUGIN_FOLDER) });
    QWidget window;
    auto *list = new NumberList(&window);
    list->setCaption(QStringLiteral("Würfelzahlen"));
    list->lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    const std::array<std::uint16_t, 6> rolls { 6, 1, 6, 3, 2, 6 };
    list->lines()->appendRun(rolls, { 1, 6 });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Printing a list loads its plugin, and neither the statistics nor Qt Charts.
    QCOMPARE(previewOpenedBy([list] { ListTools::printing().print(list); }),
        QStringLiteral("Druckvorschau – Würfelzahlen"));
    QVERIFY(loaded(ListTools::printPlugin));
    QVERIFY(!loaded(ListTools::statisticsPlugin));
    QVERIFY(!loaded(QStringLiteral("libQt6Charts")));

    QWidget *statistics = ListTools::statistics().createStatisticsWindow(list, &window);
    QVERIFY(loaded(QStringLiteral("libQt6Charts")));
    QCOMPARE(statistics->metaObject()->className(), "StatisticsWindow");
    QCOMPARE(statistics->parentWidget(), &window);
    QVERIFY(statistics->isWindow());
    statistics->show();
    QVERIFY(QTest::qWaitForWindowExposed(statistics));
    QCOMPARE(statistics->windowTitle(), QStringLiteral("Statistik – Würfelzahlen"));
    // The statistics print through the same printing library as the list.
    auto *print = statistics->findChild<QPushButton *>(QStringLiteral("drucken"));
    QVERIFY(print);
    QCOMPARE(previewOpenedBy([print] { print->click(); }),
        QStringLiteral("Druckvorschau – Statistik – Würfelzahlen"));
    // Asked again, each plugin gives the same tools.
    QCOMPARE(&ListTools::printing(), &ListTools::printing());
    QCOMPARE(&ListTools::statistics(), &ListTools::statistics());
}

void TestToolsModule::failuresAreReportedInGerman_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    QFile printPlugin(QStringLiteral(TRIMBALO_PLUGIN_FOLDER "/") + ListTools::printPlugin);
    QVERIFY(printPlugin.open(QIODevice::ReadOnly));
    QTest::newRow("missing") << QByteArray() << QStringLiteral("fehlt");
    QTest::newRow("no module") << QByteArray("not a shared object\n")
                               << QStringLiteral("ließ sich nicht laden");
    // The printing plugin in the statistics' place offers the wrong tools.
    QTest::newRow("other plugin") << printPlugin.readAll()
                                  << QStringLiteral("ließ sich nicht laden: es ist kein Modul "
                                                    "dieses Programms");
}

void TestToolsModule::failuresAreReportedInGerman()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!contents.isEmpty()) {
        QFile file(folder.filePath(ListTools::statisticsPlugin));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    ListTools::setPluginFolders({ folder.path() });
    QString message;
    try {
        ListTools::statistics();
    } catch (const std::runtime_error &error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY2(message.startsWith(QStringLiteral("Das Modul für Statistik und Drucken")),
        qPrintable(message));
    QVERIFY2(message.contains(ListTools::statisticsPlugin), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void TestToolsModule::noFolderIsAnError()
{
    ListTools::setPluginFolders({});
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ListTools::printing());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ListTools::statistics());
    ListTools::setPluginFolders({ QStringLiteral("/nonexistent") });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ListTools::printing());
}

QTEST_MAIN(TestToolsModule)
#include "tst_toolsmodule.moc"
