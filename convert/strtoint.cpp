// SPDX-License-Identifier: GPL-3.0-or-later
#include "strtoint.h"

#include <limits>
#include <optional>
#include <string>

namespace {

// The text's whole length counts, with leading blanks and sign: a 256-byte text is rejected before
// it is read at all.
constexpr std::size_t maxLength = 255;

EConvertError invalidInteger(std::string_view text)
{
    return EConvertError('"' + std::string(text) + "\" is an invalid integer");
}

// Hexadecimal digits in either case; the caller rejects any digit at or above the base, as 'a'
// (10) in base 10.
std::optional<unsigned> digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    return std::nullopt;
}

// Reads the base prefix at the front of rest, if any, and removes it.
unsigned takeBase(std::string_view &rest)
{
    // Checked before the single characters, or "0x1F" would be read as decimal and fail at the
    // 'x'.
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        rest.remove_prefix(2);
        return 16;
    }
    // No base prefix is left to read here; parse then rejects the missing digits.
    if (rest.empty())
        return 10;
    switch (rest.front()) {
    case '$':
    case 'x':
    case 'X':
        rest.remove_prefix(1);
        return 16;
    case '%':
        rest.remove_prefix(1);
        return 2;
    case '&':
        rest.remove_prefix(1);
        return 8;
    default:
        return 10;
    }
}

// An accepted text's sign and magnitude, before any negation.
struct SignedMagnitude
{
    bool negative;
    std::uint64_t magnitude;
};

SignedMagnitude parse(std::string_view text)
{
    if (text.size() > maxLength)
        throw invalidInteger(text);

    std::string_view rest = text;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    const unsigned base = takeBase(rest);
    // Decimal stops at 9223372036854775807, one more with "-"; other bases allow the full 64 bits.
    const std::uint64_t limit = base == 10
        ? std::uint64_t { std::numeric_limits<std::int64_t>::max() } + (negative ? 1u : 0u)
        : std::numeric_limits<std::uint64_t>::max();
    // A sign or prefix with nothing after it ("-", "$"), and an empty or blank text, has no
    // digits.
    if (rest.empty())
        throw invalidInteger(text);

    std::uint64_t magnitude = 0;
    // Every remaining character must be a digit, so a trailing space is rejected.
    for (const char c : rest) {
        const auto digit = digitValue(c);
        if (!digit || *digit >= base)
            throw invalidInteger(text);
        // This holds exactly when magnitude * base + digit stays within limit, tested without
        // overflowing. Decimal, positive: 922337203685477580 then 8 gives (limit - 8) / 10 =
        // 922337203685477579, which is smaller, so it throws; with 7 it passes.
        if (magnitude > (limit - *digit) / base)
            throw invalidInteger(text);
        magnitude = magnitude * base + *digit;
    }
    return { negative, magnitude };
}

} // namespace

std::int64_t StrToInt(std::string_view text)
{
    const auto [negative, magnitude] = parse(text);
    // Two's complement keeps the low 64 bits, as the conversion promises for other bases.
    return static_cast<std::int64_t>(negative ? 0u - magnitude : magnitude);
}

std::uint16_t StrToWord(std::string_view text)
{
    // Judged on the wrapped value, so "-0" gives 0 and is accepted.
    const std::int64_t value = StrToInt(text);
    if (value < 0 || value > std::numeric_limits<std::uint16_t>::max())
        throw EConvertError('"' + std::string(text) + "\" is not between 0 and 65535");
    return static_cast<std::uint16_t>(value);
}

std::uint32_t StrToSeed(std::string_view text)
{
    // Judged on the text's own value, not on its 64-bit wrap: "-$FFFFFFFFFFFFFFFF" is far below
    // zero, not 1.
    const auto [negative, magnitude] = parse(text);
    // "-0" has magnitude 0 and is taken as seed 0.
    if ((negative && magnitude != 0) || magnitude > std::numeric_limits<std::uint32_t>::max())
        throw EConvertError('"' + std::string(text) + "\" is not between 0 and 4294967295");
    return static_cast<std::uint32_t>(magnitude);
}
