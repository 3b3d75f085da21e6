// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linetextwriter.h"

#include <QString>

#include <functional>

class FileOperations;
class QMessageBox;
class QWidget;

// Saving a list to a file, as text or CSV, in one piece through AtomicReplace: whatever fails, the
// old file stays as it was (or absent, if there was none), and no other file stays behind. A
// symbolic link is followed: the file it points to is replaced. The progress of a long save is in
// sight with a cancel button; a failure is shown in a warning naming the file and the system's
// reason. The program writes nothing else (no settings, no recent files).
namespace ListSaver {

// Asks for the file in a file dialog titled "Liste speichern", proposing name + ".txt" in the
// user's documents folder, and saves the lines there.
void saveAs(QWidget *parent, const LineStore &lines, const QString &name);

// Saves the lines to path; a save that takes longer than half a second shows its progress with
// a cancel button. Returns whether the file was written; false after a failure, which it has
// shown, or after the user cancelled.
bool save(
    QWidget *parent, const LineStore &lines, const QString &path, LineTextWriter::Format format);

// Saves content to path in the same way, with the same warning on a failure (naming a file
// instead of a list). Returns whether the file was written.
bool saveBytes(QWidget *parent, const QByteArray &content, const QString &path);

// CSV for a name ending in ".csv" (in any case), text for any other.
LineTextWriter::Format formatFor(const QString &path);

// Tests answer the warnings here instead of modal loops (the file dialog through SaveDialog):
// the warner receives each warning. An empty function restores the real dialog.
using Warner = std::function<void(QMessageBox &)>;
void setWarnerForTesting(Warner warner);
// Tests show the progress at once instead of after half a second.
void setProgressDelayForTesting(int milliseconds);
// Tests make the system calls of a save fail through replacement, which stays theirs; nullptr
// restores the real calls.
void setFileOperationsForTesting(FileOperations *replacement);

} // namespace ListSaver
