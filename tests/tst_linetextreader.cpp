// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawrules.h"
#include "elinefileerror.h"
#include "linetextreader.h"
#include "linetextwriter.h"

#include <QTest>

#include <map>
#include <random>
#include <string_view>

namespace {

using Format = LineTextWriter::Format;
using Kind = LineTextReader::Kind;
using Marks = LineTextReader::RunMarks;

// The five lists as the reader is told of them.
enum class List { Von0bis10, Wuerfel, Dreistellig, VonAbisB, SolangeBis6 };

// Arguments a LineTextReader is built with for one kind of list; shapeOf fills one in and
// readInChunks hands its three fields to the reader's constructor in this order.
struct ListShape
{
    Kind kind;
    // The bounds the reader checks numbers against; for "a bis b" these are the bounds used where
    // a file names none.
    NumberRange range;
    // True only for "a bis b", the one list whose runs may each carry their own Von and Bis, so
    // its range is a default rather than a rule for the whole list.
    bool rangePerRun;
};

// "a bis b" is read with the bounds 1 and 20 in its fields, where a file names no range.
constexpr NumberRange assumedRange { 1, 20 };

// Maps each list to its reader arguments. Only VonAbisB takes the assumed range; the other four
// use fixed ranges from DrawRules, and SolangeBis6 shares the Würfel range but reads as
// Kind::UntilSix.
ListShape shapeOf(List list, NumberRange assumed = assumedRange)
{
    switch (list) {
    case List::Von0bis10:
        return { Kind::Numbers, DrawRules::von0bis10Range, false };
    case List::Wuerfel:
        return { Kind::Dice, DrawRules::wuerfelRange, false };
    case List::Dreistellig:
        return { Kind::Numbers, DrawRules::dreistelligRange, false };
    case List::VonAbisB:
        // The caller's assumed range is used here, so readsWhatWasWritten can widen it to 0..65535
        // without changing the other lists.
        return { Kind::Numbers, assumed, true };
    case List::SolangeBis6:
        return { Kind::UntilSix, DrawRules::wuerfelRange, false };
    }
    // Reached only for a value cast into List outside its five enumerators, which gives a
    // value-initialised shape.
    return {};
}

// A list as it stands, with what the reader gives beside the store.
struct Saved
{
    // The runs and their numbers as appendRun stored them, the side the writer reads from.
    LineStore lines;
    // One entry per run, in run order; written looks up seeds by run index here and difference
    // compares entry k with run k, so it must grow in step with lines.
    std::vector<Marks> marks;
};

// Writes the list into a buffer of writer.sizeBound() bytes, allocated uninitialised, then
// truncates it to the count write returns, so the result holds only bytes that were written.
QByteArray written(const Saved &list, Format format)
{
    LineTextWriter writer(list.lines, format);
    // The writer asks for each run's seed by run index; a run whose marks hold no seed yields an
    // empty optional.
    writer.setRunSeeds([&](int run) { return list.marks[std::size_t(run)].seed; });
    QByteArray bytes(qsizetype(writer.sizeBound()), Qt::Uninitialized);
    bytes.truncate(qsizetype(writer.write(bytes.data(), std::size_t(bytes.size()))));
    return bytes;
}

// Reads bytes through a fresh reader fed in slices of chunk bytes, the last one shorter: ten bytes
// in chunks of 4 are fed as 4, 4 and 2. A chunk larger than the bytes makes a single feed.
// ELineFileError thrown by feed or finish is not caught here; each test catches it itself.
LineTextReader::Result readInChunks(const QByteArray &bytes, List list, std::size_t chunk,
    std::int64_t lineLimit = 1 << 30, NumberRange assumed = assumedRange)
{
    const ListShape shape = shapeOf(list, assumed);
    LineTextReader reader(shape.kind, shape.range, shape.rangePerRun, lineLimit);
    // at advances by whole chunks, so every byte is fed exactly once and in order.
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(chunk))
        reader.feed(
            bytes.constData() + at, std::min<std::size_t>(chunk, std::size_t(bytes.size() - at)));
    // finish ends the last line, which may lack a line end, and hands over the store and one mark
    // per run.
    return reader.finish();
}

// The first difference between two lists, empty where there is none.
QByteArray difference(const Saved &expected, const LineTextReader::Result &read)
{
    // Counts are checked before anything is indexed, so the row and run loops below never step
    // past either list.
    if (read.lines.lineCount() != expected.lines.lineCount())
        return "line count " + QByteArray::number(read.lines.lineCount()) + " instead of "
            + QByteArray::number(expected.lines.lineCount());
    if (read.lines.runs().size() != expected.lines.runs().size())
        return "run count " + QByteArray::number(qsizetype(read.lines.runs().size()))
            + " instead of " + QByteArray::number(qsizetype(expected.lines.runs().size()));
    // After the run counts agree, this makes read.marks safe to index by run and ties each mark to
    // a run.
    if (read.marks.size() != read.lines.runs().size())
        return "not one mark for each run";
    // Numbers are compared row by row over the whole list, so a shifted run boundary shows up as a
    // wrong number even where counts match.
    for (int row = 0; row < read.lines.lineCount(); ++row)
        if (read.lines.numberAt(row) != expected.lines.numberAt(row))
            return "number in row " + QByteArray::number(row);
    for (std::size_t run = 0; run < read.marks.size(); ++run) {
        const auto &a = read.lines.runs()[run];
        const auto &b = expected.lines.runs()[run];
        // A run must agree on its first line, its range and its count of dice; the message gives
        // the read side's values.
        if (a.first != b.first || a.range != b.range || a.dice != b.dice)
            return "run " + QByteArray::number(qsizetype(run)) + " starts at "
                + QByteArray::number(a.first) + " with range " + QByteArray::number(a.range.lowest)
                + ".." + QByteArray::number(a.range.highest) + " of " + QByteArray::number(a.dice)
                + " dice";
        // The marks are compared as a whole, so seed, urn flags, dice and both assumption flags
        // must all match.
        if (read.marks[run] != expected.marks[run])
            return "marks of run " + QByteArray::number(qsizetype(run));
        // The reader must set the store's own flag as well as the mark; a mark saying without
        // repetition over a store that says otherwise is a mismatch.
        if (read.lines.isWithoutRepetition(int(run)) != expected.marks[run].withoutRepetition)
            return "the store's without repetition of run " + QByteArray::number(qsizetype(run));
    }
    // An empty array is the agreed sign that nothing differs; callers compare against QByteArray()
    // or call isEmpty.
    return {};
}

// Builds marks from the three common fields; every other field keeps what Marks's default
// construction gives it.
Marks marksOf(bool withoutRepetition, std::optional<RunSeed> seed = {}, bool rangeAssumed = false)
{
    Marks marks;
    marks.withoutRepetition = withoutRepetition;
    marks.seed = seed;
    marks.rangeAssumed = rangeAssumed;
    return marks;
}

// A run from an urn, the first of its urn or one that goes on from the urn before.
Marks urnMarks(bool urnStart, std::optional<RunSeed> seed = {})
{
    // Runs from an urn are always marked without repetition.
    Marks marks = marksOf(true, seed);
    marks.fromUrn = true;
    marks.urnStart = urnStart;
    return marks;
}

