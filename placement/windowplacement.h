// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QWidget;

// Every window of the program opens whole on its screen: at its own place where the screen's
// available area holds it there, else moved just enough to be whole, and where it is larger than
// the area, to the area's top-left corner. A window without a place of its own opens centred
// over the window it belongs to, or, belonging to none, where the window system puts it, moved
// as little as it takes to be whole. A window that may change its size is also made no larger than
// the area. The frame the window system adds counts; where it is only known once the window is
// on the screen, the window is placed again as soon as it is.
class WindowPlacement
{
public:
    enum class Size {
        // The size is the window's design: it is kept, and only the place changes.
        Designed,
        // The window is made no larger than the screen's available area.
        FitScreen,
    };

    // Where frame goes in area: as it is where the area holds it, else moved just enough along
    // each axis; on an axis where it is larger than the area, at the area's left or top edge.
    static QRect within(const QRect &frame, const QRect &area);

    // Places window whole on its screen when it is first shown.
    static void keepWhole(QWidget *window, Size size);
};
