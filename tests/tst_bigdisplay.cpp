// SPDX-License-Identifier: GPL-3.0-or-later
#include "bigdisplay.h"
#include "contextmenu.h"
#include "contrastcolors.h"
#include "errorcollector.h"
#include "handbook.h"
#include "helpwindow.h"
#include "listhistory.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "oracle.h"
#include "protocolverifier.h"
#include "protocolwriter.h"
#include "random.h"
#include "savedialog.h"
#include "tfgenerator.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <numeric>

namespace {

// init() puts this into randseed, and an Oracle built from it then predicts each output of the
// program's generator.
constexpr std::int32_t seed = 20261217;

// The rows of image that hold a pixel unlike the background in its top left corner, as the
// longest unbroken band of them: the tallest thing painted, with its top and height.
struct Band
{
    // First row of the band.
    int top = 0;
    // Its rows; 0 when no row differs from the background.
    int height = 0;
};
Band tallestInk(const QImage &image)
{
    // The top left pixel is taken as background, so a picture inked there would be measured
    // against its ink.
    const QRgb background = image.pixel(0, 0);
    Band tallest;
    int start = -1;
    // y runs one row past the image so that a band reaching the bottom edge is closed too.
    // Example: ink on rows 10 to 39 opens at y 10 and closes at y 40, height 30.
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        if (y < image.height()) {
            // grab() converts to RGB32, so each scan line holds one QRgb per pixel.
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = line[x] != background;
        }
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            // Only a strictly taller band replaces, so of two equal bands the upper one is kept.
            if (y - start > tallest.height)
                tallest = { start, y - start };
            start = -1;
        }
    }
    return tallest;
}

// The contrast of the pixel of image most unlike its background to that background: the ink's,
// where the edges of letters blend the two.
double inkContrast(const QImage &image)
{
    const QColor background(image.pixel(0, 0));
    // Starts at 1, the ratio of a colour to itself, which is what an image of background alone
    // returns.
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, ContrastColors::ratio(QColor(image.pixel(x, y)), background));
    return most;
}

QPalette paletteOf(const QColor &window, const QColor &text)
{
    // Starts from the style's own palette and sets only the window and its text, the two colours
    // the contrast rows vary.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

} // namespace

// The Großanzeige of a list in the real window: opened from the list's menu, following its
// clicks, pressing its button, and painted for a projector.
class TestBigDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOncePerListFromItsMenu_data();
    void opensOncePerListFromItsMenu();
    void followsTheListsClicks_data();
    void followsTheListsClicks();
    void followsClearingAndUndo();
    void anUrnCountsItsTickets();
    void anOpenedUrnSaysWhatIsLeft();
    void keysAndClicksDrawOneLine_data();
    void keysAndClicksDrawOneLine();
    void eachListDrawsOneLineInItsMode_data();
    void eachListDrawsOneLineInItsMode();
    void aClickThatActivatesDrawsNothing();
    void refusalsAreSaidInTheDisplay_data();
    void refusalsAreSaidInTheDisplay();
    void f1OpensTheHandbookAtTheDisplaysPage();
    void aHintSaysHowToDrawAndFades();
    void opensWholeOnItsScreen_data();
    void opensWholeOnItsScreen();
    void fullScreenToggles_data();
    void fullScreenToggles();
    void digitsAreAtLeastHalfTheHeight_data();
    void digitsAreAtLeastHalfTheHeight();
    void contrastIsAtLeastSevenToOne_data();
    void contrastIsAtLeastSevenToOne();
    void theDiceOfASumAreDrawnAgain_data();
    void theDiceOfASumAreDrawnAgain();
    void theRollNeverChangesTheNumber();
    void aScreenReaderReadsEachDraw();

private:
    NumberList *list(const char *name) const;
    BigDisplay *open(const char *listName);
    void setField(const char *name, const QString &text);
    void click(const char *button);
    QImage grab(BigDisplay *display);
    // Clicks display as a user does who looks at it: it has long been the active window.
    void clickInFront(BigDisplay *display);

    std::unique_ptr<ErrorCollector> errorDialogs;
    std::unique_ptr<Tfgenerator> form;
};

void TestBigDisplay::init()
{
    // Whatever runs on the desktop the tests are started from: no screen reader, unless a test
    // says there is one.
    BigDisplay::setScreenReaderForTesting(false);
    // Gathers what would be error dialogs; several tests require its messages to stay empty.
    errorDialogs = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    // Displays open from a list's menu, so the form must be shown and exposed first.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Every test begins at the same point of the program's generator, so an Oracle built from seed
    // predicts its draws.
    randseed = seed;
}

void TestBigDisplay::cleanup()
{
    // Hands the question of a screen reader back from the answer forced for the tests.
    BigDisplay::setScreenReaderForTesting(std::nullopt);
    // The next test must start with no help window; f1OpensTheHandbookAtTheDisplaysPage checks
    // there is none.
    if (HelpWindow::current())
        delete HelpWindow::current();
    // The form goes first, with its displays, while the collector still exists.
    form.reset();
    errorDialogs.reset();
}

NumberList *TestBigDisplay::list(const char *name) const
{
    // Lists are found by object name, such as "ListBox4".
    return form->findChild<NumberList *>(QLatin1String(name));
}

BigDisplay *TestBigDisplay::open(const char *listName)
{
    // The display is opened only through the menu entry, as a user opens it.
    chooseFromContextMenu(list(listName), QStringLiteral("Großanzeige"));
    // Matched by the caption ending its title and by being visible, so a closed display not yet
    // deleted isn't returned; nullptr when none matches.
    for (BigDisplay *display : form->findChildren<BigDisplay *>())
        if (display->windowTitle().endsWith(list(listName)->caption()) && display->isVisible())
            return display;
    return nullptr;
}

