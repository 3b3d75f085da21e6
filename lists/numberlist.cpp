// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlist.h"

#include "clipboardcopy.h"
#include "eventtrap.h"
#include "helpwindow.h"
#include "linestore.h"
#include "listhistory.h"
#include "listopener.h"
#include "listsaver.h"
#include "listselectionmodel.h"
#include "menuentries.h"
#include "numberlistaccessible.h"
#include "numberlistmodel.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <iterator>

// The model comes first, because setModel creates a plain selection model; this view replaces it
// with one that mirrors selection, then deletes the old one, which setSelectionModel does not
// delete.
NumberList::NumberList(QWidget *parent)
    : QListView(parent)
    , lineModel(new NumberListModel(this))
    , copier(new ClipboardCopy(this))
{
    NumberListAccessible::install();
    setSelectionMode(ExtendedSelection);
    setModel(lineModel);
    QItemSelectionModel *plain = selectionModel();
    shownSelection = new ListSelectionModel(lineModel, selection, this);
    setSelectionModel(shownSelection);
    delete plain;
    // Files dropped onto the list are appended to it.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(DropOnly);
    // What the list offers lies in its context menu, which nothing else shows; a screen reader
    // reads this as the list's description.
    setToolTip(QStringLiteral("Im Kontextmenü (rechte Maustaste, Menütaste oder Umschalt+F10): "
                              "Statistik, Speichern, Öffnen, Drucken und der Startwert"));
    // Every 50 ms while dragging near an edge, the list moves by one line. The timeout runs inside
    // the trap, so a failure in scrollAtEdge is reported instead of escaping the event loop.
    edgeScroll.setInterval(50);
    connect(&edgeScroll, &QTimer::timeout, this,
        [this] { EventTrap::run(this, [this] { scrollAtEdge(); }); });
}

int NumberList::rowHeight() const
{
    // A value of 0 means not measured yet. changeEvent resets it on a font or style change, and
    // the next call measures again; the cached fields can change inside this const method.
    if (cachedRowHeight == 0) {
        // Every line is one line of text of at most five digits, ":  " and five digits: the
        // widest digit in every place gives the width of the widest line, and its height that of
        // all. The style measures it as it will draw it, margins and all.
        const QFontMetrics metrics(font());
        const QChar widest = QLatin1Char(LineStore::widestDigit(
            [&metrics](char digit) { return metrics.horizontalAdvance(QLatin1Char(digit)); }));
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.text = QString(5, widest) + QStringLiteral(":  ") + QString(5, widest);
        option.features |= QStyleOptionViewItem::HasDisplay;
        const QSize sample = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, {}, this);
        // At least 1, because visibleRows and rowAt divide by this height.
        cachedRowHeight = std::max(1, sample.height());
        cachedContentWidth = sample.width();
    }
    return cachedRowHeight;
}

int NumberList::contentWidth() const
{
    // Called for its side effect: it fills cachedContentWidth together with the height.
    rowHeight();
    return cachedContentWidth;
}

int NumberList::topRow() const
{
    // The vertical scroll bar counts lines, not pixels: updateGeometries gives it single step 1
    // and a range in lines.
    return verticalScrollBar()->value();
}

int NumberList::visibleRows() const
{
    // Only whole lines count. A 95-pixel viewport with 20-pixel rows gives 4, and a viewport
    // shorter than one row still gives 1.
    return std::max(1, viewport()->height() / rowHeight());
}

int NumberList::rowAt(int y) const
{
    // floor keeps a point above the viewport on the row above: with top 10 and a row height of 20,
    // y = -5 gives 9 and y = 45 gives 12. The sum is 64-bit to avoid overflow.
    const qint64 row = topRow() + qint64(std::floor(double(y) / rowHeight()));
    // Clamping to -1 and lineCount marks points before the first line or past the last line;
    // callers clamp again to real rows.
    return int(std::clamp<qint64>(row, -1, lineModel->lineCount()));
}

