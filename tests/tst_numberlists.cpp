// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "drawrules.h"
#include "errorcollector.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "oracle.h"
#include "random.h"
#include "tfgenerator.h"

#include "seeddialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Draw = std::function<int(Oracle &)>;

// Builds the lines a list is expected to show after one click: count lines numbered from 1, each
// "number:  value" with two blanks, the values taken from draw in order. The oracle is passed by
// reference and advanced, so a second call on the same oracle continues the sequence, just as a
// second click continues the program's generator.
QStringList expectedRun(Oracle &oracle, int count, const Draw &draw)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1:  %2").arg(i).arg(draw(oracle));
    return lines;
}

// Given to the program's randseed in init and to each Oracle that models a run from the start, so
// that both produce the same sequence.
constexpr std::int32_t seed = 20261216;

} // namespace

// Drives a fresh Tfgenerator window through its widgets, found by object name, and checks the
// numbers its lists show against an Oracle started from the same seed. Reported errors are checked
// through the messages the ErrorCollector holds.
class TestNumberLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void creationSeedsFromTickCount();
    void countedGenerators_data();
    void countedGenerators();
    void countZeroAppendsNothing();
    void clicksAccumulateAndRestartNumbering();
    void clearingEmptiesAllListsAndNumberingRestarts();
    void untilSixIgnoresCountAndEndsOnFirstSix();
    void badTextIsReportedAndNothingAppended_data();
    void badTextIsReportedAndNothingAppended();
    void fullListRefusesClickAndNextClickWorks();
    void contextMenusOfferTheDrawAndTheSeed();
    void withoutRepetitionDrawsTheShuffle();
    void tooManyWithoutRepetitionDrawsNothing();
    void seedDialogShowsAndSetsTheSeed();
    void seedDialogStartsAnewOnlyWhenAsked_data();
    void seedDialogStartsAnewOnlyWhenAsked();
    void badSeedIsRefusedInTheDialog_data();
    void badSeedIsRefusedInTheDialog();
    void runRecordsFollowTheSeed();
    void aRunIsReplayedFromItsRecord_data();
    void aRunIsReplayedFromItsRecord();
    void diceSumTheNextRollsLineByLine();

private:
    // The records of the list's runs.
    std::vector<RunRecord> records(const char *list) const;
    // "Startwert…" in a list's menu: types seed (empty: leaves it) and closes with OK or, with
    // anew, "Von vorn".
    void chooseSeed(const QString &seed, bool anew);
    // The texts of the list's context menu; "" for a separator. With entry, also chooses it,
    // and answers the dialog it opens with answer.
    QStringList contextMenu(
        const char *list, const QString &entry = {}, std::function<void(QDialog &)> answer = {});
    void setField(const char *name, const QString &text);
    void click(const char *name);
    QStringList lines(const char *list) const;
    QStringList allLines() const;

    // The window under test, made anew for each test function.
    std::unique_ptr<Tfgenerator> form;
    // Gathers the error messages the form reports; tests compare its messages with the expected
    // texts, and an empty list means no error was reported.
    std::unique_ptr<ErrorCollector> errorDialogs;
};

void TestNumberLists::init()
{
    // The collector is made before the form and destroyed after it in cleanup, so it exists for
    // the form's whole lifetime.
    errorDialogs = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    // Waits until the window is exposed, so the clicks and context menus sent to its widgets reach
    // a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Set after the form is built, because building it seeds from the tick count (see
    // creationSeedsFromTickCount). The tests then expect the first draw to begin seed's sequence.
    randseed = seed;
}

void TestNumberLists::cleanup()
{
    // The form goes first, the reverse of the order of creation.
    form.reset();
    errorDialogs.reset();
}

void TestNumberLists::setField(const char *name, const QString &text)
{
    // The text is set directly, without key events, and the field is only read when a button is
    // clicked.
    auto *field = form->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY(field);
    field->setText(text);
}

void TestNumberLists::click(const char *name)
{
    auto *button = form->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY(button);
    // A real left click, so the button's clicked handling has run by the time this returns and its
    // lines or error can be checked at once.
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList TestNumberLists::lines(const char *list) const
{
    // Goes through the view's model, so these are the texts the view shows. data() without a role
    // reads the display role of column 0 in each row.
    const auto *model = form->findChild<QListView *>(QLatin1String(list))->model();
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, 0).data().toString();
    return result;
}

QStringList TestNumberLists::contextMenu(
    const char *list, const QString &entry, std::function<void(QDialog &)> answer)
{
    // Texts of every action in menu order; separators contribute their empty text.
    QStringList texts;
    auto *view = form->findChild<NumberList *>(QLatin1String(list));
    // withContextMenu passes the opened menu to the callback; its result tells whether a menu
    // opened at all.
    const bool opened = withContextMenu(view, QPoint(10, 10), [&](QMenu &menu) {
        QAction *chosen = nullptr;
        for (QAction *item : menu.actions()) {
            texts << item->text();
            // An empty entry only lists the menu, and a text that matches no action chooses
            // nothing.
            if (!entry.isEmpty() && item->text() == entry)
                chosen = item;
        }
        // The menu is closed before the chosen action is triggered, so the action's dialog does
        // not open under a still-open menu.
        menu.close();
        // Queued on a zero timer because triggering the entry opens a modal dialog and does not
        // return meanwhile. The timer fires inside the dialog's event loop, finds the dialog as
        // the active modal widget and hands it to answer, which must close it so that trigger can
        // return.
        if (answer)
            QTimer::singleShot(0, view, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                answer(*dialog);
            });
        if (chosen)
            chosen->trigger();
    });
    // QVERIFY can't be used here, since its bare return gives no value in a function returning
    // QStringList. qFail records the failure, and the texts gathered so far are still returned.
    if (!opened)
        QTest::qFail("no context menu opened", __FILE__, __LINE__);
    return texts;
}

