// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawprotocol.h"
#include "drawrules.h"
#include "eprotocolerror.h"
#include "generatorguard.h"
#include "oracle.h"
#include "protocoldigest.h"
#include "protocolreader.h"
#include "protocolverifier.h"
#include "protocolwriter.h"
#include "random.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using Status = ProtocolVerifier::Status;

// The seed of most records in these tests; it is written as the record's "Startwert" line and
// checked there.
constexpr std::uint32_t seed = 20261217;

// A button press as the tests describe it; fields a button does not use stay empty, and a
// solange-bis-6 click has no count.
struct Click
{
    // The button that was clicked; drawClicks also takes its caption from it.
    DrawKind kind;
    // Must be set for every kind but SolangeBis6, since drawClicks reads it without a check to
    // size the click.
    std::optional<std::uint16_t> anzahl = {};
    std::optional<std::uint16_t> a = {};
    std::optional<std::uint16_t> b = {};
    // Defaults to drawing with repetition; only a-to-b clicks in these tests set another mode.
    ProtocolClick::Mode mode = ProtocolClick::Mode::WithRepetition;
};

// Draws clicks from seed on the program's generator and records them as the window does: the
// digests of long runs formed at once, or with later left to ProtocolVerifier::formDigests.
DrawProtocol drawClicks(std::uint32_t from, const std::vector<Click> &clicks, bool later = false)
{
    // The program's own generator is seeded here, so the clicks draw exactly what the window would
    // draw from the same seed.
    SeedWith(from);
    DrawProtocol protocol(from);
    const QDateTime time(QDate(2026, 12, 17), QTime(14, 5, 33));
    for (const Click &each : clicks) {
        ProtocolClick click;
        click.time = time;
        click.kind = each.kind;
        click.button = ProtocolClick::captionOf(each.kind);
        click.anzahl = each.anzahl;
        click.a = each.a;
        click.b = each.b;
        click.mode = each.mode;
        // The number of generator outputs used before this click: in the expected text of
        // recordedClicksAreTheOraclesDraws seven dice put the second click at "Stelle: 7".
        click.position = CurrentPosition().outputs;
        // A solange-bis-6 click has no count, so its room is the largest run the record allows;
        // every other click reserves its count of lines.
        const std::uint64_t room
            = each.kind == DrawKind::SolangeBis6 ? ProtocolClick::wholeUpTo : *each.anzahl;
        // prepare is called before the numbers are drawn, in the same order as the window uses.
        protocol.prepare(click, room);
        std::vector<std::uint16_t> numbers;
        DrawRules::drawRun(
            click.draw(), each.anzahl.value_or(0), [&numbers](std::size_t length, auto &&next) {
                for (std::size_t k = 0; k < length; ++k)
                    numbers.push_back(next());
            });
        const auto numberAt = [&](std::uint64_t k) { return numbers[k]; };
        if (later) {
            // Kept without a digest; ProtocolVerifier::formDigests forms the missing digests
            // later.
            protocol.recordLater(std::move(click), numbers.size(), numberAt);
            continue;
        }
        ProtocolDigest digest;
        // record is given a fresh ProtocolDigest; making one throws when libcrypto cannot be
        // loaded.
        protocol.record(std::move(click), numbers.size(), numberAt, digest);
    }
    return protocol;
}

// Six clicks in four lists: dice, 6 of 49 without repetition, a long run of 0 bis 10, rolls up
// to a six, 25 three-digit numbers (two lines of numbers), a bis b with its bounds reversed.
const std::vector<Click> sixClicks = {
    { DrawKind::Wuerfelzahlen, 7 },
    { DrawKind::VonAbisB, 6, 1, 49, ProtocolClick::Mode::WithoutRepetition },
    { DrawKind::Von0bis10, 2500 },
    { DrawKind::SolangeBis6 },
    { DrawKind::Dreistellig, 25 },
    { DrawKind::VonAbisB, 3, 500, 1 },
};

QString written(const DrawProtocol &protocol)
{
    // The program text and creation time are fixed, so two records of the same clicks write the
    // same text.
    return ProtocolWriter::write(
        protocol, QStringLiteral("Trimbalo 1.0.0"), QDateTime(QDate(2026, 12, 17), QTime(15, 0)));
}

// The index in lines of "Klick n" and of the blank line or end after its block.
std::pair<qsizetype, qsizetype> block(const QStringList &lines, int n)
{
    // Example: with "Klick 1" at index 6 and the first blank line at index 16 the result is {6,
    // 16}; when no blank line follows, end is the size of the list.
    const qsizetype first = lines.indexOf(QStringLiteral("Klick %1").arg(n));
    // Starts on the head line itself, which is never empty, so end always lies after it.
    qsizetype end = first;
    while (end < lines.size() && !lines[end].isEmpty())
        ++end;
    return { first, end };
}

// The index of the line of click n that starts with key.
qsizetype fieldOf(const QStringList &lines, int n, const QString &key)
{
    // Searches only inside click n's block, so the same key in another click is never hit.
    const auto [first, end] = block(lines, n);
    for (qsizetype k = first; k < end; ++k)
        if (lines[k].startsWith(key))
            return k;
    // -1 when click n has no such line.
    return -1;
}

void replaceField(QStringList &lines, int n, const QString &key, const QString &value)
{
    // The whole line is rewritten as key, a space and the new value, so the field must exist.
    lines[fieldOf(lines, n, key)] = key + QStringLiteral(" ") + value;
}

// The first number of a "key" line of click n, changed to another within lowest..highest.
void changeFirstNumber(QStringList &lines, int n, const QString &key, int lowest, int highest)
{
    // The number sits after the key's own words: "Zahlen:" has no space, so the number is word 1;
    // "Erste Zahlen:" has one, so it is word 2.
    const qsizetype at = fieldOf(lines, n, key);
    QStringList words = lines[at].split(u' ');
    const int index = int(key.count(u' ')) + 1;
    const int number = words[index].toInt();
    // Always a different value inside the range: with 1 to 6 a 6 becomes 1, a 3 becomes 4.
    words[index] = QString::number(number == highest ? lowest : number + 1);
    lines[at] = words.join(u' ');
}

