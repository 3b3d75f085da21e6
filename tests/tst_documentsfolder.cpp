// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentsfolder.h"
#include "savedialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <optional>

// The folder the file dialogs propose: the documents folder as `xdg-user-dir DOCUMENTS` names it,
// else the home folder. Each case runs in a home of its own, and xdg-user-dir itself, given the
// same home and configuration, is the oracle.
class TestDocumentsFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followsXdgUserDir_data();
    void followsXdgUserDir();
    void dialogsOpenThere_data();
    void dialogsOpenThere();

private:
    // Writes the user-dirs file into folder (relative to the home), @HOME@ standing for the home.
    void writeUserDirs(const QString &folder, const QString &text);
    QString xdgUserDir() const;

    // Owns the temporary home; resetting it in cleanup removes the folder and everything the case
    // wrote there.
    std::unique_ptr<QTemporaryDir> home;
    // The canonical form is what both expected paths are built from, so a temporary folder reached
    // through a symbolic link still compares equal to what DocumentsFolder::path() returns.
    QString homePath;
    std::array<const char *, 3> variables { "HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR" };
    // saved[k] belongs to variables[k]; an empty optional means the variable was unset before the
    // case, which cleanup must restore as unset rather than as an empty value.
    std::array<std::optional<QByteArray>, 3> saved;
};

