// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocolreader.h"

#include <QByteArrayView>
#include <QString>

// Draws a record's clicks again from its seed and says whether every click gives exactly the
// lines recorded, or where it first does not. It draws with the program's own rules
// (DrawRules::drawRun) on the program's generator set aside (GeneratorGuard): the generator the
// window draws from is left exactly as it was.
//
// Each click must begin where the one before it ended (the first where the seed starts), so a
// dropped, added or moved click shows, as does a changed position; then its lines must be the
// ones recorded, in number and in order, a long run's two ends and its digest.
namespace ProtocolVerifier {

// As the command line's exit status gives it.
enum class Status { Holds = 0, Differs = 1, NotARecord = 2 };

struct Verdict
{
    Status status = Status::NotARecord;
    // German: that the record holds, which click first differs and how, or what makes the
    // file no record ("Zeile N: …").
    QString message;
};

Verdict verify(const ProtocolReader::Result &record);

// Forms the digests of the long runs that protocol left to be formed (DrawProtocol::recordLater)
// by drawing those clicks again from the seed, as verify() does, on the program's generator set
// aside. The clicks before and between them are stepped over by their positions, not drawn,
// except those from an urn, whose tickets the urn's later clicks need. A click that does not
// draw again as recorded keeps its digest pending (a record from this program always does).
void formDigests(DrawProtocol &protocol);
// Reads bytes as a record and verifies it.
Verdict verify(QByteArrayView bytes);

} // namespace ProtocolVerifier
