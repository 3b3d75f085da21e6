// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listselection.h"
#include "numberrange.h"

#include <QListView>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ClipboardCopy;
class ListHistory;
class ListSelectionModel;
class NumberListModel;
class QMenu;

// A list box of the window: a list view over its own NumberListModel.
//
// Every line has the same height, so the view places lines by arithmetic: it keeps no per-line
// layout (QListView's own costs four bytes and a pass over all lines after every insertion) and
// paints only the lines in sight. Scrolling goes line by line; the scroll bar's value is the top
// line. Every virtual of QListView that touches its own layout is replaced here.
class NumberList : public QListView
{
    Q_OBJECT

public:
    explicit NumberList(QWidget *parent = nullptr);

    NumberListModel *lines() const { return lineModel; }

    // The caption of the list's button, which names the list in file names and window titles.
    QString caption() const { return listCaption; }
    void setCaption(const QString &caption) { listCaption = caption; }

    // Put the selected lines, or all lines, on the clipboard as text, one line per line; a long
    // copy is formed between the window's events and lands a moment later (ClipboardCopy).
    void copySelected() const;
    void copyAll() const;
    // Saves the whole list to a file the user chooses.
    void saveAs();
    // Replaces the lines with those of a file the user chooses ("Öffnen…"), or appends a file's
    // runs after the list's own ("Hinzufügen…"), or the runs of files dropped onto the list; each
    // one step of the history.
    void openFile();
    void addFile();
    void appendFiles(const QStringList &paths);

    // Where the list's changes go, to be undone: the history of the window's lists, whose steps
    // the context menu undoes and redoes, and which a run short of memory has give up old ones.
    // A list without one keeps its own once a file changes it.
    void setHistory(ListHistory *listHistory);
    // The range a run read from a file that names none is assumed to come from, for a list
    // whose runs each have their own (the fields a and b of the window); none while the fields
    // hold no bounds.
    void setAssumedRange(std::function<std::optional<NumberRange>()> range)
    {
        assumedRange = std::move(range);
    }

    // The list's statistics window while it is open, and none once it is closed.
    QWidget *statisticsWindow() const { return statistics; }
    void setStatisticsWindow(QWidget *window) { statistics = window; }

    // An entry of the context menu that sets how the list's button draws, shown below a
    // separator, before "Startwert…". The action stays the caller's.
    void addOption(QAction *option) { options.append(option); }

signals:
    // The user asked to print the list ("Drucken…" in the context menu, or Ctrl+P).
    void printRequested();
    // The user asked for the list's statistics ("Statistik…" in the context menu).
    void statisticsRequested();
    // The user asked for the list's Großanzeige, a window for a projector ("Großanzeige").
    void bigDisplayRequested();
    // The user asked to see or set the random generator's seed ("Startwert…").
    void seedRequested();
    // The user asked for the record of the clicks since the generator was started
    // ("Ziehungsprotokoll…"), or to check a record saved before ("Ziehung nachprüfen…").
    void protocolRequested();
    void verifyRequested();
    // The list's last run is now one read from a file ("Öffnen…", "Hinzufügen…", a drop).
    void runsOpened();

public:
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void keyboardSearch(const QString &search) override;
    void doItemsLayout() override;
    void reset() override;
    void selectAll() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void addActions(QMenu &menu);
    ListHistory *changes();
    std::optional<NumberRange> assumed() const;
    // Every key and mouse event that selects goes to the list's ListSelection, which works in
    // 64 bits and reaches the far rows of a long list; the selection model then shows what it
    // holds.
    void showSelection();
    // While a drag holds the pointer at an edge the list scrolls a line at a time.
    void scrollAtEdge();
    int rowHeight() const;
    int contentWidth() const;
    int topRow() const;
    int visibleRows() const;
    int rowAt(int y) const;
    // The pixel at y of the whole list's height, counted from the first line's top.
    std::int64_t pixelOf(int y);

    NumberListModel *lineModel;
    ClipboardCopy *copier;
    QString listCaption;
    QPointer<QWidget> statistics;
    QPointer<ListHistory> history;
    std::function<std::optional<NumberRange>()> assumedRange;
    QList<QAction *> options;
    ListSelection selection;
    ListSelectionModel *shownSelection;
    QPoint dragPoint;
    QTimer edgeScroll;
    mutable int cachedRowHeight = 0;
    mutable int cachedContentWidth = 0;
};
