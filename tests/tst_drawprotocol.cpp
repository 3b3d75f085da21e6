// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "errorcollector.h"
#include "listhistory.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "oracle.h"
#include "protocoldialog.h"
#include "protocolreader.h"
#include "protocolverifier.h"
#include "random.h"
#include "savedialog.h"
#include "tfgenerator.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <numeric>

namespace {

// The seed also appears literally in expected texts such as "Startwert: 777", so changing it means
// changing those strings as well.
constexpr std::uint32_t seed = 777;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so the comparison that follows fails instead
    // of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Chooses entry from the list's context menu, with answer run on the dialog it opens once the
// menu is closed.
void chooseAndAnswer(NumberList *list, const QString &entry, const std::function<void()> &answer)
{
    withContextMenu(list, QPoint(10, 10), [&](QMenu &menu) {
        QAction *chosen = nullptr;
        for (QAction *item : menu.actions())
            if (item->text() == entry)
                chosen = item;
        // The menu is closed before the action fires; the answer is queued with a zero timer so
        // that it runs inside the event loop of the modal dialog that trigger() opens, after that
        // dialog is shown.
        menu.close();
        QTimer::singleShot(0, list, answer);
        QVERIFY(chosen);
        chosen->trigger();
    });
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate matters because the same file names are written again from one case to the next in
    // the shared temporary folder.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The window records its clicks as a user makes them, in several lists, around "alle löschen",
// undo and redo; the record shown, saved and checked from the lists' menus and by the program's
// --verify.
class TestDrawProtocol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordOfClicksInSeveralListsHolds();
    void recordIsSavedFromItsDialog();
    void checkFromTheMenuSaysWhetherTheRecordHolds_data();
    void checkFromTheMenuSaysWhetherTheRecordHolds();
    void urnClicksNameTheTicketsOutOfTheUrn();
    void sumsOfDiceAreRecordedWithTheirDice();
    void refusedClicksAreNotRecorded();
    void restartingTheGeneratorStartsTheRecordAnew();
    void undoneClicksAreMarkedWhereTheyStand();
    void longRunsHaveTheDigestsOfTheirLines_data();
    void longRunsHaveTheDigestsOfTheirLines();
    void commandLineCheckGivesItsStatus_data();
    void commandLineCheckGivesItsStatus();
    void clickNamingOneClickOverAndOverIsNoRecord();

private:
    void setField(const char *name, const QString &text);
    void click(const char *name);
    // A series of clicks in four lists, with "alle löschen", an undo and a redo between them.
    void drawAround();
    // "Ziehungsprotokoll…" in a list's menu; use gets the dialog while it is open.
    void withRecordDialog(const std::function<void(ProtocolDialog &)> &use);
    // "Ziehung nachprüfen…" with path chosen: the message box's icon and texts.
    QStringList checkFromMenu(const QString &path, QMessageBox::Icon *icon = nullptr);

    std::unique_ptr<Tfgenerator> form;
    // Collects the messages of error dialogs instead of showing them; the tests count them or
    // require none.
    std::unique_ptr<ErrorCollector> errorDialogs;
    // A single folder serves every case of the object, so files written in one case are still
    // there in the next.
    QTemporaryDir folder;
};

// The collector exists before the form, so an error raised while the form is built is caught too;
// the window must be exposed for mouse clicks and context menus, and startFrom gives a known
// generator and an empty record.
void TestDrawProtocol::init()
{
    errorDialogs = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->startFrom(seed);
}

void TestDrawProtocol::cleanup()
{
    // The chooser hook is cleared before the form goes, so no later dialog calls a lambda whose
    // captures have gone.
    SaveDialog::setChooserForTesting({});
    form.reset();
    errorDialogs.reset();
}

void TestDrawProtocol::setField(const char *name, const QString &text)
{
    // findChild looks up the object name, so a field renamed in the form makes this dereference
    // fail.
    form->findChild<QLineEdit *>(QLatin1String(name))->setText(text);
}

void TestDrawProtocol::click(const char *name)
{
    QTest::mouseClick(form->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
}

void TestDrawProtocol::drawAround()
{
    // Seven recorded clicks in all; "alle löschen" and the undos and redos add none. "$1" in e_b
    // is read as 1, and the click after it draws six of the numbers from 49 down to 1 without
    // repetition.
    setField("e_anzahl", QStringLiteral("5"));
    click("b_wuerfelzahlen");
    setField("e_a", QStringLiteral("49"));
    setField("e_b", QStringLiteral("$1"));
    setField("e_anzahl", QStringLiteral("6"));
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(true);
    click("b_vonabisb");
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(false);
    click("b_von0bis10");
    click("b_loeschen");
    setField("e_anzahl", QStringLiteral("1200"));
    click("b_nurdreistellig");
    // Undone, the click stays in the record: it drew from the generator.
    form->history()->undo();
    // "solange bis 6" has no count of its own, so its record carries no anzahl.
    click("b_solangebis6");
    form->history()->undo();
    form->history()->redo();
    setField("e_anzahl", QStringLiteral("3"));
    click("b_vonabisb");
    click("b_wuerfelzahlen");
}

void TestDrawProtocol::withRecordDialog(const std::function<void(ProtocolDialog &)> &use)
{
    // Set only when the queued answer ran, which shows the menu entry really opened a dialog.
    bool opened = false;
    chooseAndAnswer(form->findChild<NumberList *>(QStringLiteral("ListBox3")),
        QStringLiteral("Ziehungsprotokoll…"), [&] {
            auto *dialog = qobject_cast<ProtocolDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            opened = true;
            use(*dialog);
            // Rejecting closes the modal dialog, so the trigger in chooseAndAnswer returns.
            dialog->reject();
        });
    QVERIFY(opened);
}

QStringList TestDrawProtocol::checkFromMenu(const QString &path, QMessageBox::Icon *icon)
{
    // Only the dialog titled "Ziehung nachprüfen" gets the path; any other file dialog is answered
    // with an empty path.
    SaveDialog::setChooserForTesting([path](QFileDialog &dialog) {
        return dialog.windowTitle() == QStringLiteral("Ziehung nachprüfen") ? path : QString();
    });
    QStringList texts;
    chooseAndAnswer(form->findChild<NumberList *>(QStringLiteral("ListBox2")),
        QStringLiteral("Ziehung nachprüfen…"), [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            // Both texts are kept: the first names the file, the informative text holds the
            // verdict.
            texts << box->text() << box->informativeText();
            if (icon)
                *icon = box->icon();
            box->accept();
        });
    return texts;
}

void TestDrawProtocol::recordOfClicksInSeveralListsHolds()
{
    drawAround();
    const DrawProtocol &record = form->protocol();
    QCOMPARE(record.seed(), seed);
    // Every click, undone or cleared or not, in the order clicked, each from where the one
    // before ended; the fields as read ($1 is 1).
    const std::vector<ProtocolClick> &clicks = record.clicks();
    QCOMPARE(clicks.size(), 7u);
    const QStringList buttons = { "Würfelzahlen", "a bis b", "0 bis 10", "nur dreistellig",
        "solange bis 6", "a bis b", "Würfelzahlen" };
    Oracle oracle(seed);
    std::uint64_t outputs = 0;
    // position counts generator outputs before the click; in this test a bis b takes two per line
    // and the others one. Traced: dice 5 → positions 0, then a bis b 6 lines adds 12 → 17, then 0
    // bis 10 six lines → 23, then 1200 three-digit lines → 1223.
    for (std::size_t k = 0; k < clicks.size(); ++k) {
        QCOMPARE(clicks[k].button, buttons[qsizetype(k)]);
        QCOMPARE(clicks[k].position, outputs);
        outputs
            += clicks[k].kind == DrawKind::VonAbisB ? 2 * clicks[k].lineCount : clicks[k].lineCount;
    }
    QCOMPARE(clicks[1].a, std::optional<std::uint16_t>(49));
    QCOMPARE(clicks[1].b, std::optional<std::uint16_t>(1));
    QCOMPARE(clicks[1].mode, ProtocolClick::Mode::WithoutRepetition);
    QCOMPARE(clicks[5].mode, ProtocolClick::Mode::WithRepetition);
    // The click "solange bis 6" has no count field.
    QCOMPARE(clicks[4].anzahl, std::nullopt);
    QCOMPARE(clicks[3].lineCount, 1200u);
    // 1200 lines are not held whole in the record; only their digest is, as the third block shows
    // in the dialog's text.
    QVERIFY(!clicks[3].whole());
    // The first click's numbers are the oracle's, and the whole record checks.
    std::vector<std::uint16_t> dice;
    // The oracle replays the generator from the same seed; a die is below(6) + 1, one output per
    // die.
    for (int k = 0; k < 5; ++k)
        dice.push_back(std::uint16_t(oracle.below(6) + 1));
    QVERIFY(clicks[0].numbers == dice);

    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    QVERIFY(shown.startsWith(QStringLiteral("Ziehungsprotokoll\nProgramm: Trimbalo ")));
    QVERIFY(shown.contains(QStringLiteral("\nStartwert: 777\nKlicks: 7\n")));
    // The dialog's text is checked as it stands, before any file is written.
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(shown.toUtf8());
    QCOMPARE(verdict.message,
        QStringLiteral("Das Protokoll stimmt: Alle 7 Klicks ergeben aus dem Startwert 777 genau "
                       "die aufgezeichneten Zeilen."));

    // Checking it leaves the window's generator where it was: the next click draws on.
    const QString path = folder.filePath(QStringLiteral("protokoll.txt"));
    writeFile(path, shown.toUtf8());
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QCOMPARE(checkFromMenu(path, &icon),
        (QStringList { QStringLiteral("Ziehungsprotokoll „protokoll.txt“"), verdict.message }));
    QCOMPARE(icon, QMessageBox::Information);
    // The oracle has drawn five outputs above; skipping the rest brings it to where the window's
    // generator stands after the seventh click.
    oracle.skip(outputs - 5);
    setField("e_anzahl", QStringLiteral("4"));
    click("b_von0bis10");
    const auto *lines = form->findChild<NumberList *>(QStringLiteral("ListBox1"))->lines();
    // The new 0-bis-10 lines must continue the oracle at below(11), showing that checking from the
    // menu drew nothing from the window's generator.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(
            lines->store().numberAt(lines->lineCount() - 4 + k), std::uint16_t(oracle.below(11)));
    // The check itself adds no click to the record.
    QCOMPARE(form->protocol().clicks().size(), 8u);
    QVERIFY(errorDialogs->messages.isEmpty());
}

void TestDrawProtocol::recordIsSavedFromItsDialog()
{
    drawAround();
    const QString path = folder.filePath(QStringLiteral("gespeichert.txt"));
    QString proposed;
    SaveDialog::setChooserForTesting([&](QFileDialog &dialog) {
        // The chooser records the title and the file name the dialog proposes, then answers with
        // the test's path.
        proposed
            = dialog.windowTitle() + u'|' + QFileInfo(dialog.selectedFiles().value(0)).fileName();
        return path;
    });
    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) {
        shown = dialog.text();
        dialog.findChild<QPushButton *>(QStringLiteral("save"))->click();
    });
    QCOMPARE(proposed, QStringLiteral("Ziehungsprotokoll speichern|Ziehungsprotokoll.txt"));
    // The saved file is the dialog's text as UTF-8, byte for byte.
    QCOMPARE(readFile(path), shown.toUtf8());
    QCOMPARE(ProtocolVerifier::verify(readFile(path)).status, ProtocolVerifier::Status::Holds);
}