void TestBigDisplay::setField(const char *name, const QString &text)
{
    form->findChild<QLineEdit *>(QLatin1String(name))->setText(text);
}

void TestBigDisplay::click(const char *button)
{
    QTest::mouseClick(form->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

QImage TestBigDisplay::grab(BigDisplay *display)
{
    // RGB32 lets tallestInk read scan lines as QRgb and makes pixels comparable as plain values.
    return display->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestBigDisplay::clickInFront(BigDisplay *display)
{
    // A click sooner after activation only activates the window, as
    // aClickThatActivatesDrawsNothing shows, so the wait runs 50 ms past activationMilliseconds.
    display->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(display));
    QTest::qWait(BigDisplay::activationMilliseconds + 50);
    // A point well inside the window.
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(40, 40));
}

void TestBigDisplay::opensOncePerListFromItsMenu_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("title");
    // Each title is "Großanzeige – " followed by the list's caption.
    QTest::newRow("0 bis 10") << QByteArray("ListBox1") << QStringLiteral("Großanzeige – 0 bis 10");
    QTest::newRow("Würfelzahlen") << QByteArray("ListBox2")
                                  << QStringLiteral("Großanzeige – Würfelzahlen");
    QTest::newRow("dreistellig") << QByteArray("ListBox3")
                                 << QStringLiteral("Großanzeige – nur dreistellig");
    QTest::newRow("a bis b") << QByteArray("ListBox4") << QStringLiteral("Großanzeige – a bis b");
    QTest::newRow("solange bis 6")
        << QByteArray("ListBox5") << QStringLiteral("Großanzeige – solange bis 6");
}

void TestBigDisplay::opensOncePerListFromItsMenu()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, title);
    BigDisplay *display = open(list.constData());
    QVERIFY(display);
    QCOMPARE(display->windowTitle(), title);
    QVERIFY(display->isWindow());
    // An empty list shows no number, and a screen reader hears so.
    QVERIFY(display->shown().isEmpty());
    QCOMPARE(display->shownDigits(), QString());
    QVERIFY(display->accessibleName().endsWith(QStringLiteral(": Noch keine Zahl gezogen")));
    // Asked again, the same window comes up; another list's is a window of its own.
    QCOMPARE(open(list.constData()), display);
    // Opening twice made no second display.
    QCOMPARE(form->findChildren<BigDisplay *>().size(), 1);
    // A second list: whichever of the first two the row's is not.
    BigDisplay *other = open(list == "ListBox1" ? "ListBox2" : "ListBox1");
    QVERIFY(other && other != display);
    // Closed, it goes, and the menu opens a new one.
    display->close();
    // Retried, since the closed display goes only once events have run.
    QTRY_COMPARE(form->findChildren<BigDisplay *>().size(), 1);
    QVERIFY(open(list.constData()));
}

void TestBigDisplay::followsTheListsClicks_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("die");
    // Seven lines per click; a die list also shows a face.
    QTest::newRow("Würfelzahlen") << QByteArray("ListBox2") << QByteArray("b_wuerfelzahlen") << 7
                                  << true;
    // 1234 lines per click, so the counter must show the German grouping.
    QTest::newRow("a bis b, grouped counter")
        << QByteArray("ListBox4") << QByteArray("b_vonabisb") << 1234 << false;
    QTest::newRow("0 bis 10, one line")
        << QByteArray("ListBox1") << QByteArray("b_von0bis10") << 1 << false;
    // Count 0, yet a run is drawn: a run until 6 reads no count.
    QTest::newRow("solange bis 6")
        << QByteArray("ListBox5") << QByteArray("b_solangebis6") << 0 << true;
}

void TestBigDisplay::followsTheListsClicks()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, button);
    QFETCH(int, count);
    QFETCH(bool, die);
    // Bounds 1 to 500, set for every row.
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("500"));
    setField("e_anzahl", QString::number(count));
    BigDisplay *display = open(list.constData());
    QVERIFY(display);
    const NumberListModel *model = this->list(list.constData())->lines();
    const QLocale german(QLocale::German, QLocale::Germany);
    // Three clicks, so the later ones have earlier numbers to show.
    for (int clicks = 1; clicks <= 3; ++clicks) {
        click(button.constData());
        // After each click the display must show the list's last line.
        const int last = model->lineCount() - 1;
        QVERIFY(last >= 0);
        const LineStore &store = model->store();
        const QString number = QString::number(store.numberAt(last));
        // The counter names the line within its click with German grouping: 1234 reads "1.234".
        const QString counter = QStringLiteral("Zeile ") + german.toString(store.counterAt(last));
        QCOMPARE(display->shownDigits(), number);
        QCOMPARE(display->shown().counterText(), counter);
        QCOMPARE(display->accessibleName(),
            QStringLiteral("Großanzeige ") + this->list(list.constData())->caption()
                + QStringLiteral(": ") + number + QStringLiteral(", ") + counter);
        std::vector<std::uint16_t> before;
        // Up to previousCount numbers before the last, newest first, fewer while the list is
        // short.
        for (int row = last - 1; row >= std::max(0, last - ShownDraw::previousCount); --row)
            before.push_back(store.numberAt(row));
        QCOMPARE(display->shown().previous(), before);
        QCOMPARE(display->shown().faces(),
            die ? std::vector<int> { int(store.numberAt(last)) } : std::vector<int> {});
    }
    if (count == 1234)
        QCOMPARE(display->shown().counterText(), QStringLiteral("Zeile 1.234"));
}