void dropClick(QStringList &lines, int n)
{
    const auto [first, end] = block(lines, n);
    // Removes the blank line before the block together with the block and leaves the blank line
    // after it. With "Klick 3" at index 20 and end at 30 it removes indices 19 to 29, eleven
    // lines.
    lines.remove(first - 1, end - first + 1);
}

using Edit = std::function<void(QStringList &)>;
using ClicksEdit = std::function<void(std::vector<ProtocolClick> &)>;

// Three honest clicks from one urn of 1 to 10, of 5, 3 and 2 tickets: one shuffle of the oracle
// continued across them, two outputs a ticket, so they begin at 0, 10 and 16 and the last empties
// the urn. edit changes the clicks before they are written.
QByteArray urnRecord(const ClicksEdit &edit)
{
    Oracle oracle(seed);
    // One shuffle of all ten tickets; the three clicks take consecutive slices of it, as one urn
    // emptied over them.
    const std::vector<int> shuffle = oracle.withoutRepetition(1, 10, 10);
    DrawProtocol protocol(seed);
    const std::size_t counts[] = { 5, 3, 2 };
    std::vector<ProtocolClick> clicks;
    std::size_t out = 0;
    for (const std::size_t count : counts) {
        ProtocolClick click;
        click.time = QDateTime(QDate(2026, 12, 17), QTime(14, 5, 33));
        click.kind = DrawKind::VonAbisB;
        click.button = ProtocolClick::captionOf(DrawKind::VonAbisB);
        click.anzahl = std::uint16_t(count);
        click.a = 1;
        click.b = 10;
        click.mode = ProtocolClick::Mode::FromUrn;
        // Two generator outputs per ticket, so the clicks start at positions 0, 10 and 16.
        click.position = 2 * out;
        // Each click names every click before it, so the second names 0 and the third names 0 and
        // 10.
        for (const ProtocolClick &before : clicks)
            click.urnBefore.push_back(before.position);
        // Every number is kept, one per line.
        click.lineCount = count;
        for (std::size_t k = 0; k < count; ++k)
            click.numbers.push_back(std::uint16_t(shuffle[out + k]));
        out += count;
        clicks.push_back(click);
    }
    // The edit runs after all three clicks are built and before they go into the record, so it can
    // change any field of any of them.
    edit(clicks);
    for (const ProtocolClick &click : clicks)
        protocol.append(click);
    return written(protocol).toUtf8();
}

} // namespace

// Registered so that the lambdas can be stored in QTest data columns and fetched again with
// QFETCH.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ClicksEdit)

class TestProtocol : public QObject
{
    Q_OBJECT

private slots:
    // First: before any digest has loaded libcrypto.
    void digestWithoutLibcryptoFailsWithItsReason();
    void recordIsWrittenAndReadBack();
    void urnFieldsAreReadBack();
    void urnClicksNamedAreChecked_data();
    void urnClicksNamedAreChecked();
    void clickNamedOverAndOverIsRefusedBeforeItsUrn();
    void recordedClicksAreTheOraclesDraws();
    void unchangedRecordHolds();
    void alteredRecordFails_data();
    void alteredRecordFails();
    void fileThatIsNoRecordNamesTheLine_data();
    void fileThatIsNoRecordNamesTheLine();
    void digestIsOfTheNumbersInDecimalLines();
    void longRunKeepsItsEndsAndDigest();
    void digestsFormedLaterAreThoseOfTheClick();
    void undoAndRedoAreMarkedAtTheClicksEnd_data();
    void undoAndRedoAreMarkedAtTheClicksEnd();
    void verifyingLeavesTheProgramsGeneratorAsItWas();
};

void TestProtocol::recordIsWrittenAndReadBack()
{
    // All six sample clicks, drawn from seed, are written and read back.
    const DrawProtocol protocol = drawClicks(seed, sixClicks);
    const QString text = written(protocol);
    const ProtocolReader::Result read = ProtocolReader::read(text.toUtf8());
    QCOMPARE(read.program, QStringLiteral("Trimbalo 1.0.0"));
    QCOMPARE(read.created, QDateTime(QDate(2026, 12, 17), QTime(15, 0)));
    QCOMPARE(read.protocol.seed(), seed);
    QCOMPARE(read.namedClicks, 6u);
    // The clicks are numbered 1 to 6 in the order they stand in the text.
    QCOMPARE(read.clickNumbers, (std::vector<std::uint64_t> { 1, 2, 3, 4, 5, 6 }));
    QVERIFY(read.protocol.clicks() == protocol.clicks());
    // Each click's head is at the line the reader names.
    const QStringList lines = text.split(u'\n');
    for (std::size_t k = 0; k < 6; ++k)
        QCOMPARE(lines[read.clickLines[k] - 1], QStringLiteral("Klick %1").arg(k + 1));
    // Written again, the same text; CRLF line ends and a byte order mark read the same.
    QCOMPARE(written(read.protocol), text);
    // Adds a UTF-8 byte order mark and turns every line end into CRLF before reading.
    QByteArray windows = "\xEF\xBB\xBF" + text.toUtf8();
    windows.replace("\n", "\r\n");
    QVERIFY(ProtocolReader::read(windows).protocol.clicks() == protocol.clicks());
}