QStringList TestNumberLists::allLines() const
{
    QStringList result;
    // Each list's object name comes before its lines. Five empty lists give five entries, a list
    // that grows by n lines adds n to the size, and comparisons also tell which list the lines are
    // in.
    for (const char *list : { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" })
        result << QString::fromLatin1(list) << lines(list);
    return result;
}

void TestNumberLists::creationSeedsFromTickCount()
{
    // The tick count is read before and after the construction, and the seed the constructor
    // stores must lie between the two readings.
    const std::uint32_t before = GetTickCount();
    Tfgenerator another;
    const std::uint32_t after = GetTickCount();
    // Unsigned differences keep the check right across a wrap of the tick counter. For before
    // 4294967290 and after 5 the allowed width is 11: a seed of 2 gives 8 and passes, and a seed
    // of 10 gives 16 and fails.
    QVERIFY(static_cast<std::uint32_t>(randseed) - before <= after - before);
}

void TestNumberLists::countedGenerators_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("lines");
    QTest::addColumn<Draw>("draw");

    // Adds one row. The bound and count texts go into the fields as they stand, lines is how many
    // lines the click must add, and draw maps the generator to one value.
    const auto row = [](const char *name, const char *button, const char *list, const char *a,
                         const char *b, const char *count, int lines, Draw draw) {
        QTest::newRow(name) << QByteArray(button) << QByteArray(list) << QString::fromUtf8(a)
                            << QString::fromUtf8(b) << QString::fromUtf8(count) << lines << draw;
    };
    // Models "a bis b" with repetition: lo plus the oracle's remainder over the range size. For
    // example, 5 to 9 gives size 5 and so values 5 through 9.
    const auto between = [](int lo, int hi) {
        return Draw([=](Oracle &o) { return lo + o.remainder(hi - lo + 1); });
    };
    // The bound fields hold "a" and "b" here, and "a bis b" refuses those (see
    // badTextIsReportedAndNothingAppended), so these rows also show that the other buttons don't
    // read the bounds.
    row("0 bis 10", "b_von0bis10", "ListBox1", "a", "b", "12", 12,
        [](Oracle &o) { return o.below(11); });
    row("Würfelzahlen", "b_wuerfelzahlen", "ListBox2", "a", "b", "3", 3,
        [](Oracle &o) { return o.below(6) + 1; });
    // "$14" is hexadecimal, so the count is 20; the values are the three-digit numbers 100 through
    // 999.
    row("nur dreistellig", "b_nurdreistellig", "ListBox3", "a", "b", "$14", 20,
        [](Oracle &o) { return o.below(900) + 100; });
    row("a bis b", "b_vonabisb", "ListBox4", "5", "9", "8", 8, between(5, 9));
    // Equal bounds give a range of one value, so every line shows 5.
    row("a bis b, equal bounds", "b_vonabisb", "ListBox4", "5", "5", "4", 4, between(5, 5));
    // The whole 0..65535 range, with a size of 65536.
    row("a bis b, whole range", "b_vonabisb", "ListBox4", "0", "65535", "30", 30,
        between(0, 65535));
    // Reversed bounds are taken in ascending order, so 10 and 5 draw like 5 and 10.
    row("a bis b, reversed", "b_vonabisb", "ListBox4", "10", "5", "30", 30, between(5, 10));
    row("a bis b, reversed by one", "b_vonabisb", "ListBox4", "5", "4", "30", 30, between(4, 5));
    // Leading blanks and a plus sign are accepted and "%111" is binary, giving 7 lines. A trailing
    // blank is refused (see badTextIsReportedAndNothingAppended).
    row("count with prefix and blanks", "b_wuerfelzahlen", "ListBox2", "a", "b", "  +%111", 7,
        [](Oracle &o) { return o.below(6) + 1; });
    // The largest count the range check allows.
    row("largest count", "b_wuerfelzahlen", "ListBox2", "a", "b", "65535", 65535,
        [](Oracle &o) { return o.below(6) + 1; });
}

void TestNumberLists::countedGenerators()
{
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, list);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, count);
    QFETCH(int, lines);
    QFETCH(Draw, draw);

    setField("e_a", a);
    setField("e_b", b);
    setField("e_anzahl", count);
    // The button name is stored as bytes; constData gives the char pointer that click expects.
    click(button.constData());

    // A fresh oracle from seed matches the program, because init set randseed to the same value
    // and this is the first click.
    Oracle oracle(seed);
    QCOMPARE(this->lines(list.constData()), expectedRun(oracle, lines, draw));
    QVERIFY(errorDialogs->messages.isEmpty());
    // The fields are read, never changed.
    QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->text(), count);
    // Only the button's own list changed.
    QCOMPARE(allLines().size(), 5 + lines);
}

void TestNumberLists::countZeroAppendsNothing()
{
    // Bounds that parse, so "a bis b" is not refused over them. The count field keeps the text the
    // form starts with, and the test expects neither lines nor an error from any of the four
    // buttons.
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("2"));
    for (const char *button :
        { "b_von0bis10", "b_wuerfelzahlen", "b_nurdreistellig", "b_vonabisb" })
        click(button);
    // Only the five list names, so every list is still empty.
    QCOMPARE(allLines().size(), 5);
    QVERIFY(errorDialogs->messages.isEmpty());
}

