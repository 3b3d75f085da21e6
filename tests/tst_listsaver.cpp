// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "documentsfolder.h"
#include "fileoperations.h"
#include "listsaver.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "savedfiles.h"
#include "savedialog.h"
#include "slowfileoperations.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <charconv>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using Format = LineTextWriter::Format;

// A small tmpfs of the test's own on folder, unmounted again at the end. Mounting needs root.
class TmpfsMount
{
public:
    // Mounts a tmpfs on folder only when the process runs as root and mount exits with 0, passing
    // options to -o as given (the tests use "size=256k"); otherwise mounted stays false and the
    // caller is expected to skip.
    TmpfsMount(const QString &folder, const QString &options)
        : folder(folder)
    {
        // The root check comes first, so an ordinary user never even starts mount.
        mounted = geteuid() == 0 && run({ "-t", "tmpfs", "-o", options, "tmpfs", folder });
    }
    // Unmounts only what this object mounted; umount's exit status is not looked at.
    ~TmpfsMount()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), { folder });
    }
    // Copying is deleted so that exactly one object owns the mount and unmounts it once.
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    // Remounts the same folder read-only; files written before the remount stay in place and
    // readable, but new files and writes are refused. Returns whether mount exited with 0.
    bool remountReadOnly() { return run({ "-o", "remount,ro", folder }); }

    // True only after a successful mount; failureWarnsAndKeepsTheOldFile skips the row when it
    // stays false.
    bool mounted = false;

private:
    // QProcess::execute blocks until mount ends and returns its exit code, or a negative value
    // when it cannot start or crashes, so only a clean exit of 0 counts as success.
    static bool run(const QStringList &arguments)
    {
        return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
    }
    QString folder;
};

// Runs the process as another user until destroyed (root only), for permissions that root
// itself passes through.
class EffectiveUser
{
public:
    // Switches only the effective user id, so the real root id stays and the switch back to 0 is
    // allowed.
    explicit EffectiveUser(uid_t user) { QVERIFY(seteuid(user) == 0); }
    // Restores root when the object goes; it assumes the process was root when constructed.
    ~EffectiveUser() { QVERIFY(seteuid(0) == 0); }
    EffectiveUser(const EffectiveUser &) = delete;
    EffectiveUser &operator=(const EffectiveUser &) = delete;
};

// The real calls of a save, but the failAt-th call of one kind fails with error instead: as a
// disk would, a failing close still closes. Every write takes at most 64 KiB and 3 bytes, so
// that a save writes in pieces as it does on a disk that is filling up.
class FaultyFileOperations : public FileOperations
{
public:
    // One value per overridden call; a FaultyFileOperations makes calls of just one of these kinds
    // fail.
    enum Kind { Lstat, Readlink, Open, Write, Fchmod, Fsync, Close, Link, Rename };

    // failAt counts from 1: with failAt 1 the first call of that kind fails, with failAt 3 the
    // third; calls of other kinds go through untouched.
    FaultyFileOperations(Kind kind, int failAt, int error)
        : kind(kind)
        , failAt(failAt)
        , error(error)
    { }

    int lstat(const char *path, struct stat *status) override
    {
        return fails(Lstat) ? -1 : FileOperations::lstat(path, status);
    }
    ssize_t readlink(const char *path, char *buffer, size_t size) override
    {
        return fails(Readlink) ? -1 : FileOperations::readlink(path, buffer, size);
    }
    int open(const char *path, int flags, mode_t mode) override
    {
        return fails(Open) ? -1 : FileOperations::open(path, flags, mode);
    }
    // The real write gets at most 65,539 bytes, so a 1 MiB buffer takes 16 writes (16 × 65,539 =
    // 1,048,624), the last one shorter; the save has to carry on after each short count, and the
    // pieces never end on a power-of-two offset.
    ssize_t write(int descriptor, const void *data, size_t size) override
    {
        return fails(Write)
            ? -1
            : FileOperations::write(descriptor, data, std::min(size, size_t(65536 + 3)));
    }
    int fchmod(int descriptor, mode_t mode) override
    {
        return fails(Fchmod) ? -1 : FileOperations::fchmod(descriptor, mode);
    }
    int fsync(int descriptor) override
    {
        return fails(Fsync) ? -1 : FileOperations::fsync(descriptor);
    }
    // The descriptor is closed for real before the failure is reported, so after a failed close
    // the save must not close it again.
    int close(int descriptor) override
    {
        const int closed = FileOperations::close(descriptor);
        return fails(Close) ? -1 : closed;
    }
    int link(const char *existing, const char *added) override
    {
        return fails(Link) ? -1 : FileOperations::link(existing, added);
    }
    int rename(const char *from, const char *to) override
    {
        return fails(Rename) ? -1 : FileOperations::rename(from, to);
    }

    // Set once the chosen call has failed; the callers' loops read it to learn whether a save
    // still reached call number failAt, and stop once it did not.
    bool fired = false;

private:
    // Counts only calls of the chosen kind. The failAt-th sets errno to the given error and
    // reports failure; later calls push the count past failAt and pass, so each object fails at
    // most one call.
    bool fails(Kind called)
    {
        if (called != kind || ++calls != failAt)
            return false;
        fired = true;
        errno = error;
        return true;
    }

    Kind kind;
    int failAt;
    int error;
    // Calls of the chosen kind so far, compared with failAt after each increment.
    int calls = 0;
};

// The text of count lines of one run of fours, formed here on its own.
QByteArray foursText(int count)
{
    // At most ten bytes a line: up to five digits and the five characters ":  4\n".
    QByteArray text;
    text.reserve(qsizetype(count) * 10);
    char line[16];
    for (int row = 0; row < count; ++row) {
        // Line numbers count from 1 and wrap at 65,536: the 65,535th line is numbered 65535, the
        // next 0. The end pointer leaves five bytes free for the suffix copied after the digits.
        char *end = std::to_chars(line, line + sizeof line - 5, (row + 1) % 65536).ptr;
        end = std::copy_n(":  4\n", 5, end);
        text.append(line, end - line);
    }
    return text;
}

// The most lines of fours whose text takes at most bytes.
int foursWithin(qsizetype bytes)
{
    // Adds line lengths one by one, using the same wrapped line number as foursText for the digit
    // count, and stops before the line that would pass bytes; zero bytes gives zero lines.
    int count = 0;
    qsizetype size = 0;
    for (;;) {
        int digits = 1;
        // Counts the digits of the line's number: 9 has one, 10 two, 65535 five.
        for (int counter = (count + 1) % 65536; counter >= 10; counter /= 10)
            ++digits;
        const qsizetype line = digits + 4;
        if (size + line > bytes)
            return count;
        size += line;
        ++count;
    }
}

// The progress dialog in sight, if any.
QProgressDialog *visibleProgress()
{
    // Looks at every top-level window and returns the first visible progress dialog; before the
    // progress delay has run out, or after it closed, there is none and the result is nullptr.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<QProgressDialog *>(widget);
            progress && progress->isVisible())
            return progress;
    return nullptr;
}

} // namespace