void TestBigDisplay::followsClearingAndUndo()
{
    // Three lines, so the restored counter must read "Zeile 3".
    setField("e_anzahl", QStringLiteral("3"));
    BigDisplay *display = open("ListBox2");
    click("b_wuerfelzahlen");
    const QString number = display->shownDigits();
    QVERIFY(!number.isEmpty());
    // Clearing empties the display along with the list.
    click("b_loeschen");
    QVERIFY(display->shown().isEmpty());
    QVERIFY(display->accessibleName().endsWith(QStringLiteral("Noch keine Zahl gezogen")));
    // Undo brings back the lines, and the display follows them.
    form->history()->undo();
    QCOMPARE(display->shownDigits(), number);
    QCOMPARE(display->shown().counterText(), QStringLiteral("Zeile 3"));
}

void TestBigDisplay::anUrnCountsItsTickets()
{
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("500"));
    setField("e_anzahl", QStringLiteral("3"));
    // Without putting back, the counter counts tickets out of the urn of 500 instead of lines.
    form->findChild<QAction *>(QStringLiteral("ohneZuruecklegen"))->trigger();
    BigDisplay *display = open("ListBox4");
    // Three tickets drawn: the last is the third of 500.
    click("b_vonabisb");
    QCOMPARE(display->shown().counterText(), QStringLiteral("Los 3 von 500"));
    // The display draws one ticket, whatever the count says.
    setField("e_anzahl", QStringLiteral("60"));
    QTest::keyClick(display, Qt::Key_Space);
    // One ticket, not 60: the fourth.
    QCOMPARE(display->shown().counterText(), QStringLiteral("Los 4 von 500"));
    QVERIFY(display->accessibleName().endsWith(QStringLiteral(", Los 4 von 500")));
    // Undone, the urn holds the ticket again, and the counter goes back with it.
    form->history()->undo();
    QCOMPARE(display->shown().counterText(), QStringLiteral("Los 3 von 500"));
    // Drawn with putting back, lines count as lines again.
    setField("e_anzahl", QStringLiteral("4"));
    form->findChild<QAction *>(QStringLiteral("mitWiederholung"))->trigger();
    click("b_vonabisb");
    // With putting back the counter names the line within its click again: 4 of the field's 4.
    QCOMPARE(display->shown().counterText(), QStringLiteral("Zeile 4"));
}

void TestBigDisplay::anOpenedUrnSaysWhatIsLeft()
{
    // The urn is chosen from the list's menu here, before anything is drawn.
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Ohne Zurücklegen"));
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("10"));
    setField("e_anzahl", QStringLiteral("5"));
    click("b_vonabisb");
    BigDisplay *display = open("ListBox4");
    QVERIFY(display);
    // Five of ten drawn, five left.
    QCOMPARE(display->shown().urnText(), QStringLiteral("Noch 5 von 10 Losen"));
    // The description puts what is left ahead of the hint.
    QCOMPARE(display->accessibleDescription(), QStringLiteral("Noch 5 von 10 Losen. ") + BigDisplay::hint());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tombola.csv"));
    // Both the save and the open dialog answer with this one path until the chooser is reset.
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Speichern unter…"));
    // Cleared, the list leaves the urn nothing to tell.
    click("b_loeschen");
    QCOMPARE(display->shown().urnText(), QString());
    // Opening the saved file brings back the five tickets and what the urn holds.
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Öffnen…"));
    SaveDialog::setChooserForTesting({});
    QCOMPARE(display->shown().counterText(), QStringLiteral("Los 5 von 10"));
    QCOMPARE(display->shown().urnText(), QStringLiteral("Noch 5 von 10 Losen"));
    QCOMPARE(display->accessibleDescription(), QStringLiteral("Noch 5 von 10 Losen. ") + BigDisplay::hint());
    // Filled anew, the urn holds all ten again; the ticket shown stays the fifth of its urn.
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Ohne Zurücklegen"));
    QCOMPARE(display->shown().counterText(), QStringLiteral("Los 5 von 10"));
    QCOMPARE(display->shown().urnText(), QString());
    QCOMPARE(display->accessibleDescription(), BigDisplay::hint());
    // A draw from the refilled urn counts from 1 again.
    setField("e_anzahl", QStringLiteral("1"));
    click("b_vonabisb");
    QCOMPARE(display->shown().counterText(), QStringLiteral("Los 1 von 10"));
    QCOMPARE(display->shown().urnText(), QStringLiteral("Noch 9 von 10 Losen"));
}

void TestBigDisplay::keysAndClicksDrawOneLine_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown);
    QTest::newRow("Right") << int(Qt::Key_Right);
    // 0 stands for a left click, made through clickInFront.
    QTest::newRow("left click") << 0;
}

void TestBigDisplay::keysAndClicksDrawOneLine()
{
    QFETCH(int, key);
    // The count left from the lesson plays no part in the display.
    setField("e_anzahl", QStringLiteral("60"));
    BigDisplay *display = open("ListBox3");
    QVERIFY(display);
    NumberListModel *model = list("ListBox3")->lines();
    // A fresh oracle from the seed follows the program's generator from where init() set it.
    Oracle oracle(seed);
    for (int presses = 1; presses <= 3; ++presses) {
        if (key == 0)
            clickInFront(display);
        else
            QTest::keyClick(display, Qt::Key(key));
        // A click waits for the time of a double click before it draws.
        QTRY_COMPARE(model->lineCount(), presses);
        // Each press takes one output, mapped to 100 to 999 as the list's button maps it.
        QCOMPARE(int(model->store().numberAt(presses - 1)), oracle.below(900) + 100);
        QCOMPARE(display->shownDigits(), QString::number(model->store().numberAt(presses - 1)));
        QCOMPARE(display->shown().counterText(), QStringLiteral("Zeile 1"));
    }
    QVERIFY(errorDialogs->messages.isEmpty());
    // Nothing wrote into the field.
    QCOMPARE(
        form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->text(), QStringLiteral("60"));
    // Other keys draw nothing.
    QTest::keyClick(display, Qt::Key_A);
    QTest::keyClick(display, Qt::Key_Left);
    // Still the three lines.
    QCOMPARE(model->lineCount(), 3);
    // The button still draws its count.
    click("b_nurdreistellig");
    // The button reads the field's 60 and adds that many to the three: 63.
    QCOMPARE(model->lineCount(), 63);
}

