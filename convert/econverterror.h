// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

// Raised for a text that is not an integer, or not one the program can use.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