// Saving a list to a file, through the real file system: both formats, both ways of asking,
// and every way a save can fail without losing the file that was there.
class TestListSaver : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: points the settings folder at an empty temporary folder.
    void initTestCase();
    // Runs before each test: a new shown list with four lines, a new temporary folder and a warner
    // that records rather than shows.
    void init();
    // Runs after each test: waits for any save thread, checks no settings were written and puts
    // every testing hook back.
    void cleanup();
    void savesByMenuAndByKey_data();
    void savesByMenuAndByKey();
    void emptyListSaves_data();
    void emptyListSaves();
    void cancelledDialogWritesNothing();
    void failureWarnsAndKeepsTheOldFile_data();
    void failureWarnsAndKeepsTheOldFile();
    void cancelledSaveKeepsTheOldFile();
    void everyFailingCallKeepsTheOldFile_data();
    void everyFailingCallKeepsTheOldFile();
    void savesWhereFilesHaveNoSecondName();
    void keepsTheOldFilesPermissions();
    void realCallsFailBeneath_data();
    void realCallsFailBeneath();
    void changesDuringSaveLeaveTheFileAsTheListWas_data();
    void changesDuringSaveLeaveTheFileAsTheListWas();
    void windowAnswersDuringEveryCall_data();
    void windowAnswersDuringEveryCall();
    void cancelDuringEveryCallKeepsTheOldFile_data();
    void cancelDuringEveryCallKeepsTheOldFile();
    void closingDuringSaveAsks_data();
    void closingDuringSaveAsks();
    void closingAsksNoLongerThanTheSaveRuns_data();
    void closingAsksNoLongerThanTheSaveRuns();
    void closingAfterTheSaveEndedAsksNothing();
    void secondSaveWaitsForTheFirst();

private:
    // The text the list puts on the clipboard for all its lines, which a text save must match byte
    // for byte.
    QString expectedCopy();

    // Recreated in init for each test and destroyed in cleanup, after the save thread has ended.
    std::unique_ptr<NumberList> list;
    // A fresh folder per test, so files left by one test cannot pass the next one's listing
    // checks.
    std::unique_ptr<QTemporaryDir> folder;
    // Lives for the whole run, since XDG_CONFIG_HOME points at it from initTestCase on.
    QTemporaryDir configuration;
    // Texts of the warning boxes the warner was given, in order; cleared in init and by tests that
    // save several times.
    QStringList warnings;
    // What the file dialog proposed, as recorded by the chooser in savesByMenuAndByKey.
    QStringList proposed;
};

void TestListSaver::initTestCase()
{
    // Where a settings file would go; every test checks it stays empty.
    QVERIFY(configuration.isValid());
    // Set before any list is made, so anything that writes settings in XDG_CONFIG_HOME lands in
    // this empty folder, which cleanup checks after each test.
    qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
}

void TestListSaver::init()
{
    // Two runs of numbers 1 to 6, the first with three lines and the second with one; line numbers
    // start again at each run, which gives the text "1:  3\n2:  1\n3:  6\n1:  6\n" that several
    // tests expect.
    list = std::make_unique<NumberList>();
    list->setCaption(QStringLiteral("Würfelzahlen"));
    list->resize(130, 230);
    list->show();
    // Key clicks and context menus reach the list only once its window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    list->lines()->appendRun(std::vector<std::uint16_t> { 3, 1, 6 }, { 1, 6 });
    list->lines()->appendRun(std::vector<std::uint16_t> { 6 }, { 1, 6 });
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    warnings.clear();
    proposed.clear();
    // Every warning the saver would show must be a warning icon with just an Ok button; its text
    // is recorded instead of the box being shown, so no test blocks on a modal box.
    ListSaver::setWarnerForTesting([this](QMessageBox &box) {
        QCOMPARE(box.icon(), QMessageBox::Warning);
        QCOMPARE(box.standardButtons(), QMessageBox::Ok);
        warnings << box.text();
    });
}

void TestListSaver::cleanup()
{
    // A cancelled save's thread may still be at work with the test's file operations.
    ListSaver::waitForLastSave();
    QCOMPARE(entries(configuration.path()), QStringList());
    SaveDialog::setChooserForTesting({});
    ListSaver::setWarnerForTesting({});
    // Puts back the delay that several tests set to 0 to show the progress at once.
    ListSaver::setProgressDelayForTesting(500);
    ListSaver::setFileOperationsForTesting(nullptr);
    // The list goes before the folder, once no save is running any more.
    list.reset();
    folder.reset();
}

QString TestListSaver::expectedCopy()
{
    // Cleared first, so a copy that put nothing on the clipboard yields an empty string and not an
    // earlier test's text.
    QGuiApplication::clipboard()->clear();
    list->copyAll();
    return QGuiApplication::clipboard()->text();
}

void TestListSaver::savesByMenuAndByKey_data()
{
    // byKey picks Ctrl+S over the context menu; name is what the user chooses; bytes are the
    // file's expected contents.
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray text = "1:  3\n2:  1\n3:  6\n1:  6\n";
    // In CSV each row is a run number, a line number and the value; the range and the further
    // settings are filled only on the first line of each run, and the header is the only line in
    // the text.
    const QByteArray csv = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel\n"
                           "1;1;3;1;6;nein;;;\n1;2;1;;;;;;\n1;3;6;;;;;;\n2;1;6;1;6;nein;;;\n";
    QTest::newRow("menu, text") << false << "Würfelzahlen.txt" << text;
    QTest::newRow("menu, csv") << false << "wuerfel.csv" << csv;
    // The format follows the chosen name's extension: "liste" without one is saved as text, and
    // "LISTE.CSV" in capitals still gives CSV.
    QTest::newRow("Ctrl+S, text") << true << "liste" << text;
    QTest::newRow("Ctrl+S, CSV in capitals") << true << "LISTE.CSV" << csv;
}

void TestListSaver::savesByMenuAndByKey()
{
    QFETCH(bool, byKey);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = folder->filePath(name);
    QString proposedFolder;
    bool asksBeforeReplacing = false;
    // Stands in for the modal file dialog: records its title, filters, proposed name, folder and
    // whether it confirms overwrites, then answers with path as if the user had chosen it.
    SaveDialog::setChooserForTesting([&](QFileDialog &dialog) {
        proposed << dialog.windowTitle() << dialog.nameFilters()
                 << QFileInfo(dialog.selectedFiles().value(0)).fileName();
        proposedFolder = dialog.directory().canonicalPath();
        // Only a save-mode dialog that keeps the overwrite confirmation counts as asking before
        // replacing.
        asksBeforeReplacing = dialog.acceptMode() == QFileDialog::AcceptSave
            && !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        return path;
    });
    if (byKey)
        QTest::keyClick(list.get(), Qt::Key_S, Qt::ControlModifier);
    else
        chooseFromContextMenu(list.get(), QStringLiteral("Speichern unter…"));

    // Both ways of asking open the same dialog, whose proposed name is the caption with ".txt",
    // whatever name is chosen afterwards.
    QCOMPARE(proposed,
        (QStringList {
            "Liste speichern", "Textdatei (*.txt)", "CSV-Datei (*.csv)", "Würfelzahlen.txt" }));
    // The documents folder as xdg-user-dir names it (tst_documentsfolder), else the home folder.
    QCOMPARE(proposedFolder, QDir(DocumentsFolder::path()).canonicalPath());
    QVERIFY(asksBeforeReplacing);
    QCOMPARE(contents(path), bytes);
    // Only the text format has a clipboard counterpart to compare with; CSV is checked only by its
    // bytes.
    if (ListSaver::formatFor(path) == Format::Text)
        QCOMPARE(QString::fromUtf8(bytes), expectedCopy());
    QCOMPARE(warnings, QStringList());
    // The chosen file is the only entry left, so no temporary file remains beside it.
    QCOMPARE(entries(folder->path()), QStringList { name });
}