void TestBigDisplay::eachListDrawsOneLineInItsMode_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("count");
    // Each press's lines from the oracle, as the list's button maps the generator's outputs;
    // an empty answer where the mapping is the urn's, checked by its range instead.
    using Expected = std::function<std::vector<int>(Oracle &)>;
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    // Count 60, yet one number per press.
    QTest::newRow("0 bis 10") << QByteArray("ListBox1") << QString() << QStringLiteral("60")
                              << Expected([](Oracle &o) { return std::vector { o.below(11) }; })
                              << 0 << 10;
    // A count that is no number still lets the display draw.
    QTest::newRow("Würfelzahlen, count no number")
        << QByteArray("ListBox2") << QString() << QStringLiteral("7a")
        << Expected([](Oracle &o) { return std::vector { o.below(6) + 1 }; }) << 1 << 6;
    // Three dice per line add up to one number from 3 to 18.
    QTest::newRow("3 Würfel je Zeile: one sum")
        << QByteArray("ListBox2") << QStringLiteral("wuerfel3") << QStringLiteral("60")
        << Expected([](Oracle &o) {
               int sum = 0;
               for (int k = 0; k < 3; ++k)
                   sum += o.below(6) + 1;
               return std::vector { sum };
           })
        << 3 << 18;
    QTest::newRow("dreistellig") << QByteArray("ListBox3") << QString() << QStringLiteral("600")
                                 << Expected([](Oracle &o) {
                                        return std::vector { o.below(900) + 100 };
                                    })
                                 << 100 << 999;
    // remainder(500) here, not below(): the mapping the list's button uses in this mode.
    QTest::newRow("a bis b mit Wiederholung")
        << QByteArray("ListBox4") << QStringLiteral("mitWiederholung") << QStringLiteral("60")
        << Expected([](Oracle &o) { return std::vector { 1 + o.remainder(500) }; }) << 1 << 500;
    // A count of 600 beyond the 500 numbers is no reason to refuse a single draw.
    QTest::newRow("a bis b ohne Wiederholung, count past the range")
        << QByteArray("ListBox4") << QStringLiteral("ohneWiederholung") << QStringLiteral("600")
        << Expected([](Oracle &o) { return o.withoutRepetition(1, 500, 1); }) << 1 << 500;
    // An empty Expected: the urn's draws are checked by their range and by uniqueness instead.
    QTest::newRow("a bis b ohne Zurücklegen")
        << QByteArray("ListBox4") << QStringLiteral("ohneZuruecklegen") << QStringLiteral("60")
        << Expected() << 1 << 500;
    // Throws until the first 6, all of the run's lines from one press.
    QTest::newRow("solange bis 6: one run")
        << QByteArray("ListBox5") << QString() << QStringLiteral("60") << Expected([](Oracle &o) {
               std::vector<int> run { o.below(6) + 1 };
               while (run.back() != 6)
                   run.push_back(o.below(6) + 1);
               return run;
           })
        << 1 << 6;
}

void TestBigDisplay::eachListDrawsOneLineInItsMode()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, option);
    QFETCH(QString, count);
    using Expected = std::function<std::vector<int>(Oracle &)>;
    QFETCH(Expected, expected);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("500"));
    setField("e_anzahl", count);
    // The mode, when the row names one, is set before the display opens.
    if (!option.isEmpty())
        form->findChild<QAction *>(option)->trigger();
    BigDisplay *display = open(list.constData());
    const NumberListModel *model = this->list(list.constData())->lines();
    Oracle oracle(seed);
    std::vector<int> drawn;
    std::vector<int> pressLines;
    constexpr int presses = 4;
    for (int press = 0; press < presses; ++press) {
        const int before = model->lineCount();
        QTest::keyClick(display, Qt::Key_Space);
        // No row's bounds or count give the display reason to refuse.
        QVERIFY2(display->refusal().isEmpty(), qPrintable(display->refusal()));
        const int lines = model->lineCount() - before;
        pressLines.push_back(lines);
        std::vector<int> numbers;
        for (int row = before; row < model->lineCount(); ++row)
            numbers.push_back(model->store().numberAt(row));
        // The oracle advances press by press, so each press must match in order.
        if (expected)
            QCOMPARE(numbers, expected(oracle));
        else
            QCOMPARE(lines, 1);
        for (const int number : numbers)
            QVERIFY(number >= lowest && number <= highest);
        drawn.insert(drawn.end(), numbers.begin(), numbers.end());
        // The display shows the press's last line, for a run the 6 that ends it.
        QCOMPARE(display->shownDigits(), QString::number(numbers.back()));
    }
    if (!expected) {
        // Tickets from the urn come out once.
        std::ranges::sort(drawn);
        QVERIFY(std::ranges::adjacent_find(drawn) == drawn.end());
        QCOMPARE(display->shown().counterText(), QStringLiteral("Los 4 von 500"));
    }
    QVERIFY(errorDialogs->messages.isEmpty());
    // The display reads no count and writes none into the field.
    QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->text(), count);
    // Each press is a click of the record, of one line (a run of "solange bis 6" reads no
    // count), and the record holds when it is drawn again.
    const std::vector<ProtocolClick> &clicks = form->protocol().clicks();
    // One click per press, whatever the count.
    QCOMPARE(int(clicks.size()), presses);
    for (const ProtocolClick &click : clicks)
        QCOMPARE(click.anzahl,
            list == "ListBox5" ? std::optional<std::uint16_t>() : std::optional<std::uint16_t>(1));
    // The record, written with the current time, must verify, so draws from the display keep it
    // consistent.
    const QString record = ProtocolWriter::write(
        form->protocol(), ProtocolWriter::program(), QDateTime::currentDateTime());
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(record.toUtf8());
    QVERIFY2(verdict.status == ProtocolVerifier::Status::Holds, qPrintable(verdict.message));
    // And a step of the history: an undo takes back the last press's lines alone.
    const int all = model->lineCount();
    form->history()->undo();
    QCOMPARE(model->lineCount(), all - pressLines.back());
}

