// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "econverterror.h"

#include <cstdint>
#include <string_view>

// Integer text conversion for the entry fields. Texts are UTF-8; only ASCII characters can be
// part of an accepted number, and error messages quote the text byte for byte.

// Accepts: leading spaces or tabs, an optional "+" or "-", an optional base prefix ("$", "x",
// "X", "0x" or "0X" hexadecimal, "%" binary, "&" octal), then digits of that base up to the very
// end. At most 255 characters. A decimal magnitude may reach 2^63 - 1 (2^63 with "-"), another
// base's 2^64 - 1; the value is then negated for "-" and kept to 64 bits.
// Throws EConvertError with the message "\"<text>\" is an invalid integer" otherwise.
std::int64_t StrToInt(std::string_view text);

// StrToInt, limited to the counts and bounds the program works with: 0 to 65535.
// Throws EConvertError with "\"<text>\" is not between 0 and 65535" for a value outside.
std::uint16_t StrToWord(std::string_view text);

// The random generator's seeds: a text StrToInt accepts whose own value, before any wrap to 64
// bits, is 0 to 4294967295 ("-0" is 0; "-$FFFFFFFFFFFFFFFF" is no seed, though StrToInt gives 1).
// Throws EConvertError with "\"<text>\" is not between 0 and 4294967295" for a value outside.
std::uint32_t StrToSeed(std::string_view text);
