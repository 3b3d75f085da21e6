// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocolverifier.h"

#include "drawrules.h"
#include "eprotocolerror.h"
#include "generatorguard.h"
#include "random.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

using ProtocolVerifier::Status;
using ProtocolVerifier::Verdict;

QString grouped(std::uint64_t number)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(qulonglong(number));
}

QString hex(const ProtocolDigest::Bytes &digest)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size()))
            .toHex());
}

// "Klick 3 (a bis b, Protokollzeile 24)".
QString clickName(const ProtocolReader::Result &record, std::size_t k)
{
    return QStringLiteral("Klick %1 (%2, Protokollzeile %3)")
        .arg(record.clickNumbers[k])
        .arg(record.protocol.clicks()[k].button)
        .arg(record.clickLines[k]);
}

Verdict differs(const QString &message)
{
    return { Status::Differs, message };
}

// What keeps a click from being drawn as recorded at all; empty where nothing does.
QString cannotDraw(const ProtocolClick &click)
{
    if (click.kind != DrawKind::VonAbisB && click.mode != ProtocolClick::Mode::WithRepetition)
        return QStringLiteral("„%1“ zieht nur mit Wiederholung, aufgezeichnet ist „%2“.")
            .arg(click.button, ProtocolClick::modeName(click.mode));
    if (click.dice != 1)
        return QStringLiteral("Die Summe von %1 Würfeln zieht dieses Programm nicht.")
            .arg(click.dice);
    if (click.mode == ProtocolClick::Mode::FromUrn)
        return QStringLiteral("Ohne Zurücklegen zieht dieses Programm nicht.");
    const RunDraw draw = click.draw();
    if (click.mode == ProtocolClick::Mode::WithoutRepetition
        && *click.anzahl > DrawRules::sizeOf(draw.range))
        return QStringLiteral("Ohne Wiederholung lassen sich nicht %1 Zahlen von %2 bis %3 ziehen.")
            .arg(*click.anzahl)
            .arg(draw.range.lowest)
            .arg(draw.range.highest);
    return {};
}

std::vector<std::uint16_t> drawAgain(const ProtocolClick &click)
{
    std::vector<std::uint16_t> numbers;
    DrawRules::drawRun(
        click.draw(), click.anzahl.value_or(0), [&numbers](std::size_t length, auto &&next) {
            numbers.reserve(length);
            for (std::size_t k = 0; k < length; ++k)
                numbers.push_back(next());
        });
    return numbers;
}

// How the lines drawn differ from those recorded; empty where they do not.
QString difference(const ProtocolClick &click, const std::vector<std::uint16_t> &drawn)
{
    const auto lineDiffers = [](std::uint64_t line, std::uint16_t recorded, std::uint16_t got) {
        return QStringLiteral("Zeile %1: aufgezeichnet %2, gezogen %3.")
            .arg(grouped(line))
            .arg(recorded)
            .arg(got);
    };
    if (click.whole()) {
        const std::size_t common = std::min(click.numbers.size(), drawn.size());
        for (std::size_t k = 0; k < common; ++k)
            if (click.numbers[k] != drawn[k])
                return lineDiffers(k + 1, click.numbers[k], drawn[k]);
    }
    if (click.lineCount != drawn.size())
        return QStringLiteral("Aufgezeichnet sind %1 Zeilen, gezogen werden %2.")
            .arg(grouped(click.lineCount), grouped(drawn.size()));
    if (click.whole()) {
        if (click.numbers.size() != drawn.size())
            return QStringLiteral("Aufgezeichnet sind %1 Zeilen, aufgeführt aber %2 Zahlen.")
                .arg(grouped(click.lineCount), grouped(click.numbers.size()));
        return {};
    }
    const std::size_t ends = ProtocolClick::endLength;
    for (std::size_t k = 0; k < ends; ++k)
        if (click.numbers[k] != drawn[k])
            return lineDiffers(k + 1, click.numbers[k], drawn[k]);
    for (std::size_t k = 0; k < ends; ++k) {
        const std::size_t line = drawn.size() - ends + k;
        if (click.numbers[ends + k] != drawn[line])
            return lineDiffers(line + 1, click.numbers[ends + k], drawn[line]);
    }
    const ProtocolDigest::Bytes digest
        = ProtocolDigest::of(drawn.size(), [&drawn](std::uint64_t k) { return drawn[k]; });
    if (digest != click.digest)
        return QStringLiteral("Die SHA-256-Prüfsumme der %1 Zahlen ist %2, die der gezogenen %3.")
            .arg(grouped(drawn.size()), hex(click.digest), hex(digest));
    return {};
}

} // namespace

