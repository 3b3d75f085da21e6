// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for reading a draw's record back and checking it. For every input: the reader
// either gives a record or an error naming a line of the file ("Zeile N: …", N within the file)
// in UTF-8; a record it gives, written again, reads back the same; and checking it ends with a
// verdict on it (it holds or a click differs), never with the file being no record. Anything
// else aborts.
#include "eprotocolerror.h"
#include "protocolreader.h"
#include "protocolverifier.h"
#include "protocolwriter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkError(const std::string &message, std::string_view bytes)
{
    require(message.starts_with("Zeile "));
    const std::size_t colon = message.find(": ");
    require(colon != std::string::npos && colon > 6);
    const std::int64_t line = std::stoll(message.substr(6, colon - 6));
    require(line >= 1 && line <= std::count(bytes.begin(), bytes.end(), '\n') + 1);
    require(QUtf8StringView(message).isValidUtf8());
}

// The clicks alike but for their times, which a time zone's changes may move.
bool sameClicks(const DrawProtocol &a, const DrawProtocol &b)
{
    if (a.seed() != b.seed() || a.clicks().size() != b.clicks().size())
        return false;
    for (std::size_t k = 0; k < a.clicks().size(); ++k) {
        ProtocolClick one = a.clicks()[k];
        ProtocolClick other = b.clicks()[k];
        require(one.time.isValid() && other.time.isValid());
        one.time = other.time;
        if (!(one == other))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    ProtocolReader::Result read;
    try {
        read = ProtocolReader::read(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    } catch (const EProtocolError &error) {
        checkError(error.what(), bytes);
        return 0;
    }
    require(read.clickNumbers.size() == read.protocol.clicks().size());
    require(read.clickLines.size() == read.protocol.clicks().size());
    require(std::is_sorted(read.clickLines.begin(), read.clickLines.end()));

    const QString again = ProtocolWriter::write(read.protocol, read.program, read.created);
    const ProtocolReader::Result reread = ProtocolReader::read(again.toUtf8());
    require(reread.program == read.program);
    require(sameClicks(read.protocol, reread.protocol));

    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(read);
    require(verdict.status != ProtocolVerifier::Status::NotARecord);
    require(!verdict.message.isEmpty());
    return 0;
}
