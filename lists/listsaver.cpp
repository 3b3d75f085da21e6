// SPDX-License-Identifier: GPL-3.0-or-later
#include "listsaver.h"

#include "atomicreplace.h"
#include "fileoperations.h"
#include "savedialog.h"
#include "savefailure.h"

#include "eventtrap.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace {

ListSaver::Warner warner;
int progressDelay = 500;
FileOperations *operations = &FileOperations::system();

void tell(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    if (warner)
        warner(box);
    else
        box.exec();
}

bool warn(QWidget *parent, const QString &failure, const QString &reason)
{
    tell(parent, QMessageBox::Warning, QStringLiteral("Speichern fehlgeschlagen"),
        QStringLiteral("%1\n\nGrund: %2").arg(failure, reason));
    return false;
}

// The pieces a save writes at a time: the memory a save takes is the same for any list.
constexpr std::size_t chunkSize = MemorySource::defaultPieceSize;

// A list's text, formed chunk by chunk from a snapshot of its lines.
class LineSource : public ByteSource
{
public:
    LineSource(const LineStore &lines, LineTextWriter::Format format)
        : writer(lines, format)
        , chunk(std::make_unique_for_overwrite<char[]>(chunkSize))
    {
        // The CSV names the seed and position of each run that came from a known seed.
        writer.setRunSeeds([runs = std::vector<LineStore::Run>(lines.runs().begin(),
                                lines.runs().end())](int run) -> std::optional<RunSeed> {
            const LineStore::Run &entry = runs[std::size_t(run)];
            if (entry.seedUnknown || DrawKind(entry.kind) == DrawKind::Given)
                return std::nullopt;
            return RunSeed { entry.seed, entry.outputs };
        });
    }

    std::span<const char> next() override
    {
        const std::size_t size = writer.write(chunk.get(), chunkSize);
        given += size;
        return { chunk.get(), size };
    }

    // The bytes given so far, scaled to all lines, so that the progress goes line by line.
    std::uint64_t total() const override
    {
        if (writer.atEnd())
            return given;
        if (writer.linesWritten() == 0)
            return writer.sizeBound();
        return given * std::uint64_t(writer.lineCount()) / std::uint64_t(writer.linesWritten());
    }

private:
    LineTextWriter writer;
    // Left unfilled: the writer fills what it gives, and a short list touches a page of the chunk,
    // not a mebibyte of zeros.
    std::unique_ptr<char[]> chunk;
    std::uint64_t given = 0;
};

