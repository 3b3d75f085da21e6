// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Raised when a file is not a draw's record. The message is German and names the line of the
// file (counted from 1) and what is wrong with it, "Zeile 12: …".
class EProtocolError : public std::runtime_error
{
public:
    EProtocolError(std::int64_t line, const std::string &reason)
        : std::runtime_error("Zeile " + std::to_string(line) + ": " + reason)
        , fileLine(line)
    { }

    std::int64_t line() const { return fileLine; }

private:
    std::int64_t fileLine;
};