void TestNumberLists::clicksAccumulateAndRestartNumbering()
{
    setField("e_anzahl", QStringLiteral("2"));
    // Two clicks on the same list keep both runs, and each run is numbered from 1.
    click("b_von0bis10");
    click("b_von0bis10");
    Oracle oracle(seed);
    const auto draw = [](Oracle &o) { return o.below(11); };
    const QStringList first = expectedRun(oracle, 2, draw);
    // The expected numbering is 1, 2, 1, 2, while the values continue the one sequence across both
    // runs.
    QCOMPARE(lines("ListBox1"), first + expectedRun(oracle, 2, draw));
}

void TestNumberLists::clearingEmptiesAllListsAndNumberingRestarts()
{
    setField("e_anzahl", QStringLiteral("3"));
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("3"));
    // Every generator is clicked once, "solange bis 6" included, so all five lists have lines
    // before the clear.
    for (const char *button :
        { "b_von0bis10", "b_wuerfelzahlen", "b_nurdreistellig", "b_vonabisb", "b_solangebis6" })
        click(button);
    for (const char *list : { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" })
        QVERIFY(!lines(list).isEmpty());

    // Clearing acts on all five lists at once.
    click("b_loeschen");
    QCOMPARE(allLines().size(), 5);

    // Reset again because the clicks above drew from the generator. The next run must then begin
    // seed's sequence and be numbered from 1.
    randseed = seed;
    click("b_wuerfelzahlen");
    Oracle oracle(seed);
    QCOMPARE(lines("ListBox2"), expectedRun(oracle, 3, [](Oracle &o) { return o.below(6) + 1; }));
}

void TestNumberLists::untilSixIgnoresCountAndEndsOnFirstSix()
{
    // A text no parser accepts. "solange bis 6" does not read the count, so no error is expected.
    setField("e_anzahl", QStringLiteral("kein Wert"));
    Oracle oracle(seed);
    QStringList expected;
    // Twenty runs in a row modelled on one oracle. Each run restarts numbering at 1 and rolls
    // until a 6, so the last line of each run shows 6.
    for (int run = 0; run < 20; ++run) {
        click("b_solangebis6");
        int i = 0;
        int zz = 0;
        do {
            zz = oracle.below(6) + 1;
            expected << QStringLiteral("%1:  %2").arg(++i).arg(zz);
        } while (zz != 6);
    }
    QCOMPARE(lines("ListBox5"), expected);
    QVERIFY(errorDialogs->messages.isEmpty());
    // The last expected line is the six that ended the twentieth run.
    QVERIFY(expected.last().endsWith(QLatin1String(":  6")));
}

void TestNumberLists::badTextIsReportedAndNothingAppended_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");

    // Each row gives the button, the three field texts, and the single message the click must
    // report.
    const auto row = [](const char *name, const char *button, const char *a, const char *b,
                         const char *count, const char *message) {
        QTest::newRow(name) << QByteArray(button) << QString::fromUtf8(a) << QString::fromUtf8(b)
                            << QString::fromUtf8(count) << QString::fromUtf8(message);
    };
    // The count must be the whole text, so a trailing blank or letter makes it invalid, though
    // leading blanks pass (see countedGenerators).
    row("trailing blank", "b_von0bis10", "1", "2", "7 ", "\"7 \" is an invalid integer.");
    row("letter after digit", "b_wuerfelzahlen", "1", "2", "7a", "\"7a\" is an invalid integer.");
    row("empty count", "b_nurdreistellig", "1", "2", "", "\"\" is an invalid integer.");
    // A sign or a radix prefix with no digits after it is invalid.
    row("lone minus", "b_von0bis10", "1", "2", "-", "\"-\" is an invalid integer.");
    row("lone dollar", "b_von0bis10", "1", "2", "$", "\"$\" is an invalid integer.");
    // These parse but fall outside 0..65535, so the range message is reported, whether the value
    // is below or above the range.
    row("minus one", "b_wuerfelzahlen", "1", "2", "-1", "\"-1\" is not between 0 and 65535.");
    row("65536", "b_nurdreistellig", "1", "2", "65536", "\"65536\" is not between 0 and 65535.");
    row("65537", "b_von0bis10", "1", "2", "65537", "\"65537\" is not between 0 and 65535.");
    // Only "a bis b" reads the bounds, and an "a" in the first field is refused at once.
    row("initial bounds", "b_vonabisb", "a", "b", "5", "\"a\" is an invalid integer.");
    // The fields are checked a, then b, then the count. With all three invalid, only the first is
    // named, and one message is expected per click.
    row("a named before b", "b_vonabisb", "x", "y", "z", "\"x\" is an invalid integer.");
    row("a out of range first", "b_vonabisb", "-1", "y", "5", "\"-1\" is not between 0 and 65535.");
    // b is checked only once a is valid, and the count only once both bounds are.
    row("b after a", "b_vonabisb", "3", "b", "5", "\"b\" is an invalid integer.");
    row("b out of range", "b_vonabisb", "3", "70000", "5", "\"70000\" is not between 0 and 65535.");
    row("count after bounds", "b_vonabisb", "3", "4", "fünf", "\"fünf\" is an invalid integer.");
}

