// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileoperations.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileOperations &FileOperations::system()
{
    // A function-local static, made on first call and thereafter shared; it holds no state of its
    // own.
    static FileOperations real;
    return real;
}

int FileOperations::lstat(const char *path, struct stat *status)
{
    // Does not follow a final symbolic link, so AtomicReplace sees the link itself and can follow
    // it hop by hop.
    return ::lstat(path, status);
}

ssize_t FileOperations::readlink(const char *path, char *buffer, size_t size)
{
    // Writes no terminating null; callers build the string from the returned length.
    return ::readlink(path, buffer, size);
}

int FileOperations::open(const char *path, int flags, mode_t mode)
{
    // mode counts only where flags create a file.
    return ::open(path, flags, mode);
}

ssize_t FileOperations::write(int descriptor, const void *data, size_t size)
{
    return ::write(descriptor, data, size);
}

int FileOperations::fchmod(int descriptor, mode_t mode)
{
    return ::fchmod(descriptor, mode);
}

int FileOperations::fsync(int descriptor)
{
    return ::fsync(descriptor);
}

int FileOperations::close(int descriptor)
{
    return ::close(descriptor);
}

int FileOperations::link(const char *existing, const char *added)
{
    return ::link(existing, added);
}

int FileOperations::rename(const char *from, const char *to)
{
    // The C library's rename, which on POSIX replaces an existing target in one step.
    return std::rename(from, to);
}

int FileOperations::unlink(const char *path)
{
    return ::unlink(path);
}
