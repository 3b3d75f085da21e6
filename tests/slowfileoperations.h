// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileoperations.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The real calls of a save as a slow disk makes them (a USB stick, a network folder): each takes
// at least delay, and a call can be held until the test releases it, so that a test knows which
// call the save's thread waits in. Made on the save's thread, asked on the window's.
class SlowFileOperations : public FileOperations
{
public:
    explicit SlowFileOperations(std::chrono::milliseconds delay = {})
        : delay(delay)
    { }

    // Holds the call numbered call (from 1, all kinds counted), or every call (holdEvery), until
    // release() or a release after the give-up time, which counts as unanswered.
    void holdAt(int call) { heldCall = call; }
    void holdEvery() { heldCall = -1; }
    // The number of the call held now, or 0.
    int holding() const { return waiting.load(); }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    int calls() const { return made.load(); }
    int unanswered() const { return givenUp.load(); }

    int lstat(const char *path, struct stat *status) override
    {
        slow();
        return FileOperations::lstat(path, status);
    }
    ssize_t readlink(const char *path, char *buffer, size_t size) override
    {
        slow();
        return FileOperations::readlink(path, buffer, size);
    }
    int open(const char *path, int flags, mode_t mode) override
    {
        slow();
        return FileOperations::open(path, flags, mode);
    }
    ssize_t write(int descriptor, const void *data, size_t size) override
    {
        slow();
        return FileOperations::write(descriptor, data, size);
    }
    int fchmod(int descriptor, mode_t mode) override
    {
        slow();
        return FileOperations::fchmod(descriptor, mode);
    }
    int fsync(int descriptor) override
    {
        slow();
        return FileOperations::fsync(descriptor);
    }
    int close(int descriptor) override
    {
        slow();
        return FileOperations::close(descriptor);
    }
    int link(const char *existing, const char *added) override
    {
        slow();
        return FileOperations::link(existing, added);
    }
    int rename(const char *from, const char *to) override
    {
        slow();
        return FileOperations::rename(from, to);
    }
    int unlink(const char *path) override
    {
        slow();
        return FileOperations::unlink(path);
    }

private:
    void slow()
    {
        const int call = ++made;
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        const int held = heldCall.load();
        if (held != call && held != -1)
            return;
        std::unique_lock lock(mutex);
        released = false;
        waiting = call;
        if (!changed.wait_for(lock, std::chrono::seconds(5), [this] { return released; }))
            ++givenUp;
        waiting = 0;
    }

    const std::chrono::milliseconds delay;
    std::atomic<int> heldCall { 0 };
    std::atomic<int> waiting { 0 };
    std::atomic<int> made { 0 };
    std::atomic<int> givenUp { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
};
