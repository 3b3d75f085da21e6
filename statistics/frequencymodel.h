// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frequencytable.h"

#include <QAbstractTableModel>

#include <memory>

// The frequency table of a list: per number (or run length) how often it came up, its share in
// per cent and how often a fair draw would bring it.
class FrequencyModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows this table, which the model shares with whoever else holds it. A table of the same
    // rows as the last one keeps what is selected of them.
    void setTable(std::shared_ptr<const FrequencyTable> table);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The first column's text of row: the number, the length, or "≥ k" for the last length.
    QString label(int row) const;

private:
    std::shared_ptr<const FrequencyTable> table;
};
