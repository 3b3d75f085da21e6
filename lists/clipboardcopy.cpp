// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboardcopy.h"

#include "eventtrap.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// How long one slice may form text before the window's events have their turn: well below the
// tenth of a second after which a window feels stuck.
constexpr qint64 sliceMilliseconds = 8;
// The text is formed in pieces of this size, between which a slice looks at the clock.
constexpr std::size_t pieceBytes = std::size_t(1) << 18;

// Asks the kernel to back a large buffer that is about to be filled with huge pages: filling the
// text of millions of lines otherwise costs a page fault every 4 KiB, which on some machines
// takes longer than forming the text.
void adviseHugePages(QByteArray &buffer)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(buffer.size())) & ~(hugePage - 1);
    if (first < end)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

} // namespace

ClipboardCopy::ClipboardCopy(QObject *parent)
    : QObject(parent)
{
    // A zero interval: the next slice comes as soon as the events waiting have been handled.
    nextSlice.setSingleShot(true);
    nextSlice.setInterval(0);
    connect(&nextSlice, &QTimer::timeout, this, [this] {
        // Outside any click: a failure is reported as a click's would be.
        EventTrap::run(qobject_cast<QWidget *>(this->parent()), [this] { formSlice(); });
    });
    // Something copied elsewhere while the text was formed is the later copy, and stays.
    connect(
        QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            EventTrap::run(qobject_cast<QWidget *>(this->parent()), [this, mode] {
                if (mode == QClipboard::Clipboard && writer) {
                    nextSlice.stop();
                    writer.reset();
                    text = QByteArray();
                }
            });
        });
}

ClipboardCopy::~ClipboardCopy() = default;

void ClipboardCopy::start(const LineStore &store, RowSpans spans)
{
    auto next
        = std::make_unique<LineTextWriter>(store, LineTextWriter::Format::Text, std::move(spans));
    if (next->lineCount() == 0)
        return;
    // The text is formed once, as UTF-8, and handed over as it is: a desktop's clipboard reads
    // UTF-8, so no UTF-16 copy of millions of lines is made.
    QByteArray buffer(qsizetype(next->sizeBound()), Qt::Uninitialized);
    adviseHugePages(buffer);

    nextSlice.stop();
    writer = std::move(next);
    text = std::move(buffer);
    formed = 0;
    formSlice();
}

void ClipboardCopy::formSlice()
{
    if (!writer)
        return;
    QElapsedTimer clock;
    clock.start();
    std::size_t sliceFormed = 0;
    while (!writer->atEnd()) {
        std::size_t room = std::min(pieceBytes, std::size_t(text.size()) - formed);
        if (sliceBytes != 0)
            room = std::min(room,
                std::max(
                    sliceBytes - std::min(sliceBytes, sliceFormed), LineTextWriter::maxLineBytes));
        const std::size_t bytes = writer->write(text.data() + formed, room);
        if (bytes == 0)
            break;
        formed += bytes;
        sliceFormed += bytes;
        const bool sliceDone
            = sliceBytes != 0 ? sliceFormed >= sliceBytes : clock.elapsed() >= sliceMilliseconds;
        if (sliceDone && !writer->atEnd()) {
            nextSlice.start();
            return;
        }
    }

    writer.reset();
    text.truncate(qsizetype(formed));
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), std::exchange(text, QByteArray()));
    QGuiApplication::clipboard()->setMimeData(data);
    emit finished();
}
