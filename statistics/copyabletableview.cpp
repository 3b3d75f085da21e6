// SPDX-License-Identifier: GPL-3.0-or-later
#include "copyabletableview.h"

#include "eventtrap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

void CopyableTableView::copySelection() const
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    // With nothing selected the clipboard is left as it was.
    if (cells.isEmpty())
        return;
    // selectedIndexes gives no guaranteed order, so the cells are sorted by row and then by column
    // to read like the table.
    std::sort(cells.begin(), cells.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return std::pair(a.row(), a.column()) < std::pair(b.row(), b.column());
    });
    QString text;
    for (qsizetype k = 0; k < cells.size(); ++k) {
        text += cells[k].data().toString();
        // Cells of one row are joined by tabs, and every row ends with a line break, the last row
        // too: cells (0,0), (0,2), (1,1) give "a\tb\nc\n", with no gap kept for the skipped
        // column.
        const bool rowEnds = k + 1 == cells.size() || cells[k + 1].row() != cells[k].row();
        text += rowEnds ? u'\n' : u'\t';
    }
    QGuiApplication::clipboard()->setText(text);
}

void CopyableTableView::setPreferredHeight(int height)
{
    preferredHeight = height;
    // updateGeometry makes the layout ask for sizeHint again; a height of 0 or less leaves
    // QTableView's own height in the hint.
    updateGeometry();
}

QSize CopyableTableView::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    if (preferredHeight > 0)
        hint.setHeight(preferredHeight);
    return hint;
}

void CopyableTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        // Forming the text can run out of memory; the trap reports that.
        EventTrap::run(this, [this] { copySelection(); });
        // The copy key is accepted here and not passed on to QTableView.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