// Appends one run of the given numbers to the store and its marks to list.marks. The store pulls
// the numbers through a generator that walks numbers from its start, which stays valid because
// numbers is this function's own copy.
void appendRun(Saved &list, std::vector<std::uint16_t> numbers, NumberRange range, Marks marks = {})
{
    // The marks' without-repetition flag and dice go into the run record; the run is recorded as
    // DrawKind::Given.
    list.lines.appendRun(
        RunRecord { { DrawKind::Given, range, marks.withoutRepetition, false, marks.dice } },
        numbers.size(), [next = numbers.begin()]() mutable { return *next++; });
    // Urn runs need a second step: their record is rewritten with markRun, which takes the urn
    // start flag.
    if (marks.fromUrn) {
        // The record's two flags are set true for every urn run, whatever the marks say.
        RunRecord record { { DrawKind::Given, range, true, true } };
        // A seeded urn run keeps its seed and its position among the outputs; an unseeded one
        // leaves both as RunRecord's defaults.
        if (marks.seed) {
            record.seed = marks.seed->seed;
            record.outputs = marks.seed->position;
        }
        // The run just appended is the last one, so its index is runs().size() - 1.
        list.lines.markRun(
            list.lines.runs().size() - 1, record, marks.seed.has_value(), false, marks.urnStart);
    }
    // Pushed after the store holds the run, so marks and runs stay the same length.
    list.marks.push_back(marks);
}

// A list of each kind with its awkward cases: one-line runs, the counter past 65,535, the ends
// of the range, and for "a bis b" runs of their own ranges, without repetition, with and without
// seeds.
Saved sampleList(List list)
{
    // The three fixed lists share one pattern, "a bis b", and "solange bis 6" each get cases of
    // their own.
    Saved saved;
    const ListShape shape = shapeOf(list);
    const NumberRange range = shape.range;
    switch (list) {
    case List::Von0bis10:
    case List::Wuerfel:
    case List::Dreistellig: {
        // A run that touches both ends of the range and repeats its lowest number.
        appendRun(saved, { range.lowest, range.highest, range.lowest }, range);
        appendRun(saved, { range.highest }, range);
        // 65,535 lines cycle upward from the lowest number, wrapping by the range's size, so every
        // number of the range appears and the counter reaches 65,535.
        std::vector<std::uint16_t> long_(65535);
        for (std::size_t k = 0; k < long_.size(); ++k)
            long_[k] = std::uint16_t(range.lowest + k % DrawRules::sizeOf(range));
        appendRun(saved, long_, range);
        appendRun(saved, { range.lowest }, range);
        break;
    }
    case List::VonAbisB: {
        // The largest 32-bit seed at position 0, in a range of the single number 5 drawn twice.
        appendRun(saved, { 5, 5 }, { 5, 5 }, marksOf(false, RunSeed { 4294967295u, 0 }));
        // The lowest and highest 16-bit numbers in one run.
        appendRun(saved, { 0, 65535, 7 }, { 0, 65535 });
        appendRun(
            saved, { 3, 1, 2 }, { 1, 3 }, marksOf(true, RunSeed { 777, LineStore::maxOutputs }));
        std::vector<std::uint16_t> wraps(70000);
        for (std::size_t k = 0; k < wraps.size(); ++k)
            wraps[k] = std::uint16_t(k);
        // A seeded run whose numbers repeat after the 16-bit wrap, so it is not without
        // repetition.
        appendRun(saved, wraps, { 0, 65535 }, marksOf(false, RunSeed { 0, 12 }));
        // A one-line run in a range of the single number 20.
        appendRun(saved, { 20 }, { 20, 20 });
        // Urns of 1 to 10 across runs, a second one filled anew with a ticket of the first, one
        // ended by a run with repetition, and one of a single ticket.
        appendRun(saved, { 3, 7 }, { 1, 10 }, urnMarks(true, RunSeed { 9, 4 }));
        appendRun(saved, { 1 }, { 1, 10 }, urnMarks(false, RunSeed { 9, 8 }));
        appendRun(saved, { 10, 2, 4 }, { 1, 10 }, urnMarks(false));
        // A new urn that starts with 3, a ticket the urn before had already drawn, which is
        // allowed since the urn is filled anew.
        appendRun(saved, { 3 }, { 1, 10 }, urnMarks(true));
        // A run with repetition (3 twice) between urns ends the urn before it.
        appendRun(saved, { 3, 3 }, { 1, 10 });
        // A single-ticket urn, then an urn at the highest 16-bit number.
        appendRun(saved, { 7 }, { 1, 10 }, urnMarks(true));
        appendRun(saved, { 65535 }, { 65535, 65535 }, urnMarks(true));
        break;
    }
    case List::SolangeBis6: {
        // The shortest run: a single 6.
        appendRun(saved, { 6 }, range);
        // A run that climbs through every roll and ends at its only 6.
        appendRun(saved, { 1, 2, 3, 4, 5, 6 }, range);
        // A run past the counter's wrap, and one that starts with the counter's 1 after its 0.
        std::vector<std::uint16_t> rolls(65537);
        for (std::size_t k = 0; k + 1 < rolls.size(); ++k)
            rolls[k] = std::uint16_t(1 + k % 5);
        rolls.back() = 6;
        appendRun(saved, rolls, range);
        // The same rolls one line longer: the former 6 becomes a 2 and a 6 is appended, so this
        // run has 65,538 lines and still exactly one 6.
        rolls.push_back(6);
        rolls[rolls.size() - 2] = 2;
        appendRun(saved, rolls, range);
        // A last one-line run after the long ones.
        appendRun(saved, { 6 }, range);
        break;
    }
    }
    return saved;
}

// What a form keeps of a list: a text keeps the lines and runs only; the CSV of three columns
// keeps no ranges; where no range is kept, an "a bis b" run's range is the one assumed. The
// die rolls of a text (one die each here) that hold no 1 might be sums of two dice as well: their
// dice are assumed.
Saved keptOf(const Saved &list, List kind, bool rangesKept, NumberRange assumed = assumedRange,
    bool text = false)
{
    // A form that keeps ranges keeps everything else of the sample as well, so the list is
    // expected back unchanged.
    if (rangesKept)
        return list;
    const ListShape shape = shapeOf(kind, assumed);
    Saved kept;
    const auto runs = list.lines.runs();
    for (std::size_t run = 0; run < runs.size(); ++run) {
        // A run ends where the next begins, the last one at the list's line count.
        const int end = run + 1 < runs.size() ? runs[run + 1].first : list.lines.lineCount();
        std::vector<std::uint16_t> numbers;
        // visitNumbers hands the run over in pieces; they are joined in order into one vector.
        list.lines.visitNumbers(runs[run].first, end, [&](std::span<const std::uint16_t> piece) {
            numbers.insert(numbers.end(), piece.begin(), piece.end());
        });
        // Seeds, urns and without repetition are not kept; rangeAssumed is set exactly for the
        // list whose range is only assumed.
        Marks marks = marksOf(false, {}, shape.rangePerRun);
        // Each run must hold a number, as min_element is dereferenced. A die run of 3 and 5 could
        // also be sums of two dice, so its dice are assumed; a run with a 1 can only be one die.
        marks.diceAssumed = text && kind == List::Wuerfel
            && *std::min_element(numbers.begin(), numbers.end()) > 1;
        // "a bis b" runs fall back to the assumed range; the fixed lists keep each run's own
        // range.
        appendRun(kept, numbers, shape.rangePerRun ? shape.range : runs[run].range, marks);
    }
    return kept;
}

// Each row of a CSV that is not empty, cut by keep to the part an older form saved, and a line
// feed. The rows are scanned in place: a list's CSV has some 70,000 of them.
template<typename Keep> QByteArray eachRowCut(const QByteArray &csv, Keep keep)
{
    // Reserved at the CSV's size, which the cut rows can never exceed.
    QByteArray old;
    old.reserve(csv.size());
    const std::string_view all(csv.constData(), std::size_t(csv.size()));
    for (std::size_t at = 0; at < all.size();) {
        // find yields npos for a last row without a line end; the min turns that into the end of
        // the data.
        const std::size_t end = std::min(all.find('\n', at), all.size());
        const std::string_view row = all.substr(at, end - at);
        // This may step one past the end, which ends the loop.
        at = end + 1;
        // Empty rows, such as the one after a final line feed, are dropped, and every kept row
        // gets a line feed, so the result ends in one even if the input did not.
        if (row.empty())
            continue;
        const std::string_view kept = keep(row);
        old.append(kept.data(), qsizetype(kept.size()));
        old.append('\n');
    }
    return old;
}

