// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "errorcollector.h"
#include "linetextwriter.h"
#include "listhistory.h"
#include "listopener.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "oracle.h"
#include "random.h"
#include "savedialog.h"
#include "tfgenerator.h"
#include "urn.h"

#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Passed to randseed in init and to each Oracle, so the oracle predicts the window's draws.
constexpr std::uint32_t seed = 20261217;

// The urn as the tests reckon it: a pool lowest..highest into which every ticket drawn so far is
// swapped in turn from wherever it lies, then the next tickets by the oracle's shuffle. Built
// afresh each time: nothing of it is kept between clicks.
std::vector<int> drawFromUrn(
    Oracle &oracle, int lowest, int highest, const std::vector<int> &drawn, int count)
{
    // Example: bounds 1 to 20 give a pool of 20 tickets, pool[i] = 1 + i at the start.
    const int n = highest - lowest + 1;
    std::vector<int> pool(std::size_t(n), 0);
    // where[v - lowest] is the position of ticket v in pool. swapAt keeps it in step, so each
    // drawn ticket is found without a search.
    std::vector<int> where(std::size_t(n), 0);
    std::iota(pool.begin(), pool.end(), lowest);
    std::iota(where.begin(), where.end(), 0);
    const auto swapAt = [&](int a, int b) {
        std::swap(pool[std::size_t(a)], pool[std::size_t(b)]);
        where[std::size_t(pool[std::size_t(a)] - lowest)] = a;
        where[std::size_t(pool[std::size_t(b)] - lowest)] = b;
    };
    // Each drawn ticket is moved to position k, which rebuilds the pool as the drawing left it:
    // the first drawn.size() slots hold the drawn tickets in order. Every drawn value must lie
    // within lowest..highest and appear only once.
    for (int k = 0; k < int(drawn.size()); ++k)
        swapAt(k, where[std::size_t(drawn[std::size_t(k)] - lowest)]);
    std::vector<int> tickets;
    for (int k = int(drawn.size()); k < int(drawn.size()) + count; ++k) {
        // One step of a Fisher-Yates shuffle: position k takes a ticket from k..n-1. Example: n=10
        // with 5 drawn picks slot 5 + remainder(5). count must not exceed the tickets left.
        swapAt(k, k + oracle.remainder(n - k));
        tickets.push_back(pool[std::size_t(k)]);
    }
    return tickets;
}

} // namespace

// "Ohne Zurücklegen" through the window's controls: an urn of a to b whose tickets stay out
// across clicks, refills, refusals, undo and redo, and what a screen reader hears of it.
class TestUrn : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function and cleanup after it, so every test starts with
    // a new window, seed and urn of 1 to 500.
    void init();
    void cleanup();
    void clicksDrawTheShuffleOfOneClick_data();
    void clicksDrawTheShuffleOfOneClick();
    void refusesWhatTheUrnDoesNotHold_data();
    void refusesWhatTheUrnDoesNotHold();
    void fillsAgain_data();
    void fillsAgain();
    void undoAndRedoFollowAPlainModel();
    void menuNamesAndStepNames();
    void runsTellTheirUrn_data();
    void runsTellTheirUrn();
    void textsOfALargeUrn();
    void filesKeepTheirUrns();
    void goesOnAfterABreak_data();
    void goesOnAfterABreak();

private:
    void choose(const QString &mode);
    void setField(const char *name, const QString &text);
    void click(int count);
    void clear();
    NumberListModel *urnList() const;
    // The numbers of the "a bis b" list.
    std::vector<int> numbers() const;
    QString description() const;

    std::unique_ptr<Tfgenerator> form;
    std::unique_ptr<ErrorCollector> errors;
};

void TestUrn::init()
{
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Set after the window is built and before any click, so the first click draws what
    // Oracle(seed) predicts.
    randseed = std::int32_t(seed);
    // Only the list of "von a bis b" is switched to the urn.
    choose(QStringLiteral("Ohne Zurücklegen"));
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("500"));
}

void TestUrn::cleanup()
{
    // The window goes first and the collector last, the reverse of the order init made them in.
    form.reset();
    errors.reset();
}

void TestUrn::choose(const QString &mode)
{
    // Picks the menu entry with this text from ListBox4's context menu.
    chooseFromContextMenu(form->findChild<NumberList *>(QStringLiteral("ListBox4")), mode);
}

void TestUrn::setField(const char *name, const QString &text)
{
    form->findChild<QLineEdit *>(QLatin1String(name))->setText(text);
}

void TestUrn::click(int count)
{
    // The count is set before every click, while the bounds stay as last set.
    setField("e_anzahl", QString::number(count));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("b_vonabisb")), Qt::LeftButton);
}

void TestUrn::clear()
{
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("b_loeschen")), Qt::LeftButton);
}

NumberListModel *TestUrn::urnList() const
{
    return form->findChild<NumberList *>(QStringLiteral("ListBox4"))->lines();
}

