// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "errorcollector.h"
#include "eventtrap.h"
#include "germannumbers.h"
#include "linestatistics.h"
#include "linestore.h"
#include "listhistory.h"
#include "listopener.h"
#include "listsaver.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "oracle.h"
#include "random.h"
#include "savedfiles.h"
#include "savedialog.h"
#include "statisticswindow.h"
#include "tfgenerator.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <numeric>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>
#include <unwind.h>

// Every allocation an operation makes is failed once, one at a time: for N = 1, 2, ... the N-th
// allocation of the operation fails, until the operation completes without reaching the fault.
// Each time the program must live on, show its German message through the event trap and keep
// its lists as they were.
//
// What counts as an allocation of the program: one whose failure can reach the event trap
// through code that passes an exception on, and nothing else. That is the program's own code
// (its layers are linked into this test statically), the C++ library, and within QtCore the
// functions of QString, QByteArray and QList, which check their allocations and throw
// std::bad_alloc (all but QList's list constructor, which the program therefore does not use).
// QtCore's other code (connections, file engines), QtGui and QtWidgets (built without exceptions)
// do not survive a failed allocation of their own, whatever the program does, and code of the
// program that Qt's widgets call back (painting, a model's data for a view) has no trap above it;
// those allocations are left alone. The test finds its way by the return addresses on the stack,
// the code segments of the loaded libraries and the symbols of this program.
//
// Reached in the release build: operator new and new[] (with their nothrow forms) and malloc,
// calloc and realloc, which this test interposes for the whole process. In the sanitizer build
// AddressSanitizer serves malloc itself and cannot be interposed, so only operator new and new[]
// fail there: the program's own objects and std:: containers, not the buffers of QString and
// QByteArray.
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool mallocReached = false;
#else
constexpr bool mallocReached = true;
#endif

enum class Owner { Program, Trap, Handler, Test, Allocator, Runtime, Other };

struct Segment
{
    std::uintptr_t start;
    std::uintptr_t end;
    Owner owner;
};

std::array<Segment, 256> segments;
std::size_t segmentCount = 0;
// The program's own objects: the test itself and the program's shared libraries (the core and
// printing), each with the file it was loaded from and the address it was loaded at.
struct ProgramObject
{
    QString path;
    std::uintptr_t base;
};
std::vector<ProgramObject> programObjects;
// Functions within the program's code, sorted: the event trap's, and this test's own (its class,
// its lambdas and the inline functions of Qt Test that drive the window).
struct Function
{
    std::uintptr_t start;
    std::uintptr_t end;
    Owner owner;

    bool operator<(const Function &other) const { return start < other.start; }
};
std::vector<Function> functions;

Owner ownerByName(const char *path)
{
    if (*path == '\0')
        return Owner::Program;
    const char *name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    if (std::strncmp(name, "libtrimbalo-", 12) == 0)
        return Owner::Program;
    if (std::strncmp(name, "libstdc++.so", 12) == 0)
        return Owner::Allocator;
    for (const char *runtime : { "libc.so", "libm.so", "libgcc_s.so", "ld-linux", "libQt6Core.so",
             "libQt6Concurrent.so", "libasan.so", "libubsan.so" })
        if (std::strncmp(name, runtime, std::strlen(runtime)) == 0)
            return Owner::Runtime;
    return Owner::Other;
}

// The code segments of every object loaded now; anything loaded later counts as Other.
void mapCode()
{
    segmentCount = 0;
    programObjects.clear();
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *) {
            if (ownerByName(info->dlpi_name) == Owner::Program)
                programObjects.push_back(
                    { *info->dlpi_name == '\0' ? QStringLiteral("/proc/self/exe")
                                               : QString::fromLocal8Bit(info->dlpi_name),
                        info->dlpi_addr });
            for (int k = 0; k < info->dlpi_phnum && segmentCount < segments.size(); ++k) {
                const ElfW(Phdr) &header = info->dlpi_phdr[k];
                if (header.p_type != PT_LOAD || !(header.p_flags & PF_X))
                    continue;
                const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
                segments[segmentCount++]
                    = { start, start + header.p_memsz, ownerByName(info->dlpi_name) };
            }
            return 0;
        },
        nullptr);
}

// Whether a symbol names a widget's handler of the user's input: where a user starts what the
// program does, so it owns what fails there. Painting and a model's answers to a view are Qt's
// questions, not the user's requests, and stay Qt's.
bool isInputHandler(const char *name)
{
    for (const char *handler :
        { "13keyPressEventEP9QKeyEvent", "16contextMenuEventEP17QContextMenuEvent",
            "15mousePressEventEP11QMouseEvent", "17mouseReleaseEventEP11QMouseEvent",
            "14mouseMoveEventEP11QMouseEvent", "10wheelEventEP11QWheelEvent" })
        if (std::strstr(name, handler))
            return !std::strstr(name, "10TestLimits");
    return false;
}

