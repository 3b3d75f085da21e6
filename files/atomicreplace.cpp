// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomicreplace.h"

#include "fileoperations.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <utility>
#include <vector>

namespace {

using Outcome = AtomicReplace::Outcome;
using Result = AtomicReplace::Result;
using Step = AtomicReplace::Step;

// As many links as the system itself follows before it gives up.
constexpr int maxLinks = 40;

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name in folder for a file beside name, hidden and ending in suffix, most likely not taken. The
// file's own name is shortened so that the added characters never make the name too long.
std::string besideName(const std::string &folder, const std::string &name, const char *suffix)
{
    char random[9];
    std::snprintf(random, sizeof random, "%08x", arc4random());
    return folder + "/." + name.substr(0, 200) + '.' + random + suffix;
}

// What a replace has made so far and not yet handed over: closed and removed when the replace
// ends, by a return or by an exception.
struct Leftovers
{
    explicit Leftovers(FileOperations &files)
        : files(files)
    { }
    Leftovers(const Leftovers &) = delete;
    Leftovers &operator=(const Leftovers &) = delete;
    ~Leftovers()
    {
        if (file >= 0)
            files.close(file);
        if (!temporary.empty())
            files.unlink(temporary.c_str());
        if (!backup.empty())
            files.unlink(backup.c_str());
        if (folder >= 0)
            files.close(folder);
    }

    FileOperations &files;
    int folder = -1;
    int file = -1;
    // The new file until it has been moved over the old one.
    std::string temporary;
    // The old file's second name, once it has one.
    std::string backup;
};

} // namespace

std::span<const char> MemorySource::next()
{
    const std::size_t length = std::min(pieceSize, bytes.size() - offset);
    const std::span<const char> piece = bytes.subspan(offset, length);
    offset += length;
    return piece;
}

AtomicReplace::AtomicReplace(FileOperations &files)
    : files(files)
{ }