// "12,3 MB", in German formats.
QString bytesText(std::uint64_t bytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    if (bytes < 1000)
        return QStringLiteral("%1 Byte").arg(german.toString(qulonglong(bytes)));
    static const char *const units[] = { "kB", "MB", "GB", "TB" };
    double value = double(bytes) / 1000;
    std::size_t unit = 0;
    while (value >= 999.95 && unit + 1 < std::size(units)) {
        value /= 1000;
        ++unit;
    }
    return german.toString(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// One replace on a thread of its own. The job lives on the window's thread; its worker reads the
// source, which the job owns (a snapshot of the list, or bytes of its own), writes the progress
// and, before it ends, the result, and hands its end to the window's thread as a queued call.
class SaveJob : public QObject
{
    Q_OBJECT

public:
    SaveJob(std::string path, std::unique_ptr<ByteSource> source, FileOperations &files)
        : path(std::move(path))
        , source(std::move(source))
        , files(files)
        , totalSoFar(this->source->total())
    { }

    // Throws where no thread can be started; the job has then not begun.
    void start()
    {
        worker = std::jthread([this](std::stop_token cancel) { run(std::move(cancel)); });
    }
    // The worker stops before its next call, or after the blocked one has returned, and removes
    // what it made.
    void stop() { worker.request_stop(); }
    bool stopRequested() const { return worker.get_stop_token().stop_requested(); }
    // Waits for the worker here, without letting events through, having asked it to stop or not:
    // for the program's end and for tests.
    void finishNow(bool stopFirst = true)
    {
        if (stopFirst)
            stop();
        if (worker.joinable())
            worker.join();
        ended = true;
    }

    bool hasEnded() const { return ended; }
    std::uint64_t written() const { return writtenSoFar.load(std::memory_order_relaxed); }
    std::uint64_t total() const { return totalSoFar.load(std::memory_order_relaxed); }
    // Once ended.
    const AtomicReplace::Result &result() const { return outcome; }
    std::exception_ptr failure() const { return error; }

signals:
    // On the window's thread, once the worker has ended.
    void finished();

private:
    void run(std::stop_token cancel) noexcept
    {
        try {
            outcome = AtomicReplace(files).replace(
                path, *source,
                [this](std::uint64_t written, std::uint64_t total) {
                    totalSoFar.store(total, std::memory_order_relaxed);
                    writtenSoFar.store(written, std::memory_order_relaxed);
                },
                std::move(cancel));
        } catch (...) {
            // Out of memory, most likely: the replace has removed what it made, and the window's
            // thread passes the error on to its trap.
            error = std::current_exception();
        }
        source.reset();
        QMetaObject::invokeMethod(this, &SaveJob::end, Qt::QueuedConnection);
    }
    void end()
    {
        if (worker.joinable())
            worker.join();
        ended = true;
        if (!announced) {
            announced = true;
            emit finished();
        }
    }

    const std::string path;
    std::unique_ptr<ByteSource> source;
    FileOperations &files;
    std::atomic<std::uint64_t> writtenSoFar { 0 };
    std::atomic<std::uint64_t> totalSoFar { 0 };
    AtomicReplace::Result outcome;
    std::exception_ptr error;
    bool ended = false;
    bool announced = false;
    // Last, so that it is joined before anything the worker uses goes.
    std::jthread worker;
};

// The last save's job, which may go on after its save stopped waiting for it (a cancelled one
// removes what it made). Saves run one at a time: a save waits for it to end before it starts.
std::shared_ptr<SaveJob> current;

// At the program's end, after the last window has closed: a job still running stops, and the
// program waits until it has removed what it made.
void finishLastSave()
{
    if (current)
        current->finishNow();
    current.reset();
}

// "ist doch gespeichert worden": a cancel that came after the last moment to put the old file
// back.
void tellTooLate(QWidget *parent, const QString &path)
{
    tell(parent, QMessageBox::Information, QStringLiteral("Speichern"),
        QStringLiteral("„%1“ ist doch gespeichert worden: Das Abbrechen kam zu spät, die Datei "
                       "enthält schon den neuen Inhalt.")
            .arg(QDir::toNativeSeparators(path)));
}

enum class CloseAnswer { Wait, Stop, SaveEnded };

// Asks whether the window's close waits for job or stops it. A job that ends while the question
// is open answers it: the save is done, and nothing is left to wait for or to stop.
CloseAnswer askOnClose(QWidget *window, const QString &path, SaveJob *job)
{
    // Ended before the question is asked (in the same pass of the event loop): nothing to ask.
    if (job && job->hasEnded())
        return CloseAnswer::SaveEnded;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Speichern läuft"),
        QStringLiteral("„%1“ wird noch gespeichert.").arg(QDir::toNativeSeparators(path)),
        QMessageBox::NoButton, window);
    box.setInformativeText(
        QStringLiteral("Warten Sie, bis die Datei gespeichert ist, oder brechen Sie das Speichern "
                       "ab: Die Datei bleibt dann, wie sie war. Danach wird das Fenster "
                       "geschlossen."));
    QPushButton *wait = box.addButton(QStringLiteral("Warten"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Speichern abbrechen"), QMessageBox::DestructiveRole);
    box.setDefaultButton(wait);
    box.setEscapeButton(wait);
    bool ended = false;
    if (job)
        QObject::connect(job, &SaveJob::finished, &box, [&box, &ended] {
            ended = true;
            box.done(QDialog::Accepted);
        });
    if (warner)
        warner(box);
    else
        box.exec();
    if (ended)
        return CloseAnswer::SaveEnded;
    return box.clickedButton()
            && box.buttonRole(box.clickedButton()) == QMessageBox::DestructiveRole
        ? CloseAnswer::Stop
        : CloseAnswer::Wait;
}

// A save's wait on the window's thread: the window's events go on while a job runs, its progress
// is in sight after progressDelay with a button that cancels, and closing the save's window asks
// whether to wait for the save or to stop it.
class SaveWait : public QObject
{
public:
    SaveWait(QWidget *parent, QString path, QString title, QString text, bool estimated)
        : parent(parent)
        , path(std::move(path))
        , title(std::move(title))
        , text(std::move(text))
        , estimated(estimated)
    {
        shower.setSingleShot(true);
        connect(&shower, &QTimer::timeout, this,
            [this] { EventTrap::run(this->parent, [this] { showProgress(); }); });
        ticker.setInterval(100);
        connect(&ticker, &QTimer::timeout, this,
            [this] { EventTrap::run(this->parent, [this] { update(); }); });
        qApp->installEventFilter(this);
    }
    ~SaveWait() override
    {
        qApp->removeEventFilter(this);
        hideProgress();
    }
    SaveWait(const SaveWait &) = delete;
    SaveWait &operator=(const SaveWait &) = delete;

    // Called before the job starts, as it makes the connection to the job's end.
    void watch(SaveJob *next)
    {
        job = next;
        QObject::disconnect(ending);
        ending = connect(job, &SaveJob::finished, this, [this] {
            woken = true;
            loop.quit();
        });
    }

    // Lets the window's events through until the job has ended (true) or the user has stopped
    // waiting (false). The program's end stops the job and waits for it here.
    bool wait(const QString &label)
    {
        phase = label;
        if (!shower.isActive() && !progress)
            shower.start(progressDelay);
        ticker.start();
        update();
        while (!job->hasEnded() && !(cancelled && !closing)) {
            woken = false;
            loop.exec();
            if (!woken) {
                // QCoreApplication::exit() ends every loop: the program is ending.
                programEnding = true;
                job->finishNow();
                break;
            }
        }
        ticker.stop();
        return job->hasEnded() && !cancelled;
    }

    // The progress goes before a warning asks for the user's attention.
    void hideProgress()
    {
        progressObject = nullptr;
        delete progress.data();
    }
    bool wasCancelled() const { return cancelled; }
    bool programEnds() const { return programEnding; }
    // The window whose close waited for the save: closed once the save is done, if the save wrote
    // its file or the user chose to stop it.
    void closeWaitingWindow(bool written)
    {
        if (closing && (written || cancelled))
            QTimer::singleShot(0, closing, [window = closing] {
                if (window)
                    window->close();
            });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QProgressDialog::cancel() hides the dialog and says so only when asked.
        // Compared as an object: a dialog being destroyed is a QProgressDialog no more.
        if (event->type() == QEvent::Hide && watched == progressObject)
            QTimer::singleShot(0, this, [this] {
                if (progress && progress->wasCanceled())
                    cancel();
            });
        if (event->type() != QEvent::Close || !watched->isWidgetType() || !parent)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || !holds(window))
            return false;
        event->ignore();
        if (closing)
            return true;
        closing = window;
        if (askOnClose(window, path, job) == CloseAnswer::Stop)
            cancel();
        return true;
    }

private:
    // Whether window is the parent's window or one above it.
    bool holds(QWidget *window) const
    {
        for (QWidget *widget = parent; widget; widget = widget->parentWidget())
            if (widget == window)
                return true;
        return false;
    }

    void cancel()
    {
        if (cancelled)
            return;
        cancelled = true;
        if (job)
            job->stop();
        if (closing) {
            // The window closes once the worker has removed what it made.
            phase = QStringLiteral("Das Speichern wird abgebrochen …");
            if (progress)
                progress->setCancelButton(nullptr);
            update();
        }
        woken = true;
        loop.quit();
    }

    void showProgress()
    {
        if (progress || job->hasEnded())
            return;
        progress = new QProgressDialog(parent);
        progressObject = progress.data();
        progress->setWindowTitle(title);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        // The bar is set directly: the dialog's own setValue() would let events through itself.
        bar = new QProgressBar(progress);
        bar->setRange(0, steps);
        progress->setBar(bar);
        if (!closing)
            progress->setCancelButtonText(QStringLiteral("Abbrechen"));
        else
            progress->setCancelButton(nullptr);
        connect(progress, &QProgressDialog::canceled, this, [this] { cancel(); });
        update();
        progress->show();
    }

    void update()
    {
        if (!progress)
            return;
        if (progress->wasCanceled()) {
            cancel();
            return;
        }
        const std::uint64_t written = job->written();
        const std::uint64_t total = std::max(job->total(), written);
        bar->setValue(total > 0 ? int(written * steps / total) : 0);
        QString label = phase;
        if (phase == text)
            label += QLatin1Char('\n')
                + (estimated && written < total ? QStringLiteral("%1 von etwa %2 geschrieben")
                                                : QStringLiteral("%1 von %2 geschrieben"))
                      .arg(bytesText(written), bytesText(total));
        if (progress->labelText() != label)
            progress->setLabelText(label);
    }

    static constexpr int steps = 1000;
    QPointer<QWidget> parent;
    const QString path;
    const QString title;
    const QString text;
    const bool estimated;
    QString phase;
    SaveJob *job = nullptr;
    QMetaObject::Connection ending;
    QEventLoop loop;
    QTimer shower;
    QTimer ticker;
    QPointer<QProgressDialog> progress;
    QObject *progressObject = nullptr;
    QProgressBar *bar = nullptr;
    bool woken = false;
    bool cancelled = false;
    bool programEnding = false;
    QPointer<QWidget> closing;
};

struct Texts
{
    QString title;
    QString progress;
    QString failure;
};

// Bytes of its own (shared with the caller's, which Qt copies before a change), in pieces.
class BytesSource : public ByteSource
{
public:
    explicit BytesSource(QByteArray bytes)
        : bytes(std::move(bytes))
        , pieces({ this->bytes.constData(), std::size_t(this->bytes.size()) })
    { }
    std::span<const char> next() override { return pieces.next(); }
    std::uint64_t total() const override { return pieces.total(); }

private:
    const QByteArray bytes;
    MemorySource pieces;
};

// Saves source to path as a whole on a thread of its own while the window's events go on, with
// the progress in sight after half a second and a button that cancels; a failure is shown in a
// warning, failure naming the file. A cancel returns at once: the job removes what it made when
// the call it waits in returns.
bool saveContent(QWidget *parent, const QString &path, std::unique_ptr<ByteSource> source,
    bool estimated, const Texts &texts)
{
    static const bool finishedAtTheEnd = [] {
        qAddPostRoutine(&finishLastSave);
        return true;
    }();
    Q_UNUSED(finishedAtTheEnd);
    const QPointer<QWidget> owner(parent);
    SaveWait wait(parent, path, texts.title, texts.progress, estimated);
    if (current && !current->hasEnded()) {
        // Keeps the job while it is waited for, whatever another save does meanwhile.
        const std::shared_ptr<SaveJob> previous = current;
        wait.watch(previous.get());
        const bool ended
            = wait.wait(QStringLiteral("Wartet, bis das vorige Speichern beendet ist …"));
        if (!ended || wait.programEnds()) {
            wait.closeWaitingWindow(false);
            return false;
        }
    }
    auto job = std::make_shared<SaveJob>(
        QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString(), std::move(source),
        *operations);
    wait.watch(job.get());
    job->start();
    current = job;
    wait.wait(texts.progress);
    if (!job->hasEnded()) {
        // The user stopped waiting: the job removes what it made once its call returns. Where
        // that is too late (the file has been moved into place and the old one has no second
        // name to come back by), the user hears of it then.
        QObject::connect(job.get(), &SaveJob::finished, job.get(), [job = job.get(), owner, path] {
            if (job->result().outcome == AtomicReplace::Outcome::Written)
                tellTooLate(owner, path);
        });
        return false;
    }
    wait.hideProgress();
    const bool cancelled = wait.wasCancelled();
    if (job->failure() && !cancelled)
        std::rethrow_exception(job->failure());
    const AtomicReplace::Result &result = job->result();
    // A stop asked for once the save was past putting the old file back: the window closes on a
    // saved file, and the user hears so first, having been told the old file would stay.
    if (cancelled && result.outcome == AtomicReplace::Outcome::Written)
        tellTooLate(owner, path);
    wait.closeWaitingWindow(result.outcome == AtomicReplace::Outcome::Written);
    switch (result.outcome) {
    case AtomicReplace::Outcome::Written:
        return true;
    case AtomicReplace::Outcome::Cancelled:
        return false;
    case AtomicReplace::Outcome::Failed:
        break;
    }
    if (cancelled)
        return false;
    // The unfinished file is gone before the warning asks for the user's attention.
    const QString target = QFile::decodeName(QByteArray::fromStdString(result.target));
    return warn(owner, texts.failure.arg(QDir::toNativeSeparators(path)),
        SaveFailure::reason(target, result.error));
}

} // namespace

LineTextWriter::Format ListSaver::formatFor(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? LineTextWriter::Format::Csv
                                                                     : LineTextWriter::Format::Text;
}

void ListSaver::saveAs(QWidget *parent, const LineStore &lines, const QString &name)
{
    const SaveDialog::FileType types[] = {
        { QStringLiteral("Textdatei (*.txt)"), QStringLiteral("txt") },
        { QStringLiteral("CSV-Datei (*.csv)"), QStringLiteral("csv") },
    };
    const QString path
        = SaveDialog::ask(parent, QStringLiteral("Liste speichern"), name, types).path;
    if (!path.isEmpty())
        save(parent, lines, path, formatFor(path));
}

bool ListSaver::save(
    QWidget *parent, const LineStore &lines, const QString &path, LineTextWriter::Format format)
{
    return saveContent(parent, path, std::make_unique<LineSource>(lines, format), true,
        { QStringLiteral("Liste speichern"), QStringLiteral("Die Liste wird gespeichert …"),
            QStringLiteral("Die Liste konnte nicht in „%1“ gespeichert werden.") });
}

bool ListSaver::saveBytes(QWidget *parent, const QByteArray &bytes, const QString &path)
{
    return saveContent(parent, path, std::make_unique<BytesSource>(bytes), false,
        { QStringLiteral("Datei speichern"), QStringLiteral("Die Datei wird gespeichert …"),
            QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden.") });
}

bool ListSaver::isSaving()
{
    return current && !current->hasEnded();
}

void ListSaver::waitForLastSave()
{
    if (current)
        current->finishNow(false);
}

void ListSaver::setFileOperationsForTesting(FileOperations *replacement)
{
    operations = replacement ? replacement : &FileOperations::system();
}

void ListSaver::setWarnerForTesting(Warner newWarner)
{
    warner = std::move(newWarner);
}

void ListSaver::setProgressDelayForTesting(int milliseconds)
{
    progressDelay = milliseconds;
}

#include "listsaver.moc"