// Calls found(name, start, size) for each function with a size in the symbol table of that type
// (SHT_SYMTAB or SHT_DYNSYM) of the ELF file at path, loaded at base.
template<typename Found>
void forEachFunction(const QString &path, std::uintptr_t base, ElfW(Word) type, Found found)
{
    QFile object(path);
    if (!object.open(QIODevice::ReadOnly))
        return;
    const QByteArray image = object.readAll();
    const char *data = image.constData();
    const auto *file = reinterpret_cast<const ElfW(Ehdr) *>(data);
    const auto *sections = reinterpret_cast<const ElfW(Shdr) *>(data + file->e_shoff);
    for (int k = 0; k < file->e_shnum; ++k) {
        if (sections[k].sh_type != type)
            continue;
        const auto *symbols = reinterpret_cast<const ElfW(Sym) *>(data + sections[k].sh_offset);
        const char *names = data + sections[sections[k].sh_link].sh_offset;
        for (std::size_t s = 0; s < sections[k].sh_size / sizeof(ElfW(Sym)); ++s) {
            if (ELF64_ST_TYPE(symbols[s].st_info) != STT_FUNC || symbols[s].st_size == 0
                || symbols[s].st_shndx == SHN_UNDEF)
                continue;
            found(names + symbols[s].st_name, base + symbols[s].st_value, symbols[s].st_size);
        }
    }
}

// Finds the trap's, the input handlers' and this test's functions in the symbol tables of the
// program's objects.
void mapObjectFunctions(const ProgramObject &object)
{
    forEachFunction(object.path, object.base, SHT_SYMTAB,
        [](const char *name, std::uintptr_t start, std::size_t size) {
            if (std::strncmp(name, "_ZN9EventTrap3run", 17) == 0)
                functions.push_back({ start, start + size, Owner::Trap });
            else if (isInputHandler(name))
                functions.push_back({ start, start + size, Owner::Handler });
            else if (std::strstr(name, "10TestLimits") || std::strstr(name, "5QTest"))
                functions.push_back({ start, start + size, Owner::Test });
        });
}

void mapFunctions()
{
    functions.clear();
    for (const ProgramObject &object : programObjects)
        mapObjectFunctions(object);
    std::sort(functions.begin(), functions.end());
}

// QtCore's allocators of the buffers of QString, QByteArray and QList, whose callers check
// what they return.
std::vector<Function> containerAllocators;
// The functions of QString, QByteArray, QList's array data and QStringList in QtCore, sorted:
// looked up once in its exported symbols, the ones a lookup of each address would find.
std::vector<Function> containerFunctions;

void mapContainerFunctions()
{
    containerAllocators.clear();
    containerFunctions.clear();
    struct Library
    {
        QString path;
        std::uintptr_t base = 0;
    } core;
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            const char *name = std::strrchr(info->dlpi_name, '/');
            if (!name || std::strncmp(name + 1, "libQt6Core.so", 13) != 0)
                return 0;
            *static_cast<Library *>(data)
                = { QString::fromLocal8Bit(info->dlpi_name), info->dlpi_addr };
            return 1;
        },
        &core);
    if (core.path.isEmpty())
        return;
    forEachFunction(core.path, core.base, SHT_DYNSYM,
        [](const char *name, std::uintptr_t start, std::size_t size) {
            if (std::strcmp(name, "_ZN10QArrayData8allocateEPPS_xxxNS_16AllocationOptionE") == 0
                || std::strcmp(
                       name, "_ZN10QArrayData19reallocateUnalignedEPS_PvxxNS_16AllocationOptionE")
                    == 0)
                containerAllocators.push_back({ start, start + size, Owner::Allocator });
            for (const char *prefix : { "_ZN7QString", "_ZNK7QString", "_ZN10QByteArray",
                     "_ZNK10QByteArray", "_ZN10QArrayData", "_ZN9QtPrivate16QStringList_" })
                if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
                    containerFunctions.push_back({ start, start + size, Owner::Runtime });
                    break;
                }
        });
    std::sort(containerFunctions.begin(), containerFunctions.end());
}

// Whether address lies in a function of QString, QByteArray, QList's array data or QStringList
// in QtCore.
bool isContainerCode(const void *address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const auto after = std::upper_bound(
        containerFunctions.begin(), containerFunctions.end(), Function { at, at, Owner::Runtime });
    return after != containerFunctions.begin() && at < std::prev(after)->end;
}

Owner ownerOf(const void *address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const Function &allocator : containerAllocators)
        if (at >= allocator.start && at < allocator.end)
            return Owner::Allocator;
    for (std::size_t k = 0; k < segmentCount; ++k) {
        if (at < segments[k].start || at >= segments[k].end)
            continue;
        if (segments[k].owner != Owner::Program)
            return segments[k].owner;
        const auto after = std::upper_bound(
            functions.begin(), functions.end(), Function { at, at, Owner::Program });
        return after != functions.begin() && at < std::prev(after)->end ? std::prev(after)->owner
                                                                        : Owner::Program;
    }
    return Owner::Other;
}

// Allocations left before the failing one; 0 when no fault is armed.
std::atomic<long> remaining { 0 };
std::atomic<bool> fired { false };
// The stack of the allocation that failed, printed when the check after it fails.
std::array<void *, 64> firedStack;
int firedDepth = 0;
thread_local bool inSeam = false;

// Asked for by the program itself, by the C++ library, or by the program's own QString,
// QByteArray or QList: the functions of those classes are the only part of QtCore that expects
// an allocation to fail, so an allocation in QtCore's other code (a connection, a file engine) is
// not the program's. Above the program's first frame, QtCore passes an exception on (a signal
// from the program to its own slot); a frame of QtWidgets or QtGui means the code was called
// back from Qt's widgets (painting, a model's data for a view), and the test's own code calls the
// program without the trap. The stack is walked only as far as it takes to tell.
struct Walk
{
    const void *caller;
    bool atCaller = false;
    bool inProgram = false;
    bool inHandler = false;
    bool program = false;
    bool decided = false;
};

