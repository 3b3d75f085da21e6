// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

// A table whose selected cells Ctrl+C copies as text: cells separated by tabs, rows by line
// breaks, as spreadsheets paste them.
class CopyableTableView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

    void copySelection() const;

    // The height the table asks for in a layout, room for all its rows; it may be made lower,
    // down to its minimum, and scrolls then.
    void setPreferredHeight(int height);
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int preferredHeight = 0;
};