void TestListSaver::emptyListSaves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // An empty list gives an empty text file and a CSV file that holds only the header.
    QTest::newRow("text") << "leer.txt" << QByteArray();
    QTest::newRow("csv") << "leer.csv"
                         << QByteArray("Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;"
                                       "Würfel\n");
}

void TestListSaver::emptyListSaves()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // Clears the four lines that init added, before the save.
    list->lines()->clear();
    const QString path = folder->filePath(name);
    QVERIFY(ListSaver::save(list.get(), list->lines()->store(), path, ListSaver::formatFor(path)));
    QCOMPARE(contents(path), bytes);
    // The file exists even though empty, so a missing file does not pass as empty contents.
    QVERIFY(QFileInfo::exists(path));
}

void TestListSaver::cancelledDialogWritesNothing()
{
    // A chooser returning an empty name is a cancelled dialog: nothing is written and nothing is
    // warned.
    SaveDialog::setChooserForTesting([](QFileDialog &) { return QString(); });
    QTest::keyClick(list.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(entries(folder->path()), QStringList());
    QCOMPARE(warnings, QStringList());
}

void TestListSaver::failureWarnsAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    // failure is the key the test sets up from; reason is the text the warning must show after
    // "Grund: ".
    QTest::newRow("the name is a folder") << "folder"
                                          << "Unter diesem Namen gibt es schon einen Ordner.";
    QTest::newRow("the folder vanished") << "vanished"
                                         << "Den Ordner gibt es nicht (mehr).";
    QTest::newRow("read-only file system") << "read-only"
                                           << "Das Dateisystem ist schreibgeschützt.";
    QTest::newRow("no permission") << "permission"
                                   << "Die Berechtigung fehlt, hier zu schreiben.";
    QTest::newRow("full file system") << "full"
                                      << "Auf dem Datenträger ist nicht genug Platz frei.";
    // "full, N lines" fills the file system first and saves a list of N lines; a "link, " prefix
    // saves through a symbolic link outside the mount.
    QTest::newRow("full file system, 14 lines")
        << "full, 14 lines"
        << "Auf dem Datenträger ist nicht genug Platz frei.";
    QTest::newRow("full file system, 1,500 lines")
        << "full, 1500 lines"
        << "Auf dem Datenträger ist nicht genug Platz frei.";
    QTest::newRow("link into a full file system")
        << "link, full, 14 lines"
        << "Auf dem Datenträger ist nicht genug Platz frei.";
    QTest::newRow("link into a read-only file system") << "link, read-only"
                                                       << "Das Dateisystem ist schreibgeschützt.";
}

