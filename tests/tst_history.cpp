// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "errorcollector.h"
#include "listhistory.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "random.h"
#include "tfgenerator.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

// Parallel arrays: the button at each index draws into the list at the same index, for example
// b_vonabisb at 3 fills ListBox4. randomStepsMatchAPlainModel relies on this pairing.
constexpr std::array<const char *, 5> listNames
    = { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" };
constexpr std::array<const char *, 5> buttonNames
    = { "b_von0bis10", "b_wuerfelzahlen", "b_nurdreistellig", "b_vonabisb", "b_solangebis6" };

// What a list should hold, kept apart from the program: its lines as text, and per run its
// entry and the number of seedings the generator had seen when the run was drawn.
struct ExpectedRun
{
    // Row of the run's first line in its list.
    int first;
    // The run's entry as the list's store reports it: what was drawn, the seed and the number of
    // outputs.
    RunRecord record;
    // Whether this run opens a seed group: true for a list's first run, or the first run after a
    // new seed.
    bool newSeeding;
    // The value of the test's seeding counter when the run was drawn, compared later to tell
    // whether a new seed came since.
    int seedingsBefore;
};
struct ExpectedList
{
    std::vector<std::string> lines;
    std::vector<ExpectedRun> runs;
};
using ExpectedLists = std::array<ExpectedList, 5>;

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void randomStepsMatchAPlainModel();
    void stepsAreNamedAfterTheirRuns_data();
    void stepsAreNamedAfterTheirRuns();
    void shortcutsAndMenusUndoAndRedo();
    void anEntryFieldKeepsItsOwnUndo();
    void anEntryFieldsRedoKeysLeaveTheLists_data();
    void anEntryFieldsRedoKeysLeaveTheLists();
    void aRunUndoneLeavesTheSelectionValid();
    void memoryShortGivesUpTheRedoStepsThenTheOldest();

private:
    // Looked up by object name on each call; the result is null if the form has no such list.
    NumberList *list(const char *name) const { return form->findChild<NumberList *>(name); }
    void setField(const char *name, const QString &text);
    void click(const char *name);
    // The texts of the list's context menu and whether each is enabled ("-" after a greyed one).
    QStringList contextMenu(const char *name);
    // Compares the lists with expected, and the seeds the lists show with the seedings known.
    void compare(const ExpectedLists &expected, int seedings, std::uint32_t seed) const;

    std::unique_ptr<Tfgenerator> form;
    std::unique_ptr<ErrorCollector> errors;
};

