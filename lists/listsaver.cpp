// SPDX-License-Identifier: GPL-3.0-or-later
#include "listsaver.h"

#include "fileoperations.h"
#include "savefailure.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <vector>

namespace {

ListSaver::Chooser chooser;
ListSaver::Warner warner;
int progressDelay = 500;

const QString textFilter = QStringLiteral("Textdatei (*.txt)");
const QString csvFilter = QStringLiteral("CSV-Datei (*.csv)");

QString proposedFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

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

} // namespace

LineTextWriter::Format ListSaver::formatFor(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? LineTextWriter::Format::Csv
                                                                     : LineTextWriter::Format::Text;
}

void ListSaver::saveAs(QWidget *parent, const LineStore &lines, const QString &name)
{
    // Qt's file dialog keeps its history and last folder in the user's settings; the program
    // keeps no settings, so Qt's user settings point where no file can be created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QFileDialog dialog(parent, QStringLiteral("Liste speichern"), proposedFolder());
    // Qt's own dialog, because a desktop's native one keeps a list of recent files.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Appended one by one: QList's list constructor writes into an allocation it does not check.
    QStringList filters;
    filters << textFilter << csvFilter;
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // A name typed without an extension takes the one of the chosen file type.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            dialog.setDefaultSuffix(
                filter == csvFilter ? QStringLiteral("csv") : QStringLiteral("txt"));
        });
    dialog.selectFile(name + QStringLiteral(".txt"));

    QString path;
    if (chooser)
        path = chooser(dialog);
    else if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().constFirst();
    if (!path.isEmpty())
        save(parent, lines, path, formatFor(path));
}

namespace {

enum class Outcome { Written, Failed, Cancelled };

FileOperations systemOperations;
FileOperations *operations = &systemOperations;

// What a save writes: next() gives the following piece of the content, an empty one at the end;
// done() tells how far it has come, in thousandths, for the progress.
struct Content
{
    std::function<std::span<const char>()> next;
    std::function<int()> done;
};

// The file a save replaces: a symbolic link is followed to its target, so that the new file is
// written beside the file it replaces, on the same file system, and the link stays.
QString resolvedTarget(const QString &path)
{
    QString target = QFileInfo(path).absoluteFilePath();
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink() || info.symLinkTarget().isEmpty())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

// A name in folder for a file beside name, hidden and ending in suffix, most likely not taken. The
// file's own name is shortened so that the added characters never make the name too long.
QByteArray besideName(const QByteArray &folder, const QByteArray &name, const char *suffix)
{
    char random[9];
    std::snprintf(random, sizeof random, "%08x", QRandomGenerator::global()->generate());
    return folder + "/." + name.left(200) + '.' + random + suffix;
}

// Saves content to target, and reports success only when the new file is complete on the disk
// under its name: written, synced and closed without an error, moved over the old file in one
// step, and the folder synced after the move so that the new name survives a power cut. Any
// failure leaves the old file (or its absence) as it was and no other file behind; error is then
// the system's error number for it.
//
// The old file gets a second name (a hard link) before the move, so that a failed sync of the
// folder after the move can still put it back. On a file system without hard links (FAT) the save
// goes on without it, and a failed sync of the folder there reports the failure but cannot bring
// the old file back.
Outcome writeSafely(QWidget *parent, const QString &target, const Content &content,
    const QString &progressTitle, const QString &progressText, int &error)
{
    FileOperations &files = *operations;
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folderName = QFile::encodeName(QFileInfo(target).absolutePath());
    const QByteArray fileName = QFile::encodeName(QFileInfo(target).fileName());
    const auto failed = [&error](int number) {
        error = number;
        return Outcome::Failed;
    };

    struct stat old = {};
    const bool replacing = stat(targetName.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return failed(EISDIR);

    const int folder = files.open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder < 0)
        return failed(errno);
    QByteArray temporaryName;
    int file = -1;
    for (int attempt = 0; file < 0 && attempt < 100; ++attempt) {
        temporaryName = besideName(folderName, fileName, ".neu");
        file = files.open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
            S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0) {
        const int number = errno;
        files.close(folder);
        return failed(number);
    }
    // Closes and removes the new file and closes the folder; number is the failure's error.
    const auto abandon = [&](int number) {
        if (file >= 0)
            files.close(file);
        files.unlink(temporaryName.constData());
        files.close(folder);
        return failed(number);
    };
    if (replacing && files.fchmod(file, old.st_mode & 0777) != 0)
        return abandon(errno);

    {
        constexpr int steps = 1000;
        QProgressDialog progress(progressText, QStringLiteral("Abbrechen"), 0, steps, parent);
        progress.setWindowTitle(progressTitle);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(progressDelay);
        progress.setValue(0);
        for (std::span<const char> piece = content.next(); !piece.empty(); piece = content.next()) {
            while (!piece.empty()) {
                const ssize_t written = files.write(file, piece.data(), piece.size());
                if (written < 0 && errno == EINTR)
                    continue;
                // Nothing written without an error leaves the reason to the file system.
                if (written <= 0)
                    return abandon(written < 0 ? errno : 0);
                piece = piece.subspan(std::size_t(written));
            }
            progress.setValue(content.done());
            if (progress.wasCanceled()) {
                abandon(0);
                return Outcome::Cancelled;
            }
        }
    }
    // A failed sync may have dropped the data it could not write, so that a second one would
    // report success for bytes that never reached the disk: the save fails instead.
    if (files.fsync(file) != 0)
        return abandon(errno);
    const int closed = files.close(file);
    file = -1;
    if (closed != 0)
        return abandon(errno);

    QByteArray backupName;
    if (replacing) {
        int linked = -1;
        for (int attempt = 0; linked != 0 && attempt < 100; ++attempt) {
            backupName = besideName(folderName, fileName, ".alt");
            linked = files.link(targetName.constData(), backupName.constData());
            if (linked != 0 && errno != EEXIST)
                break;
        }
        if (linked != 0) {
            // No hard links here (as on FAT): the save goes on without the second name.
            if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
                return abandon(errno);
            backupName.clear();
        }
    }
    const auto dropBackup = [&] {
        if (!backupName.isEmpty())
            files.unlink(backupName.constData());
    };
    if (files.rename(temporaryName.constData(), targetName.constData()) != 0) {
        const int number = errno;
        dropBackup();
        return abandon(number);
    }

    int synced = files.fsync(folder);
    // Some file systems cannot sync a folder at all; their folders need none.
    if (synced != 0 && (errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP))
        synced = 0;
    int number = errno;
    if (files.close(folder) != 0 && synced == 0) {
        synced = -1;
        number = errno;
    }
    if (synced != 0) {
        // The move may not last: the old file, or its absence, comes back.
        if (!backupName.isEmpty())
            files.rename(backupName.constData(), targetName.constData());
        else if (!replacing)
            files.unlink(targetName.constData());
        return failed(number);
    }
    dropBackup();
    return Outcome::Written;
}

bool saveContent(QWidget *parent, const QString &path, const Content &content,
    const QString &progressTitle, const QString &progressText, const QString &failure)
{
    const QString target = resolvedTarget(path);
    int error = 0;
    switch (writeSafely(parent, target, content, progressTitle, progressText, error)) {
    case Outcome::Written:
        return true;
    case Outcome::Cancelled:
        return false;
    case Outcome::Failed:
        break;
    }
    // The unfinished file is gone before the warning asks for the user's attention.
    return warn(
        parent, failure.arg(QDir::toNativeSeparators(path)), SaveFailure::reason(target, error));
}

// The pieces a save writes at a time: the memory a save takes is the same for any list.
constexpr std::size_t chunkSize = std::size_t(1) << 20;

} // namespace