std::int64_t NumberList::pixelOf(int y)
{
    // The selection gets the current row height first, so it can turn the pixel back into a row.
    selection.setRowHeight(rowHeight());
    // The absolute pixel of y from the top of the whole list, in 64 bits: top 1000, row height 20
    // and y 15 give 20015.
    return std::int64_t(topRow()) * rowHeight() + y;
}

QRect NumberList::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != lineModel)
        return {};
    // Far-away lines are kept at a distance that no coordinate arithmetic can overflow.
    const qint64 y = qint64(index.row() - topRow()) * rowHeight();
    // Clamped to ±2^28, so a rectangle far outside the viewport still sits far away, but adding
    // heights or offsets to it cannot overflow an int.
    const int top = int(std::clamp<qint64>(y, -(1 << 28), 1 << 28));
    // The width is at least the viewport's, so a selected line is highlighted across the whole
    // visible width even when the text is narrower.
    return { -horizontalOffset(), top, std::max(contentWidth(), viewport()->width()), rowHeight() };
}

void NumberList::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int visible = visibleRows();
    int top = topRow();
    // Each hint picks a new top line. Example: top 0, 10 lines in sight, row 25 gives 16 for
    // EnsureVisible (rows 16–25 shown), 25 for PositionAtTop and 20 for PositionAtCenter.
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + visible)
            top = row - visible + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - visible + 1;
        break;
    case PositionAtCenter:
        top = row - visible / 2;
        break;
    }
    // The scroll bar clamps the value to its range, so a negative top or one past the last full
    // page is corrected here.
    verticalScrollBar()->setValue(top);
}

QModelIndex NumberList::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    // A point left of the content, above the first line or below the last line hits no line.
    if (row < 0 || row >= lineModel->lineCount() || point.x() < 0)
        return {};
    return lineModel->index(row);
}

void NumberList::keyboardSearch(const QString &)
{
    // Every line starts with its counter, so jumping to a typed prefix would find nothing useful,
    // and a search without a hit would read through millions of lines.
}

void NumberList::doItemsLayout()
{
    // Skips QListView's layout of every line: the layout is arithmetic, only the scroll bars
    // need setting.
    QAbstractItemView::doItemsLayout();
}

void NumberList::reset()
{
    // After the model resets, the selection is emptied and rebuilt to the new line count before
    // the scroll bars are sized for it.
    QListView::reset();
    selection.clear();
    selection.append(lineModel->lineCount());
    updateGeometries();
}

void NumberList::selectAll()
{
    // One range for the whole list, however long it is.
    selection.selectAll();
    // Showing copies the selection's state into the selection model, which repaints and announces
    // the change.
    showSelection();
}

void NumberList::showSelection()
{
    shownSelection->show();
}

void NumberList::copySelected() const
{
    // The selection model mirrors the ListSelection, so its ranges give the spans to copy, in row
    // order as spansOf returns them.
    copier->start(lineModel->store(), ListSelection::spansOf(selectionModel()->selection()));
}

void NumberList::copyAll() const
{
    // One span from the first line to the last; the context menu disables this action while the
    // list is empty.
    copier->start(lineModel->store(), { { 0, lineModel->lineCount() - 1 } });
}

void NumberList::saveAs()
{
    ListSaver::saveAs(this, lineModel->store(), listCaption);
}

void NumberList::setHistory(ListHistory *listHistory)
{
    // The model gets the same history, so edits made through the model are recorded where undo in
    // the menu finds them.
    history = listHistory;
    lineModel->setHistory(listHistory);
}

ListHistory *NumberList::changes()
{
    // A history is made on first need, with the list as its parent, so opening a file always has
    // something to record into.
    if (!history)
        setHistory(new ListHistory(this));
    return history;
}

std::optional<NumberRange> NumberList::assumed() const
{
    // A range supplied by the caller, when set, takes precedence over the one fixed in the model.
    return assumedRange ? assumedRange() : lineModel->fixedRange();
}

