// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QItemSelectionModel>

class ListSelection;

// The selection model of a list, which shows what the list's ListSelection holds. A change made
// through it from outside (a screen reader selecting a line, a program setting the current
// line) goes to the ListSelection first, so that the selection has one owner whichever way it
// changes.
class ListSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    ListSelectionModel(QAbstractItemModel *model, ListSelection &selection, QObject *parent);

    // Takes over the current line and the selected rows from the ListSelection.
    void show();

    void setCurrentIndex(const QModelIndex &index, SelectionFlags command) override;
    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, SelectionFlags command) override;
    void clearCurrentIndex() override;

private:
    ListSelection &lines;
    bool showing = false;
};
