// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboardcopy.h"
#include "linestore.h"
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Runs of numbers that differ from line to line, so that a line lost, doubled or moved shows.
std::vector<std::uint16_t> run(int count, int salt)
{
    std::vector<std::uint16_t> numbers;
    for (int k = 0; k < count; ++k)
        numbers.push_back(std::uint16_t((k * 7919 + salt * 104729) & 0xFFFF));
    return numbers;
}

// The text of runs as the list shows them, formed here independently of the program's writer.
QByteArray textOf(const std::vector<std::vector<std::uint16_t>> &runs)
{
    QByteArray text;
    for (const auto &numbers : runs)
        for (std::size_t k = 0; k < numbers.size(); ++k)
            text += QByteArray::number(qulonglong(k + 1)) + ":  " + QByteArray::number(numbers[k])
                + '\n';
    return text;
}

QByteArray clipboardBytes()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("text/plain")) : QByteArray();
}

} // namespace

// Copying a list's lines between the window's events: what lands on the clipboard is the list as
// it was when the copy began, whatever happens to the list meanwhile.
class TestClipboardCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copiesTheListAsItWasWhenTheCopyBegan_data();
    void copiesTheListAsItWasWhenTheCopyBegan();
    void aShortCopyLandsAtOnce();
    void aCopyDroppedWithItsListLeavesTheClipboard();

private:
    std::unique_ptr<NumberList> list;
    ClipboardCopy *copier = nullptr;
};

void TestClipboardCopy::init()
{
    list = std::make_unique<NumberList>();
    copier = list->findChild<ClipboardCopy *>();
    QVERIFY(copier);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

void TestClipboardCopy::cleanup()
{
    list.reset();
}

void TestClipboardCopy::copiesTheListAsItWasWhenTheCopyBegan_data()
{
    // What happens to the list after the copy's first slice, and after how many more slices.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("slicesFirst");
    for (const char *change : { "nothing", "clear", "append", "append past a block",
             "clear and refill", "copy the first run", "copied elsewhere" })
        for (const int slices : { 0, 5 })
            QTest::addRow("%s after %d more slices", change, slices)
                << QString::fromLatin1(change) << slices;
}

void TestClipboardCopy::copiesTheListAsItWasWhenTheCopyBegan()
{
    QFETCH(QString, change);
    QFETCH(int, slicesFirst);
    // Three runs end part of the way into the store's first block, which a later append fills.
    const std::vector<std::vector<std::uint16_t>> runs { run(65535, 1), run(40000, 2), run(3, 3) };
    for (const auto &numbers : runs)
        list->lines()->appendRun(numbers, { 0, 65535 });
    list->selectAll();
    copier->setSliceBytesForTesting(64 * 1024);
    QSignalSpy finished(copier, &ClipboardCopy::finished);

    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(copier->isBusy());
    QCOMPARE(clipboardBytes(), QByteArray("before"));
    for (int k = 0; k < slicesFirst; ++k)
        QCoreApplication::processEvents();
    QVERIFY(copier->isBusy());

    QByteArray expected = textOf(runs);
    if (change == QStringLiteral("clear")) {
        list->lines()->clear();
    } else if (change == QStringLiteral("append")) {
        list->lines()->appendRun(run(500, 4), { 0, 65535 });
    } else if (change == QStringLiteral("append past a block")) {
        for (int k = 0; k < 20; ++k)
            list->lines()->appendRun(run(65535, 5 + k), { 0, 65535 });
        QVERIFY(list->lines()->lineCount() > LineStore::blockSize);
    } else if (change == QStringLiteral("clear and refill")) {
        list->lines()->clear();
        list->lines()->appendRun(run(65535, 9), { 0, 65535 });
        list->lines()->appendRun(run(65535, 10), { 0, 65535 });
    } else if (change == QStringLiteral("copy the first run")) {
        // A new copy takes the place of the one being formed.
        copier->start(list->lines()->store(), { { 0, 65534 } });
        expected = textOf({ runs[0] });
    } else if (change == QStringLiteral("copied elsewhere")) {
        // The later copy stays on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
        expected = "elsewhere";
    }
    QVERIFY(QTest::qWaitFor([this] { return !copier->isBusy(); }, 60000));
    QTest::qWait(1);
    QCOMPARE(finished.size(), change == QStringLiteral("copied elsewhere") ? 0 : 1);
    const QByteArray copied = clipboardBytes();
    QCOMPARE(copied.size(), expected.size());
    QVERIFY(copied == expected);
}

void TestClipboardCopy::aShortCopyLandsAtOnce()
{
    list->lines()->appendRun(std::vector<std::uint16_t> { 3, 1 }, { 1, 6 });
    list->copyAll();
    QVERIFY(!copier->isBusy());
    QCOMPARE(clipboardBytes(), QByteArray("1:  3\n2:  1\n"));
}

void TestClipboardCopy::aCopyDroppedWithItsListLeavesTheClipboard()
{
    list->lines()->appendRun(run(65535, 1), { 0, 65535 });
    copier->setSliceBytesForTesting(4096);
    list->copyAll();
    QVERIFY(copier->isBusy());
    list.reset();
    QTest::qWait(20);
    QCOMPARE(clipboardBytes(), QByteArray("before"));
}

QTEST_MAIN(TestClipboardCopy)
#include "tst_clipboardcopy.moc"
