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
//
// The system calls of a save run on a thread of their own, on a snapshot of the list, while the
// window's events go on: however slow the disk, the window answers, and the list can change
// meanwhile. Cancelling returns at once; the save's thread leaves the call it waits in when that
// returns and removes what it made. Saves run one at a time: a save waits for the one before it
// to end (a cancelled one may still be removing its file). Closing the save's window, or a window
// above it, during a save asks whether to wait for the save or to stop it, and closes the window
// once the file is saved or removed; at the program's end a save still running is stopped, and
// the program waits for it.
namespace ListSaver {

// Asks for the file in a file dialog titled "Liste speichern", proposing name + ".txt" in the
// user's documents folder, and saves the lines there.
void saveAs(QWidget *parent, const LineStore &lines, const QString &name);

// Saves the lines to path, letting the window's events through until the save has ended; a save
// that takes longer than half a second shows its progress, the bytes written of how many, with a
// cancel button. Returns whether the file was written; false after a failure, which it has shown,
// or after the user cancelled. An error of the save's thread (out of memory) is thrown here.
bool save(
    QWidget *parent, const LineStore &lines, const QString &path, LineTextWriter::Format format);

// Saves content to path in the same way, with the same warning on a failure (naming a file
// instead of a list). Returns whether the file was written.
bool saveBytes(QWidget *parent, const QByteArray &content, const QString &path);

// Whether a save's thread is still at work, as a cancelled one may be after its save returned.
bool isSaving();
// Waits, without letting events through, until the last save's thread has ended: for tests.
void waitForLastSave();

// CSV for a name ending in ".csv" (in any case), text for any other.
LineTextWriter::Format formatFor(const QString &path);

// Tests answer the warnings and questions here instead of modal loops (the file dialog through
// SaveDialog): the warner receives each message box, and a question's answer is the button it
// clicks (none: the default). An empty function restores the real dialog.
using Warner = std::function<void(QMessageBox &)>;
void setWarnerForTesting(Warner warner);
// Tests show the progress at once instead of after half a second.
void setProgressDelayForTesting(int milliseconds);
// Tests make the system calls of a save fail through replacement, which stays theirs; nullptr
// restores the real calls.
void setFileOperationsForTesting(FileOperations *replacement);

} // namespace ListSaver
