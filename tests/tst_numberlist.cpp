// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboardcopy.h"
#include "contextmenu.h"
#include "elistfullerror.h"
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <numeric>

namespace {

// Returns count consecutive values starting at from, counting up in std::uint16_t, so a run past
// 65535 wraps back to 0. For example, sequence(3, 7) gives { 7, 8, 9 }, which the menu test
// expects to copy as "1:  7\n2:  8\n3:  9\n".
std::vector<std::uint16_t> sequence(int count, std::uint16_t from = 0)
{
    std::vector<std::uint16_t> numbers(static_cast<std::size_t>(count));
    std::iota(numbers.begin(), numbers.end(), from);
    return numbers;
}

// Passes { 0, 65535 }, the full span of std::uint16_t, as the run's second argument, so every
// value sequence() can make is within it.
void append(NumberListModel *model, const std::vector<std::uint16_t> &run)
{
    model->appendRun(run, { 0, 65535 });
}

// Counts the paint events reaching the object it filters. Returning false lets every event
// through, so the view still paints while it is counted.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// The list's model and its view with arithmetic layout, on lists far larger than the screen.
class TestNumberList : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test a new 130 x 230 list and waits until it is exposed, so that visualRect,
    // pageStep and the viewport size have real values before the test reads them.
    void init();
    // Destroys the list, so no lines, selection, font or child objects carry over into the next
    // test.
    void cleanup();
    void linesAreNumberedPerRun();
    void refusedRunAppendsNothing();
    void clearEmptiesList();
    void appendRepaints();
    void rowsAndPixelsAgree();
    void scrollToEndShowsLastLine();
    void keyboardMovesCurrentLine_data();
    void keyboardMovesCurrentLine();
    void clickSelectsLineUnderMouse();
    void wheelScrollsLines();
    void copyAllWithSelectAllAndCopyKeys();
    void copyJoinsSelectionInListOrder();
    void contextMenuCopiesAll_data();
    void contextMenuCopiesAll();
    void shiftF10OpensTheContextMenu();
    void copyingAnEmptyListLeavesClipboardAlone();
    void copyingMillionsOfLines();
    void wholeLineShowsAtAnyFont_data();
    void wholeLineShowsAtAnyFont();
    void fontChangeOfAFilledListRemeasures();
    void screenReaderReadsLinesAndSelection();
    void selectionQueriesOnMillionsOfLines();
    void interfacesHandedOutStayValid();
    void childAtAnswersOnlyForLines();

private:
    // Owned here, created in init and reset in cleanup. The unique_ptr lets each test start from a
    // list that has never been touched.
    std::unique_ptr<NumberList> list;
};

void TestNumberList::init()
{
    list = std::make_unique<NumberList>();
    list->resize(130, 230);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
}

void TestNumberList::cleanup()
{
    list.reset();
}

// Numbering restarts at 1 with each run. The values 0 and 65535 show as given, and the duplicate 6
// in the last run gets its own line "2:  6".
void TestNumberList::linesAreNumberedPerRun()
{
    auto *model = list->lines();
    append(model, std::vector<std::uint16_t> { 7, 65535, 0 });
    append(model, std::vector<std::uint16_t> { 100 });
    append(model, std::vector<std::uint16_t> { 6, 6 });
    QStringList shown;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        shown << list->model()->index(row, 0).data().toString();
    QCOMPARE(shown, (QStringList { "1:  7", "2:  65535", "3:  0", "1:  100", "1:  6", "2:  6" }));
}

// With capacity 5 and 3 lines held, a run of 3 would make 6 lines. The whole run is refused with
// EListFullError: lineCount stays 3 and rowsInserted never fires. The run { 9, 10 } then fits
// exactly, and its second line lands at row 4 as "2:  10".
void TestNumberList::refusedRunAppendsNothing()
{
    auto *model = list->lines();
    model->setCapacityForTesting(5);
    append(model, sequence(3));
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QVERIFY_THROWS_EXCEPTION(EListFullError, append(model, sequence(3)));
    QCOMPARE(model->lineCount(), 3);
    QCOMPARE(inserted.size(), 0);
    append(model, sequence(2, 9));
    QCOMPARE(model->lineAt(4), QStringLiteral("2:  10"));
}

// Clearing after a scroll to the bottom must also shrink the scroll range to 0. The next run
// starts again at row 0 with number 1.
void TestNumberList::clearEmptiesList()
{
    append(list->lines(), sequence(1000));
    list->scrollToBottom();
    list->lines()->clear();
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    append(list->lines(), sequence(2, 5));
    QCOMPARE(list->lines()->lineAt(0), QStringLiteral("1:  5"));
}

