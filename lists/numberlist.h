// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QTimer>

#include <utility>
#include <vector>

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

    // Put the selected lines, or all lines, on the clipboard as text, one line per line.
    void copySelected() const;
    void copyAll() const;
    // Saves the whole list to a file the user chooses.
    void saveAs();

    // An entry of the context menu that sets how the list's button draws, shown below a
    // separator, before "Startwert…". The action stays the caller's.
    void addOption(QAction *option) { options.append(option); }

signals:
    // The user asked to print the list ("Drucken…" in the context menu, or Ctrl+P).
    void printRequested();
    // The user asked for the list's statistics ("Statistik…" in the context menu).
    void statisticsRequested();
    // The user asked to see or set the random generator's seed ("Startwert…").
    void seedRequested();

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
    void contextMenuEvent(QContextMenuEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void copyRows(std::vector<std::pair<int, int>> ranges) const;
    void addActions(QMenu &menu);
    // Selection by rows: the keys and the mouse select what Qt's own views would (their
    // selectionCommand() for the event), but from the anchor row rather than through pixel
    // coordinates, which cannot reach far rows of a long list.
    void applySelection(int row, QItemSelectionModel::SelectionFlags command);
    QItemSelection span(int from, int to) const;
    // Makes row the current line; unless keepAnchor, the next selection starts from it.
    void moveCurrent(int row, bool keepAnchor);
    // A drag: selects from its start to row; scrolls while the pointer is at an edge.
    void dragTo(int row);
    void scrollAtEdge();
    int rowHeight() const;
    int contentWidth() const;
    int topRow() const;
    int visibleRows() const;
    int rowAt(int y) const;

    NumberListModel *lineModel;
    QString listCaption;
    QList<QAction *> options;
    int anchorRow = -1;
    int dragFrom = -1;
    int pressedRow = -1;
    QItemSelectionModel::SelectionFlags dragCommand;
    QPoint dragPoint;
    QTimer edgeScroll;
    bool selectOnRelease = false;
    bool dragSelects = false;
    bool extendingSelection = false;
    mutable int cachedRowHeight = 0;
    mutable int cachedContentWidth = 0;
};