void TestDrawProtocol::checkFromTheMenuSaysWhetherTheRecordHolds_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QStringList>("expected");
    // With another seed, click 1 is the first to differ; "Protokollzeile 7" is where its block
    // starts in the record.
    QTest::newRow("seed changed") << QByteArray("Startwert: 777") << QByteArray("Startwert: 778")
                                  << QStringList { "Ziehungsprotokoll „protokoll.txt“",
                                         "Klick 1 (Würfelzahlen, Protokollzeile 7) weicht ab: " };
    // Claiming eight clicks where seven are written is reported as a missing click 8.
    QTest::newRow("last click dropped")
        << QByteArray("Klicks: 7") << QByteArray("Klicks: 8")
        << QStringList { "Ziehungsprotokoll „protokoll.txt“",
               "Das Protokoll nennt 8 Klicks, enthält aber 7: Klick 8 fehlt." };
    // Without its first line the file is not taken as a record at all.
    QTest::newRow("no record") << QByteArray("Ziehungsprotokoll\n") << QByteArray("Protokoll\n")
                               << QStringList { "„protokoll.txt“ ist kein Ziehungsprotokoll.",
                                      "Zeile 1: Die Datei ist kein Ziehungsprotokoll" };
}

void TestDrawProtocol::checkFromTheMenuSaysWhetherTheRecordHolds()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QStringList, expected);
    drawAround();
    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    const QString path = folder.filePath(QStringLiteral("protokoll.txt"));
    // QByteArray::replace changes every occurrence of from, so each row's text is chosen to appear
    // only where the change is meant.
    writeFile(path, shown.toUtf8().replace(from, to));
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const QStringList texts = checkFromMenu(path, &icon);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0], expected[0]);
    // Only the start of the verdict is fixed; the rest names the details that differ.
    QVERIFY2(texts[1].startsWith(expected[1]), qPrintable(texts[1]));
    // Both a differing record and a file that is no record give a warning; a record that holds
    // gives information, as recordOfClicksInSeveralListsHolds shows.
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestDrawProtocol::urnClicksNameTheTicketsOutOfTheUrn()
{
    // Tickets 1 to 20 drawn in clicks of 1, 3 (undone: its tickets go back), 7 and 2, a click of
    // dice between them; the oracle's urn is the shuffle continued, set back for the undo.
    form->findChild<QAction *>(QStringLiteral("ohneZuruecklegen"))->setChecked(true);
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("20"));
    Oracle oracle(seed);
    std::vector<int> pool(20);
    std::iota(pool.begin(), pool.end(), 1);
    std::size_t out = 0;
    // Continues the shuffle: step out swaps pool[out] with a place from out onward chosen by
    // remainder(20 - out), and pool[out] is the ticket drawn. The first ticket comes from
    // remainder(20) over all twenty places.
    const auto drawTickets = [&](int count) {
        std::vector<std::uint16_t> tickets;
        for (int k = 0; k < count; ++k, ++out) {
            std::swap(pool[out], pool[out + std::size_t(oracle.remainder(std::int64_t(20 - out)))]);
            tickets.push_back(std::uint16_t(pool[out]));
        }
        return tickets;
    };
    std::vector<std::vector<std::uint16_t>> expected;
    setField("e_anzahl", QStringLiteral("1"));
    click("b_vonabisb");
    expected.push_back(drawTickets(1));
    setField("e_anzahl", QStringLiteral("2"));
    click("b_wuerfelzahlen");
    expected.push_back({ std::uint16_t(oracle.below(6) + 1), std::uint16_t(oracle.below(6) + 1) });
    // The pool as it was before the three tickets, so the undo below can give them back.
    const std::vector<int> poolBefore = pool;
    setField("e_anzahl", QStringLiteral("3"));
    click("b_vonabisb");
    expected.push_back(drawTickets(3));
    // Undoing returns the three tickets: the pool is set back and one ticket counts as out again.
    // The oracle is not set back, since the generator draws on.
    form->history()->undo();
    pool = poolBefore;
    out = 1;
    setField("e_anzahl", QStringLiteral("7"));
    click("b_vonabisb");
    expected.push_back(drawTickets(7));
    setField("e_anzahl", QStringLiteral("2"));
    click("b_vonabisb");
    expected.push_back(drawTickets(2));

    const std::vector<ProtocolClick> &clicks = form->protocol().clicks();
    QCOMPARE(clicks.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
        QVERIFY2(clicks[k].numbers == expected[k], qPrintable(QString::number(k)));
    // urnBefore names the positions of earlier urn clicks whose tickets are still out: none before
    // the first, the first click's 0 for the third and fourth, and 0 plus the seven tickets' click
    // for the fifth; the undone click is never named.
    const std::vector<std::vector<std::uint64_t>> before
        = { {}, {}, { 0 }, { 0 }, { 0, clicks[3].position } };
    for (std::size_t k = 0; k < 5; ++k) {
        QCOMPARE(clicks[k].urnBefore, before[k]);
        // The dice click draws with repetition, every other click from the urn.
        QCOMPARE(clicks[k].mode,
            k == 1 ? ProtocolClick::Mode::WithRepetition : ProtocolClick::Mode::FromUrn);
    }

    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    QVERIFY(
        shown.contains(QStringLiteral("Art: ohne Zurücklegen\nSchon gezogen an Stelle: keine\n")));
    QCOMPARE(ProtocolVerifier::verify(shown.toUtf8()).status, ProtocolVerifier::Status::Holds);
    // The last click without the tickets of the click of seven: it would draw them again.
    const QString last = QStringLiteral("Schon gezogen an Stelle: 0 %1\n").arg(clicks[3].position);
    QVERIFY(shown.contains(last));
    // Without the seven tickets' click, click 5 would draw from an urn that still holds them, so
    // the verifier must report it as differing.
    const ProtocolVerifier::Verdict dropped = ProtocolVerifier::verify(
        QString(shown).replace(last, QStringLiteral("Schon gezogen an Stelle: 0\n")).toUtf8());
    QVERIFY2(dropped.message.startsWith(QStringLiteral("Klick 5 (a bis b")),
        qPrintable(dropped.message));
    QCOMPARE(dropped.status, ProtocolVerifier::Status::Differs);
    // Naming a click that drew no tickets, or one twice.
    const ProtocolVerifier::Verdict dice = ProtocolVerifier::verify(
        QString(shown).replace(last, QStringLiteral("Schon gezogen an Stelle: 0 2\n")).toUtf8());
    QVERIFY2(dice.message.contains(QStringLiteral("Klick 5 (a bis b"))
            && dice.message.contains(QStringLiteral("an Stelle 2")),
        qPrintable(dice.message));
    // Naming click 1's position twice must be refused as drawing a ticket twice.
    const ProtocolVerifier::Verdict twice = ProtocolVerifier::verify(
        QString(shown).replace(last, QStringLiteral("Schon gezogen an Stelle: 0 0\n")).toUtf8());
    QVERIFY2(twice.message.contains(QStringLiteral("ein Los zweimal")), qPrintable(twice.message));

    // Started anew, the urn goes on with tickets the new record does not hold.
    form->startFrom(seed);
    setField("e_anzahl", QStringLiteral("1"));
    click("b_vonabisb");
    QVERIFY(form->protocol().clicks()[0].urnFromElsewhere);
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    QVERIFY(shown.contains(QStringLiteral("Schon gezogen an Stelle: unbekannt\n")));
    const ProtocolVerifier::Verdict unknown = ProtocolVerifier::verify(shown.toUtf8());
    QVERIFY2(unknown.message.contains(QStringLiteral("lässt sich daraus nicht nachprüfen")),
        qPrintable(unknown.message));
}