void TestProtocol::urnFieldsAreReadBack()
{
    // The clicks whose tickets were out of the urn, none, and some with others'.
    DrawProtocol protocol = drawClicks(seed,
        { { DrawKind::VonAbisB, 2, 1, 20, ProtocolClick::Mode::FromUrn },
            { DrawKind::VonAbisB, 1, 20, 1, ProtocolClick::Mode::FromUrn },
            { DrawKind::Wuerfelzahlen, 2 } });
    std::vector<ProtocolClick> clicks = protocol.clicks();
    // The second click now names the first one as drawn before it.
    clicks[1].urnBefore = { 0 };
    clicks[2].kind = DrawKind::VonAbisB;
    clicks[2].button = QStringLiteral("a bis b");
    clicks[2].a = 3;
    clicks[2].b = 9;
    clicks[2].mode = ProtocolClick::Mode::FromUrn;
    // The third click is turned into a from-urn a-to-b click naming positions 0 and 4 and marked
    // as also drawn from elsewhere, which is written as "unbekannt".
    clicks[2].urnBefore = { 0, 4 };
    clicks[2].urnFromElsewhere = true;
    DrawProtocol edited(seed);
    for (const ProtocolClick &click : clicks)
        edited.append(click);
    const QString text = written(edited);
    QVERIFY(
        text.contains(QStringLiteral("Art: ohne Zurücklegen\nSchon gezogen an Stelle: keine\n")));
    QVERIFY(text.contains(QStringLiteral("Schon gezogen an Stelle: 0\n")));
    QVERIFY(text.contains(QStringLiteral("Schon gezogen an Stelle: 0 4 unbekannt\n")));
    // Reading the text back gives the same clicks, including the urn fields.
    QVERIFY(ProtocolReader::read(text.toUtf8()).protocol.clicks() == edited.clicks());
    // The second click goes on from the first one's urn; the third cannot be checked.
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(text.toUtf8());
    QVERIFY2(verdict.message.startsWith(QStringLiteral("Klick 2 (a bis b")),
        qPrintable(verdict.message));
    QCOMPARE(verdict.status, Status::Differs);
}

void TestProtocol::urnClicksNamedAreChecked_data()
{
    // A click from the urn may name only earlier clicks, each once and in the order drawn, and
    // not more tickets than its range holds; the record that names them otherwise is no record,
    // refused at the line that names them (line 38, the third click's) before any urn is built.
    QTest::addColumn<ClicksEdit>("edit");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("message");
    // Makes an edit that replaces only the third click's list of earlier positions.
    const auto naming = [](std::vector<std::uint64_t> positions) {
        return ClicksEdit(
            [positions](std::vector<ProtocolClick> &clicks) { clicks[2].urnBefore = positions; });
    };
    // With no change, the three clicks take all ten tickets and the record holds.
    QTest::newRow("honest, the urn emptied")
        << ClicksEdit([](std::vector<ProtocolClick> &) {}) << Status::Holds
        << QStringLiteral("Das Protokoll stimmt: Alle 3 Klicks");
    QTest::newRow("a click named twice")
        << naming({ 0, 0 }) << Status::NotARecord
        << QStringLiteral("Zeile 38: Stelle 0 steht zweimal; so wäre ein Los zweimal gezogen "
                          "(Klick 3)");
    QTest::newRow("the second named twice") << naming({ 0, 10, 10 }) << Status::NotARecord
                                            << QStringLiteral("Zeile 38: Stelle 10 steht zweimal");
    QTest::newRow("out of order") << naming({ 10, 0 }) << Status::NotARecord
                                  << QStringLiteral("Zeile 38: Stelle 0 steht nach Stelle 10");
    QTest::newRow("the click itself")
        << naming({ 0, 10, 16 }) << Status::NotARecord
        << QStringLiteral("Zeile 38: Stelle 16 liegt nicht vor diesem Klick, der an Stelle 16 "
                          "beginnt (Klick 3)");
    // The largest 64-bit value, far after the third click's start at 16.
    QTest::newRow("a later position")
        << naming({ 0, 10, 18446744073709551615u }) << Status::NotARecord
        << QStringLiteral("Zeile 38: Stelle 18446744073709551615 liegt nicht vor diesem Klick");
    // Five and three tickets named plus three of its own make 11 from an urn of only 10.
    QTest::newRow("one ticket more than the urn holds")
        << ClicksEdit([](std::vector<ProtocolClick> &clicks) { clicks[2].anzahl = 3; })
        << Status::NotARecord
        << QStringLiteral("Zeile 38: Mit den Losen der genannten Klicks wären 11 Lose gezogen, "
                          "die Urne von 1 bis 10 hält nur 10 (Klick 3)");
    QTest::newRow("a named click claiming more tickets")
        << ClicksEdit([](std::vector<ProtocolClick> &clicks) {
               clicks[1].lineCount = 18446744073709551615u;
               clicks[1].numbers.resize(20);
           })
        << Status::NotARecord
        << QStringLiteral("Zeile 40: Mit den Losen der genannten Klicks wären 18");
    // Earlier positions where the record holds no click from the urn are the check's to judge.
    QTest::newRow("a position no click begins at")
        << naming({ 0, 7 }) << Status::Differs
        << QStringLiteral("Klick 3 (a bis b, Protokollzeile 31): Vor ihm soll der Klick an "
                          "Stelle 7");
    // Naming only the first click leaves out the second one's tickets, which the check finds as a
    // difference.
    QTest::newRow("a click left out") << naming({ 0 }) << Status::Differs
                                      << QStringLiteral("Klick 3 (a bis b, Protokollzeile 31)");
}

void TestProtocol::urnClicksNamedAreChecked()
{
    QFETCH(ClicksEdit, edit);
    QFETCH(Status, status);
    QFETCH(QString, message);
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(urnRecord(edit));
    // Only the start of the message is compared, so the text may go on after the part named in the
    // row.
    QVERIFY2(verdict.message.startsWith(message), qPrintable(verdict.message));
    QCOMPARE(verdict.status, status);
}

void TestProtocol::clickNamedOverAndOverIsRefusedBeforeItsUrn()
{
    // One honest click of 65,535 tickets, then one that names it 32,769 times: 66 KB that would
    // put 2^31 tickets into the urn before comparing any of them.
    DrawProtocol protocol = drawClicks(seed,
        { { DrawKind::VonAbisB, 65535, 0, 65535, ProtocolClick::Mode::FromUrn },
            { DrawKind::VonAbisB, 1, 0, 65535, ProtocolClick::Mode::FromUrn } });
    std::vector<ProtocolClick> clicks = protocol.clicks();
    // 32,769 copies of position 0, each to be read as the first click's 65,535 tickets once more.
    clicks[1].urnBefore.assign(32769, 0);
    DrawProtocol crafted(seed);
    for (const ProtocolClick &click : clicks)
        crafted.append(click);
    const QByteArray record = written(crafted).toUtf8();
    // Proves the crafted record stays small, between 65,000 and 67,000 bytes, while naming so many
    // tickets.
    QVERIFY2(record.size() > 65000 && record.size() < 67000, QByteArray::number(record.size()));
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(record);
    QVERIFY2(verdict.message.startsWith(
                 QStringLiteral("Zeile 28: Stelle 0 steht zweimal; so wäre ein Los zweimal")),
        qPrintable(verdict.message.left(200)));
    QCOMPARE(verdict.status, Status::NotARecord);
    // Read into a record without the reader's judgement, the check refuses it as well, before
    // building the urn.
    ProtocolReader::Result read;
    // Filled by hand so the verifier gets the crafted clicks without the reader's line checks;
    // clickLines 7 and 21 are the line numbers the message then names.
    read.namedClicks = 2;
    read.protocol = crafted;
    read.clickNumbers = { 1, 2 };
    read.clickLines = { 7, 21 };
    const ProtocolVerifier::Verdict direct = ProtocolVerifier::verify(read);
    QVERIFY2(direct.message.startsWith(
                 QStringLiteral("Klick 2 (a bis b, Protokollzeile 21): Mit den Losen der Klicks")),
        qPrintable(direct.message.left(200)));
    // Here the check itself finds too many tickets and gives Differs before any urn is built.
    QCOMPARE(direct.status, Status::Differs);
}

