// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the integer text conversion, the fields' 0..65535 rule and the seed's
// 0..4294967295. For every input either the conversion yields a value that survives formatting
// and converting back (and, for a plain decimal text, equals what std::from_chars reads), or it
// raises EConvertError with exactly the message for that text. The fields judge the value after
// its 64-bit wrap; a seed is judged on the text's own sign and magnitude, so a negative text is
// never a seed, however it wraps. Anything else aborts.
#include "strtoint.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// An error's message is a C string, so a text with a NUL byte (which no one can type into a
// field) is compared up to that byte.
bool hasMessage(const EConvertError &error, std::string_view text, std::string_view tail)
{
    std::string message = "\"";
    message.append(text).append("\"").append(tail);
    return std::string_view(error.what()) == message.substr(0, message.find('\0'));
}

// The value of a text that is blanks, an optional sign and decimal digits, read independently;
// false where from_chars finds no 64-bit value.
bool plainDecimal(std::string_view text, bool &isPlain, std::int64_t &value)
{
    std::string_view rest = text;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
        rest.remove_prefix(1);
    isPlain = !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos;
    if (!isPlain)
        return false;
    std::string number(negative ? "-" : "");
    number.append(rest);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size();
}

// Whether the text's sign, after the leading blanks, is a minus.
bool hasMinus(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    return start != std::string_view::npos && text[start] == '-';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    bool isPlain = false;
    std::int64_t decimal = 0;
    const bool decimalFits = plainDecimal(text, isPlain, decimal);

    std::int64_t value = 0;
    try {
        value = StrToInt(text);
    } catch (const EConvertError &error) {
        require(hasMessage(error, text, " is an invalid integer"));
        require(!(isPlain && decimalFits && text.size() <= 255));
        try {
            StrToWord(text);
            require(false);
        } catch (const EConvertError &wordError) {
            require(std::string_view(wordError.what()) == error.what());
        }
        try {
            StrToSeed(text);
            require(false);
        } catch (const EConvertError &seedError) {
            require(std::string_view(seedError.what()) == error.what());
        }
        return 0;
    }

    require(text.size() <= 255);
    require(!isPlain || (decimalFits && value == decimal));
    require(StrToInt(std::to_string(value)) == value);
    try {
        const std::uint16_t word = StrToWord(text);
        require(value >= 0 && value <= 65535 && word == value);
        require(StrToWord(std::to_string(word)) == word);
    } catch (const EConvertError &error) {
        require(value < 0 || value > 65535);
        require(hasMessage(error, text, " is not between 0 and 65535"));
    }

    // The conversion negates a magnitude of at most 2^64 - 1 modulo 2^64, so the magnitude comes
    // back exactly from the wrapped value.
    const bool minus = hasMinus(text);
    const std::uint64_t magnitude = minus ? 0u - std::uint64_t(value) : std::uint64_t(value);
    const bool isSeed = (!minus || magnitude == 0) && magnitude <= 4294967295u;
    try {
        const std::uint32_t seed = StrToSeed(text);
        require(isSeed && seed == magnitude);
        require(StrToSeed(std::to_string(seed)) == seed);
    } catch (const EConvertError &error) {
        require(!isSeed);
        require(hasMessage(error, text, " is not between 0 and 4294967295"));
    }
    return 0;
}
