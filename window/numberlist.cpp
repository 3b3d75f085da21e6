/*
 * Holds every number in one flat vector and, in runStarts, the row where each appended run begins.
 * Each displayed line reads "counter:  number", where the counter is the line's 1-based position
 * within its own run. appendRun checks the remaining room and reserves memory before announcing
 * the insertion, so a refusal throws EListFullError with the model and its views unchanged. clear
 * resets the model and frees both vectors, and NumberList is a list view that owns this model.
 */
#include "numberlist.h"

#include <algorithm>
#include <new>

namespace {

// Grows geometrically, as push_back would, so that repeated appends stay linear in total.
template<class T> void reserveFor(std::vector<T> &v, std::size_t extra)
{
    // With size 10, capacity 16 and extra 20, needed is 30, and the reserve asks for max(30, 32) =
    // 32.
    const std::size_t needed = v.size() + extra;
    if (needed > v.capacity())
        v.reserve(std::max(needed, 2 * v.capacity()));
}

} // namespace

int NumberListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : lineCount();
}

QVariant NumberListModel::data(const QModelIndex &index, int role) const
{
    // Any other role, and any row past the end, gets an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lineCount())
        return {};
    return lineAt(index.row());
}

std::uint16_t NumberListModel::counterAt(int row) const
{
    // upper_bound finds the first run starting after row, and stepping back one gives row's own
    // run. With runStarts {0, 5} and row 7, that run starts at 5 and the counter is 3.
    const auto run = std::upper_bound(runStarts.begin(), runStarts.end(), row) - 1;
    // The counter is a 16-bit number: a run past 65,535 lines numbers on from 0.
    return static_cast<std::uint16_t>(row - *run + 1);
}

QString NumberListModel::lineAt(int row) const
{
    // Gives, for example, "3:  42".
    return QString::number(counterAt(row)) + QStringLiteral(":  ") + QString::number(numberAt(row));
}

void NumberListModel::appendRun(std::span<const std::uint16_t> run)
{
    if (run.empty())
        return;
    const int first = lineCount();
    // Compares against the room left, e.g. with capacity 100 and 90 lines held, a run of 11 is
    // refused.
    if (run.size() > static_cast<std::size_t>(capacity - first))
        throw EListFullError("The list cannot take " + std::to_string(run.size())
            + " more lines: it holds " + std::to_string(first) + " of at most "
            + std::to_string(capacity));
    // Reserving before beginInsertRows means an allocation failure is reported before any view
    // hears of the insertion. The push_back and insert below then have room and need not
    // reallocate.
    try {
        reserveFor(numbers, run.size());
        reserveFor(runStarts, 1);
    } catch (const std::bad_alloc &) {
        throw EListFullError(
            "Not enough memory for " + std::to_string(run.size()) + " more lines in the list");
    }

    // The last row is inclusive: three lines after five existing ones are rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(run.size()) - 1);
    runStarts.push_back(first);
    numbers.insert(numbers.end(), run.begin(), run.end());
    endInsertRows();
}

void NumberListModel::clear()
{
    beginResetModel();
    // Swapping with empty vectors hands the memory of a huge list back.
    std::vector<std::uint16_t>().swap(numbers);
    std::vector<std::int32_t>().swap(runStarts);
    endResetModel();
}

NumberList::NumberList(QWidget *parent)
    : QListView(parent)
    , lineModel(new NumberListModel(this))
{
    // Uniform sizes let the view measure one row in place of each of them.
    setUniformItemSizes(true);
    // The model is parented to the view, so it is deleted with it.
    setModel(lineModel);
}
