// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocolverifier.h"

#include "drawrules.h"
#include "elistfullerror.h"
#include "eprotocolerror.h"
#include "generatorguard.h"
#include "linestore.h"
#include "random.h"
#include "urn.h"
#include "urnpool.h"

#include <QLocale>

#include <algorithm>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using ProtocolVerifier::Status;
using ProtocolVerifier::Verdict;

// Groups digits the German way, e.g. 1234567 as "1.234.567", for counts in messages.
QString grouped(std::uint64_t number)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(qulonglong(number));
}

// The 32 bytes as 64 lowercase hex digits, the form digests take in messages.
QString hex(const ProtocolDigest::Bytes &digest)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size()))
            .toHex());
}

// "Klick 3 (a bis b, Protokollzeile 24)".
QString clickName(const ProtocolReader::Result &record, std::size_t k)
{
    // k indexes clickNumbers, clickLines and the protocol's clicks alike; the reader fills all
    // three once per block, so they stay parallel.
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
    // Only VonAbisB may use a mode other than WithRepetition, so urn draws and draws without
    // repetition are always VonAbisB, for which the reader requires an Anzahl, as the dereference
    // below needs.
    if (click.kind != DrawKind::VonAbisB && click.mode != ProtocolClick::Mode::WithRepetition)
        return QStringLiteral("„%1“ zieht nur mit Wiederholung, aufgezeichnet ist „%2“.")
            .arg(click.button, ProtocolClick::modeName(click.mode));
    if (click.dice > DrawRules::maxDice)
        return QStringLiteral("Die Summe von %1 Würfeln zieht dieses Programm nicht, höchstens "
                              "die von %2.")
            .arg(click.dice)
            .arg(DrawRules::maxDice);
    const RunDraw draw = click.draw();
    if (click.mode == ProtocolClick::Mode::WithoutRepetition
        && *click.anzahl > DrawRules::sizeOf(draw.range))
        return QStringLiteral("Ohne Wiederholung lassen sich nicht %1 Zahlen von %2 bis %3 ziehen.")
            .arg(*click.anzahl)
            .arg(draw.range.lowest)
            .arg(draw.range.highest);
    return {};
}

// The tickets drawn again of the clicks from an urn so far, by their positions, with the urn's
// range.
struct UrnClick
{
    // range lets a later click check that it drew from the same urn; tickets are the click's
    // tickets in the order drawn.
    NumberRange range;
    std::vector<std::uint16_t> tickets;
};
using UrnClicks = std::map<std::uint64_t, UrnClick>;

// A click from the urn drawn again as the list draws it (UrnPool): the urn filled, the tickets
// of the clicks it names taken out in order, and the click's tickets drawn on from what is left.
// None, with the reason in refused, where the record does not let it be drawn.
std::optional<std::vector<std::uint16_t>> drawFromUrn(
    const ProtocolClick &click, const UrnClicks &earlier, QString &refused)
{
    const RunDraw draw = click.draw();
    if (click.urnFromElsewhere) {
        refused = QStringLiteral(
            "Vor ihm waren Lose aus der Urne gezogen, die dieses Protokoll nicht enthält (vor "
            "einem Neustart des Generators oder aus einer Datei); er lässt sich daraus nicht "
            "nachprüfen.");
        return std::nullopt;
    }
    // The tickets of the clicks named may not pass the urn's size: naming one click over and
    // over would otherwise build an urn of billions of tickets before any of them is compared.
    std::int64_t named = click.anzahl.value_or(0);
    // Positions with no earlier urn click add nothing here; the loop below refuses them. Example:
    // range 1 to 6, Anzahl 2 and earlier clicks of 4 tickets give 6, which fits.
    for (const std::uint64_t position : click.urnBefore)
        if (const auto found = earlier.find(position); found != earlier.end())
            named += std::int64_t(found->second.tickets.size());
    if (named > DrawRules::sizeOf(draw.range)) {
        refused = QStringLiteral("Mit den Losen der Klicks, die vor ihm gezogen haben sollen, "
                                 "wären %1 Lose gezogen, die Urne von %2 bis %3 hält nur %4.")
                      .arg(grouped(std::uint64_t(named)))
                      .arg(draw.range.lowest)
                      .arg(draw.range.highest)
                      .arg(grouped(std::uint64_t(DrawRules::sizeOf(draw.range))));
        return std::nullopt;
    }
    // Each named click becomes one run of this LineStore, its tickets in the order drawn, for
    // UrnPool to follow as it would the list.
    LineStore urn;
    for (const std::uint64_t position : click.urnBefore) {
        const auto found = earlier.find(position);
        if (found == earlier.end()) {
            refused = QStringLiteral("Vor ihm soll der Klick an Stelle %1 Lose aus der Urne "
                                     "gezogen haben, doch davor zieht dort kein Klick aus ihr.")
                          .arg(position);
            return std::nullopt;
        }
        const UrnClick &before = found->second;
        // All named clicks must share this click's range, since they drew from the same urn.
        if (before.range != draw.range) {
            refused = QStringLiteral("Der Klick an Stelle %1 zog aus einer Urne von %2 bis %3, "
                                     "dieser aus einer von %4 bis %5.")
                          .arg(position)
                          .arg(before.range.lowest)
                          .arg(before.range.highest)
                          .arg(draw.range.lowest)
                          .arg(draw.range.highest);
            return std::nullopt;
        }
        // The lambda yields the earlier click's tickets one by one from its own iterator.
        urn.appendRun(RunRecord { draw }, before.tickets.size(),
            [next = before.tickets.begin()]() mutable { return *next++; });
    }
    UrnPool pool;
    try {
        // A std::logic_error from follow is read as a ticket repeated among the named clicks.
        pool.follow(urn, draw.range);
    } catch (const std::logic_error &) {
        refused = QStringLiteral("Die Klicks, deren Lose schon gezogen sein sollen, enthalten ein "
                                 "Los zweimal.");
        return std::nullopt;
    }
    const std::int64_t count = click.anzahl.value_or(0);
    // The click may draw no more than the tickets left; Urn::refusal words the refusal.
    if (count > pool.left()) {
        refused = QString::fromStdString(Urn::refusal(count, pool.left(), pool.size()));
        return std::nullopt;
    }
    std::vector<std::uint16_t> tickets;
    tickets.reserve(std::size_t(count));
    // Each ticket is drawn in turn from what the urn still holds.
    for (std::int64_t k = 0; k < count; ++k)
        tickets.push_back(pool.next());
    return tickets;
}

