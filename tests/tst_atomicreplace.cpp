// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomicreplace.h"
#include "fileoperations.h"
#include "savedfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <stdexcept>

namespace {

using Outcome = AtomicReplace::Outcome;
using Step = AtomicReplace::Step;

// The real calls, each first handed to before(), which may make it fail by returning an error
// number; every call is counted, whatever its kind.
class WatchedFileOperations : public FileOperations
{
public:
    // Called with the number of the call (from 1) and its name; returns 0 or the error.
    std::function<int(int, const char *)> before = [](int, const char *) { return 0; };
    // Counts every call made through this object, unlink included, and gives each its number from
    // 1; a test picks out a call by the number before() is handed.
    int calls = 0;

    // Each wrapper below asks fails() first and skips the real call when it reports an error, so
    // the replace sees the system call's own -1 with errno set.
    int lstat(const char *path, struct stat *status) override
    {
        return fails("lstat") ? -1 : FileOperations::lstat(path, status);
    }
    ssize_t readlink(const char *path, char *buffer, size_t size) override
    {
        return fails("readlink") ? -1 : FileOperations::readlink(path, buffer, size);
    }
    int open(const char *path, int flags, mode_t mode) override
    {
        return fails("open") ? -1 : FileOperations::open(path, flags, mode);
    }
    ssize_t write(int descriptor, const void *data, size_t size) override
    {
        return fails("write") ? -1 : FileOperations::write(descriptor, data, size);
    }
    int fchmod(int descriptor, mode_t mode) override
    {
        return fails("fchmod") ? -1 : FileOperations::fchmod(descriptor, mode);
    }
    int fsync(int descriptor) override
    {
        return fails("fsync") ? -1 : FileOperations::fsync(descriptor);
    }
    int close(int descriptor) override
    {
        // The descriptor is closed before the failure is decided, so a close reported as failing
        // has still released it and no descriptor stays open across attempts.
        const int closed = FileOperations::close(descriptor);
        return fails("close") ? -1 : closed;
    }
    int link(const char *existing, const char *added) override
    {
        return fails("link") ? -1 : FileOperations::link(existing, added);
    }
    int rename(const char *from, const char *to) override
    {
        return fails("rename") ? -1 : FileOperations::rename(from, to);
    }
    int unlink(const char *path) override
    {
        // unlink takes a number like the other calls but is never handed to before(), so it can't
        // be made to fail, and before() sees a gap in the numbering where it falls.
        ++calls;
        return FileOperations::unlink(path);
    }

private:
    // Sets errno to whatever before() returned, 0 included; a real call that then fails sets errno
    // itself. On true the wrapper answers -1, and the replace reads this errno, which is how
    // failureNamesStepAndError finds EIO in result.error.
    bool fails(const char *name)
    {
        const int error = before(++calls, name);
        errno = error;
        return error != 0;
    }
};

// Bytes given in pieces, throwing instead of giving the piece numbered throwAt (from 1).
class ThrowingSource : public MemorySource
{
public:
    // Pieces of at most 1000 bytes, so the 5000 bytes the test gives come in five.
    ThrowingSource(std::span<const char> bytes, int throwAt)
        : MemorySource(bytes, 1000)
        , throwAt(throwAt)
    { }
    std::span<const char> next() override
    {
        // The count is raised before the check, so throwAt 1 throws on the very first request,
        // before any byte is handed out.
        if (++pieces == throwAt)
            throw std::runtime_error("the source failed");
        return MemorySource::next();
    }

private:
    // The request that throws, counted from 1 like pieces.
    int throwAt;
    // How many requests next() has had so far, the throwing one included.
    int pieces = 0;
};

// A view of the array's bytes, with no copy: the array must outlive the source built on it, as
// each test's local content does.
std::span<const char> spanOf(const QByteArray &bytes)
{
    return { bytes.constData(), std::size_t(bytes.size()) };
}

} // namespace

