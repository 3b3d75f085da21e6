// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Tfgenerator;

// The one main window, set once the shell has created it.
extern Tfgenerator *fgenerator;

// Starts the application, creates the main window, runs the event loop until the window closes
// and returns the process's exit status. programPath is the executable's argv[0]; nothing else of
// the command line is read.
int runShell(char *programPath);