void NumberList::openFile()
{
    // runsOpened is emitted only when the opener reports that lines were read in; a cancelled
    // dialog emits nothing.
    if (ListOpener::open(this, lineModel, changes(), assumed()))
        emit runsOpened();
}

void NumberList::addFile()
{
    if (ListOpener::add(this, lineModel, changes(), assumed()))
        emit runsOpened();
}

void NumberList::appendFiles(const QStringList &paths)
{
    if (ListOpener::append(this, lineModel, changes(), paths, assumed()))
        emit runsOpened();
}

namespace {

// The local files among the dropped URLs.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList paths;
    // Null mime data, or one with only remote URLs, gives an empty list; only local paths are
    // kept.
    if (data)
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

} // namespace

void NumberList::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is accepted only when it carries at least one local file, so other drags show as not
    // droppable.
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void NumberList::dragMoveEvent(QDragMoveEvent *event)
{
    // The same test as on entering, applied to every move over the list.
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void NumberList::dropEvent(QDropEvent *event)
{
    // Appending files can throw while reading them; the trap reports this instead of letting it
    // leave the event handler.
    EventTrap::run(this, [this, event] {
        const QStringList paths = droppedFiles(event->mimeData());
        if (paths.isEmpty()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        appendFiles(paths);
    });
}

void NumberList::keyPressEvent(QKeyEvent *event)
{
    // The standard shortcuts are tested before the movement keys, so each one is handled here and
    // never reaches QListView.
    if (event->matches(QKeySequence::Copy)) {
        // Copying millions of lines can run out of memory; the trap reports that.
        EventTrap::run(this, [this] { copySelected(); });
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Save)) {
        EventTrap::run(this, [this] { saveAs(); });
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Open)) {
        EventTrap::run(this, [this] { openFile(); });
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Print)) {
        // Printing is left to whoever connects to the signal; the list only asks for it.
        emit printRequested();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    // Shift+F10 opens the context menu as the menu key does, at the current line where it is
    // shown, else in the middle of the list.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // If the current line is out of sight or there is none, its rectangle misses the viewport
        // and the menu opens at the viewport's center.
        const QRect line = visualRect(currentIndex());
        const QPoint at
            = line.intersects(viewport()->rect()) ? line.center() : viewport()->rect().center();
        // The event is sent to the viewport, which delivers it to contextMenuEvent like one from
        // the menu key.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport(), &menuEvent);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        // Space and Select toggle the current line in the ListSelection; the flag tells the
        // selection which of the two keys was pressed.
        selection.space(event->modifiers(), event->key() == Qt::Key_Select);
        showSelection();
        event->accept();
        return;
    }
    // A fixed table rather than a hash built on the first key press, which could run out of
    // memory outside any trap.
    static constexpr std::pair<int, CursorAction> moves[] = { { Qt::Key_Up, MoveUp },
        { Qt::Key_Down, MoveDown }, { Qt::Key_Left, MoveLeft }, { Qt::Key_Right, MoveRight },
        { Qt::Key_PageUp, MovePageUp }, { Qt::Key_PageDown, MovePageDown },
        { Qt::Key_Home, MoveHome }, { Qt::Key_End, MoveEnd } };
    // A key not in the table goes to QListView unchanged.
    const auto *move = std::find_if(std::begin(moves), std::end(moves),
        [event](const auto &entry) { return entry.first == event->key(); });
    if (move == std::end(moves)) {
        QListView::keyPressEvent(event);
        return;
    }
    // moveCursor gives the target row, and the ListSelection decides, from the modifiers, how the
    // selection and current line follow it. The selection model learns of it only through
    // showSelection.
    const QModelIndex target = moveCursor(move->second, event->modifiers());
    // A key that moves nothing goes on to the window, as in Qt's own views.
    if (!target.isValid() || target == currentIndex()) {
        event->ignore();
        return;
    }
    selection.moveTo(target.row(), event->modifiers());
    showSelection();
    event->accept();
}