void TestListSaver::failureWarnsAndKeepsTheOldFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    // The save's folder is a subfolder, so it can be a mount point or lose its permissions on its
    // own.
    const QString place = folder->filePath(QStringLiteral("place"));
    QVERIFY(QDir().mkpath(place));
    QString path = place + QStringLiteral("/Würfelzahlen.txt");
    const QByteArray old = "the old file, which must come through whole\n";
    std::unique_ptr<TmpfsMount> mount;
    std::unique_ptr<EffectiveUser> asUser;

    // A link in the test's folder to the file on the small file system, which is replaced.
    const bool throughLink = failure.startsWith(QLatin1String("link, "));
    const QString linkPath = folder->filePath(QStringLiteral("Verweis.txt"));
    if (throughLink)
        failure = failure.mid(6);

    // The read-only and the full file systems are small tmpfs mounts of the test's own, which
    // only root can make; the old file is written before the mount is filled or made read-only.
    if (failure == QLatin1String("read-only") || failure.startsWith(QLatin1String("full"))) {
        if (geteuid() != 0)
            QSKIP("a read-only or full file system needs root to mount a small tmpfs");
        mount = std::make_unique<TmpfsMount>(place, QStringLiteral("size=256k"));
        if (!mount->mounted)
            QSKIP("mounting a tmpfs failed");
        // The old file goes in before the file system is filled or made read-only, since neither
        // would let it be written afterwards.
        writeFile(path, old);
    }
    // A folder with the file's own name stands where the file would go; there is then no old file
    // to compare.
    if (failure == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (failure == QLatin1String("vanished")) {
        path = place + QStringLiteral("/gone/Würfelzahlen.txt");
    } else if (failure == QLatin1String("read-only")) {
        QVERIFY(mount->remountReadOnly());
    } else if (failure == QLatin1String("permission")) {
        // Read and search only: the old file exists and stays readable, but nothing new can be
        // created in the folder.
        writeFile(path, old);
        QVERIFY(QFile::setPermissions(place, QFile::ReadOwner | QFile::ExeOwner));
    } else if (failure == QLatin1String("full")) {
        // About a megabyte of text into what is left of 256 KiB, with the progress in sight.
        list->lines()->appendRun(100000, { 1, 6 }, [] { return 4; });
        // A delay of 0 shows the progress at once, so the check below also proves that the
        // progress was closed before the warning.
        ListSaver::setProgressDelayForTesting(0);
    } else {
        // A short list on a file system that is full to the last block, as a short save is
        // written in one piece.
        QFile filler(place + QStringLiteral("/Füllung"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush())
            ;
        filler.close();
        // Takes the second space-separated word, so "full, 14 lines" gives 14; the run adds that
        // many lines less the four from init, 10 fives for 14 lines.
        const int count = failure.section(QLatin1Char(' '), 1, 1).toInt();
        list->lines()->appendRun(
            std::size_t(count - list->lines()->lineCount()), { 1, 6 }, [] { return 5; });
    }
    if (throughLink) {
        // A symbolic link at linkPath to the absolute path of the file on the mount; the save is
        // then asked for the link's path.
        QVERIFY(QFile::link(path, linkPath));
        path = linkPath;
    }
    const QStringList linkFolder = entries(folder->path());
    // The folder's contents before the save, old and filler files included, to prove nothing is
    // left behind.
    const QStringList before = QFileInfo(place).isDir() ? entries(place) : QStringList();
    const int lines = list->lines()->lineCount();
    QStringList dialogsBesideWarning;
    // Replaces init's warner: besides recording the text, it notes every other visible top-level
    // window, which must be none while the warning is up.
    ListSaver::setWarnerForTesting([&](QMessageBox &box) {
        warnings << box.text();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != list.get())
                dialogsBesideWarning << widget->windowTitle();
    });

    // Root writes through file permissions, so that save runs as an ordinary user.
    if (failure == QLatin1String("permission") && geteuid() == 0)
        asUser = std::make_unique<EffectiveUser>(65534);
    // A failed save returns false and warns once, with the path between German quotes and the
    // reason after "Grund: ".
    QVERIFY(!ListSaver::save(list.get(), list->lines()->store(), path, Format::Text));
    asUser.reset();

    QCOMPARE(warnings.size(), 1);
    QVERIFY2(
        warnings.first().contains(QStringLiteral("„%1“").arg(path)), qPrintable(warnings.first()));
    QCOMPARE(warnings.first().section(QStringLiteral("Grund: "), 1), reason);
    // The warning is the only dialog: the progress of the save has closed before it.
    QCOMPARE(dialogsBesideWarning, QStringList());
    // A failed save leaves the list itself unchanged.
    QCOMPARE(list->lines()->lineCount(), lines);
    // Those two rows had no old file, so only the others compare contents.
    if (failure != QLatin1String("folder") && failure != QLatin1String("vanished"))
        QCOMPARE(contents(path), old);
    // No temporary file stays behind, and a link stays a link.
    if (QFileInfo(place).isDir())
        QCOMPARE(entries(place), before);
    QCOMPARE(entries(folder->path()), linkFolder);
    if (throughLink)
        QVERIFY(QFileInfo(linkPath).isSymLink());
    // Gives the folder back its write permission so that the temporary folder can be removed;
    // harmless for rows that never took it away.
    QFile::setPermissions(place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestListSaver::cancelledSaveKeepsTheOldFile()
{
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    const QByteArray old = "old\n";
    writeFile(path, old);
    // Several chunks of text, so that the progress dialog is shown before the end.
    list->lines()->appendRun(2000000, { 1, 6 }, [] { return 2; });
    ListSaver::setProgressDelayForTesting(0);
    // As on a slow disk, so that the cancel comes before the end.
    SlowFileOperations slow(std::chrono::milliseconds(20));
    ListSaver::setFileOperationsForTesting(&slow);
    bool cancelled = false;
    QTimer cancel;
    // The timer fires each time the event loop runs while the save waits; it cancels whatever
    // progress is on screen and checks its title first.
    connect(&cancel, &QTimer::timeout, list.get(), [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<QProgressDialog *>(widget);
                progress && progress->isVisible()) {
                QCOMPARE(progress->windowTitle(), QStringLiteral("Liste speichern"));
                progress->cancel();
                cancelled = true;
            }
    });
    cancel.start(0);

    // A cancelled save returns false and warns of nothing.
    QVERIFY(!ListSaver::save(list.get(), list->lines()->store(), path, Format::Text));
    QVERIFY(cancelled);
    // The save returns at once; its thread removes the new file when its call returns.
    ListSaver::waitForLastSave();
    QCOMPARE(contents(path), old);
    QCOMPARE(entries(folder->path()), QStringList { QStringLiteral("Würfelzahlen.txt") });
    QCOMPARE(warnings, QStringList());
}

void TestListSaver::everyFailingCallKeepsTheOldFile_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("oldFile");
    // Sizes either side of 16 KiB and 1 MiB, so the rows end just below and just above those
    // boundaries.
    const qsizetype buffer = 16 * 1024;
    const qsizetype chunk = 1024 * 1024;
    QTest::addColumn<bool>("asBytes");
    // Saved through a symbolic link beside the file, which is followed.
    QTest::addColumn<bool>("throughLink");
    // Columns are lines, whether an old file exists, whether saveBytes is used instead of save,
    // and whether the path is a link.
    QTest::newRow("no lines") << 0 << true << false << false;
    QTest::newRow("one line") << 1 << true << false << false;
    QTest::newRow("14 lines") << 14 << true << false << false;
    QTest::newRow("14 lines, no old file") << 14 << false << false << false;
    QTest::newRow("just under 16 KiB") << foursWithin(buffer - 1) << true << false << false;
    QTest::newRow("just over 16 KiB") << foursWithin(buffer) + 1 << true << false << false;
    QTest::newRow("just under a chunk") << foursWithin(chunk - 1) << true << false << false;
    QTest::newRow("just over a chunk") << foursWithin(chunk) + 1 << true << false << false;
    QTest::newRow("several chunks, no old file")
        << foursWithin(3 * chunk + 5000) << false << false << false;
    QTest::newRow("14 lines, through a link") << 14 << true << false << true;
    // The link names a file that is not there yet, so the save creates the file the link points
    // to.
    QTest::newRow("14 lines, through a dangling link") << 14 << false << false << true;
    // Any content, saved the same way.
    QTest::newRow("bytes, none") << 0 << true << true << false;
    QTest::newRow("bytes, 14 lines") << 14 << true << true << false;
    QTest::newRow("bytes, several chunks")
        << foursWithin(2 * chunk + 5000) << true << true << false;
    QTest::newRow("bytes, through a link") << 14 << true << true << true;
}

