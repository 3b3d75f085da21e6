// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the module the program loads when a list's statistics or printing is first
// asked for: the program resolves it by name and takes the tools it returns.
#include "listtoolkit.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT ListTools *trimbaloListTools()
{
    return ListToolKit::instance();
}