void NumberList::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken first, so the current line that the press sets is announced; currentChanged
    // announces only while the list has focus.
    setFocus(Qt::MouseFocusReason);
    // The press gets the absolute pixel and the top row, so the selection can work out the row
    // regardless of scrolling.
    selection.press(
        pixelOf(int(event->position().y())), event->button(), event->modifiers(), topRow());
    showSelection();
    event->accept();
}

void NumberList::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        // Movement without the left button is not a selection drag and is passed to QListView.
        QListView::mouseMoveEvent(event);
        return;
    }
    dragPoint = event->position().toPoint();
    selection.move(pixelOf(dragPoint.y()), event->modifiers());
    showSelection();
    // Near an edge the list scrolls on a timer, a line at a time, while the button is held.
    const int y = dragPoint.y();
    // The timer runs only while the selection reports a drag and the pointer is within
    // autoScrollMargin of the top or bottom edge; anywhere else it stops.
    if (selection.dragging()
        && (y < autoScrollMargin() || y >= viewport()->height() - autoScrollMargin())) {
        if (!edgeScroll.isActive())
            edgeScroll.start();
    } else {
        edgeScroll.stop();
    }
    event->accept();
}

void NumberList::scrollAtEdge()
{
    // The timer stops itself once the drag ends or the list has no lines, so it never runs on with
    // nothing to move to.
    if (!selection.dragging() || lineModel->lineCount() == 0) {
        edgeScroll.stop();
        return;
    }
    // The direction comes from the half of the viewport the pointer was in at its last move.
    const bool up = dragPoint.y() < viewport()->height() / 2;
    verticalScrollBar()->setValue(topRow() + (up ? -1 : 1));
    // The pointer, or the first or last whole line in sight past an edge.
    const int lastInSight = std::min(visibleRows(), lineModel->lineCount() - topRow());
    selection.dragOn(pixelOf(std::clamp(dragPoint.y(), 0, lastInSight * rowHeight() - 1)));
    showSelection();
}

void NumberList::mouseReleaseEvent(QMouseEvent *event)
{
    // The timer stops before the release, so no edge scroll can extend the selection after the
    // button is up.
    edgeScroll.stop();
    selection.release(pixelOf(int(event->position().y())), event->button(), event->modifiers());
    showSelection();
    event->accept();
}

void NumberList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Like a press, a double click gets the absolute pixel and the top row; what it selects is up
    // to the ListSelection.
    selection.doubleClick(
        pixelOf(int(event->position().y())), event->button(), event->modifiers(), topRow());
    showSelection();
    event->accept();
}