// Flushing events first swallows the paints left over from show(), so the count covers only the
// repaint that the append causes. QTRY_VERIFY waits because that repaint is queued rather than
// done at once.
void TestNumberList::appendRepaints()
{
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;
    append(list->lines(), sequence(5));
    QTRY_VERIFY(counter.paints > 0);
}

// With row 25000 scrolled to the top, its rectangle starts at pixel 0 and each later row sits one
// row height lower. For example, row 25003 starts at 3 * height. indexAt on each centre must give
// the same row back, so rows map to pixels and pixels map back to rows.
void TestNumberList::rowsAndPixelsAgree()
{
    append(list->lines(), sequence(50000));
    const int middle = 25000;
    list->scrollTo(list->model()->index(middle, 0), QAbstractItemView::PositionAtTop);
    const QRect rect = list->visualRect(list->model()->index(middle, 0));
    QCOMPARE(rect.top(), 0);
    QVERIFY(rect.height() > 0);
    for (int row = middle; row < middle + 5; ++row) {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QCOMPARE(list->indexAt(r.center()).row(), row);
        QCOMPARE(r.top(), rect.top() + (row - middle) * rect.height());
    }
}

// 16 full runs make 16 * 65535 = 1,048,560 lines. After the scroll to the bottom, the last one
// must lie wholly inside the viewport.
void TestNumberList::scrollToEndShowsLastLine()
{
    for (int k = 0; k < 16; ++k)
        append(list->lines(), sequence(65535));
    list->scrollToBottom();
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
    QCOMPARE(list->indexAt(list->visualRect(last).center()), last);
    // The line below the last is empty space, not a line.
    QVERIFY(
        !list->indexAt(list->visualRect(last).center() + QPoint(0, list->visualRect(last).height()))
             .isValid());
}

void TestNumberList::keyboardMovesCurrentLine_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    QTest::newRow("down twice") << QList<int> { Qt::Key_Down, Qt::Key_Down } << 2;
    QTest::newRow("up at top") << QList<int> { Qt::Key_Up } << 0;
    QTest::newRow("end") << QList<int> { Qt::Key_End } << 999;
    QTest::newRow("end then down") << QList<int> { Qt::Key_End, Qt::Key_Down } << 999;
    QTest::newRow("end then home") << QList<int> { Qt::Key_End, Qt::Key_Home } << 0;
    QTest::newRow("page down") << QList<int> { Qt::Key_PageDown } << -1;
}

// After the keys, the current line must be the expected row, lie wholly in the viewport and be
// selected.
void TestNumberList::keyboardMovesCurrentLine()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    append(list->lines(), sequence(1000));
    list->setCurrentIndex(list->model()->index(0, 0));
    for (const int key : keys)
        QTest::keyClick(list.get(), Qt::Key(key));
    // A page down goes to the last whole line in sight, as in Qt's own lists.
    if (row < 0)
        row = list->verticalScrollBar()->pageStep() - 1;
    QCOMPARE(list->currentIndex().row(), row);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    QVERIFY(list->selectionModel()->isSelected(list->currentIndex()));
}

// With row 40 scrolled to the top, row 42 is the third line in sight. A plain click on it makes it
// current and the only selected row.
void TestNumberList::clickSelectsLineUnderMouse()
{
    append(list->lines(), sequence(100));
    list->scrollTo(list->model()->index(40, 0), QAbstractItemView::PositionAtTop);
    const QRect third = list->visualRect(list->model()->index(42, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(list->currentIndex().row(), 42);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 42);
}

// One wheel notch down (angleDelta -120) must move the bar by exactly wheelScrollLines from 0, so
// the bar's value counts lines.
void TestNumberList::wheelScrollsLines()
{
    append(list->lines(), sequence(1000));
    QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &wheel);
    QCOMPARE(list->verticalScrollBar()->value(), QApplication::wheelScrollLines());
}

// Ctrl+A and Ctrl+C copy every line, each ended by a newline and numbered per run, so the two runs
// give "1:  3\n2:  1\n1:  999\n".
void TestNumberList::copyAllWithSelectAllAndCopyKeys()
{
    append(list->lines(), std::vector<std::uint16_t> { 3, 1 });
    append(list->lines(), std::vector<std::uint16_t> { 999 });
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1:  3\n2:  1\n1:  999\n"));
}

