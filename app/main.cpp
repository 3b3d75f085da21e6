// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

int main(int, char *argv[])
{
    return runShell(argv[0]);
}
