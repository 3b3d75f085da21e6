// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

// Everything, including the exit status, comes from the shell.
int main(int argc, char *argv[])
{
    return runShell(argc, argv);
}
