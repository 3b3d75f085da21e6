// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for checking a draw's record that was drawn honestly and then damaged. The input
// is a seed (4 bytes), a number of clicks (1 byte, up to 6) and each click (8 bytes: the button,
// Anzahl in two bytes, a and b in two bytes each, and the way it draws with the dice), then the
// damage (3 bytes a step, up to 6 steps). The clicks are drawn with the program's own rules, as
// the window draws them: "a bis b" into one list whose urn goes on across its clicks, a click the
// window refuses (0 lines, more than the bounds or the urn hold) left out. Their record must
// hold. Then it is damaged: a byte changed, a line dropped, doubled or moved, a number changed, or
// the first click a click from the urn names named again and again. Whatever the damage, the
// check ends with a verdict in German, "Zeile N: …" within the file for what is no record, and
// leaves the program's generator where it was. Anything else aborts; a check that builds more
// than the lines the record claims runs out of libFuzzer's time or memory.
#include "drawprotocol.h"
#include "drawrules.h"
#include "protocoldigest.h"
#include "protocolverifier.h"
#include "protocolwriter.h"
#include "random.h"
#include "urn.h"
#include "urnpool.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : at(data)
        , end(data + size)
    { }

    bool atEnd() const { return at == end; }
    std::uint8_t byte() { return at == end ? 0 : *at++; }
    std::uint16_t word()
    {
        const std::uint16_t low = byte();
        return std::uint16_t(low | byte() << 8);
    }

private:
    const std::uint8_t *at;
    const std::uint8_t *end;
};

constexpr DrawKind kinds[] = { DrawKind::Von0bis10, DrawKind::Wuerfelzahlen, DrawKind::Dreistellig,
    DrawKind::VonAbisB, DrawKind::SolangeBis6 };

// Draws the clicks the input names from seed on the program's generator and records them as the
// window does.
DrawProtocol drawHonestly(std::uint32_t seed, Input &input)
{
    SeedWith(seed);
    DrawProtocol protocol(seed);
    LineStore abisb;
    UrnPool pool;
    const QDateTime time(QDate(2026, 12, 17), QTime(14, 5, 33));
    const int count = std::min(input.byte() % 7, 6);
    for (int k = 0; k < count; ++k) {
        ProtocolClick click;
        click.time = time;
        click.kind = kinds[input.byte() % 5];
        click.button = ProtocolClick::captionOf(click.kind);
        const std::uint16_t anzahl = input.word();
        const std::uint16_t a = input.word();
        const std::uint16_t b = input.word();
        const std::uint8_t how = input.byte();
        if (click.kind != DrawKind::SolangeBis6)
            click.anzahl = anzahl;
        if (click.kind == DrawKind::VonAbisB) {
            click.a = a;
            click.b = b;
            click.mode = ProtocolClick::Mode(how % 3);
        }
        if (click.kind == DrawKind::Wuerfelzahlen)
            click.dice = std::uint8_t(1 + how / 3 % DrawRules::maxDice);
        const RunDraw draw = click.draw();
        if (click.kind != DrawKind::SolangeBis6 && anzahl == 0)
            continue;
        if (click.mode == ProtocolClick::Mode::WithoutRepetition
            && anzahl > DrawRules::sizeOf(draw.range))
            continue;
        if (draw.fromUrn) {
            if (anzahl > Urn::leftFor(abisb, draw.range))
                continue;
            if (abisb.continuesUrn(draw.range)) {
                const Urn urn(abisb);
                for (std::size_t run = urn.firstRun(); run < abisb.runs().size(); ++run)
                    click.urnBefore.push_back(abisb.runs()[run].outputs);
            }
        }
        click.position = CurrentPosition().outputs;
        std::vector<std::uint16_t> numbers;
        if (click.kind == DrawKind::VonAbisB) {
            const RunRecord record = DrawRules::recordFor(draw);
            const int first = abisb.lineCount();
            if (draw.fromUrn) {
                pool.follow(abisb, draw.range);
                abisb.appendRun(record, anzahl, [&pool] { return pool.next(); });
            } else {
                DrawRules::drawRun(draw, anzahl, [&](std::size_t length, auto &&next) {
                    abisb.appendRun(record, length, next);
                });
            }
            for (int row = first; row < abisb.lineCount(); ++row)
                numbers.push_back(abisb.numberAt(row));
        } else {
            DrawRules::drawRun(draw, anzahl, [&numbers](std::size_t length, auto &&next) {
                for (std::size_t line = 0; line < length; ++line)
                    numbers.push_back(next());
            });
        }
        protocol.prepare(click, numbers.size());
        ProtocolDigest digest;
        protocol.record(
            std::move(click), numbers.size(), [&](std::uint64_t line) { return numbers[line]; },
            digest);
    }
    return protocol;
}