// The CSV as saved before the run's columns were added: the first three of each row.
QByteArray threeColumns(const QByteArray &csv)
{
    // Cuts each row at its third semicolon. For "1;2;7;;;nein;;;" the first find stops after "1",
    // the loop moves to the semicolons after "2" and "7", and "1;2;7" is kept; the header keeps
    // "Lauf;Zeile;Zahl".
    return eachRowCut(csv, [](std::string_view row) {
        std::size_t cut = row.find(';');
        // A row with fewer than three semicolons leaves cut at npos, and substr then keeps the
        // whole row.
        for (int column = 1; column < 3 && cut != std::string_view::npos; ++column)
            cut = row.find(';', cut + 1);
        return row.substr(0, cut);
    });
}

// The CSV as saved before Würfel was added: each row without its last column.
QByteArray eightColumns(const QByteArray &csv)
{
    // Drops the last semicolon and what follows it; a row with no semicolon is cut to nothing but
    // still gets its line feed.
    return eachRowCut(csv, [](std::string_view row) {
        const std::size_t cut = row.rfind(';');
        return row.substr(0, cut == std::string_view::npos ? 0 : cut);
    });
}

// Changes the bytes as the variant name asks, checked by substring, so "BOM, CRLF, no final"
// applies all three.
QByteArray variant(QByteArray bytes, const QString &name)
{
    if (name.contains(QLatin1String("CRLF"))) {
        // A carriage return before each line feed, in one pass into bytes of the final size.
        QByteArray crlf(bytes.size() + bytes.count('\n'), Qt::Uninitialized);
        char *out = crlf.data();
        for (const char c : std::as_const(bytes)) {
            if (c == '\n')
                *out++ = '\r';
            *out++ = c;
        }
        // CRLF comes first so that the chop below knows the line end is two bytes long.
        bytes = std::move(crlf);
    }
    // Assumes the bytes end with a line end; one or two bytes are removed depending on its width.
    if (name.contains(QLatin1String("no final")))
        bytes.chop(name.contains(QLatin1String("CRLF")) ? 2 : 1);
    // The byte-order mark is added last, so neither the CRLF pass nor the chop touches it.
    if (name.contains(QLatin1String("BOM")))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

// Names used only to build test row titles.
const char *nameOf(List list)
{
    switch (list) {
    case List::Von0bis10:
        return "0 bis 10";
    case List::Wuerfel:
        return "Würfelzahlen";
    case List::Dreistellig:
        return "nur dreistellig";
    case List::VonAbisB:
        return "a bis b";
    case List::SolangeBis6:
        return "solange bis 6";
    }
    // Reached only for a value cast into List outside its enumerators.
    return "";
}

} // namespace

// Reading saved lists back: every form the program writes and has written, and every way a file
// can fail to be a list's, each said in a message that names its line.
class TestLineTextReader : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the table its test reads through QFETCH, one call of the test per row.
    void readsWhatWasWritten_data();
    void readsWhatWasWritten();
    void rejectsWhatIsNoList_data();
    void rejectsWhatIsNoList();
    void emptyFilesAreEmptyLists_data();
    void emptyFilesAreEmptyLists();
    void diceOfATextComeFromItsNumbers_data();
    void diceOfATextComeFromItsNumbers();
    void sumsOfDiceComeBackFromText_data();
    void sumsOfDiceComeBackFromText();
    void randomListsComeBackWhole();
    void progressAndLimitWhileFeeding();
};

// 5 lists × 4 forms × 5 changes give 100 rows. The change loop is innermost, so a form's five
// changes follow each other, which the cache in readsWhatWasWritten relies on.
void TestLineTextReader::readsWhatWasWritten_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("variant");
    for (const List list :
        { List::Von0bis10, List::Wuerfel, List::Dreistellig, List::VonAbisB, List::SolangeBis6 })
        for (const char *form : { "text", "CSV", "eight-column CSV", "old CSV" })
            for (const char *change : { "LF", "CRLF", "BOM", "no final LF", "BOM, CRLF, no final" })
                QTest::addRow("%s, %s, %s", nameOf(list), form, change)
                    << int(list) << QString::fromLatin1(form) << QString::fromLatin1(change);
}

void TestLineTextReader::readsWhatWasWritten()
{
    QFETCH(int, list);
    QFETCH(QString, form);
    QFETCH(QString, variant);
    // The int from the table is cast back to the enum; it came from int(list), so it stays in
    // range.
    const List kind = List(list);
    // The list is the same in every row of a kind, and so are its forms.
    static std::map<int, Saved> samples;
    if (!samples.contains(list))
        samples.emplace(list, sampleList(kind));
    const Saved &saved = samples.at(list);

    // The sample's "a bis b" runs hold numbers of the whole range.
    constexpr NumberRange anyNumber { 0, 65535 };
    // A form's bytes and what reading them gives are the same for its five changes, which follow
    // each other: formed once for them.
    struct Form
    {
        // -1 matches no list, so the first row, or a reset, always rebuilds.
        int list = -1;
        QString name;
        QByteArray bytes;
        Saved expected;
    };
    // Static and holding one form at a time; this works only because rows of one form arrive one
    // after another.
    static Form current;
    if (current.list != list || current.name != form) {
        // Marked empty while being rebuilt, so a half-built form is never taken for the current
        // one.
        current.list = -1;
        QByteArray bytes
            = written(saved, form == QLatin1String("text") ? Format::Text : Format::Csv);
        if (form == QLatin1String("old CSV"))
            bytes = threeColumns(bytes);
        if (form == QLatin1String("eight-column CSV"))
            bytes = eightColumns(bytes);
        // Ranges survive in "CSV" and "eight-column CSV" but not in "old CSV" or text; the last
        // argument lets keptOf assume dice only for text.
        current.expected = keptOf(saved, kind,
            form.endsWith(QLatin1String("CSV")) && form != QLatin1String("old CSV"), anyNumber,
            form == QLatin1String("text"));
        current.bytes = std::move(bytes);
        current.name = form;
        current.list = list;
    }
    // Qualified because the QFETCH above declared a local QString named variant, which hides the
    // function.
    const QByteArray bytes = ::variant(current.bytes, variant);
    const Saved &expected = current.expected;
    // Fed whole, in odd pieces and byte by byte.
    for (const std::size_t chunk :
        { std::size_t(bytes.size()) + 1, std::size_t(4093), std::size_t(1) }) {
        try {
            QCOMPARE(difference(expected, readInChunks(bytes, kind, chunk, 1 << 30, anyNumber)),
                QByteArray());
        } catch (const ELineFileError &error) {
            // A read error becomes a test failure that shows the reader's message.
            QFAIL(error.what());
        }
    }
}