void TestHistory::init()
{
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Shortcuts reach the active window only.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestHistory::cleanup()
{
    // The form is destroyed first, while the error collector still exists.
    form.reset();
    errors.reset();
}

// A failed QVERIFY in a helper only returns from the helper. The calling test goes on unless it
// checks QTest::currentTestFailed, as randomStepsMatchAPlainModel does.
void TestHistory::setField(const char *name, const QString &text)
{
    auto *field = form->findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY(field);
    field->setText(text);
}

void TestHistory::click(const char *name)
{
    auto *button = form->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY(button);
    button->click();
}

// Fails through qFail, since QVERIFY cannot return a value. Only the first two entries, the undo
// and redo items, are returned; for example, "Rückgängig-" marks a greyed undo.
QStringList TestHistory::contextMenu(const char *name)
{
    QStringList texts;
    const bool opened = withContextMenu(list(name), QPoint(10, 10), [&texts](QMenu &menu) {
        for (const QAction *item : menu.actions())
            texts << item->text() + (item->isEnabled() ? QString() : QStringLiteral("-"));
        menu.close();
    });
    if (!opened)
        QTest::qFail("no context menu opened", __FILE__, __LINE__);
    // The menu takes activation from the form, and the shortcuts used after this need the form
    // active again.
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        QTest::qFail("the window stays inactive after the menu", __FILE__, __LINE__);
    return texts.mid(0, 2);
}

void TestHistory::compare(const ExpectedLists &expected, int seedings, std::uint32_t seed) const
{
    for (std::size_t k = 0; k < listNames.size(); ++k) {
        // Each list is checked against its expected lines in both the model's row count and the
        // store, then run by run.
        const LineStore &store = list(listNames[k])->lines()->store();
        const ExpectedList &want = expected[k];
        QCOMPARE(list(listNames[k])->model()->rowCount(), int(want.lines.size()));
        QCOMPARE(store.lineCount(), int(want.lines.size()));
        for (int row = 0; row < store.lineCount(); ++row)
            QCOMPARE(store.lineAt(row), want.lines[std::size_t(row)]);
        QCOMPARE(store.runs().size(), want.runs.size());
        // Builds the expected seed groups from the runs marked as opening one, each at its run
        // index with that run's seed.
        std::vector<SeedStart> starts;
        for (std::size_t run = 0; run < want.runs.size(); ++run) {
            const LineStore::Run &entry = store.runs()[run];
            const ExpectedRun &wanted = want.runs[run];
            QCOMPARE(entry.first, wanted.first);
            QVERIFY(entry.draw() == wanted.record.draw);
            QCOMPARE(entry.seed, wanted.record.seed);
            QCOMPARE(std::uint64_t(entry.outputs), wanted.record.outputs);
            QCOMPARE(entry.newSeeding != 0, wanted.newSeeding);
            if (wanted.newSeeding)
                starts.push_back({ std::int64_t(run), wanted.record.seed });
        }
        // The next run opens a new seed group where the generator was seeded since the last.
        if (want.runs.empty() || want.runs.back().seedingsBefore != seedings)
            starts.push_back({ std::int64_t(want.runs.size()), seed });
        // Example: runs 0 and 1 drawn under seeding 0, then a new seed 42. The expected starts are
        // {0, seed of run 0} and {2, 42}, the last one for the next run.
        const std::vector<SeedStart> shown = store.seedStarts(true);
        QCOMPARE(shown.size(), starts.size());
        for (std::size_t s = 0; s < starts.size(); ++s) {
            QCOMPARE(shown[s].firstRun, starts[s].firstRun);
            QCOMPARE(shown[s].seed, starts[s].seed);
        }
    }
}

// Clicks of every button with various counts, "Ohne Wiederholung", "alle löschen", new seeds,
// undos and redos, against a plain model of the lines: a stack of every list's expected lines,
// the steps to redo kept above the current one. Set TRIMBALO_HISTORY_SEED to replay a run.
void TestHistory::randomStepsMatchAPlainModel()
{
    // The seed is random on each run unless the environment variable fixes it; toUInt gives 0 for
    // text that is not a number.
    std::uint32_t testSeed = std::random_device {}();
    if (const QByteArray fixed = qgetenv("TRIMBALO_HISTORY_SEED"); !fixed.isEmpty())
        testSeed = fixed.toUInt();
    std::mt19937 random(testSeed);
    // Picks 0 to n-1 by remainder; for example, below(6) picks one of the six counts.
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    ListHistory *history = form->history();
    auto *ohneWiederholung = form->findChild<QAction *>(QStringLiteral("ohneWiederholung"));

    // states holds the expected lists after each step of the history, starting with all lists
    // empty. index marks the current state, and the states above it are the steps to redo.
    std::vector<ExpectedLists> states(1);
    // The click of the record that made each state (the seedings before it and its index in
    // the record), none for "alle löschen"; and how often each click of the record was undone
    // and redone: every undo and redo of its step marks it once more.
    struct Made
    {
        int seedings = -1;
        std::size_t click = 0;
    };
    std::vector<Made> madeBy(1);
    std::vector<std::size_t> turns;
    // Marks the click that made the state being undone or redone, but only while that click's
    // seedings match the current count. After a new seed, older states no longer match, and "alle
    // löschen" states hold -1, so neither is counted.
    const auto turn = [&](std::size_t state, int seedingsNow) {
        if (madeBy[state].seedings == seedingsNow)
            ++turns[madeBy[state].click];
    };
    std::size_t index = 0;
    int seedings = 0;
    // Starts from the seed the generator is on when the test begins, with no seedings counted.
    std::uint32_t seed = SeedInUse();
    for (int step = 0; step < 400; ++step) {
        // Out of 20 draws: 9 clicks of a drawing button, 2 of "alle löschen", 4 undos, 4 redos and
        // 1 new seed.
        const int what = below(20);
        QString done;
        if (what < 9) {
            const int button = below(5);
            // The counts range from 0 to 300 lines per click.
            const int counts[] = { 0, 1, 2, 7, 40, 300 };
            const int count = counts[below(6)];
            setField("e_anzahl", QString::number(count));
            // Button 3, b_vonabisb, also gets a from 0 to 29 and b from a up to a+399, with "Ohne
            // Wiederholung" on or off at random.
            if (button == 3) {
                const int a = below(30);
                setField("e_a", QString::number(a));
                setField("e_b", QString::number(a + below(400)));
                ohneWiederholung->setChecked(below(2) == 1);
            }
            // The expected next state copies the current one and changes only the clicked button's
            // list.
            ExpectedLists next = states[index];
            ExpectedList &changed = next[std::size_t(button)];
            const LineStore &store = list(listNames[std::size_t(button)])->lines()->store();
            const std::size_t runsBefore = store.runs().size();
            // Cleared before each click, so only the messages from the last click onward remain
            // for the final check.
            errors->messages.clear();
            click(buttonNames[std::size_t(button)]);
            done
                = QStringLiteral("click %1 of %2").arg(buttonNames[std::size_t(button)]).arg(count);
            // A click that added no run leaves both the expected state and the history as they
            // were in this model, so nothing is pushed.
            if (store.runs().size() > runsBefore) {
                QCOMPARE(store.runs().size(), runsBefore + 1);
                const LineStore::Run &entry = store.runs().back();
                // A run drawn after an undo comes from the seed the generator is on.
                QCOMPARE(entry.seed, seed);
                // The expected list takes the lines the store holds beyond those already expected,
                // which are the run's new lines; the earlier ones are checked by compare.
                for (int row = int(changed.lines.size()); row < store.lineCount(); ++row)
                    changed.lines.push_back(store.lineAt(row));
                const bool opensGroup
                    = changed.runs.empty() || changed.runs.back().seedingsBefore != seedings;
                changed.runs.push_back({ entry.first, entry.record(), opensGroup, seedings });
                // A new step drops every state above the current one, as the redo steps go, and
                // appends the new state. For example, index 2 of 5 states becomes index 3 of 4.
                states.resize(++index);
                states.push_back(std::move(next));
                madeBy.resize(index);
                // The new state's click gets the next index in the record and a turn count of
                // zero.
                madeBy.push_back({ seedings, turns.size() });
                turns.push_back(0);
                QVERIFY(history->canUndo());
                QVERIFY(!history->canRedo());
            }
        } else if (what < 11) {
            // "alle löschen" is modelled as all five lists empty, with no click of the record
            // behind it, so no turn count is added.
            click("b_loeschen");
            done = QStringLiteral("alle löschen");
            states.resize(++index);
            states.emplace_back();
            madeBy.resize(index);
            madeBy.emplace_back();
        } else if (what < 15) {
            // Undo must be possible exactly when a state lies below the current one. It is called
            // even when nothing can be undone, to check that it then changes nothing.
            QCOMPARE(history->canUndo(), index > 0);
            history->undo();
            done = QStringLiteral("undo");
            if (index > 0)
                turn(index--, seedings);
        } else if (what < 19) {
            QCOMPARE(history->canRedo(), index + 1 < states.size());
            history->redo();
            done = QStringLiteral("redo");
            // Here index steps up first, and the click is marked for the state redone to.
            if (index + 1 < states.size())
                turn(++index, seedings);
        } else {
            // A new seed from 0 to 999 opens new seed groups. The record's clicks start anew after
            // it, as the comparison below expects, so the turn counts are cleared too.
            seed = std::uint32_t(below(1000));
            form->startFrom(seed);
            ++seedings;
            turns.clear();
            done = QStringLiteral("new seed %1").arg(seed);
        }
        // After every step, the lists, runs and seed groups must match the expected state.
        compare(states[index], seedings, seed);
        // The record marks each click's undos and redos, in turn.
        const std::vector<ProtocolClick> &clicks = form->protocol().clicks();
        bool marked = clicks.size() == turns.size();
        for (std::size_t k = 0; marked && k < clicks.size(); ++k)
            marked = clicks[k].turns.size() == turns[k];
        QVERIFY2(marked,
            qPrintable(QStringLiteral("The record's marks differ: seed %1 (TRIMBALO_HISTORY_SEED "
                                      "replays it), step %2: %3")
                           .arg(testSeed)
                           .arg(step)
                           .arg(done)));
        // An undo or redo text must be present exactly when that step is possible.
        QCOMPARE(history->undoText().isEmpty(), !history->canUndo());
        QCOMPARE(history->redoText().isEmpty(), !history->canRedo());
        // The failure checks in compare and above return only from their own function, so the loop
        // stops here and prints the seed and step for replay.
        if (QTest::currentTestFailed()) {
            qWarning("Seed %u (TRIMBALO_HISTORY_SEED replays it), step %d: %s", testSeed, step,
                qPrintable(done));
            return;
        }
    }
    QCOMPARE(errors->messages, QStringList());
}

// Each row gives a button, a count text, whether to draw without repetition, the expected step
// name and the number of dice; a and b are always 5 and 20. The names use German thousands
// separators, so 1000 shows as "1.000".
void TestHistory::stepsAreNamedAfterTheirRuns_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("anzahl");
    QTest::addColumn<bool>("withoutRepetition");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dice");
    QTest::newRow("0 bis 10") << "b_von0bis10"
                              << "1000" << false << "1.000 Zahlen 0 bis 10" << 1;
    QTest::newRow("one die") << "b_wuerfelzahlen"
                             << "1" << false << "1 Würfelzahl" << 1;
    QTest::newRow("dice") << "b_wuerfelzahlen"
                          << "1000" << false << "1.000 Würfelzahlen" << 1;
    QTest::newRow("sums of two dice") << "b_wuerfelzahlen"
                                      << "1000" << false << "1.000 Würfelzahlen mit 2 Würfeln" << 2;
    // A single draw takes the singular "Würfelzahl", and the dice are still named.
    QTest::newRow("one sum of ten dice") << "b_wuerfelzahlen"
                                         << "1" << false << "1 Würfelzahl mit 10 Würfeln" << 10;
    QTest::newRow("dreistellig") << "b_nurdreistellig"
                                 << "65535" << false << "65.535 dreistellige Zahlen" << 1;
    QTest::newRow("a bis b") << "b_vonabisb"
                             << "12" << false << "12 Zahlen 5 bis 20" << 1;
    // Sixteen numbers from 5 to 20 without repetition are every number of the range.
    QTest::newRow("ohne Wiederholung")
        << "b_vonabisb"
        << "16" << true << "16 Zahlen 5 bis 20 ohne Wiederholung" << 1;
}

