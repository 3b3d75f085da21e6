// SPDX-License-Identifier: GPL-3.0-or-later
#include "listsaver.h"

#include "savefailure.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <optional>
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

bool warn(QWidget *parent, const QString &path, const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Speichern fehlgeschlagen"),
        QStringLiteral("Die Liste konnte nicht in „%1“ gespeichert werden.\n\nGrund: %2")
            .arg(QDir::toNativeSeparators(path), reason),
        QMessageBox::Ok, parent);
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

// Writes the lines to file, showing the progress of a long save. On a failure, error is the
// system's error number right after the failing call (0 where there was none). The progress
// dialog is gone when this returns, so that nothing of the save stays in sight.
Outcome write(QWidget *parent, QSaveFile &file, const LineStore &lines,
    LineTextWriter::Format format, int &error)
{
    LineTextWriter writer(lines, format);
    constexpr int steps = 1000;
    QProgressDialog progress(QStringLiteral("Die Liste wird gespeichert …"),
        QStringLiteral("Abbrechen"), 0, steps, parent);
    progress.setWindowTitle(QStringLiteral("Liste speichern"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(progressDelay);
    progress.setValue(0);

    // One chunk at a time, so the memory a save takes is the same for any list.
    std::vector<char> chunk(std::size_t(1) << 20);
    while (!writer.atEnd()) {
        const auto length = qint64(writer.write(chunk.data(), chunk.size()));
        errno = 0;
        if (file.write(chunk.data(), length) != length) {
            error = errno;
            return Outcome::Failed;
        }
        if (writer.lineCount() > 0)
            progress.setValue(int(steps * writer.linesWritten() / writer.lineCount()));
        if (progress.wasCanceled())
            return Outcome::Cancelled;
    }
    return Outcome::Written;
}

} // namespace

bool ListSaver::save(
    QWidget *parent, const LineStore &lines, const QString &path, LineTextWriter::Format format)
{
    int error = 0;
    {
        QSaveFile file(path);
        errno = 0;
        if (!file.open(QIODevice::WriteOnly)) {
            error = errno;
        } else {
            const Outcome outcome = write(parent, file, lines, format, error);
            if (outcome == Outcome::Cancelled) {
                file.cancelWriting();
                return false;
            }
            if (outcome == Outcome::Written) {
                errno = 0;
                if (file.commit())
                    return true;
                error = errno;
            } else {
                file.cancelWriting();
            }
        }
    }
    // The unfinished file is gone before the warning asks for the user's attention.
    return warn(parent, path, SaveFailure::reason(path, error));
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