void TestProtocol::recordedClicksAreTheOraclesDraws()
{
    // The record's head and a click as the window writes them, from the standard MT19937.
    const DrawProtocol protocol = drawClicks(seed,
        { { DrawKind::Wuerfelzahlen, 7 },
            { DrawKind::VonAbisB, 6, 1, 49, ProtocolClick::Mode::WithoutRepetition } });
    // The oracle is seeded like the program, and its draws are taken in the same order: seven dice
    // first, then six numbers without repetition.
    Oracle oracle(seed);
    QStringList dice;
    for (int k = 0; k < 7; ++k)
        dice << QString::number(oracle.below(6) + 1);
    QStringList lotto;
    for (int number : oracle.withoutRepetition(1, 49, 6))
        lotto << QString::number(number);
    // The second click starts at "Stelle: 7" because the seven dice used seven outputs.
    const QString expected = QStringLiteral("Ziehungsprotokoll\n"
                                            "Programm: Trimbalo 1.0.0\n"
                                            "Erstellt: 17.12.2026 15:00:00\n"
                                            "Startwert: 20261217\n"
                                            "Klicks: 2\n"
                                            "\n"
                                            "Klick 1\n"
                                            "Zeit: 17.12.2026 14:05:33\n"
                                            "Knopf: Würfelzahlen\n"
                                            "Anzahl: 7\n"
                                            "Art: mit Wiederholung\n"
                                            "Würfel: 1\n"
                                            "Stelle: 0\n"
                                            "Zeilen: 7\n"
                                            "Zahlen: %1\n"
                                            "\n"
                                            "Klick 2\n"
                                            "Zeit: 17.12.2026 14:05:33\n"
                                            "Knopf: a bis b\n"
                                            "Anzahl: 6\n"
                                            "a: 1\n"
                                            "b: 49\n"
                                            "Art: ohne Wiederholung\n"
                                            "Stelle: 7\n"
                                            "Zeilen: 6\n"
                                            "Zahlen: %2\n")
                                 .arg(dice.join(u' '), lotto.join(u' '));
    QCOMPARE(written(protocol), expected);
}

void TestProtocol::unchangedRecordHolds()
{
    // Built from the six sample clicks with no edit.
    const ProtocolVerifier::Verdict verdict
        = ProtocolVerifier::verify(written(drawClicks(seed, sixClicks)).toUtf8());
    QCOMPARE(verdict.message,
        QStringLiteral("Das Protokoll stimmt: Alle 6 Klicks ergeben aus dem Startwert 20261217 "
                       "genau die aufgezeichneten Zeilen."));
    QCOMPARE(verdict.status, Status::Holds);
    // An empty record holds as well: nothing was clicked.
    QCOMPARE(ProtocolVerifier::verify(written(DrawProtocol(5)).toUtf8()).status, Status::Holds);
}

