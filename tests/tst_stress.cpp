// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorcollector.h"
#include "numberlist.h"
#include "oracle.h"
#include "random.h"
#include "tfgenerator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <charconv>
#include <random>

// Thousands of random steps through the real window: random texts in the fields, random buttons,
// OK on every error. After each step the lists must match a model kept here, line by line.
namespace {

// What the window is expected to do with a field's text: read a number from it, report it as no
// integer, or report it as outside 0 to 65535.
enum class Outcome { Value, Invalid, OutOfRange };

// One text for an entry field, with the outcome the test expects from it and, for Outcome::Value,
// the number it stands for; the other outcomes carry 0.
struct FieldText
{
    QString text;
    Outcome outcome;
    int value;
};

// The test's own source of steps, apart from the program's generator.
class Steps
{
public:
    // Seeded from the data row, so each row replays the same texts and buttons. This generator is
    // separate from randseed and the Oracle, so drawing a field text never moves the program's own
    // draws.
    explicit Steps(std::uint32_t seed)
        : rng(seed)
    { }

    // Both bounds are included. A fresh distribution is built on each call, and its algorithm is
    // left to the standard library, so a seed gives the same steps only with the same library.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // True when a roll of 1 to 100 is at most percent: chance(10) holds one time in ten, chance(0)
    // never and chance(100) always.
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    FieldText count()
    {
        // Rolls 1 to 70 give a count of 0 to 40, so most clicks add few lines. Rolls 71 to 73 give
        // 1000 to 5000, roll 74 gives the largest word 65535, and rolls 75 to 100 (26 in 100) give
        // a text that must be refused.
        const int roll = uniform(1, 100);
        if (roll <= 70)
            return valid(uniform(0, 40));
        if (roll <= 73)
            return valid(uniform(1000, 5000));
        if (roll <= 74)
            return valid(65535);
        return bad();
    }

    // A bound is any word 0 to 65535 four times in five, otherwise a refused text.
    FieldText bound() { return chance(80) ? valid(uniform(0, 65535)) : bad(); }

private:
    FieldText valid(int value)
    {
        // Up to two blanks, then at most one tab. Both come before the number, because the
        // conversion takes blanks and tabs only in front.
        const QString blanks = QString(uniform(0, 2), u' ') + QString(uniform(0, 1), u'\t');
        const QString sign = chance(10) ? QStringLiteral("+") : QString();
        // None half the time, otherwise one to three zeros. Both rolls are always made, so the
        // generator advances the same amount whichever way it goes.
        const QString zeros(uniform(0, 1) * uniform(1, 3), u'0');
        QString digits;
        // Cases 0 to 3 choose the '$', "0X", '%' and '&' notations. Cases 4 and 5 both fall to
        // decimal, so decimal comes up two times in six. Example: value 31, case 1, one zero gives
        // "0X01F".
        switch (uniform(0, 5)) {
        case 0:
            digits = QStringLiteral("$") + zeros + QString::number(value, 16);
            break;
        case 1:
            digits = QStringLiteral("0X") + zeros + QString::number(value, 16).toUpper();
            break;
        case 2:
            digits = QStringLiteral("%") + zeros + QString::number(value, 2);
            break;
        case 3:
            digits = QStringLiteral("&") + zeros + QString::number(value, 8);
            break;
        default:
            digits = zeros + QString::number(value);
        }
        // Whatever the blanks, sign, zeros and notation, the number read back must be value
        // itself.
        return { blanks + sign + digits, Outcome::Value, value };
    }

    FieldText bad()
    {
        // Texts the window must report as an invalid integer: empty and blank-only texts, trailing
        // blanks or letters, lone signs and prefixes, doubled signs or prefixes, decimal points,
        // exponents and characters outside ASCII.
        static const QStringList invalid = {
            "",
            " ",
            "7 ",
            "a",
            "b",
            "abc",
            "1e3",
            "--1",
            "$",
            "0x",
            "%2",
            "&9",
            "7a",
            "fünf",
            "+",
            "-",
            "1.5",
            "x0x1",
            "- 1",
            "\t",
            "$g",
            "0b101",
            "١٢",
            "65535 ",
        };
        // Texts that are integers but not words. They include the signed 64-bit limits and
        // "$FFFFFFFFFFFFFFFF", which wraps to -1 before the range is checked.
        static const QStringList outOfRange = {
            "-1",
            "-65535",
            "65536",
            "65537",
            "100000",
            "$10000",
            "$FFFFFFFFFFFFFFFF",
            "9223372036854775807",
            "-9223372036854775808",
            "%10000000000000000",
        };
        // Six times in ten an invalid text, otherwise an out-of-range one, each picked evenly from
        // its list.
        if (chance(60))
            return { invalid[uniform(0, int(invalid.size()) - 1)], Outcome::Invalid, 0 };
        return { outOfRange[uniform(0, int(outOfRange.size()) - 1)], Outcome::OutOfRange, 0 };
    }

