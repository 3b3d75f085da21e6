// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linetextwriter.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class LineStore;

// Puts lines of a list on the clipboard as text, one line per line, exactly as shown, without
// holding up the window: the text is formed in slices of a few milliseconds with the window's
// events in between, from a snapshot of the list taken when the copy began, and goes on the
// clipboard once it is whole. Clearing or appending to the list meanwhile changes nothing of what
// is copied. A copy that fits in one slice is on the clipboard when start() returns. A new copy,
// here or in another program, drops one still being formed, whose text then never reaches the
// clipboard.
class ClipboardCopy : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardCopy(QObject *parent);
    ~ClipboardCopy() override;

    // Copies the given rows of store, in list order and each once. No rows leave the clipboard
    // as it was. Throws std::bad_alloc, with nothing changed, where the text does not fit in
    // memory.
    void start(const LineStore &store, RowSpans spans);
    // Whether a copy is still being formed.
    bool isBusy() const { return writer != nullptr; }

    // The most bytes formed in one slice, in place of the time a slice may take, so that a test
    // sees a copy of any length cross many slices.
    void setSliceBytesForTesting(std::size_t bytes) { sliceBytes = bytes; }

signals:
    // The clipboard holds the whole text.
    void finished();

private:
    void formSlice();

    std::unique_ptr<LineTextWriter> writer;
    QByteArray text;
    std::size_t formed = 0;
    std::size_t sliceBytes = 0;
    QTimer nextSlice;
};
