// SPDX-License-Identifier: GPL-3.0-or-later
#include "listsaver.h"

#include "atomicreplace.h"
#include "fileoperations.h"
#include "savedialog.h"
#include "savefailure.h"

#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>

#include <optional>
#include <stop_token>
#include <vector>

namespace {

ListSaver::Warner warner;
int progressDelay = 500;
FileOperations *operations = &FileOperations::system();

bool warn(QWidget *parent, const QString &failure, const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Speichern fehlgeschlagen"),
        QStringLiteral("%1\n\nGrund: %2").arg(failure, reason), QMessageBox::Ok, parent);
    if (warner)
        warner(box);
    else
        box.exec();
    return false;
}

// The pieces a save writes at a time: the memory a save takes is the same for any list.
constexpr std::size_t chunkSize = MemorySource::defaultPieceSize;

// A list's text, formed chunk by chunk from a snapshot of its lines.
class LineSource : public ByteSource
{
public:
    LineSource(const LineStore &lines, LineTextWriter::Format format)
        : writer(lines, format)
        , chunk(chunkSize)
    {
        // The CSV names the seed and position of each run that came from a known seed.
        writer.setRunSeeds([runs = std::vector<LineStore::Run>(lines.runs().begin(),
                                lines.runs().end())](int run) -> std::optional<RunSeed> {
            const LineStore::Run &entry = runs[std::size_t(run)];
            if (entry.seedUnknown || DrawKind(entry.kind) == DrawKind::Given)
                return std::nullopt;
            return RunSeed { entry.seed, entry.outputs };
        });
    }

    std::span<const char> next() override
    {
        const std::size_t size = writer.write(chunk.data(), chunk.size());
        given += size;
        return { chunk.data(), size };
    }

    // The bytes given so far, scaled to all lines, so that the progress goes line by line.
    std::uint64_t total() const override
    {
        if (writer.atEnd())
            return given;
        if (writer.linesWritten() == 0)
            return writer.sizeBound();
        return given * std::uint64_t(writer.lineCount()) / std::uint64_t(writer.linesWritten());
    }

private:
    LineTextWriter writer;
    std::vector<char> chunk;
    std::uint64_t given = 0;
};

// Saves source to path as a whole, with the progress in sight after half a second and a button
// that cancels; a failure is shown in a warning, failure naming the file.
bool saveContent(QWidget *parent, const QString &path, ByteSource &source,
    const QString &progressTitle, const QString &progressText, const QString &failure)
{
    constexpr int steps = 1000;
    std::optional<QProgressDialog> progress;
    std::stop_source cancel;
    const auto report = [&](std::uint64_t written, std::uint64_t total) {
        if (!progress) {
            progress.emplace(progressText, QStringLiteral("Abbrechen"), 0, steps, parent);
            progress->setWindowTitle(progressTitle);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(progressDelay);
        }
        progress->setValue(
            total > 0 ? int(std::min(std::uint64_t(steps), written * steps / total)) : 0);
        if (progress->wasCanceled())
            cancel.request_stop();
    };
    const AtomicReplace::Result result
        = AtomicReplace(*operations)
              .replace(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString(), source,
                  report, cancel.get_token());
    progress.reset();
    switch (result.outcome) {
    case AtomicReplace::Outcome::Written:
        return true;
    case AtomicReplace::Outcome::Cancelled:
        return false;
    case AtomicReplace::Outcome::Failed:
        break;
    }
    // The unfinished file is gone before the warning asks for the user's attention.
    const QString target = QFile::decodeName(QByteArray::fromStdString(result.target));
    return warn(parent, failure.arg(QDir::toNativeSeparators(path)),
        SaveFailure::reason(target, result.error));
}

} // namespace

LineTextWriter::Format ListSaver::formatFor(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? LineTextWriter::Format::Csv
                                                                     : LineTextWriter::Format::Text;
}

void ListSaver::saveAs(QWidget *parent, const LineStore &lines, const QString &name)
{
    const SaveDialog::FileType types[] = {
        { QStringLiteral("Textdatei (*.txt)"), QStringLiteral("txt") },
        { QStringLiteral("CSV-Datei (*.csv)"), QStringLiteral("csv") },
    };
    const QString path
        = SaveDialog::ask(parent, QStringLiteral("Liste speichern"), name, types).path;
    if (!path.isEmpty())
        save(parent, lines, path, formatFor(path));
}

bool ListSaver::save(
    QWidget *parent, const LineStore &lines, const QString &path, LineTextWriter::Format format)
{
    LineSource source(lines, format);
    return saveContent(parent, path, source, QStringLiteral("Liste speichern"),
        QStringLiteral("Die Liste wird gespeichert …"),
        QStringLiteral("Die Liste konnte nicht in „%1“ gespeichert werden."));
}

bool ListSaver::saveBytes(QWidget *parent, const QByteArray &bytes, const QString &path)
{
    MemorySource source({ bytes.constData(), std::size_t(bytes.size()) });
    return saveContent(parent, path, source, QStringLiteral("Datei speichern"),
        QStringLiteral("Die Datei wird gespeichert …"),
        QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden."));
}

void ListSaver::setFileOperationsForTesting(FileOperations *replacement)
{
    operations = replacement ? replacement : &FileOperations::system();
}

void ListSaver::setWarnerForTesting(Warner newWarner)
{
    warner = std::move(newWarner);
}

void ListSaver::setProgressDelayForTesting(int milliseconds)
{
    progressDelay = milliseconds;
}