// Draws an ordinary click again through DrawRules::drawRun from the generator's present state; the
// callback reserves and collects the length numbers it is handed.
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
    // Whole lists are compared line by line first, so a changed number is reported at its line
    // even when the counts differ too.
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
        // For a whole click the numbers listed must also match Zeilen: Zeilen 10 with 9 numbers
        // listed fails here once those 9 matched.
        if (click.numbers.size() != drawn.size())
            return QStringLiteral("Aufgezeichnet sind %1 Zeilen, aufgeführt aber %2 Zahlen.")
                .arg(grouped(click.lineCount), grouped(click.numbers.size()));
        return {};
    }
    // click.numbers holds endLength first numbers then endLength last ones; the last are compared
    // with drawn's final lines. With 1000 drawn, k = 0 compares click.numbers[endLength] with
    // drawn[1000 − endLength].
    const std::size_t ends = ProtocolClick::endLength;
    for (std::size_t k = 0; k < ends; ++k)
        if (click.numbers[k] != drawn[k])
            return lineDiffers(k + 1, click.numbers[k], drawn[k]);
    for (std::size_t k = 0; k < ends; ++k) {
        const std::size_t line = drawn.size() - ends + k;
        if (click.numbers[ends + k] != drawn[line])
            return lineDiffers(line + 1, click.numbers[ends + k], drawn[line]);
    }
    // Only when both ends match is the whole list hashed, in the same form the record's digest was
    // made from.
    const ProtocolDigest::Bytes digest
        = ProtocolDigest::of(drawn.size(), [&drawn](std::uint64_t k) { return drawn[k]; });
    if (digest != click.digest)
        return QStringLiteral("Die SHA-256-Prüfsumme der %1 Zahlen ist %2, die der gezogenen %3.")
            .arg(grouped(drawn.size()), hex(click.digest), hex(digest));
    return {};
}

} // namespace