void TestProtocol::alteredRecordFails_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Status>("status");
    // What the message must hold: the click named, and how it differs.
    QTest::addColumn<QStringList>("named");

    // Each row edits the written lines of the six sample clicks and names the status and the parts
    // its message must hold.
    QTest::newRow("ticket changed")
        << Edit([](QStringList &lines) {
               // Changes the first number of the second click within 1 to 49, so the first line
               // differs.
               changeFirstNumber(lines, 2, QStringLiteral("Zahlen:"), 1, 49);
           })
        << Status::Differs
        << QStringList { "Klick 2 (a bis b, Protokollzeile 17) weicht ab",
               "Zeile 1: aufgezeichnet" };
    QTest::newRow("die changed") << Edit([](QStringList &lines) {
        changeFirstNumber(lines, 1, QStringLiteral("Zahlen:"), 1, 6);
    }) << Status::Differs << QStringList { "Klick 1 (Würfelzahlen", "Zeile 1: aufgezeichnet" };
    QTest::newRow("middle click dropped")
        << Edit([](QStringList &lines) { dropClick(lines, 3); }) << Status::Differs
        << QStringList { "Klick 3 fehlt: Auf Klick 2 folgt Klick 4" };
    QTest::newRow("middle click dropped, the rest renumbered") << Edit([](QStringList &lines) {
        dropClick(lines, 3);
        // After renumbering, the old fourth click stands as click 3, and its start position no
        // longer fits.
        for (int n = 4; n <= 6; ++n)
            lines[lines.indexOf(QStringLiteral("Klick %1").arg(n))]
                = QStringLiteral("Klick %1").arg(n - 1);
        lines[lines.indexOf(QStringLiteral("Klicks: 6"))] = QStringLiteral("Klicks: 5");
    }) << Status::Differs << QStringList { "Klick 3 (solange bis 6", "beginnt an Stelle" };
    QTest::newRow("last click dropped")
        << Edit([](QStringList &lines) { dropClick(lines, 6); }) << Status::Differs
        << QStringList { "nennt 6 Klicks, enthält aber 5: Klick 6 fehlt" };
    QTest::newRow("first click dropped")
        << Edit([](QStringList &lines) { dropClick(lines, 1); }) << Status::Differs
        << QStringList { "Klick 1 fehlt: Auf den Kopf folgt Klick 2" };
    QTest::newRow("clicks swapped") << Edit([](QStringList &lines) {
        // Moves click 1's block and its blank line to after click 2's blank line, so the record
        // reads click 2, click 1, 3 and so on.
        const auto [first, end] = block(lines, 1);
        const QStringList one = lines.mid(first, end - first + 1);
        lines.remove(first, end - first + 1);
        const qsizetype after = block(lines, 2).second + 1;
        for (qsizetype k = 0; k < one.size(); ++k)
            lines.insert(after + k, one[k]);
    }) << Status::Differs << QStringList { "An 1. Stelle steht Klick 2" };
    QTest::newRow("seed changed") << Edit([](QStringList &lines) {
        // With another seed every draw changes, so the first click already differs.
        lines[lines.indexOf(QStringLiteral("Startwert: 20261217"))]
            = QStringLiteral("Startwert: 20261218");
    }) << Status::Differs << QStringList { "Klick 1 (Würfelzahlen", "weicht ab" };
    QTest::newRow("position changed") << Edit([](QStringList &lines) {
        const qsizetype at = fieldOf(lines, 4, QStringLiteral("Stelle:"));
        // sliced(8) skips "Stelle: " and the position is moved on by two.
        lines[at] = QStringLiteral("Stelle: %1").arg(lines[at].sliced(8).toULongLong() + 2);
    }) << Status::Differs << QStringList { "Klick 4 (solange bis 6", "beginnt an Stelle" };
    QTest::newRow("digest changed")
        << Edit([](QStringList &lines) {
               const qsizetype at = fieldOf(lines, 3, QStringLiteral("SHA-256:"));
               // Character 9 is the first digit of the digest after "SHA-256: "; it is flipped
               // between 0 and 1.
               lines[at][9] = lines[at][9] == u'0' ? u'1' : u'0';
           })
        << Status::Differs
        << QStringList { "Klick 3 (0 bis 10", "SHA-256-Prüfsumme der 2.500 Zahlen" };
    QTest::newRow("first of a long run changed") << Edit([](QStringList &lines) {
        changeFirstNumber(lines, 3, QStringLiteral("Erste Zahlen:"), 0, 10);
    }) << Status::Differs << QStringList { "Klick 3 (0 bis 10", "Zeile 1: aufgezeichnet" };
    QTest::newRow("last of a long run changed") << Edit([](QStringList &lines) {
        const qsizetype at = fieldOf(lines, 3, QStringLiteral("Letzte Zahlen:"));
        QStringList words = lines[at].split(u' ');
        // Adds one modulo 11, so the last number stays within 0 to 10 and differs.
        words.last() = QString::number((words.last().toInt() + 1) % 11);
        lines[at] = words.join(u' ');
    }) << Status::Differs << QStringList { "Klick 3 (0 bis 10", "Zeile 2.500: aufgezeichnet" };
    QTest::newRow("count of lines changed")
        << Edit([](QStringList &lines) {
               // The first click claims 8 lines where the record and its draw have 7.
               replaceField(lines, 1, QStringLiteral("Zeilen:"), QStringLiteral("8"));
           })
        << Status::Differs
        << QStringList { "Klick 1 (Würfelzahlen", "Aufgezeichnet sind 8 Zeilen, gezogen werden 7" };
    QTest::newRow("a roll dropped") << Edit([](QStringList &lines) {
        const qsizetype at = fieldOf(lines, 4, QStringLiteral("Zahlen:"));
        // Drops the last roll of the fourth click from its numbers line.
        lines[at] = lines[at].section(u' ', 0, -2);
    }) << Status::Differs << QStringList { "Klick 4 (solange bis 6" };
    QTest::newRow("lines of numbers swapped") << Edit([](QStringList &lines) {
        const qsizetype at = fieldOf(lines, 5, QStringLiteral("Zahlen:"));
        // The fifth click's numbers fill two lines, so swapping them changes the first line.
        lines.swapItemsAt(at, at + 1);
    }) << Status::Differs << QStringList { "Klick 5 (nur dreistellig", "Zeile 1: aufgezeichnet" };
    QTest::newRow("fields swapped") << Edit([](QStringList &lines) {
        const qsizetype at = fieldOf(lines, 2, QStringLiteral("Anzahl:"));
        lines.swapItemsAt(at, at + 1);
    }) << Status::NotARecord << QStringList { "Zeile 20: „Anzahl:“ erwartet", "(Klick 2)" };
    QTest::newRow("mode changed") << Edit([](QStringList &lines) {
        replaceField(lines, 2, QStringLiteral("Art:"), QStringLiteral("mit Wiederholung"));
    }) << Status::Differs << QStringList { "Klick 2 (a bis b", "weicht ab" };
    QTest::newRow("bound changed") << Edit([](QStringList &lines) {
        replaceField(lines, 6, QStringLiteral("a:"), QStringLiteral("499"));
    }) << Status::Differs << QStringList { "Klick 6 (a bis b", "weicht ab" };
    QTest::newRow("button changed") << Edit([](QStringList &lines) {
        replaceField(lines, 1, QStringLiteral("Knopf:"), QStringLiteral("nur dreistellig"));
    }) << Status::NotARecord << QStringList { "Zeile 12: „Stelle:“ erwartet", "(Klick 1)" };
    QTest::newRow("a die of a button that has none") << Edit([](QStringList &lines) {
        replaceField(lines, 3, QStringLiteral("Art:"), QStringLiteral("ohne Wiederholung"));
    }) << Status::Differs << QStringList { "Klick 3 (0 bis 10", "zieht nur mit Wiederholung" };
    QTest::newRow("more without repetition than the bounds hold") << Edit([](QStringList &lines) {
        replaceField(lines, 2, QStringLiteral("b:"), QStringLiteral("5"));
    }) << Status::Differs << QStringList { "Klick 2 (a bis b", "nicht 6 Zahlen von 1 bis 5" };
    QTest::newRow("cut off inside a click") << Edit([](QStringList &lines) {
        // The list ends just before click 5's "Stelle:" line, so the reader misses that field.
        lines.resize(fieldOf(lines, 5, QStringLiteral("Stelle:")));
    }) << Status::NotARecord << QStringList { "„Stelle:“", "(Klick 5)" };
}