void TestListSaver::everyFailingCallKeepsTheOldFile()
{
    QFETCH(int, lines);
    QFETCH(bool, oldFile);
    QFETCH(bool, asBytes);
    QFETCH(bool, throughLink);
    LineStore store;
    // A store of its own, so that its size does not depend on the list from init.
    store.appendRun(std::size_t(lines), { 1, 6 }, [] { return 4; });
    const QByteArray expected = foursText(lines);
    const QString place = folder->filePath(QStringLiteral("place"));
    const QString name = QStringLiteral("Würfelzahlen.txt");
    // The file the link points to, or the saved path itself when there is no link.
    const QString file = place + '/' + name;
    const QString link = QStringLiteral("Verweis.txt");
    const QString path = throughLink ? place + '/' + link : file;
    const QByteArray old = "the old file, which must come through whole\n";
    // After a failure the folder holds what was there before; after a success it holds the file,
    // and the link when there is one, whose name comes first in the listing.
    QStringList afterFailure = oldFile ? QStringList { name } : QStringList();
    QStringList afterSave { name };
    if (throughLink) {
        afterFailure.prepend(link);
        afterSave.prepend(link);
    }
    using Kind = FaultyFileOperations::Kind;
    const std::pair<Kind, const char *> kinds[]
        = { { Kind::Lstat, "lstat" }, { Kind::Readlink, "readlink" }, { Kind::Open, "open" },
              { Kind::Write, "write" }, { Kind::Fchmod, "fchmod" }, { Kind::Fsync, "fsync" },
              { Kind::Close, "close" }, { Kind::Link, "link" }, { Kind::Rename, "rename" } };
    // ENOSPC and EDQUOT give the same text, so a full disk and a full quota read alike to the
    // user.
    const std::pair<int, QString> errors[] = {
        { ENOSPC, QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.") },
        { EDQUOT, QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.") },
        { EIO, QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.") },
        { EROFS, QStringLiteral("Das Dateisystem ist schreibgeschützt.") },
    };

    // Each kind of call with each error, at every position in turn.
    for (const auto &[kind, kindName] : kinds) {
        for (const auto &[error, reason] : errors) {
            bool fired = true;
            // Call failAt of the kind fails; when a save no longer reaches that call, fired stays
            // false, its success is checked too and the loop ends. The cap of 1000 stops a save
            // that never ends its calls.
            for (int failAt = 1; fired; ++failAt) {
                const QByteArray attempt = QByteArray(kindName) + " call "
                    + QByteArray::number(failAt) + " failing with " + strerrorname_np(error);
                QVERIFY2(failAt < 1000, attempt.constData());
                // A fresh folder for each attempt, so a leftover from the last one cannot hide in
                // the listing.
                QDir(place).removeRecursively();
                QVERIFY(QDir().mkpath(place));
                if (oldFile)
                    writeFile(file, old);
                if (throughLink)
                    QVERIFY(QFile::link(name, path));
                warnings.clear();
                FaultyFileOperations files(kind, failAt, error);
                ListSaver::setFileOperationsForTesting(&files);
                const bool saved = asBytes ? ListSaver::saveBytes(list.get(), expected, path)
                                           : ListSaver::save(list.get(), store, path, Format::Text);
                // The hook is reset before the local operations object goes out of scope.
                ListSaver::setFileOperationsForTesting(nullptr);
                // Read only after the save has returned, as the calls happen on the save's thread.
                fired = files.fired;
                // The save returned once its thread had ended, a failed one too.
                QVERIFY2(!ListSaver::isSaving(), attempt.constData());

                // The save succeeds exactly when no call failed: any one failing call of these
                // kinds with these errors makes the whole save fail.
                QVERIFY2(saved == !fired, attempt.constData());
                if (fired) {
                    QVERIFY2(warnings.size() == 1, attempt.constData());
                    // saveBytes and save differ only in the first words of the warning; the reason
                    // after "Grund: " is the same.
                    QVERIFY2(warnings.first().startsWith(asBytes
                                     ? QStringLiteral("Die Datei „%1“ konnte nicht").arg(path)
                                     : QStringLiteral("Die Liste konnte nicht in „%1“").arg(path)),
                        attempt.constData());
                    QVERIFY2(warnings.first().section(QStringLiteral("Grund: "), 1) == reason,
                        (attempt + ": " + warnings.first().toUtf8()).constData());
                    QVERIFY2(entries(place) == afterFailure,
                        (attempt + ": " + entries(place).join(' ').toUtf8()).constData());
                    // The old file keeps every byte, whichever call failed.
                    if (oldFile)
                        QVERIFY2(contents(file) == old, attempt.constData());
                } else {
                    QVERIFY2(warnings.isEmpty(), attempt.constData());
                    QVERIFY2(entries(place) == afterSave, attempt.constData());
                    // A save that met no failing call wrote exactly the expected text to the file
                    // behind the link.
                    QVERIFY2(contents(file) == expected, attempt.constData());
                }
                // The link stays a link whether the save failed or not, so it was written through,
                // not replaced.
                if (throughLink)
                    QVERIFY2(QFileInfo(path).isSymLink(), attempt.constData());
            }
        }
    }
}

void TestListSaver::savesWhereFilesHaveNoSecondName()
{
    // As on FAT, which refuses hard links: the old file is replaced all the same.
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    writeFile(path, "old\n");
    // EPERM on the first hard link, the way a file system without hard links refuses one.
    FaultyFileOperations files(FaultyFileOperations::Link, 1, EPERM);
    ListSaver::setFileOperationsForTesting(&files);
    QVERIFY(ListSaver::save(list.get(), list->lines()->store(), path, Format::Text));
    // The link was tried and refused, yet the save went on and succeeded.
    QVERIFY(files.fired);
    QCOMPARE(contents(path), QByteArray("1:  3\n2:  1\n3:  6\n1:  6\n"));
    QCOMPARE(entries(folder->path()), QStringList { QStringLiteral("Würfelzahlen.txt") });
    QCOMPARE(warnings, QStringList());
}

void TestListSaver::keepsTheOldFilesPermissions()
{
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    writeFile(path, "old\n");
    // Owner read/write plus group read, a set different from a new file's defaults.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    QVERIFY(ListSaver::save(list.get(), list->lines()->store(), path, Format::Text));
    QCOMPARE(contents(path), QByteArray("1:  3\n2:  1\n3:  6\n1:  6\n"));
    // QFile::permissions reports the current user's bits too, as the test's user owns the file;
    // masking them out compares only owner, group and other.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), permissions);
}

void TestListSaver::realCallsFailBeneath_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("lines");
    // Each of four calls with a short list and with 131,070 lines, which pass the point where the
    // line numbers wrap to 0.
    for (const char *call : { "write", "fsync", "close", "rename" })
        for (const int lines : { 14, 131070 })
            QTest::addRow("%s, %d lines", call, lines) << QByteArray(call) << lines;
}

void TestListSaver::realCallsFailBeneath()
{
    QFETCH(QByteArray, call);
    QFETCH(int, lines);
    // The library that makes the calls fail, when ctest has preloaded it.
    const auto reset = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "failing_call_reset"));
    const auto fired = reinterpret_cast<bool (*)()>(dlsym(RTLD_DEFAULT, "failing_call_fired"));
    if (!reset || !fired)
        QSKIP("needs the failing-call library preloaded, as ctest's tst_listsaver_failingcalls "
              "runs it");
    LineStore store;
    store.appendRun(std::size_t(lines), { 1, 6 }, [] { return 4; });
    const QByteArray expected = foursText(lines);
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    const QByteArray old = "the old file, which must come through whole\n";
    const QStringList names { QStringLiteral("Würfelzahlen.txt") };

    // Each call of that kind in turn, until a save makes no more of them.
    bool failed = true;
    int failAt = 1;
    for (; failed; ++failAt) {
        const QByteArray attempt = call + " call " + QByteArray::number(failAt);
        QVERIFY2(failAt < 1000, attempt.constData());
        // The old file is written again before each attempt, since a successful attempt replaces
        // it.
        writeFile(path, old);
        warnings.clear();
        reset();
        // These variables are set before each save and FAILING_CALL is cleared after it, so the
        // test's own file reads afterwards run undisturbed.
        qputenv("FAILING_CALL_FOLDER", QFile::encodeName(folder->path()));
        qputenv("FAILING_CALL_AT", QByteArray::number(failAt));
        qputenv("FAILING_CALL", call);
        const bool saved = ListSaver::save(list.get(), store, path, Format::Text);
        qunsetenv("FAILING_CALL");
        failed = fired();
        // The calls fail on the save's thread, which has ended when the save returns.
        QVERIFY2(!ListSaver::isSaving(), attempt.constData());

        QVERIFY2(saved == !failed, attempt.constData());
        // Whatever failed, the folder holds just the file, without a temporary name beside it.
        QVERIFY2(entries(folder->path()) == names, attempt.constData());
        if (failed) {
            QVERIFY2(warnings.size() == 1, attempt.constData());
            // Every failure from beneath shows the input/output error as its reason.
            QVERIFY2(warnings.first().endsWith(
                         QStringLiteral("Grund: Der Datenträger meldet einen Ein-/Ausgabefehler.")),
                (attempt + ": " + warnings.first().toUtf8()).constData());
            QVERIFY2(contents(path) == old, attempt.constData());
        } else {
            QVERIFY2(warnings.isEmpty(), attempt.constData());
            QVERIFY2(contents(path) == expected, attempt.constData());
        }
    }
    // failAt is 2 when the very first attempt saw no failure, so anything larger proves at least
    // one save did fail.
    QVERIFY2(failAt > 2, "the call never failed");
}

