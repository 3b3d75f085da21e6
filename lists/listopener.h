// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"

#include <QStringList>

#include <functional>
#include <optional>

class ListHistory;
class NumberListModel;
class QMessageBox;
class QWidget;

// Opening saved lists again: "Öffnen…" puts a file's lines in place of a list's, "Hinzufügen…"
// and dropped files append their runs after the list's own, to pool the results of several
// groups. Each is one step of the list's history. A file is read whole before the list changes:
// a file that is not lines of the list, or does not fit in it, leaves the list as it was and is
// shown in a warning naming the file, the line and what is wrong. A long read shows its progress
// after half a second with a cancel button, and lets the window's events through as it goes.
namespace ListOpener {

// Reads the files, one after the other, into one store of runs for list, each run with what its
// file tells (range, without repetition, seed and position); a run whose file names no range is
// given assumed, the range of the fields a and b for an "a bis b" list (a file whose runs need
// one is refused while there is none). room is how many lines may be read. Returns nothing after a
// fault, which it has shown, or when the user cancelled. Running out of memory throws, as a click
// does.
std::optional<LineStore> read(QWidget *parent, const NumberListModel &list,
    const QStringList &paths, std::int64_t room, std::optional<NumberRange> assumed);

// Each of the four returns whether the list's last run is now one of the files', so that what
// the list's button draws next can follow it.
// "Öffnen…": asks for a file ("Liste öffnen") and replaces the list's lines with it.
bool open(QWidget *parent, NumberListModel *list, ListHistory *history,
    std::optional<NumberRange> assumed);
// "Hinzufügen…": asks for a file ("Zur Liste hinzufügen") and appends its runs.
bool add(QWidget *parent, NumberListModel *list, ListHistory *history,
    std::optional<NumberRange> assumed);
// Appends the runs of the files, as one step.
bool append(QWidget *parent, NumberListModel *list, ListHistory *history, const QStringList &paths,
    std::optional<NumberRange> assumed);
// Replaces the list's lines with the file's, as one step; an empty file empties the list.
bool replace(QWidget *parent, NumberListModel *list, ListHistory *history, const QString &path,
    std::optional<NumberRange> assumed);

// Tests answer the warnings here instead of modal loops; an empty function restores the real
// dialog.
using Warner = std::function<void(QMessageBox &)>;
void setWarnerForTesting(Warner warner);
// Tests show the progress at once instead of after half a second.
void setProgressDelayForTesting(int milliseconds);
// Tests read the files in pieces of this many bytes, to reach the progress between them.
void setChunkSizeForTesting(std::size_t bytes);

} // namespace ListOpener