pthread_t mainThread;
QtMessageHandler previousHandler = nullptr;

_Unwind_Reason_Code walkFrame(_Unwind_Context *context, void *argument)
{
    auto &walk = *static_cast<Walk *>(argument);
    const auto *address = reinterpret_cast<const void *>(_Unwind_GetIP(context));
    if (!walk.atCaller) {
        walk.atCaller = address == walk.caller;
        if (!walk.atCaller)
            return _URC_NO_REASON;
    }
    walk.decided = true;
    switch (ownerOf(address)) {
    case Owner::Trap:
        walk.program = true;
        return _URC_NORMAL_STOP;
    case Owner::Program:
    case Owner::Handler:
        walk.inProgram = true;
        walk.inHandler = ownerOf(address) == Owner::Handler;
        walk.decided = false;
        return _URC_NO_REASON;
    case Owner::Allocator:
        walk.decided = false;
        return _URC_NO_REASON;
    case Owner::Runtime:
        walk.decided = !walk.inProgram && !isContainerCode(address);
        return walk.decided ? _URC_NORMAL_STOP : _URC_NO_REASON;
    case Owner::Test:
        break;
    case Owner::Other:
        // Straight from Qt's dispatch of an input event into the program's handler: what fails
        // there must be caught in the handler, as nothing above it will.
        walk.program = walk.inHandler;
        break;
    }
    return _URC_NORMAL_STOP;
}

bool programAllocation(const void *caller)
{
    Walk walk { caller };
    _Unwind_Backtrace(walkFrame, &walk);
    // A thread of the program's own, started through QtCore or QtConcurrent, hands a failure over
    // to the thread that waits for it; the test's main thread reaches the trap or nothing.
    if (!walk.decided && walk.inProgram && !pthread_equal(pthread_self(), mainThread))
        return true;
    return walk.program;
}

// Whether this allocation, made from caller, is the one to fail.
bool faultDue(void *caller)
{
    if (remaining.load(std::memory_order_relaxed) == 0 || inSeam)
        return false;
    inSeam = true;
    bool due = false;
    if (ownerOf(caller) != Owner::Other && programAllocation(caller)) {
        long left = remaining.load();
        while (left > 0 && !remaining.compare_exchange_weak(left, left - 1)) { }
        if (left == 1) {
            firedDepth = backtrace(firedStack.data(), int(firedStack.size()));
            fired = true;
            due = true;
        }
    }
    inSeam = false;
    return due;
}

void arm(long n)
{
    fired = false;
    firedDepth = 0;
    remaining = n;
}

// Disarms the fault and says whether it fired.
bool disarm()
{
    remaining = 0;
    return fired;
}

void printFiredStack()
{
    std::fprintf(stderr, "The failed allocation was made here:\n");
    backtrace_symbols_fd(firedStack.data(), firedDepth, STDERR_FILENO);
}

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);