void TestNumberLists::badTextIsReportedAndNothingAppended()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, count);
    QFETCH(QString, message);

    // Some lines in every list beforehand, which must stay exactly as they are.
    setField("e_anzahl", QStringLiteral("2"));
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("4"));
    for (const char *generator :
        { "b_von0bis10", "b_wuerfelzahlen", "b_nurdreistellig", "b_vonabisb", "b_solangebis6" })
        click(generator);
    // All five lists with their names; the refused click must leave this unchanged.
    const QStringList before = allLines();

    setField("e_a", a);
    setField("e_b", b);
    setField("e_anzahl", count);
    // Restarts the sequence, so any draw by the refused click would show up as a shift in the run
    // that follows.
    randseed = seed;
    click(button.constData());

    // Exactly one message: the first problem found.
    QCOMPARE(errorDialogs->messages, QStringList { message });
    QCOMPARE(allLines(), before);

    // Nothing was drawn either: after OK the next click starts the seed's sequence.
    setField("e_anzahl", QStringLiteral("4"));
    // ListBox1 already holds the two setup lines, so the new run is compared from the third line
    // on.
    click("b_von0bis10");
    Oracle oracle(seed);
    QCOMPARE(
        lines("ListBox1").mid(2), expectedRun(oracle, 4, [](Oracle &o) { return o.below(11); }));
}

void TestNumberLists::fullListRefusesClickAndNextClickWorks()
{
    // ListBox3's model is limited to 10 lines, so the limit is reached with a few clicks.
    auto *list = form->findChild<NumberList *>(QStringLiteral("ListBox3"));
    list->lines()->setCapacityForTesting(10);
    setField("e_anzahl", QStringLiteral("6"));
    // The first 6 lines fit (0 + 6 ≤ 10). The second click would need 12 and is refused whole; its
    // message names the 6 more, the 6 present and the 10 allowed.
    click("b_nurdreistellig");
    click("b_nurdreistellig");
    QCOMPARE(errorDialogs->messages,
        QStringList { QStringLiteral(
            "Die Liste kann nicht 6 weitere Zeilen aufnehmen: Sie enthält schon 6 von "
            "höchstens 10.") });
    QCOMPARE(lines("ListBox3").size(), 6);

    // 4 more lines make exactly 10 and are accepted, so the limit is inclusive. The last line is
    // numbered 4 because the new run is numbered from 1.
    setField("e_anzahl", QStringLiteral("4"));
    click("b_nurdreistellig");
    QCOMPARE(lines("ListBox3").size(), 10);
    QCOMPARE(lines("ListBox3").last().section(u':', 0, 0), QStringLiteral("4"));
}

void TestNumberLists::contextMenusOfferTheDrawAndTheSeed()
{
    // The entries every list's menu shares, in order.
    const QStringList common = { "Rückgängig", "Wiederherstellen", "", "Kopieren", "Alle kopieren",
        "Speichern unter…", "Öffnen…", "Hinzufügen…", "Drucken…", "Statistik…", "Großanzeige",
        "Ziehungsprotokoll…", "Ziehung nachprüfen…", "" };
    for (const char *list : { "ListBox1", "ListBox3", "ListBox5" })
        QCOMPARE(contextMenu(list), (common + QStringList { "Startwert…", "", "Hilfe" }));
    // ListBox2 adds the dice-per-line entry before the seed entry, and ListBox4 adds its three
    // drawing modes.
    QCOMPARE(contextMenu("ListBox2"),
        (common + QStringList { "Würfel je Zeile", "Startwert…", "", "Hilfe" }));
    QCOMPARE(contextMenu("ListBox4"),
        (common
            + QStringList { "Mit Wiederholung", "Ohne Wiederholung", "Ohne Zurücklegen",
                "Startwert…", "", "Hilfe" }));
    // Checking the entry is what the next click of "a bis b" reads.
    contextMenu("ListBox4", QStringLiteral("Ohne Wiederholung"));
    // The test expects the entry chosen in the menu to be this checkable action, which the form
    // finds by object name.
    QVERIFY(form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->isChecked());
}

void TestNumberLists::withoutRepetitionDrawsTheShuffle()
{
    // One oracle for the whole test, because the three clicks draw one after another from the
    // generator.
    Oracle oracle(seed);
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(true);
    // Numbers lines like expectedRun, but from values drawn all at once.
    const auto numbered = [](const std::vector<int> &numbers) {
        QStringList result;
        for (std::size_t i = 0; i < numbers.size(); ++i)
            result << QStringLiteral("%1:  %2").arg(i + 1).arg(numbers[i]);
        return result;
    };
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("49"));
    setField("e_anzahl", QStringLiteral("6"));
    click("b_vonabisb");
    // Six different numbers from 1 through 49.
    QStringList expected = numbered(oracle.withoutRepetition(1, 49, 6));
    // Bounds in either order, a whole class in a drawn order.
    setField("e_a", QStringLiteral("28"));
    setField("e_b", QStringLiteral("1"));
    setField("e_anzahl", QStringLiteral("28"));
    click("b_vonabisb");
    // 28 draws from 1..28 give each number exactly once, in the drawn order.
    expected << numbered(oracle.withoutRepetition(1, 28, 28));
    QCOMPARE(lines("ListBox4"), expected);

    // Unchecked again, "a bis b" draws with repetition from where the generator is.
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(false);
    setField("e_anzahl", QStringLiteral("40"));
    click("b_vonabisb");
    // The bounds are still 28 and 1, so each value is 1 plus the remainder over 28, continuing
    // from where the two shuffles left the generator.
    expected << expectedRun(oracle, 40, [](Oracle &o) { return 1 + o.remainder(28); });
    QCOMPARE(lines("ListBox4"), expected);
    QCOMPARE(errorDialogs->messages, QStringList());
}