void TestProtocol::alteredRecordFails()
{
    QFETCH(Edit, edit);
    QFETCH(Status, status);
    QFETCH(QStringList, named);
    // Every row starts from the same freshly drawn and written record.
    QStringList lines = written(drawClicks(seed, sixClicks)).split(u'\n');
    edit(lines);
    // Lines are joined with plain line ends before the record is checked.
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(lines.join(u'\n').toUtf8());
    for (const QString &part : named)
        QVERIFY2(verdict.message.contains(part), qPrintable(verdict.message));
    QCOMPARE(verdict.status, status);
}

void TestProtocol::fileThatIsNoRecordNamesTheLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray head = "Ziehungsprotokoll\nProgramm: Trimbalo 1.0.0\n"
                            "Erstellt: 17.12.2026 15:00:00\nStartwert: 1\nKlicks: 1\n\n";
    const QByteArray click = "Klick 1\nZeit: 17.12.2026 15:00:00\nKnopf: solange bis 6\n"
                             "Art: mit Wiederholung\nStelle: 0\nZeilen: 1\n";
    QTest::newRow("empty") << QByteArray()
                           << QStringLiteral("Zeile 1: Die Datei ist kein Ziehungsprotokoll");
    QTest::newRow("a saved list") << QByteArray(
        "1:  5\n2:  3\n") << QStringLiteral("Zeile 1: Die Datei ist kein Ziehungsprotokoll");
    // The length is given because the bytes hold a zero byte that would end a plain C string.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe Ziehungsprotokoll", 21)
                            << QStringLiteral("Zeile 1: Die Datei ist kein Ziehungsprotokoll");
    QTest::newRow("seed too large")
        << QByteArray(head).replace("Startwert: 1", "Startwert: 4294967296")
        << QStringLiteral("Zeile 4: „4294967296“ ist größer als 4294967295");
    QTest::newRow("no date") << QByteArray(head).replace("17.12.2026 15:00:00", "gestern")
                             << QStringLiteral("Zeile 3: „gestern“ ist kein Zeitpunkt");
    QTest::newRow("unknown button")
        << head + QByteArray(click).replace("solange bis 6", "Lotto")
        << QStringLiteral("Zeile 9: Einen Knopf „Lotto“ hat das Programm nicht (Klick 1)");
    QTest::newRow("number out of range")
        << head + click + "Zahlen: 65536\n"
        << QStringLiteral("Zeile 13: „65536“ ist größer als 65535 (Klick 1)");
    QTest::newRow("no number") << head + click + "Zahlen: 6 x\n"
                               << QStringLiteral("Zeile 13: „x“ ist keine ganze Zahl (Klick 1)");
    QTest::newRow("unknown mode") << head
            + QByteArray(click).replace("mit Wiederholung", "gemischt")
                                  << QStringLiteral("Zeile 10: „gemischt“ ist keine Art zu ziehen");
    QTest::newRow("no blank line after a click") << head + click
            + "Zahlen: 6\nKlick 2\n" << QStringLiteral("Zeile 14: Unerwartet „Klick 2“");
    QTest::newRow("long run without its digest")
        << head + QByteArray(click).replace("Zeilen: 1", "Zeilen: 1001")
            + "Erste Zahlen: 1 2 3 4 5 6 1 2 3 4\n"
              "Letzte Zahlen: 1 2 3 4 5 6 1 2 3 6\nSHA-256: 00\n"
        << QStringLiteral("Zeile 15: „00“ ist keine SHA-256-Prüfsumme");
    QTest::newRow("a position after unbekannt")
        << head
            + QByteArray(click).replace("Knopf: solange bis 6\nArt: mit Wiederholung",
                "Knopf: a bis b\nAnzahl: 1\na: 1\nb: 5\nArt: ohne Zurücklegen\n"
                "Schon gezogen an Stelle: unbekannt 3")
        << QStringLiteral("Zeile 14: Nach „unbekannt“ darf keine Stelle mehr stehen (Klick 1)");
    QTest::newRow("ends of nine")
        << head + QByteArray(click).replace("Zeilen: 1", "Zeilen: 1001")
            + "Erste Zahlen: 1 2 3 4 5 6 1 2 3\n"
        << QStringLiteral("Zeile 13: Hier müssen 10 Zahlen stehen, es sind 9 (Klick 1)");
    QTest::newRow("a redo without an undo")
        << head + click + "Zahlen: 6\nWiederhergestellt: 17.12.2026 15:01:00\n"
        << QStringLiteral("Zeile 14: „Wiederhergestellt:“ ohne „Rückgängig gemacht:“ davor "
                          "(Klick 1)");
    QTest::newRow("two undos in a row")
        << head + click
            + "Zahlen: 6\nRückgängig gemacht: 17.12.2026 15:01:00\n"
              "Rückgängig gemacht: 17.12.2026 15:02:00\n"
        << QStringLiteral("Zeile 15: Zweimal „Rückgängig gemacht:“ ohne „Wiederhergestellt:“ "
                          "dazwischen (Klick 1)");
    QTest::newRow("an undo before the numbers")
        << head + click + "Rückgängig gemacht: 17.12.2026 15:01:00\nZahlen: 6\n"
        << QStringLiteral("Zeile 14: Unerwartet „Zahlen: 6“");
    QTest::newRow("an undo without its time")
        << head + click + "Zahlen: 6\nRückgängig gemacht: gleich\n"
        << QStringLiteral("Zeile 14: „gleich“ ist kein Zeitpunkt");
}

void TestProtocol::fileThatIsNoRecordNamesTheLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(bytes);
    QVERIFY2(verdict.message.startsWith(message), qPrintable(verdict.message));
    QCOMPARE(verdict.status, Status::NotARecord);
}