    std::mt19937 rng;
};

// The message the window is expected to report for a refused field: the text in double quotes and
// a sentence ending in a full stop. Example: "a" gives "\"a\" is an invalid integer.".
QString failure(const FieldText &field)
{
    return u'"' + field.text
        + (field.outcome == Outcome::Invalid ? QStringLiteral("\" is an invalid integer.")
                                             : QStringLiteral("\" is not between 0 and 65535."));
}

// A list's line as the test expects it, "counter:  number", formed in buffer: compared with the
// list's text without a string of its own for each of the many lines a sequence checks.
QLatin1String lineText(std::array<char, 32> &buffer, int counter, int number)
{
    // 32 bytes hold two ints of at most 11 characters each plus the three separators. Example:
    // counter 3 and number 17 give "3:  17".
    char *out = std::to_chars(buffer.begin(), buffer.end(), counter).ptr;
    *out++ = ':';
    *out++ = ' ';
    *out++ = ' ';
    out = std::to_chars(out, buffer.end(), number).ptr;
    // The view points into buffer, so it is only good until the next call writes there; each
    // comparison uses it at once.
    return QLatin1String(buffer.data(), out - buffer.data());
}

} // namespace

// A single data-driven slot runs the whole random sequence once per seed row.
class TestStress : public QObject
{
    Q_OBJECT

private slots:
    void randomClickSequences_data();
    void randomClickSequences();
};

void TestStress::randomClickSequences_data()
{
    QTest::addColumn<std::uint32_t>("seed");
    // Each seed row gives a different sequence that stays the same from run to run.
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2026") << 2026u;
}