void TestListSaver::changesDuringSaveLeaveTheFileAsTheListWas_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("append");
    QTest::newRow("cleared") << true << false;
    QTest::newRow("appended to") << false << true;
    QTest::newRow("cleared and appended to") << true << true;
}

void TestListSaver::changesDuringSaveLeaveTheFileAsTheListWas()
{
    QFETCH(bool, clear);
    QFETCH(bool, append);
    // Several chunks of text, ending inside a block that an append then writes into.
    list->lines()->appendRun(3 * LineStore::blockSize + 1000, { 1, 6 },
        [n = 0]() mutable { return std::uint16_t(n++ % 6 + 1); });
    const int lines = list->lines()->lineCount();
    const QString undisturbed = folder->filePath(QStringLiteral("ungestört.txt"));
    // A first save with nothing changing, as the reference for the file the disturbed save must
    // produce.
    QVERIFY(ListSaver::save(list.get(), list->lines()->store(), undisturbed, Format::Text));

    // While the progress is in sight, as a click or "alle löschen" would between two chunks, on a
    // disk slow enough for the change to come during the save.
    ListSaver::setProgressDelayForTesting(0);
    SlowFileOperations slow(std::chrono::milliseconds(10));
    ListSaver::setFileOperationsForTesting(&slow);
    bool changed = false;
    QTimer change;
    // Fires once per event loop pass; on the first pass with the progress on screen, and only that
    // one, it clears and/or appends, between the save's chunks.
    connect(&change, &QTimer::timeout, list.get(), [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(widget) && widget->isVisible() && !changed) {
                if (clear)
                    list->lines()->clear();
                if (append)
                    list->lines()->appendRun(std::vector<std::uint16_t>(5000, 3), { 1, 6 });
                changed = true;
            }
    });
    change.start(0);
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    QVERIFY(ListSaver::save(list.get(), list->lines()->store(), path, Format::Text));
    change.stop();

    QVERIFY(changed);
    // The list itself did change.
    QCOMPARE(list->lines()->lineCount(), (clear ? 0 : lines) + (append ? 5000 : 0));
    const QByteArray written = contents(path);
    // The file still has exactly the lines the list had when the save began.
    QCOMPARE(written.count('\n'), lines);
    // Byte for byte the same as the undisturbed save, so the save worked on the contents as they
    // were at its start.
    QVERIFY(written == contents(undisturbed));
    QCOMPARE(warnings, QStringList());
}

void TestListSaver::windowAnswersDuringEveryCall_data()
{
    QTest::addColumn<bool>("asBytes");
    // Both ways of saving, since each must keep the window answering.
    QTest::newRow("list") << false;
    QTest::newRow("bytes, as a chart") << true;
}

void TestListSaver::windowAnswersDuringEveryCall()
{
    QFETCH(bool, asBytes);
    // Several chunks of text, replacing a file.
    const int lines = foursWithin(3 * 1024 * 1024 + 5000);
    LineStore store;
    store.appendRun(std::size_t(lines), { 1, 6 }, [] { return 4; });
    const QByteArray expected = foursText(lines);
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    writeFile(path, "old\n");
    // Every call waits until the window's thread has answered it: the save ends only if the
    // window's events go on while its thread waits in each call.
    SlowFileOperations slow(std::chrono::milliseconds(30));
    // Every call waits until the window's thread releases it, so a save that blocked the event
    // loop would never finish.
    slow.holdEvery();
    ListSaver::setFileOperationsForTesting(&slow);
    ListSaver::setProgressDelayForTesting(0);
    int answered = 0;
    int lastAnswered = 0;
    QStringList labels;
    qint64 latest = 0;
    QElapsedTimer clock;
    QTimer ping;
    // A 5 ms tick that answers held calls and samples the progress label.
    ping.setInterval(5);
    connect(&ping, &QTimer::timeout, list.get(), [&] {
        // How late this tick is, for the record: timing is the benchmark's to measure.
        latest = std::max(latest, clock.restart() - ping.interval());
        if (QProgressDialog *progress = visibleProgress())
            if (labels.isEmpty() || labels.constLast() != progress->labelText())
                labels << progress->labelText();
        // A call stays held until the save's thread wakes, which may take longer than a tick:
        // each call is answered once.
        if (const int call = slow.holding(); call != 0 && call != lastAnswered) {
            ++answered;
            lastAnswered = call;
            slow.release();
        }
    });
    clock.start();
    ping.start();
    const bool saved = asBytes ? ListSaver::saveBytes(list.get(), expected, path)
                               : ListSaver::save(list.get(), store, path, Format::Text);
    ping.stop();
    qInfo("%d calls answered, the window's timer at most %lld ms late", answered, latest);

    QVERIFY(saved);
    // No call was left waiting, and the window answered each call exactly once.
    QCOMPARE(slow.unanswered(), 0);
    QCOMPARE(answered, slow.calls());
    // A save of this size makes more than ten calls, so the window kept answering through many.
    QVERIFY(answered > 10);
    QVERIFY(contents(path) == expected);
    QCOMPARE(entries(folder->path()), QStringList { QStringLiteral("Würfelzahlen.txt") });
    // The progress in German, bytes written of the file's size in German formats.
    QVERIFY(!labels.isEmpty());
    const QString text = asBytes ? QStringLiteral("Die Datei wird gespeichert …\n")
                                 : QStringLiteral("Die Liste wird gespeichert …\n");
    for (const QString &label : labels)
        QVERIFY2(label.startsWith(text) && label.endsWith(QStringLiteral(" geschrieben")),
            qPrintable(label));
    // The file's size in millions of bytes, one decimal, with a decimal comma as German writes it.
    const QString size = QLocale(QLocale::German).toString(double(expected.size()) / 1e6, 'f', 1);
    QVERIFY2(labels.constLast() == text + QStringLiteral("%1 MB von %1 MB geschrieben").arg(size),
        qPrintable(labels.constLast()));
    // The first label counts up from "0 Byte", in bytes before megabytes.
    QVERIFY2(labels.constFirst().startsWith(text + QStringLiteral("0 Byte von ")),
        qPrintable(labels.constFirst()));
    QCOMPARE(warnings, QStringList());
}

void TestListSaver::cancelDuringEveryCallKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("asBytes");
    QTest::newRow("replacing a list") << true << false;
    QTest::newRow("a new list") << false << false;
    QTest::newRow("replacing bytes") << true << true;
}

