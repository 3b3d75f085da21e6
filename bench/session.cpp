// SPDX-License-Identifier: GPL-3.0-or-later
// A long session of random use on the real window, under Qt's offscreen platform: clicks of all
// five buttons with random counts and bounds, "alle löschen", undo and redo, new seeds, the ways
// "a bis b" and "Würfelzahlen" draw, statistics windows and Großanzeigen opened and closed,
// copies, saves, files opened and appended, bad text in the fields and the draw's record formed.
// Every so many actions it prints the resident memory, the lines the lists and the history hold
// and the memory above those lines at two bytes each: what the program keeps beyond its numbers.
//
// Usage: bench_session [ACTIONS [SEED [EVERY [LEFT_OUT]...]]]   (defaults 20000, 1, 1000; each
// LEFT_OUT a kind of action not taken, 0 to 29: the cases of Session::act(), 19 to 29 the clicks)
#include "errordialog.h"
#include "linestore.h"
#include "listhistory.h"
#include "listopener.h"
#include "listsaver.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "processstatus.h"
#include "protocolwriter.h"
#include "savedialog.h"
#include "tfgenerator.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <malloc.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace {

constexpr std::array<const char *, 5> listNames
    = { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" };
constexpr std::array<const char *, 5> buttonNames
    = { "b_von0bis10", "b_wuerfelzahlen", "b_nurdreistellig", "b_vonabisb", "b_solangebis6" };

class Session
{
public:
    Session(std::uint32_t seed, long actions, long every, std::set<int> leftOut)
        : random(seed)
        , actions(actions)
        , every(every)
        , leftOut(std::move(leftOut))
    {
        // Shown before any action, so the clicks, focus changes and key events below reach a
        // visible window.
        form.show();
        // Every save writes this one file, and every open or append reads it; it sits in a
        // temporary folder that goes away with the session.
        savedFile = folder.filePath(QStringLiteral("Sitzung.csv"));
        // The chooser always answers savedFile, so saveAs never waits for a name.
        SaveDialog::setChooserForTesting([this](QFileDialog &) { return savedFile; });
        // Warnings get no answer beyond doing nothing with the box, so the session goes on at
        // once.
        const auto answer = [](QMessageBox &) {};
        ListSaver::setWarnerForTesting(answer);
        ListOpener::setWarnerForTesting(answer);
        // Each error dialog is counted and answered with Ok, so bad text in the fields raises the
        // errors column instead of stopping the run.
        ErrorDialog::setResponderForTesting([this](QMessageBox &) {
            ++errors;
            return QMessageBox::Ok;
        });
    }

    void start()
    {
        // The header for report(): one column per value it prints, in the same order.
        std::printf("%8s %9s %12s %9s %9s %9s %7s\n", "actions", "rss_mib", "lines_held",
            "above_mib", "heap_mib", "steps", "errors");
        report();
        // Queued, so the first action runs only once application.exec() turns the event loop, and
        // each action gets its own turn.
        QTimer::singleShot(0, &form, [this] { step(); });
    }

private:
    // A uniform integer from 0 to n - 1 from the seeded generator; the same seed repeats the same
    // session. n must be at least 1.
    int below(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); }

    NumberList *list(int k) const
    {
        return form.findChild<NumberList *>(listNames[std::size_t(k)]);
    }
    QLineEdit *field(const char *name) const { return form.findChild<QLineEdit *>(name); }

    // The text for "e_anzahl", out of 20 draws: 1 is a word and no number, 2 go up to 65535, 4 up
    // to 1000 and the other 13 up to 20.
    QString count()
    {
        switch (below(20)) {
        case 0:
            return QStringLiteral("zwölf");
        case 1:
        case 2:
            return QString::number(below(65536));
        case 3:
        case 4:
        case 5:
        case 6:
            return QString::number(below(1001));
        default:
            return QString::number(below(21));
        }
    }

    // Sent straight to target as a press and a release, whatever widget has the focus.
    void key(QWidget *target, int code, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers);
        QCoreApplication::sendEvent(target, &release);
    }

    // Only top-level windows among the form's descendants of type T, with the given object name if
    // one is passed, are closed.
    template<class T> void closeAll(const char *name = nullptr)
    {
        for (T *window : form.findChildren<T *>(name ? QString::fromLatin1(name) : QString()))
            if (window->isWindow())
                window->close();
    }

    void act()
    {
        // k and kind are both drawn before the left-out check, so a left-out kind still uses its
        // two draws from the generator.
        const int k = below(5);
        const int kind = below(30);
        if (leftOut.contains(kind))
            return;
        // Kinds 19 to 29, eleven of the thirty, fall to the default click. Undo has two cases, so
        // it comes twice as often as redo.
        switch (kind) {
        case 0:
            form.findChild<QPushButton *>(QStringLiteral("b_loeschen"))->click();
            break;
        case 1:
        case 2:
            form.findChild<QAction *>(QStringLiteral("undo"))->trigger();
            break;
        case 3:
            form.findChild<QAction *>(QStringLiteral("redo"))->trigger();
            break;
        case 4:
            // The new seed comes from the session's own generator, so the run stays the same for
            // the same session seed.
            form.startFrom(std::uint32_t(random()));
            break;
        case 5:
            emit list(k)->statisticsRequested();
            break;
        case 6:
            // Each open statistics window closes with a chance of one half.
            for (int j = 0; j < 5; ++j)
                if (QWidget *window = list(j)->statisticsWindow(); window && below(2) == 0)
                    window->close();
            break;
        case 7:
            emit list(k)->bigDisplayRequested();
            break;
        case 8:
            closeAll<QWidget>("bigDisplay");
            break;
        case 9:
            list(k)->setFocus();
            key(list(k), Qt::Key_A, Qt::ControlModifier);
            key(list(k), Qt::Key_C, Qt::ControlModifier);
            break;
        case 10:
            list(k)->copyAll();
            break;
        case 11:
            // Saving, appending and opening each happen in only one of four draws of their kind;
            // appending and opening also need a first save to have made the file.
            if (below(4) == 0)
                list(k)->saveAs();
            break;
        case 12:
            if (below(4) == 0 && QFile::exists(savedFile))
                list(k)->appendFiles({ savedFile });
            break;
        case 13:
            if (below(4) == 0 && QFile::exists(savedFile))
                list(k)->openFile();
            break;
        case 14: {
            static constexpr std::array<const char *, 3> modes
                = { "mitWiederholung", "ohneWiederholung", "ohneZuruecklegen" };
            form.findChild<QAction *>(QString::fromLatin1(modes[std::size_t(below(3))]))
                ->setChecked(true);
            break;
        }
        case 15:
            form.findChild<QAction *>(QStringLiteral("wuerfel%1").arg(1 + below(10)))->trigger();
            break;
        case 16:
            // One time in three either bound may go up to 65535; otherwise it stays small.
            field("e_a")->setText(QString::number(below(3) == 0 ? below(65536) : below(50)));
            field("e_b")->setText(QString::number(below(3) == 0 ? below(65536) : below(100)));
            break;
        case 17:
            ProtocolWriter::write(
                form.protocol(), ProtocolWriter::program(), QDateTime::currentDateTime());
            break;
        case 18:
            field("e_anzahl")->setFocus();
            field("e_anzahl")->selectAll();
            // Types one digit over the selected text, then undoes and redoes it within the field.
            key(field("e_anzahl"), Qt::Key_1, Qt::NoModifier);
            key(field("e_anzahl"), Qt::Key_Z, Qt::ControlModifier);
            key(field("e_anzahl"), Qt::Key_Y, Qt::ControlModifier);
            break;
        default:
            // A fresh count in "e_anzahl", then the button with index k is clicked.
            field("e_anzahl")->setText(count());
            form.findChild<QPushButton *>(buttonNames[std::size_t(k)])->click();
            break;
        }
    }

    void step()
    {
        // Any action, even the last, reports when done reaches a multiple of every; every must not
        // be 0. With actions at 0 or below, one action still runs and then done is above actions,
        // so finish follows.
        act();
        ++done;
        if (done % every == 0 || done == actions)
            report();
        if (done < actions)
            QTimer::singleShot(0, &form, [this] { step(); });
        else
            QTimer::singleShot(0, &form, [this] { finish(); });
    }

    void finish()
    {
        // Windows the run left open are closed before quitting.
        closeAll<QWidget>("bigDisplay");
        for (int j = 0; j < 5; ++j)
            if (QWidget *window = list(j)->statisticsWindow())
                window->close();
        ListSaver::waitForLastSave();
        QCoreApplication::quit();
    }

    void report() const
    {
        // Lines kept by the history plus those in all five lists. With 1048576 lines, above_mib is
        // the resident size less 2 MiB.
        std::uint64_t lines = form.history()->linesHeld();
        for (int j = 0; j < 5; ++j)
            lines += std::uint64_t(list(j)->lines()->lineCount());
        const double rss = double(statusKiB("VmRSS:")) / 1024.0;
        // Heap in use: bytes held in the allocator's arena plus its separately mapped blocks.
        const struct mallinfo2 heap = mallinfo2();
        std::printf("%8ld %9.1f %12llu %9.1f %9.1f %9d %7d\n", done, rss,
            static_cast<unsigned long long>(lines), rss - double(lines) * 2 / (1024.0 * 1024.0),
            double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0),
            form.history()->stack()->count(), errors);
        std::fflush(stdout);
    }

    std::mt19937 random;
    const long actions;
    const long every;
    // Kinds of action left out (the cases of act()), to find which one holds memory.
    const std::set<int> leftOut;
    long done = 0;
    int errors = 0;
    Tfgenerator form;
    QTemporaryDir folder;
    QString savedFile;
};

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is made, which reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // atol and atoi give 0 for text that is no number.
    const long actions = argc > 1 ? std::atol(argv[1]) : 20000;
    const auto seed = std::uint32_t(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    const long every = argc > 3 ? std::atol(argv[3]) : 1000;
    std::set<int> leftOut;
    for (int k = 4; k < argc; ++k)
        leftOut.insert(std::atoi(argv[k]));
    // Only the program name goes to Qt, so the numeric arguments are never read as Qt options.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    std::printf("seed %u, %ld actions\n", seed, actions);
    Session session(seed, actions, every, std::move(leftOut));
    session.start();
    return application.exec();
}
