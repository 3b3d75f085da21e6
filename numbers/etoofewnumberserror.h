// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

// Raised when a draw without repetition asks for more numbers than its range holds.
class ETooFewNumbersError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
