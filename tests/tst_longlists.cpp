// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

namespace {

// 200 million lines: past what pixel coordinates of 32-bit ints can reach at any row height.
constexpr int lineCount = 200'000'000;

} // namespace

// A list of 200 million lines, driven by keyboard, mouse, wheel and scroll bar: every
// selection holds exactly the lines it should, and the current line shows.
class TestLongLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void keysSelectExactlyTheirLines_data();
    void keysSelectExactlyTheirLines();
    void clicksAtFarRowsSelectTheLinesBetween();
    void draggingPastTheBottomScrollsAndSelects();
    void wheelAndScrollBarShowTheRightLines();

private:
    // The selection as a screen reader counts it, with its ends.
    void verifySelection(int first, int last);
    QModelIndex row(int r) const { return list.lines()->index(r); }
    QPoint centre(int r) const { return list.visualRect(row(r)).center(); }

    NumberList list;
};

void TestLongLists::initTestCase()
{
    list.resize(130, 230);
    list.lines()->appendRun(lineCount, { 1, 6 }, [] { return 5; });
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
}

void TestLongLists::init()
{
    list.clearSelection();
}

void TestLongLists::verifySelection(int first, int last)
{
    QAccessibleTableInterface *table
        = QAccessible::queryAccessibleInterface(&list)->tableInterface();
    QCOMPARE(table->selectedRowCount(), last - first + 1);
    QVERIFY(table->isRowSelected(first));
    QVERIFY(table->isRowSelected(last));
    if (first > 0)
        QVERIFY(!table->isRowSelected(first - 1));
    if (last < lineCount - 1)
        QVERIFY(!table->isRowSelected(last + 1));
}

void TestLongLists::keysSelectExactlyTheirLines_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    const int end = lineCount - 1;
    const int middle = lineCount / 2;
    const int page = -1; // the list's page, known once it is shown
    const int shift = Qt::ShiftModifier;
    const struct
    {
        const char *name;
        int start, key, modifiers, current, first, last;
    } cases[] = {
        { "first: Shift+Down", 0, Qt::Key_Down, shift, 1, 0, 1 },
        { "first: Shift+End", 0, Qt::Key_End, shift, end, 0, end },
        { "first: Shift+PageDown", 0, Qt::Key_PageDown, shift, page, 0, page },
        { "first: Up stays", 0, Qt::Key_Up, 0, 0, 0, 0 },
        { "middle: Shift+Up", middle, Qt::Key_Up, shift, middle - 1, middle - 1, middle },
        { "middle: Shift+Home", middle, Qt::Key_Home, shift, 0, 0, middle },
        { "middle: Shift+End", middle, Qt::Key_End, shift, end, middle, end },
        { "middle: Shift+PageUp", middle, Qt::Key_PageUp, shift, -middle, -middle, middle },
        { "middle: Down", middle, Qt::Key_Down, 0, middle + 1, middle + 1, middle + 1 },
        { "last: Shift+Up", end, Qt::Key_Up, shift, end - 1, end - 1, end },
        { "last: Shift+Home", end, Qt::Key_Home, shift, 0, 0, end },
        { "last: Shift+PageUp", end, Qt::Key_PageUp, shift, -end, -end, end },
        { "last: Down stays", end, Qt::Key_Down, 0, end, end, end },
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << c.start << c.key << c.modifiers << c.current << c.first << c.last;
}

void TestLongLists::keysSelectExactlyTheirLines()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, current);
    QFETCH(int, first);
    QFETCH(int, last);
    // A page up from a row, written as minus that row. A page is the lines in sight but one, as
    // in Qt's own lists.
    const int page = list.verticalScrollBar()->pageStep() - 1;
    const auto resolve = [&](int value) {
        return value == -1 ? page : value < 0 ? -value - page : value;
    };
    list.setCurrentIndex(row(start));
    QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(list.currentIndex().row(), resolve(current));
    verifySelection(resolve(first), resolve(last));
    QVERIFY(list.viewport()->rect().contains(list.visualRect(list.currentIndex())));
}

void TestLongLists::clicksAtFarRowsSelectTheLinesBetween()
{
    list.scrollToTop();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(2));
    list.scrollToBottom();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(lineCount - 1));
    verifySelection(2, lineCount - 1);

    // Ctrl-click far from the anchor takes one line out.
    list.scrollTo(row(150'000'000), QAbstractItemView::PositionAtTop);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(150'000'000));
    QAccessibleTableInterface *table
        = QAccessible::queryAccessibleInterface(&list)->tableInterface();
    QCOMPARE(table->selectedRowCount(), lineCount - 3);
    QVERIFY(!table->isRowSelected(150'000'000));

    // A plain click selects that line alone.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(150'000'001));
    verifySelection(150'000'001, 150'000'001);
}

void TestLongLists::draggingPastTheBottomScrollsAndSelects()
{
    const int from = 123'456'789;
    list.scrollTo(row(from), QAbstractItemView::PositionAtTop);
    const int top = list.verticalScrollBar()->value();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre(from));
    const QPoint below(10, list.viewport()->height() + 5);
    QMouseEvent move(QEvent::MouseMove, below, list.viewport()->mapToGlobal(below), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &move);
    // The list scrolls on a timer while the pointer stays below it; how many lines have gone by
    // when the test looks depends on the machine's load.
    QTRY_VERIFY(list.verticalScrollBar()->value() >= top + 3);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, below);
    const int stoppedAt = list.verticalScrollBar()->value();
    QTest::qWait(200);
    QCOMPARE(list.verticalScrollBar()->value(), stoppedAt);
    const int last = list.currentIndex().row();
    QVERIFY(last >= from + 3);
    verifySelection(from, last);
}

void TestLongLists::wheelAndScrollBarShowTheRightLines()
{
    QScrollBar *bar = list.verticalScrollBar();
    bar->setValue(bar->maximum());
    const QModelIndex lastLine = row(lineCount - 1);
    QVERIFY(list.viewport()->rect().contains(list.visualRect(lastLine)));
    QCOMPARE(list.indexAt(list.visualRect(lastLine).center()), lastLine);

    // A jump across the whole list in one step of the bar.
    bar->setValue(0);
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), 0);
    bar->setValue(bar->maximum() / 2);
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), bar->maximum() / 2);

    QWheelEvent wheel(QPointF(20, 20), list.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int before = bar->value();
    QCoreApplication::sendEvent(list.viewport(), &wheel);
    QCOMPARE(bar->value(), before + QApplication::wheelScrollLines());
    QCOMPARE(list.indexAt(QPoint(5, 1)).row(), bar->value());
}

QTEST_MAIN(TestLongLists)
#include "tst_longlists.moc"
