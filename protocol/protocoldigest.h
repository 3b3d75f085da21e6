// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

struct evp_md_ctx_st;

// The SHA-256 of a run's numbers, as a record names a long run by. The bytes hashed are the
// numbers in the order drawn, each in decimal ASCII digits without leading zeros and followed by
// a line feed (0x0A): the run 5, 12, 0 hashes "5\n12\n0\n". So the digest of a saved text list
// can be checked with any SHA-256 tool, after cutting each line down to its number.
//
// The hashing is libcrypto's (OpenSSL 3), which uses the processor's SHA instructions where it
// has them; the library is loaded when the first digest is made. Made before a draw (it throws
// std::bad_alloc when libcrypto cannot make its context, std::runtime_error with a German
// message when the library cannot be loaded), it
// allocates nothing while numbers are added and finished, so that a click can be recorded once
// its lines are in without anything failing.
class ProtocolDigest
{
public:
    using Bytes = std::array<std::uint8_t, 32>;

    ProtocolDigest();
    ~ProtocolDigest();
    ProtocolDigest(const ProtocolDigest &) = delete;
    ProtocolDigest &operator=(const ProtocolDigest &) = delete;

    void add(std::uint16_t number) noexcept;
    Bytes finish() noexcept;

    // The digest of numbers[0..count) in one go.
    template<class NumberAt> static Bytes of(std::uint64_t count, NumberAt &&numberAt)
    {
        ProtocolDigest digest;
        for (std::uint64_t k = 0; k < count; ++k)
            digest.add(numberAt(k));
        return digest.finish();
    }

    // libcrypto's functions, as loaded.
    struct Functions;

    // Tests name another library to load in place of libcrypto.so.3 before the first digest
    // is made (once one is loaded, it stays).
    static void setLibraryForTesting(const char *name);

private:
    void flush() noexcept;

    const Functions *functions;
    evp_md_ctx_st *context;
    // Numbers are formed here and hashed a buffer at a time.
    char buffer[16384];
    std::size_t used = 0;
};