void TestHistory::stepsAreNamedAfterTheirRuns()
{
    QFETCH(QString, button);
    QFETCH(QString, anzahl);
    QFETCH(bool, withoutRepetition);
    QFETCH(QString, name);
    QFETCH(int, dice);
    // Picks the number of dice by its action, named "wuerfel" followed by the number.
    form->findChild<QAction *>(QStringLiteral("wuerfel%1").arg(dice))->trigger();
    setField("e_anzahl", anzahl);
    setField("e_a", QStringLiteral("5"));
    setField("e_b", QStringLiteral("20"));
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(withoutRepetition);
    click(qPrintable(button));
    QCOMPARE(form->history()->undoText(), name);
    // Every list's menu shows the same history: ListBox1 before the undo and ListBox5 after it,
    // with "-" marking the greyed item.
    QCOMPARE(contextMenu("ListBox1"),
        (QStringList {
            QStringLiteral("Rückgängig: ") + name, QStringLiteral("Wiederherstellen-") }));
    form->history()->undo();
    QCOMPARE(contextMenu("ListBox5"),
        (QStringList {
            QStringLiteral("Rückgängig-"), QStringLiteral("Wiederherstellen: ") + name }));
}

void TestHistory::shortcutsAndMenusUndoAndRedo()
{
    // Before any step, both items are greyed.
    QCOMPARE(contextMenu("ListBox2"),
        (QStringList { QStringLiteral("Rückgängig-"), QStringLiteral("Wiederherstellen-") }));
    // A new user's tour: 1,000 dice, then "alle löschen" right above "Close".
    setField("e_anzahl", QStringLiteral("1000"));
    click("b_wuerfelzahlen");
    click("b_solangebis6");
    // The number of rolls is random, so the expected name is built from it, with the singular for
    // one.
    const int rolls = list("ListBox5")->lines()->lineCount();
    QCOMPARE(form->history()->undoText(),
        QStringLiteral("solange bis 6: %1 %2").arg(rolls).arg(rolls == 1 ? "Wurf" : "Würfe"));
    // A snapshot of the dice list, so the undo below can be checked to bring back the same numbers
    // and not new ones.
    const LineStore dice = list("ListBox2")->lines()->store().snapshot();
    click("b_loeschen");
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 0);
    QCOMPARE(contextMenu("ListBox2"),
        (QStringList {
            QStringLiteral("Rückgängig: alle löschen"), QStringLiteral("Wiederherstellen-") }));

    // Ctrl+Z on the window brings every line back.
    form->findChild<QPushButton *>(QStringLiteral("b_loeschen"))->setFocus();
    // Ctrl+Z on the form while a button has focus undoes "alle löschen" for all five lists at
    // once.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 1000);
    QCOMPARE(list("ListBox5")->lines()->lineCount(), rolls);
    for (int row = 0; row < 1000; ++row)
        QCOMPARE(list("ListBox2")->lines()->store().numberAt(row), dice.numberAt(row));
    QCOMPARE(contextMenu("ListBox4").last(), QStringLiteral("Wiederherstellen: alle löschen"));

    // Ctrl+Y in a list redoes, Ctrl+Shift+Z too; the menu undoes.
    list("ListBox3")->setFocus();
    // Ctrl+Y from a list redoes the clearing.
    QTest::keyClick(list("ListBox3"), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 0);
    // The menu's undo is chosen from another list, and the window is activated again afterwards
    // for the keys that follow.
    chooseFromContextMenu(list("ListBox1"), QStringLiteral("Rückgängig: alle löschen"));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 1000);
    // Two more undos take back the rolls run and then the dice run, leaving nothing to undo.
    QTest::keyClick(list("ListBox3"), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(list("ListBox3"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 0);
    QCOMPARE(list("ListBox5")->lines()->lineCount(), 0);
    QVERIFY(!form->history()->canUndo());
    // Ctrl+Shift+Z redoes the dice first, and then the menu redoes the rolls run by its name.
    QTest::keyClick(list("ListBox3"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 1000);
    chooseFromContextMenu(list("ListBox2"),
        QStringLiteral("Wiederherstellen: solange bis 6: %1 %2")
            .arg(rolls)
            .arg(rolls == 1 ? "Wurf" : "Würfe"));
    QCOMPARE(list("ListBox5")->lines()->lineCount(), rolls);
    QCOMPARE(errors->messages, QStringList());
}

void TestHistory::anEntryFieldKeepsItsOwnUndo()
{
    setField("e_anzahl", QStringLiteral("5"));
    click("b_von0bis10");
    auto *field = form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"));
    field->setFocus();
    field->selectAll();
    // Typing 12 over the selected 5 gives the field an undo step of its own.
    QTest::keyClicks(field, QStringLiteral("12"));
    // Ctrl+Z in the field undoes its text, not the click, so the list keeps its 5 lines.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list("ListBox1")->lines()->lineCount(), 5);
    QCOMPARE(field->text(), QStringLiteral("5"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), QStringLiteral("12"));
    // Ctrl+Z and then Ctrl+Y in the field stay inside the field: the list keeps 5 lines, and the
    // click can still be undone.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(list("ListBox1")->lines()->lineCount(), 5);
    QVERIFY(form->history()->canUndo());
    // Outside the field the same key undoes the click.
    list("ListBox1")->setFocus();
    QTest::keyClick(list("ListBox1"), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list("ListBox1")->lines()->lineCount(), 0);
}

void TestHistory::anEntryFieldsRedoKeysLeaveTheLists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("key");
    // Each entry field with each redo key, six rows in all.
    for (const char *field : { "e_anzahl", "e_a", "e_b" }) {
        QTest::addRow("%s Ctrl+Y", field)
            << QString::fromLatin1(field) << Qt::KeyboardModifiers(Qt::ControlModifier)
            << int(Qt::Key_Y);
        QTest::addRow("%s Ctrl+Shift+Z", field)
            << QString::fromLatin1(field)
            << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
    }
}

// Both redo keys redo a field's own text there and leave a list's step to redo where it is.
void TestHistory::anEntryFieldsRedoKeysLeaveTheLists()
{
    QFETCH(QString, field);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, key);
    setField("e_anzahl", QStringLiteral("3"));
    click("b_von0bis10");
    NumberList *view = list("ListBox1");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->lines()->lineCount(), 0);
    QVERIFY(form->history()->canRedo());

    auto *entry = form->findChild<QLineEdit *>(field);
    entry->setFocus();
    const QString before = entry->text();
    // With nothing of its own to redo the field takes the key too.
    QTest::keyClick(entry, Qt::Key(key), modifiers);
    // Even with nothing of the field's own to redo, the key does not reach the list's redo step.
    QCOMPARE(view->lines()->lineCount(), 0);
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("12"));
    QTest::keyClick(entry, Qt::Key(key), modifiers);
    QCOMPARE(view->lines()->lineCount(), 0);
    QCOMPARE(entry->text(), QStringLiteral("12"));
    // After the field's own undo, the same key redoes the field's text while the list's step to
    // redo stays.
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry->text(), before);
    QTest::keyClick(entry, Qt::Key(key), modifiers);
    QCOMPARE(entry->text(), QStringLiteral("12"));
    QCOMPARE(view->lines()->lineCount(), 0);
    QVERIFY(form->history()->canRedo());
    // Outside the fields the same key redoes the click.
    view->setFocus();
    QTest::keyClick(view, Qt::Key(key), modifiers);
    // The three lines of the click come back.
    QCOMPARE(view->lines()->lineCount(), 3);
    QCOMPARE(errors->messages, QStringList());
}