void NumberList::addActions(QMenu &menu)
{
    // Undo and redo appear only once a history exists; their text names the step to undo or redo,
    // if the history gives one.
    if (history) {
        const QString undoText = history->undoText();
        QAction *undo
            = menu.addAction(undoText.isEmpty() ? QStringLiteral("Rückgängig")
                                                : QStringLiteral("Rückgängig: ") + undoText,
                this, [this] { EventTrap::run(this, [this] { history->undo(); }); });
        undo->setShortcut(QKeySequence::Undo);
        undo->setEnabled(history->canUndo());
        const QString redoText = history->redoText();
        QAction *redo
            = menu.addAction(redoText.isEmpty() ? QStringLiteral("Wiederherstellen")
                                                : QStringLiteral("Wiederherstellen: ") + redoText,
                this, [this] { EventTrap::run(this, [this] { history->redo(); }); });
        // Redo is shown as Ctrl+Shift+Z explicitly, not through the platform's standard redo
        // sequence.
        redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        redo->setEnabled(history->canRedo());
        menu.addSeparator();
    }
    QAction *copy = menu.addAction(QStringLiteral("Kopieren"), this,
        [this] { EventTrap::run(this, [this] { copySelected(); }); });
    copy->setShortcut(QKeySequence::Copy);
    // Copy is disabled while nothing is selected; Copy all is disabled while the list is empty.
    copy->setEnabled(selectionModel()->hasSelection());
    QAction *copyEverything = menu.addAction(QStringLiteral("Alle kopieren"), this,
        [this] { EventTrap::run(this, [this] { copyAll(); }); });
    copyEverything->setEnabled(lineModel->lineCount() > 0);
    QAction *save = menu.addAction(QStringLiteral("Speichern unter…"), this,
        [this] { EventTrap::run(this, [this] { saveAs(); }); });
    save->setShortcut(QKeySequence::Save);
    QAction *open = menu.addAction(
        QStringLiteral("Öffnen…"), this, [this] { EventTrap::run(this, [this] { openFile(); }); });
    open->setShortcut(QKeySequence::Open);
    menu.addAction(QStringLiteral("Hinzufügen…"), this,
        [this] { EventTrap::run(this, [this] { addFile(); }); });
    QAction *print = menu.addAction(QStringLiteral("Drucken…"), this, &NumberList::printRequested);
    print->setShortcut(QKeySequence::Print);
    menu.addAction(QStringLiteral("Statistik…"), this, &NumberList::statisticsRequested);
    menu.addAction(QStringLiteral("Großanzeige"), this, &NumberList::bigDisplayRequested);
    menu.addAction(QStringLiteral("Ziehungsprotokoll…"), this, &NumberList::protocolRequested);
    menu.addAction(QStringLiteral("Ziehung nachprüfen…"), this, &NumberList::verifyRequested);
    menu.addSeparator();
    // The options are actions the list keeps across menus, not made for this menu, so they carry
    // their own state and outlive it.
    menu.addActions(options);
    menu.addAction(QStringLiteral("Startwert…"), this, &NumberList::seedRequested);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Hilfe"), this,
        [this] { EventTrap::run(this, [] { HelpWindow::open(Handbook::Topic::Lists); }); });
}

void NumberList::contextMenuEvent(QContextMenuEvent *event)
{
    // Building the menu can run out of memory; the trap reports that.
    EventTrap::run(this, [this, event] {
        // The menu lives on the stack, so it and the actions made for it are destroyed when the
        // lambda returns; the kept options are not.
        QMenu menu(this);
        addActions(menu);
        // The kept entries (options, and whatever a caller adds) outlive this menu: each opening
        // gives them accessible interfaces of their own.
        MenuEntries::exec(menu, event->globalPos());
    });
}

QModelIndex NumberList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = lineModel->lineCount();
    // An empty list has no line to move to; the invalid index makes keyPressEvent pass the key on.
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current line, any move starts at the first line.
    if (!current.isValid())
        return lineModel->index(0);
    // 64 bits so that adding a page to a row near INT_MAX cannot overflow before the clamp.
    qint64 row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    // A page is the lines in sight but one, so that the line left behind stays in sight.
    case MovePageUp:
        // With 10 lines in sight, a page moves 9 lines; with one line in sight, it still moves 1.
        row -= std::max(1, visibleRows() - 1);
        break;
    case MovePageDown:
        row += std::max(1, visibleRows() - 1);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    // The list has one column, so left and right keep the row; keyPressEvent then sees the current
    // index and ignores the key.
    case MoveRight:
        break;
    }
    // The clamp keeps every move inside the list: Up on row 0 stays on 0, which keyPressEvent
    // passes on.
    return lineModel->index(int(std::clamp<qint64>(row, 0, count - 1)));
}

int NumberList::horizontalOffset() const
{
    // The horizontal scroll bar counts pixels, unlike the vertical one.
    return horizontalScrollBar()->value();
}

int NumberList::verticalOffset() const
{
    // Qt expects pixels here, so the line offset is multiplied by the row height and capped at
    // INT_MAX for very long lists.
    return int(std::min<qint64>(qint64(topRow()) * rowHeight(), std::numeric_limits<int>::max()));
}

