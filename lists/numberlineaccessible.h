// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleInterface>

// Only pointers to the list's interface are used here, so the declaration is enough.
class NumberListAccessible;

// One line of a list, as a screen reader reads it: a list item named by its text, "12:  100".
class NumberLineAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // row is the model row this interface reads; the list interface outlives this one for as long
    // as it is used.
    NumberLineAccessible(NumberListAccessible *list, int row);

    bool isValid() const override;
    // A line has no QObject of its own; window, parent and table all come from the list's
    // interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    // A line is a leaf: it has no children at any point, and it cannot find itself among them.
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    // The lines cannot be edited, so setting text does nothing.
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // Each line is a single cell of a one-column table: its column is 0 and its extent is 1 in
    // both directions.
    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // The row given at construction, reported as is, so a screen reader places the line at that
    // row of the list.
    int rowIndex() const override { return line; }
    bool isSelected() const override;
    QAccessibleInterface *table() const override;

private:
    // The list's interface. It answers validity, the window and the row selection, and gives
    // access to the view and its model.
    NumberListAccessible *list;
    // The model row this interface stands for; it does not change.
    int line;
};
