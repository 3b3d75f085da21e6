// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class NumberList;

// What a screen reader sees of a list: a list whose children are its lines, and a one-column
// table for selection queries. The lines' interfaces are made when they are asked for and kept
// only for a few thousand lines at a time, and every answer about the selection works on its
// ranges, never on one index per selected line, so that it takes the same time for a list of
// ten lines as for one of millions.
class NumberListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit NumberListAccessible(NumberList *list);
    ~NumberListAccessible() override;

    // Makes Qt ask this class for the interface of every NumberList.
    static void install();

    NumberList *list() const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface *> selectedCells() const override;
    int columnCount() const override { return 1; }
    int rowCount() const override { return childCount(); }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    // The selected rows as sorted ranges that do not overlap.
    QList<std::pair<int, int>> selectedRanges() const;
    void forgetLines() const;

    mutable QHash<int, QAccessible::Id> lines;
    mutable bool trimPending = false;
};
