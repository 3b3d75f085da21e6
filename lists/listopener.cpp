// SPDX-License-Identifier: GPL-3.0-or-later
#include "listopener.h"

#include "drawrules.h"
#include "elinefileerror.h"
#include "linetextreader.h"
#include "listhistory.h"
#include "numberlistmodel.h"
#include "savedialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

ListOpener::Warner warner;
int progressDelay = 500;
// A piece takes the reader a millisecond or so, and the window's events are let through
// between pieces.
constexpr std::size_t defaultChunkSize = std::size_t(1) << 20;
std::size_t chunkSize = defaultChunkSize;

void warn(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Öffnen fehlgeschlagen"), text,
        QMessageBox::Ok, parent);
    if (warner)
        warner(box);
    else
        box.exec();
}

QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The reader for the list's kind: a "solange bis 6" list's runs end at their 6, an "a bis b"
// list's runs each name their range (or are given the assumed one), a "Würfelzahlen" list's
// runs come from their number of dice, every other list's runs come from its fixed range.
LineTextReader readerFor(
    const NumberListModel &list, std::int64_t room, std::optional<NumberRange> assumed)
{
    if (list.drawKind() == DrawKind::SolangeBis6)
        return LineTextReader(LineTextReader::Kind::UntilSix,
            list.fixedRange().value_or(NumberRange { 1, 6 }), false, room);
    const std::optional<NumberRange> fixed = list.fixedRange();
    if (list.drawKind() == DrawKind::Wuerfelzahlen)
        return LineTextReader(
            LineTextReader::Kind::Dice, fixed.value_or(DrawRules::diceRange(1)), false, room);
    return LineTextReader(LineTextReader::Kind::Numbers,
        fixed.value_or(assumed.value_or(NumberRange { 0, 65535 })), !fixed.has_value(), room);
}

// Gives each run of the file its record: the list's kind of draw, and the seed where the file
// names one.
void markRuns(LineTextReader::Result &result, DrawKind kind)
{
    for (std::size_t run = 0; run < result.marks.size(); ++run) {
        const LineTextReader::RunMarks &marks = result.marks[run];
        const LineStore::Run &entry = result.lines.runs()[run];
        RunRecord record { { kind, entry.range, marks.withoutRepetition, marks.fromUrn,
            marks.dice } };
        if (marks.seed) {
            record.seed = marks.seed->seed;
            record.outputs = marks.seed->position;
        }
        result.lines.markRun(run, record, marks.seed.has_value(), marks.rangeAssumed,
            marks.urnStart, marks.diceAssumed);
    }
}

QString stepName(const QString &verb, const QStringList &paths)
{
    return paths.size() == 1
        ? QStringLiteral("%1: %2").arg(verb, QFileInfo(paths.front()).fileName())
        : QStringLiteral("%1: %2 Dateien").arg(verb).arg(paths.size());
}

// Appended one by one: QList's list constructor writes into an allocation it does not check.
QStringList openFilters()
{
    QStringList filters;
    filters << QStringLiteral("Text (*.txt)") << QStringLiteral("CSV (*.csv)")
            << QStringLiteral("Alle Dateien (*)");
    return filters;
}

// A list of one path, appended: QList's list constructor writes into an allocation it does not
// check.
QStringList oneFile(const QString &path)
{
    QStringList paths;
    paths << path;
    return paths;
}

} // namespace

