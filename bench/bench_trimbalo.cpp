// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the window's work: a click of each generator with the largest count, on an empty
// list and on one of 5 million lines, against the least any implementation must spend (the draws
// alone) and against the obvious QListWidget implementation; and the lists at
// 10 million lines: memory per line and scrolling to the end.
#include "drawrules.h"
#include "fileoperations.h"
#include "linestore.h"
#include "linetextreader.h"
#include "listhistory.h"
#include "listprinter.h"
#include "listsaver.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "processstatus.h"
#include "random.h"
#include "savedialog.h"
#include "statisticswindow.h"
#include "tfgenerator.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int clickCount = 65535;

struct Generator
{
    const char *button;
    const char *list;
};

constexpr std::array<Generator, 5> generators = { {
    { "b_von0bis10", "ListBox1" },
    { "b_wuerfelzahlen", "ListBox2" },
    { "b_nurdreistellig", "ListBox3" },
    { "b_vonabisb", "ListBox4" },
    { "b_solangebis6", "ListBox5" },
} };

Tfgenerator &window()
{
    static Tfgenerator *form = [] {
        auto *created = new Tfgenerator;
        created->findChild<QLineEdit *>(QStringLiteral("e_anzahl"))
            ->setText(QStringLiteral("65535"));
        created->findChild<QLineEdit *>(QStringLiteral("e_a"))->setText(QStringLiteral("0"));
        created->findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("65535"));
        created->show();
        QCoreApplication::processEvents();
        return created;
    }();
    return *form;
}

// Brings the list to the given number of lines, counting neither the work nor its memory.
void fill(NumberListModel &model, int lines)
{
    model.clear();
    const std::vector<std::uint16_t> chunk(clickCount, 7);
    while (model.lineCount() + clickCount <= lines)
        model.appendRun(chunk, { 7, 7 });
    model.appendRun(
        std::vector<std::uint16_t>(std::size_t(lines - model.lineCount()), 7), { 7, 7 });
}

long residentKiB()
{
    return statusKiB("VmRSS:");
}

// What the kernel says could still be had without swapping.
long availableKiB()
{
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);)
        if (line.rfind("MemAvailable:", 0) == 0)
            return std::stol(line.substr(13));
    return 0;
}

void paint(QWidget *widget)
{
    // Runs the view's posted layout, then paints the whole list into the window's backing store,
    // as the screen would get it.
    QCoreApplication::processEvents();
    widget->repaint();
}

// Runs a short benchmark five times and reports the median with the spread (the coefficient of
// variation), so that one slow round on a shared machine shows instead of moving the figure.
void repeated(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Repetitions(5)->ReportAggregatesOnly(true);
}

// Clicks the generator's button as often as the benchmark asks, on a list of prefill lines.
void timeClicks(benchmark::State &state, const Generator &generator, int prefill, bool painted)
{
    auto *button = window().findChild<QPushButton *>(QLatin1String(generator.button));
    auto *list = window().findChild<NumberList *>(QLatin1String(generator.list));
    // An empty list is emptied after every click; a full one is brought back to its size
    // after it has grown by a fifth.
    const int refillAbove = prefill == 0 ? 0 : prefill + prefill / 5;
    fill(*list->lines(), prefill);
    paint(list);
    randseed = 12345;
    for (auto _ : state) {
        button->click();
        if (painted)
            paint(list);
        state.PauseTiming();
        QCoreApplication::processEvents();
        if (list->lines()->lineCount() > refillAbove) {
            fill(*list->lines(), prefill);
            paint(list);
        }
        state.ResumeTiming();
    }
    list->lines()->clear();
}

void BM_Click(benchmark::State &state)
{
    const Generator &generator = generators[std::size_t(state.range(0))];
    const bool painted = state.range(2) != 0;
    timeClicks(state, generator, int(state.range(1)), painted);
    state.SetLabel(std::string(generator.button) + (painted ? " to painted" : " handler"));
}

void clickArguments(benchmark::internal::Benchmark *b)
{
    for (int generator = 0; generator < 5; ++generator)
        for (const int prefill : { 0, 5'000'000 })
            for (const int painted : { 0, 1 })
                b->Args({ generator, prefill, painted });
}
BENCHMARK(BM_Click)->Apply(clickArguments)->Apply(repeated)->Unit(benchmark::kMicrosecond);