void TestDrawProtocol::sumsOfDiceAreRecordedWithTheirDice()
{
    // wuerfel3 sets three dice per line, so each line is a sum of three.
    form->findChild<QAction *>(QStringLiteral("wuerfel3"))->trigger();
    setField("e_anzahl", QStringLiteral("5"));
    click("b_wuerfelzahlen");
    Oracle oracle(seed);
    std::vector<std::uint16_t> sums;
    for (int line = 0; line < 5; ++line)
        sums.push_back(std::uint16_t(3 + oracle.below(6) + oracle.below(6) + oracle.below(6)));
    const ProtocolClick &recorded = form->protocol().clicks().at(0);
    QCOMPARE(recorded.dice, 3);
    QVERIFY(recorded.numbers == sums);
    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    QVERIFY(shown.contains(QStringLiteral("Art: mit Wiederholung\nWürfel: 3\n")));
    QCOMPARE(ProtocolVerifier::verify(shown.toUtf8()).status, ProtocolVerifier::Status::Holds);
    // Another number of dice draws other sums; more than ten no one draws.
    for (const QString &dice : { QStringLiteral("2"), QStringLiteral("11") }) {
        const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(
            QString(shown)
                .replace(QStringLiteral("Würfel: 3"), QStringLiteral("Würfel: ") + dice)
                .toUtf8());
        QVERIFY2(verdict.message.startsWith(QStringLiteral("Klick 1 (Würfelzahlen")),
            qPrintable(verdict.message));
        QCOMPARE(verdict.status, ProtocolVerifier::Status::Differs);
    }
}