void TestBigDisplay::aClickThatActivatesDrawsNothing()
{
    setField("e_anzahl", QStringLiteral("600"));
    BigDisplay *display = open("ListBox1");
    const NumberListModel *model = list("ListBox1")->lines();
    // Another program's window in front: a click on the display only brings it there.
    QWidget other;
    // A window of the test's own takes the active place, as another program's would.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!display->isActiveWindow());
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(40, 40));
    // Waits past the double-click interval, after which a click that draws would have drawn.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCOMPARE(model->lineCount(), 0);
    // As a window manager does it: the window activated on the press, the press handed on at
    // once.
    display->activateWindow();
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(QTest::qWaitForWindowActive(display));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCOMPARE(model->lineCount(), 0);
    // In front for a while, a click draws one line.
    clickInFront(display);
    // Retried over the double-click wait.
    QTRY_COMPARE(model->lineCount(), 1);
    QVERIFY(errorDialogs->messages.isEmpty());
}

void TestBigDisplay::refusalsAreSaidInTheDisplay_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("drawnBefore");
    QTest::addColumn<QString>("message");
    // a 1 to b 3 with three drawn beforehand leaves the urn empty, so the next ticket is refused.
    QTest::newRow("urn empty") << QStringLiteral("1") << QStringLiteral("3") << 3
                               << QStringLiteral("Ohne Zurücklegen lässt sich nicht 1 Los ziehen: "
                                                 "Die Urne ist leer, alle 3 Lose sind gezogen.");
    QTest::newRow("a no number") << QStringLiteral("x") << QStringLiteral("9") << 0
                                 << QStringLiteral("„x“ im Feld a ist keine Zahl von 0 bis 65535.");
    // 70000 is past the 65535 the fields take.
    QTest::newRow("b past 65535") << QStringLiteral("1") << QStringLiteral("70000") << 0
                                  << QStringLiteral(
                                         "„70000“ im Feld b ist keine Zahl von 0 bis 65535.");
    // Both fields unusable: only a's message is given, a being checked first.
    QTest::newRow("both unusable: a first")
        << QString() << QStringLiteral("y") << 0
        << QStringLiteral("„“ im Feld a ist keine Zahl von 0 bis 65535.");
}

void TestBigDisplay::refusalsAreSaidInTheDisplay()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, drawnBefore);
    QFETCH(QString, message);
    setField("e_a", a);
    setField("e_b", b);
    setField("e_anzahl", QString::number(drawnBefore));
    form->findChild<QAction *>(QStringLiteral("ohneZuruecklegen"))->trigger();
    // The three tickets are drawn by the button before the display opens.
    if (drawnBefore > 0)
        click("b_vonabisb");
    BigDisplay *display = open("ListBox4");
    // A known height for the size check below.
    display->resize(800, 600);
    const NumberListModel *model = list("ListBox4")->lines();
    const QImage shownBefore = grab(display);
    // Where the generator stood before the refused press.
    const GeneratorPosition before = CurrentPosition();
    QTest::keyClick(display, Qt::Key_Space);
    // No dialog over the projector's picture: the display says it, and a screen reader hears it.
    QCOMPARE(errorDialogs->messages, QStringList());
    QCOMPARE(display->refusal(), message);
    QVERIFY(display->accessibleName().endsWith(QStringLiteral(": ") + message));
    QCOMPARE(model->lineCount(), drawnBefore);
    // A refused press takes no output from the generator.
    QCOMPARE(CurrentPosition().outputs, before.outputs);
    // Large: its letters are taller than the counter's band.
    const QImage refused = grab(display);
    QVERIFY(refused != shownBefore);
    const Band ink = tallestInk(refused);
    // At 600 pixels high, the letters must reach past 54.
    QVERIFY2(ink.height > 600 * 0.09, qPrintable(QString::number(ink.height)));
    // The next press takes it away and draws nothing.
    QTest::keyClick(display, Qt::Key_Space);
    QCOMPARE(display->refusal(), QString());
    QCOMPARE(model->lineCount(), drawnBefore);
    QVERIFY(!display->accessibleName().contains(message));
    // With bounds it can use, it draws from the generator where the refusal left it.
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("6"));
    form->findChild<QAction *>(QStringLiteral("mitWiederholung"))->trigger();
    QTest::keyClick(display, Qt::Key_Space);
    // Exactly one line more.
    QCOMPARE(model->lineCount(), drawnBefore + 1);
    Oracle oracle(seed);
    // Skips to where the generator stood; the refused presses took nothing, so the next output is
    // this draw's.
    oracle.skip(before.outputs);
    // 1 + remainder(6) maps that output to 1 to 6, as with putting back.
    QCOMPARE(display->shownDigits(), QString::number(1 + oracle.remainder(6)));
    // A refusal also goes when the list changes.
    setField("e_a", QStringLiteral("z"));
    QTest::keyClick(display, Qt::Key_Space);
    QVERIFY(!display->refusal().isEmpty());
    // Clearing the list is a change of the list, and takes the refusal with it.
    click("b_loeschen");
    QCOMPARE(display->refusal(), QString());
    QCOMPARE(errorDialogs->messages, QStringList());
}

