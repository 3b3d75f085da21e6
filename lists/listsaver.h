// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linetextwriter.h"

#include <QString>

#include <functional>

class QFileDialog;
class QMessageBox;
class QWidget;

// Saving a list to a file, as text or CSV. The file is written through QSaveFile: an existing
// file stays whole until the new one is complete, and no temporary file stays behind, whatever
// fails. A failure is shown in a warning naming the file and the system's reason; the program
// writes nothing else (no settings, no recent files).
namespace ListSaver {

// Asks for the file in a file dialog titled "Liste speichern", proposing name + ".txt" in the
// user's documents folder, and saves the lines there.
void saveAs(QWidget *parent, const LineStore &lines, const QString &name);

// Saves the lines to path; a save that takes longer than half a second shows its progress with
// a cancel button. Returns whether the file was written; false after a failure, which it has
// shown, or after the user cancelled.
bool save(
    QWidget *parent, const LineStore &lines, const QString &path, LineTextWriter::Format format);

// CSV for a name ending in ".csv" (in any case), text for any other.
LineTextWriter::Format formatFor(const QString &path);

// Tests answer the dialogs here instead of modal loops. The chooser receives the file dialog
// that would have been shown and returns the chosen path, or an empty one for Cancel; the warner
// receives each warning. Empty functions restore the real dialogs.
using Chooser = std::function<QString(QFileDialog &)>;
using Warner = std::function<void(QMessageBox &)>;
void setChooserForTesting(Chooser chooser);
void setWarnerForTesting(Warner warner);
// Tests show the progress at once instead of after half a second.
void setProgressDelayForTesting(int milliseconds);

} // namespace ListSaver