// The old file gets a second name (a hard link) before the move, so that a failed sync of the
// folder after the move can still put it back. On a file system without hard links (FAT) the
// replace goes on without it, and a failed sync of the folder there reports the failure but
// cannot bring the old file back. The folder is synced after the move so that the new name
// survives a power cut.
AtomicReplace::Result AtomicReplace::replace(const std::string &path, ByteSource &source,
    const Progress &progress, std::stop_token cancel) const
{
    Result result;
    result.target = path;
    std::string &target = result.target;
    const auto failed = [&result](Step step, int error) {
        result.outcome = Outcome::Failed;
        result.step = step;
        result.error = error;
        return result;
    };
    const auto cancelled = [&result] {
        result.outcome = Outcome::Cancelled;
        return result;
    };

    // The file a replace writes beside: a symbolic link is followed to its target, so that the
    // new file is written on the same file system as the file it replaces.
    struct stat old = {};
    bool replacing = false;
    for (int hops = 0;; ++hops) {
        if (cancel.stop_requested())
            return cancelled();
        if (files.lstat(target.c_str(), &old) != 0) {
            if (errno != ENOENT)
                return failed(Step::Inspect, errno);
            break;
        }
        if (!S_ISLNK(old.st_mode)) {
            replacing = true;
            break;
        }
        if (hops == maxLinks)
            return failed(Step::Inspect, ELOOP);
        std::vector<char> buffer(PATH_MAX);
        const ssize_t length = files.readlink(target.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return failed(Step::Inspect, errno);
        if (std::size_t(length) == buffer.size())
            return failed(Step::Inspect, ENAMETOOLONG);
        const std::string link(buffer.data(), std::size_t(length));
        target = link.starts_with('/') ? link : folderOf(target) + '/' + link;
    }
    if (replacing && S_ISDIR(old.st_mode))
        return failed(Step::Inspect, EISDIR);

    const std::string folderName = folderOf(target);
    const std::string fileName = nameOf(target);
    Leftovers made(files);
    if (cancel.stop_requested())
        return cancelled();
    made.folder = files.open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (made.folder < 0)
        return failed(Step::OpenFolder, errno);
    for (int attempt = 0; made.file < 0 && attempt < 100; ++attempt) {
        if (cancel.stop_requested())
            return cancelled();
        std::string name = besideName(folderName, fileName, ".neu");
        made.file = files.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
            S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
        if (made.file >= 0)
            // Moved, not copied: a copy could fail to allocate with the file already made.
            made.temporary = std::move(name);
        else if (errno != EEXIST)
            break;
    }
    if (made.file < 0)
        return failed(Step::Create, errno);
    if (replacing) {
        if (cancel.stop_requested())
            return cancelled();
        if (files.fchmod(made.file, old.st_mode & 0777) != 0)
            return failed(Step::Permissions, errno);
    }

    std::uint64_t written = 0;
    if (progress)
        progress(0, source.total());
    for (std::span<const char> piece = source.next(); !piece.empty(); piece = source.next()) {
        while (!piece.empty()) {
            if (cancel.stop_requested())
                return cancelled();
            const ssize_t count = files.write(made.file, piece.data(), piece.size());
            if (count < 0 && errno == EINTR)
                continue;
            // Nothing written without an error leaves the reason to the file system.
            if (count <= 0)
                return failed(Step::Write, count < 0 ? errno : 0);
            piece = piece.subspan(std::size_t(count));
            written += std::uint64_t(count);
        }
        if (progress)
            progress(written, source.total());
    }
    // A failed sync may have dropped the data it could not write, so that a second one would
    // report success for bytes that never reached the disk: the replace fails instead.
    if (cancel.stop_requested())
        return cancelled();
    if (files.fsync(made.file) != 0)
        return failed(Step::Sync, errno);
    if (cancel.stop_requested())
        return cancelled();
    const int closed = files.close(std::exchange(made.file, -1));
    if (closed != 0)
        return failed(Step::Close, errno);

    if (replacing) {
        int linked = -1;
        for (int attempt = 0; linked != 0 && attempt < 100; ++attempt) {
            if (cancel.stop_requested())
                return cancelled();
            std::string name = besideName(folderName, fileName, ".alt");
            linked = files.link(target.c_str(), name.c_str());
            if (linked == 0)
                made.backup = std::move(name);
            else if (errno != EEXIST)
                break;
        }
        // No hard links here (as on FAT): the replace goes on without the second name.
        if (linked != 0 && errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP
            && errno != EMLINK)
            return failed(Step::KeepOld, errno);
    }
    if (cancel.stop_requested())
        return cancelled();
    if (files.rename(made.temporary.c_str(), target.c_str()) != 0)
        return failed(Step::Move, errno);
    made.temporary.clear();
    // Moved, the new file is the file; a cancel from now on puts the old file, or its absence,
    // back, where it has a second name or there was none.
    const bool undoable = !made.backup.empty() || !replacing;
    const auto undo = [&] {
        if (!made.backup.empty())
            return files.rename(std::exchange(made.backup, std::string()).c_str(), target.c_str())
                == 0;
        return !replacing && files.unlink(target.c_str()) == 0;
    };
    if (cancel.stop_requested() && undoable && undo())
        return cancelled();

    int synced = files.fsync(made.folder);
    // Some file systems cannot sync a folder at all; their folders need none.
    if (synced != 0 && (errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP))
        synced = 0;
    int number = errno;
    if (files.close(std::exchange(made.folder, -1)) != 0 && synced == 0) {
        synced = -1;
        number = errno;
    }
    if (synced != 0) {
        // The move may not last: the old file, or its absence, comes back.
        undo();
        return failed(Step::SyncFolder, number);
    }
    // A cancel during the folder's sync, which can take long on a slow disk, still counts.
    if (cancel.stop_requested() && undoable && undo())
        return cancelled();
    result.outcome = Outcome::Written;
    return result;
}