void TestDrawProtocol::refusedClicksAreNotRecorded()
{
    setField("e_anzahl", QStringLiteral("2"));
    click("b_wuerfelzahlen");
    // Bad text, more than the bounds hold without repetition, and a count of 0 draw nothing.
    setField("e_anzahl", QStringLiteral("zwei"));
    click("b_von0bis10");
    setField("e_anzahl", QStringLiteral("50"));
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QStringLiteral("49"));
    form->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->setChecked(true);
    click("b_vonabisb");
    setField("e_anzahl", QStringLiteral("0"));
    click("b_nurdreistellig");
    QCOMPARE(errorDialogs->messages.size(), 2);
    // Only the first dice click is recorded.
    QCOMPARE(form->protocol().clicks().size(), 1u);
    setField("e_anzahl", QStringLiteral("3"));
    click("b_vonabisb");
    QCOMPARE(form->protocol().clicks().size(), 2u);
    // The two dice took two outputs, and the refused clicks drew none, so the next click starts at
    // 2.
    QCOMPARE(form->protocol().clicks()[1].position, 2u);
}

void TestDrawProtocol::restartingTheGeneratorStartsTheRecordAnew()
{
    setField("e_anzahl", QStringLiteral("2"));
    click("b_wuerfelzahlen");
    // "Startwert…" with "Von vorn", as --seed does.
    form->startFrom(seed);
    QVERIFY(form->protocol().clicks().empty());
    click("b_wuerfelzahlen");
    QCOMPARE(form->protocol().clicks().size(), 1u);
    QCOMPARE(form->protocol().clicks()[0].position, 0u);
    // A different seed is taken into the new record.
    form->startFrom(12);
    QCOMPARE(form->protocol().seed(), 12u);
    QVERIFY(form->protocol().clicks().empty());
}