// The atomic replace on its own, without any widget: a cancel before any call, the result of a
// failure at each step, its progress, and exceptions from the source.
class TestAtomicReplace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Resetting the pointer deletes the temporary folder with whatever a test left in it, so every
    // test starts from a fresh one made in init().
    void cleanup() { folder.reset(); }
    void cancelAtEveryCall_data();
    void cancelAtEveryCall();
    void failureNamesStepAndError_data();
    void failureNamesStepAndError();
    void reportsProgressToTheEnd();
    void exceptionFromTheSourceLeavesNothing();

private:
    std::unique_ptr<QTemporaryDir> folder;
    // The bytes every replace must leave whole when it fails, is cancelled or throws.
    const QByteArray old = "the old file, which must come through whole\n";
    // A letter outside ASCII, so the path reaches the replace as bytes from QFile::encodeName.
    const QString name = QStringLiteral("Würfelzahlen.txt");
};

void TestAtomicReplace::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void TestAtomicReplace::cancelAtEveryCall_data()
{
    // Whether a file stands at the target before the replace.
    QTest::addColumn<bool>("oldFile");
    // Whether the replace is handed a symbolic link to the file rather than the file's own path.
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("size");
    // As on FAT: the old file gets no second name.
    QTest::addColumn<bool>("noHardLinks");
    // 5000 bytes in pieces of 1024 give five pieces, so cancel points fall between the writes as
    // well as between the other steps.
    QTest::newRow("replacing") << true << false << 5000 << false;
    QTest::newRow("new file") << false << false << 5000 << false;
    // 2500 bytes make three pieces: 1024, 1024 and 452.
    QTest::newRow("replacing through a link") << true << true << 2500 << false;
    // No bytes at all, so no write lies between the other calls.
    QTest::newRow("empty content") << true << false << 0 << false;
    QTest::newRow("replacing without hard links") << true << false << 5000 << true;
    QTest::newRow("new file without hard links") << false << false << 5000 << true;
}