void TestHistory::aRunUndoneLeavesTheSelectionValid()
{
    setField("e_anzahl", QStringLiteral("30"));
    click("b_von0bis10");
    click("b_von0bis10");
    NumberList *view = list("ListBox1");
    view->setFocus();
    // End, then Shift+Up: of 60 lines (rows 0 to 59), row 58 is current, and rows 58 and 59 lie
    // past the first run's 30.
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(view->currentIndex().row(), 58);
    // Undo removes the second run and leaves 30 lines, so the current row and every selected row
    // must lie within them.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->lines()->lineCount(), 30);
    QVERIFY(view->currentIndex().row() < 30);
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
        QVERIFY(index.row() < 30);
    // The keys work on from there: a first key after the reset takes the first line, as after
    // "alle löschen".
    QTest::keyClick(view, Qt::Key_End);
    // The second End reaches the last of the 30 lines, row 29.
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentIndex().row(), 29);
    // Redo brings the second run back, and End then reaches row 59 of 60.
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(view->lines()->lineCount(), 60);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentIndex().row(), 59);
    QCOMPARE(errors->messages, QStringList());
}

// What a click short of memory has the history do (NumberListModel::makeRoomFor calls it): the
// steps to redo go first, then the oldest steps up to one that held lines, and undo stops there.
void TestHistory::memoryShortGivesUpTheRedoStepsThenTheOldest()
{
    ListHistory *history = form->history();
    // With no steps there is nothing to give up.
    QVERIFY(!history->giveUpOldest());
    // The steps are: dice into ListBox2, "alle löschen", 0 bis 10 into ListBox1, then dreistellig
    // into ListBox3, which is undone and left as the step to redo.
    setField("e_anzahl", QStringLiteral("10"));
    click("b_wuerfelzahlen");
    click("b_loeschen");
    click("b_von0bis10");
    click("b_nurdreistellig");
    QCOMPARE(history->undoText(), QStringLiteral("10 dreistellige Zahlen"));
    history->undo();
    QVERIFY(history->canRedo());

    // The first give-up drops the step to redo: the dreistellig run is gone and ListBox3 stays
    // empty.
    QVERIFY(history->giveUpOldest());
    QVERIFY(!history->canRedo());
    QCOMPARE(history->redoText(), QString());
    QCOMPARE(history->undoText(), QStringLiteral("10 Zahlen 0 bis 10"));
    QCOMPARE(list("ListBox3")->lines()->lineCount(), 0);

    // "alle löschen" held the dice: it goes, with the click before it.
    QVERIFY(history->giveUpOldest());
    // Only the 0-bis-10 click remains to undo; once it is undone, undo ends, and a further undo
    // leaves ListBox2 empty because the dice run is gone.
    QVERIFY(history->canUndo());
    history->undo();
    QCOMPARE(list("ListBox1")->lines()->lineCount(), 0);
    QVERIFY(!history->canUndo());
    history->undo();
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 0);

    // The history goes on: the steps taken after it are undone and redone as before.
    history->redo();
    QCOMPARE(list("ListBox1")->lines()->lineCount(), 10);
    // Steps that hold no lines free nothing and are kept.
    QVERIFY(!history->giveUpOldest());
    QVERIFY(history->canUndo());
    // A click after giving up is an ordinary step. Two undos take it and the 0-bis-10 run back,
    // and then nothing is left to undo.
    click("b_wuerfelzahlen");
    QCOMPARE(history->undoText(), QStringLiteral("10 Würfelzahlen"));
    history->undo();
    history->undo();
    QCOMPARE(list("ListBox1")->lines()->lineCount(), 0);
    QCOMPARE(list("ListBox2")->lines()->lineCount(), 0);
    QVERIFY(!history->canUndo());
    QCOMPARE(errors->messages, QStringList());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
