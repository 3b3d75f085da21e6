// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The system calls a save makes on files and folders, one virtual function each, so that a test
// can make any one of them fail as a disk would. Each does what the POSIX function of its name
// does and reports as it does: -1 with errno set on a failure (write and readlink: the bytes
// written or read, or -1). The base class makes the real calls and holds no state, so that one
// object serves any number of threads.
class FileOperations
{
public:
    FileOperations() = default;
    FileOperations(const FileOperations &) = delete;
    FileOperations &operator=(const FileOperations &) = delete;
    virtual ~FileOperations() = default;

    // The real calls.
    static FileOperations &system();

    virtual int lstat(const char *path, struct stat *status);
    virtual ssize_t readlink(const char *path, char *buffer, size_t size);
    virtual int open(const char *path, int flags, mode_t mode);
    virtual ssize_t write(int descriptor, const void *data, size_t size);
    virtual int fchmod(int descriptor, mode_t mode);
    virtual int fsync(int descriptor);
    virtual int close(int descriptor);
    virtual int link(const char *existing, const char *added);
    virtual int rename(const char *from, const char *to);
    virtual int unlink(const char *path);
};
