#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// The window's lists hold millions of lines, so a line is stored as its drawn number alone
// (two bytes). Lines arrive in runs, one per click, numbered from 1 within the run; a run costs
// one stored start row, and a line's text "i:  zz" is only formed when a view asks for it.

// Raised when a run does not fit into a list: past its row limit or past the memory available.
class EListFullError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class NumberListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Appends count numbers, each the result of draw(), as one run in one insertion. A run that
    // does not fit throws EListFullError before anything is drawn or appended.
    template<class Draw> void appendRun(std::size_t count, Draw draw)
    {
        if (count == 0)
            return;
        const int first = lineCount();
        makeRoomFor(count);
        beginInsertRows({}, first, first + static_cast<int>(count) - 1);
        runStarts.push_back(first);
        for (std::size_t k = 0; k < count; ++k)
            numbers.push_back(static_cast<std::uint16_t>(draw()));
        endInsertRows();
    }
    void appendRun(std::span<const std::uint16_t> run)
    {
        appendRun(run.size(), [next = run.begin()]() mutable { return *next++; });
    }
    void clear();

    int lineCount() const { return static_cast<int>(numbers.size()); }
    std::uint16_t counterAt(int row) const;
    std::uint16_t numberAt(int row) const { return numbers[static_cast<std::size_t>(row)]; }
    QString lineAt(int row) const;
    // Appends the lines first to last, each followed by a line break, as they are shown.
    void appendText(std::string &text, int first, int last) const;

    // Tests lower the row limit to reach it without billions of lines.
    void setCapacityForTesting(int rows) { capacity = rows; }

private:
    // Reserves room for count more lines, so that appending them cannot fail.
    void makeRoomFor(std::size_t count);

    std::vector<std::uint16_t> numbers;
    std::vector<std::int32_t> runStarts;
    int capacity = std::numeric_limits<int>::max();
};

// A list box of the window: a list view over its own NumberListModel.
//
// Every line has the same height, so the view places lines by arithmetic: it keeps no per-line
// layout (QListView's own costs four bytes and a pass over all lines after every insertion) and
// paints only the lines in sight. Scrolling goes line by line; the scroll bar's value is the top
// line. Every virtual of QListView that touches its own layout is replaced here; those that only
// call QAbstractItemView skip that layout's bookkeeping.
class NumberList : public QListView
{
    Q_OBJECT

public:
    explicit NumberList(QWidget *parent = nullptr);

    NumberListModel *lines() const { return lineModel; }

    // Put the selected lines, or all lines, on the clipboard as text, one line per line.
    void copySelected() const;
    void copyAll() const;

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
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = QList<int>()) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void copyRows(std::vector<std::pair<int, int>> ranges) const;
    int rowHeight() const;
    int contentWidth() const;
    int topRow() const;
    int visibleRows() const;
    int rowAt(int y) const;

    NumberListModel *lineModel;
    mutable int cachedRowHeight = 0;
    mutable int cachedContentWidth = 0;
};