void damage(QStringList &lines, Input &input)
{
    for (int step = 0; step < 6 && !input.atEnd(); ++step) {
        const std::uint8_t what = input.byte();
        const std::uint16_t where = input.word();
        if (lines.isEmpty())
            return;
        QString &line = lines[where % lines.size()];
        switch (what % 6) {
        case 0:
            if (!line.isEmpty())
                line[where / 7 % line.size()] = QChar(what / 6 + 32);
            break;
        case 1:
            lines.removeAt(where % lines.size());
            break;
        case 2: {
            const QString copy = line;
            lines.insert(where % lines.size(), copy);
            break;
        }
        case 3:
            lines.move(where % lines.size(), what / 6 % lines.size());
            break;
        case 4: {
            // The last number on the line one more.
            qsizetype digits = line.size();
            while (digits > 0 && line[digits - 1].isDigit())
                --digits;
            if (digits < line.size())
                line = line.first(digits)
                    + QString::number(line.sliced(digits).toULongLong() + 1 + what / 6);
            break;
        }
        case 5: {
            // The first click a click from the urn names, named again up to 65,535 times.
            const QString key = QStringLiteral("Schon gezogen an Stelle: ");
            qsizetype found = 0;
            while (found < lines.size()
                && !(lines[found].startsWith(key) && lines[found].size() > key.size()
                    && lines[found][key.size()].isDigit()))
                ++found;
            if (found == lines.size())
                break;
            const QString first = lines[found].sliced(key.size()).section(u' ', 0, 0);
            QString again;
            for (int k = 0; k < where; ++k)
                again += u' ' + first;
            lines[found] = key + first + again + lines[found].sliced(key.size() + first.size());
            break;
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const std::uint32_t seed = std::uint32_t(input.word() | input.word() << 16);
    const DrawProtocol protocol = drawHonestly(seed, input);
    const QString text = ProtocolWriter::write(
        protocol, QStringLiteral("Trimbalo 1.0.0"), QDateTime(QDate(2026, 12, 17), QTime(15, 0)));

    // The program's generator somewhere else, which no check may move.
    SeedWith(seed ^ 0x5A5A5A5Au);
    NextRandomOutput();
    const ProtocolVerifier::Verdict honest = ProtocolVerifier::verify(text.toUtf8());
    require(honest.status == ProtocolVerifier::Status::Holds);

    QStringList lines = text.split(u'\n');
    damage(lines, input);
    const QByteArray damaged = lines.join(u'\n').toUtf8();
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(damaged);
    require(!verdict.message.isEmpty());
    if (verdict.status == ProtocolVerifier::Status::NotARecord) {
        require(verdict.message.startsWith(QStringLiteral("Zeile ")));
        const qsizetype colon = verdict.message.indexOf(u':');
        bool number = false;
        const qlonglong line = verdict.message.sliced(6, colon - 6).toLongLong(&number);
        require(number && line >= 1 && line <= damaged.count('\n') + 1);
    }
    require(CurrentPosition().seed == (seed ^ 0x5A5A5A5Au) && CurrentPosition().outputs == 1);
    return 0;
}