void TestLineTextReader::rejectsWhatIsNoList_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const int von0bis10 = int(List::Von0bis10);
    const int wuerfel = int(List::Wuerfel);
    const int vonabisb = int(List::VonAbisB);
    const int bis6 = int(List::SolangeBis6);
    // The eight-column CSV header, used by rows that predate the Würfel column.
    const QByteArray header = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle\n";
    // Joins the given rows, each followed by a line feed.
    const auto row = [](std::initializer_list<const char *> rows) {
        QByteArray bytes;
        for (const char *r : rows)
            bytes += QByteArray(r) + '\n';
        return bytes;
    };

    QTest::newRow("an empty line") << von0bis10 << QByteArray("1:  3\n\n2:  4\n")
                                   << "Zeile 2: „“ ist keine Zeile dieser Liste; erwartet wird "
                                      "„Zähler:  Zahl“.";
    QTest::newRow("one space") << von0bis10 << QByteArray("1:  3\n2: 4\n")
                               << "Zeile 2: „2: 4“ ist keine Zeile dieser Liste; erwartet wird "
                                  "„Zähler:  Zahl“.";
    QTest::newRow("leading zero") << von0bis10 << QByteArray("1:  03\n")
                                  << "Zeile 1: „1:  03“ ist keine Zeile dieser Liste; erwartet "
                                     "wird „Zähler:  Zahl“.";
    // Counters are 16-bit values, so 65536 is refused as not matching the line pattern.
    QTest::newRow("counter past 65535") << von0bis10 << QByteArray("65536:  3\n")
                                        << "Zeile 1: „65536:  3“ ist keine Zeile dieser Liste; "
                                           "erwartet wird „Zähler:  Zahl“.";
    QTest::newRow("a lone carriage return") << von0bis10 << QByteArray("1:  3\r2:  4\n")
                                            << "Zeile 1: Eine Zeile mit Steuerzeichen ist keine "
                                               "Zeile dieser Liste; erwartet wird „Zähler:  Zahl“.";
    QTest::newRow("trailing blank") << wuerfel << QByteArray("1:  3 \n")
                                    << "Zeile 1: „1:  3 “ ist keine Zeile dieser Liste; erwartet "
                                       "wird „Zähler:  Zahl“.";
    QTest::newRow("umlaut") << wuerfel << QByteArray("1:  3\nÄ\n")
                            << "Zeile 2: „Ä“ ist keine Zeile dieser Liste; erwartet wird "
                               "„Zähler:  Zahl“.";
    QTest::newRow("NUL byte") << wuerfel << QByteArray("1:  3\n2:\0  4\n", 13)
                              << "Zeile 2: Die Datei ist keine Textdatei: Sie enthält Nullbytes.";
    QTest::newRow("UTF-16") << wuerfel << QByteArray("\xFF\xFE\x31\0:\0 \0 \0\x33\0\n\0", 14)
                            << "Zeile 1: Die Datei ist keine Textdatei: Sie enthält Nullbytes.";
    QTest::newRow("Latin-1") << wuerfel << QByteArray("1:  3\n\xC4\n")
                             << "Zeile 2: Die Datei ist keine Textdatei: Sie ist kein gültiges "
                                "UTF-8.";
    QTest::newRow("binary without line breaks")
        << wuerfel << QByteArray(1000, '\x90')
        << "Zeile 1: Die Datei ist keine Textdatei: Sie ist kein gültiges UTF-8.";
    // 200 characters exceed the limit of 128 the message names.
    QTest::newRow("line too long") << wuerfel << "1:  3\n" + QByteArray(200, '1') + '\n'
                                   << "Zeile 2: Die Zeile ist länger als 128 Zeichen.";
    // The limit holds for a last line without a line break as well, here 5,000 bytes long.
    QTest::newRow("line too long, no line break")
        << wuerfel << "1:  3\n" + QByteArray(5000, 'x')
        << "Zeile 2: Die Zeile ist länger als 128 Zeichen.";

    QTest::newRow("first counter not 1")
        << wuerfel << QByteArray("2:  3\n")
        << "Zeile 1: Der Zähler 2 beginnt keinen Lauf; ein Lauf beginnt mit dem Zähler 1.";
    QTest::newRow("counter skips") << wuerfel << QByteArray("1:  3\n2:  4\n4:  5\n")
                                   << "Zeile 3: Der Zähler 4 setzt den Zähler 2 davor nicht fort; "
                                      "erwartet wird 3 oder 1 für einen neuen Lauf.";
    QTest::newRow("counter repeats") << wuerfel << QByteArray("1:  3\n1:  4\n1:  5\n2:  5\n2:  1\n")
                                     << "Zeile 5: Der Zähler 2 setzt den Zähler 2 davor nicht "
                                        "fort; erwartet wird 3 oder 1 für einen neuen Lauf.";
    QTest::newRow("number outside") << von0bis10 << QByteArray("1:  10\n2:  11\n")
                                    << "Zeile 2: Die Zahl 11 liegt nicht im Bereich der Liste, 0 "
                                       "bis 10.";
    // A Würfel text accepts sums of 1 to 10 dice, so its list range is given as 1 to 60.
    QTest::newRow("dice below 1") << wuerfel << QByteArray("1:  0\n")
                                  << "Zeile 1: Die Zahl 0 liegt nicht im Bereich der Liste, 1 bis "
                                     "60 (1 bis 10 Würfel je Zeile).";
    QTest::newRow("a sum above ten dice")
        << wuerfel << QByteArray("1:  60\n2:  61\n")
        << "Zeile 2: Die Zahl 61 liegt nicht im Bereich der Liste, 1 bis 60 (1 bis 10 Würfel je "
           "Zeile).";
    // k dice give k to 6k: a 1 and a 7 are no sums of as many dice, nor are a 12 and a 1.
    const auto misfit = [](int line, int number, int lowest, int highest) {
        return QStringLiteral("Zeile %1: Die Zahl %2 passt mit den Zahlen davor im Lauf zu keiner "
                              "Anzahl von Würfeln: Zahlen von %3 bis %4 sind keine Summen gleich "
                              "vieler Würfel (k Würfel ergeben k bis 6·k).")
            .arg(line)
            .arg(number)
            .arg(lowest)
            .arg(highest);
    };
    // k dice give at least k, so a 1 allows only k = 1; a 7 needs 6·k ≥ 7, so k ≥ 2. No k fits
    // both.
    QTest::newRow("a roll of one die, then a sum of two")
        << wuerfel << QByteArray("1:  1\n2:  7\n") << misfit(2, 7, 1, 7);
    QTest::newRow("a sum of two dice, then a roll of one")
        << wuerfel << QByteArray("1:  1\n1:  12\n2:  3\n3:  1\n4:  4\n") << misfit(4, 1, 1, 12);
    // A 9 allows at most nine dice, and 55 needs ten, since nine dice reach only 54.
    QTest::newRow("nine, and a sum of ten dice")
        << wuerfel << QByteArray("1:  9\n2:  55\n") << misfit(2, 55, 9, 55);
    // 65,536 threes and then a 19, with counters written as 16-bit values: the last line reads "1"
    // after a "0". The expected bounds 3 and 19 show it is read as part of the same run: 3 allows
    // k ≤ 3 (at most 18) and 19 needs k ≥ 4.
    QTest::newRow("a misfit past the counter's wrap") << wuerfel << [] {
        QByteArray bytes;
        for (int line = 1; line <= 65537; ++line)
            bytes += QByteArray::number(std::uint16_t(line)) + ":  " + (line < 65537 ? "3" : "19")
                + '\n';
        return bytes;
    }() << misfit(65537, 19, 3, 19);
    // A text "a bis b" has no bounds of its own, so numbers are checked against the assumed 1 to
    // 20.
    QTest::newRow("a bis b outside the assumed range")
        << vonabisb << QByteArray("1:  20\n1:  21\n")
        << "Zeile 2: Die Zahl 21 liegt nicht im Bereich des Laufs, 1 bis 20.";
    QTest::newRow("solange bis 6: a 6 before the end")
        << bis6 << QByteArray("1:  6\n1:  2\n2:  6\n3:  6\n")
        << "Zeile 4: Der Lauf geht nach seiner 6 weiter (Zähler 3); ein Lauf „solange bis 6“ "
           "endet an seiner einzigen 6.";
    QTest::newRow("solange bis 6: a run without 6")
        << bis6 << QByteArray("1:  2\n2:  6\n1:  5\n1:  6\n")
        << "Zeile 3: Der Lauf endet ohne 6; ein Lauf „solange bis 6“ endet an seiner einzigen 6.";
    QTest::newRow("solange bis 6: the last run without 6")
        << bis6 << QByteArray("1:  6\n1:  5\n2:  4")
        << "Zeile 3: Der Lauf endet ohne 6; ein Lauf „solange bis 6“ endet an seiner einzigen 6.";

    // The message names the nine-column header as the one expected.
    QTest::newRow("CSV: wrong header")
        << wuerfel << QByteArray("Lauf;Zeile;Nummer\n1;1;3\n")
        << "Zeile 1: Die Kopfzeile „Lauf;Zeile;Nummer“ ist nicht die einer gespeicherten Liste; "
           "erwartet wird „Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel“.";
    QTest::newRow("CSV: header of commas")
        << wuerfel << QByteArray("Lauf,Zeile,Zahl\n1,1,3\n")
        << "Zeile 1: Die Kopfzeile „Lauf,Zeile,Zahl“ ist nicht die einer gespeicherten Liste; "
           "erwartet wird „Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel“.";
    QTest::newRow("CSV: too few columns")
        << wuerfel << header + row({ "1;1;3;1;6;nein;;", "1;2;4" })
        << "Zeile 3: Die Zeile hat 3 Spalten statt 8.";
    // The three-column header is accepted, but then every row must have three columns.
    QTest::newRow("CSV: too many columns, old header")
        << wuerfel << "Lauf;Zeile;Zahl\n" + row({ "1;1;3;1" })
        << "Zeile 2: Die Zeile hat 4 Spalten statt 3.";
    QTest::newRow("CSV: no number") << wuerfel << header + row({ "1;1;x;;;;;" })
                                    << "Zeile 2: „1;1;x;;;;;“ ist keine Zeile dieser Liste; "
                                       "erwartet werden Lauf, Zeile und Zahl als ganze Zahlen "
                                       "(Lauf ab 1, Zeile und Zahl von 0 bis 65535).";
    QTest::newRow("CSV: first run not 1") << wuerfel << header + row({ "2;1;3;;;;;" })
                                          << "Zeile 2: Der erste Lauf ist Lauf 1, nicht 2.";
    QTest::newRow("CSV: run skipped")
        << wuerfel << header + row({ "1;1;3;;;;;", "3;1;3;;;;;" })
        << "Zeile 3: Lauf 3 folgt auf Lauf 1; erwartet wird 1 oder 2.";
    QTest::newRow("CSV: run starts past 1")
        << wuerfel << header + row({ "1;1;3;;;;;", "2;2;3;;;;;" })
        << "Zeile 3: Der Lauf 2 beginnt mit dem Zähler 2 statt 1.";
    // Within run 1, the line after 1 must be 2.
    QTest::newRow("CSV: counter does not go on")
        << wuerfel << header + row({ "1;1;3;1;6;nein;;", "1;1;3;;;;;" })
        << "Zeile 3: Der Zähler 1 setzt den Zähler 1 davor nicht fort; erwartet wird 2.";
    // A run's extra columns may be filled only on its first row.
    QTest::newRow("CSV: run's columns on a later row")
        << wuerfel << header + row({ "1;1;3;1;6;nein;;", "1;2;3;1;6;nein;;" })
        << "Zeile 3: Von, Bis, Ohne Wiederholung, Startwert und Stelle stehen nur in der ersten "
           "Zeile eines Laufs.";
    // Von and Bis must each parse as a number from 0 to 65535; text, a value past 16 bits and a
    // negative value are all refused.
    QTest::newRow("CSV: Von no number") << vonabisb << header + row({ "1;1;3;eins;6;nein;;" })
                                        << "Zeile 2: Von „eins“ ist keine Zahl von 0 bis 65535.";
    QTest::newRow("CSV: Bis past 65535") << vonabisb << header + row({ "1;1;3;1;65536;nein;;" })
                                         << "Zeile 2: Bis „65536“ ist keine Zahl von 0 bis 65535.";
    QTest::newRow("CSV: Von negative") << vonabisb << header + row({ "1;1;3;-1;6;nein;;" })
                                       << "Zeile 2: Von „-1“ ist keine Zahl von 0 bis 65535.";
    QTest::newRow("CSV: Von above Bis") << vonabisb << header + row({ "1;1;3;7;3;nein;;" })
                                        << "Zeile 2: Von 7 ist größer als Bis 3.";
    // Von and Bis must be given together or both left empty.
    QTest::newRow("CSV: Bis alone") << vonabisb << header + row({ "1;1;3;;6;nein;;" })
                                    << "Zeile 2: Von und Bis stehen nur zusammen.";
    // Run 2 names its own range, 10 to 20, and its second line holds 21.
    QTest::newRow("CSV: number outside its run's range")
        << vonabisb << header + row({ "1;1;3;1;6;nein;;", "2;1;15;10;20;nein;;", "2;2;21;;;;;" })
        << "Zeile 4: Die Zahl 21 liegt nicht im Bereich des Laufs, 10 bis 20.";
    // A list with fixed bounds refuses a run with other bounds, naming both.
    QTest::newRow("CSV: another list's range")
        << von0bis10 << header + row({ "1;1;3;1;6;nein;;" })
        << "Zeile 2: Der Lauf ist aus 1 bis 6 gezogen, die Liste zieht 0 bis 10.";
    QTest::newRow("CSV: without repetition in a fixed list")
        << von0bis10 << header + row({ "1;1;3;0;10;ja;;" })
        << "Zeile 2: Die Liste zieht nicht ohne Wiederholung.";
    QTest::newRow("CSV: repetition in a run without")
        << vonabisb << header + row({ "1;1;3;1;6;ja;;", "1;2;4;;;;;", "1;3;3;;;;;" })
        << "Zeile 4: Die Zahl 3 kommt im Lauf ohne Wiederholung schon vor.";
    QTest::newRow("CSV: without repetition neither ja nor nein")
        << vonabisb << header + row({ "1;1;3;1;6;vielleicht;;" })
        << "Zeile 2: Ohne Wiederholung ist „vielleicht“ statt „ja“, „nein“, „neue Urne“ oder „aus "
           "der Urne“.";
    // Both runs draw from one urn, so run 2's 3 is a ticket run 1 already drew.
    QTest::newRow("CSV: a ticket drawn twice from one urn")
        << vonabisb
        << header + row({ "1;1;3;1;6;neue Urne;;", "2;1;4;1;6;aus der Urne;;", "2;2;3;;;;;" })
        << "Zeile 4: Die Zahl 3 ist aus dieser Urne schon gezogen; ohne Zurücklegen kommt jedes "
           "Los nur einmal vor.";
    QTest::newRow("CSV: a ticket twice in an urn's first run")
        << vonabisb << header + row({ "1;1;5;1;6;neue Urne;;", "1;2;5;;;;;" })
        << "Zeile 3: Die Zahl 5 ist aus dieser Urne schon gezogen; ohne Zurücklegen kommt jedes "
           "Los nur einmal vor.";
    // The run with repetition ends the urn, so run 3 has no urn to go on from.
    QTest::newRow("CSV: an urn ended by a run with repetition goes on")
        << vonabisb
        << header + row({ "1;1;3;1;6;neue Urne;;", "2;1;4;1;6;nein;;", "3;1;5;1;6;aus der Urne;;" })
        << "Zeile 4: Lauf 3 ist „aus der Urne“ des Laufs davor, doch der ist nicht aus einer Urne "
           "von 1 bis 6 gezogen; die erste Zeile einer Urne sagt „neue Urne“.";
    // An urn can only be continued with its own bounds; 1 to 7 does not match 1 to 6.
    QTest::newRow("CSV: an urn goes on with other bounds")
        << vonabisb << header + row({ "1;1;3;1;6;neue Urne;;", "2;1;4;1;7;aus der Urne;;" })
        << "Zeile 3: Lauf 2 ist „aus der Urne“ des Laufs davor, doch der ist nicht aus einer Urne "
           "von 1 bis 7 gezogen; die erste Zeile einer Urne sagt „neue Urne“.";
    QTest::newRow("CSV: the first run goes on from an urn")
        << vonabisb << header + row({ "1;1;3;1;6;aus der Urne;;" })
        << "Zeile 2: Lauf 1 ist „aus der Urne“ des Laufs davor, doch der ist nicht aus einer Urne "
           "von 1 bis 6 gezogen; die erste Zeile einer Urne sagt „neue Urne“.";
    QTest::newRow("CSV: an urn in a list of fixed bounds")
        << von0bis10 << header + row({ "1;1;3;0;10;neue Urne;;" })
        << "Zeile 2: Die Liste zieht nicht ohne Wiederholung.";
    // One more than the largest 32-bit seed.
    QTest::newRow("CSV: seed past 32 bits")
        << vonabisb << header + row({ "1;1;3;1;6;nein;4294967296;0" })
        << "Zeile 2: Startwert „4294967296“ ist keine Zahl von 0 bis 4294967295.";
    QTest::newRow("CSV: position no number")
        << vonabisb << header + row({ "1;1;3;1;6;nein;5;x" })
        << "Zeile 2: Stelle „x“ ist keine Zahl von 0 bis 72057594037927935.";
    // A run's record keeps positions of 56 bits; a larger one is refused, not cut to them.
    QTest::newRow("CSV: position 2^56")
        << vonabisb << header + row({ "1;1;3;1;6;nein;5;72057594037927936" })
        << "Zeile 2: Stelle „72057594037927936“ ist keine Zahl von 0 bis 72057594037927935.";
    // The first run holds the largest position accepted, and the later run one 6 past it, so
    // positions are checked in every run, not only the first.
    QTest::newRow("CSV: position 2^56 + 5 in a later run")
        << vonabisb
        << header
            + row({ "1;1;3;1;6;nein;5;72057594037927935", "2;1;4;1;6;nein;5;72057594037927941" })
        << "Zeile 3: Stelle „72057594037927941“ ist keine Zahl von 0 bis 72057594037927935.";
    // A value too large for 64 bits gets the same refusal as any other out-of-range position.
    QTest::newRow("CSV: position 2^64")
        << vonabisb << header + row({ "1;1;3;1;6;nein;5;18446744073709551616" })
        << "Zeile 2: Stelle „18446744073709551616“ ist keine Zahl von 0 bis 72057594037927935.";
    // A seed and a position must be given together.
    QTest::newRow("CSV: seed without position") << vonabisb << header + row({ "1;1;3;1;6;nein;5;" })
                                                << "Zeile 2: Startwert und Stelle stehen nur "
                                                   "zusammen.";
    QTest::newRow("CSV: solange bis 6 goes on after its 6")
        << bis6 << header + row({ "1;1;6;1;6;nein;;", "1;2;6;;;;;" })
        << "Zeile 3: Der Lauf 1 geht nach seiner 6 weiter; ein Lauf „solange bis 6“ endet an "
           "seiner einzigen 6.";
    // Nine columns: Würfel, the dice each line of a run sums, and so its range.
    const QByteArray nine = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel\n";
    QTest::newRow("CSV: no dice") << wuerfel << nine + row({ "1;1;3;1;6;nein;;;0" })
                                  << "Zeile 2: Würfel „0“ ist keine Anzahl von 1 bis 10.";
    QTest::newRow("CSV: too many dice") << wuerfel << nine + row({ "1;1;33;;;nein;;;11" })
                                        << "Zeile 2: Würfel „11“ ist keine Anzahl von 1 bis 10.";
    QTest::newRow("CSV: dice no number") << wuerfel << nine + row({ "1;1;7;;;nein;;;zwei" })
                                         << "Zeile 2: Würfel „zwei“ ist keine Anzahl von 1 bis 10.";
    // 65538 is refused as a whole rather than kept as its low 16 bits, which would give 2.
    QTest::newRow("CSV: dice past 16 bits")
        << wuerfel << nine + row({ "1;1;7;;;nein;;;65538" })
        << "Zeile 2: Würfel „65538“ ist keine Anzahl von 1 bis 10.";
    // Run 2 has two dice, so 2 to 12; the 13 on its second row is outside.
    QTest::newRow("CSV: a sum above its dice")
        << wuerfel << nine + row({ "1;1;3;1;6;nein;;;1", "2;1;7;2;12;nein;;;2", "2;2;13;;;;;;" })
        << "Zeile 4: Die Zahl 13 liegt nicht im Bereich des Laufs mit 2 Würfeln, 2 bis 12.";
    // Three dice give 3 to 18, so a 2 is too low even on the run's first row.
    QTest::newRow("CSV: a sum below its dice")
        << wuerfel << nine + row({ "1;1;2;;;nein;;;3" })
        << "Zeile 2: Die Zahl 2 liegt nicht im Bereich des Laufs mit 3 Würfeln, 3 bis 18.";
    // With no Würfel column each line is one die, 1 to 6, so a 7 is refused.
    QTest::newRow("CSV: a sum of dice in a file of one die")
        << wuerfel << header + row({ "1;1;7;;;nein;;" })
        << "Zeile 2: Die Zahl 7 liegt nicht im Bereich der Liste, 1 bis 6.";
    // Von and Bis must equal the range of the stated dice, here 2 to 12.
    QTest::newRow("CSV: Von and Bis not those of the dice")
        << wuerfel << nine + row({ "1;1;3;1;6;nein;;;2" })
        << "Zeile 2: Der Lauf ist aus 1 bis 6 gezogen, die Liste zieht mit 2 Würfeln 2 bis 12.";
    QTest::newRow("CSV: dice in a list of no dice")
        << vonabisb << nine + row({ "1;1;7;2;12;nein;;;2" })
        << "Zeile 2: Die Liste zieht keine Summen von Würfeln (Würfel 2).";
    // Under nine columns the message lists Würfel among the columns kept for a run's first row.
    QTest::newRow("CSV: dice on a later row")
        << wuerfel << nine + row({ "1;1;7;;;nein;;;2", "1;2;7;;;;;;2" })
        << "Zeile 3: Von, Bis, Ohne Wiederholung, Startwert, Stelle und Würfel stehen nur in der "
           "ersten Zeile eines Laufs.";
    // Once the header has nine columns, every row must have nine.
    QTest::newRow("CSV: eight columns under nine")
        << wuerfel << nine + row({ "1;1;7;;;nein;;;2", "1;2;7;;;;;" })
        << "Zeile 3: Die Zeile hat 8 Spalten statt 9.";
    QTest::newRow("CSV: nine columns under eight")
        << wuerfel << header + row({ "1;1;3;;;nein;;;1" })
        << "Zeile 2: Die Zeile hat 9 Spalten statt 8.";
    QTest::newRow("CSV: solange bis 6 ends without 6")
        << bis6 << header + row({ "1;1;5;1;6;nein;;", "2;1;6;1;6;nein;;" })
        << "Zeile 2: Der Lauf endet ohne 6; ein Lauf „solange bis 6“ endet an seiner einzigen 6.";
}