void TestListSaver::cancelDuringEveryCallKeepsTheOldFile()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, asBytes);
    // Over 2 MiB of text, so the save makes many calls to hold.
    const int lines = foursWithin(2 * 1024 * 1024 + 5000);
    LineStore store;
    store.appendRun(std::size_t(lines), { 1, 6 }, [] { return 4; });
    const QByteArray expected = foursText(lines);
    const QString name = QStringLiteral("Würfelzahlen.txt");
    const QString path = folder->filePath(name);
    const QByteArray old = "the old file, which must come through whole\n";
    const QStringList before = oldFile ? QStringList { name } : QStringList();
    ListSaver::setProgressDelayForTesting(0);
    // A warner without the checks from init, as the too-late message may not be a plain Ok
    // warning.
    ListSaver::setWarnerForTesting([this](QMessageBox &box) { warnings << box.text(); });
    int calls = 0;
    {
        if (oldFile)
            writeFile(path, old);
        SlowFileOperations slow;
        ListSaver::setFileOperationsForTesting(&slow);
        QVERIFY(asBytes ? ListSaver::saveBytes(list.get(), expected, path)
                        : ListSaver::save(list.get(), store, path, Format::Text));
        calls = slow.calls();
    }

    // Abbrechen while the save's thread waits in the call numbered holdAt, for each call in turn,
    // the syncs and the move among them.
    bool held = true;
    // held goes back to false in each round and is set only when a held call met a visible
    // progress; once holdAt passes the save's last call nothing is held, that round checks a
    // successful save, and the loop ends.
    for (int holdAt = 1; held; ++holdAt) {
        const QByteArray attempt = "cancel during call " + QByteArray::number(holdAt);
        QVERIFY2(holdAt < 1000, attempt.constData());
        QFile::remove(path);
        if (oldFile)
            writeFile(path, old);
        SlowFileOperations slow;
        slow.holdAt(holdAt);
        ListSaver::setFileOperationsForTesting(&slow);
        // Releases the thread and waits for it even when a check returns early, so the operations
        // object outlives every call into it.
        const auto letGo = qScopeGuard([&slow] {
            slow.release();
            ListSaver::waitForLastSave();
        });
        held = false;
        bool stillSaving = false;
        QTimer press;
        // Polls each millisecond; once a call is held and the progress is shown, it clicks the
        // progress's Abbrechen button once.
        connect(&press, &QTimer::timeout, list.get(), [&] {
            QProgressDialog *progress = visibleProgress();
            if (held || slow.holding() == 0 || !progress)
                return;
            held = true;
            auto *button = progress->findChild<QPushButton *>();
            QCOMPARE(button->text(), QStringLiteral("Abbrechen"));
            button->click();
        });
        press.start(1);
        const bool saved = asBytes ? ListSaver::saveBytes(list.get(), expected, path)
                                   : ListSaver::save(list.get(), store, path, Format::Text);
        press.stop();
        // The window stopped waiting at once: the save's thread is still in the call.
        stillSaving = ListSaver::isSaving();
        slow.release();
        ListSaver::waitForLastSave();
        ListSaver::setFileOperationsForTesting(nullptr);

        // Only the removal of the old file's second name, the save's last call, comes after
        // the last moment to put the old file back: the user hears that it was too late.
        const bool tooLate = held && oldFile && holdAt == calls;
        if (tooLate) {
            // The message comes some time after the save returned, so the comparison retries while
            // the event loop runs.
            QTRY_COMPARE(warnings,
                QStringList { QStringLiteral("„%1“ ist doch gespeichert worden: Das Abbrechen "
                                             "kam zu spät, die Datei enthält schon den neuen "
                                             "Inhalt.")
                                  .arg(path) });
            warnings.clear();
            QVERIFY2(contents(path) == expected, attempt.constData());
        }
        QVERIFY2(warnings.isEmpty(), attempt.constData());
        // After a held cancel with an old file, the folder holds only the file, whichever call was
        // held.
        QVERIFY2(entries(folder->path()) == QStringList { name } || !oldFile || !held,
            attempt.constData());
        if (tooLate) {
            QVERIFY2(!saved && stillSaving, attempt.constData());
        } else if (held) {
            QVERIFY2(!saved, attempt.constData());
            QVERIFY2(stillSaving, attempt.constData());
            // Any other held call leaves the folder as before: the old file with its old bytes, or
            // nothing when there was none.
            QVERIFY2(entries(folder->path()) == before,
                (attempt + ": " + entries(folder->path()).join(' ').toUtf8()).constData());
            if (oldFile)
                QVERIFY2(contents(path) == old, attempt.constData());
        } else {
            // Nothing was held, so the save ran to the end.
            QVERIFY2(saved, attempt.constData());
            QVERIFY2(contents(path) == expected, attempt.constData());
        }
    }
}

// A list in a window of its own, as the main window holds the lists, whose save is held in the
// file's sync (lstat, the folder, the new file, its permissions, one write) until released.
struct HeldSave
{
    HeldSave()
    {
        // Three lines in one run, the text "1:  3\n2:  1\n3:  6\n".
        inside->lines()->appendRun(std::vector<std::uint16_t> { 3, 1, 6 }, { 1, 6 });
        window.show();
        // Holds call number 6 until released, so that the save is known to be mid-way.
        slow.holdAt(6);
        ListSaver::setFileOperationsForTesting(&slow);
    }
    // Whatever fails, the save's thread is let go before the file operations go.
    ~HeldSave()
    {
        slow.release();
        ListSaver::waitForLastSave();
    }

    QWidget window;
    // Owned by window as its child, not deleted here.
    NumberList *inside = new NumberList(&window);
    SlowFileOperations slow;
};

void TestListSaver::closingDuringSaveAsks_data()
{
    QTest::addColumn<bool>("stop");
    // The button the close's question gets: wait for the save, or stop it.
    QTest::newRow("Warten") << false;
    QTest::newRow("Speichern abbrechen") << true;
}

void TestListSaver::closingDuringSaveAsks()
{
    QFETCH(bool, stop);
    HeldSave held;
    QWidget &window = held.window;
    NumberList *inside = held.inside;
    SlowFileOperations &slow = held.slow;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    const QByteArray old = "old\n";
    writeFile(path, old);
    QStringList questions;
    // Answers the close's question at once with the button of this row, from inside the close.
    ListSaver::setWarnerForTesting([&](QMessageBox &box) {
        questions << box.text();
        for (QAbstractButton *button : box.buttons())
            if (button->text() == (stop ? "Speichern abbrechen" : "Warten"))
                button->click();
    });
    bool closed = true;
    QTimer closer;
    closer.setSingleShot(true);
    // Fires once when the thread holds: the close asks, is answered, and returns; only then does
    // the thread go on.
    connect(&closer, &QTimer::timeout, list.get(), [&] {
        QVERIFY(slow.holding() != 0);
        closed = window.close();
        // The question has been answered; the save's thread goes on.
        slow.release();
    });
    QTimer waitForHold;
    // Polls each millisecond until a call is held, then starts the close once; the question check
    // keeps it from starting it again.
    connect(&waitForHold, &QTimer::timeout, list.get(), [&] {
        if (slow.holding() != 0 && !closer.isActive() && questions.isEmpty()) {
            waitForHold.stop();
            closer.start(0);
        }
    });
    waitForHold.start(1);
    // Saves the list in the second window, while its own window is the one being closed.
    const bool saved = ListSaver::save(inside, inside->lines()->store(), path, Format::Text);

    QCOMPARE(questions, QStringList { QStringLiteral("„%1“ wird noch gespeichert.").arg(path) });
    // The close waited for the save.
    QVERIFY(!closed);
    QVERIFY(window.isVisible());
    QVERIFY(!ListSaver::isSaving());
    QCOMPARE(saved, !stop);
    // With the stop, the old file stays; otherwise the three lines were saved.
    QCOMPARE(contents(path), stop ? old : QByteArray("1:  3\n2:  1\n3:  6\n"));
    QCOMPARE(entries(folder->path()), QStringList { QStringLiteral("Würfelzahlen.txt") });
    // And the window closes once the save is done.
    QTRY_VERIFY(!window.isVisible());
}

