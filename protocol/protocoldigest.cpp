// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocoldigest.h"

#include <openssl/evp.h>

#include <new>

ProtocolDigest::ProtocolDigest()
    : context(EVP_MD_CTX_new())
{
    // Both fail only where libcrypto finds no memory for the context or for fetching SHA-256.
    if (!context)
        throw std::bad_alloc();
    if (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        throw std::bad_alloc();
    }
}

ProtocolDigest::~ProtocolDigest()
{
    EVP_MD_CTX_free(context);
}

void ProtocolDigest::add(std::uint16_t number) noexcept
{
    // "65535\n" is the longest form.
    if (used + 6 > sizeof buffer)
        flush();
    char digits[5];
    int length = 0;
    do {
        digits[length++] = char('0' + number % 10);
        number = std::uint16_t(number / 10);
    } while (number != 0);
    while (length > 0)
        buffer[used++] = digits[--length];
    buffer[used++] = '\n';
}

void ProtocolDigest::flush() noexcept
{
    // Updating an initialised SHA-256 context neither allocates nor fails.
    EVP_DigestUpdate(context, buffer, used);
    used = 0;
}

ProtocolDigest::Bytes ProtocolDigest::finish() noexcept
{
    flush();
    Bytes bytes {};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, bytes.data(), &length);
    return bytes;
}