void TestProtocol::digestIsOfTheNumbersInDecimalLines()
{
    // The digest of 5, 12 and 0 must be the SHA-256 of their decimal lines, each ended by a
    // newline.
    const std::vector<std::uint16_t> few = { 5, 12, 0 };
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(
                            ProtocolDigest::of(3, [&](std::uint64_t k) { return few[k]; }).data()),
                 32),
        QCryptographicHash::hash("5\n12\n0\n", QCryptographicHash::Sha256));
    // Random runs against Qt's hash of the text formed by QByteArray::number, across the
    // digest's buffer.
    const quint32 start = QRandomGenerator::global()->generate();
    QRandomGenerator random(start);
    for (int round = 0; round < 20; ++round) {
        // Up to 4,999 numbers, each from 0 to 65535.
        std::vector<std::uint16_t> numbers(random.bounded(5000));
        QByteArray text;
        for (std::uint16_t &number : numbers) {
            number = std::uint16_t(random.bounded(65536));
            text += QByteArray::number(number) + '\n';
        }
        const ProtocolDigest::Bytes digest
            = ProtocolDigest::of(numbers.size(), [&](std::uint64_t k) { return numbers[k]; });
        // Only the 32 digest bytes are compared with Qt's hash.
        QVERIFY2(QByteArray(reinterpret_cast<const char *>(digest.data()), 32)
                == QCryptographicHash::hash(text, QCryptographicHash::Sha256),
            qPrintable(QStringLiteral("seed %1, round %2").arg(start).arg(round)));
    }
}

void TestProtocol::longRunKeepsItsEndsAndDigest()
{
    // 1,000 lines are kept whole, 1,001 and 65,535 by their ends and digest.
    const DrawProtocol protocol = drawClicks(seed,
        { { DrawKind::Dreistellig, 1000 }, { DrawKind::Dreistellig, 1001 },
            { DrawKind::Wuerfelzahlen, 65535 } });
    // One oracle for all three clicks, since each click goes on in the generator where the one
    // before stopped.
    Oracle oracle(seed);
    for (std::size_t k = 0; k < 3; ++k) {
        const ProtocolClick &click = protocol.clicks()[k];
        std::vector<std::uint16_t> drawn;
        QByteArray text;
        for (std::uint64_t line = 0; line < click.lineCount; ++line) {
            // The two three-digit clicks take one draw below 900 plus 100 per line, the dice one
            // draw below 6 plus 1.
            drawn.push_back(std::uint16_t(k < 2 ? oracle.below(900) + 100 : oracle.below(6) + 1));
            text += QByteArray::number(drawn.back()) + '\n';
        }
        if (k == 0) {
            // 1,000 lines are kept whole, all numbers in the record.
            QVERIFY(click.whole());
            QVERIFY(click.numbers == drawn);
            continue;
        }
        QVERIFY(!click.whole());
        // A long run keeps 20 numbers: the first ten, then the last ten.
        QCOMPARE(click.numbers.size(), 20u);
        QVERIFY(std::equal(drawn.begin(), drawn.begin() + 10, click.numbers.begin()));
        QVERIFY(std::equal(drawn.end() - 10, drawn.end(), click.numbers.begin() + 10));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(click.digest.data()), 32),
            QCryptographicHash::hash(text, QCryptographicHash::Sha256));
    }
    const QString text = written(protocol);
    QVERIFY(text.contains(QStringLiteral("Zeilen: 65535\nErste Zahlen: ")));
    // The long runs are checked by their ends and digest, and the record holds.
    QCOMPARE(ProtocolVerifier::verify(text.toUtf8()).status, Status::Holds);
}

void TestProtocol::digestWithoutLibcryptoFailsWithItsReason()
{
    // Run first: no digest has loaded libcrypto yet. Without it no digest is made, with a German
    // reason, and checking a record with a long run fails the same way; a later try loads it.
    ProtocolDigest::setLibraryForTesting("libtrimbalo-kein-crypto.so.3");
    const QByteArray record
        = written(drawClicks(seed, { { DrawKind::Dreistellig, 1001 } }, true)).toUtf8();
    const QString reason = QStringLiteral("Die SHA-256-Prüfsumme lässt sich nicht bilden: "
                                          "libcrypto (OpenSSL 3) lässt sich nicht laden: "
                                          "libtrimbalo-kein-crypto.so.3");
    try {
        ProtocolDigest digest;
        QFAIL("no exception");
    } catch (const std::runtime_error &error) {
        // Only the start is compared; the message may go on after the library name.
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(reason), error.what());
    }
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(record);
    QCOMPARE(verdict.status, Status::NotARecord);
    QVERIFY2(verdict.message.startsWith(reason), qPrintable(verdict.message));
    // Set back to the real library; the digest then forms as in
    // digestIsOfTheNumbersInDecimalLines.
    ProtocolDigest::setLibraryForTesting("libcrypto.so.3");
    const std::vector<std::uint16_t> few = { 5, 12, 0 };
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(
                            ProtocolDigest::of(3, [&](std::uint64_t k) { return few[k]; }).data()),
                 32),
        QCryptographicHash::hash("5\n12\n0\n", QCryptographicHash::Sha256));
}

void TestProtocol::digestsFormedLaterAreThoseOfTheClick()
{
    // Random series of clicks of every button, short and long, the digests formed at the click
    // and formed later by drawing the clicks again: the same records. The series' seed is
    // printed on failure.
    std::random_device device;
    for (int round = 0; round < 6; ++round) {
        const std::uint32_t start = device();
        std::mt19937 pick(start);
        std::vector<Click> clicks;
        // One to eight clicks per series.
        const int count = 1 + int(pick() % 8);
        for (int k = 0; k < count; ++k) {
            // Picks one of the five kinds numbered from Von0bis10 on.
            const auto kind = DrawKind(int(DrawKind::Von0bis10) + int(pick() % 5));
            const auto lines
                = std::uint16_t(pick() % 3 == 0 ? pick() % 20 + 1 : pick() % 5000 + 990);
            Click click { kind };
            if (kind != DrawKind::SolangeBis6)
                click.anzahl = lines;
            if (kind == DrawKind::VonAbisB) {
                click.a = std::uint16_t(pick() % 70000);
                click.b = std::uint16_t(pick() % 70000);
                // Without repetition only where the bounds are in order and their range holds
                // enough numbers for the lines.
                if (pick() % 2 == 0 && click.a <= click.b && *click.b - *click.a + 1 >= lines)
                    click.mode = ProtocolClick::Mode::WithoutRepetition;
            }
            clicks.push_back(click);
        }
        const std::uint32_t from = pick();
        const DrawProtocol atOnce = drawClicks(from, clicks);
        DrawProtocol later = drawClicks(from, clicks, true);
        const bool anyLong = std::any_of(atOnce.clicks().begin(), atOnce.clicks().end(),
            [](const ProtocolClick &click) { return !click.whole(); });
        // Digests are waiting only when some click is long.
        QCOMPARE(later.digestsPending(), anyLong);
        // Formed on a generator set aside: the program's goes on where it was.
        SeedWith(4711);
        // One output is drawn first, so the check below shows that forming the digests moved the
        // generator no further.
        NextRandomOutput();
        ProtocolVerifier::formDigests(later);
        std::mt19937 program(4711);
        program();
        // The next output is the second of seed 4711, as if formDigests had not drawn at all.
        QCOMPARE(NextRandomOutput(), program());
        QVERIFY2(!later.digestsPending() && later.clicks() == atOnce.clicks(),
            qPrintable(QStringLiteral("series from %1").arg(start)));
        // Once the digests are formed, both records write the same text.
        QCOMPARE(written(later), written(atOnce));
    }
}

