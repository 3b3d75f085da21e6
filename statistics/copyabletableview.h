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

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
