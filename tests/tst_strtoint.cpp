// SPDX-License-Identifier: GPL-3.0-or-later
#include "strtoint.h"

#include <QTest>

#include <string>

// Hand-computed values for every rule of the conversion: spaces, signs, bases, limits, length.
class TestStrToInt : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void wordRange_data();
    void wordRange();
    void seedRange_data();
    void seedRange();
};

void TestStrToInt::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value");

    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("plain") << QByteArray("7") << qint64(7);
    QTest::newRow("leading blank") << QByteArray(" 7") << qint64(7);
    QTest::newRow("leading tabs and blanks") << QByteArray("\t \t7") << qint64(7);
    QTest::newRow("plus") << QByteArray("+7") << qint64(7);
    QTest::newRow("blank then sign") << QByteArray("  -7") << qint64(-7);
    QTest::newRow("dollar hex") << QByteArray("$7") << qint64(7);
    QTest::newRow("0x hex") << QByteArray("0x7") << qint64(7);
    QTest::newRow("0X hex") << QByteArray("0X1f") << qint64(31);
    QTest::newRow("x hex") << QByteArray("x7") << qint64(7);
    QTest::newRow("X hex") << QByteArray("XfF") << qint64(255);
    QTest::newRow("binary") << QByteArray("%111") << qint64(7);
    QTest::newRow("octal") << QByteArray("&17") << qint64(15);
    QTest::newRow("negative hex") << QByteArray("-$10") << qint64(-16);
    QTest::newRow("leading zeros") << QByteArray("000012") << qint64(12);
    QTest::newRow("hex leading zeros") << QByteArray("$0000ff") << qint64(255);
    QTest::newRow("minus one") << QByteArray("-1") << qint64(-1);
    QTest::newRow("minus zero") << QByteArray("-0") << qint64(0);
    QTest::newRow("largest decimal")
        << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest decimal")
        << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
    QTest::newRow("largest hex wraps") << QByteArray("$FFFFFFFFFFFFFFFF") << qint64(-1);
    QTest::newRow("negated largest hex") << QByteArray("-$FFFFFFFFFFFFFFFF") << qint64(1);
    QTest::newRow("hex 2^63") << QByteArray("0x8000000000000000")
                              << std::numeric_limits<qint64>::min();
    QTest::newRow("64 binary ones") << QByteArray("%") + QByteArray(64, '1') << qint64(-1);
    QTest::newRow("largest octal") << QByteArray("&1777777777777777777777") << qint64(-1);
    QTest::newRow("255 characters") << QByteArray(250, ' ') + QByteArray("12345") << qint64(12345);
    QTest::newRow("255 with zeros") << QByteArray(254, '0') + QByteArray("7") << qint64(7);
}

void TestStrToInt::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    QCOMPARE(StrToInt(text.toStdString()), value);
}

void TestStrToInt::rejected_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("blank only") << QByteArray(" ");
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
    QTest::newRow("newline before") << QByteArray("\n7");
    QTest::newRow("decimal point") << QByteArray("7.0");
    QTest::newRow("exponent") << QByteArray("1e3");
    QTest::newRow("thousands separator") << QByteArray("1.000");
    QTest::newRow("umlaut") << QByteArray("7\xc3\xa4");
    QTest::newRow("decimal 2^63") << QByteArray("9223372036854775808");
    QTest::newRow("decimal -2^63-1") << QByteArray("-9223372036854775809");
    QTest::newRow("huge decimal") << QByteArray("99999999999999999999999");
    QTest::newRow("hex 2^64") << QByteArray("$10000000000000000");
    QTest::newRow("octal 2^64") << QByteArray("&2000000000000000000000");
    QTest::newRow("65 binary ones") << QByteArray("%") + QByteArray(65, '1');
    QTest::newRow("256 characters") << QByteArray(255, '0') + QByteArray("7");
    QTest::newRow("256 with blanks") << QByteArray(251, ' ') + QByteArray("12345");
}

void TestStrToInt::rejected()
{
    QFETCH(QByteArray, text);
    try {
        StrToInt(text.toStdString());
        QFAIL("accepted");
    } catch (const EConvertError &error) {
        QCOMPARE(std::string(error.what()), '"' + text.toStdString() + "\" is an invalid integer");
    }
}

void TestStrToInt::wordRange_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value"); // -1: out of range; -2: not an integer

    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("largest") << QByteArray("65535") << 65535;
    QTest::newRow("largest in hex") << QByteArray("$FFFF") << 65535;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    QTest::newRow("negated wrap back into range") << QByteArray("-$FFFFFFFFFFFFFFFF") << 1;
    QTest::newRow("minus one") << QByteArray("-1") << -1;
    QTest::newRow("65536") << QByteArray("65536") << -1;
    QTest::newRow("65537") << QByteArray("65537") << -1;
    QTest::newRow("hex minus one") << QByteArray("$FFFFFFFFFFFFFFFF") << -1;
    QTest::newRow("not a number") << QByteArray("a") << -2;
    QTest::newRow("empty") << QByteArray("") << -2;
}

void TestStrToInt::wordRange()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    const std::string quoted = '"' + text.toStdString() + '"';
    try {
        const int converted = StrToWord(text.toStdString());
        QCOMPARE(converted, value);
    } catch (const EConvertError &error) {
        QVERIFY2(value < 0, error.what());
        QCOMPARE(std::string(error.what()),
            quoted + (value == -1 ? " is not between 0 and 65535" : " is an invalid integer"));
    }
}

void TestStrToInt::seedRange_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value"); // -1: out of range; -2: not an integer

    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("MT19937's usual seed") << QByteArray("5489") << qint64(5489);
    QTest::newRow("largest") << QByteArray("4294967295") << qint64(4294967295);
    QTest::newRow("largest in hex") << QByteArray("$FFFFFFFF") << qint64(4294967295);
    QTest::newRow("octal") << QByteArray("&17") << qint64(15);
    QTest::newRow("one past") << QByteArray("4294967296") << qint64(-1);
    QTest::newRow("minus one") << QByteArray("-1") << qint64(-1);
    QTest::newRow("trailing blank") << QByteArray("5489 ") << qint64(-2);
}

void TestStrToInt::seedRange()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    const std::string quoted = '"' + text.toStdString() + '"';
    try {
        const qint64 converted = StrToSeed(text.toStdString());
        QCOMPARE(converted, value);
    } catch (const EConvertError &error) {
        QVERIFY2(value < 0, error.what());
        QCOMPARE(std::string(error.what()),
            quoted + (value == -1 ? " is not between 0 and 4294967295" : " is an invalid integer"));
    }
}

QTEST_APPLESS_MAIN(TestStrToInt)
#include "tst_strtoint.moc"