// Each row must throw, and with the exact message; reading through with no error fails the row.
void TestLineTextReader::rejectsWhatIsNoList()
{
    QFETCH(int, list);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Whole and byte by byte, the same fault with the same words.
    for (const std::size_t chunk : { std::size_t(bytes.size()) + 1, std::size_t(1) }) {
        try {
            readInChunks(bytes, List(list), chunk);
            QFAIL("read without an error");
        } catch (const ELineFileError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }
}

// 5 lists × 7 files with no data rows: what the writer makes of an empty list, a lone byte-order
// mark, and each header alone, with or without a line end.
void TestLineTextReader::emptyFilesAreEmptyLists_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray nine = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel";
    for (const List list :
        { List::Von0bis10, List::Wuerfel, List::Dreistellig, List::VonAbisB, List::SolangeBis6 }) {
        // What the program saves of an empty list, in either form.
        QTest::addRow("%s, saved as text", nameOf(list)) << int(list) << written({}, Format::Text);
        QTest::addRow("%s, saved as CSV", nameOf(list)) << int(list) << written({}, Format::Csv);
        QTest::addRow("%s, a byte-order mark only", nameOf(list))
            << int(list) << QByteArray("\xEF\xBB\xBF");
        QTest::addRow("%s, nine columns' header, CRLF, BOM", nameOf(list))
            << int(list) << "\xEF\xBB\xBF" + nine + "\r\n";
        QTest::addRow("%s, nine columns' header without a line end", nameOf(list))
            << int(list) << nine;
        const QByteArray eight = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle\n";
        QTest::addRow("%s, eight columns' header", nameOf(list)) << int(list) << eight;
        QTest::addRow("%s, three columns' header", nameOf(list))
            << int(list) << QByteArray("Lauf;Zeile;Zahl\n");
    }
}