void TestListSaver::closingAsksNoLongerThanTheSaveRuns_data()
{
    // Whether the question is answered, with "Speichern abbrechen", only after the save's thread
    // has written the file and ended, before the window has heard of it.
    QTest::addColumn<bool>("stopAfterTheEnd");
    QTest::newRow("die Frage schließt sich") << false;
    QTest::newRow("Speichern abbrechen zu spät") << true;
}

// A save that ends while the close's question is open: the question goes without an answer and
// the window closes, or an answer "Speichern abbrechen" too late to keep the old file is told so.
void TestListSaver::closingAsksNoLongerThanTheSaveRuns()
{
    QFETCH(bool, stopAfterTheEnd);
    HeldSave held;
    QWidget &window = held.window;
    NumberList *inside = held.inside;
    SlowFileOperations &slow = held.slow;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    writeFile(path, "old\n");
    QStringList boxes;
    bool answeredBySave = false;
    // The close's question has more than one button; the later too-late message has fewer and is
    // only recorded.
    ListSaver::setWarnerForTesting([&](QMessageBox &box) {
        boxes << box.text();
        if (box.buttons().size() < 2)
            return;
        // Notes whether the question was closed without the test clicking anything.
        connect(&box, &QDialog::finished, list.get(), [&] { answeredBySave = true; });
        slow.release();
        // Waits until the thread has written the file and ended, then stops the save too late.
        if (stopAfterTheEnd) {
            ListSaver::waitForLastSave();
            for (QAbstractButton *button : box.buttons())
                if (button->text() == "Speichern abbrechen")
                    button->click();
        } else {
            // Runs the event loop inside the warner until the ended save has closed the question.
            QTRY_VERIFY(answeredBySave);
        }
    });
    bool closed = true;
    QTimer waitForHold;
    connect(&waitForHold, &QTimer::timeout, list.get(), [&] {
        if (slow.holding() != 0 && boxes.isEmpty()) {
            waitForHold.stop();
            // Closes once a call is held; the question comes up inside this close.
            closed = window.close();
        }
    });
    waitForHold.start(1);
    const bool saved = ListSaver::save(inside, inside->lines()->store(), path, Format::Text);

    QStringList expected { QStringLiteral("„%1“ wird noch gespeichert.").arg(path) };
    if (stopAfterTheEnd)
        expected << QStringLiteral("„%1“ ist doch gespeichert worden: Das Abbrechen kam zu spät, "
                                   "die Datei enthält schon den neuen Inhalt.")
                        .arg(path);
    QCOMPARE(boxes, expected);
    // The close was put off, and the window goes once the save's end reaches it.
    QVERIFY(!closed);
    QVERIFY(saved);
    QVERIFY(!ListSaver::isSaving());
    QCOMPARE(contents(path), QByteArray("1:  3\n2:  1\n3:  6\n"));
    QCOMPARE(entries(folder->path()), QStringList { QStringLiteral("Würfelzahlen.txt") });
    QTRY_VERIFY(!window.isVisible());
}

// A close that comes once the save has ended, before the window has heard of its end (as while
// a warning of the save is open): nothing is asked, and the window closes.
void TestListSaver::closingAfterTheSaveEndedAsksNothing()
{
    HeldSave held;
    QWidget &window = held.window;
    NumberList *inside = held.inside;
    SlowFileOperations &slow = held.slow;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = folder->filePath(QStringLiteral("Würfelzahlen.txt"));
    QStringList boxes;
    ListSaver::setWarnerForTesting([&](QMessageBox &box) { boxes << box.text(); });
    QTimer waitForHold;
    connect(&waitForHold, &QTimer::timeout, list.get(), [&] {
        // Lets the thread finish and waits for it inside the tick, so the window closes before its
        // own thread has heard that the save ended.
        if (slow.holding() != 0) {
            waitForHold.stop();
            slow.release();
            ListSaver::waitForLastSave();
            window.close();
        }
    });
    waitForHold.start(1);
    QVERIFY(ListSaver::save(inside, inside->lines()->store(), path, Format::Text));
    // No question and no warning: the save had already ended when the close came.
    QCOMPARE(boxes, QStringList());
    QCOMPARE(contents(path), QByteArray("1:  3\n2:  1\n3:  6\n"));
    QTRY_VERIFY(!window.isVisible());
}

void TestListSaver::secondSaveWaitsForTheFirst()
{
    const QString first = folder->filePath(QStringLiteral("erste.txt"));
    const QString second = folder->filePath(QStringLiteral("zweite.txt"));
    const QByteArray old = "old\n";
    writeFile(first, old);
    SlowFileOperations slow;
    // Holds the first save in its sixth call.
    slow.holdAt(6);
    ListSaver::setFileOperationsForTesting(&slow);
    ListSaver::setProgressDelayForTesting(0);
    // Releases the held thread and waits for it even if a check returns early, before slow goes
    // out of scope.
    const auto letGo = qScopeGuard([&slow] {
        slow.release();
        ListSaver::waitForLastSave();
    });
    QTimer press;
    // Cancels the first save once, when its progress is up and its thread is held.
    connect(&press, &QTimer::timeout, list.get(), [&] {
        if (QProgressDialog *progress = visibleProgress(); progress && slow.holding() != 0) {
            press.stop();
            progress->cancel();
        }
    });
    press.start(1);
    QVERIFY(!ListSaver::save(list.get(), list->lines()->store(), first, Format::Text));
    // The first save returned after the cancel, but its thread is still held in its call.
    QVERIFY(ListSaver::isSaving());

    // The first save's thread still waits in its call: the second save waits, with its progress
    // saying so, and starts once the first has removed its file.
    QString waitingLabel;
    QTimer release;
    // Once the second save's progress shows, records its label, checks that the first file is
    // still there, and lets the first thread go.
    connect(&release, &QTimer::timeout, list.get(), [&] {
        if (QProgressDialog *progress = visibleProgress()) {
            release.stop();
            waitingLabel = progress->labelText();
            QVERIFY(QFileInfo::exists(first));
            slow.release();
        }
    });
    release.start(1);
    // The second save waits for the first thread to end, then runs in full.
    QVERIFY(ListSaver::save(list.get(), list->lines()->store(), second, Format::Text));
    QCOMPARE(waitingLabel, QStringLiteral("Wartet, bis das vorige Speichern beendet ist …"));
    // The cancelled first save left its old file untouched.
    QCOMPARE(contents(first), old);
    QCOMPARE(contents(second), QByteArray("1:  3\n2:  1\n3:  6\n1:  6\n"));
    // Just the two files: the first save's new file is gone.
    QCOMPARE(entries(folder->path()),
        (QStringList { QStringLiteral("erste.txt"), QStringLiteral("zweite.txt") }));
    QCOMPARE(warnings, QStringList());
}

// Creates the QApplication the widgets need and runs the private slots as tests in order, with
// init and cleanup around each.
QTEST_MAIN(TestListSaver)
#include "tst_listsaver.moc"
