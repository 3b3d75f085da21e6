// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "errorcollector.h"
#include "helpwindow.h"
#include "numberlist.h"
#include "statisticswindow.h"
#include "tfgenerator.h"
#include "windowplacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// Every window whole on its screen. ctest runs this on screens of several sizes (a projector's
// 1024×768, full HD, full HD at twice the scale, two screens side by side); each run checks the
// windows on the screen it has.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frameMovesJustEnough_data();
    void frameMovesJustEnough();
    void mainWindowKeepsItsPlaceWhereTheScreenHoldsIt();
    void everyWindowOpensWholeOnItsScreen_data();
    void everyWindowOpensWholeOnItsScreen();
    void handbookContentsShowTheirEntriesWhole();
    void statisticsOpenOnTheScreenOfTheMainWindow_data();
    void statisticsOpenOnTheScreenOfTheMainWindow();

private:
    QWidget *open(const QString &which);

    // Made before the form and checked in cleanup only after the form is gone, so messages raised
    // while the windows are built or closed count as well.
    std::unique_ptr<ErrorCollector> errors;
    // A fresh main window for each test, shown by init and waited for until it is exposed.
    std::unique_ptr<Tfgenerator> form;
};

namespace {

// The main window's top left as designed; mainWindowKeepsItsPlaceWhereTheScreenHoldsIt expects the
// frame there wherever the screen's area holds it.
const QPoint designedPlace(448, 228);
// The main window's inner size, compared with size() and not with the frame, which adds the
// decorations.
const QSize designedSize(729, 390);

// Text of a rect for failure messages, e.g. "(1024, 32) 1920×1048".
QString describe(const QRect &rect)
{
    return QStringLiteral("(%1, %2) %3×%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The screen a window's frame lies on: the one that holds its middle.
QScreen *screenOf(const QRect &frame)
{
    // screenAt gives null for a point no screen holds, such as a middle lying in a gap beside a
    // shorter screen; the primary screen is taken then.
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

void TestScreenFit::initTestCase()
{
    StatisticsWindow::setRefreshDelayForTesting(0);
    // Each screen's area and scale go to the log, so a failure can be matched to the screens its
    // run had.
    for (const QScreen *screen : QGuiApplication::screens())
        qInfo().noquote() << "screen" << screen->name() << describe(screen->availableGeometry())
                          << "scale" << screen->devicePixelRatio();
}

void TestScreenFit::init()
{
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    // The frame geometry the tests read settles only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestScreenFit::cleanup()
{
    // A help window a test opened is deleted before the form, so the next test starts without one.
    if (HelpWindow *help = HelpWindow::current())
        delete help;
    form.reset();
    // Any message collected during the test or the teardown above fails the test.
    QCOMPARE(errors->messages, QStringList());
    errors.reset();
}

void TestScreenFit::frameMovesJustEnough_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");

    const QRect projector(0, 0, 1024, 768);
    const QRect window(448, 228, 733, 420);
    QTest::newRow("held where it is") << window << QRect(0, 0, 1920, 1080) << QPoint(448, 228);
    QTest::newRow("exactly held") << QRect(291, 348, 733, 420) << projector << QPoint(291, 348);
    // 733 wide, reaching to 1180 on a 1024-wide area: moved left to 1024 - 733 = 291, while y is
    // kept.
    QTest::newRow("past the right edge") << window << projector << QPoint(291, 228);
    QTest::newRow("past the bottom") << QRect(100, 500, 300, 400) << projector << QPoint(100, 368);
    QTest::newRow("past right and bottom")
        << QRect(900, 700, 300, 200) << projector << QPoint(724, 568);
    QTest::newRow("before the left and top edges")
        << QRect(-40, -5, 300, 200) << projector << QPoint(0, 0);
    // Wider than the area: put at its left edge, 0, not at 1024 - 1100 = -76.
    QTest::newRow("wider than the area")
        << QRect(300, 100, 1100, 200) << projector << QPoint(0, 100);
    QTest::newRow("taller than the area")
        << QRect(300, 100, 200, 900) << projector << QPoint(300, 0);
    QTest::newRow("larger both ways")
        << QRect(448, 228, 1458, 780) << QRect(0, 0, 960, 540) << QPoint(0, 0);
    // A second screen to the right, under a panel 32 pixels high.
    const QRect second(1024, 32, 1920, 1048);
    QTest::newRow("second screen, below the panel")
        << QRect(1500, 10, 400, 300) << second << QPoint(1500, 32);
    // The second screen ends at 1024 + 1920 = 2944, so a 400-wide frame goes to 2944 - 400 = 2544.
    QTest::newRow("second screen, past its right edge")
        << QRect(2700, 100, 400, 300) << second << QPoint(2544, 100);
    // The area starts at 1024, so the frame is pulled off the first screen entirely.
    QTest::newRow("second screen, reaching onto the first")
        << QRect(900, 100, 400, 300) << second << QPoint(1024, 100);
    QTest::newRow("second screen, wider than it")
        << QRect(1100, 100, 2000, 300) << second << QPoint(1024, 100);
}

void TestScreenFit::frameMovesJustEnough()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    // Only the top left may change; the size stays the frame's own.
    const QRect placed = WindowPlacement::within(frame, area);
    QCOMPARE(placed.topLeft(), place);
    QCOMPARE(placed.size(), frame.size());
}

void TestScreenFit::mainWindowKeepsItsPlaceWhereTheScreenHoldsIt()
{
    // The window's size is its design at any screen.
    QCOMPARE(form->size(), designedSize);
    const QRect frame = form->frameGeometry();
    const QSize frameSize = frame.size();
    // The rect the frame would fill at its designed place; the screen holding its middle gives the
    // area to check against.
    const QRect designed(designedPlace, frameSize);
    const QRect area = screenOf(designed)->availableGeometry();
    // The window must not have been moved onto another screen than the one its designed place lies
    // on.
    QVERIFY2(screenOf(frame) == screenOf(designed),
        qPrintable(QStringLiteral("frame %1 left the screen of its place").arg(describe(frame))));
    // Per axis, the cases of WindowPlacement::within with inclusive edges: kept where it fits, at
    // the start when longer than the area or before it, else with its last pixel on the area's
    // last. E.g. a 733-wide frame designed at 448 on a 1024-wide area ends at 1180 > 1023, so x
    // must be 1023 - 733 + 1 = 291.
    const auto check
        = [&](int placed, int wanted, int start, int end, int length, const char *axis) {
              const QString what = QStringLiteral("%1: frame %2 on %3")
                                       .arg(QLatin1String(axis), describe(frame), describe(area));
              if (wanted >= start && wanted + length - 1 <= end)
                  QVERIFY2(placed == wanted, qPrintable(what + QStringLiteral(" left its place")));
              else if (length > end - start + 1)
                  QVERIFY2(placed == start, qPrintable(what + QStringLiteral(" not at the start")));
              else if (wanted < start)
                  QVERIFY2(placed == start, qPrintable(what + QStringLiteral(" moved too far")));
              else
                  QVERIFY2(placed + length - 1 == end,
                      qPrintable(what + QStringLiteral(" not at the end")));
          };
    check(frame.x(), designedPlace.x(), area.left(), area.right(), frameSize.width(), "x");
    // A failed QVERIFY2 returns from the lambda only, so the test stops here itself and reports
    // just the first axis that failed.
    if (QTest::currentTestFailed())
        return;
    check(frame.y(), designedPlace.y(), area.top(), area.bottom(), frameSize.height(), "y");
}

void TestScreenFit::everyWindowOpensWholeOnItsScreen_data()
{
    QTest::addColumn<QString>("which");
    // Button texts that must each be found visible in the window, compared with text() as it
    // stands, mnemonic ampersand included.
    QTest::addColumn<QStringList>("buttons");

    const QStringList statistics = { QStringLiteral("Drucken…"), QStringLiteral("Hilfe"),
        QStringLiteral("Diagramm speichern…") };
    QTest::newRow("Hauptfenster") << QString()
                                  << QStringList { QStringLiteral("alle löschen"),
                                         QStringLiteral("&Close"),
                                         QStringLiteral("solange bis 6") };
    // One row per number list, each opening that list's statistics window with the same three
    // buttons.
    for (const char *list : { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" })
        QTest::newRow(qPrintable(QStringLiteral("Statistik %1").arg(QLatin1String(list))))
            << QString::fromLatin1(list) << statistics;
    QTest::newRow("Hilfe") << QStringLiteral("Hilfe")
                           << QStringList { QStringLiteral("Zurück"), QStringLiteral("Vor"),
                                  QStringLiteral("Überblick") };
}

// An empty name gives the main window, "Hilfe" the handbook, and any other name the statistics
// window of the NumberList with that object name.
QWidget *TestScreenFit::open(const QString &which)
{
    if (which.isEmpty())
        return form.get();
    if (which == QStringLiteral("Hilfe"))
        return HelpWindow::open(Handbook::Topic::Window);
    auto *list = form->findChild<NumberList *>(which);
    // The statistics window is reached as a user reaches it, through the list's context menu.
    chooseFromContextMenu(list, QStringLiteral("Statistik…"));
    return list->statisticsWindow();
}

void TestScreenFit::everyWindowOpensWholeOnItsScreen()
{
    QFETCH(QString, which);
    QFETCH(QStringList, buttons);
    QWidget *window = open(which);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->frameGeometry();
    const QRect area = screenOf(frame)->availableGeometry();
    const QString where = QStringLiteral("frame %1 on %2").arg(describe(frame), describe(area));
    // The main window keeps its designed size where the screen is smaller than it.
    if (window != form.get() || area.width() >= frame.width())
        QVERIFY2(frame.left() >= area.left() && frame.right() <= area.right(), qPrintable(where));
    // The same exemption vertically: a main window taller than the area is not checked at top and
    // bottom.
    if (window != form.get() || area.height() >= frame.height())
        QVERIFY2(frame.top() >= area.top() && frame.bottom() <= area.bottom(), qPrintable(where));
    // Nothing in it lies beyond its edges, and it can be made no smaller than what it holds.
    if (window->layout())
        QVERIFY2(window->width() >= window->layout()->minimumSize().width()
                && window->height() >= window->layout()->minimumSize().height(),
            qPrintable(where));
    // Each button found is crossed off; whatever remains was never shown in this window.
    QStringList missing = buttons;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Hidden buttons and those whose top-level window is another one are neither checked nor
        // crossed off.
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        missing.removeAll(button->text());
        // The button's rect in window coordinates, which must lie inside the window's own rect.
        const QRect inWindow(button->mapTo(window, QPoint()), button->size());
        QVERIFY2(window->rect().contains(inWindow),
            qPrintable(QStringLiteral("\"%1\" at %2 in %3")
                           .arg(button->text(), describe(inWindow), describe(window->rect()))));
        // The main window may reach beyond a small screen, so its buttons are exempt from the
        // screen check.
        QVERIFY2(area.contains(QRect(button->mapToGlobal(QPoint()), button->size()))
                || window == form.get(),
            qPrintable(QStringLiteral("\"%1\" off the screen, %2").arg(button->text(), where)));
    }
    QCOMPARE(missing, QStringList());
    // Where the whole main window fits, its fifth list must be on the screen too.
    if (window == form.get() && area.width() >= frame.width() && area.height() >= frame.height()) {
        auto *fifth = form->findChild<QWidget *>(QStringLiteral("ListBox5"));
        QVERIFY(area.contains(QRect(fifth->mapToGlobal(QPoint()), fifth->size())));
    }
}

void TestScreenFit::handbookContentsShowTheirEntriesWhole()
{
    HelpWindow *help = HelpWindow::open(Handbook::Topic::Window);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QTreeWidget *contents = help->contentsList();
    // The width an entry may use is the viewport's, without the frame or a scroll bar.
    const int room = contents->viewport()->width();
    // The item delegate leaves a margin on either side of a text and elides what does not fit.
    const int margin
        = contents->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, contents) + 1;
    const QFontMetrics metrics(contents->font());
    int entries = 0;
    for (QTreeWidgetItemIterator it(contents); *it; ++it, ++entries) {
        const QString text = (*it)->text(0);
        const QRect rect = contents->visualItemRect(*it);
        // An entry needs its indented left edge, its text and a margin on each side; e.g. left 20,
        // text 150 and margin 4 need 20 + 150 + 8 = 178 pixels.
        const int needed = rect.left() + metrics.horizontalAdvance(text) + 2 * margin;
        QVERIFY2(needed <= room,
            qPrintable(
                QStringLiteral("\"%1\" needs %2 pixels of %3").arg(text).arg(needed).arg(room)));
    }
    // An empty or half-built tree would pass the loop above, so a real table of contents must have
    // been walked.
    QVERIFY(entries > 10);
    const QRect frame = help->frameGeometry();
    QVERIFY2(screenOf(frame)->availableGeometry().contains(frame), qPrintable(describe(frame)));
}

void TestScreenFit::statisticsOpenOnTheScreenOfTheMainWindow_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("bottomRight");
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int k = 0; k < screens.size(); ++k) {
        // A screen without a name is named by its index, so no row is named by its corner alone.
        const QString name = screens[k]->name().isEmpty() ? QString::number(k) : screens[k]->name();
        // The main window in either corner of the screen's area: the statistics window, centred
        // over it, would reach past the area's edges.
        QTest::newRow(qPrintable(name + QStringLiteral(", oben links"))) << k << false;
        QTest::newRow(qPrintable(name + QStringLiteral(", unten rechts"))) << k << true;
    }
}

void TestScreenFit::statisticsOpenOnTheScreenOfTheMainWindow()
{
    QFETCH(int, screen);
    QFETCH(bool, bottomRight);
    QScreen *on = QGuiApplication::screens().at(screen);
    const QRect area = on->availableGeometry();
    const QSize frameSize = form->frameGeometry().size();
    // A main window larger than the area could not be put into its corner.
    if (frameSize.width() > area.width() || frameSize.height() > area.height())
        QSKIP("The main window is larger than this screen.");
    // The top left that puts the frame's last pixel on the area's last; for a 1024×768 area at 0,
    // 0 and a 733×420 frame, (1023, 767) - (732, 419) = (291, 348).
    const QPoint corner = bottomRight
        ? area.bottomRight() - QPoint(frameSize.width() - 1, frameSize.height() - 1)
        : area.topLeft();
    form->move(corner);
    // The window may reach its place only after move returns, so the position is waited for.
    QTRY_COMPARE(form->pos(), corner);
    // The main window must lie on the chosen screen before the statistics window opens over it.
    QCOMPARE(screenOf(form->frameGeometry()), on);
    QWidget *window = open(QStringLiteral("ListBox2"));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->frameGeometry();
    // Centred over a main window in a corner it would reach past two edges, so this holds only if
    // it was moved back onto the area.
    QVERIFY2(area.contains(frame),
        qPrintable(QStringLiteral("frame %1 on %2").arg(describe(frame), describe(area))));
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