// What showing or saving the record costs that a click no longer does: the digests of ten clicks
// of 65,535 lines, each drawn again from the record's seed and hashed with libcrypto's SHA-256.
// The clicks are not timed; the record starts anew before them.
void BM_RecordDigests(benchmark::State &state)
{
    const Generator &generator = generators[std::size_t(state.range(0))];
    auto *button = window().findChild<QPushButton *>(QLatin1String(generator.button));
    auto *list = window().findChild<NumberList *>(QLatin1String(generator.list));
    for (auto _ : state) {
        state.PauseTiming();
        window().startFrom(12345);
        for (int click = 0; click < 10; ++click)
            button->click();
        list->lines()->clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(window().protocol().clicks().back().digest.data());
    }
    state.SetLabel(std::string("digests of ten clicks of ") + generator.button);
}
BENCHMARK(BM_RecordDigests)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// "a bis b" with "Ohne Wiederholung": 65,535 different numbers of 0 to 65535.
void BM_ClickWithoutRepetition(benchmark::State &state)
{
    auto *option = window().findChild<QAction *>(QStringLiteral("ohneWiederholung"));
    option->setChecked(true);
    const bool painted = state.range(1) != 0;
    timeClicks(state, generators[3], int(state.range(0)), painted);
    option->setChecked(false);
    state.SetLabel(
        std::string("b_vonabisb without repetition") + (painted ? " to painted" : " handler"));
}
BENCHMARK(BM_ClickWithoutRepetition)
    ->ArgsProduct({ { 0, 5'000'000 }, { 0, 1 } })
    ->Unit(benchmark::kMicrosecond);