void TestDrawProtocol::undoneClicksAreMarkedWhereTheyStand()
{
    // A: dice, B: 0 bis 10, both undone, A redone; "alle löschen" undone and redone; C: three
    // digits, undone from its list's menu.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    setField("e_anzahl", QStringLiteral("5"));
    click("b_wuerfelzahlen");
    setField("e_anzahl", QStringLiteral("3"));
    click("b_von0bis10");
    form->history()->undo();
    form->history()->undo();
    form->history()->redo();
    click("b_loeschen");
    form->history()->undo();
    form->history()->redo();
    setField("e_anzahl", QStringLiteral("1500"));
    click("b_nurdreistellig");
    auto *list = form->findChild<NumberList *>(QStringLiteral("ListBox3"));
    // The menu entry names the click with its count, "1.500", as the list shows it.
    chooseFromContextMenu(list, QStringLiteral("Rückgängig: 1.500 dreistellige Zahlen"));
    QCOMPARE(list->lines()->lineCount(), 0);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const std::vector<ProtocolClick> &clicks = form->protocol().clicks();
    QCOMPARE(clicks.size(), 3u);
    // A was undone and redone, so it has two marks; B and C have one each. "alle löschen" is no
    // click and leaves no mark.
    const std::vector<std::size_t> turns = { 2, 1, 1 };
    for (std::size_t k = 0; k < 3; ++k) {
        QCOMPARE(clicks[k].turns.size(), turns[k]);
        for (const QDateTime &time : clicks[k].turns)
            QVERIFY(time >= before && time <= after);
    }
    // Each click's marks end its block, in turn.
    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    // Click 1 lists its dice and both marks; click 2 lists numbers and one mark; click 3, too long
    // to list, shows a SHA-256 digest, and its mark is the last line of the text.
    const QRegularExpression marks(
        QStringLiteral(
            "Zahlen: [1-6 ]+\nRückgängig gemacht: [0-9.: ]+\nWiederhergestellt: [0-9.: ]+\n\n"
            "Klick 2\n.*Zahlen: [0-9 ]+\nRückgängig gemacht: [0-9.: ]+\n\nKlick 3\n.*"
            "SHA-256: [0-9a-f]{64}\nRückgängig gemacht: [0-9.: ]+\n$"),
        QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(marks.match(shown).hasMatch(), qPrintable(shown));
    QCOMPARE(shown.count(QStringLiteral("Rückgängig gemacht")), 3);
    // Undone clicks are drawn again: the record holds.
    QCOMPARE(ProtocolVerifier::verify(shown.toUtf8()).status, ProtocolVerifier::Status::Holds);
    QVERIFY(errorDialogs->messages.isEmpty());
}

void TestDrawProtocol::longRunsHaveTheDigestsOfTheirLines_data()
{
    // The clicks of one button with counts, each followed in turn by an undo, by "alle löschen",
    // and by nothing; the way to draw chosen from the list's menu first, the bounds of "a bis
    // b", and the click before which the generator is started anew (-1 for none).
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("restartBefore");
    QTest::newRow("0 bis 10") << QStringLiteral("b_von0bis10") << QString()
                              << QList<int> { 1500, 3, 65535, 1001 } << -1;
    QTest::newRow("sums of three dice")
        << QStringLiteral("b_wuerfelzahlen") << QStringLiteral("wuerfel3")
        << QList<int> { 4000, 1001, 20 } << -1;
    QTest::newRow("a bis b without repetition")
        << QStringLiteral("b_vonabisb") << QStringLiteral("ohneWiederholung")
        << QList<int> { 2000, 5, 3000 } << -1;
    QTest::newRow("an urn drawn on after undos and clearing")
        << QStringLiteral("b_vonabisb") << QStringLiteral("ohneZuruecklegen")
        << QList<int> { 2000, 1200, 3000, 1500, 4000 } << -1;
    QTest::newRow("an urn drawn on after the generator started anew")
        << QStringLiteral("b_vonabisb") << QStringLiteral("ohneZuruecklegen")
        << QList<int> { 1200, 5000, 1100, 1300 } << 3;
}

void TestDrawProtocol::longRunsHaveTheDigestsOfTheirLines()
{
    QFETCH(QString, button);
    QFETCH(QString, choice);
    QFETCH(QList<int>, counts);
    QFETCH(int, restartBefore);
    if (!choice.isEmpty())
        form->findChild<QAction *>(choice)->trigger();
    // The widest bounds, so a bis b draws from 0 to 65535 and an urn holds up to 65,536 tickets.
    setField("e_a", QStringLiteral("0"));
    setField("e_b", QStringLiteral("65535"));
    // The list for each button is found by its place in this list: b_von0bis10 → ListBox1 and
    // b_vonabisb → ListBox4.
    const QString list = QStringLiteral("ListBox%1")
                             .arg(QStringList { "b_von0bis10", "b_wuerfelzahlen",
                                      "b_nurdreistellig", "b_vonabisb" }
                                      .indexOf(button)
                                 + 1);
    const NumberListModel *lines = form->findChild<NumberList *>(list)->lines();
    // The digest of each click's lines as the list holds them right after it, by Qt's SHA-256.
    std::vector<QByteArray> expected;
    for (qsizetype k = 0; k < counts.size(); ++k) {
        // After a restart the record holds only the clicks that follow, so the expected digests
        // start anew.
        if (k == restartBefore) {
            form->startFrom(seed + 1);
            expected.clear();
        }
        setField("e_anzahl", QString::number(counts[k]));
        click(button.toLatin1().constData());
        // The last run starts at the row where this click's lines begin.
        const int first = lines->store().runs().back().first;
        QByteArray text;
        for (int row = first; row < lines->lineCount(); ++row)
            text += QByteArray::number(lines->store().numberAt(row)) + '\n';
        QCOMPARE(lines->lineCount() - first, counts[k]);
        // The digest covers each number and its newline as the list holds them right after the
        // click; the later undo or clear must not change it.
        expected.push_back(QCryptographicHash::hash(text, QCryptographicHash::Sha256));
        // Clicks take turns: the first is undone, the second is followed by "alle löschen", the
        // third by nothing, then the cycle repeats.
        if (k % 3 == 0)
            form->history()->undo();
        else if (k % 3 == 1)
            click("b_loeschen");
    }
    const std::vector<ProtocolClick> &clicks = form->protocol().clicks();
    QCOMPARE(clicks.size(), expected.size());
    for (std::size_t k = 0; k < clicks.size(); ++k) {
        // By the time the record is read, no click may still be waiting for its digest.
        QVERIFY(!clicks[k].digestPending);
        const QByteArray digest(reinterpret_cast<const char *>(clicks[k].digest.data()),
            qsizetype(clicks[k].digest.size()));
        // A click kept whole in the record has its digest field left as 32 zero bytes; only the
        // others carry the digest computed above.
        QCOMPARE(digest, clicks[k].whole() ? QByteArray(32, '\0') : expected[k]);
    }
    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    // After a restart the urn holds tickets from before it, so the record is checked only where
    // the generator was never restarted.
    if (restartBefore < 0)
        QCOMPARE(ProtocolVerifier::verify(shown.toUtf8()).status, ProtocolVerifier::Status::Holds);
    QVERIFY(errorDialogs->messages.isEmpty());
}

void TestDrawProtocol::commandLineCheckGivesItsStatus_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    // Exit status 0 for a record that holds, with the verdict on standard output and nothing on
    // standard error.
    QTest::newRow("holds") << QByteArray() << QByteArray() << 0
                           << QStringLiteral("Das Protokoll stimmt: Alle 7 Klicks") << QString();
    // "Stelle: " before click 5's position becomes "Stelle: 1", turning 1223 into 11223; 1223 is 5
    // dice, 12 outputs for six a-bis-b lines, 6 from 0 bis 10 and 1200 three-digit lines. Exit
    // status 1.
    QTest::newRow("a click differs")
        << QByteArray("Knopf: solange bis 6\nArt: mit Wiederholung\nStelle: ")
        << QByteArray("Knopf: solange bis 6\nArt: mit Wiederholung\nStelle: 1") << 1
        << QStringLiteral("Klick 5 (solange bis 6, Protokollzeile 49) beginnt an Stelle 11223, "
                          "der Generator steht nach Klick 4 aber an Stelle 1223: Ein Klick fehlt")
        << QString();
    QTest::newRow("no record") << QByteArray("Zeit: ") << QByteArray("Zeit: am ") << 2 << QString()
                               << QStringLiteral("ist kein Ziehungsprotokoll: Zeile 8: „am ");
    // A path that does not exist also gives exit status 2.
    QTest::newRow("no file") << QByteArray("-") << QByteArray("-") << 2 << QString()
                             << QStringLiteral("lässt sich nicht lesen");
}