// Each empty file must read without error as a list with no lines, no runs and no marks.
void TestLineTextReader::emptyFilesAreEmptyLists()
{
    QFETCH(int, list);
    QFETCH(QByteArray, bytes);
    for (const std::size_t chunk : { std::size_t(bytes.size()) + 1, std::size_t(1) }) {
        try {
            const LineTextReader::Result read = readInChunks(bytes, List(list), chunk);
            QCOMPARE(read.lines.lineCount(), 0);
            QCOMPARE(read.lines.runs().size(), std::size_t(0));
            QCOMPARE(read.marks.size(), std::size_t(0));
        } catch (const ELineFileError &error) {
            QFAIL(error.what());
        }
    }
}

// Each row gives a text of Würfel numbers, the dice expected for each run, and whether the count
// was only the likeliest of several.
void TestLineTextReader::diceOfATextComeFromItsNumbers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // For each run: its dice, and whether other numbers of dice fit its numbers too.
    QTest::addColumn<QList<int>>("dice");
    QTest::addColumn<QList<bool>>("assumed");
    // The likeliest dice were worked out by hand from the distributions of the sums.
    QTest::newRow("a 1 is one die") << QByteArray("1:  1\n") << QList { 1 } << QList { false };
    QTest::newRow("a 6 is likeliest one die")
        << QByteArray("1:  6\n") << QList { 1 } << QList { true };
    QTest::newRow("a 7 is likeliest two dice")
        << QByteArray("1:  7\n") << QList { 2 } << QList { true };
    QTest::newRow("a 12 is likeliest three dice")
        << QByteArray("1:  12\n") << QList { 3 } << QList { true };
    QTest::newRow("a 30 is likeliest eight dice")
        << QByteArray("1:  30\n") << QList { 8 } << QList { true };
    QTest::newRow("a 35 is likeliest ten dice")
        << QByteArray("1:  35\n") << QList { 10 } << QList { true };
    // A 2 allows at most two dice and a 12 needs at least two, so exactly two fit.
    QTest::newRow("2 and 12 are two dice")
        << QByteArray("1:  2\n2:  12\n") << QList { 2 } << QList { false };
    QTest::newRow("10 and 55 are ten dice")
        << QByteArray("1:  10\n2:  55\n") << QList { 10 } << QList { false };
    // 60 needs ten dice at six each, the only count that reaches it.
    QTest::newRow("a 60 is ten dice") << QByteArray("1:  60\n") << QList { 10 } << QList { false };
    QTest::newRow("19, 20 and 21 are likeliest six dice")
        << QByteArray("1:  20\n2:  21\n3:  19\n") << QList { 6 } << QList { true };
    // Runs 1 and 6 (one die), 2 and 12 (two), 5, 4 and 6 (one to four fit, so assumed), and 60
    // (ten).
    QTest::newRow("each run its own")
        << QByteArray("1:  1\n2:  6\n1:  2\n2:  12\n1:  5\n2:  4\n3:  6\n1:  60\n")
        << QList { 1, 2, 1, 10 } << QList { false, false, true, false };
}