void TestNumberLists::tooManyWithoutRepetitionDrawsNothing()
{
    Oracle oracle(seed);
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(true);
    setField("e_a", QStringLiteral("49"));
    setField("e_b", QStringLiteral("1"));
    setField("e_anzahl", QStringLiteral("50"));
    click("b_vonabisb");
    // 50 distinct numbers cannot come from 1..49, so the click is refused with one message.
    QCOMPARE(errorDialogs->messages,
        QStringList { QStringLiteral("Ohne Wiederholung lassen sich nicht 50 Zahlen ziehen: "
                                     "Zwischen 1 und 49 liegen nur 49 verschiedene.") });
    // Only the list names, so nothing was appended to any list.
    QCOMPARE(
        allLines(), (QStringList { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" }));
    // Nothing was drawn: the next click continues the generator's sequence unchanged.
    setField("e_anzahl", QStringLiteral("49"));
    click("b_vonabisb");
    QStringList expected;
    // 49 of 49 is allowed. The oracle has drawn nothing yet, so matching it shows the refused
    // click took nothing from the generator.
    const std::vector<int> numbers = oracle.withoutRepetition(1, 49, 49);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        expected << QStringLiteral("%1:  %2").arg(i + 1).arg(numbers[i]);
    QCOMPARE(lines("ListBox4"), expected);
}

void TestNumberLists::seedDialogShowsAndSetsTheSeed()
{
    // The dialog must show the seed set here as its starting text.
    SeedWith(5489);
    QString shown;
    QString title;
    // Typing 777 and accepting is the same as pressing OK.
    contextMenu("ListBox2", QStringLiteral("Startwert…"), [&](QDialog &dialog) {
        title = dialog.windowTitle();
        auto *field = dialog.findChild<QLineEdit *>();
        shown = field->text();
        field->setText(QStringLiteral("777"));
        dialog.accept();
    });
    QCOMPARE(title, QStringLiteral("Startwert"));
    QCOMPARE(shown, QStringLiteral("5489"));
    QCOMPARE(SeedInUse(), 777u);
    // The next clicks are those of a program started from 777.
    setField("e_anzahl", QStringLiteral("20"));
    click("b_wuerfelzahlen");
    // Twenty dice from a fresh oracle at 777: accepting a new seed restarted the sequence.
    Oracle oracle(777);
    QCOMPARE(lines("ListBox2"), expectedRun(oracle, 20, [](Oracle &o) { return o.below(6) + 1; }));
}

void TestNumberLists::seedDialogStartsAnewOnlyWhenAsked_data()
{
    // What is typed into the field ("" leaves it), how the dialog is closed, and the seed the
    // generator starts anew from (-1: it goes on where it was).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<qint64>("restart");
    QTest::newRow("OK, unchanged") << QString() << QStringLiteral("OK") << qint64(-1);
    QTest::newRow("Enter, unchanged") << QString() << QStringLiteral("Enter") << qint64(-1);
    // "$1571" is hexadecimal for 5489, the seed already in use. A value equal to the current seed
    // counts as unchanged, so Enter does not restart.
    QTest::newRow("Enter, the same value in hex")
        << QStringLiteral("$1571") << QStringLiteral("Enter") << qint64(-1);
    // Escape and Abbrechen discard the typed 777, so the generator goes on.
    QTest::newRow("Escape after a change")
        << QStringLiteral("777") << QStringLiteral("Escape") << qint64(-1);
    QTest::newRow("Abbrechen after a change")
        << QStringLiteral("777") << QStringLiteral("Cancel") << qint64(-1);
    // "Von vorn" restarts even when the seed is unchanged.
    QTest::newRow("Von vorn, unchanged") << QString() << QStringLiteral("Von vorn") << qint64(5489);
    QTest::newRow("Von vorn after a change")
        << QStringLiteral("777") << QStringLiteral("Von vorn") << qint64(777);
    // Accepting a different value restarts from it, and 0 is an allowed seed.
    QTest::newRow("OK after a change")
        << QStringLiteral("777") << QStringLiteral("OK") << qint64(777);
    QTest::newRow("Enter after a change")
        << QStringLiteral("0") << QStringLiteral("Enter") << qint64(0);
}

void TestNumberLists::seedDialogStartsAnewOnlyWhenAsked()
{
    QFETCH(QString, typed);
    QFETCH(QString, closing);
    QFETCH(qint64, restart);
    // Starts the generator from 5489, so the first 8 dice come from the start of that sequence.
    form->startFrom(5489);
    setField("e_anzahl", QStringLiteral("8"));
    click("b_wuerfelzahlen");
    bool closed = false;
    contextMenu("ListBox2", QStringLiteral("Startwert…"), [&](QDialog &dialog) {
        auto *field = dialog.findChild<QLineEdit *>();
        QCOMPARE(field->text(), QStringLiteral("5489"));
        // selectAll makes the typed keys replace the shown 5489 instead of adding to it.
        if (!typed.isEmpty()) {
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        // Each way of closing uses real key or mouse events, so the dialog's own default-button
        // and Escape handling decide the outcome.
        if (closing == QStringLiteral("Enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (closing == QStringLiteral("Escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else if (closing == QStringLiteral("OK"))
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        else if (closing == QStringLiteral("Cancel"))
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        else
            QTest::mouseClick(
                dialog.findChild<QPushButton *>(QStringLiteral("vonVorn")), Qt::LeftButton);
        // The dialog must have closed by itself. If it didn't, rejecting it ends the modal loop,
        // so the test fails on closed instead of hanging.
        closed = !dialog.isVisible();
        if (!closed)
            dialog.reject();
    });
    QVERIFY(closed);
    // Without a restart, the seed in use stays 5489.
    QCOMPARE(SeedInUse(), restart < 0 ? 5489u : std::uint32_t(restart));
    click("b_wuerfelzahlen");
    const auto die = [](Oracle &o) { return o.below(6) + 1; };
    Oracle oracle(5489);
    QStringList expected = expectedRun(oracle, 8, die);
    // Without a restart, the second 8 dice continue 5489's sequence after the first 8. With a
    // restart, they begin the new seed's sequence at its start.
    if (restart < 0) {
        expected << expectedRun(oracle, 8, die);
    } else {
        Oracle anew(static_cast<std::uint32_t>(restart));
        expected << expectedRun(anew, 8, die);
    }
    QCOMPARE(lines("ListBox2"), expected);
}

void TestNumberLists::badSeedIsRefusedInTheDialog_data()
{
    QTest::addColumn<QString>("text");
    // One more than the largest 32-bit value.
    QTest::newRow("one past the largest") << QStringLiteral("4294967296");
    QTest::newRow("minus one") << QStringLiteral("-1");
    // Negative texts whose 64-bit wrap would lie in range: 1 and 4294967295.
    QTest::newRow("negated hex, wraps to 1") << QStringLiteral("-$FFFFFFFFFFFFFFFF");
    // QString(64, u'1') gives 64 binary ones after the "-%".
    QTest::newRow("negated binary, wraps to 1") << QStringLiteral("-%") + QString(64, u'1');
    QTest::newRow("negated hex, wraps to the largest") << QStringLiteral("-$FFFFFFFF00000001");
    // A trailing blank makes it invalid, as with the count fields.
    QTest::newRow("not a number") << QStringLiteral("5489 ");
}

void TestNumberLists::badSeedIsRefusedInTheDialog()
{
    QFETCH(QString, text);
    SeedWith(5489);
    setField("e_anzahl", QStringLiteral("3"));
    // Three dice are drawn before the dialog opens, so "went on" can be told apart from "started
    // anew".
    click("b_wuerfelzahlen");
    bool stayedOpen = false;
    QString problem;
    // Opened from ListBox1's menu, yet the dice checked afterwards are ListBox2's: the seed
    // belongs to the generator all the lists draw from.
    contextMenu("ListBox1", QStringLiteral("Startwert…"), [&](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(text);
        // The accept is refused: the dialog stays visible and shows the problem in the label named
        // "fehler".
        dialog.accept();
        stayedOpen = dialog.isVisible();
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->objectName() == QStringLiteral("fehler"))
                problem = label->text();
        // Closes the dialog so the menu's trigger can return.
        dialog.reject();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(problem,
        QStringLiteral("„%1“ ist kein Startwert: Erlaubt sind ganze Zahlen von 0 bis "
                       "4294967295.")
            .arg(text));
    QCOMPARE(SeedInUse(), 5489u);
    // The generator went on where it was.
    click("b_wuerfelzahlen");
    Oracle oracle(5489);
    QStringList expected = expectedRun(oracle, 3, [](Oracle &o) { return o.below(6) + 1; });
    expected << expectedRun(oracle, 3, [](Oracle &o) { return o.below(6) + 1; });
    QCOMPARE(lines("ListBox2"), expected);
}

std::vector<RunRecord> TestNumberLists::records(const char *list) const
{
    std::vector<RunRecord> result;
    // Each run the list's store holds, in order, gives one record with its seed, its output count
    // and its draw.
    for (const LineStore::Run &run :
        form->findChild<NumberList *>(QLatin1String(list))->lines()->store().runs())
        result.push_back(run.record());
    return result;
}

void TestNumberLists::chooseSeed(const QString &seed, bool anew)
{
    contextMenu("ListBox3", QStringLiteral("Startwert…"), [&](QDialog &dialog) {
        if (!seed.isEmpty())
            dialog.findChild<QLineEdit *>()->setText(seed);
        // "Von vorn" is its own button; accept is the OK path.
        if (anew)
            QTest::mouseClick(
                dialog.findChild<QPushButton *>(QStringLiteral("vonVorn")), Qt::LeftButton);
        else
            dialog.accept();
    });
}

void TestNumberLists::runRecordsFollowTheSeed()
{
    using Seeds = std::vector<std::pair<std::uint32_t, std::uint64_t>>;
    // Pairs of the run's seed and the outputs already used when the run began.
    const auto seeds = [this](const char *list) {
        Seeds result;
        for (const RunRecord &record : records(list))
            result.emplace_back(record.seed, record.outputs);
        return result;
    };
    // Started as --seed starts it; the outputs are counted across all five lists.
    form->startFrom(5489);
    setField("e_anzahl", QStringLiteral("8"));
    click("b_wuerfelzahlen");
    setField("e_anzahl", QStringLiteral("5"));
    click("b_von0bis10");
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("99"));
    click("b_vonabisb");
    click("b_wuerfelzahlen");
    // A worked count: ListBox2's 8 dice use outputs 0..7, ListBox1's 5 numbers begin at 8, and the
    // 5 "a bis b" numbers begin at 13 and take 10, so ListBox2's second run begins at 23.
    QCOMPARE(seeds("ListBox2"), (Seeds { { 5489, 0 }, { 5489, 23 } }));
    QCOMPARE(seeds("ListBox1"), (Seeds { { 5489, 8 } }));
    // "a bis b" takes two outputs a number.
    QCOMPARE(seeds("ListBox4"), (Seeds { { 5489, 13 } }));
    // The record keeps the kind, the bounds as read from the fields, and whether the run was drawn
    // without repetition.
    const RunDraw vonabisb { DrawKind::VonAbisB, { 1, 99 }, false };
    QCOMPARE(records("ListBox4").front().draw, vonabisb);
    QCOMPARE(records("ListBox2").front().draw,
        (RunDraw { DrawKind::Wuerfelzahlen, DrawRules::wuerfelRange, false }));

    // A new seed: the next run starts its sequence. Unchanged with OK, the generator goes on;
    // "Von vorn" starts it anew.
    chooseSeed(QStringLiteral("777"), false);
    click("b_wuerfelzahlen");
    chooseSeed({}, false);
    click("b_wuerfelzahlen");
    chooseSeed({}, true);
    click("b_wuerfelzahlen");
    QCOMPARE(seeds("ListBox2"),
        (Seeds { { 5489, 0 }, { 5489, 23 }, { 777, 0 }, { 777, 5 }, { 777, 0 } }));
    // Each entry pairs the index of the first run under a seed with that seed.
    const auto starts = [this](const char *list) {
        std::vector<std::pair<std::int64_t, std::uint32_t>> result;
        for (const SeedStart &start :
            form->findChild<NumberList *>(QLatin1String(list))->lines()->store().seedStarts(true))
            result.emplace_back(start.firstRun, start.seed);
        return result;
    };
    using Starts = std::vector<std::pair<std::int64_t, std::uint32_t>>;
    // ListBox1 has only run 0, yet lists 777 at index 1: a seed chosen after a list's last run is
    // listed at the index its next run will have.
    QCOMPARE(starts("ListBox2"), (Starts { { 0, 5489 }, { 2, 777 }, { 4, 777 } }));
    QCOMPARE(starts("ListBox1"), (Starts { { 0, 5489 }, { 1, 777 } }));

    // Emptied, the lists go on with the generator where it is.
    click("b_loeschen");
    // After emptying, only the seed in use remains, at index 0.
    QCOMPARE(starts("ListBox2"), (Starts { { 0, 777 } }));
    click("b_von0bis10");
    // Clearing did not restart the generator. ListBox1's new run begins at output 5 of 777, after
    // the 5 dice drawn since "Von vorn".
    QCOMPARE(seeds("ListBox1"), (Seeds { { 777, 5 } }));
    QCOMPARE(seeds("ListBox2"), Seeds {});
    QCOMPARE(starts("ListBox1"), (Starts { { 0, 777 } }));
}

void TestNumberLists::aRunIsReplayedFromItsRecord_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("withoutRepetition");
    QTest::newRow("0 bis 10") << QByteArray("b_von0bis10") << QByteArray("ListBox1") << false;
    QTest::newRow("Würfelzahlen") << QByteArray("b_wuerfelzahlen") << QByteArray("ListBox2")
                                  << false;
    QTest::newRow("nur dreistellig")
        << QByteArray("b_nurdreistellig") << QByteArray("ListBox3") << false;
    QTest::newRow("a bis b") << QByteArray("b_vonabisb") << QByteArray("ListBox4") << false;
    // The same button and list as the row before, with the drawing mode switched.
    QTest::newRow("a bis b ohne Wiederholung")
        << QByteArray("b_vonabisb") << QByteArray("ListBox4") << true;
    QTest::newRow("solange bis 6")
        << QByteArray("b_solangebis6") << QByteArray("ListBox5") << false;
}

void TestNumberLists::aRunIsReplayedFromItsRecord()
{
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, list);
    QFETCH(bool, withoutRepetition);
    // Set before any click, so every "a bis b" run in this row uses the same mode.
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(withoutRepetition);
    // Reversed bounds 90 and 7 give the range 7..90, 84 numbers, and each counted run has 37
    // lines.
    setField("e_a", QStringLiteral("90"));
    setField("e_b", QStringLiteral("7"));
    setField("e_anzahl", QStringLiteral("37"));
    // Runs of every list before and between, and a new seed, so that the runs begin deep into
    // the generator's sequence.
    for (const char *other : { "b_wuerfelzahlen", "b_vonabisb", "b_solangebis6" })
        click(other);
    click(button.constData());
    // A new seed between runs, so the runs checked come from two different seeds.
    form->startFrom(4711);
    click("b_nurdreistellig");
    click(button.constData());
    click(button.constData());

    const LineStore store = form->findChild<NumberList *>(QLatin1String(list.constData()))
                                ->lines()
                                ->store()
                                .snapshot();
    // Read from the snapshot taken just above.
    const auto runs = store.runs();
    // Every list has at least three runs here: the button's own click before the new seed and the
    // two after it.
    QVERIFY(runs.size() >= 3);
    for (std::size_t run = runs.size() - 3; run < runs.size(); ++run) {
        const RunRecord record = runs[run].record();
        QStringList drawn;
        // The rows from the run's first to endOf(run) are the run's lines; numberAt gives the bare
        // number without its numbering.
        for (int row = runs[run].first; row < store.endOf(run); ++row)
            drawn << QString::number(store.numberAt(row));
        // The standard MT19937 from the seed, past the outputs, mapped as the button maps.
        Oracle oracle(record.seed);
        oracle.skip(record.outputs);
        QStringList expected;
        const NumberRange range = record.draw.range;
        // For example, 7..90 gives 84.
        const int size = range.highest - range.lowest + 1;
        if (record.draw.withoutRepetition) {
            // Without repetition, all 37 values come at once from the oracle's shuffle.
            for (int number : oracle.withoutRepetition(range.lowest, range.highest, 37))
                expected << QString::number(number);
        } else if (record.draw.kind == DrawKind::SolangeBis6) {
            do
                expected << QString::number(oracle.below(6) + 1);
            while (expected.last() != QStringLiteral("6"));
        } else {
            // "a bis b" maps with remainder, the other buttons with below, each offset by the
            // range's lowest value.
            for (int k = 0; k < 37; ++k)
                expected << QString::number(range.lowest
                    + (record.draw.kind == DrawKind::VonAbisB ? oracle.remainder(size)
                                                              : oracle.below(std::uint32_t(size))));
        }
        QCOMPARE(drawn, expected);
        // The program's own replay draws them again, from any place the generator is at.
        QStringList replayed;
        // replay is given only the record, so it yields the same numbers whatever the live
        // generator has drawn since.
        for (std::uint16_t number : DrawRules::replay(record, 37))
            replayed << QString::number(number);
        QCOMPARE(replayed, expected);
    }
    // The last run's record keeps the mode this row set.
    QCOMPARE(runs.back().record().draw.withoutRepetition, withoutRepetition);
}

void TestNumberLists::diceSumTheNextRollsLineByLine()
{
    // The submenu: ten exclusive entries, one die checked at first.
    auto *choice = form->findChild<QMenu *>(QStringLiteral("wuerfelJeZeile"));
    QVERIFY(choice);
    QStringList entries;
    for (QAction *entry : choice->actions()) {
        QVERIFY(entry->isCheckable());
        entries << entry->text();
    }
    QCOMPARE(entries,
        (QStringList { "1 Würfel", "2 Würfel", "3 Würfel", "4 Würfel", "5 Würfel", "6 Würfel",
            "7 Würfel", "8 Würfel", "9 Würfel", "10 Würfel" }));
    // The first entry, one die, starts checked.
    QVERIFY(choice->actions().front()->isChecked());
    auto *list = form->findChild<NumberList *>(QStringLiteral("ListBox2"));
    // The list's accessible description begins with the current dice count, followed by the list's
    // tooltip.
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(list);
    // Then the hint on the list's menu.
    QCOMPARE(described->text(QAccessible::Description),
        QStringLiteral("Würfel je Zeile: 1. ") + list->toolTip());
    QVERIFY(list->toolTip().startsWith(QStringLiteral("Im Kontextmenü")));

    // Each line the sum of the next k rolls, from where the generator is.
    Oracle oracle(seed);
    // Each line is the sum of dice rolls of 1 to 6 each, so with 2 dice a line lies in 2..12.
    const auto sums = [&oracle](int dice, int count) {
        return expectedRun(oracle, count, [dice](Oracle &o) {
            int sum = 0;
            for (int roll = 0; roll < dice; ++roll)
                sum += o.below(6) + 1;
            return sum;
        });
    };
    QStringList expected;
    // The order 2, 3, 1, 10 tries a change away from one die, a change back to it, and ten as the
    // most.
    const int choices[] = { 2, 3, 1, 10 };
    for (const int dice : choices) {
        // The actions are named "wuerfel" plus the count; triggering one does what choosing it in
        // the menu does.
        form->findChild<QAction *>(QStringLiteral("wuerfel%1").arg(dice))->trigger();
        QCOMPARE(described->text(QAccessible::Description),
            QStringLiteral("Würfel je Zeile: %1. ").arg(dice) + list->toolTip());
        // Counts of 22, 23, 21 and 30 are all different, so each run's length also tells which
        // choice made it.
        setField("e_anzahl", QStringLiteral("%1").arg(20 + dice));
        click("b_wuerfelzahlen");
        // sums keeps drawing from the one oracle, so each run continues the sequence after the
        // previous one.
        expected << sums(dice, 20 + dice);
        QCOMPARE(lines("ListBox2"), expected);
    }
    // Exclusive: the last one chosen is the only one checked.
    for (QAction *entry : choice->actions())
        QCOMPARE(entry->isChecked(), entry->data().toInt() == 10);
    // Each run's record names its dice and their range, and replays its lines.
    const std::vector<RunRecord> runs = records("ListBox2");
    // One run for each click.
    QCOMPARE(runs.size(), std::size_t(4));
    for (std::size_t run = 0; run < runs.size(); ++run) {
        QCOMPARE(int(runs[run].draw.dice), choices[run]);
        // The record names the dice and the range diceRange gives for that many.
        QCOMPARE(runs[run].draw.range, DrawRules::diceRange(choices[run]));
        const int count = 20 + choices[run];
        // Replayed from the record alone, then compared with the stored numbers row by row from
        // the run's first row.
        const std::vector<std::uint16_t> again = DrawRules::replay(runs[run], std::size_t(count));
        const NumberListModel *model = list->lines();
        for (int k = 0; k < count; ++k)
            QCOMPARE(again[std::size_t(k)],
                model->store().numberAt(model->store().runs()[run].first + k));
    }
    QCOMPARE(errorDialogs->messages, QStringList());
}

QTEST_MAIN(TestNumberLists)
#include "tst_numberlists.moc"
