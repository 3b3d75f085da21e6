// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include "afterfirstpaint.h"
#include "errordialog.h"
#include "germantranslation.h"
#include "listtools.h"
#include "protocolverifier.h"
#include "strtoint.h"
#include "tfgenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <new>
#include <optional>

Tfgenerator *fgenerator = nullptr;

namespace {

// --verify FILE: draws the record in FILE again, says on standard output whether it holds and
// returns the exit status: 0 when it holds, 1 when a click differs, 2 for a file that is no
// record (its reason on standard error).
int verifyRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "trimbalo: „%s“ lässt sich nicht lesen: %s\n", qPrintable(path),
            qPrintable(file.errorString()));
        return int(ProtocolVerifier::Status::NotARecord);
    }
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr,
            "trimbalo: „%s“ lässt sich nicht lesen: Für die Datei reicht der Arbeitsspeicher "
            "nicht.\n",
            qPrintable(path));
        return int(ProtocolVerifier::Status::NotARecord);
    }
    const ProtocolVerifier::Verdict verdict = ProtocolVerifier::verify(bytes);
    if (verdict.status == ProtocolVerifier::Status::NotARecord)
        std::fprintf(stderr, "trimbalo: „%s“ ist kein Ziehungsprotokoll: %s\n", qPrintable(path),
            qPrintable(verdict.message));
    else
        std::printf("%s\n", qPrintable(verdict.message));
    return int(verdict.status);
}

// What the command line asks for: the seed given with --seed, if any, or with --verify the exit
// status of the record's check, made here.
struct CommandLine
{
    std::optional<std::uint32_t> seed;
    std::optional<int> verified;
};

// Reads the command line; exits with a message for one it cannot take. Runs before the
// application, on a core application of its own, so that --help and --verify work without a
// display.
CommandLine readCommandLine(int argc, char *argv[])
{
    QCoreApplication reading(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trimbalo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRIMBALO_VERSION));
    installGermanTranslation(reading);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zufallszahlen erzeugen und nummeriert auflisten."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"),
        QStringLiteral("Startet den Zufallsgenerator mit dem Startwert <N> statt mit der Uhr: eine "
                       "ganze Zahl von 0 bis 4294967295, dezimal oder mit $ oder 0x (hexadezimal), "
                       "% (binär) oder & (oktal)."),
        QStringLiteral("N"));
    parser.addOption(seedOption);
    const QCommandLineOption verifyOption(QStringLiteral("verify"),
        QStringLiteral("Prüft das Ziehungsprotokoll <DATEI> nach: Jeder Klick wird aus dem "
                       "Startwert neu gezogen und mit den aufgezeichneten Zeilen verglichen. Es "
                       "öffnet sich kein Fenster; Rückgabewert 0, wenn alles stimmt, 1, wenn ein "
                       "Klick abweicht, 2, wenn die Datei kein Ziehungsprotokoll ist."),
        QStringLiteral("DATEI"));
    parser.addOption(verifyOption);
    parser.process(reading);

    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "trimbalo: Unbekanntes Argument „%s“. Mehr mit --help.\n",
            qPrintable(parser.positionalArguments().constFirst()));
        std::exit(EXIT_FAILURE);
    }
    if (parser.isSet(verifyOption))
        return { std::nullopt, verifyRecord(parser.value(verifyOption)) };
    if (!parser.isSet(seedOption))
        return {};
    const QString text = parser.value(seedOption);
    try {
        return { StrToSeed(text.toStdString()), std::nullopt };
    } catch (const EConvertError &) {
        std::fprintf(stderr,
            "trimbalo: „%s“ ist kein Startwert: Erlaubt sind ganze Zahlen von 0 bis 4294967295.\n",
            qPrintable(text));
        std::exit(EXIT_FAILURE);
    }
}

} // namespace

int runShell(int argc, char *argv[])
{
    useGermanFormats();
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.verified)
        return *commandLine.verified;
    const std::optional<std::uint32_t> seed = commandLine.seed;

    int qtArgc = 1;
    char *qtArgv[] = { argv[0], nullptr };
    QApplication application(qtArgc, qtArgv);
    installGermanTranslation(application);
    // Lets the desktop match the window with its menu entry, trimbalo.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("trimbalo"));

    // The plugins for printing and the statistics, loaded the first time a list asks for one of
    // them: where the package installs them, relative to the program, or below the program, as in
    // the build tree.
    const QString folder = QCoreApplication::applicationDirPath();
    ListTools::setPluginFolders({ folder + QStringLiteral("/" TRIMBALO_PLUGINS_FROM_PROGRAM),
        folder + QStringLiteral("/plugins") });
    Tfgenerator window;
    fgenerator = &window;
    ErrorDialog::setMainWindow(&window);
    if (seed)
        window.startFrom(*seed);
    // The window manager takes the icon from the window whenever it is set; rendering the SVG
    // (and loading Qt's SVG renderer for it) waits until the window is on screen.
    AfterFirstPaint::run(
        &window, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/trimbalo.svg"))); });
    window.show();
    const int status = QApplication::exec();
    fgenerator = nullptr;
    return status;
}
