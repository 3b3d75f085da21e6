// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class NumberList;
class QWidget;

// What a list offers beyond its lines: its statistics window and printing. Both need libraries
// the main window does not (Qt Charts, Qt PrintSupport), so they come from a module that the
// program loads when one of them is first used. The shell names the source that loads it; a test
// hands in the tools it links.
class ListTools
{
public:
    virtual ~ListTools() = default;

    // A new statistics window of list, a window of its own owned by parent. It reads what it
    // counts, the range and the seeds from the list and follows them.
    virtual QWidget *createStatisticsWindow(NumberList *list, QWidget *parent) = 0;
    // Shows the print preview of list, from which the user prints it or saves it as PDF.
    virtual void print(NumberList *list) = 0;

    // Gives the tools, or raises an error that says why there are none.
    using Source = ListTools *(*)();
    // Sets where the tools come from; the next get() asks source again.
    static void setSource(Source source);
    // The tools, from the source on the first call after setSource. Raises std::runtime_error
    // when no source is set.
    static ListTools &get();
};