void TestBigDisplay::f1OpensTheHandbookAtTheDisplaysPage()
{
    BigDisplay *display = open("ListBox2");
    QVERIFY(!HelpWindow::current());
    // F1 in the display opens the handbook at its page and draws nothing.
    QTest::keyClick(display, Qt::Key_F1);
    QVERIFY(HelpWindow::current());
    QCOMPARE(HelpWindow::current()->browser()->source(),
        QUrl(QStringLiteral("qrc:/handbuch/publikum.html#grossanzeige")));
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 0);
}

void TestBigDisplay::aHintSaysHowToDrawAndFades()
{
    const QString hint = BigDisplay::hint();
    // The hint must name the space bar, a click, F11 and a double click.
    for (const char *word : { "Leertaste", "Klick", "F11", "Doppelklick" })
        QVERIFY2(hint.contains(QLatin1String(word)), word);
    BigDisplay *display = open("ListBox1");
    display->resize(800, 600);
    // A screen reader gets the hint as the display's description.
    QCOMPARE(display->accessibleDescription(), hint);
    // A line in the bottom margin, and nothing there once it has faded.
    const auto bottomInk = [&] {
        const QImage image = grab(display);
        // 3% of the 600-pixel height, 18 pixels, scaled to image pixels by the device pixel ratio
        // cut to a whole number.
        const int margin = int(600 * 0.03);
        QImage strip = image.copy(0, image.height() - margin * int(display->devicePixelRatio()),
            image.width(), margin * int(display->devicePixelRatio()));
        // Background from the top left corner, as in tallestInk.
        const QRgb background = image.pixel(0, 0);
        int inked = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                inked += strip.pixel(x, y) != background;
        return inked;
    };
    // Fully shown at first.
    QCOMPARE(display->hintOpacity(), 1.0);
    QVERIFY(bottomInk() > 50);
    // Waits out the hint's time and its fade, with two seconds to spare.
    QTRY_VERIFY_WITH_TIMEOUT(display->hintOpacity() == 0,
        BigDisplay::hintMilliseconds + BigDisplay::hintFadeMilliseconds + 2000);
    // Faded, the margin is all background.
    QCOMPARE(bottomInk(), 0);
}

void TestBigDisplay::opensWholeOnItsScreen_data()
{
    // Where the main window stands when the display opens, against the screen's corners.
    QTest::addColumn<QString>("place");
    // Wherever the window system puts the form.
    QTest::newRow("where the window opens") << QString();
    QTest::newRow("window at the bottom right") << QStringLiteral("bottom right");
    QTest::newRow("window at the top left") << QStringLiteral("top left");
}

void TestBigDisplay::opensWholeOnItsScreen()
{
    QFETCH(QString, place);
    // The form's screen, less what panels take.
    const QRect available = form->screen()->availableGeometry();
    // 200 by 150 from the bottom right corner, so a display opened beside the form would reach off
    // the screen.
    if (place == QLatin1String("bottom right"))
        form->move(available.right() - 200, available.bottom() - 150);
    else if (place == QLatin1String("top left"))
        form->move(available.topLeft());
    BigDisplay *display = open("ListBox2");
    QVERIFY(display);
    QTRY_VERIFY(display->isVisible());
    const QRect frame = display->frameGeometry();
    // The whole frame, title bar included, must lie on the screen.
    QVERIFY2(available.contains(frame),
        qPrintable(QStringLiteral("%1,%2 %3×%4 on %5,%6 %7×%8")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(available.x())
                       .arg(available.y())
                       .arg(available.width())
                       .arg(available.height())));
    // The designed size where the screen holds it, else as much of it as the screen does.
    const QSize designed(960, 600);
    // What the frame adds to the client area. Example: on an available 800 by 600 with a border of
    // 2 by 30, the client area becomes 798 by 570; on 1280 by 720 it stays 960 by 600.
    const QSize border = frame.size() - display->size();
    QCOMPARE(display->width(), std::min(designed.width(), available.width() - border.width()));
    QCOMPARE(display->height(), std::min(designed.height(), available.height() - border.height()));
}

void TestBigDisplay::fullScreenToggles_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("F11, F11") << QStringLiteral("F11");
    QTest::newRow("F11, Escape") << QStringLiteral("Escape");
    QTest::newRow("double clicks") << QStringLiteral("double");
    QTest::newRow("menu") << QStringLiteral("menu");
}

void TestBigDisplay::fullScreenToggles()
{
    QFETCH(QString, way);
    // A count of 1, so any draw would show in the list.
    setField("e_anzahl", QStringLiteral("1"));
    BigDisplay *display = open("ListBox1");
    QVERIFY(!display->isFullScreen());
    // leaving picks Escape only on the way out and only in the "Escape" row; every other key row
    // presses F11 both times.
    const auto toggle = [&](bool leaving) {
        if (way == QLatin1String("double"))
            QTest::mouseDClick(display, Qt::LeftButton, {}, QPoint(30, 30));
        else if (way == QLatin1String("menu"))
            display->findChild<QAction *>(QStringLiteral("vollbild"))->trigger();
        else
            QTest::keyClick(
                display, leaving && way == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_F11);
    };
    toggle(false);
    QVERIFY(display->isFullScreen());
    // The menu's action follows the state, whichever way it was toggled.
    QVERIFY(display->findChild<QAction *>(QStringLiteral("vollbild"))->isChecked());
    toggle(true);
    QVERIFY(!display->isFullScreen());
    // Escape in a window that is not full screen leaves it as it is.
    QTest::keyClick(display, Qt::Key_Escape);
    QVERIFY(!display->isFullScreen() && display->isVisible());
    // A double click draws nothing, however long one waits after it.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCOMPARE(list("ListBox1")->lines()->lineCount(), 0);
}

