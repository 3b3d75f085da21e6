// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenfit.h"

#include <algorithm>

QRect ScreenFit::fit(const QRect &wanted, const QMargins &frame, const QRect &available)
{
    // The frame is added first so that the whole window, frame included, is fitted; it comes off
    // again at the end.
    QRect outside = wanted.marginsAdded(frame);
    outside.setWidth(std::min(outside.width(), available.width()));
    outside.setHeight(std::min(outside.height(), available.height()));
    // Once shrunk, the box fits, so right and bottom are pulled in before left and top are pushed
    // out: a box 200 wide at left 1900 on a screen ending at 1919 gets right 1919 and left 1720.
    outside.moveRight(std::min(outside.right(), available.right()));
    outside.moveBottom(std::min(outside.bottom(), available.bottom()));
    outside.moveLeft(std::max(outside.left(), available.left()));
    outside.moveTop(std::max(outside.top(), available.top()));
    return outside.marginsRemoved(frame);
}
