// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for opening saved lists the way a list opens them (ListOpener::read): from files,
// into the list's store, with each run's record. The first byte picks the list and whether the
// fields a and b hold bounds, the second the room the list has left and the size of the pieces
// the files are read in; the rest is up to four files, split at each "@@@@\n". The outcome must be
// that of reading each file by itself with the room the files before it left (LineTextReader):
// the first file that is no list of it, or runs without bounds where the fields hold none, is
// named in the one warning shown; else the store holds every file's lines, one after the other,
// each run with what its file tells (range, without repetition, urn, dice, the seed and the
// position in it, or none), as its list draws (the list's kind). Saved as CSV, as a save writes
// the store, and opened again, it is the same store. Anything else aborts.
#include "drawrules.h"
#include "elinefileerror.h"
#include "linetextreader.h"
#include "linetextwriter.h"
#include "listopener.h"
#include "numberlistmodel.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr DrawKind kinds[] = { DrawKind::Von0bis10, DrawKind::Wuerfelzahlen, DrawKind::Dreistellig,
    DrawKind::VonAbisB, DrawKind::SolangeBis6 };
constexpr std::int64_t rooms[] = { 0, 1, 6, 200, 65536, std::numeric_limits<int>::max() };
constexpr std::size_t pieces[] = { 3, 64, std::size_t(1) << 20 };

struct Opener
{
    Opener()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_listopener";
        static char *argv[] = { name, nullptr };
        application = new QApplication(argc, argv);
        ListOpener::setWarnerForTesting([this](QMessageBox &box) { warnings << box.text(); });
        ListOpener::setProgressDelayForTesting(std::numeric_limits<int>::max());
    }

    QApplication *application;
    QTemporaryDir folder;
    QStringList warnings;
};

Opener &opener()
{
    static Opener instance;
    return instance;
}

// The reader a list of kind reads its files with.
LineTextReader readerFor(DrawKind kind, std::optional<NumberRange> assumed, std::int64_t room)
{
    if (kind == DrawKind::SolangeBis6)
        return LineTextReader(LineTextReader::Kind::UntilSix, { 1, 6 }, false, room);
    if (kind == DrawKind::Wuerfelzahlen)
        return LineTextReader(LineTextReader::Kind::Dice, { 1, 6 }, false, room);
    const std::optional<NumberRange> fixed = DrawRules::rangeOf(kind);
    return LineTextReader(LineTextReader::Kind::Numbers,
        fixed.value_or(assumed.value_or(NumberRange { 0, 65535 })), !fixed, room);
}

bool sameRuns(const LineStore &a, const LineStore &b, bool withAssumed)
{
    if (a.lineCount() != b.lineCount() || a.runs().size() != b.runs().size())
        return false;
    for (std::size_t run = 0; run < a.runs().size(); ++run) {
        const LineStore::Run &one = a.runs()[run];
        const LineStore::Run &other = b.runs()[run];
        if (one.first != other.first || one.range != other.range || one.dice != other.dice
            || one.fromUrn != other.fromUrn || one.urnStart != other.urnStart
            || one.kind != other.kind
            || a.isWithoutRepetition(int(run)) != b.isWithoutRepetition(int(run))
            || one.seedUnknown != other.seedUnknown
            || (!one.seedUnknown && (one.seed != other.seed || one.outputs != other.outputs))
            || (withAssumed && one.rangeAssumed != other.rangeAssumed))
            return false;
    }
    for (int row = 0; row < a.lineCount(); ++row)
        if (a.numberAt(row) != b.numberAt(row))
            return false;
    return true;
}

void writeFile(const QString &path, std::string_view bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()));
}

// The store as a save writes it, as CSV: each run's seed and position where they are known.
std::string savedAsCsv(const LineStore &store)
{
    LineTextWriter writer(store, LineTextWriter::Format::Csv);
    writer.setRunSeeds([&store](int run) -> std::optional<RunSeed> {
        const LineStore::Run &entry = store.runs()[std::size_t(run)];
        if (entry.seedUnknown)
            return std::nullopt;
        return RunSeed { entry.seed, entry.outputs };
    });
    std::string text(writer.sizeBound(), '\0');
    text.resize(writer.write(text.data(), text.size()));
    require(writer.atEnd());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    Opener &state = opener();
    const DrawKind kind = kinds[data[0] % 5];
    const std::optional<NumberRange> assumed
        = data[0] / 5 % 2 == 0 ? std::optional<NumberRange>(NumberRange { 1, 20 }) : std::nullopt;
    const std::int64_t room = rooms[data[1] % 6];
    ListOpener::setChunkSizeForTesting(pieces[data[1] / 6 % 3]);

    const std::string_view rest(reinterpret_cast<const char *>(data + 2), size - 2);
    std::vector<std::string_view> files;
    for (std::size_t at = 0;;) {
        const std::size_t separator = rest.find("@@@@\n", at);
        if (separator == std::string_view::npos || files.size() == 3) {
            files.push_back(rest.substr(at));
            break;
        }
        files.push_back(rest.substr(at, separator - at));
        at = separator + 5;
    }
    QStringList paths;
    for (std::size_t k = 0; k < files.size(); ++k) {
        paths << state.folder.filePath(QStringLiteral("datei%1.csv").arg(k));
        writeFile(paths.back(), files[k]);
    }

    // Each file by itself, with the room the ones before it left.
    LineStore expected;
    std::optional<std::string> refusal;
    for (const std::string_view file : files) {
        try {
            LineTextReader reader = readerFor(kind, assumed, room - expected.lineCount());
            reader.feed(file);
            LineTextReader::Result read = reader.finish();
            for (std::size_t run = 0; run < read.marks.size(); ++run) {
                const LineTextReader::RunMarks &marks = read.marks[run];
                if (marks.rangeAssumed && !assumed)
                    refusal = "Felder a und b";
                RunRecord record { { kind, read.lines.runs()[run].range, marks.withoutRepetition,
                    marks.fromUrn, marks.dice } };
                if (marks.seed)
                    record = { record.draw, marks.seed->seed, marks.seed->position };
                read.lines.markRun(
                    run, record, marks.seed.has_value(), marks.rangeAssumed, marks.urnStart);
                require(!marks.seed || read.lines.runs()[run].outputs == marks.seed->position);
            }
            if (refusal)
                break;
            expected.appendStore(read.lines);
        } catch (const ELineFileError &error) {
            refusal = error.what();
            break;
        }
    }

    NumberListModel list;
    list.setDrawKind(kind);
    state.warnings.clear();
    const std::optional<LineStore> opened = ListOpener::read(nullptr, list, paths, room, assumed);
    if (refusal) {
        require(!opened && state.warnings.size() == 1);
        require(state.warnings.front().contains(QString::fromStdString(*refusal)));
        return 0;
    }
    require(opened && state.warnings.isEmpty());
    require(opened->lineCount() <= room);
    require(sameRuns(*opened, expected, true));

    // Saved and opened again: the same store, the ranges now named.
    const QString saved = state.folder.filePath(QStringLiteral("gespeichert.csv"));
    writeFile(saved, savedAsCsv(*opened));
    const std::optional<LineStore> again
        = ListOpener::read(nullptr, list, { saved }, std::numeric_limits<int>::max(), assumed);
    require(again && state.warnings.isEmpty());
    require(sameRuns(*again, *opened, false));
    return 0;
}