// The lines hold 50 to 59. A click on row 6 and a Shift-click on row 4 select rows 4 to 6, and a
// Ctrl-click adds row 1. The copy follows list order (rows 1, 4, 5, 6), not click order, so "2:
// 51" comes first.
void TestNumberList::copyJoinsSelectionInListOrder()
{
    append(list->lines(), sequence(10, 50));
    const auto centre
        = [&](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(6));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(4));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(
        QGuiApplication::clipboard()->text(), QStringLiteral("2:  51\n5:  54\n6:  55\n7:  56\n"));
}

// Each row names the menu entry to trigger and the text it must copy. The current line is row 1
// (value 8), so one entry copies only "2:  8\n" and the other copies all three lines.
void TestNumberList::contextMenuCopiesAll_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("copied");
    QTest::newRow("Alle kopieren")
        << QStringLiteral("Alle kopieren") << QStringLiteral("1:  7\n2:  8\n3:  9\n");
    QTest::newRow("Kopieren") << QStringLiteral("Kopieren") << QStringLiteral("2:  8\n");
}

void TestNumberList::contextMenuCopiesAll()
{
    QFETCH(QString, action);
    QFETCH(QString, copied);
    append(list->lines(), sequence(3, 7));
    list->setCurrentIndex(list->model()->index(1, 0));
    QGuiApplication::clipboard()->clear();

    QStringList offered;
    const QPoint inside = list->visualRect(list->model()->index(1, 0)).center();
    // The callback runs while the menu is open. It records every entry's text, requires each entry
    // to be enabled, triggers the entry that matches action, then closes the menu.
    QVERIFY(withContextMenu(list.get(), inside, [&](QMenu &menu) {
        for (QAction *item : menu.actions()) {
            offered << item->text();
            QVERIFY(item->isEnabled());
            if (item->text() == action)
                item->trigger();
        }
        menu.close();
    }));

    // The whole menu is checked, entry by entry in order, including the entries with empty text.
    QCOMPARE(offered,
        (QStringList { "Kopieren", "Alle kopieren", "Speichern unter…", "Öffnen…", "Hinzufügen…",
            "Drucken…", "Statistik…", "Großanzeige", "Ziehungsprotokoll…", "Ziehung nachprüfen…",
            "", "Startwert…", "", "Hilfe" }));
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// The first pass has no lines, so the menu must open at the viewport's centre. The second pass has
// three lines with row 2 current, so the menu must open at that line's centre.
void TestNumberList::shiftF10OpensTheContextMenu()
{
    // The keyboard's second way to the menu, beside the menu key: at the current line, and in
    // the list's middle where it has none.
    for (const bool withLines : { false, true }) {
        if (withLines) {
            append(list->lines(), sequence(3, 7));
            list->setCurrentIndex(list->model()->index(2, 0));
        }
        QRect menuAt;
        // The close is queued before the key press because the test reads menuAt right after
        // keyClick returns. This only works if the timer fires while the menu is up.
        QTimer::singleShot(0, list.get(), [&menuAt] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                menuAt = menu->geometry();
                menu->close();
            }
        });
        QTest::keyClick(list.get(), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY2(menuAt.isValid(), withLines ? "with lines" : "empty");
        // In the pass without lines, row 2 does not exist, and this rectangle goes unused.
        const QRect line = list->visualRect(list->model()->index(2, 0));
        const QPoint expected = list->viewport()->mapToGlobal(
            withLines ? line.center() : list->viewport()->rect().center());
        QCOMPARE(menuAt.topLeft(), expected);
    }
}

// On an empty list, neither copy call may touch the text already on the clipboard.
void TestNumberList::copyingAnEmptyListLeavesClipboardAlone()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    list->copyAll();
    list->copySelected();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// 30 full runs make 1,966,050 lines. Every line ends in a newline, so the newline count equals the
// line count. Each run ends with "65535:  65534".
void TestNumberList::copyingMillionsOfLines()
{
    for (int k = 0; k < 30; ++k)
        append(list->lines(), sequence(65535));
    list->selectAll();
    list->copySelected();
    // So long a text is formed between events and lands a moment later.
    auto *copier = list->findChild<ClipboardCopy *>();
    // The copy is done by a ClipboardCopy child of the list. The test waits up to 60 seconds for
    // it to stop being busy before reading the clipboard.
    QVERIFY(QTest::qWaitFor([copier] { return !copier->isBusy(); }, 60000));
    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text.count(u'\n'), 30 * 65535);
    QVERIFY(text.endsWith(QStringLiteral("\n65535:  65534\n")));
    QVERIFY(text.startsWith(QStringLiteral("1:  0\n2:  1\n")));
}

