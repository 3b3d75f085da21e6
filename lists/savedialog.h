// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QFileDialog;
class QWidget;

// The file dialog of every "Speichern unter…" and "Öffnen…": Qt's own dialog (a desktop's native
// one keeps a list of recent files), in the user's documents folder (the home folder where there
// is none), asking before it replaces a file. The program keeps no settings, and neither does the
// dialog.
namespace SaveDialog {

// One kind of file the dialog offers: its entry in the list of file types, such as
// "Textdatei (*.txt)", and the extension a name without one gets, such as "txt".
struct FileType
{
    QString filter;
    QString suffix;
};

struct Choice
{
    // Empty for Cancel.
    QString path;
    // The index in the dialog's types of the file type chosen.
    int type = 0;
};

// Asks for a file in a dialog titled title, listing types (at least one), proposing name with
// the first type's extension. A name typed without an extension takes the one of the chosen type.
Choice ask(
    QWidget *parent, const QString &title, const QString &name, std::span<const FileType> types);

// The open side: asks for an existing file in a dialog titled title, in the folder a save would
// propose, listing filters (such as "Text (*.txt)"). Returns the path, empty for Cancel.
QString askOpen(QWidget *parent, const QString &title, const QStringList &filters);

// Tests answer either dialog here instead of a modal loop: the chooser receives the dialog that
// would have been shown and returns the chosen path, or an empty one for Cancel. An empty
// function restores the real dialog.
using Chooser = std::function<QString(QFileDialog &)>;
void setChooserForTesting(Chooser chooser);

} // namespace SaveDialog
