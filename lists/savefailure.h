// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why a file could not be saved, in German words that do not depend on the system's language.
namespace SaveFailure {

// The reason for a failed save to path, the file a save replaces (a link's target). error is the
// system's error number of the failing call, or 0 where the call reported none (a write that
// wrote nothing); the file system at path is then asked directly.
QString reason(const QString &path, int error);

// The words for one error number; empty for numbers without words of their own.
QString describe(int error);

} // namespace SaveFailure
