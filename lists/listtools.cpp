// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtools.h"

#include <stdexcept>

namespace {

ListTools::Source toolSource = nullptr;
ListTools *tools = nullptr;

} // namespace

void ListTools::setSource(Source source)
{
    toolSource = source;
    tools = nullptr;
}

ListTools &ListTools::get()
{
    if (!tools) {
        tools = toolSource ? toolSource() : nullptr;
        if (!tools)
            throw std::runtime_error(
                "Statistik und Drucken sind in diesem Programm nicht verfügbar");
    }
    return *tools;
}