void TestBigDisplay::digitsAreAtLeastHalfTheHeight_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("button");
    // Its value goes into field e_a, the lower bound; empty in the dice rows.
    QTest::addColumn<QString>("b");
    QTest::addColumn<QSize>("size");
    QTest::newRow("die, 4:3") << QByteArray("ListBox2") << QByteArray("b_wuerfelzahlen")
                              << QString() << QSize(800, 600);
    QTest::newRow("die, full HD") << QByteArray("ListBox2") << QByteArray("b_wuerfelzahlen")
                                  << QString() << QSize(1920, 1080);
    QTest::newRow("three digits, 16:10")
        << QByteArray("ListBox3") << QByteArray("b_nurdreistellig") << QString() << QSize(960, 600);
    QTest::newRow("five digits, 4:3") << QByteArray("ListBox4") << QByteArray("b_vonabisb")
                                      << QStringLiteral("10000") << QSize(1024, 768);
    QTest::newRow("five digits, full HD") << QByteArray("ListBox4") << QByteArray("b_vonabisb")
                                          << QStringLiteral("10000") << QSize(1920, 1080);
}

void TestBigDisplay::digitsAreAtLeastHalfTheHeight()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, button);
    QFETCH(QString, b);
    QFETCH(QSize, size);
    // Bounds from 10000 give five digits whatever is drawn.
    setField("e_a", b);
    setField("e_b", QStringLiteral("65535"));
    setField("e_anzahl", QStringLiteral("3"));
    BigDisplay *display = open(list.constData());
    display->resize(size);
    click(button.constData());
    const QImage image = grab(display);
    // The grab is in device pixels: the window's size times the ratio.
    QCOMPARE(image.size(), size * display->devicePixelRatio());
    const Band digits = tallestInk(image);
    // The tallest band of ink must be at least half the image's height.
    QVERIFY2(digits.height * 2 >= image.height(),
        qPrintable(
            QStringLiteral("digits %1 of %2 pixels high").arg(digits.height).arg(image.height())));
    // The digits are the number's: a window narrowed to a sliver still shows them whole, lower.
    display->resize(size.width() / 4, size.height());
    const QImage narrow = grab(display);
    QVERIFY(tallestInk(narrow).height > 0);
}

void TestBigDisplay::contrastIsAtLeastSevenToOne_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("background");
    // The style's own palette, with its window colour expected at the corner.
    QTest::newRow("light") << QApplication::style()->standardPalette()
                           << QApplication::style()->standardPalette().color(QPalette::Window);
    QTest::newRow("dark") << paletteOf(QColor(0x2b, 0x2b, 0x2b), QColor(0xe0, 0xe0, 0xe0))
                          << QColor(0x2b, 0x2b, 0x2b);
    // Text that a palette draws too faint is drawn black or white instead.
    QTest::newRow("faint light") << paletteOf(QColor(0xf0, 0xf0, 0xf0), QColor(0xa0, 0xa0, 0xa0))
                                 << QColor(0xf0, 0xf0, 0xf0);
    QTest::newRow("faint dark") << paletteOf(QColor(0x20, 0x20, 0x40), QColor(0x50, 0x50, 0x70))
                                << QColor(0x20, 0x20, 0x40);
    // A middle grey allows 7:1 with neither: black on white then.
    QTest::newRow("middle grey") << paletteOf(QColor(0x80, 0x80, 0x80), QColor(0x90, 0x90, 0x90))
                                 << QColor(Qt::white);
}

void TestBigDisplay::contrastIsAtLeastSevenToOne()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, background);
    // Six dice lines per click, so a draw shows a counter, earlier numbers and a face.
    setField("e_anzahl", QStringLiteral("6"));
    BigDisplay *display = open("ListBox2");
    display->setPalette(palette);
    display->resize(480, 300);
    // The placeholder, then a draw with its counter, the numbers before and the die.
    for (int step = 0; step < 2; ++step) {
        // The first pass grabs the placeholder before any draw; its two clicks bring the second
        // pass's picture.
        const QImage image = grab(display);
        // The background is the palette's window colour, or white where the row expects it.
        QCOMPARE(QColor(image.pixel(0, 0)), background);
        QVERIFY2(inkContrast(image) >= ContrastColors::least,
            qPrintable(QString::number(inkContrast(image))));
        click("b_wuerfelzahlen");
        click("b_wuerfelzahlen");
    }
}

void TestBigDisplay::theDiceOfASumAreDrawnAgain_data()
{
    QTest::addColumn<int>("dice");
    QTest::newRow("2 dice") << 2;
    QTest::newRow("3 dice") << 3;
    QTest::newRow("10 dice") << 10;
}

