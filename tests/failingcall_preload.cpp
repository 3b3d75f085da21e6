// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded beneath a program to make one real system call fail as a failing disk does: the
// FAILING_CALL_AT-th call (1 unless given) of FAILING_CALL (write, fsync, close or rename) on a
// file or folder whose path starts with FAILING_CALL_FOLDER fails with EIO. A failing close
// still closes, as on Linux. Every other call goes through untouched. The variables are read at
// each call, so a test can set them as it goes; failing_call_reset() starts the count anew and
// failing_call_fired() tells whether the call has failed since.
//
// FAILING_CALL_SLOW_MS makes every write to a file under the folder take that many milliseconds
// first, as on a slow USB stick or network folder, whether or not a call is chosen to fail.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> calls { 0 };
std::atomic<bool> fired { false };

bool underFolder(const char *path)
{
    const char *folder = std::getenv("FAILING_CALL_FOLDER");
    return folder && *folder && path && std::strncmp(path, folder, std::strlen(folder)) == 0;
}

bool descriptorUnderFolder(int descriptor)
{
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    char path[4096];
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    if (length < 0)
        return false;
    path[length] = '\0';
    return underFolder(path);
}

// Whether this call of call fails; concerned() tells whether it is on a file under the folder,
// asked only of the chosen call.
template<class Concerned> bool fails(const char *call, Concerned &&concerned)
{
    const char *chosen = std::getenv("FAILING_CALL");
    if (!chosen || std::strcmp(chosen, call) != 0 || !concerned())
        return false;
    const char *at = std::getenv("FAILING_CALL_AT");
    if (++calls != (at ? std::atoi(at) : 1))
        return false;
    fired = true;
    return true;
}

template<class Function> Function *real(const char *name)
{
    return reinterpret_cast<Function *>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int descriptor, const void *data, size_t size)
{
    static auto *next = real<ssize_t(int, const void *, size_t)>("write");
    if (const char *slow = std::getenv("FAILING_CALL_SLOW_MS");
        slow && descriptorUnderFolder(descriptor))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(slow)));
    if (fails("write", [=] { return descriptorUnderFolder(descriptor); }))
        return errno = EIO, -1;
    return next(descriptor, data, size);
}

int fsync(int descriptor)
{
    static auto *next = real<int(int)>("fsync");
    if (fails("fsync", [=] { return descriptorUnderFolder(descriptor); }))
        return errno = EIO, -1;
    return next(descriptor);
}

int fdatasync(int descriptor)
{
    static auto *next = real<int(int)>("fdatasync");
    if (fails("fsync", [=] { return descriptorUnderFolder(descriptor); }))
        return errno = EIO, -1;
    return next(descriptor);
}

int close(int descriptor)
{
    static auto *next = real<int(int)>("close");
    const bool failing = fails("close", [=] { return descriptorUnderFolder(descriptor); });
    const int closed = next(descriptor);
    if (failing)
        return errno = EIO, -1;
    return closed;
}

int rename(const char *from, const char *to) noexcept
{
    static auto *next = real<int(const char *, const char *)>("rename");
    if (fails("rename", [=] { return underFolder(from) || underFolder(to); }))
        return errno = EIO, -1;
    return next(from, to);
}

void failing_call_reset()
{
    calls = 0;
    fired = false;
}

bool failing_call_fired()
{
    return fired;
}
}