void TestAtomicReplace::cancelAtEveryCall()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, throughLink);
    QFETCH(int, size);
    QFETCH(bool, noHardLinks);
    // The real file; with throughLink, path is the link and the replace must reach the file behind
    // it.
    const QString file = folder->filePath(name);
    const QString link = QStringLiteral("Verweis.txt");
    const QString path = throughLink ? folder->filePath(link) : file;
    // The letters a to z in turn, so bytes written out of place or twice would not match.
    QByteArray content(size, 'n');
    for (int k = 0; k < size; ++k)
        content[k] = char('a' + k % 26);
    // The names a cancelled replace must leave, the link's ahead of the file's, the order
    // entries() is compared in.
    QStringList before = oldFile ? QStringList { name } : QStringList();
    if (throughLink)
        before.prepend(link);

    // The cancel comes before the call numbered cancelAt, for each call a replace makes in turn
    // and once after the last.
    bool requested = true;
    // Ends on the first attempt whose cancel point lies past every call, where no stop was
    // requested; that last run checks a replace left alone.
    for (int cancelAt = 1; requested; ++cancelAt) {
        const QByteArray attempt = "cancel before call " + QByteArray::number(cancelAt);
        // Bounds the attempts, so a replace that keeps making calls fails the test instead of
        // looping on.
        QVERIFY2(cancelAt < 1000, attempt.constData());
        // Each attempt starts from an empty folder, so leftovers of the last one can't pass for
        // this one's.
        QDir(folder->path()).removeRecursively();
        QVERIFY(QDir().mkpath(folder->path()));
        if (oldFile)
            writeFile(file, old);
        // The link holds the file's bare name, so it resolves inside the folder.
        if (throughLink)
            QVERIFY(QFile::link(name, path));

        WatchedFileOperations files;
        std::stop_source stop;
        // The number of the move's call, once made.
        int move = 0;
        files.before = [&](int call, const char *kind) {
            // before() runs ahead of the call with this number, so a stop requested here lets call
            // cancelAt - 1 go through and the cancel meets call cancelAt.
            if (call == cancelAt - 1)
                stop.request_stop();
            // Only the first rename is kept.
            if (move == 0 && qstrcmp(kind, "rename") == 0)
                move = call;
            // Without hard links every link call answers EPERM; such rows still expect a written
            // file when nothing cancels.
            return noHardLinks && qstrcmp(kind, "link") == 0 ? EPERM : 0;
        };
        // No call has number 0, so for cancelAt 1 the stop is requested before the replace begins.
        if (cancelAt == 1)
            stop.request_stop();
        MemorySource source(spanOf(content), 1024);
        const AtomicReplace::Result result = AtomicReplace(files).replace(
            QFile::encodeName(path).toStdString(), source, {}, stop.get_token());
        // False only when cancelAt - 1 is past the last call, which also ends the loop.
        requested = stop.stop_requested();
        // Only a cancel after the move of a file that has no second name comes too late, or
        // one that never came.
        const bool tooLate
            = !requested || (noHardLinks && oldFile && move != 0 && cancelAt - 1 >= move);

        // With no second name the old file is gone once the rename runs. Example: with the rename
        // as call 12, a stop requested in before() of call 12 (cancelAt 13) still lets that rename
        // run, and from there on Written is expected.
        QVERIFY2(result.outcome == (tooLate ? Outcome::Written : Outcome::Cancelled),
            attempt.constData());
        if (!tooLate) {
            // A cancel leaves the folder exactly as it was: no temporary names, and the old bytes
            // in the file.
            QVERIFY2(entries(folder->path()) == before,
                (attempt + ": " + entries(folder->path()).join(' ').toUtf8()).constData());
            if (oldFile)
                QVERIFY2(contents(file) == old, attempt.constData());
        } else {
            // Too late to cancel, or not cancelled: the new file is in place and stays.
            QVERIFY2(cancelAt > 3, attempt.constData());
            // Through a link, the result names the file the link leads to, not the link.
            QVERIFY2(result.target == QFile::encodeName(file).toStdString(), attempt.constData());
            QVERIFY2(contents(file) == content, attempt.constData());
            QStringList after { name };
            if (throughLink)
                after.prepend(link);
            QVERIFY2(entries(folder->path()) == after, attempt.constData());
        }
        // The link itself survives every attempt; only the file behind it is replaced.
        if (throughLink)
            QVERIFY2(QFileInfo(path).isSymLink(), attempt.constData());
    }
}

void TestAtomicReplace::failureNamesStepAndError_data()
{
    // The kind of call to fail, as its wrapper names it.
    QTest::addColumn<QByteArray>("call");
    // Which call of that kind fails, from 1.
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("step");
    QTest::newRow("lstat") << QByteArray("lstat") << 1 << int(Step::Inspect);
    QTest::newRow("readlink") << QByteArray("readlink") << 1 << int(Step::Inspect);
    // The first open is the folder's and the second the new file's: the replace opens the folder
    // before it creates the file.
    QTest::newRow("opening the folder") << QByteArray("open") << 1 << int(Step::OpenFolder);
    QTest::newRow("creating the file") << QByteArray("open") << 2 << int(Step::Create);
    QTest::newRow("fchmod") << QByteArray("fchmod") << 1 << int(Step::Permissions);
    QTest::newRow("the first write") << QByteArray("write") << 1 << int(Step::Write);
    // 5000 bytes in pieces of 2000 give writes of 2000, 2000 and 1000, so this fails the last of
    // them.
    QTest::newRow("the third write") << QByteArray("write") << 3 << int(Step::Write);
    // The file is synced before the folder; the second fsync is the folder's.
    QTest::newRow("syncing the file") << QByteArray("fsync") << 1 << int(Step::Sync);
    QTest::newRow("closing the file") << QByteArray("close") << 1 << int(Step::Close);
    QTest::newRow("the second name") << QByteArray("link") << 1 << int(Step::KeepOld);
    QTest::newRow("the move") << QByteArray("rename") << 1 << int(Step::Move);
    QTest::newRow("syncing the folder") << QByteArray("fsync") << 2 << int(Step::SyncFolder);
    // Closing the folder after its sync is reported under the same step as the sync.
    QTest::newRow("closing the folder") << QByteArray("close") << 2 << int(Step::SyncFolder);
}