void TestProtocol::undoAndRedoAreMarkedAtTheClicksEnd_data()
{
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("turns");
    QTest::newRow("a whole run undone") << 1 << 1;
    QTest::newRow("a whole run undone and redone") << 5 << 2;
    QTest::newRow("a long run undone, redone and undone") << 3 << 3;
    QTest::newRow("the last click undone and redone twice") << 6 << 4;
}

void TestProtocol::undoAndRedoAreMarkedAtTheClicksEnd()
{
    QFETCH(int, click);
    QFETCH(int, turns);
    DrawProtocol protocol = drawClicks(seed, sixClicks);
    const QString unmarked = written(protocol);
    // Marked through the tags the clicks had when recorded, counted from the first.
    const std::uint64_t firstTag = protocol.nextTag() - protocol.clicks().size();
    const std::uint64_t tag = firstTag + std::uint64_t(click - 1);
    QStringList expected;
    for (int k = 0; k < turns; ++k) {
        const QDateTime time(QDate(2026, 12, 17), QTime(15, 10 + k, 5));
        protocol.prepareTurn(tag);
        // Even turns undo and odd turns redo, so an odd number of turns leaves the click undone.
        protocol.turn(tag, k % 2 == 0, time);
        // Turning it the way it stands now changes nothing.
        protocol.turn(tag, k % 2 == 0, time.addSecs(1));
        expected << (k % 2 == 0 ? QStringLiteral("Rückgängig gemacht: ")
                                : QStringLiteral("Wiederhergestellt: "))
                + time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    // A tag no click of the record has marks nothing.
    protocol.prepareTurn(firstTag + 6);
    // firstTag + 6 is just past the sixth click and firstTag - 1 just before the first; neither
    // marks anything.
    protocol.turn(firstTag + 6, true, QDateTime::currentDateTime());
    protocol.turn(firstTag - 1, true, QDateTime::currentDateTime());
    QCOMPARE(protocol.clicks()[std::size_t(click - 1)].undone(), turns % 2 != 0);

    // The marks end the click's block; the rest of the record is as it was.
    const QString text = written(protocol);
    QStringList lines = text.split(u'\n');
    const auto [first, end] = block(lines, click);
    // The marks are the last lines of the click's block, in the order they were made.
    QCOMPARE(lines.mid(end - turns, turns), expected);
    lines.remove(end - turns, turns);
    // With the marks taken out, the text is the unmarked record again.
    QCOMPARE(lines.join(u'\n'), unmarked);
    // Read back, the same record; checked, it holds: an undone click drew from the generator.
    QVERIFY(ProtocolReader::read(text.toUtf8()).protocol.clicks() == protocol.clicks());
    // An undone click still drew from the generator, so the record holds with the same positions.
    QCOMPARE(ProtocolVerifier::verify(text.toUtf8()).status, Status::Holds);
    // A restarted record takes none of its new clicks for one of the clicks before.
    protocol.restart(seed);
    const DrawProtocol again = drawClicks(seed, sixClicks);
    for (const ProtocolClick &each : again.clicks())
        protocol.append(each);
    protocol.prepareTurn(tag);
    protocol.turn(tag, true, QDateTime::currentDateTime());
    // The old tag marks none of the new clicks, and the restart kept no mark of the clicks before
    // it.
    QCOMPARE(written(protocol).count(QStringLiteral("Rückgängig")), 0);
}

void TestProtocol::verifyingLeavesTheProgramsGeneratorAsItWas()
{
    const QByteArray record = written(drawClicks(seed, sixClicks)).toUtf8();
    // The program's generator somewhere in the sequence of another seed, past a regeneration
    // of its state: the verification's own draws leave it where it was.
    SeedWith(4711);
    std::mt19937 oracle(4711);
    // 1,000 outputs carry the generator past its first regeneration of state after 624 outputs.
    for (int k = 0; k < 1000; ++k)
        QCOMPARE(NextRandomOutput(), oracle());
    QCOMPARE(ProtocolVerifier::verify(record).status, Status::Holds);
    QCOMPARE(SeedInUse(), 4711u);
    QCOMPARE(CurrentPosition().seed, 4711u);
    // After the check, the seed and the count of outputs are as they were before it.
    QCOMPARE(CurrentPosition().outputs, 1000u);
    // The next 2,000 outputs go on in the same sequence.
    for (int k = 0; k < 2000; ++k)
        QCOMPARE(NextRandomOutput(), oracle());
    // Just seeded and not drawn from: the next draw still starts the seed's sequence.
    SeedWith(99);
    QCOMPARE(ProtocolVerifier::verify(record).status, Status::Holds);
    // A generator just seeded and not yet drawn from stays at 0 outputs through a check.
    QCOMPARE(CurrentPosition().outputs, 0u);
    QCOMPARE(NextRandomOutput(), std::mt19937(99)());
    // A failing verification too.
    QByteArray altered = record;
    altered.replace("Startwert: 20261217", "Startwert: 1");
    QCOMPARE(ProtocolVerifier::verify(altered).status, Status::Differs);
    // The one output drawn above is still the only one, so a failing check draws nothing from the
    // program's generator either.
    QCOMPARE(CurrentPosition().outputs, 1u);
    QCOMPARE(SeedInUse(), 99u);
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