void *malloc(std::size_t size)
{
    if (faultDue(__builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    if (faultDue(__builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

void *realloc(void *p, std::size_t size)
{
    if (faultDue(__builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, size);
}
}
#endif

namespace {

// Memory from the C allocator itself, past the interposed malloc, so that one allocation is
// counted once.
void *allocate(std::size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    return std::malloc(size == 0 ? 1 : size);
#else
    return __libc_malloc(size == 0 ? 1 : size);
#endif
}

} // namespace

void *operator new(std::size_t size)
{
    if (!faultDue(__builtin_return_address(0)))
        if (void *p = allocate(size))
            return p;
    throw std::bad_alloc();
}

// The array and nothrow forms too: a sanitizer's runtime serves them itself rather than through
// the replaced operator new.
void *operator new[](std::size_t size)
{
    if (!faultDue(__builtin_return_address(0)))
        if (void *p = allocate(size))
            return p;
    throw std::bad_alloc();
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return faultDue(__builtin_return_address(0)) ? nullptr : allocate(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return faultDue(__builtin_return_address(0)) ? nullptr : allocate(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

namespace {

const char *const listNames[] = { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" };

// What a list shows: its length, its last line and its runs.
struct ListState
{
    int lines = 0;
    QString lastLine;
    std::size_t runs = 0;

    bool operator==(const ListState &) const = default;
};

char *toString(const ListState &state)
{
    return QTest::toString(QStringLiteral("%1 lines in %2 runs, last \"%3\"")
                               .arg(state.lines)
                               .arg(state.runs)
                               .arg(state.lastLine));
}

} // namespace

class TestLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clickFailingEachAllocation_data();
    void clickFailingEachAllocation();
    void clickWithStatisticsOpenFailingEachAllocation();
    void urnClickFailingEachAllocation_data();
    void urnClickFailingEachAllocation();
    void undoAndRedoFailingEachAllocation_data();
    void clickAfterClearFailingEachAllocation();
    void undoAndRedoFailingEachAllocation();
    void openingStatisticsFailingEachAllocation_data();
    void openingStatisticsFailingEachAllocation();
    void saveFailingEachAllocation_data();
    void saveFailingEachAllocation();
    void copyFailingEachAllocation_data();
    void copyFailingEachAllocation();
    void chartSaveFailingEachAllocation_data();
    void chartSaveFailingEachAllocation();
    void openFailingEachAllocation_data();
    void openFailingEachAllocation();

private:
    NumberList *list(const char *name) const { return form->findChild<NumberList *>(name); }
    QPushButton *button(const QString &name) const { return form->findChild<QPushButton *>(name); }
    void setField(const char *name, const QString &text);
    // Fills the list, as clicks would, with count lines drawn from range.
    void fill(const char *name, int count, NumberRange range);
    std::array<ListState, 5> lists() const;
    // The list's state, after checking that the model, the store and a count of the statistics
    // afresh all agree on it.
    ListState consistentState(const char *name) const;

    // Runs operation with its N-th allocation failing, for N = 1, 2, ... until it completes
    // without reaching the fault; after each run checks that a failure was reported exactly when
    // the fault fired and calls check(fired).
    void failEachAllocation(
        const std::function<void()> &operation, const std::function<void(bool)> &check);

    std::unique_ptr<ErrorCollector> errors;
    std::unique_ptr<Tfgenerator> form;
};

void TestLimits::initTestCase()
{
    // The window counts a click's run on its timer all the same, only without waiting for it.
    StatisticsWindow::setRefreshDelayForTesting(0);
    mainThread = pthread_self();
    // The offscreen platform says so whenever a window asks to be raised; hundreds of windows
    // open here.
    previousHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")))
                if (previousHandler)
                    previousHandler(type, context, message);
        });
    mapCode();
    mapFunctions();
    mapContainerFunctions();
    QCOMPARE(containerAllocators.size(), std::size_t(2));
    QVERIFY(isContainerCode(reinterpret_cast<const void *>(containerAllocators.front().start)));
    QVERIFY2(std::any_of(functions.begin(), functions.end(),
                 [](const Function &function) { return function.owner == Owner::Trap; }),
        "the test needs the symbols of the event trap");
    QCOMPARE(ownerOf(reinterpret_cast<const void *>(&mapCode)), Owner::Program);
    QCOMPARE(ownerOf(reinterpret_cast<const void *>(&EventTrap::report)), Owner::Program);
    QCOMPARE(ownerOf(reinterpret_cast<const void *>(&mapFunctions)), Owner::Program);
    // backtrace() loads the unwinder on its first call, with allocations of its own.
    std::array<void *, 4> warmUp;
    backtrace(warmUp.data(), int(warmUp.size()));
    qInfo("Failing operator new, new[]%s", mallocReached ? ", malloc, calloc and realloc" : "");
}

void TestLimits::init()
{
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestLimits::cleanup()
{
    form.reset();
    errors.reset();
    SaveDialog::setChooserForTesting({});
    ListSaver::setWarnerForTesting({});
}

void TestLimits::setField(const char *name, const QString &text)
{
    form->findChild<QLineEdit *>(name)->setText(text);
}

void TestLimits::fill(const char *name, int count, NumberRange range)
{
    std::uint16_t next = range.lowest;
    const auto size = int(range.highest) - int(range.lowest) + 1;
    list(name)->lines()->appendRun(std::size_t(count), range, [&] {
        const std::uint16_t number = next;
        next = std::uint16_t(range.lowest + (next - range.lowest + 7) % size);
        return number;
    });
}

ListState TestLimits::consistentState(const char *name) const
{
    NumberList *view = list(name);
    const LineStore &store = view->lines()->store();
    QAbstractItemModel *model = view->model();
    ListState state { store.lineCount(), {}, store.runs().size() };
    if (model->rowCount() != state.lines)
        qWarning(
            "%s: the model has %d rows, the store %d lines", name, model->rowCount(), state.lines);
    LineStatistics statistics;
    statistics.recount(store);
    std::uint64_t sum = 0;
    store.visitNumbers(0, store.lineCount(), [&sum](std::span<const std::uint16_t> numbers) {
        for (const std::uint16_t number : numbers)
            sum += number;
    });
    if (statistics.lines() != state.lines || statistics.runs() != std::int64_t(state.runs)
        || statistics.sum() != sum)
        qWarning("%s: counted afresh, %lld lines in %lld runs with the sum %llu", name,
            static_cast<long long>(statistics.lines()), static_cast<long long>(statistics.runs()),
            static_cast<unsigned long long>(statistics.sum()));
    if (state.lines > 0) {
        state.lastLine = model->index(state.lines - 1, 0).data().toString();
        if (state.lastLine != QString::fromStdString(store.lineAt(state.lines - 1)))
            state.lastLine += QStringLiteral(" (the store disagrees)");
    }
    if (model->rowCount() != state.lines || statistics.lines() != state.lines
        || statistics.sum() != sum)
        state.lines = -1;
    return state;
}

std::array<ListState, 5> TestLimits::lists() const
{
    std::array<ListState, 5> states;
    for (std::size_t k = 0; k < states.size(); ++k)
        states[k] = consistentState(listNames[k]);
    return states;
}

void TestLimits::failEachAllocation(
    const std::function<void()> &operation, const std::function<void(bool)> &check)
{
    for (long n = 1;; ++n) {
        errors->messages.clear();
        arm(n);
        bool escaped = false;
        try {
            operation();
        } catch (...) {
            // Past the trap and through Qt's own frames: the event loop would have ended here.
            escaped = true;
        }
        const bool failed = disarm();
        [&] {
            QVERIFY2(!escaped, "the exception left the operation, past the event trap");
            if (failed) {
                QCOMPARE(errors->messages.size(), 1);
                QVERIFY2(errors->messages.constFirst().startsWith(
                             QStringLiteral("Nicht genug Arbeitsspeicher")),
                    qPrintable(errors->messages.constFirst()));
            } else {
                QCOMPARE(errors->messages, QStringList());
            }
            check(failed);
        }();
        if (QTest::currentTestFailed()) {
            qWarning("With allocation %ld failing (%s)", n, failed ? "it failed" : "not reached");
            if (failed)
                printFiredStack();
            return;
        }
        if (!failed) {
            qInfo("The operation completed with allocation %ld, after %ld failed ones", n, n - 1);
            return;
        }
    }
}

void TestLimits::clickFailingEachAllocation_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("anzahl");
    // The lines a list holds decide which allocations a click makes: a click that fits into the
    // last block of lines only notes its run, one that passes the end of the block needs a new
    // block (and, every so often, a longer list of blocks and of runs). A handful of lines on
    // either side of a block's end reaches both while keeping each click short.
    const int block = LineStore::blockSize;
    QTest::newRow("0 bis 10, in the block") << "b_von0bis10"
                                            << "ListBox1" << 14 << 20;
    QTest::newRow("0 bis 10, a new block") << "b_von0bis10"
                                           << "ListBox1" << block - 10 << 20;
    QTest::newRow("Würfelzahlen, in the block") << "b_wuerfelzahlen"
                                                << "ListBox2" << 14 << 20;
    QTest::newRow("Würfelzahlen, a new block") << "b_wuerfelzahlen"
                                               << "ListBox2" << block - 10 << 20;
    QTest::newRow("nur dreistellig, in the block") << "b_nurdreistellig"
                                                   << "ListBox3" << 14 << 20;
    QTest::newRow("nur dreistellig, a new block") << "b_nurdreistellig"
                                                  << "ListBox3" << block - 10 << 20;
    QTest::newRow("a bis b, in the block") << "b_vonabisb"
                                           << "ListBox4" << 14 << 20;
    QTest::newRow("a bis b, a new block") << "b_vonabisb"
                                          << "ListBox4" << block - 10 << 20;
    // Every run of "solange bis 6" has at least one line, so a full block always needs another.
    QTest::newRow("solange bis 6, in the block") << "b_solangebis6"
                                                 << "ListBox5" << 14 << 0;
    QTest::newRow("solange bis 6, a new block") << "b_solangebis6"
                                                << "ListBox5" << block << 0;
    QTest::newRow("alle löschen") << "b_loeschen"
                                  << "" << 14 << 0;
}

void TestLimits::undoAndRedoFailingEachAllocation_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<bool>("redo");
    // The click's run passes the end of a block, so that its cut shares the block it begins in.
    QTest::newRow("undo of alle löschen") << "b_loeschen" << false;
    QTest::newRow("redo of alle löschen") << "b_loeschen" << true;
    QTest::newRow("undo of a click") << "b_wuerfelzahlen" << false;
    QTest::newRow("redo of a click") << "b_wuerfelzahlen" << true;
}

void TestLimits::undoAndRedoFailingEachAllocation()
{
    QFETCH(QString, buttonName);
    QFETCH(bool, redo);
    const int held = LineStore::blockSize - 2;
    fill("ListBox1", held, { 0, 10 });
    fill("ListBox2", held, { 1, 6 });
    fill("ListBox3", held, { 100, 999 });
    fill("ListBox4", held, { 0, 65535 });
    fill("ListBox5", held, { 1, 6 });
    setField("e_anzahl", QStringLiteral("5"));
    QAction *undo = form->findChild<QAction *>(QStringLiteral("undo"));
    QAction *redoAction = form->findChild<QAction *>(QStringLiteral("redo"));
    const std::array<ListState, 5> unchanged = lists();
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    const std::array<ListState, 5> changed = lists();
    QVERIFY(changed != unchanged);
    if (redo)
        undo->trigger();
    QCOMPARE(lists(), redo ? unchanged : changed);
    QAction *step = redo ? redoAction : undo;

    failEachAllocation([step] { step->trigger(); },
        [&](bool failed) {
            // A step fails whole, and can be taken again.
            QCOMPARE(lists(), failed == redo ? unchanged : changed);
            QCOMPARE(step->isEnabled(), failed);
        });
}

// With "alle löschen" of five long lists in the history, a click short of memory has the history
// give those lines up and goes through: each failed allocation either fails the click whole, as
// without a history, or is met by the history giving up its steps, and the click is made.
void TestLimits::clickAfterClearFailingEachAllocation()
{
    int absorbed = 0;
    for (long n = 1;; ++n) {
        form = std::make_unique<Tfgenerator>();
        for (const char *name : listNames)
            fill(name, LineStore::blockSize, { 1, 6 });
        QTest::mouseClick(button(QStringLiteral("b_loeschen")), Qt::LeftButton);
        setField("e_anzahl", QStringLiteral("5"));
        ListHistory *history = form->history();
        errors->messages.clear();
        arm(n);
        QTest::mouseClick(button(QStringLiteral("b_wuerfelzahlen")), Qt::LeftButton);
        const bool failed = disarm();
        const int lines = list("ListBox2")->lines()->lineCount();
        if (!errors->messages.isEmpty()) {
            QVERIFY(failed);
            QCOMPARE(errors->messages.size(), 1);
            QVERIFY(errors->messages.constFirst().startsWith(
                QStringLiteral("Nicht genug Arbeitsspeicher")));
            QCOMPARE(lines, 0);
            QCOMPARE(history->undoText(), QStringLiteral("alle löschen"));
        } else {
            QCOMPARE(lines, 5);
            QCOMPARE(history->undoText(), QStringLiteral("5 Würfelzahlen"));
            if (failed) {
                // The lines of "alle löschen" went to make room: undo stops after the click.
                ++absorbed;
                history->undo();
                QVERIFY(!history->canUndo());
            } else {
                history->undo();
                QCOMPARE(history->undoText(), QStringLiteral("alle löschen"));
            }
        }
        if (QTest::currentTestFailed()) {
            qWarning("With allocation %ld failing (%s)", n, failed ? "it failed" : "not reached");
            return;
        }
        if (!failed)
            break;
    }
    QVERIFY(absorbed > 0);
}

void TestLimits::clickFailingEachAllocation()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, listName);
    QFETCH(int, held);
    QFETCH(int, anzahl);
    // Every list holds lines, so that "alle löschen" has something to lose.
    fill("ListBox1", held, { 0, 10 });
    fill("ListBox2", held, { 1, 6 });
    fill("ListBox3", held, { 100, 999 });
    fill("ListBox4", held, { 0, 65535 });
    fill("ListBox5", held, { 1, 6 });
    setField("e_a", QStringLiteral("0"));
    setField("e_b", QStringLiteral("65535"));
    setField("e_anzahl", QString::number(anzahl));
    const std::array<ListState, 5> before = lists();
    for (const ListState &state : before)
        QCOMPARE(state.lines, held);
    QPushButton *target = button(buttonName);

    failEachAllocation([target] { QTest::mouseClick(target, Qt::LeftButton); },
        [&](bool failed) {
            std::array<ListState, 5> after = lists();
            if (failed || listName.isEmpty()) {
                // A failed click appends nothing; "alle löschen" empties every list or none.
                if (!failed)
                    for (ListState &state : after)
                        QCOMPARE(state, ListState {});
                else
                    for (std::size_t k = 0; k < after.size(); ++k)
                        QCOMPARE(after[k], before[k]);
                return;
            }
            for (std::size_t k = 0; k < after.size(); ++k) {
                if (listName != QLatin1String(listNames[k])) {
                    QCOMPARE(after[k], before[k]);
                    continue;
                }
                // One new run, numbered from 1; "solange bis 6" ends with its first six.
                QCOMPARE(after[k].runs, before[k].runs + 1);
                const int added = after[k].lines - before[k].lines;
                QVERIFY(anzahl == 0 ? added > 0 : added == anzahl);
                QVERIFY2(after[k].lastLine.startsWith(QString::number(added) + u':'),
                    qPrintable(after[k].lastLine));
                if (anzahl == 0)
                    QVERIFY(after[k].lastLine.endsWith(QStringLiteral(":  6")));
            }
        });
}

void TestLimits::urnClickFailingEachAllocation_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("undone");
    // The urn's pool is kept between clicks: a click that goes on from it only draws, one of
    // other bounds fills a new pool first, and one after an undo takes tickets back.
    QTest::newRow("goes on from the urn") << 500 << false;
    QTest::newRow("other bounds, a new urn") << 400 << false;
    QTest::newRow("after an undo") << 500 << true;
}

// A click "Ohne Zurücklegen" short of memory draws nothing: the list stays as it was, and the
// click that gets through draws the very tickets the oracle predicts, so no failed one moved the
// generator or left the urn's pool astray.
void TestLimits::urnClickFailingEachAllocation()
{
    QFETCH(int, before);
    QFETCH(bool, undone);
    chooseFromContextMenu(list("ListBox4"), QStringLiteral("Ohne Zurücklegen"));
    constexpr std::uint32_t seed = 4711;
    SeedWith(seed);
    Oracle oracle(seed);
    setField("e_a", QStringLiteral("1"));
    setField("e_b", QString::number(before));
    setField("e_anzahl", QStringLiteral("30"));
    QTest::mouseClick(button(QStringLiteral("b_vonabisb")), Qt::LeftButton);
    std::vector<int> drawn = oracle.withoutRepetition(1, before, 30);
    if (undone) {
        setField("e_anzahl", QStringLiteral("9"));
        QTest::mouseClick(button(QStringLiteral("b_vonabisb")), Qt::LeftButton);
        form->history()->undo();
        oracle.skip(2 * 9);
        // A click of another list discards the step to redo, which the history would otherwise
        // give up to make room for the click under test.
        setField("e_anzahl", QStringLiteral("1"));
        QTest::mouseClick(button(QStringLiteral("b_von0bis10")), Qt::LeftButton);
        oracle.skip(1);
    }
    if (before != 500)
        drawn.clear();
    setField("e_b", QStringLiteral("500"));
    setField("e_anzahl", QStringLiteral("5"));
    const ListState unchanged = consistentState("ListBox4");
    QPushButton *target = button(QStringLiteral("b_vonabisb"));

    failEachAllocation([target] { QTest::mouseClick(target, Qt::LeftButton); },
        [&](bool failed) {
            const ListState after = consistentState("ListBox4");
            if (failed) {
                QCOMPARE(after, unchanged);
                return;
            }
            QCOMPARE(after.runs, unchanged.runs + 1);
            // The tickets left in the urn, drawn as one click of 35 from a full urn would.
            std::vector<int> pool(500);
            std::iota(pool.begin(), pool.end(), 1);
            for (std::size_t k = 0; k < drawn.size(); ++k)
                std::swap(
                    pool[k], *std::find(pool.begin() + std::ptrdiff_t(k), pool.end(), drawn[k]));
            const LineStore &store = list("ListBox4")->lines()->store();
            for (int k = 0; k < 5; ++k) {
                const int at = int(drawn.size()) + k;
                std::swap(
                    pool[std::size_t(at)], pool[std::size_t(at + oracle.remainder(500 - at))]);
                QCOMPARE(int(store.numberAt(store.lineCount() - 5 + k)), pool[std::size_t(at)]);
            }
        });
}

void TestLimits::clickWithStatisticsOpenFailingEachAllocation()
{
    // The window counts a click's run on its timer, outside the click: a failure there is
    // reported like a click's, and the next count takes the list whole.
    fill("ListBox4", 1000, { 0, 65535 });
    setField("e_a", QStringLiteral("0"));
    setField("e_b", QStringLiteral("65535"));
    setField("e_anzahl", QStringLiteral("1000"));
    NumberList *numbers = list("ListBox4");
    emit numbers->statisticsRequested();
    auto *window = form->findChild<StatisticsWindow *>();
    QVERIFY(window);
    auto *figures = window->findChild<QAbstractItemView *>()->model();
    QPushButton *target = button(QStringLiteral("b_vonabisb"));

    failEachAllocation(
        [window, target] {
            QTest::mouseClick(target, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
        },
        [&](bool failed) {
            const ListState state = consistentState("ListBox4");
            QVERIFY(state.lines == 1000 || state.lines == 2000);
            if (!failed)
                QCOMPARE(figures->index(0, 1).data().toString(), GermanNumbers::whole(2000));
            // Back to the list of 1,000 lines for the next try; the window follows.
            if (state.lines == 2000) {
                numbers->lines()->clear();
                fill("ListBox4", 1000, { 0, 65535 });
                QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
            }
            QCOMPARE(figures->index(0, 1).data().toString(), GermanNumbers::whole(1000));
        });
}

void TestLimits::openingStatisticsFailingEachAllocation_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    // Counts and expected counts of 65,536 numbers.
    QTest::newRow("a bis b, 0 to 65535") << "ListBox4" << 0 << 65535;
    QTest::newRow("solange bis 6, run lengths") << "ListBox5" << 1 << 6;
}

void TestLimits::openingStatisticsFailingEachAllocation()
{
    QFETCH(QString, listName);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const QByteArray name = listName.toLatin1();
    fill(name, 3000, { std::uint16_t(lowest), std::uint16_t(highest) });
    const ListState before = consistentState(name);
    NumberList *target = list(name);

    failEachAllocation(
        [this, target] { chooseFromContextMenu(target, QStringLiteral("Statistik…")); },
        [&](bool failed) {
            QCOMPARE(consistentState(name), before);
            const auto windows = form->findChildren<StatisticsWindow *>();
            if (failed) {
                // Nothing half made stays on the screen.
                QCOMPARE(windows.size(), 0);
                return;
            }
            QCOMPARE(windows.size(), 1);
            QVERIFY(windows.constFirst()->isVisible());
            auto *figures = windows.constFirst()->findChild<QAbstractItemView *>()->model();
            QCOMPARE(figures->index(0, 1).data().toString(), GermanNumbers::whole(3000));
        });
}

void TestLimits::saveFailingEachAllocation_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("saved");
    QByteArray text;
    QByteArray csv = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle;Würfel\n";
    for (int line = 1; line <= 14; ++line) {
        const int number = 1 + (line - 1) * 7 % 11;
        text += QByteArray::number(line) + ":  " + QByteArray::number(number) + '\n';
        csv += "1;" + QByteArray::number(line) + ';' + QByteArray::number(number)
            + (line == 1 ? ";1;11;nein;;;\n" : ";;;;;;\n");
    }
    QTest::newRow("Ctrl+S, text") << true << "liste.txt" << text;
    QTest::newRow("menu, CSV") << false << "liste.csv" << csv;
}

void TestLimits::saveFailingEachAllocation()
{
    QFETCH(bool, byKey);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, saved);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(fileName);
    const QByteArray old = "the file that was there\n";
    writeFile(path, old);
    fill("ListBox1", 14, { 1, 11 });
    const ListState before = consistentState("ListBox1");
    NumberList *target = list("ListBox1");
    target->setFocus();
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    QStringList warnings;
    ListSaver::setWarnerForTesting([&warnings](QMessageBox &box) { warnings << box.text(); });

    failEachAllocation(
        [this, byKey, target] {
            if (byKey)
                QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
            else
                chooseFromContextMenu(target, QStringLiteral("Speichern unter…"));
        },
        [&](bool failed) {
            // A save returns once its thread has ended, a failed one too: the files are final.
            QVERIFY(!ListSaver::isSaving());
            QCOMPARE(consistentState("ListBox1"), before);
            QCOMPARE(entries(folder.path()), QStringList { fileName });
            QCOMPARE(contents(path), failed ? old : saved);
            // The trap's message is the one report of a failure.
            QCOMPARE(warnings, QStringList());
        });
}

