// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

// Raised when a run does not fit into a list: past its row limit or past the memory available.
class EListFullError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
