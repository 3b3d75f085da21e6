#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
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

    // Appends numbers as one run in one insertion, or throws EListFullError and appends nothing.
    void appendRun(std::span<const std::uint16_t> numbers);
    void clear();

    int lineCount() const { return static_cast<int>(numbers.size()); }
    std::uint16_t counterAt(int row) const;
    std::uint16_t numberAt(int row) const { return numbers[static_cast<std::size_t>(row)]; }
    QString lineAt(int row) const;

    // Tests lower the row limit to reach it without billions of lines.
    void setCapacityForTesting(int rows) { capacity = rows; }

private:
    std::vector<std::uint16_t> numbers;
    std::vector<std::int32_t> runStarts;
    int capacity = std::numeric_limits<int>::max();
};

// A list box of the window: a list view over its own NumberListModel.
class NumberList : public QListView
{
    Q_OBJECT

public:
    explicit NumberList(QWidget *parent = nullptr);

    NumberListModel *lines() const { return lineModel; }

private:
    NumberListModel *lineModel;
};