// "Würfelzahlen" with "Würfel je Zeile": 65,535 sums of 1 or 2 dice (twice the rolls for two),
// to painted, on an empty list; the goal is two dice at most 1.5 times one.
void BM_ClickDice(benchmark::State &state)
{
    const int dice = int(state.range(0));
    window().findChild<QAction *>(QStringLiteral("wuerfel%1").arg(dice))->trigger();
    timeClicks(state, generators[1], 0, true);
    window().findChild<QAction *>(QStringLiteral("wuerfel1"))->trigger();
    state.SetLabel("b_wuerfelzahlen with " + std::to_string(dice)
        + (dice == 1 ? " die to painted" : " dice to painted"));
}
BENCHMARK(BM_ClickDice)->Arg(1)->Arg(2)->Apply(repeated)->Unit(benchmark::kMicrosecond);
// "a bis b" with "Ohne Zurücklegen": a click of one ticket from an urn of 0 to 65535 of which
// drawn tickets are out, then undone, so that every click finds the urn as the last one left it
// but for the one ticket taken back. The urn's pool is kept between clicks: a click compares the
// urn's rows with it and draws its own ticket, and never rebuilds the pool.
void BM_UrnClickOfOne(benchmark::State &state)
{
    Tfgenerator &form = window();
    auto *urn = form.findChild<QAction *>(QStringLiteral("ohneZuruecklegen"));
    auto *withRepetition = form.findChild<QAction *>(QStringLiteral("mitWiederholung"));
    auto *count = form.findChild<QLineEdit *>(QStringLiteral("e_anzahl"));
    auto *button = form.findChild<QPushButton *>(QStringLiteral("b_vonabisb"));
    auto *list = form.findChild<NumberList *>(QStringLiteral("ListBox4"));
    urn->setChecked(true);
    randseed = 12345;
    const auto drawn = int(state.range(0));
    if (drawn > 0) {
        count->setText(QString::number(drawn));
        button->click();
    }
    count->setText(QStringLiteral("1"));
    for (auto _ : state) {
        button->click();
        state.PauseTiming();
        form.history()->undo();
        state.ResumeTiming();
    }
    if (list->lines()->lineCount() != drawn)
        state.SkipWithError("the urn did not draw");
    list->lines()->clear();
    withRepetition->setChecked(true);
    count->setText(QStringLiteral("65535"));
    state.SetLabel("b_vonabisb, one ticket from an urn of 65,536");
}
BENCHMARK(BM_UrnClickOfOne)->Arg(0)->Arg(65'000)->Apply(repeated)->Unit(benchmark::kMicrosecond);

// What a click cannot avoid: its 65,535 draws, each mapped into the dice's range, stored as the
// two-byte numbers the list keeps. A click forms no line's text (a line is formed when painted),
// so the floor forms none either.
void BM_Floor(benchmark::State &state)
{
    std::vector<std::uint16_t> numbers(clickCount);
    randseed = 12345;
    for (auto _ : state) {
        for (auto &zz : numbers)
            zz = std::uint16_t(Random(6) + 1);
        benchmark::DoNotOptimize(numbers.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("65535 draws into two-byte numbers, no widget");
}
BENCHMARK(BM_Floor)->Apply(repeated)->Unit(benchmark::kMicrosecond);

// What an "a bis b" click cannot avoid: its 65,535 draws of the 64-bit Random, two outputs and a
// 64-bit remainder each, into the bench's bounds 0 to 65535, stored as two-byte numbers.
void BM_Floor64(benchmark::State &state)
{
    std::vector<std::uint16_t> numbers(clickCount);
    randseed = 12345;
    for (auto _ : state) {
        for (auto &zz : numbers)
            zz = std::uint16_t(Random(std::int64_t { 65536 }));
        benchmark::DoNotOptimize(numbers.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("65535 64-bit draws (a bis b, 0 to 65535) into two-byte numbers, no widget");
}
BENCHMARK(BM_Floor64)->Apply(repeated)->Unit(benchmark::kMicrosecond);

// The same draws formatted into the lines' text as a list of strings would hold it: what a click
// cost when a list kept its lines as text.
void BM_DrawAndFormatLines(benchmark::State &state)
{
    std::vector<char> buffer(std::size_t(clickCount) * 16);
    randseed = 12345;
    for (auto _ : state) {
        char *out = buffer.data();
        for (int i = 1; i <= clickCount; ++i) {
            const int zz = Random(6) + 1;
            out = std::to_chars(out, out + 8, i).ptr;
            *out++ = ':';
            *out++ = ' ';
            *out++ = ' ';
            out = std::to_chars(out, out + 8, zz).ptr;
            *out++ = '\n';
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetLabel("65535 draws and lines, no widget");
}
BENCHMARK(BM_DrawAndFormatLines)->Apply(repeated)->Unit(benchmark::kMicrosecond);

void BM_QListWidgetReference(benchmark::State &state)
{
    QListWidget list;
    list.resize(130, 230);
    list.show();
    QCoreApplication::processEvents();
    randseed = 12345;
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int i = 1; i <= clickCount; ++i)
            list.addItem(
                QString::number(i) + QStringLiteral(":  ") + QString::number(Random(6) + 1));
        paint(&list);
    }
    state.SetLabel("addItem per line, to painted");
}
BENCHMARK(BM_QListWidgetReference)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoryPerLine(benchmark::State &state)
{
    const int lines = int(state.range(0));
    double perLine = 0;
    for (auto _ : state) {
        NumberList list;
        list.resize(130, 230);
        list.show();
        QCoreApplication::processEvents();
        // Memory that earlier benchmarks freed but the allocator kept resident would be reused
        // without showing; handing it back first makes every page the list touches count.
        malloc_trim(0);
        const long before = residentKiB();
        std::vector<std::uint16_t> run(clickCount);
        for (int appended = 0; appended < lines; appended += clickCount) {
            for (auto &zz : run)
                zz = std::uint16_t(Random(6) + 1);
            list.lines()->appendRun(
                std::span(run).first(std::size_t(std::min(clickCount, lines - appended))),
                { 1, 6 });
        }
        paint(&list);
        perLine = double(residentKiB() - before) * 1024.0 / lines;
    }
    state.counters["bytes_per_line"] = perLine;
    state.SetLabel("resident memory per stored line");
}
BENCHMARK(BM_MemoryPerLine)
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Every click of "Würfelzahlen" (65,535 lines) while its list grows from empty to 300 million
// lines: the slowest against the median, since a list that had to move its lines to grow would
// stall one click in a while.
void BM_ClicksWhileGrowing(benchmark::State &state)
{
    const long lines = long(state.range(0));
    const long needKiB = lines * 2 / 1024 * 3 / 2 + (1 << 20);
    if (availableKiB() < needKiB) {
        state.SkipWithError(
            ("skipped: needs " + std::to_string(needKiB >> 20) + " GiB of free memory").c_str());
        return;
    }
    auto *button = window().findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"));
    auto *list = window().findChild<NumberList *>(QStringLiteral("ListBox2"));
    list->lines()->clear();
    paint(list);
    std::vector<double> clicks;
    for (auto _ : state) {
        while (list->lines()->lineCount() + clickCount <= lines) {
            const auto start = std::chrono::steady_clock::now();
            button->click();
            clicks.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    list->lines()->clear();
    std::vector<double> sorted = clicks;
    std::sort(sorted.begin(), sorted.end());
    state.counters["clicks"] = double(clicks.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["slowest_ms"] = sorted.back();
    state.counters["slowest_over_median"] = sorted.back() / sorted[sorted.size() / 2];
    state.SetLabel("every dice click while the list grows to 300 million lines");
}
BENCHMARK(BM_ClicksWhileGrowing)->Arg(300'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Undoing "alle löschen" of a list of 100 million lines, and redoing it, each to painted: the
// list's blocks move between the list and the history, none is copied, and the memory the
// process holds does not grow.
void BM_UndoClear(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const bool redo = state.range(1) == 1;
    const long needKiB = long(lines) * 2 / 1024 * 3 / 2 + (1 << 20);
    if (availableKiB() < needKiB) {
        state.SkipWithError(
            ("skipped: needs " + std::to_string(needKiB >> 20) + " GiB of free memory").c_str());
        return;
    }
    Tfgenerator &form = window();
    auto *list = form.findChild<NumberList *>(QStringLiteral("ListBox2"));
    ListHistory *history = form.history();
    fill(*list->lines(), lines);
    form.findChild<QPushButton *>(QStringLiteral("b_loeschen"))->click();
    paint(list);
    const long residentBefore = residentKiB();
    for (auto _ : state) {
        if (redo) {
            state.PauseTiming();
            history->undo();
            paint(list);
            state.ResumeTiming();
            history->redo();
            paint(list);
        } else {
            history->undo();
            paint(list);
            state.PauseTiming();
            history->redo();
            paint(list);
            state.ResumeTiming();
        }
    }
    state.counters["resident_growth_mib"] = double(residentKiB() - residentBefore) / 1024;
    history->stack()->clear();
    list->lines()->clear();
    state.SetLabel(redo ? "redo alle löschen of 100 million lines, to painted"
                        : "undo alle löschen of 100 million lines, to painted");
}
BENCHMARK(BM_UndoClear)
    ->Args({ 100'000'000, 0 })
    ->Args({ 100'000'000, 1 })
    ->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State &state)
{
    NumberList list;
    list.resize(130, 230);
    list.show();
    fill(*list.lines(), int(state.range(0)));
    paint(&list);
    for (auto _ : state) {
        state.PauseTiming();
        list.scrollToTop();
        paint(&list);
        state.ResumeTiming();
        list.scrollToBottom();
        paint(&list);
    }
    state.SetLabel("scroll to the end and paint");
}
BENCHMARK(BM_ScrollToEnd)->Arg(65535)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

// Saving a list of 10 million die rolls, beside what a user would reach for instead:
// shuf -r -i 1-6 -n 10000000 -o FILE, timed in the same run on the same file system.
constexpr int savedLines = 10'000'000;
const QString savedFile = QStringLiteral("/tmp/trimbalo-bench-save");

NumberList &savedList()
{
    static NumberList *list = [] {
        auto *created = new NumberList;
        randseed = 777;
        for (int held = 0; held < savedLines; held += clickCount)
            created->lines()->appendRun(std::size_t(std::min(clickCount, savedLines - held)),
                { 1, 6 }, DrawRules::wuerfelzahl);
        return created;
    }();
    return *list;
}

void BM_Save(benchmark::State &state)
{
    const auto format
        = state.range(0) == 0 ? LineTextWriter::Format::Text : LineTextWriter::Format::Csv;
    const LineStore &lines = savedList().lines()->store();
    for (auto _ : state)
        if (!ListSaver::save(nullptr, lines, savedFile, format))
            state.SkipWithError("the save failed");
    QFile::remove(savedFile);
    state.SetLabel(format == LineTextWriter::Format::Text ? "10 million lines as text"
                                                          : "10 million lines as CSV");
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The real calls, but each write takes 0.2 s first, as on a slow USB stick or network folder.
class SlowWrites : public FileOperations
{
public:
    ssize_t write(int descriptor, const void *data, size_t size) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return FileOperations::write(descriptor, data, size);
    }
};

// How long the window takes at most to answer while a list is saved through writes of 0.2 s
// each: a timer on the window's thread asks every 10 ms and notes how late it comes. Two million
// lines (about 19 MB, some 19 writes of the save's 1 MiB pieces), so that one run takes about 4 s
// rather than the 19 s of all 10 million; what a slow write costs the window does not depend on
// how many there are.
void BM_SaveSlowDiskAnswer(benchmark::State &state)
{
    LineStore lines;
    randseed = 777;
    lines.appendRun(2'000'000, { 1, 6 }, DrawRules::wuerfelzahl);
    SlowWrites slow;
    ListSaver::setFileOperationsForTesting(&slow);
    qint64 slowest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        QTimer ping;
        ping.setInterval(10);
        QObject::connect(
            &ping, &QTimer::timeout, [&] { slowest = std::max(slowest, clock.restart()); });
        clock.start();
        ping.start();
        if (!ListSaver::save(nullptr, lines, savedFile, LineTextWriter::Format::Text))
            state.SkipWithError("the save failed");
        slowest = std::max(slowest, clock.elapsed());
    }
    ListSaver::setFileOperationsForTesting(nullptr);
    QFile::remove(savedFile);
    state.counters["slowest_answer_ms"] = double(slowest);
    state.SetLabel("slowest answer of the window, 2 million lines, each write 0.2 s");
}
BENCHMARK(BM_SaveSlowDiskAnswer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Reading the saved 10 million lines back, as "Öffnen…" reads a file: from the file system (its
// pages cached after the save), a mebibyte at a time, into a list of its own.
void BM_Read(benchmark::State &state)
{
    const auto format
        = state.range(0) == 0 ? LineTextWriter::Format::Text : LineTextWriter::Format::Csv;
    if (!ListSaver::save(nullptr, savedList().lines()->store(), savedFile, format))
        state.SkipWithError("the save failed");
    std::vector<char> chunk(std::size_t(1) << 20);
    for (auto _ : state) {
        QFile file(savedFile);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the file does not open");
            break;
        }
        LineTextReader reader(LineTextReader::Kind::Numbers, DrawRules::wuerfelRange);
        qint64 length = 0;
        while ((length = file.read(chunk.data(), qint64(chunk.size()))) > 0)
            reader.feed(chunk.data(), std::size_t(length));
        const LineTextReader::Result read = reader.finish();
        if (read.lines.lineCount() != savedLines)
            state.SkipWithError("lines missing");
    }
    QFile::remove(savedFile);
    state.SetLabel(format == LineTextWriter::Format::Text ? "10 million lines of text"
                                                          : "10 million lines of CSV");
}
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the saved 10 million lines through the list's real path, "Öffnen…" with its file
// dialog answered: read with the progress and the window's events between pieces, every run
// given its record, and the list's lines replaced by them.
void BM_Open(benchmark::State &state)
{
    const auto format
        = state.range(0) == 0 ? LineTextWriter::Format::Text : LineTextWriter::Format::Csv;
    if (!ListSaver::save(nullptr, savedList().lines()->store(), savedFile, format))
        state.SkipWithError("the save failed");
    NumberList list;
    list.lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    SaveDialog::setChooserForTesting([](QFileDialog &) { return savedFile; });
    // The longest the window's events waited while the file was read: a timer's gaps.
    QElapsedTimer sinceLast;
    qint64 slowest = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(
        &answer, &QTimer::timeout, [&] { slowest = std::max(slowest, sinceLast.restart()); });
    for (auto _ : state) {
        sinceLast.start();
        answer.start();
        list.openFile();
        answer.stop();
        if (list.lines()->lineCount() != savedLines)
            state.SkipWithError("lines missing");
        state.PauseTiming();
        list.lines()->clear();
        state.ResumeTiming();
    }
    SaveDialog::setChooserForTesting({});
    QFile::remove(savedFile);
    state.counters["slowest_answer_ms"] = double(slowest);
    state.SetLabel(format == LineTextWriter::Format::Text ? "10 million lines of text"
                                                          : "10 million lines of CSV");
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A dice list of 65,535 lines printed to a PDF file, as "Drucken…" prints it.
void BM_PrintList(benchmark::State &state)
{
    LineStore lines;
    lines.appendRun(65535, DrawRules::wuerfelRange, DrawRules::wuerfelzahl);
    const ListPrinter printout(
        lines, QStringLiteral("Würfelzahlen"), QDateTime::currentDateTime(), QApplication::font());
    const QString file = QDir::temp().filePath(QStringLiteral("trimbalo_bench_print.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printout.print(printer);
        pages = printout.pageCount(printer);
    }
    QFile::remove(file);
    state.SetLabel("65,535 dice lines to a PDF file (" + std::to_string(pages) + " pages)");
}
BENCHMARK(BM_PrintList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ShufReference(benchmark::State &state)
{
    const std::string command
        = "shuf -r -i 1-6 -n " + std::to_string(savedLines) + " -o " + savedFile.toStdString();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("shuf failed");
    QFile::remove(savedFile);
    state.SetLabel("shuf -r -i 1-6 -n 10000000 -o FILE");
}
BENCHMARK(BM_ShufReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveMemory(benchmark::State &state)
{
    const LineStore &lines = savedList().lines()->store();
    double extra = 0;
    for (auto _ : state) {
        // Resets the peak resident size, so that the peak below is the save's.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = residentKiB();
        ListSaver::save(nullptr, lines, savedFile, LineTextWriter::Format::Csv);
        extra = double(statusKiB("VmHWM:") - before) / 1024.0;
    }
    QFile::remove(savedFile);
    state.counters["peak_mib_above_list"] = extra;
    state.SetLabel("peak resident memory while saving, above the list");
}
BENCHMARK(BM_SaveMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs the event loop until the statistics window shows the list as it is.
void settle(StatisticsWindow *statistics)
{
    while (!statistics->isUpToDate())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The statistics window of a list, opened as the list's context menu opens it.
StatisticsWindow *openStatistics(NumberList *list)
{
    emit list->statisticsRequested();
    auto *statistics = window().findChild<StatisticsWindow *>();
    QCoreApplication::processEvents();
    return statistics;
}

// Times dice clicks to painted, from the same seed each run. Between clicks, untimed, wait()
// lets what follows the list show the click, and the list is cleared and painted empty again.
// The window's own first showing and painting come before the first click, not within it.
template<class Wait>
void timeDiceClicks(benchmark::State &state, QPushButton *button, NumberList *list, Wait &&wait)
{
    wait();
    randseed = 12345;
    for (auto _ : state) {
        button->click();
        paint(list);
        state.PauseTiming();
        wait();
        list->lines()->clear();
        wait();
        paint(list);
        state.ResumeTiming();
    }
}

// A dice click of 65,535 lines to painted, without (0) and with (1) the list's statistics
// window open. Both wait alike between clicks, for the window to show the click.
void BM_ClickWithStatistics(benchmark::State &state)
{
    const bool open = state.range(0) != 0;
    auto *button = window().findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"));
    auto *list = window().findChild<NumberList *>(QStringLiteral("ListBox2"));
    list->lines()->clear();
    StatisticsWindow *statistics = open ? openStatistics(list) : nullptr;
    const auto wait = [statistics] {
        QElapsedTimer waited;
        waited.start();
        if (statistics)
            settle(statistics);
        while (waited.elapsed() < 60)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    timeDiceClicks(state, button, list, wait);
    delete statistics;
    state.SetLabel(open ? "b_wuerfelzahlen to painted, statistics open"
                        : "b_wuerfelzahlen to painted, the same pauses, no statistics");
}
BENCHMARK(BM_ClickWithStatistics)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A dice click of 65,535 lines to painted, without (0) and with (1) the list's Großanzeige open,
// which is painted within the click's events too. Both wait alike between clicks.
void BM_ClickWithBigDisplay(benchmark::State &state)
{
    const bool open = state.range(0) != 0;
    auto *button = window().findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"));
    auto *list = window().findChild<NumberList *>(QStringLiteral("ListBox2"));
    list->lines()->clear();
    QWidget *display = nullptr;
    if (open) {
        emit list->bigDisplayRequested();
        display = window().findChild<QWidget *>(QStringLiteral("bigDisplay"));
    }
    const auto wait = [] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    timeDiceClicks(state, button, list, wait);
    delete display;
    state.SetLabel(open ? "b_wuerfelzahlen to painted, Großanzeige open"
                        : "b_wuerfelzahlen to painted, the same pauses, no Großanzeige");
}
BENCHMARK(BM_ClickWithBigDisplay)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100)
    ->Apply(repeated)
    ->Unit(benchmark::kMicrosecond);

// The Großanzeige of the dice list alone, painted whole at 960 by 600 pixels after each click.
void BM_PaintBigDisplay(benchmark::State &state)
{
    auto *list = window().findChild<NumberList *>(QStringLiteral("ListBox2"));
    auto *button = window().findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"));
    emit list->bigDisplayRequested();
    QWidget *display = window().findChild<QWidget *>(QStringLiteral("bigDisplay"));
    display->resize(960, 600);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        button->click();
        state.ResumeTiming();
        display->repaint();
    }
    delete display;
    list->lines()->clear();
    state.SetLabel("Großanzeige of a die, 960 x 600, painted");
}
BENCHMARK(BM_PaintBigDisplay)->Apply(repeated)->Unit(benchmark::kMicrosecond);

// Opening the statistics window of a list of 10 million lines, to painted; and "alle löschen"
// with it open.
void BM_OpenStatistics(benchmark::State &state)
{
    auto *list = window().findChild<NumberList *>(QStringLiteral("ListBox2"));
    fill(*list->lines(), savedLines);
    for (auto _ : state) {
        StatisticsWindow *statistics = openStatistics(list);
        statistics->repaint();
        state.PauseTiming();
        delete statistics;
        state.ResumeTiming();
    }
    list->lines()->clear();
    state.SetLabel("open on 10 million lines, to painted");
}
BENCHMARK(BM_OpenStatistics)->Unit(benchmark::kMillisecond);

// The same, then the "Verlauf" tab shown, to painted.
void BM_OpenStatisticsOnVerlauf(benchmark::State &state)
{
    auto *list = window().findChild<NumberList *>(QStringLiteral("ListBox2"));
    fill(*list->lines(), savedLines);
    for (auto _ : state) {
        StatisticsWindow *statistics = openStatistics(list);
        statistics->findChild<QTabWidget *>()->setCurrentIndex(1);
        statistics->repaint();
        state.PauseTiming();
        delete statistics;
        state.ResumeTiming();
    }
    list->lines()->clear();
    state.SetLabel("open on 10 million lines, the Verlauf shown, to painted");
}
BENCHMARK(BM_OpenStatisticsOnVerlauf)->Unit(benchmark::kMillisecond);

void BM_ClearWithStatistics(benchmark::State &state)
{
    auto *clear = window().findChild<QPushButton *>(QStringLiteral("b_loeschen"));
    auto *list = window().findChild<NumberList *>(QStringLiteral("ListBox2"));
    StatisticsWindow *statistics = openStatistics(list);
    for (auto _ : state) {
        state.PauseTiming();
        fill(*list->lines(), savedLines);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        clear->click();
        paint(list);
        state.PauseTiming();
        settle(statistics);
        statistics->repaint();
        state.ResumeTiming();
    }
    delete statistics;
    state.SetLabel("alle löschen on 10 million lines, statistics open, to painted");
}
BENCHMARK(BM_ClearWithStatistics)->Unit(benchmark::kMillisecond);

// What a screen reader asks of a list of 10 million selected lines: how many are selected.
void BM_SelectedCount(benchmark::State &state)
{
    NumberList list;
    list.resize(130, 230);
    list.show();
    fill(*list.lines(), savedLines);
    list.selectAll();
    QAccessibleTableInterface *table
        = QAccessible::queryAccessibleInterface(&list)->tableInterface();
    for (auto _ : state)
        benchmark::DoNotOptimize(table->selectedRowCount());
    state.SetLabel("selected-row count, 10 million selected, in process");
}
BENCHMARK(BM_SelectedCount)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