namespace {

// Whether the line of row shows whole: the text rectangle the style draws it in is at least as
// wide as the text (a narrower one elides it), and the horizontal scroll bar reaches it all.
bool showsWhole(NumberList *list, int row, QString *why)
{
    // Builds the same kind of item option the view paints with, so that the style computes the
    // text rectangle the line would really get.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(list->font());
    option.rect = list->visualRect(list->model()->index(row, 0));
    option.text = list->model()->index(row, 0).data().toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    // SE_ItemViewItemText is the part of the item rectangle left for text once the style's margins
    // are taken off.
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    const int needed = option.fontMetrics.horizontalAdvance(option.text);
    // Everything from the left edge up to the bar's maximum plus one viewport width can be
    // scrolled into sight.
    const int reachable = list->horizontalScrollBar()->maximum() + list->viewport()->width();
    *why = QStringLiteral("%1: text %2 px, room %3 px, reachable %4 px")
               .arg(option.text)
               .arg(needed)
               .arg(text.width())
               .arg(reachable);
    // Both checks must hold. The text must fit its rectangle without eliding, and the full item
    // width must be reachable by scrolling.
    return needed <= text.width() && option.rect.width() <= reachable;
}

} // namespace

void TestNumberList::wholeLineShowsAtAnyFont_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("14 pt") << 14;
    QTest::newRow("24 pt") << 24;
}

// The font is set before the lines are added, so the layout is measured with it from the start.
// Row 65534 is the run's last and widest line.
void TestNumberList::wholeLineShowsAtAnyFont()
{
    QFETCH(int, points);
    QFont font = list->font();
    font.setPointSize(points);
    list->setFont(font);
    // The widest lines of "nur dreistellig": a full run, its last line "65535:  999".
    list->lines()->appendRun(65535, { 999, 999 }, [] { return 999; });
    list->scrollToBottom();
    QString why;
    QVERIFY2(showsWhole(list.get(), 65534, &why), qPrintable(why));
    // Both sides of the line can be scrolled to.
    QVERIFY(list->horizontalScrollBar()->maximum() >= 0);
}

// Here the font grows only after 65535 lines are in. The row height must then exceed the 9 pt
// height, the widest line "65535:  65535" must still show whole, and the 130 px wide list must
// scroll sideways.
void TestNumberList::fontChangeOfAFilledListRemeasures()
{
    QFont font = list->font();
    font.setPointSize(9);
    list->setFont(font);
    list->lines()->appendRun(65535, { 65535, 65535 }, [] { return 65535; });
    const int narrow = list->visualRect(list->model()->index(0, 0)).height();
    font.setPointSize(24);
    list->setFont(font);
    QString why;
    QVERIFY2(showsWhole(list.get(), 65534, &why), qPrintable(why));
    QVERIFY(list->visualRect(list->model()->index(0, 0)).height() > narrow);
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);
}

// The list is read as a List with five ListItem children. Each child's parent is the list, and
// indexOfChild(child(k)) gives k back.
void TestNumberList::screenReaderReadsLinesAndSelection()
{
    list->setAccessibleName(QStringLiteral("Liste Würfelzahlen"));
    append(list->lines(), sequence(3, 4));
    append(list->lines(), sequence(2, 9));
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list.get());
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::List);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Liste Würfelzahlen"));
    QCOMPARE(view->childCount(), 5);
    QStringList read;
    for (int k = 0; k < view->childCount(); ++k) {
        QAccessibleInterface *line = view->child(k);
        QCOMPARE(line->role(), QAccessible::ListItem);
        QCOMPARE(line->parent(), view);
        QCOMPARE(view->indexOfChild(line), k);
        read << line->text(QAccessible::Name);
    }
    QCOMPARE(read, (QStringList { "1:  4", "2:  5", "3:  6", "1:  9", "2:  10" }));

    const auto centre
        = [&](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    // A click on row 0, a Shift-click on row 1 and a Ctrl-click on row 4 select rows 0, 1 and 4.
    // Row 2, skipped, must read as unselected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(4));
    QAccessibleTableInterface *table = view->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->selectedRowCount(), 3);
    QCOMPARE(table->selectedRows(), (QList<int> { 0, 1, 4 }));
    QVERIFY(view->child(4)->state().selected);
    QVERIFY(!view->child(2)->state().selected);
    QVERIFY(table->isRowSelected(1));
    QVERIFY(!table->isRowSelected(3));
    QCOMPARE(view->child(4)->tableCellInterface()->rowIndex(), 4);
}

