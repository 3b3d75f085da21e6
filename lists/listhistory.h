// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linestore.h"

#include <QObject>

#include <span>

class NumberListModel;
class QUndoStack;

// The steps that change the window's lists, in the order they were made: a click's run, lines
// opened from a file or appended from one, "alle löschen". Each change goes through here, so
// that it becomes one step that can be undone and redone.
class ListHistory : public QObject
{
    Q_OBJECT

public:
    explicit ListHistory(QObject *parent = nullptr);
    ~ListHistory() override;

    QUndoStack *stack() const { return steps; }

    // The runs that list holds from run runsBefore on were just appended (by a click, or from
    // files) and are one step, named text.
    void recordAppended(NumberListModel *list, std::size_t runsBefore, const QString &text);
    // Replaces the lines of list with lines, as one step named text.
    void replace(NumberListModel *list, LineStore lines, const QString &text);
    // Empties the lists, as one step named text.
    void clear(std::span<NumberListModel *const> lists, const QString &text);

private:
    QUndoStack *steps;
};