void TestAtomicReplace::failureNamesStepAndError()
{
    QFETCH(QByteArray, call);
    QFETCH(int, nth);
    QFETCH(int, step);
    const QString file = folder->filePath(name);
    const QString path = folder->filePath(QStringLiteral("Verweis.txt"));
    // Every row replaces through the link, so readlink has a call to fail.
    writeFile(file, old);
    QVERIFY(QFile::link(name, path));
    WatchedFileOperations files;
    int seen = 0;
    // The lambda's parameter hides the member name. ++seen runs only for calls of the kind asked
    // for, so nth counts among those alone; every other call goes through.
    files.before = [&](int, const char *name) { return name == call && ++seen == nth ? EIO : 0; };
    const QByteArray content(5000, 'x');
    MemorySource source(spanOf(content), 2000);
    const AtomicReplace::Result result
        = AtomicReplace(files).replace(QFile::encodeName(path).toStdString(), source);

    // Whatever step fails, the old file keeps its bytes and the folder holds only the link and the
    // file.
    QCOMPARE(int(result.outcome), int(Outcome::Failed));
    QCOMPARE(int(result.step), step);
    QCOMPARE(result.error, EIO);
    QCOMPARE(contents(file), old);
    QCOMPARE(entries(folder->path()), (QStringList { QStringLiteral("Verweis.txt"), name }));
}

void TestAtomicReplace::reportsProgressToTheEnd()
{
    const QString file = folder->filePath(name);
    const QByteArray content(10000, 'x');
    MemorySource source(spanOf(content), 3000);
    QList<std::pair<std::uint64_t, std::uint64_t>> reports;
    const auto progress = [&](std::uint64_t written, std::uint64_t total) {
        reports.append({ written, total });
    };
    // The real system calls, with no wrapper.
    const AtomicReplace::Result result
        = AtomicReplace(FileOperations::system())
              .replace(QFile::encodeName(file).toStdString(), source, progress);
    QCOMPARE(int(result.outcome), int(Outcome::Written));
    QCOMPARE(contents(file), content);
    // One report before the first write, then one after each piece of 3000, 3000, 3000 and 1000
    // bytes; the total is known from the first.
    const QList<std::pair<std::uint64_t, std::uint64_t>> expected { { 0, 10000 }, { 3000, 10000 },
        { 6000, 10000 }, { 9000, 10000 }, { 10000, 10000 } };
    QCOMPARE(reports, expected);
}

void TestAtomicReplace::exceptionFromTheSourceLeavesNothing()
{
    const QString file = folder->filePath(name);
    const QByteArray content(5000, 'x');
    // A throw before each of the five pieces, and at 6 on the request after the fifth, so thrown
    // holds only if the replace asks once more after the last piece.
    for (int throwAt = 1; throwAt <= 6; ++throwAt) {
        // Written afresh each round, so every round starts from the old file.
        writeFile(file, old);
        ThrowingSource source(spanOf(content), throwAt);
        bool thrown = false;
        try {
            AtomicReplace(FileOperations::system())
                .replace(QFile::encodeName(file).toStdString(), source);
        } catch (const std::runtime_error &) {
            thrown = true;
        }
        // Only std::runtime_error is caught, so anything else escaping the replace fails the test.
        QVERIFY(thrown);
        // The exception leaves the old file whole and no other name in the folder.
        QCOMPARE(contents(file), old);
        QCOMPARE(entries(folder->path()), QStringList { name });
    }
}

// A main without a GUI: nothing here needs a widget.
QTEST_GUILESS_MAIN(TestAtomicReplace)
#include "tst_atomicreplace.moc"