std::vector<int> TestUrn::numbers() const
{
    // Reads the numbers from the model's store, not from the text the view shows.
    const LineStore &store = urnList()->store();
    std::vector<int> result;
    for (int row = 0; row < store.lineCount(); ++row)
        result.push_back(store.numberAt(row));
    return result;
}

// Returns a marker text instead of failing, so that a QCOMPARE shows the whole description that
// was wrong.
QString TestUrn::description() const
{
    auto *view = form->findChild<NumberList *>(QStringLiteral("ListBox4"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    if (!list)
        return QStringLiteral("no interface");
    // What the list says of its urn, before the hint on its menu that it always gives.
    const QString text = list->text(QAccessible::Description);
    const QString hint = view->toolTip();
    if (hint.isEmpty() || !text.endsWith(hint))
        return QStringLiteral("no hint on the menu: ") + text;
    // Example: "Noch 5 von 20 Losen. " followed by the hint leaves "Noch 5 von 20 Losen" once ". "
    // is chopped. With nothing before the hint, the result is empty.
    QString urn = text.chopped(hint.size());
    if (!urn.isEmpty() && !urn.endsWith(QStringLiteral(". ")))
        return QStringLiteral("no sentence before the hint: ") + text;
    // At most two characters are chopped, so an empty remainder stays empty.
    urn.chop(std::min<qsizetype>(2, urn.size()));
    return urn;
}

void TestUrn::clicksDrawTheShuffleOfOneClick_data()
{
    QTest::addColumn<std::vector<int>>("counts");
    QTest::newRow("1 at a time") << std::vector<int> { 1 };
    QTest::newRow("3 at a time") << std::vector<int> { 3 };
    QTest::newRow("7 at a time") << std::vector<int> { 7 };
    QTest::newRow("1, 3 and 7 in turn") << std::vector<int> { 1, 3, 7 };
    QTest::newRow("7, 1 and 3 in turn") << std::vector<int> { 7, 1, 3 };
}

void TestUrn::clicksDrawTheShuffleOfOneClick()
{
    QFETCH(std::vector<int>, counts);
    Oracle oracle(seed);
    // The shuffle of all 500 tickets drawn in one click. However the clicks split it, the list
    // must end in this order.
    const std::vector<int> whole = oracle.withoutRepetition(1, 500, 500);
    // Clicks in turn as long as they fit; the last one that does not is refused and the rest
    // drawn in one.
    QStringList expectedErrors;
    std::vector<int> runLengths;
    // counts is used in turn, k wrapping around it, until all 500 tickets are out.
    for (std::size_t k = 0; 500 - int(numbers().size()) > 0; ++k) {
        const int left = 500 - int(numbers().size());
        int count = counts[k % counts.size()];
        // Example with counts {7}: after 71 clicks, 497 are drawn and 3 are left, so a click of 7
        // is refused and a click of 3 ends the urn.
        if (count > left) {
            const std::vector<int> before = numbers();
            click(count);
            // One ticket left takes the singular "ist nur noch 1"; more take "sind nur noch".
            expectedErrors << (left == 1
                    ? QStringLiteral("Ohne Zurücklegen lassen sich nicht %1 Lose ziehen: In der "
                                     "Urne ist nur noch 1 von 500 Losen.")
                          .arg(count)
                    : QStringLiteral("Ohne Zurücklegen lassen sich nicht %1 Lose ziehen: In der "
                                     "Urne sind nur noch %2 von 500 Losen.")
                          .arg(count)
                          .arg(left));
            // A refused click adds nothing to the list.
            QCOMPARE(numbers(), before);
            count = left;
        }
        click(count);
        runLengths.push_back(count);
    }
    QCOMPARE(errors->messages, expectedErrors);
    QCOMPARE(numbers(), whole);
    // Each click numbers its own tickets, the urn numbers them all.
    const LineStore &store = urnList()->store();
    // Each accepted click is one run, and all of them belong to one urn starting at run 0.
    QCOMPARE(store.runs().size(), runLengths.size());
    int row = 0;
    for (int length : runLengths) {
        for (int counter = 1; counter <= length; ++counter, ++row)
            QCOMPARE(int(store.counterAt(row)), counter);
    }
    const Urn urn(store);
    QVERIFY(urn.isOpen());
    QCOMPARE(urn.firstRun(), std::size_t(0));
    // Row 6 is the seventh ticket drawn from the urn.
    QCOMPARE(urn.placeText(6), std::string("Los 7 von 500"));
    QCOMPARE(description(), QStringLiteral("Noch 0 von 500 Losen"));

    // Empty, it refuses even one ticket, and the generator has not moved: filled anew, the urn
    // gives the oracle's next shuffle.
    errors->messages.clear();
    // An empty urn refuses even a single ticket, with its own message.
    click(1);
    QCOMPARE(errors->messages,
        QStringList { QStringLiteral("Ohne Zurücklegen lässt sich nicht 1 Los ziehen: Die Urne "
                                     "ist leer, alle 500 Lose sind gezogen.") });
    QCOMPARE(numbers(), whole);
    clear();
    click(9);
    // Refused clicks did not move the program's generator, so after the clear the oracle's next
    // shuffle must match.
    QCOMPARE(numbers(), oracle.withoutRepetition(1, 500, 9));
    QCOMPARE(description(), QStringLiteral("Noch 491 von 500 Losen"));
}

void TestUrn::refusesWhatTheUrnDoesNotHold_data()
{
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("3 left of 500") << 500 << 497 << 5
                                   << "Ohne Zurücklegen lassen sich nicht 5 Lose ziehen: In der "
                                      "Urne sind nur noch 3 von 500 Losen.";
    QTest::newRow("one left") << 500 << 499 << 2
                              << "Ohne Zurücklegen lassen sich nicht 2 Lose ziehen: In der Urne "
                                 "ist nur noch 1 von 500 Losen.";
    QTest::newRow("more than a full urn")
        << 20 << 0 << 21
        << "Ohne Zurücklegen lassen sich nicht 21 Lose ziehen: In der Urne sind nur noch 20 von "
           "20 Losen.";
    // Bounds 0 to 65535 make 65536 tickets; the count is grouped with dots.
    QTest::newRow("the largest urn, grouped")
        << 65535 << 65535 << 2
        << "Ohne Zurücklegen lassen sich nicht 2 Lose ziehen: In der Urne ist nur noch 1 von "
           "65.536 Losen.";
    // Bounds 0 to 7 make 8 tickets, all of them drawn.
    QTest::newRow("empty") << 7 << 8 << 1
                           << "Ohne Zurücklegen lässt sich nicht 1 Los ziehen: Die Urne ist leer, "
                              "alle 8 Lose sind gezogen.";
}

void TestUrn::refusesWhatTheUrnDoesNotHold()
{
    QFETCH(int, highest);
    QFETCH(int, drawn);
    QFETCH(int, count);
    QFETCH(QString, message);
    // The rows with 65535 and 7 start at 0; every other row starts at 1.
    const int lowest = highest == 65535 ? 0 : highest == 7 ? 0 : 1;
    // a gets the higher bound and b the lower one; the urn is lowest..highest either way.
    setField("e_a", QString::number(highest));
    setField("e_b", QString::number(lowest));
    Oracle oracle(seed);
    // Drawn in two clicks, so that the refusal comes from an urn made of runs.
    click(drawn / 2);
    click(drawn - drawn / 2);
    const std::vector<int> before = numbers();
    // Two clicks give the same tickets as one shuffle of drawn tickets.
    QCOMPARE(before, oracle.withoutRepetition(lowest, highest, drawn));
    QCOMPARE(errors->messages, QStringList());
    click(count);
    QCOMPARE(errors->messages, QStringList { message });
    QCOMPARE(numbers(), before);
    // Nothing was drawn: the tickets left come in the oracle's order, from where it stopped.
    errors->messages.clear();
    // Example: 500 tickets with 497 drawn leave 3.
    const int left = highest - lowest + 1 - drawn;
    click(left);
    std::vector<int> expected = before;
    // The oracle goes on from where the first shuffle left it, and drawFromUrn rebuilds the pool
    // from the tickets already out.
    const std::vector<int> rest = drawFromUrn(oracle, lowest, highest, before, left);
    expected.insert(expected.end(), rest.begin(), rest.end());
    QCOMPARE(numbers(), expected);
    QCOMPARE(errors->messages, QStringList());
}

void TestUrn::fillsAgain_data()
{
    QTest::addColumn<QString>("how");
    // filled: the next click draws from a full urn of 1 to 20. Otherwise it draws the 5 tickets
    // left.
    QTest::addColumn<bool>("filled");
    QTest::newRow("alle löschen") << "clear" << true;
    QTest::newRow("mode chosen from another") << "mode" << false;
    QTest::newRow("mode chosen from another, then again") << "mode, again" << true;
    QTest::newRow("other bounds") << "bounds" << true;
    QTest::newRow("a run with repetition between") << "with repetition" << true;
    QTest::newRow("the checked entry chosen again") << "again" << true;
    QTest::newRow("the checked entry chosen twice") << "again, again" << true;
    QTest::newRow("a new seed") << "seed" << false;
}

void TestUrn::fillsAgain()
{
    QFETCH(QString, how);
    QFETCH(bool, filled);
    setField("e_b", QStringLiteral("20"));
    Oracle oracle(seed);
    // 15 of 20 drawn leaves 5, which is just enough for the click of 5 at the end when the urn is
    // not refilled.
    click(15);
    const std::vector<int> first = oracle.withoutRepetition(1, 20, 15);
    QCOMPARE(numbers(), first);
    QCOMPARE(description(), QStringLiteral("Noch 5 von 20 Losen"));
    std::vector<int> kept = first;
    if (how == QLatin1String("clear")) {
        clear();
        kept.clear();
        QCOMPARE(numbers(), kept);
    } else if (how.startsWith(QLatin1String("mode"))) {
        choose(QStringLiteral("Ohne Wiederholung"));
        // Leaving the urn mode and coming back does not refill the urn.
        choose(QStringLiteral("Ohne Zurücklegen"));
        // Back from another way, with nothing drawn between, the urn is as it was.
        QCOMPARE(description(), QStringLiteral("Noch 5 von 20 Losen"));
        if (how.endsWith(QLatin1String("again"))) {
            choose(QStringLiteral("Ohne Zurücklegen"));
            // Filled at once, before the next click.
            QCOMPARE(description(), QString());
        }
    } else if (how == QLatin1String("bounds")) {
        // Bounds 1 to 30 start an urn of their own. Going back to 1 to 20 then starts a full urn
        // rather than taking up the old one.
        setField("e_b", QStringLiteral("30"));
        click(4);
        // This also advances the oracle past the four tickets the window drew.
        const std::vector<int> other = oracle.withoutRepetition(1, 30, 4);
        kept.insert(kept.end(), other.begin(), other.end());
        QCOMPARE(description(), QStringLiteral("Noch 26 von 30 Losen"));
        setField("e_b", QStringLiteral("20"));
    } else if (how == QLatin1String("with repetition")) {
        // Draws with repetition take one remainder of 20 for each number, in order, and end the
        // urn.
        choose(QStringLiteral("Mit Wiederholung"));
        click(2);
        const int a = 1 + oracle.remainder(20);
        kept.insert(kept.end(), { a, 1 + oracle.remainder(20) });
        QCOMPARE(description(), QString());
        choose(QStringLiteral("Ohne Zurücklegen"));
    } else if (how.startsWith(QLatin1String("again"))) {
        choose(QStringLiteral("Ohne Zurücklegen"));
        QCOMPARE(description(), QString());
        if (how.endsWith(QLatin1String("again, again")))
            choose(QStringLiteral("Ohne Zurücklegen"));
    } else if (how == QLatin1String("seed")) {
        // A new seed restarts the generator without refilling the urn, so the five tickets left
        // come out in Fresh Oracle(seed) order.
        form->startFrom(seed);
        oracle = Oracle(seed);
    }
    click(5);
    // Example without a refill: 15 were out, so 5 are left and this click empties the urn to "Noch
    // 0 von 20 Losen".
    const std::vector<int> next
        = filled ? oracle.withoutRepetition(1, 20, 5) : drawFromUrn(oracle, 1, 20, first, 5);
    kept.insert(kept.end(), next.begin(), next.end());
    QCOMPARE(numbers(), kept);
    QCOMPARE(description(),
        filled ? QStringLiteral("Noch 15 von 20 Losen") : QStringLiteral("Noch 0 von 20 Losen"));
    QCOMPARE(errors->messages, QStringList());
}

void TestUrn::undoAndRedoFollowAPlainModel()
{
    // A new seed on each run unless the environment variable fixes it. Every failure message names
    // the seed so that the run can be replayed.
    std::uint32_t testSeed = std::random_device {}();
    if (const QByteArray fixed = qgetenv("TRIMBALO_URN_SEED"); !fixed.isEmpty())
        testSeed = fixed.toUInt();
    std::mt19937 random(testSeed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    const QByteArray replay = "replay with TRIMBALO_URN_SEED=" + QByteArray::number(testSeed);

    // Each state of the list: its runs, each with its bounds' highest (the lowest is 1) and
    // whether it began an urn. Undo and redo move between them.
    struct Run
    {
        int highest;
        std::vector<int> tickets;
        bool urnStart;
    };
    using State = std::vector<Run>;
    // states[index] is what the list shows now. States after index are what redo can bring back.
    std::vector<State> states(1);
    std::size_t index = 0;
    Oracle oracle(seed);
    ListHistory *history = form->history();
    for (int step = 0; step < 300; ++step) {
        const State &now = states[index];
        // 0 to 5 click, 6 and 7 undo, 8 redo, 9 clear.
        const int what = below(10);
        const QByteArray context
            = replay + " (step " + QByteArray::number(step) + ", " + QByteArray::number(what) + ")";
        if (what < 6) {
            // Bounds 1 to 25 one time in four, otherwise 1 to 30, so runs often continue the urn
            // and sometimes break it.
            const int highest = below(4) == 0 ? 25 : 30;
            const int count = std::array { 1, 2, 3, 7, 12 }[std::size_t(below(5))];
            setField("e_b", QString::number(highest));
            // A click with the same bounds as the last run goes on with that urn. drawn then
            // collects the tickets of every run from the urn's starting run onward.
            const bool goesOn = !now.empty() && now.back().highest == highest;
            std::vector<int> drawn;
            if (goesOn) {
                std::size_t first = now.size() - 1;
                // The first run of a state always starts an urn, because the state before it was
                // empty, so this walk back stops.
                while (!now[first].urnStart)
                    --first;
                for (std::size_t run = first; run < now.size(); ++run)
                    drawn.insert(drawn.end(), now[run].tickets.begin(), now[run].tickets.end());
            }
            errors->messages.clear();
            click(count);
            // A refused click makes no new state and does not advance the oracle.
            if (count > highest - int(drawn.size())) {
                QVERIFY2(errors->messages.size() == 1, context);
            } else {
                QVERIFY2(errors->messages.isEmpty(), context);
                State next = now;
                next.push_back({ highest, drawFromUrn(oracle, 1, highest, drawn, count), !goesOn });
                // Redo states after index are dropped first. Example: size 5 at index 2 shrinks to
                // 3, and the push puts the new state at index 3.
                states.resize(++index);
                states.push_back(std::move(next));
            }
        } else if (what < 8) {
            // The model moves only when the window's history actually allowed the undo.
            if (history->canUndo()) {
                history->undo();
                QVERIFY2(index > 0, context);
                --index;
            }
        } else if (what < 9) {
            if (history->canRedo()) {
                history->redo();
                QVERIFY2(index + 1 < states.size(), context);
                ++index;
            }
        } else {
            clear();
            // A clear is a state of its own, so undo brings back the list as it was before.
            states.resize(++index);
            states.push_back({});
        }
        const State &shown = states[index];
        std::vector<int> expected;
        for (const Run &run : shown)
            expected.insert(expected.end(), run.tickets.begin(), run.tickets.end());
        QVERIFY2(numbers() == expected, context);
        const LineStore &store = urnList()->store();
        QVERIFY2(store.runs().size() == shown.size(), context);
        for (std::size_t run = 0; run < shown.size(); ++run)
            QVERIFY2(bool(store.runs()[run].urnStart) == shown[run].urnStart, context);
        // The description counts the tickets of the last urn: from its starting run to the end,
        // out of the last run's highest.
        if (!shown.empty()) {
            std::size_t first = shown.size() - 1;
            while (!shown[first].urnStart)
                --first;
            int drawn = 0;
            for (std::size_t run = first; run < shown.size(); ++run)
                drawn += int(shown[run].tickets.size());
            const QString text = QStringLiteral("Noch %1 von %2 Losen")
                                     .arg(shown.back().highest - drawn)
                                     .arg(shown.back().highest);
            QVERIFY2(description() == text, context + " " + description().toUtf8());
        }
    }
}

void TestUrn::menuNamesAndStepNames()
{
    auto *list = form->findChild<NumberList *>(QStringLiteral("ListBox4"));
    QStringList entries;
    // Only checkable entries are collected, with a mark on the checked one. The menu is then
    // closed from inside.
    withContextMenu(list, QPoint(10, 10), [&entries](QMenu &menu) {
        for (QAction *item : menu.actions())
            if (item->isCheckable())
                entries << item->text() + (item->isChecked() ? QStringLiteral(" ✓") : QString());
        menu.close();
    });
    QCOMPARE(
        entries, (QStringList { "Mit Wiederholung", "Ohne Wiederholung", "Ohne Zurücklegen ✓" }));
    // A new window draws with repetition until told otherwise.
    Tfgenerator another;
    // A new window starts with repetition; the urn mode chosen in init applies only to form.
    QVERIFY(another.findChild<QAction *>(QStringLiteral("mitWiederholung"))->isChecked());
    QVERIFY(!another.findChild<QAction *>(QStringLiteral("ohneZuruecklegen"))->isChecked());

    click(3);
    // The undo text gives the count in singular or plural, the bounds and the mode.
    QCOMPARE(form->history()->undoText(), QStringLiteral("3 Zahlen 1 bis 500 ohne Zurücklegen"));
    click(1);
    QCOMPARE(form->history()->undoText(), QStringLiteral("1 Zahl 1 bis 500 ohne Zurücklegen"));
    // An entry unchecked by a program leaves the draw with repetition, and says so.
    form->findChild<QAction *>(QStringLiteral("ohneZuruecklegen"))->setChecked(false);
    // Polled while events are processed, since the mode may change only once events have run.
    QTRY_VERIFY(form->findChild<QAction *>(QStringLiteral("mitWiederholung"))->isChecked());
    QVERIFY(!form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->isChecked());
}

void TestUrn::runsTellTheirUrn_data()
{
    QTest::addColumn<QString>("steps");
    // starts has one character per run, '1' when that run begins an urn. goesOn and the last
    // column are asked for bounds 1 to 10.
    QTest::addColumn<QString>("starts");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("firstRun");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("goesOn");
    // Steps: "uN:k" k tickets from an urn of 1 to N, "rN:k" k numbers of 1 to N with repetition,
    // "fill" the urn filled by choosing the draw, "cutK" the runs from K on cut off, "back" them
    // put back, "file" a file's urn of 1 to 10 appended, "open" one put in place of the runs.
    QTest::newRow("one urn in three runs") << "u10:3 u10:2 u10:1"
                                           << "100" << true << 0 << 6 << 10 << true;
    QTest::newRow("filled by the draw chosen") << "u10:3 fill u10:2"
                                               << "11" << true << 1 << 2 << 10 << true;
    QTest::newRow("filled, not yet drawn") << "u10:3 fill"
                                           << "1" << true << 0 << 3 << 10 << false;
    QTest::newRow("other bounds") << "u10:3 u20:2"
                                  << "11" << true << 1 << 2 << 20 << false;
    // A run with repetition leaves no open urn: size and drawn are 0.
    QTest::newRow("ended by a run with repetition") << "u10:3 r10:2"
                                                    << "10" << false << 0 << 0 << 0 << false;
    QTest::newRow("a new urn after a run with repetition") << "u10:3 r10:2 u10:1"
                                                           << "101" << true << 2 << 1 << 10 << true;
    // Cutting off the run drawn after a filling leaves the first run, and the urn counts as filled
    // again.
    QTest::newRow("undoing the run after a filling fills again")
        << "u10:3 fill u10:2 cut1"
        << "1" << true << 0 << 3 << 10 << false;
    // With the run of 1 to 20 cut off, the last run is of 1 to 10 again and the urn goes on.
    QTest::newRow("undoing a run of other bounds goes on") << "u10:3 u20:2 cut1"
                                                           << "1" << true << 0 << 3 << 10 << true;
    QTest::newRow("undone and redone") << "u10:3 u10:2 cut1 back"
                                       << "10" << true << 0 << 5 << 10 << true;
    QTest::newRow("undone after a filling, redone") << "u10:3 u10:2 cut1 fill back"
                                                    << "10" << true << 0 << 5 << 10 << false;
    QTest::newRow("a file's urn") << "u10:3 file"
                                  << "11" << true << 1 << 2 << 10 << false;
    QTest::newRow("a file's urn undone") << "u10:3 file cut1"
                                         << "1" << true << 0 << 3 << 10 << true;
    QTest::newRow("a file after a filling, undone") << "u10:3 fill file cut1"
                                                    << "1" << true << 0 << 3 << 10 << false;
    // Opened, the file's runs take the place of the list's, bringing their own urn with 2 drawn.
    QTest::newRow("a file's urn opened") << "u10:3 open"
                                         << "1" << true << 0 << 2 << 10 << true;
    QTest::newRow("a file's urn opened after a filling") << "u10:3 fill open"
                                                         << "1" << true << 0 << 2 << 10 << true;
    QTest::newRow("a file's urn opened, then filled") << "u10:3 open fill"
                                                      << "1" << true << 0 << 2 << 10 << false;
    QTest::newRow("empty") << ""
                           << "" << false << 0 << 0 << 0 << false;
}

void TestUrn::runsTellTheirUrn()
{
    QFETCH(QString, steps);
    QFETCH(QString, starts);
    QFETCH(bool, open);
    QFETCH(int, firstRun);
    QFETCH(int, drawn);
    QFETCH(int, size);
    QFETCH(bool, goesOn);
    LineStore store;
    LineStore::Cut cut;
    // Parses "uN:k" or "rN:k": N lies between the first character and ':', and k follows it. Lines
    // are 1 + next % N counted on from the store's line count. Example: a store of 3 lines given
    // "u10:2" gets 4 and 5.
    const auto append = [](LineStore &into, QStringView step) {
        const int highest = step.mid(1, step.indexOf(u':') - 1).toInt();
        const int count = step.mid(step.indexOf(u':') + 1).toInt();
        const bool fromUrn = step.startsWith(u'u');
        int next = into.lineCount();
        // fromUrn is passed for both flags of the record, so every "u" run is marked as drawn from
        // an urn.
        into.appendRun(
            RunRecord { { DrawKind::VonAbisB, { 1, std::uint16_t(highest) }, fromUrn, fromUrn } },
            std::size_t(count), [&next, highest] { return std::uint16_t(1 + next++ % highest); });
    };
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("fill")) {
            store.noteUrnFilled();
        } else if (step.startsWith(QLatin1String("cut"))) {
            // Only the latest cut is kept for a later "back".
            cut = store.cutRuns(std::size_t(step.mid(3).toInt()));
        } else if (step == QLatin1String("back")) {
            store.restoreRuns(std::move(cut));
        } else if (step == QLatin1String("open")) {
            LineStore file;
            append(file, u"u10:2");
            // The file's whole store is cut out, keeps its own urn and takes the place of the
            // runs, which are cut away into cut.
            LineStore::Cut shown = file.cutRuns(0);
            shown.keepOwnUrn();
            cut = store.cutRuns(0);
            store.restoreRuns(std::move(shown));
        } else if (step == QLatin1String("file")) {
            LineStore file;
            append(file, u"u10:2");
            // Appended, the file's runs follow the list's.
            store.appendStore(file);
        } else {
            append(store, step);
        }
    }
    QString shownStarts;
    for (const LineStore::Run &run : store.runs())
        shownStarts += run.urnStart ? u'1' : u'0';
    QCOMPARE(shownStarts, starts);
    const Urn urn(store);
    QCOMPARE(urn.isOpen(), open);
    QCOMPARE(int(urn.firstRun()), firstRun);
    QCOMPARE(urn.drawn(), std::int64_t(drawn));
    QCOMPARE(urn.size(), std::int64_t(size));
    QCOMPARE(urn.left(), std::int64_t(size - drawn));
    QCOMPARE(store.continuesUrn({ 1, 10 }), goesOn);
    // For bounds 1 to 10 the tickets left are those of a continued urn, otherwise a full 10.
    QCOMPARE(Urn::leftFor(store, { 1, 10 }), std::int64_t(goesOn ? size - drawn : 10));
    if (open) {
        const int row = store.lineCount() - 1;
        QVERIFY(urn.holds(row));
        // For an urn starting at row 0, this asks about row -1.
        QVERIFY(!urn.holds(urn.firstRow() - 1));
        // The last row is the drawn-th ticket of the urn.
        QCOMPARE(
            urn.placeText(row), "Los " + std::to_string(drawn) + " von " + std::to_string(size));
        QVERIFY(store.runs()[urn.firstRun()].urnStart);
    }
}

void TestUrn::textsOfALargeUrn()
{
    LineStore store;
    std::uint16_t next = 0;
    // Two runs from one urn of 0 to 65535, 1000 and 234 tickets. 1234 are drawn, leaving 65536 -
    // 1234 = 64302.
    store.appendRun(RunRecord { { DrawKind::VonAbisB, { 0, 65535 }, true, true } }, 1000,
        [&next] { return next++; });
    store.appendRun(RunRecord { { DrawKind::VonAbisB, { 0, 65535 }, true, true } }, 234,
        [&next] { return next++; });
    const Urn urn(store);
    QCOMPARE(urn.leftText(), std::string("Noch 64.302 von 65.536 Losen"));
    // Row 1233 is ticket 1234, which is grouped as "1.234".
    QCOMPARE(urn.placeText(1233), std::string("Los 1.234 von 65.536"));
    QCOMPARE(urn.placeText(0), std::string("Los 1 von 65.536"));
    QCOMPARE(Urn::grouped(1234567), std::string("1.234.567"));
    QCOMPARE(Urn::grouped(100), std::string("100"));
}

// A CSV file brings its urns back, opened or appended. Opened, its last urn goes on with the
// next click of its bounds; appended to the list's runs, it goes on from none of them, and the
// next click draws from a full urn.
void TestUrn::filesKeepTheirUrns()
{
    setField("e_b", QStringLiteral("20"));
    // Clicks 4 and 3 share one urn. Choosing the checked mode again starts a new one, so the runs
    // read "NuN".
    click(4);
    click(3);
    choose(QStringLiteral("Ohne Zurücklegen"));
    click(5);
    const LineStore saved = urnList()->store();
    LineTextWriter writer(saved, LineTextWriter::Format::Csv);
    // No run gets a seed in the file.
    writer.setRunSeeds([](int) { return std::optional<RunSeed>(); });
    std::string text(writer.sizeBound(), '\0');
    // sizeBound sets aside enough room; write returns the bytes it used, and the string is cut to
    // that.
    text.resize(writer.write(text.data(), text.size()));
    QVERIFY(text.find("\n1;1;") != std::string::npos);
    QVERIFY(text.find(";1;20;neue Urne;") != std::string::npos);
    QVERIFY(text.find(";1;20;aus der Urne;") != std::string::npos);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Urne.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
    file.close();

    const auto urnStarts = [this] {
        QString starts;
        for (const LineStore::Run &run : urnList()->store().runs())
            starts += run.fromUrn ? (run.urnStart ? u'N' : u'u') : u'-';
        return starts;
    };
    QCOMPARE(urnStarts(), QStringLiteral("NuN"));
    // Opened with bounds 1 to 20, the file brings back the same runs and the last urn with 5
    // drawn: 15 left.
    ListOpener::replace(form.get(), urnList(), form->history(), path, NumberRange { 1, 20 });
    QCOMPARE(errors->messages, QStringList());
    QCOMPARE(numbers().size(), std::size_t(12));
    QCOMPARE(urnStarts(), QStringLiteral("NuN"));
    QCOMPARE(Urn(urnList()->store()).left(), std::int64_t(15));
    QCOMPARE(description(), QStringLiteral("Noch 15 von 20 Losen"));
    // The file's last urn goes on: 2 more drawn, 13 left.
    click(2);
    QCOMPARE(urnStarts(), QStringLiteral("NuNu"));
    QCOMPARE(description(), QStringLiteral("Noch 13 von 20 Losen"));
    // The appended runs take up no urn, and the last run continues none of them, so no urn count
    // is shown.
    ListOpener::append(form.get(), urnList(), form->history(), { path }, NumberRange { 1, 20 });
    QCOMPARE(urnStarts(), QStringLiteral("NuNuNuN"));
    QCOMPARE(description(), QString());
    // The click after the append starts a full urn: a new 'N'.
    click(1);
    QCOMPARE(urnStarts(), QStringLiteral("NuNuNuNN"));
    // Undone, the append and the click after it leave the urn of the click before.
    form->history()->undo();
    form->history()->undo();
    QCOMPARE(description(), QStringLiteral("Noch 13 von 20 Losen"));
    // 13 tickets empty the urn kept from before the append.
    click(13);
    QCOMPARE(urnStarts(), QStringLiteral("NuNuu"));
    QCOMPARE(description(), QStringLiteral("Noch 0 von 20 Losen"));
    // Undone, the opening brings back the list as it was, and its urn.
    form->history()->undo();
    form->history()->undo();
    form->history()->undo();
    QCOMPARE(urnStarts(), QStringLiteral("NuN"));
    QCOMPARE(description(), QStringLiteral("Noch 15 von 20 Losen"));
    QCOMPARE(errors->messages, QStringList());
}

void TestUrn::goesOnAfterABreak_data()
{
    QTest::addColumn<std::uint32_t>("sessionSeed");
    QTest::addColumn<QString>("name");
    // ".CSV" in capitals opens just as well.
    QTest::newRow("another seed") << std::uint32_t(seed + 1) << "Tombola.csv";
    // The new session's first clicks lie where the file's did: the record must not take the
    // file's tickets for theirs.
    QTest::newRow("the file's own seed") << seed << "Tombola.CSV";
}

// A tombola saved after five of ten tickets, the program closed and started again, the file
// opened and "Ohne Zurücklegen" chosen: the next clicks draw the five tickets left and no other,
// then the urn is empty.
void TestUrn::goesOnAfterABreak()
{
    QFETCH(std::uint32_t, sessionSeed);
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // The same chooser serves "Speichern unter…" and later "Öffnen…", until it is emptied again
    // after the opening.
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    setField("e_b", QStringLiteral("10"));
    click(5);
    const std::vector<int> first = Oracle(seed).withoutRepetition(1, 10, 5);
    QCOMPARE(numbers(), first);
    auto *list = form->findChild<NumberList *>(QStringLiteral("ListBox4"));
    chooseFromContextMenu(list, QStringLiteral("Speichern unter…"));
    QVERIFY(QFile::exists(path));

    // A new window stands for a program started again; the collector from init stays.
    form.reset();
    form = std::make_unique<Tfgenerator>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // This session draws with a different seed, or in the second row with the file's own.
    randseed = std::int32_t(sessionSeed);
    list = form->findChild<NumberList *>(QStringLiteral("ListBox4"));
    chooseFromContextMenu(list, QStringLiteral("Öffnen…"));
    SaveDialog::setChooserForTesting({});
    QCOMPARE(numbers(), first);
    QCOMPARE(description(), QStringLiteral("Noch 5 von 10 Losen"));
    choose(QStringLiteral("Ohne Zurücklegen"));
    // Choosing the urn mode after opening keeps the file's urn rather than filling a new one.
    QCOMPARE(description(), QStringLiteral("Noch 5 von 10 Losen"));
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("10"));
    // 10 are refused because only 5 tickets are left.
    click(10);
    QCOMPARE(errors->messages,
        QStringList { QStringLiteral("Ohne Zurücklegen lassen sich nicht 10 Lose ziehen: In der "
                                     "Urne sind nur noch 5 von 10 Losen.") });
    QCOMPARE(numbers(), first);

    errors->messages.clear();
    for (int k = 0; k < 5; ++k)
        click(1);
    QCOMPARE(errors->messages, QStringList());
    Oracle oracle(sessionSeed);
    std::vector<int> expected = first;
    // The session's oracle draws the five left from the pool as the file left it.
    const std::vector<int> rest = drawFromUrn(oracle, 1, 10, first, 5);
    expected.insert(expected.end(), rest.begin(), rest.end());
    QCOMPARE(numbers(), expected);
    std::vector<int> sorted = numbers();
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(10);
    std::iota(all.begin(), all.end(), 1);
    // All ten tickets appear exactly once.
    QCOMPARE(sorted, all);
    QCOMPARE(description(), QStringLiteral("Noch 0 von 10 Losen"));
    click(1);
    QCOMPARE(errors->messages,
        QStringList { QStringLiteral("Ohne Zurücklegen lässt sich nicht 1 Los ziehen: Die Urne "
                                     "ist leer, alle 10 Lose sind gezogen.") });
    QCOMPARE(numbers(), expected);

    // The record names the clicks of this session whose tickets were out, and says that the
    // file's were out as well: those clicks cannot be checked from the record.
    const std::vector<ProtocolClick> &clicks = form->protocol().clicks();
    // Only the five accepted clicks are recorded; the two refused ones are not.
    QCOMPARE(clicks.size(), std::size_t(5));
    std::vector<std::uint64_t> before;
    for (const ProtocolClick &each : clicks) {
        QCOMPARE(each.mode, ProtocolClick::Mode::FromUrn);
        // Each click names the positions of this session's earlier clicks, one more each time.
        QCOMPARE(each.urnBefore, before);
        QVERIFY(each.urnFromElsewhere);
        before.push_back(each.position);
    }
}

QTEST_MAIN(TestUrn)
#include "tst_urn.moc"
