// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ListTools;

// The module with a list's statistics window and printing, which the program loads the first
// time one of them is asked for, so that starting the program loads neither Qt Charts nor Qt
// PrintSupport. It is looked for where the package installs it, relative to the program, and
// beside the program, as in the build tree.
namespace ToolsModule {

// Loads the module and returns its tools; raises std::runtime_error, in German, when the module
// is missing or does not load.
ListTools *load();

} // namespace ToolsModule
