// SPDX-License-Identifier: GPL-3.0-or-later
#include "strtoint.h"

#include <QTest>

#include <string>

// Hand-computed values for every rule of the conversion: spaces, signs, bases, limits, length.
class TestStrToInt : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot supplies the rows for the slot of the same name.
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void ranges_data();
    void ranges();
};

void TestStrToInt::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value");

    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("plain") << QByteArray("7") << qint64(7);
    // Blanks and tabs, in any mix, may come before the number.
    QTest::newRow("leading blank") << QByteArray(" 7") << qint64(7);
    QTest::newRow("leading tabs and blanks") << QByteArray("\t \t7") << qint64(7);
    QTest::newRow("plus") << QByteArray("+7") << qint64(7);
    // The sign comes after any blanks and before any prefix.
    QTest::newRow("blank then sign") << QByteArray("  -7") << qint64(-7);
    QTest::newRow("dollar hex") << QByteArray("$7") << qint64(7);
    QTest::newRow("0x hex") << QByteArray("0x7") << qint64(7);
    QTest::newRow("0X hex") << QByteArray("0X1f") << qint64(31);
    // A bare x or X counts as a hex prefix, just as 0x does.
    QTest::newRow("x hex") << QByteArray("x7") << qint64(7);
    QTest::newRow("X hex") << QByteArray("XfF") << qint64(255);
    QTest::newRow("binary") << QByteArray("%111") << qint64(7);
    QTest::newRow("octal") << QByteArray("&17") << qint64(15);
    QTest::newRow("negative hex") << QByteArray("-$10") << qint64(-16);
    // Leading zeros keep decimal: "000012" is twelve, and octal needs '&'.
    QTest::newRow("leading zeros") << QByteArray("000012") << qint64(12);
    QTest::newRow("hex leading zeros") << QByteArray("$0000ff") << qint64(255);
    QTest::newRow("minus one") << QByteArray("-1") << qint64(-1);
    QTest::newRow("minus zero") << QByteArray("-0") << qint64(0);
    QTest::newRow("largest decimal")
        << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest decimal")
        << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
    // Hex, binary and octal are read as 64 unsigned bits and then taken as signed, so all ones
    // gives -1. The minus sign then negates: -(-1) gives 1.
    QTest::newRow("largest hex wraps") << QByteArray("$FFFFFFFFFFFFFFFF") << qint64(-1);
    QTest::newRow("negated largest hex") << QByteArray("-$FFFFFFFFFFFFFFFF") << qint64(1);
    // 2^63 as hex lands on the most negative 64-bit value, while decimal 2^63 is refused as too
    // large.
    QTest::newRow("hex 2^63") << QByteArray("0x8000000000000000")
                              << std::numeric_limits<qint64>::min();
    QTest::newRow("64 binary ones") << QByteArray("%") + QByteArray(64, '1') << qint64(-1);
    // A 1 followed by 21 sevens is 1 + 21*3 = 64 one bits, which wraps to -1.
    QTest::newRow("largest octal") << QByteArray("&1777777777777777777777") << qint64(-1);
    // 255 characters are the most accepted, blanks and zeros included: 250+5 and 254+1 both reach
    // it.
    QTest::newRow("255 characters") << QByteArray(250, ' ') + QByteArray("12345") << qint64(12345);
    QTest::newRow("255 with zeros") << QByteArray(254, '0') + QByteArray("7") << qint64(7);
}

void TestStrToInt::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    // StrToInt takes a std::string; the raw bytes pass through unchanged, so non-ASCII rows reach
    // it as UTF-8.
    QCOMPARE(StrToInt(text.toStdString()), value);
}

void TestStrToInt::rejected_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("blank only") << QByteArray(" ");
    // A blank is allowed before the number but not after it.
    QTest::newRow("trailing blank") << QByteArray("7 ");
    QTest::newRow("trailing letter") << QByteArray("7a");
    QTest::newRow("letter") << QByteArray("a");
    QTest::newRow("lone minus") << QByteArray("-");
    QTest::newRow("lone plus") << QByteArray("+");
    QTest::newRow("lone dollar") << QByteArray("$");
    QTest::newRow("lone 0x") << QByteArray("0x");
    QTest::newRow("lone percent") << QByteArray("%");
    QTest::newRow("two signs") << QByteArray("+-7");
    QTest::newRow("blank after sign") << QByteArray("- 7");
    QTest::newRow("sign after prefix") << QByteArray("$-7");
    QTest::newRow("two prefixes") << QByteArray("x0x7");
    QTest::newRow("binary digit 2") << QByteArray("%102");
    QTest::newRow("octal digit 8") << QByteArray("&8");
    QTest::newRow("hex digit g") << QByteArray("$1g");
    QTest::newRow("hex digits without prefix") << QByteArray("ff");
    // Only blanks and tabs are skipped in front; a newline is not.
    QTest::newRow("newline before") << QByteArray("\n7");
    QTest::newRow("decimal point") << QByteArray("7.0");
    QTest::newRow("exponent") << QByteArray("1e3");
    QTest::newRow("thousands separator") << QByteArray("1.000");
    QTest::newRow("umlaut") << QByteArray("7\xc3\xa4");
    // Decimal is checked against the signed 64-bit range, one past either end is refused, while
    // hex, octal and binary may fill all 64 bits.
    QTest::newRow("decimal 2^63") << QByteArray("9223372036854775808");
    QTest::newRow("decimal -2^63-1") << QByteArray("-9223372036854775809");
    QTest::newRow("huge decimal") << QByteArray("99999999999999999999999");
    QTest::newRow("hex 2^64") << QByteArray("$10000000000000000");
    QTest::newRow("octal 2^64") << QByteArray("&2000000000000000000000");
    QTest::newRow("65 binary ones") << QByteArray("%") + QByteArray(65, '1');
    // One character more than the 255 accepted above, so length alone decides.
    QTest::newRow("256 characters") << QByteArray(255, '0') + QByteArray("7");
    QTest::newRow("256 with blanks") << QByteArray(251, ' ') + QByteArray("12345");
}

