// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

class DrawProtocol;

// The text form of a draw's record, German, one field a line, read back by ProtocolReader:
//
//     Ziehungsprotokoll
//     Programm: Trimbalo 1.0.0
//     Erstellt: 17.12.2026 14:05:33
//     Startwert: 5489
//     Klicks: 2
//
//     Klick 1
//     Zeit: 17.12.2026 14:01:02
//     Knopf: a bis b
//     Anzahl: 3
//     a: 1
//     b: 49
//     Art: ohne Wiederholung
//     Stelle: 0
//     Zeilen: 3
//     Zahlen: 17 4 33
//
// and so on for every click, a blank line before each. A click names only the fields its button
// reads (Anzahl; a and b for "a bis b"; none for "solange bis 6"), "Würfel: k" for "Würfelzahlen",
// the mode ("mit Wiederholung", "ohne Wiederholung", "ohne Zurücklegen") and for a click from the
// urn the positions of the earlier clicks whose tickets were out of it ("Schon gezogen an Stelle:
// 0 3", or "keine"; "unbekannt" at the end where tickets of clicks the record does not hold were
// out too). "Stelle" is the generator's outputs since the seed when the click began.
// The numbers of up to 1,000 lines follow in lines "Zahlen:" of up to 20 each; of a longer run
// the first and the last ten ("Erste Zahlen:", "Letzte Zahlen:") and "SHA-256:" with the digest
// of all its numbers (ProtocolDigest) in lower-case hexadecimal. A click whose lines were undone
// since says so where it stands, at its end: "Rückgängig gemacht: 17.12.2026 14:02:10", and
// "Wiederhergestellt: …" for a redo, in turn, a line for each undo and redo. Dates and times are
// local. The digests must be formed (ProtocolVerifier::formDigests) before a record is written.
namespace ProtocolWriter {

inline constexpr int numbersPerLine = 20;

// The program and its version as a record names them: "Trimbalo 1.0.0".
QString program();

// The record as text; program names the program and its version, created the time of writing.
QString write(const DrawProtocol &protocol, const QString &program, const QDateTime &created);

// The key of a line that marks a click undone ("Rückgängig gemacht") or redone
// ("Wiederhergestellt").
inline QStringView turnKey(bool undone)
{
    return undone ? QStringView(u"Rückgängig gemacht") : QStringView(u"Wiederhergestellt");
}

// The form of dates and times in a record.
QString dateTimeText(const QDateTime &time);
inline constexpr auto dateTimeFormat = "dd.MM.yyyy HH:mm:ss";

} // namespace ProtocolWriter