std::optional<LineStore> ListOpener::read(QWidget *parent, const NumberListModel &list,
    const QStringList &paths, std::int64_t room, std::optional<NumberRange> assumed)
{
    std::vector<std::unique_ptr<QFile>> files;
    files.reserve(std::size_t(paths.size()));
    std::int64_t total = 0;
    for (const QString &path : paths) {
        QFile &file = *files.emplace_back(std::make_unique<QFile>(path));
        if (!file.open(QIODevice::ReadOnly)) {
            warn(parent,
                QStringLiteral("Die Datei „%1“ lässt sich nicht öffnen.\n\nGrund: %2")
                    .arg(fileName(path), file.errorString()));
            return std::nullopt;
        }
        total += std::max<qint64>(file.size(), 0);
    }

    constexpr int steps = 1000;
    std::optional<QProgressDialog> progress;
    std::int64_t done = 0;
    std::vector<char> chunk(chunkSize);
    LineStore lines;
    for (std::size_t k = 0; k < files.size(); ++k) {
        QFile &file = *files[k];
        LineTextReader reader = readerFor(list, room - lines.lineCount(), assumed);
        try {
            for (;;) {
                const qint64 size = file.read(chunk.data(), qint64(chunk.size()));
                if (size < 0) {
                    progress.reset();
                    warn(parent,
                        QStringLiteral("Die Datei „%1“ lässt sich nicht lesen.\n\nGrund: %2")
                            .arg(fileName(paths[qsizetype(k)]), file.errorString()));
                    return std::nullopt;
                }
                if (size == 0)
                    break;
                reader.feed(chunk.data(), std::size_t(size));
                done += size;
                if (!progress) {
                    progress.emplace(QStringLiteral("Die Liste wird geöffnet …"),
                        QStringLiteral("Abbrechen"), 0, steps, parent);
                    progress->setWindowTitle(QStringLiteral("Liste öffnen"));
                    progress->setWindowModality(Qt::ApplicationModal);
                    progress->setMinimumDuration(progressDelay);
                }
                // A modal progress dialog in sight lets the window's events through as its
                // value is set; before it shows (and to show it on time), the window paints and
                // answers here, the user's input waiting until the file is read.
                const bool shown = progress->isVisible();
                progress->setValue(
                    total > 0 ? int(std::min<std::int64_t>(steps - 1, done * steps / total)) : 0);
                if (!shown)
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                if (progress->wasCanceled())
                    return std::nullopt;
            }
            LineTextReader::Result result = reader.finish();
            if (!assumed
                && std::any_of(result.marks.begin(), result.marks.end(),
                    [](const LineTextReader::RunMarks &marks) { return marks.rangeAssumed; })) {
                progress.reset();
                warn(parent,
                    QStringLiteral("Die Datei „%1“ nennt die Grenzen ihrer Läufe nicht, und die "
                                   "Felder a und b enthalten keine gültigen Grenzen.")
                        .arg(fileName(paths[qsizetype(k)])));
                return std::nullopt;
            }
            markRuns(result, list.drawKind());
            if (files.size() == 1)
                return std::move(result.lines);
            lines.appendStore(result.lines);
        } catch (const ELineFileError &error) {
            progress.reset();
            warn(parent,
                QStringLiteral("Die Datei „%1“ ist keine Liste, die sich hier öffnen lässt.\n\n%2")
                    .arg(fileName(paths[qsizetype(k)]), QString::fromStdString(error.what())));
            return std::nullopt;
        }
    }
    return lines;
}

bool ListOpener::replace(QWidget *parent, NumberListModel *list, ListHistory *history,
    const QString &path, std::optional<NumberRange> assumed)
{
    std::optional<LineStore> lines
        = read(parent, *list, oneFile(path), list->store().capacity(), assumed);
    if (!lines)
        return false;
    lines->setCapacityForTesting(list->store().capacity());
    // The next click's run comes from the seed in use. Its urn is the one the file's runs end in,
    // where they end in one: a tombola goes on after a break with the tickets not yet drawn.
    lines->noteSeeding(list->store().seedNoted());
    const bool anyRun = !lines->runs().empty();
    history->replace(list, std::move(*lines), stepName(QStringLiteral("Öffnen"), oneFile(path)));
    return anyRun;
}

bool ListOpener::append(QWidget *parent, NumberListModel *list, ListHistory *history,
    const QStringList &paths, std::optional<NumberRange> assumed)
{
    if (paths.isEmpty())
        return false;
    const std::optional<LineStore> lines = read(
        parent, *list, paths, std::int64_t(list->store().capacity()) - list->lineCount(), assumed);
    if (!lines)
        return false;
    const std::size_t runsBefore = list->store().runs().size();
    list->appendStore(*lines);
    history->recordAppended(list, runsBefore, stepName(QStringLiteral("Hinzufügen"), paths));
    return !lines->runs().empty();
}

bool ListOpener::open(QWidget *parent, NumberListModel *list, ListHistory *history,
    std::optional<NumberRange> assumed)
{
    const QString path = SaveDialog::askOpen(parent, QStringLiteral("Liste öffnen"), openFilters());
    return !path.isEmpty() && replace(parent, list, history, path, assumed);
}

bool ListOpener::add(QWidget *parent, NumberListModel *list, ListHistory *history,
    std::optional<NumberRange> assumed)
{
    const QString path
        = SaveDialog::askOpen(parent, QStringLiteral("Zur Liste hinzufügen"), openFilters());
    return !path.isEmpty() && append(parent, list, history, oneFile(path), assumed);
}

void ListOpener::setWarnerForTesting(Warner next)
{
    warner = std::move(next);
}

void ListOpener::setProgressDelayForTesting(int milliseconds)
{
    progressDelay = milliseconds;
}

void ListOpener::setChunkSizeForTesting(std::size_t bytes)
{
    chunkSize = bytes == 0 ? defaultChunkSize : bytes;
}