bool ListSaver::save(
    QWidget *parent, const LineStore &lines, const QString &path, LineTextWriter::Format format)
{
    LineTextWriter writer(lines, format);
    std::vector<char> chunk(chunkSize);
    const Content content {
        [&]() -> std::span<const char> {
            return { chunk.data(), writer.write(chunk.data(), chunk.size()) };
        },
        [&] {
            return writer.lineCount() > 0 ? int(1000 * writer.linesWritten() / writer.lineCount())
                                          : 1000;
        },
    };
    return saveContent(parent, path, content, QStringLiteral("Liste speichern"),
        QStringLiteral("Die Liste wird gespeichert …"),
        QStringLiteral("Die Liste konnte nicht in „%1“ gespeichert werden."));
}

bool ListSaver::saveBytes(QWidget *parent, const QByteArray &bytes, const QString &path)
{
    std::size_t offset = 0;
    const auto size = std::size_t(bytes.size());
    const Content content {
        [&]() -> std::span<const char> {
            const std::size_t length = std::min(chunkSize, size - offset);
            const std::span<const char> piece(bytes.constData() + offset, length);
            offset += length;
            return piece;
        },
        [&] { return size > 0 ? int(std::uint64_t(offset) * 1000 / size) : 1000; },
    };
    return saveContent(parent, path, content, QStringLiteral("Datei speichern"),
        QStringLiteral("Die Datei wird gespeichert …"),
        QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden."));
}

void ListSaver::setFileOperationsForTesting(FileOperations *replacement)
{
    operations = replacement ? replacement : &systemOperations;
}

void ListSaver::setChooserForTesting(Chooser newChooser)
{
    chooser = std::move(newChooser);
}

void ListSaver::setWarnerForTesting(Warner newWarner)
{
    warner = std::move(newWarner);
}

void ListSaver::setProgressDelayForTesting(int milliseconds)
{
    progressDelay = milliseconds;
}