void TestDocumentsFolder::init()
{
    // std::optional keeps "unset" apart from "set to an empty string", since an empty
    // XDG_CONFIG_HOME is itself one of the rows.
    for (std::size_t k = 0; k < variables.size(); ++k)
        saved[k] = qEnvironmentVariableIsSet(variables[k]) ? std::optional(qgetenv(variables[k]))
                                                           : std::nullopt;
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    homePath = QDir(home->path()).canonicalPath();
    // Each case gets a home of its own, so no user-dirs file or folder of the real user can reach
    // the result.
    qputenv("HOME", homePath.toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
}

void TestDocumentsFolder::cleanup()
{
    for (std::size_t k = 0; k < variables.size(); ++k) {
        if (saved[k])
            qputenv(variables[k], *saved[k]);
        else
            qunsetenv(variables[k]);
    }
    // The chooser set in dialogsOpenThere captures a local list by reference, so it is cleared
    // before the next case could call it.
    SaveDialog::setChooserForTesting({});
    home.reset();
}

void TestDocumentsFolder::writeUserDirs(const QString &folder, const QString &text)
{
    // mkpath also creates any missing parent folders, so a nested configuration folder such as
    // "Einstellungen" or ".config" can be written into a fresh home.
    QVERIFY(QDir(homePath).mkpath(folder));
    QFile file(homePath + u'/' + folder + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QString contents = text;
    // @HOME@ becomes the real temporary home, so rows can write absolute paths inside it; $HOME
    // and ${HOME} are left as written, for the code under test and for xdg-user-dir to expand.
    file.write(contents.replace(QStringLiteral("@HOME@"), homePath).toUtf8());
}

QString TestDocumentsFolder::xdgUserDir() const
{
    QProcess process;
    process.start(QStringLiteral("xdg-user-dir"), { QStringLiteral("DOCUMENTS") });
    // A tool that hangs for ten seconds or fails yields a text that is not an absolute path, so
    // the comparison below then expects the home folder.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QStringLiteral("(xdg-user-dir failed)");
    // chopped(1) removes the newline the tool prints after the path.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).chopped(1);
}

void TestDocumentsFolder::followsXdgUserDir_data()
{
    QTest::addColumn<QString>("configHome"); // "-" for XDG_CONFIG_HOME unset
    QTest::addColumn<QString>("environment"); // "-" for XDG_DOCUMENTS_DIR unset
    QTest::addColumn<QString>("userDirs"); // "-" for no file
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected"); // relative to the home, "" for the home

    // A file as xdg-user-dirs-update writes it, with several entries; only the DOCUMENTS line may
    // decide the result.
    const QString usual = QStringLiteral(
        "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    QTest::newRow("named as $HOME/…") << "-"
                                      << "-" << usual << QStringList { "Dokumente" } << "Dokumente";
    QTest::newRow("named, but missing") << "-"
                                        << "-" << usual << QStringList {} << "";
    // Without a file, an existing ~/Documents is not taken as a guess: the home is expected.
    QTest::newRow("no file, though ~/Documents exists") << "-"
                                                        << "-"
                                                        << "-" << QStringList { "Documents" } << "";
    QTest::newRow("a file naming none") << "-"
                                        << "-"
                                        << "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                                        << QStringList { "Documents", "Musik" } << "";
    QTest::newRow("commented out") << "-"
                                   << "-"
                                   << "#XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                   << QStringList { "Dokumente" } << "";
    // "$HOME/" names the home itself, so the expected value "" means the home, although a
    // Documents folder exists.
    QTest::newRow("the home itself") << "-"
                                     << "-"
                                     << "XDG_DOCUMENTS_DIR=\"$HOME/\"\n"
                                     << QStringList { "Documents" } << "";
    QTest::newRow("absolute") << "-"
                              << "-"
                              << "XDG_DOCUMENTS_DIR=\"@HOME@/Ablage/Briefe\"\n"
                              << QStringList { "Ablage/Briefe" } << "Ablage/Briefe";
    QTest::newRow("${HOME}, spaces and escapes")
        << "-"
        << "-"
        << "XDG_DOCUMENTS_DIR=\"${HOME}/Meine \\\"Texte\\\" \\$1\"\n"
        << QStringList { "Meine \"Texte\" $1" } << "Meine \"Texte\" $1";
    // Inside single quotes $HOME stays literal, an unquoted backslash keeps the space, and the
    // text after the whitespace and # is a comment, giving "Dok $HOME/x y".
    QTest::newRow("single quotes, unquoted, a comment after")
        << "-"
        << "-"
        << "XDG_DOCUMENTS_DIR='@HOME@/Dok $HOME'/x\\ y  # Briefe\n"
        << QStringList { "Dok $HOME/x y" } << "Dok $HOME/x y";
    QTest::newRow("a tilde") << "-"
                             << "-"
                             << "XDG_DOCUMENTS_DIR=~/Dokumente\n"
                             << QStringList { "Dokumente" } << "Dokumente";
    QTest::newRow("the last one counts")
        << "-"
        << "-"
        << "XDG_DOCUMENTS_DIR=\"$HOME/Alt\"\nXDG_DOCUMENTS_DIR=\"$HOME/Neu\"\n"
        << QStringList { "Alt", "Neu" } << "Neu";
    // A path that is neither absolute nor begins with $HOME is not used, so the home is expected
    // even though the folder exists.
    QTest::newRow("relative") << "-"
                              << "-"
                              << "XDG_DOCUMENTS_DIR=\"Dokumente\"\n"
                              << QStringList { "Dokumente" } << "";
    // The file goes into Einstellungen, and a decoy naming Dokumente goes into .config; only the
    // folder that XDG_CONFIG_HOME names may be read.
    QTest::newRow("XDG_CONFIG_HOME elsewhere") << "Einstellungen"
                                               << "-"
                                               << "XDG_DOCUMENTS_DIR=\"$HOME/Texte\"\n"
                                               << QStringList { "Texte", "Dokumente" } << "Texte";
    // An empty XDG_CONFIG_HOME counts as unset, so the file in .config is read.
    QTest::newRow("XDG_CONFIG_HOME empty")
        << ""
        << "-" << usual << QStringList { "Dokumente" } << "Dokumente";
    QTest::newRow("the environment's, without a file")
        << "-"
        << "@HOME@/Umgebung"
        << "-" << QStringList { "Umgebung" } << "Umgebung";
    QTest::newRow("the file's over the environment's")
        << "-"
        << "@HOME@/Umgebung" << usual << QStringList { "Umgebung", "Dokumente" } << "Dokumente";
}

void TestDocumentsFolder::followsXdgUserDir()
{
    QFETCH(QString, configHome);
    QFETCH(QString, environment);
    QFETCH(QString, userDirs);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    // For an empty configHome the variable is set to an empty value, which is not the same as
    // leaving it unset.
    if (configHome != u"-")
        qputenv("XDG_CONFIG_HOME",
            (configHome.isEmpty() ? QString() : homePath + u'/' + configHome).toLocal8Bit());
    if (environment != u"-")
        qputenv("XDG_DOCUMENTS_DIR",
            QString(environment).replace(QStringLiteral("@HOME@"), homePath).toLocal8Bit());
    if (userDirs != u"-") {
        writeUserDirs(
            configHome == u"-" || configHome.isEmpty() ? QStringLiteral(".config") : configHome,
            userDirs);
        // A file where XDG_CONFIG_HOME does not point is not read.
        if (configHome != u"-" && !configHome.isEmpty())
            writeUserDirs(QStringLiteral(".config"),
                QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    }
    // Folders are made only after the files are written, and only the ones listed exist; that is
    // how "named, but missing" leaves Dokumente absent.
    for (const QString &folder : folders)
        QVERIFY(QDir(homePath).mkpath(folder));

    const QString wanted = expected.isEmpty() ? homePath : homePath + u'/' + expected;
    // Checked before the oracle, so this expectation still runs on systems without xdg-user-dir.
    QCOMPARE(DocumentsFolder::path(), wanted);
    // As xdg-user-dir names it, where that folder exists.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir")).isEmpty())
        QSKIP("xdg-user-dir is not installed");
    const QString oracle = xdgUserDir();
    // Only an absolute path to an existing folder counts as the oracle's answer, otherwise the
    // home; cleanPath drops a trailing slash, so "$HOME/" compares as the home itself.
    QCOMPARE(DocumentsFolder::path(),
        QDir::isAbsolutePath(oracle) && QFileInfo(oracle).isDir() ? QDir::cleanPath(oracle)
                                                                  : homePath);
}

void TestDocumentsFolder::dialogsOpenThere_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("the documents folder") << true;
    QTest::newRow("the home folder") << false;
}

void TestDocumentsFolder::dialogsOpenThere()
{
    QFETCH(bool, named);
    if (named) {
        writeUserDirs(
            QStringLiteral(".config"), QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
        QVERIFY(QDir(homePath).mkdir(QStringLiteral("Dokumente")));
    }
    const QString expected = named ? homePath + QStringLiteral("/Dokumente") : homePath;
    QStringList opened;
    // Each dialog's starting folder is recorded, and the chooser answers with an empty path.
    SaveDialog::setChooserForTesting([&opened](QFileDialog &dialog) {
        opened << dialog.directory().absolutePath();
        return QString();
    });
    const SaveDialog::FileType types[]
        = { { QStringLiteral("Textdatei (*.txt)"), QStringLiteral("txt") } };
    SaveDialog::ask(
        nullptr, QStringLiteral("Liste speichern"), QStringLiteral("Würfelzahlen"), types);
    SaveDialog::askOpen(
        nullptr, QStringLiteral("Liste öffnen"), { QStringLiteral("Text (*.txt)") });
    // ask and askOpen each open one dialog, so two entries are expected, both the same folder.
    QCOMPARE(opened, (QStringList { expected, expected }));
}

QTEST_MAIN(TestDocumentsFolder)
#include "tst_documentsfolder.moc"
