// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Tfgenerator;

// The one main window, set once the shell has created it.
extern Tfgenerator *fgenerator;

// Reads the command line (--seed N, --verify FILE, --help, --version), starts the application,
// creates the main window, runs the event loop until the window closes and returns the process's
// exit status. A command line it cannot take ends the program with a German message on standard
// error and a non-zero status before any window opens; --verify checks a draw's record and ends the
// program with the check's status, without a window. Qt gets only argv[0].
int runShell(int argc, char *argv[]);