void TestLimits::copyFailingEachAllocation_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+C") << true;
    QTest::newRow("Alle kopieren") << false;
}

void TestLimits::copyFailingEachAllocation()
{
    QFETCH(bool, byKey);
    fill("ListBox2", 14, { 1, 6 });
    QString copied;
    for (int line = 1; line <= 14; ++line)
        copied += QStringLiteral("%1:  %2\n").arg(line).arg(1 + (line - 1) * 7 % 6);
    const ListState before = consistentState("ListBox2");
    NumberList *target = list("ListBox2");
    target->setFocus();
    target->selectAll();
    const QString old = QStringLiteral("vorher");
    QGuiApplication::clipboard()->setText(old);

    failEachAllocation(
        [this, byKey, target, old] {
            if (byKey)
                QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            else
                chooseFromContextMenu(target, QStringLiteral("Alle kopieren"));
            // The text may be formed after the key or the menu has returned.
            QVERIFY(QTest::qWaitFor([this, old] {
                return QGuiApplication::clipboard()->text() != old || !errors->messages.isEmpty();
            }));
        },
        [&](bool failed) {
            QCOMPARE(consistentState("ListBox2"), before);
            QCOMPARE(QGuiApplication::clipboard()->text(), failed ? old : copied);
            QGuiApplication::clipboard()->setText(old);
        });
}