// The reader must put the dice into both the store and the marks, give the run the range of those
// dice, and never flag that range as assumed.
void TestLineTextReader::diceOfATextComeFromItsNumbers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, dice);
    QFETCH(QList<bool>, assumed);
    for (const std::size_t chunk : { std::size_t(bytes.size()) + 1, std::size_t(1) }) {
        try {
            const LineTextReader::Result read = readInChunks(bytes, List::Wuerfel, chunk);
            QCOMPARE(read.lines.runs().size(), std::size_t(dice.size()));
            for (qsizetype run = 0; run < dice.size(); ++run) {
                const LineStore::Run &entry = read.lines.runs()[std::size_t(run)];
                QCOMPARE(int(entry.dice), dice[run]);
                QCOMPARE(int(read.marks[std::size_t(run)].dice), dice[run]);
                QCOMPARE(entry.range, DrawRules::diceRange(dice[run]));
                QCOMPARE(read.marks[std::size_t(run)].diceAssumed, assumed[run]);
                QVERIFY(!read.marks[std::size_t(run)].rangeAssumed);
            }
        } catch (const ELineFileError &error) {
            QFAIL(error.what());
        }
    }
}

void TestLineTextReader::sumsOfDiceComeBackFromText_data()
{
    QTest::addColumn<QList<int>>("dice");
    QTest::addColumn<int>("lines");
    // 1,000 random sums for each count of dice from 1 to DrawRules::maxDice.
    for (int dice = 1; dice <= DrawRules::maxDice; ++dice)
        QTest::addRow("1000 sums of %d dice", dice) << QList { dice } << 1000;
    QTest::newRow("runs of 3, 1, 10, 2, 9 and 6 dice") << QList { 3, 1, 10, 2, 9, 6 } << 300;
    QTest::newRow("runs of 1 to 10 dice and back")
        << QList { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 } << 200;
    // Long enough for the counters to wrap inside each run, and runs of 10 and 9 dice side by
    // side.
    QTest::newRow("long runs of 10 and 9 dice") << QList { 10, 9, 10 } << 70000;
}