void TestDrawProtocol::commandLineCheckGivesItsStatus()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    drawAround();
    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    QString path = folder.filePath(QStringLiteral("befehlszeile.txt"));
    if (from == "-")
        path = folder.filePath(QStringLiteral("fehlt.txt"));
    else
        writeFile(path, from.isEmpty() ? shown.toUtf8() : shown.toUtf8().replace(from, to));

    QProcess program;
    program.start(QStringLiteral(TRIMBALO_PROGRAM), { QStringLiteral("--verify"), path });
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // An empty expectation requires the stream itself to be empty.
    QVERIFY2(output.isEmpty() ? out.isEmpty() : out.startsWith(output), qPrintable(out));
    QVERIFY2(error.isEmpty() ? err.isEmpty() : err.contains(error), qPrintable(err));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
}

void TestDrawProtocol::clickNamingOneClickOverAndOverIsNoRecord()
{
    // An honest click of 65,535 tickets from the urn and one more, whose record then names the
    // first click 32,769 times: 66 KB that would fill an urn of 2^31 tickets. Both checks refuse
    // it at that line, as no record, with the program and its generator going on unharmed.
    form->findChild<QAction *>(QStringLiteral("ohneZuruecklegen"))->setChecked(true);
    setField("e_a", QStringLiteral("0"));
    setField("e_b", QStringLiteral("65535"));
    // 65,535 tickets out of 65,536, so one remains for the second click.
    setField("e_anzahl", QStringLiteral("65535"));
    click("b_vonabisb");
    setField("e_anzahl", QStringLiteral("1"));
    click("b_vonabisb");
    QString shown;
    withRecordDialog([&](ProtocolDialog &dialog) { shown = dialog.text(); });
    // The honest second click names only the first click, at position 0.
    const QString honest = QStringLiteral("Schon gezogen an Stelle: 0\n");
    QVERIFY(shown.contains(honest));
    QStringList zeros;
    // "0" and a space 32,769 times is about 65.5 KB, which keeps the crafted file within the range
    // checked below.
    for (int k = 0; k < 32769; ++k)
        zeros << QStringLiteral("0");
    const QByteArray crafted
        = QString(shown)
              .replace(
                  honest, QStringLiteral("Schon gezogen an Stelle: %1\n").arg(zeros.join(u' ')))
              .toUtf8();
    QVERIFY2(crafted.size() > 65000 && crafted.size() < 67000, QByteArray::number(crafted.size()));
    const QString path = folder.filePath(QStringLiteral("gezinkt.txt"));
    writeFile(path, crafted);
    const QString reason = QStringLiteral("Zeile 28: Stelle 0 steht zweimal; so wäre ein Los "
                                          "zweimal gezogen (Klick 2)");

    QProcess program;
    program.start(QStringLiteral(TRIMBALO_PROGRAM), { QStringLiteral("--verify"), path });
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardOutput().isEmpty());
    // The whole standard error is compared, with the path as given on the command line.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
        QStringLiteral("trimbalo: „%1“ ist kein Ziehungsprotokoll: %2\n").arg(path, reason));

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QCOMPARE(checkFromMenu(path, &icon),
        (QStringList { QStringLiteral("„gezinkt.txt“ ist kein Ziehungsprotokoll."), reason }));
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(errorDialogs->messages.isEmpty());
    QCOMPARE(form->protocol().clicks().size(), 2u);
    // The generator stands where the two honest clicks left it: 65,535 tickets and one more, two
    // outputs each, give 2 × 65,536, so neither check drew from it.
    QCOMPARE(CurrentPosition().outputs, 2u * 65536u);
}

QTEST_MAIN(TestDrawProtocol)
#include "tst_drawprotocol.moc"