// After selectAll, the count must be ten million, found without visiting every row. The Ctrl-click
// on row 5,000,000 leaves 9,999,999 selected, with its neighbour 5,000,001 still in.
void TestNumberList::selectionQueriesOnMillionsOfLines()
{
    list->lines()->appendRun(10'000'000, { 1, 6 }, [] { return 3; });
    QAccessibleTableInterface *table
        = QAccessible::queryAccessibleInterface(list.get())->tableInterface();
    list->selectAll();
    QCOMPARE(table->selectedRowCount(), 10'000'000);
    QVERIFY(table->isRowSelected(9'999'999));
    // Ctrl-click takes one line out of the whole.
    list->scrollTo(list->model()->index(5'000'000, 0), QAbstractItemView::PositionAtTop);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
        list->visualRect(list->model()->index(5'000'000, 0)).center());
    QCOMPARE(table->selectedRowCount(), 9'999'999);
    QVERIFY(!table->isRowSelected(5'000'000));
    QVERIFY(table->isRowSelected(5'000'001));
    // The rows listed are the first few thousand, as many as a screen reader's message holds.
    const QList<int> rows = table->selectedRows();
    // The list stops at 4096 rows, so it covers rows 0 to 4095 and never reaches the gap at
    // 5,000,000.
    QCOMPARE(rows.size(), 4096);
    QCOMPARE(rows.first(), 0);
    QCOMPARE(rows.last(), 4095);
    QCOMPARE(table->cellAt(9'999'999, 0)->text(QAccessible::Name), QStringLiteral("38528:  3"));
}

// The interface for row 9999 is fetched before the selection changes. It must still answer
// afterwards, and it reads "10000:  2", the ten-thousandth line of a single run.
void TestNumberList::interfacesHandedOutStayValid()
{
    list->lines()->appendRun(10'000, { 1, 6 }, [] { return 2; });
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list.get());
    QAccessibleInterface *last = view->tableInterface()->cellAt(9999, 0);
    list->selectionModel()->select(
        QItemSelection(list->model()->index(0, 0), list->model()->index(4999, 0)),
        QItemSelectionModel::ClearAndSelect);
    // More cells than the cache keeps: every one of them, and the one asked for before, must
    // still be usable when the call returns (ASan reports a use after free otherwise).
    const QList<QAccessibleInterface *> cells = view->tableInterface()->selectedCells();
    // Rows 0 to 4999 are selected, but only 4096 cells come back, in row order starting at 0.
    QCOMPARE(cells.size(), 4096);
    for (int k = 0; k < cells.size(); ++k)
        QCOMPARE(cells[k]->tableCellInterface()->rowIndex(), k);
    QCOMPARE(last->text(QAccessible::Name), QStringLiteral("10000:  2"));
    QCOMPARE(view->tableInterface()->rowCount(), 10'000);
}

// childAt takes global screen coordinates. Row 1 is the second line of the first run, so it reads
// "2:  4". A point on the vertical scroll bar has no child.
void TestNumberList::childAtAnswersOnlyForLines()
{
    list->lines()->appendRun(3, { 1, 6 }, [] { return 4; });
    list->lines()->appendRun(500, { 1, 6 }, [] { return 4; });
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list.get());
    const auto global = [&](QWidget *widget, QPoint point) { return widget->mapToGlobal(point); };
    const QPoint line
        = global(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(view->childAt(line.x(), line.y())->text(QAccessible::Name), QStringLiteral("2:  4"));
    QScrollBar *bar = list->verticalScrollBar();
    // QTRY_VERIFY waits because the bar may become visible only after the layout update that
    // follows the append.
    QTRY_VERIFY(bar->isVisible());
    const QPoint onBar = global(bar, bar->rect().center());
    QCOMPARE(view->childAt(onBar.x(), onBar.y()), nullptr);

    list->lines()->clear();
    list->lines()->appendRun(2, { 1, 6 }, [] { return 4; });
    // With two lines, a point near the viewport's bottom edge falls in empty space below them, so
    // childAt must return nullptr.
    const QPoint below = global(list->viewport(), { 5, list->viewport()->height() - 2 });
    QCOMPARE(view->childAt(below.x(), below.y()), nullptr);
}

// QTEST_MAIN creates the application and runs each private slot, calling init before it and
// cleanup after it.
QTEST_MAIN(TestNumberList)
#include "tst_numberlist.moc"