void TestBigDisplay::theDiceOfASumAreDrawnAgain()
{
    QFETCH(int, dice);
    BigDisplay *display = open("ListBox2");
    // Another list draws first, so that the runs start past the seed.
    setField("e_anzahl", QStringLiteral("3"));
    // Three outputs go to ListBox1's three lines; the oracle skips them below.
    click("b_von0bis10");
    // The chosen number of dice per line.
    form->findChild<QAction *>(QStringLiteral("wuerfel%1").arg(dice))->trigger();
    setField("e_anzahl", QStringLiteral("4"));
    Oracle oracle(seed);
    oracle.skip(3);
    std::vector<std::vector<int>> lastRolls;
    const NumberListModel *model = list("ListBox2")->lines();
    for (int clicks = 0; clicks < 2; ++clicks) {
        click("b_wuerfelzahlen");
        std::vector<int> rolls;
        // Four lines of dice; only the last line's rolls are kept, the ones the display shows.
        for (int line = 0; line < 4; ++line) {
            rolls.clear();
            for (int k = 0; k < dice; ++k)
                rolls.push_back(oracle.below(6) + 1);
        }
        lastRolls.push_back(rolls);
        // Taken after the click, before faces() is read.
        const GeneratorPosition before = CurrentPosition();
        // The faces are the last line's dice, drawn again for the display.
        QCOMPARE(display->faces(), rolls);
        // The number shown is their sum, and the list's last line holds it.
        QCOMPARE(int(display->shown().number()), std::accumulate(rolls.begin(), rolls.end(), 0));
        QCOMPARE(
            int(model->store().numberAt(model->lineCount() - 1)), int(display->shown().number()));
        // Drawing them again left the program's generator where it was.
        QCOMPARE(CurrentPosition().outputs, before.outputs);
        QCOMPARE(CurrentPosition().seed, before.seed);
    }
    // The first click's last line, after the second click is undone: drawn again from its seed.
    form->history()->undo();
    QCOMPARE(display->faces(), lastRolls.front());
    form->history()->redo();
    QCOMPARE(display->faces(), lastRolls.back());
    // The next click draws what the seed predicts, as if no display had drawn anything.
    form->findChild<QAction *>(QStringLiteral("wuerfel1"))->trigger();
    setField("e_anzahl", QStringLiteral("1"));
    click("b_wuerfelzahlen");
    // The oracle has taken every output of the two clicks, so its next output is this throw.
    QCOMPARE(display->faces(), std::vector<int> { oracle.below(6) + 1 });
    // The dice are painted beneath the sum, which stays taller than half the window.
    form->findChild<QAction *>(QStringLiteral("wuerfel%1").arg(dice))->trigger();
    click("b_wuerfelzahlen");
    display->resize(800, 600);
    // The sum with its dice beneath still reaches half of 600 pixels.
    QVERIFY(tallestInk(grab(display)).height * 2 >= 600);
}

void TestBigDisplay::theRollNeverChangesTheNumber()
{
    // Two lines per click from the button; the display still draws one.
    setField("e_anzahl", QStringLiteral("2"));
    BigDisplay *display = open("ListBox4");
    setField("e_a", QStringLiteral("0"));
    setField("e_b", QStringLiteral("65535"));
    // A checkable menu entry, off at first.
    QAction *suspense = display->findChild<QAction *>(QStringLiteral("spannung"));
    QVERIFY(suspense && suspense->isCheckable() && !suspense->isChecked());
    // Off at first: the number stands at once.
    QTest::keyClick(display, Qt::Key_Space);
    QVERIFY(!display->isRolling());
    suspense->setChecked(true);
    // Each press draws one number, of two outputs.
    Oracle oracle(seed);
    // Skips the press made without suspense.
    oracle.skip(2);
    for (int presses = 0; presses < 3; ++presses) {
        QTest::keyClick(display, Qt::Key_Space);
        const GeneratorPosition after = CurrentPosition();
        const int number = oracle.remainder(65536);
        QCOMPARE(int(list("ListBox4")->lines()->store().numberAt(presses + 1)), number);
        QVERIFY(display->isRolling());
        // A screen reader is told the number itself while the digits roll.
        QVERIFY(display->accessibleName().contains(QString::number(number)));
        QStringList rolled;
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms while the digits roll, gathering what they show.
        while (display->isRolling()) {
            rolled << display->shownDigits();
            QTest::qWait(20);
        }
        // The roll lasts about its set time: at least nine tenths of it, under five times it.
        QVERIFY(waited.elapsed() >= BigDisplay::rollMilliseconds * 9 / 10);
        QVERIFY(waited.elapsed() < BigDisplay::rollMilliseconds * 5);
        rolled.removeDuplicates();
        // The digits changed at least once during the roll.
        QVERIFY2(rolled.size() > 1, qPrintable(rolled.join(u' ')));
        // Stopped, they show the drawn number.
        QCOMPARE(display->shownDigits(), QString::number(number));
        // The rolling digits came from elsewhere: the generator stands where the click left it.
        QCOMPARE(CurrentPosition().outputs, after.outputs);
        QCOMPARE(CurrentPosition().seed, after.seed);
    }
}

void TestBigDisplay::aScreenReaderReadsEachDraw()
{
    setField("e_anzahl", QStringLiteral("2"));
    BigDisplay *display = open("ListBox1");
    // Suspense on, so only the screen reader keeps the digits from rolling.
    display->findChild<QAction *>(QStringLiteral("spannung"))->setChecked(true);
    BigDisplay::setScreenReaderForTesting(true);
    const NumberListModel *model = list("ListBox1")->lines();
    // The display's accessible interface, whose value a screen reader reads.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(display);
    QVERIFY(window && window->valueInterface());
    // No value before any draw.
    QCOMPARE(window->valueInterface()->currentValue(), QVariant());
    for (int presses = 1; presses <= 2; ++presses) {
        QTest::keyClick(display, Qt::Key_Space);
        // Nothing rolls while a screen reader listens: the number stands at once.
        QVERIFY(!display->isRolling());
        // One line each, a run of its own.
        QCOMPARE(model->lineCount(), presses);
        const int number = model->store().numberAt(presses - 1);
        QCOMPARE(display->shownDigits(), QString::number(number));
        // The name carries the number and "Zeile 1": though the field says 2, each press is a line
        // of its own.
        QCOMPARE(window->text(QAccessible::Name),
            QStringLiteral("Großanzeige 0 bis 10: %1, Zeile 1").arg(number));
        // The value is the number itself.
        QCOMPARE(window->valueInterface()->currentValue(), QVariant(number));
    }
    // Set back here as well as in cleanup.
    BigDisplay::setScreenReaderForTesting(std::nullopt);
}

// A full application main: the form and its displays are widgets.
QTEST_MAIN(TestBigDisplay)
#include "tst_bigdisplay.moc"