// Replays the record from its seed click by click in file order and stops at the first difference;
// each click must begin where the generator stands after the ones before.
Verdict ProtocolVerifier::verify(const ProtocolReader::Result &record)
{
    // Declared before the reseeding and kept through the whole check.
    const GeneratorGuard programGenerator;
    const std::vector<ProtocolClick> &clicks = record.protocol.clicks();
    SeedWith(record.protocol.seed());
    UrnClicks urnClicks;
    for (std::size_t k = 0; k < clicks.size(); ++k) {
        const ProtocolClick &click = clicks[k];
        // Example: clicks 1, 2, 4 give 4 at k = 2; 3 stands nowhere later and 4 > 3, so Klick 3 is
        // missing. With 1, 3, 2 the 2 stands later, and with 1, 1 the number is too small; both
        // are out of order.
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
        // The generator is moved only by the draws here, so after click k − 1 it stands where
        // click k must begin; any gap means a click added, removed or its position changed.
        const std::uint64_t position = CurrentPosition().outputs;
        if (click.position != position)
            return differs(QStringLiteral("%1 beginnt an Stelle %2, der Generator steht %3 aber "
                                          "an Stelle %4: Ein Klick fehlt oder ist hinzugefügt, "
                                          "oder die Stelle ist geändert.")
                               .arg(clickName(record, k), QString::number(click.position),
                                   k == 0 ? QStringLiteral("nach dem Startwert")
                                          : QStringLiteral("nach Klick %1").arg(k),
                                   QString::number(position)));
        // A click that cannot be drawn is reported before anything is drawn for it.
        QString refused = cannotDraw(click);
        std::vector<std::uint16_t> drawn;
        if (refused.isEmpty() && click.mode == ProtocolClick::Mode::FromUrn) {
            if (std::optional<std::vector<std::uint16_t>> tickets
                = drawFromUrn(click, urnClicks, refused))
                drawn = std::move(*tickets);
        } else if (refused.isEmpty()) {
            drawn = drawAgain(click);
        }
        if (!refused.isEmpty())
            return differs(clickName(record, k) + QStringLiteral(": ") + refused);
        const QString different = difference(click, drawn);
        if (!different.isEmpty())
            return differs(clickName(record, k) + QStringLiteral(" weicht ab: ") + different);
        // Only a matching urn click is kept, drawn and so as recorded, for later urn clicks to
        // name by position.
        if (click.mode == ProtocolClick::Mode::FromUrn)
            urnClicks[click.position] = { click.draw().range, std::move(drawn) };
    }
    // The head's count is compared last, so a fault within the clicks is reported first. Example:
    // 5 named and 4 read ends the message with ": Klick 5 fehlt".
    if (record.namedClicks != clicks.size())
        return differs(QStringLiteral("Das Protokoll nennt %1 Klicks, enthält aber %2%3.")
                           .arg(grouped(record.namedClicks), grouped(clicks.size()),
                               record.namedClicks > clicks.size()
                                   ? QStringLiteral(": Klick %1 fehlt").arg(clicks.size() + 1)
                                   : QString()));
    // One click gets the singular wording.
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

// Fills pending digests by drawing those clicks again from the seed, only up to the last pending
// click and only the clicks it needs, stepping the generator over the rest.
void ProtocolVerifier::formDigests(DrawProtocol &protocol)
{
    if (!protocol.digestsPending())
        return;
    const std::vector<ProtocolClick> &clicks = protocol.clicks();
    std::size_t last = clicks.size();
    // last ends one past the final pending click; clicks after it are never drawn.
    while (last > 0 && !clicks[last - 1].digestPending)
        --last;
    const GeneratorGuard programGenerator;
    SeedWith(protocol.seed());
    UrnClicks urnClicks;
    for (std::size_t k = 0; k < last; ++k) {
        const ProtocolClick &click = clicks[k];
        const bool fromUrn = click.mode == ProtocolClick::Mode::FromUrn;
        // Urn clicks are drawn even without a pending digest, since later urn clicks take their
        // tickets out first.
        if (!click.digestPending && !fromUrn)
            continue;
        // Each click begins where the one before it ended; those not drawn are stepped over.
        if (CurrentPosition().outputs > click.position)
            SeedWith(protocol.seed());
        // The generator only moves forward, so a click lying behind it needs the reseed above.
        // Example: standing at 120 with a click at 100, it is reseeded and stepped one output at a
        // time up to 100.
        for (std::uint64_t outputs = CurrentPosition().outputs; outputs < click.position; ++outputs)
            NextRandomOutput();
        // Clicks that cannot be drawn, or whose urn is refused below, keep their digest pending.
        if (!cannotDraw(click).isEmpty())
            continue;
        std::vector<std::uint16_t> drawn;
        if (fromUrn) {
            QString refused;
            std::optional<std::vector<std::uint16_t>> tickets
                = drawFromUrn(click, urnClicks, refused);
            if (!tickets)
                continue;
            drawn = std::move(*tickets);
        } else {
            drawn = drawAgain(click);
        }
        const auto numberAt = [&drawn](std::uint64_t line) { return drawn[line]; };
        // A digest is set only where holds accepts the drawn lines, so a click that does not match
        // its record keeps none.
        if (click.digestPending && click.holds(drawn.size(), numberAt))
            protocol.setDigest(k, ProtocolDigest::of(drawn.size(), numberAt));
        if (fromUrn)
            urnClicks[click.position] = { click.draw().range, std::move(drawn) };
    }
}

Verdict ProtocolVerifier::verify(QByteArrayView bytes)
{
    // Whatever the file holds, the answer is a verdict: nothing the check raises leaves it.
    try {
        // Every failure to read or check becomes a NotARecord verdict; catch clauses are tried in
        // order, so the specific errors are matched before std::runtime_error and std::exception.
        return verify(ProtocolReader::read(bytes));
    } catch (const EProtocolError &error) {
        return { Status::NotARecord, QString::fromStdString(error.what()) };
    } catch (const std::bad_alloc &) {
        // ProtocolDigest throws std::bad_alloc where libcrypto cannot make its context; that lands
        // here as well.
        return { Status::NotARecord,
            QStringLiteral("Für die Prüfung dieses Protokolls reicht der Arbeitsspeicher nicht.") };
    } catch (const EListFullError &) {
        return { Status::NotARecord,
            QStringLiteral("Das Protokoll lässt sich nicht nachprüfen: Es verlangt mehr Zeilen, "
                           "als eine Liste fasst.") };
    } catch (const std::runtime_error &error) {
        // No libcrypto for the digests: its reason is German.
        return { Status::NotARecord, QString::fromUtf8(error.what()) };
    } catch (const std::exception &) {
        return { Status::NotARecord, QStringLiteral("Das Protokoll lässt sich nicht nachprüfen.") };
    }
}
