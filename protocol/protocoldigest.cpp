// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocoldigest.h"

#include <algorithm>
#include <cstring>

ProtocolDigest::ProtocolDigest()
    : hash(QCryptographicHash::Sha256)
{ }

void ProtocolDigest::add(std::uint16_t number) noexcept
{
    // "65535\n" is the longest form.
    if (used + 6 > sizeof buffer)
        flush();
    char digits[5];
    int length = 0;
    do {
        digits[length++] = char('0' + number % 10);
        number = std::uint16_t(number / 10);
    } while (number != 0);
    while (length > 0)
        buffer[used++] = digits[--length];
    buffer[used++] = '\n';
}

void ProtocolDigest::flush() noexcept
{
    hash.addData(QByteArrayView(buffer, qsizetype(used)));
    used = 0;
}

ProtocolDigest::Bytes ProtocolDigest::finish() noexcept
{
    flush();
    const QByteArrayView result = hash.resultView();
    Bytes bytes {};
    std::memcpy(bytes.data(), result.data(), std::min(bytes.size(), std::size_t(result.size())));
    return bytes;
}