void TestStrToInt::rejected()
{
    QFETCH(QByteArray, text);
    try {
        StrToInt(text.toStdString());
        // Reached only when StrToInt returns instead of throwing.
        QFAIL("accepted");
    } catch (const EConvertError &error) {
        // The exception's message has no closing full stop, unlike the sentence the window shows.
        QCOMPARE(std::string(error.what()), '"' + text.toStdString() + "\" is an invalid integer");
    }
}

void TestStrToInt::ranges_data()
{
    // The conversion for the fields (a Word, 0 to 65535) and for the random generator's seed
    // (0 to 4294967295).
    QTest::addColumn<bool>("seed");
    QTest::addColumn<QByteArray>("text");
    // The value is compared only when the conversion succeeds. The two negative markers choose
    // which message the exception must carry.
    QTest::addColumn<qint64>("value"); // -1: out of range; -2: not an integer

    const auto row = [](const char *name, bool seed, const char *text, qint64 value) {
        QTest::newRow(name) << seed << QByteArray(text) << value;
    };
    row("word: zero", false, "0", 0);
    row("word: largest", false, "65535", 65535);
    row("word: largest in hex", false, "$FFFF", 65535);
    row("word: minus zero", false, "-0", 0);
    // The 64-bit wrap happens before the word range is checked: all ones negated gives 1, which is
    // accepted.
    row("word: negated wrap back into range", false, "-$FFFFFFFFFFFFFFFF", 1);
    row("word: minus one", false, "-1", -1);
    row("word: 65536", false, "65536", -1);
    row("word: 65537", false, "65537", -1);
    // All ones wraps to -1, so the word conversion reports it as out of range rather than invalid.
    row("word: hex minus one", false, "$FFFFFFFFFFFFFFFF", -1);
    row("word: not a number", false, "a", -2);
    row("word: empty", false, "", -2);
    row("seed: zero", true, "0", 0);
    row("seed: MT19937's usual seed", true, "5489", 5489);
    row("seed: largest", true, "4294967295", 4294967295);
    row("seed: largest in hex", true, "$FFFFFFFF", 4294967295);
    row("seed: octal", true, "&17", 15);
    row("seed: one past", true, "4294967296", -1);
    row("seed: minus one", true, "-1", -1);
    row("seed: trailing blank", true, "5489 ", -2);
    // A seed is judged on the text's own value, before the 64-bit wrap the fields inherit.
    row("seed: minus zero", true, "-0", 0);
    // A leading blank and a minus sign on hex zero still give 0.
    row("seed: minus zero in hex", true, " -$0", 0);
    row("seed: minus largest", true, "-4294967295", -1);
    // The word conversion accepts this text as 1, but the seed is judged on its negative value and
    // refused.
    row("seed: negated hex wraps to 1", true, "-$FFFFFFFFFFFFFFFF", -1);
    row("seed: negated binary ones wrap to 1", true,
        "-%1111111111111111111111111111111111111111111111111111111111111111", -1);
    // Unsigned, 0xFFFFFFFF00000001 negated modulo 2^64 is 0xFFFFFFFF = 4294967295, which is within
    // the seed range; refused all the same, because the text's own value is negative.
    row("seed: negated hex wraps to the largest", true, "-$FFFFFFFF00000001", -1);
    row("seed: most negative decimal", true, "-9223372036854775808", -1);
    row("seed: one past in hex", true, "$100000000", -1);
    row("seed: largest 64-bit hex", true, "$FFFFFFFFFFFFFFFF", -1);
}

void TestStrToInt::ranges()
{
    QFETCH(bool, seed);
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    const std::string quoted = '"' + text.toStdString() + '"';
    const std::string range = seed ? " is not between 0 and 4294967295" : " is not between 0 and 65535";
    try {
        // Both results are widened to qint64 so that a single column can hold words and seeds.
        const qint64 converted
            = seed ? qint64(StrToSeed(text.toStdString())) : qint64(StrToWord(text.toStdString()));
        QCOMPARE(converted, value);
    } catch (const EConvertError &error) {
        // An exception is allowed only for rows marked -1 or -2; when it is not, the check shows
        // the exception's message.
        QVERIFY2(value < 0, error.what());
        QCOMPARE(std::string(error.what()), quoted + (value == -1 ? range : " is an invalid integer"));
    }
}

// No QApplication is built, since the conversion needs no GUI.
QTEST_APPLESS_MAIN(TestStrToInt)
#include "tst_strtoint.moc"
