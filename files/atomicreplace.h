// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

class FileOperations;

// What a replace writes, piece by piece. A source reads a snapshot of its content, taken when it
// was made, so that it can be written while the program goes on.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // The next piece of the content, valid until the next call; an empty one at the end.
    virtual std::span<const char> next() = 0;
    // The size of the whole content as far as the pieces given so far tell; exact once the last
    // piece has been given.
    virtual std::uint64_t total() const = 0;
};

// Bytes in memory, given in pieces of at most pieceSize bytes. The bytes stay the caller's and
// must outlive the source.
class MemorySource : public ByteSource
{
public:
    static constexpr std::size_t defaultPieceSize = std::size_t(1) << 20;

    explicit MemorySource(std::span<const char> bytes, std::size_t pieceSize = defaultPieceSize)
        : bytes(bytes)
        , pieceSize(pieceSize)
    { }

    std::span<const char> next() override;
    std::uint64_t total() const override { return bytes.size(); }

private:
    std::span<const char> bytes;
    std::size_t pieceSize;
    std::size_t offset = 0;
};

// Replaces a file as a whole: writes a new file beside the old one, syncs it to the disk, closes
// it, moves it over the old file and syncs the folder, every call through one FileOperations. A
// replace has succeeded only when every one of these steps has; whatever fails, and whenever it is
// cancelled, the old file stays as it was (or absent, if there was none) and no other file stays
// behind. A symbolic link is followed: the file it points to is replaced, and the link stays.
//
// A replace shows nothing and keeps no state between calls: it reports its progress through a
// callback, checks for a cancel request before each call and after the last, and returns what
// came of it. A cancel after the move puts the old file (or its absence) back where the old file
// has a second name or there was none; only where a file system gives no second names (FAT) does
// a cancel after the move come too late, and the new file stays. It may run on any thread; the
// callback is called on that thread.
class AtomicReplace
{
public:
    enum class Outcome { Written, Cancelled, Failed };
    // The step of a failure.
    enum class Step {
        None,
        // Following links to the file and asking for the old file's kind and permissions.
        Inspect,
        OpenFolder,
        Create,
        Permissions,
        Write,
        Sync,
        Close,
        // Giving the old file a second name, so that it can come back after a failed move.
        KeepOld,
        Move,
        SyncFolder,
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        Step step = Step::None;
        // The system's error number of the failing call, or 0 where it reported none (a write
        // that wrote nothing).
        int error = 0;
        // The file replaced, or meant to be: the path with its links followed.
        std::string target;
    };
    // Bytes written so far, and the source's total as far as known then; after the last piece,
    // written equals total.
    using Progress = std::function<void(std::uint64_t written, std::uint64_t total)>;

    explicit AtomicReplace(FileOperations &files);

    // Replaces the file at path (a link is followed) with the source's content. An exception from
    // the source or the progress callback removes the new file and leaves the replace.
    Result replace(const std::string &path, ByteSource &source, const Progress &progress = {},
        std::stop_token cancel = {}) const;

private:
    FileOperations &files;
};