Verdict ProtocolVerifier::verify(const ProtocolReader::Result &record)
{
    const GeneratorGuard programGenerator;
    const std::vector<ProtocolClick> &clicks = record.protocol.clicks();
    SeedWith(record.protocol.seed());
    for (std::size_t k = 0; k < clicks.size(); ++k) {
        const ProtocolClick &click = clicks[k];
        if (record.clickNumbers[k] != k + 1) {
            const bool later = std::find(record.clickNumbers.begin() + std::ptrdiff_t(k),
                                   record.clickNumbers.end(), k + 1)
                != record.clickNumbers.end();
            if (later || record.clickNumbers[k] < k + 1)
                return differs(QStringLiteral("An %1. Stelle steht Klick %2 (Protokollzeile %3): "
                                              "Die Klicks sind nicht der Reihe nach.")
                                   .arg(k + 1)
                                   .arg(record.clickNumbers[k])
                                   .arg(record.clickLines[k]));
            return differs(
                QStringLiteral("Klick %1 fehlt: Auf %2 folgt Klick %3 (Protokollzeile %4).")
                    .arg(k + 1)
                    .arg(k == 0 ? QStringLiteral("den Kopf") : QStringLiteral("Klick %1").arg(k))
                    .arg(record.clickNumbers[k])
                    .arg(record.clickLines[k]));
        }
        const std::uint64_t position = CurrentPosition().outputs;
        if (click.position != position)
            return differs(QStringLiteral("%1 beginnt an Stelle %2, der Generator steht %3 aber "
                                          "an Stelle %4: Ein Klick fehlt oder ist hinzugefügt, "
                                          "oder die Stelle ist geändert.")
                               .arg(clickName(record, k), QString::number(click.position),
                                   k == 0 ? QStringLiteral("nach dem Startwert")
                                          : QStringLiteral("nach Klick %1").arg(k),
                                   QString::number(position)));
        const QString refused = cannotDraw(click);
        if (!refused.isEmpty())
            return differs(clickName(record, k) + QStringLiteral(": ") + refused);
        const QString different = difference(click, drawAgain(click));
        if (!different.isEmpty())
            return differs(clickName(record, k) + QStringLiteral(" weicht ab: ") + different);
    }
    if (record.namedClicks != clicks.size())
        return differs(QStringLiteral("Das Protokoll nennt %1 Klicks, enthält aber %2%3.")
                           .arg(grouped(record.namedClicks), grouped(clicks.size()),
                               record.namedClicks > clicks.size()
                                   ? QStringLiteral(": Klick %1 fehlt").arg(clicks.size() + 1)
                                   : QString()));
    return { Status::Holds,
        clicks.size() == 1
            ? QStringLiteral("Das Protokoll stimmt: Der Klick ergibt aus dem Startwert %1 genau "
                             "die aufgezeichneten Zeilen.")
                  .arg(record.protocol.seed())
            : QStringLiteral("Das Protokoll stimmt: Alle %1 Klicks ergeben aus dem Startwert %2 "
                             "genau die aufgezeichneten Zeilen.")
                  .arg(grouped(clicks.size()))
                  .arg(record.protocol.seed()) };
}

Verdict ProtocolVerifier::verify(QByteArrayView bytes)
{
    try {
        return verify(ProtocolReader::read(bytes));
    } catch (const EProtocolError &error) {
        return { Status::NotARecord, QString::fromStdString(error.what()) };
    }
}
