// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rowspans.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelection>

class NumberList;

// What a screen reader sees of a list: a list whose children are the lines in sight and the
// current line, and a one-column table of all lines. A screen reader walks a list's children one
// round trip at a time (to count them, to find the focused one, to answer "all children" in one
// message), so only the lines a sighted user sees are children, however long the list; every line
// is still reached through the table by its row, and each line's text starts with its number.
// The lines' interfaces are made when they are asked for and kept only for a few thousand lines at
// a time, and every answer about the selection works on its ranges, never on one index per
// selected line, so that it takes the same time for a list of ten lines as for one of millions.
class NumberListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit NumberListAccessible(NumberList *list);
    ~NumberListAccessible() override;

    // Makes Qt ask this class for the interface of every NumberList.
    static void install();

    NumberList *list() const;

    // The interface of one line by its row, whether or not it is a child now.
    QAccessibleInterface *line(int row) const;

    // Tell a screen reader that row became the current line of list, which has the focus, and
    // that lines were selected or deselected: each event names a line's own interface, as the
    // children are not the rows.
    static void announceCurrentLine(NumberList *list, int row);
    static void announceSelectionChange(
        NumberList *list, const QItemSelection &selected, const QItemSelection &deselected);

    // The description tells how many tickets are left where the list draws from an urn.
    QString text(QAccessible::Text type) const override;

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
    int rowCount() const override;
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
    // The children in order: the lines in sight, first to last, with the current line before or
    // after them when it is out of sight (-1 when it is not).
    struct Children
    {
        int first = 0;
        int last = -1;
        int current = -1;
        int count() const { return last - first + 1 + (current >= 0 ? 1 : 0); }
    };
    Children children() const;
    int rowOfChild(int index) const;

    // The selected rows, sorted, apart and never touching.
    RowSpans selectedRanges() const;
    void forgetLines() const;
    void forgetLinesButChildren() const;

    mutable QHash<int, QAccessible::Id> lines;
    mutable bool trimPending = false;
};