// Writes random sums of known dice as text, which keeps no dice, then checks that the reader works
// the same dice back out of the numbers alone.
void TestLineTextReader::sumsOfDiceComeBackFromText()
{
    QFETCH(QList<int>, dice);
    QFETCH(int, lines);
    // TRIMBALO_READER_SEED replays the seed a failure printed.
    auto seed = std::random_device()();
    if (const QByteArray fixed = qgetenv("TRIMBALO_READER_SEED"); !fixed.isEmpty())
        seed = fixed.toUInt();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> die(1, 6);
    Saved saved;
    for (const int k : dice) {
        // Each sum starts at 0 and adds k rolls of 1 to 6, so it lies between k and 6·k.
        std::vector<std::uint16_t> sums(std::size_t(lines), 0);
        for (std::uint16_t &sum : sums)
            for (int roll = 0; roll < k; ++roll)
                sum = std::uint16_t(sum + die(random));
        appendRun(saved, sums, DrawRules::diceRange(k));
    }
    const QByteArray bytes = written(saved, Format::Text);
    try {
        // Fed in chunks of 4,093 bytes, so lines are split between feeds.
        const LineTextReader::Result read = readInChunks(bytes, List::Wuerfel, 4093);
        QCOMPARE(read.lines.lineCount(), saved.lines.lineCount());
        QCOMPARE(read.lines.runs().size(), std::size_t(dice.size()));
        for (std::size_t run = 0; run < read.lines.runs().size(); ++run) {
            const LineStore::Run &entry = read.lines.runs()[run];
            // A failure prints the seed, so the same sums can be replayed through the environment
            // variable.
            QVERIFY2(entry.dice == dice[qsizetype(run)] && read.marks[run].dice == entry.dice,
                qPrintable(QStringLiteral("seed %1: run %2 of %3 dice read as %4")
                               .arg(seed)
                               .arg(run + 1)
                               .arg(dice[qsizetype(run)])
                               .arg(entry.dice)));
            // Run boundaries must come back where they were written, not only the dice.
            QCOMPARE(entry.first, saved.lines.runs()[run].first);
            QCOMPARE(entry.range, DrawRules::diceRange(entry.dice));
        }
        for (int row = 0; row < read.lines.lineCount(); ++row)
            QCOMPARE(read.lines.numberAt(row), saved.lines.numberAt(row));
    } catch (const ELineFileError &error) {
        QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(error.what())));
    }
}

// Sixty rounds of random lists of a random kind in text or CSV, with up to 29 runs, random line
// ends and random chunk sizes, each compared in full with what the form should keep.
void TestLineTextReader::randomListsComeBackWhole()
{
    // TRIMBALO_READER_SEED replays the seed a failure printed.
    auto seed = std::random_device()();
    if (const QByteArray fixed = qgetenv("TRIMBALO_READER_SEED"); !fixed.isEmpty())
        seed = fixed.toUInt();
    std::mt19937 random(seed);
    // Uniform from 0 to n - 1; n must be at least 1.
    const auto below = [&](std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 60; ++round) {
        const List list = List(below(5));
        const ListShape shape = shapeOf(list);
        const Format format = below(2) == 0 ? Format::Text : Format::Csv;
        Saved saved;
        // below(30) may give 0, so some rounds write and read an empty list.
        const int runs = int(below(30));
        for (int run = 0; run < runs; ++run) {
            std::vector<std::uint16_t> numbers;
            Marks marks;
            NumberRange range = shape.range;
            // Rolls go on until the first 6, so each run ends at its only 6.
            if (list == List::SolangeBis6) {
                do
                    numbers.push_back(std::uint16_t(1 + below(6)));
                while (numbers.back() != 6);
            } else {
                // A CSV keeps the dice of a run of sums: 1 to 10 of them.
                if (list == List::Wuerfel && format == Format::Csv) {
                    // Only a CSV keeps dice, so only then does a run get more than the default,
                    // with the range of those dice.
                    marks.dice = std::uint8_t(1 + below(DrawRules::maxDice));
                    range = DrawRules::diceRange(marks.dice);
                }
                if (shape.rangePerRun) {
                    // A text keeps no ranges: its runs lie within the bounds it is read with.
                    const std::uint32_t lowest = format == Format::Text ? 1 : 0;
                    const std::uint32_t highest = format == Format::Text ? 20 : 65535;
                    const auto a = std::uint16_t(lowest + below(highest - lowest + 1));
                    // One time in three the upper bound lies at most 3 above a, capped at highest,
                    // so narrow ranges, down to a single number, come up often.
                    const auto b = std::uint16_t(below(3) == 0
                            ? std::min<std::uint32_t>(a + below(4), highest)
                            : lowest + below(highest - lowest + 1));
                    range = DrawRules::vonabisbRange(a, b);
                    marks.withoutRepetition = below(3) == 0;
                    if (below(2) == 0)
                        marks.seed = RunSeed { std::uint32_t(random()),
                            (std::uint64_t(random()) << 32 | random()) & LineStore::maxOutputs };
                }
                // Without repetition a run can hold at most as many numbers as its range has, and
                // never more than 200.
                const std::uint32_t most = marks.withoutRepetition
                    ? std::uint32_t(std::min<std::int64_t>(DrawRules::sizeOf(range), 200))
                    : 200;
                std::vector<std::uint16_t> pool;
                for (std::uint32_t k = 0; k < most; ++k)
                    pool.push_back(std::uint16_t(range.lowest + k));
                // The pool holds the lowest numbers of the range in random order; taking its first
                // count entries gives distinct numbers.
                std::shuffle(pool.begin(), pool.end(), random);
                // Each run holds at least one number, which keptOf needs.
                const std::uint32_t count = 1 + below(most);
                for (std::uint32_t k = 0; k < count; ++k)
                    numbers.push_back(marks.withoutRepetition
                            ? pool[k]
                            : std::uint16_t(
                                range.lowest + below(std::uint32_t(DrawRules::sizeOf(range)))));
            }
            appendRun(saved, numbers, range, marks);
        }
        QByteArray bytes = written(saved, format);
        // Half the rounds turn every line feed into CRLF.
        if (below(2) == 0)
            bytes.replace("\n", "\r\n");
        // Half the rounds feed in pieces of 1 to 16 bytes, the rest in pieces of up to 100,000.
        const std::size_t chunk = 1 + below(below(2) == 0 ? 16 : 100000);
        // The expected list is what the chosen form keeps, with ranges kept only in CSV.
        const Saved expected
            = keptOf(saved, list, format == Format::Csv, assumedRange, format == Format::Text);
        try {
            const QByteArray found = difference(expected, readInChunks(bytes, list, chunk));
            // A failure prints seed and round so the round can be replayed.
            QVERIFY2(found.isEmpty(),
                qPrintable(QStringLiteral("seed %1, round %2: %3")
                               .arg(seed)
                               .arg(round)
                               .arg(QString::fromUtf8(found))));
        } catch (const ELineFileError &error) {
            QFAIL(qPrintable(
                QStringLiteral("seed %1, round %2: %3").arg(seed).arg(round).arg(error.what())));
        }
    }
}

void TestLineTextReader::progressAndLimitWhileFeeding()
{
    // Three lines of six bytes each: two runs, the second of one line.
    const QByteArray bytes = "1:  3\n2:  4\n1:  5\n";
    // A reader built with only a kind and a range, leaving its other arguments at their defaults.
    LineTextReader reader(Kind::Numbers, DrawRules::wuerfelRange);
    // Eight bytes hold the first line and two bytes of the second, so bytes read counts all eight
    // while lines read counts only the finished line.
    reader.feed(bytes.constData(), 8);
    QCOMPARE(reader.bytesRead(), std::int64_t(8));
    QCOMPARE(reader.linesRead(), std::int64_t(1));
    reader.feed(bytes.constData() + 8, std::size_t(bytes.size() - 8));
    QCOMPARE(reader.linesRead(), std::int64_t(3));
    QCOMPARE(reader.finish().lines.lineCount(), 3);

    // The room the list has left: exactly enough, and one line short.
    QCOMPARE(readInChunks(bytes, List::Wuerfel, 5, 3).lines.lineCount(), 3);
    try {
        readInChunks(bytes, List::Wuerfel, 5, 2);
        QFAIL("read past the limit");
    } catch (const ELineFileError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
            QStringLiteral("Zeile 3: Die Liste kann nicht mehr als 2 weitere Zeilen aufnehmen."));
        QCOMPARE(error.line(), std::int64_t(3));
    }
}

// A main that runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestLineTextReader)
#include "tst_linetextreader.moc"