void TestStress::randomClickSequences()
{
    QFETCH(std::uint32_t, seed);
    // Collects the messages the window reports. Its list is compared and emptied after every step,
    // so a stray or missing message shows up at the step that caused it.
    ErrorCollector errors;
    Tfgenerator form;
    form.show();
    // The window has to be exposed before the simulated mouse clicks reach its buttons.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const std::array<const char *, 5> listNames
        = { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" };
    // Models of the five lists, in the same order as the buttons. Index 4 belongs to
    // "b_solangebis6", and the same index is used for the clear step.
    std::array<QAbstractItemModel *, 5> lists {};
    for (std::size_t k = 0; k < lists.size(); ++k)
        lists[k] = form.findChild<QListView *>(QLatin1String(listNames[k]))->model();
    auto *countField = form.findChild<QLineEdit *>(QStringLiteral("e_anzahl"));
    auto *aField = form.findChild<QLineEdit *>(QStringLiteral("e_a"));
    auto *bField = form.findChild<QLineEdit *>(QStringLiteral("e_b"));
    const auto button
        = [&](const char *name) { return form.findChild<QPushButton *>(QLatin1String(name)); };

    Steps steps(seed);
    // The program's generator and the oracle get the same value, seed times 7919 taken modulo
    // 2^32, so the oracle predicts each number a click draws. Example: seed 2026 gives 16043894.
    randseed = std::int32_t(seed * 7919u);
    Oracle oracle(seed * 7919u);
    // Starting texts. Every step writes all three fields again, so a bad a or b from the start
    // still matters to "von a bis b".
    FieldText count { QStringLiteral("0"), Outcome::Value, 0 };
    FieldText a { QStringLiteral("a"), Outcome::Invalid, 0 };
    FieldText b { QStringLiteral("b"), Outcome::Invalid, 0 };
    // Rows each list should hold so far. A click adds to its own entry, and the clear step sets
    // all five back to 0.
    std::array<int, 5> lineCounts {};
    // The numbers each click adds, line by line; the counters number them from 1.
    std::vector<int> expected;
    std::array<char, 32> line {};

    // Each step may change the fields, then presses exactly one button.
    for (int step = 0; step < 2500; ++step) {
        if (steps.chance(50))
            count = steps.count();
        if (steps.chance(30))
            a = steps.bound();
        if (steps.chance(30))
            b = steps.bound();
        countField->setText(count.text);
        aField->setText(a.text);
        bField->setText(b.text);

        // which 0 to 14 gives lists 0 to 4, three values each. 15 to 18 also give list 4, so "so
        // lange bis 6" has 7 chances in 20. 19 clears, and list stays 4, with nothing expected
        // there.
        const int which = steps.uniform(0, 19);
        const std::size_t list = which < 15 ? std::size_t(which / 3) : 4;
        expected.clear();
        QString expectedError;
        if (which == 19) {
            // The clear leaves expected empty. The checks below then expect every list to have
            // zero rows.
            QTest::mouseClick(button("b_loeschen"), Qt::LeftButton);
            lineCounts.fill(0);
        } else if (list == 4) {
            QTest::mouseClick(button("b_solangebis6"), Qt::LeftButton);
            // "so lange bis 6" reads no field, so bad texts never cause an error here. It rolls 1
            // to 6 until the first 6, which means at least one line is added. Example: rolls 2, 5,
            // 6 add three lines.
            int zz = 0;
            do {
                zz = oracle.below(6) + 1;
                expected.push_back(zz);
            } while (zz != 6);
        } else {
            const char *names[]
                = { "b_von0bis10", "b_wuerfelzahlen", "b_nurdreistellig", "b_vonabisb" };
            QTest::mouseClick(button(names[list]), Qt::LeftButton);
            // "von a bis b" reads a, then b, then the count; the other buttons read only the
            // count. Only the first refused field is reported, so with a and count both bad only
            // a's message is expected.
            const std::vector<const FieldText *> reads = list == 3
                ? std::vector<const FieldText *> { &a, &b, &count }
                : std::vector<const FieldText *> { &count };
            for (const FieldText *field : reads) {
                if (field->outcome != Outcome::Value) {
                    expectedError = failure(*field);
                    break;
                }
            }
            // No line is expected after an error, and a count of 0 adds nothing.
            for (int i = 1; expectedError.isEmpty() && i <= count.value; ++i) {
                int zz = 0;
                switch (list) {
                case 0:
                    // Lists 0 to 2 draw 0 to 10, 1 to 6 and 100 to 999.
                    zz = oracle.below(11);
                    break;
                case 1:
                    zz = oracle.below(6) + 1;
                    break;
                case 2:
                    zz = oracle.below(900) + 100;
                    break;
                default:
                    // The bounds may come in either order. Example: a=9 and b=3 give lo 3 and hi
                    // 9, and a remainder of 7 places zz in 3 to 9.
                    const int lo = std::min(a.value, b.value);
                    const int hi = std::max(a.value, b.value);
                    zz = lo + oracle.remainder(hi - lo + 1);
                    // Checks that the oracle's remainder stays below its argument, so the
                    // predicted number lies within the bounds.
                    QVERIFY(zz >= lo && zz <= hi);
                }
                expected.push_back(zz);
            }
        }

        // Qt Test forms a description whether or not its check fails: once a step, not once a line.
        const QByteArray where = "step " + QByteArray::number(step);
        // Each step reports either nothing or exactly the one expected message.
        QCOMPARE(errors.messages,
            expectedError.isEmpty() ? QStringList() : QStringList { expectedError });
        errors.messages.clear();
        // New lines go after the rows the list already held, so their positions start at before.
        const int before = lineCounts[list];
        lineCounts[list] += int(expected.size());
        // Every list's row count is checked, so a click that touched another list fails at this
        // step.
        for (std::size_t k = 0; k < lists.size(); ++k)
            QVERIFY2(lists[k]->rowCount() == lineCounts[k], where.constData());
        // Each click numbers its own lines from 1, whatever the list held before.
        for (int row = 0; row < int(expected.size()); ++row)
            QVERIFY2(lists[list]->index(before + row, 0).data().toString()
                    == lineText(line, row + 1, expected[std::size_t(row)]),
                where.constData());
        // Clicking a button leaves the count field's text as the test set it.
        QCOMPARE(countField->text(), count.text);
    }
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