void TestLimits::chartSaveFailingEachAllocation_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("PNG at twice the resolution") << "Diagramm.png";
    QTest::newRow("SVG") << "Diagramm.svg";
}

void TestLimits::chartSaveFailingEachAllocation()
{
    QFETCH(QString, fileName);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(fileName);
    const QByteArray old = "the file that was there\n";
    writeFile(path, old);
    fill("ListBox2", 300, { 1, 6 });
    chooseFromContextMenu(list("ListBox2"), QStringLiteral("Statistik…"));
    const auto windows = form->findChildren<StatisticsWindow *>();
    QCOMPARE(windows.size(), 1);
    StatisticsWindow *window = windows.constFirst();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(QTest::qWaitFor([window] { return window->isUpToDate(); }));
    QPushButton *save = nullptr;
    for (QPushButton *candidate : window->findChildren<QPushButton *>())
        if (candidate->text() == QStringLiteral("Diagramm speichern…"))
            save = candidate;
    QVERIFY(save);
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    QStringList warnings;
    ListSaver::setWarnerForTesting([&warnings](QMessageBox &box) { warnings << box.text(); });

    failEachAllocation([save] { QTest::mouseClick(save, Qt::LeftButton); },
        [&](bool failed) {
            // The window stays, and the old file stays whole unless the new one is complete; the
            // save's thread has ended before the save returned.
            QVERIFY(!ListSaver::isSaving());
            QVERIFY(window->isVisible());
            QCOMPARE(entries(folder.path()), QStringList { fileName });
            const QByteArray written = contents(path);
            if (failed)
                QVERIFY(written == old);
            else
                QVERIFY(written.startsWith(fileName.endsWith(QLatin1String(".png"))
                        ? QByteArray("\x89PNG")
                        : QByteArray("<?xml")));
            QCOMPARE(warnings, QStringList());
        });
}

