// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder the file dialogs open in: the user's documents folder as `xdg-user-dir DOCUMENTS`
// names it, and the home folder where there is none.
//
// xdg-user-dir reads the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, or ~/.config/ where
// XDG_CONFIG_HOME is unset or empty) as shell assignments, the last XDG_DOCUMENTS_DIR= winning
// over one in the environment, and names the home folder where neither sets one. Qt's
// QStandardPaths::DocumentsLocation differs there: it names ~/Documents, whether or not the user
// ever had one.
namespace DocumentsFolder {

// The folder the user-dirs file (or the environment) names, with $HOME and other variables
// expanded; empty where none is named, or where what is named is no absolute path.
QString named();

// The named folder where it exists, else the home folder.
QString path();

} // namespace DocumentsFolder