bool NumberList::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void NumberList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int last = lineModel->lineCount() - 1;
    const QRect r = rect.normalized();
    // Rows are clamped to the real lines. A rectangle that misses every line gives first > end,
    // and the empty selection is still sent, so a clearing command still clears.
    const int first = std::max(0, rowAt(r.top()));
    const int end = std::min(last, rowAt(r.bottom()));
    QItemSelection selection;
    if (first <= end)
        selection.select(lineModel->index(first), lineModel->index(end));
    selectionModel()->select(selection, command);
}

QRegion NumberList::visualRegionForSelection(const QItemSelection &selection) const
{
    const int top = topRow();
    // The row just below the last whole line is included, since it can be partly in sight.
    const int bottom = top + visibleRows();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        // Each range is cut to the rows in sight, and its first and last rectangles are joined, so
        // even a range of millions of lines adds one rectangle.
        if (first <= last)
            region
                += visualRect(lineModel->index(first)).united(visualRect(lineModel->index(last)));
    }
    return region;
}

void NumberList::updateGeometries()
{
    const int visible = visibleRows();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(visible);
    // The range stops at the count minus the lines in sight, so the last line sits at the bottom:
    // 1000 lines with 20 in sight gives 0..980.
    verticalScrollBar()->setRange(0, std::max(0, lineModel->lineCount() - visible));
    // A horizontal step is half a row height, at least one pixel.
    horizontalScrollBar()->setSingleStep(std::max(1, rowHeight() / 2));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

QSize NumberList::viewportSizeHint() const
{
    // The full height in 64 bits, capped at INT_MAX, since QSize holds an int.
    const qint64 height = qint64(lineModel->lineCount()) * rowHeight();
    return { contentWidth(), int(std::min<qint64>(height, std::numeric_limits<int>::max())) };
}

void NumberList::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const bool focus = hasFocus() && currentIndex().isValid();
    // Focus and hover are stripped from the shared state; each row then gets back only what
    // applies to it.
    const QStyle::State baseState
        = option.state & ~(QStyle::State_HasFocus | QStyle::State_MouseOver);

    const QRect area = event->rect();
    // Only the rows that touch the exposed area are painted, clamped to the real lines, so
    // painting costs the lines in sight, not the list's length.
    const int first = std::max(0, rowAt(area.top()));
    const int last = std::min(lineModel->lineCount() - 1, rowAt(area.bottom()));
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = lineModel->index(row);
        option.rect = visualRect(index);
        option.state = baseState;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        // The focus frame is drawn only on the current line, and only while the list has focus.
        if (focus && index == currentIndex())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void NumberList::scrollContentsBy(int dx, int dy)
{
    // dy counts lines, dx pixels. A jump past the lines in sight repaints them all, and the
    // pixel distance of a far jump would not fit an int.
    if (std::abs(qint64(dy)) > visibleRows())
        viewport()->update();
    else
        viewport()->scroll(dx, dy * rowHeight());
}

void NumberList::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    // A new font or style changes the measured row, so the cache is cleared and the scroll ranges
    // and painting are redone with the new height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        cachedRowHeight = 0;
        updateGeometries();
        viewport()->update();
    }
}

void NumberList::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // Inserted rows are added to the selection's count: rows 100 to 149 add 50.
    selection.append(end - start + 1);
    // Skips QListView's bookkeeping of every inserted line.
    QAbstractItemView::rowsInserted(parent, start, end);
    // The scroll range grows with the line count, and the viewport repaints the lines that
    // appeared.
    updateGeometries();
    viewport()->update();
}

void NumberList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The line is announced only while the list has focus, so moves made programmatically while
    // focus is elsewhere stay silent.
    if (current.isValid() && hasFocus())
        NumberListAccessible::announceCurrentLine(this, current.row());
    QAbstractItemView::currentChanged(current, previous);
}

void NumberList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The change is announced before the base class handles it, with the same selected and
    // deselected ranges Qt passed in.
    NumberListAccessible::announceSelectionChange(this, selected, deselected);
    QAbstractItemView::selectionChanged(selected, deselected);
}
