// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Raised when a file's bytes are not lines of the list they are read into. The message is German
// and names the line of the file (counted from 1, a CSV file's header included) and what is wrong
// with it, "Zeile 12: …"; line() is 0 where no one line is at fault (an empty file). The caller
// puts the file's name in front.
class ELineFileError : public std::runtime_error
{
public:
    ELineFileError(std::int64_t line, const std::string &reason)
        : std::runtime_error(line > 0 ? "Zeile " + std::to_string(line) + ": " + reason : reason)
        , fileLine(line)
    { }

    std::int64_t line() const { return fileLine; }

private:
    std::int64_t fileLine;
};
