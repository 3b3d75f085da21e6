// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

namespace ScreenFit {

// Where a window whose inside would be wanted, with frame around it, lies whole within available
// (a screen's available geometry): narrower or lower only where the screen is, and moved no
// further than it must be.
QRect fit(const QRect &wanted, const QMargins &frame, const QRect &available);

} // namespace ScreenFit