void TestLimits::openFailingEachAllocation_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray text;
    QByteArray csv = "Lauf;Zeile;Zahl;Von;Bis;Ohne Wiederholung;Startwert;Stelle\n";
    for (int line = 1; line <= 20; ++line) {
        const QByteArray number = QByteArray::number(1 + line % 6);
        text += QByteArray::number(line) + ":  " + number + '\n';
        csv += "1;" + QByteArray::number(line) + ';' + number
            + (line == 1 ? ";1;6;nein;4711;12\n" : ";;;;;\n");
    }
    // Sums of two dice, 2 to 12: the menu's "Würfel je Zeile" follows the list once it is open.
    QByteArray sums;
    for (int line = 1; line <= 20; ++line)
        sums += QByteArray::number(line) + ":  " + QByteArray::number(2 + (line + 3) % 11) + '\n';
    QTest::newRow("Ctrl+O, text") << false << "liste.txt" << text;
    QTest::newRow("Ctrl+O, text of sums") << false << "summen.txt" << sums;
    QTest::newRow("Hinzufügen, CSV") << true << "liste.csv" << csv;
}

void TestLimits::openFailingEachAllocation()
{
    QFETCH(bool, append);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(fileName);
    writeFile(path, bytes);
    fill("ListBox2", 14, { 1, 6 });
    const ListState before = consistentState("ListBox2");
    NumberList *target = list("ListBox2");
    const LineStore original = target->lines()->store();
    target->setFocus();
    SaveDialog::setChooserForTesting([path](QFileDialog &) { return path; });
    QStringList warnings;
    ListOpener::setWarnerForTesting([&warnings](QMessageBox &box) { warnings << box.text(); });

    failEachAllocation(
        [target, append] {
            if (append)
                chooseFromContextMenu(target, QStringLiteral("Hinzufügen…"));
            else
                QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
        },
        [&](bool failed) {
            const ListState state = consistentState("ListBox2");
            if (failed) {
                QCOMPARE(state, before);
            } else {
                QCOMPARE(state.lines, append ? 34 : 20);
                QCOMPARE(state.runs, append ? std::size_t(2) : std::size_t(1));
                QCOMPARE(state.lastLine, QStringLiteral("20:  3"));
                const auto *dice = form->findChild<QActionGroup *>(QStringLiteral("wuerfelAnzahl"));
                QCOMPARE(dice->checkedAction()->data().toInt(),
                    fileName == QStringLiteral("summen.txt") ? 2 : 1);
            }
            // The trap's message is the one report of a failure.
            QCOMPARE(warnings, QStringList());
            target->lines()->replaceLines(original);
        });
    ListOpener::setWarnerForTesting({});
}

QTEST_MAIN(TestLimits)
#include "tst_limits.moc"
