// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawprotocol.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

// Reads a draw's record back from the text ProtocolWriter writes (UTF-8, LF or CRLF line ends, a
// byte order mark allowed, blank lines between the blocks, spaces at a line's end ignored). The
// fields must stand in the writer's order, with those the click's button reads and no others;
// anything else raises EProtocolError naming the line and, within a click, the click. So does a
// click from the urn that names a click twice, out of order or not before it, or more tickets
// than its range holds, which no honest record does and no check could fill an urn with. What
// the fields say is not judged further here: whether the numbers are those the seed gives is
// ProtocolVerifier's part.
namespace ProtocolReader {

struct Result
{
    // The program and version named, and when the record was written.
    QString program;
    QDateTime created;
    // The number of clicks the head names, and the clicks themselves with the numbers
    // ("Klick N") they have in the file and the file's line of each "Klick N".
    std::uint64_t namedClicks = 0;
    DrawProtocol protocol;
    std::vector<std::uint64_t> clickNumbers;
    std::vector<std::int64_t> clickLines;
};

Result read(QByteArrayView bytes);

} // namespace ProtocolReader
