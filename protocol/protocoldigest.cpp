// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocoldigest.h"

#include <openssl/evp.h>

#include <dlfcn.h>

#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

// libcrypto's functions the digest uses. The library is loaded the first time a digest is
// formed, not with the program: loading and relocating it costs about 3 million instructions,
// 4 % of the program's start-up, for a digest that only showing, saving or checking a record
// needs.
struct ProtocolDigest::Functions
{
    decltype(&EVP_MD_CTX_new) contextNew;
    decltype(&EVP_MD_CTX_free) contextFree;
    decltype(&EVP_sha256) sha256;
    decltype(&EVP_DigestInit_ex) init;
    decltype(&EVP_DigestUpdate) update;
    decltype(&EVP_DigestFinal_ex) final;
};

namespace {

using Crypto = ProtocolDigest::Functions;

template<class Function> bool find(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::mutex loading;
const char *libraryName = "libcrypto.so.3";

// The loaded library's functions. Throws where it cannot be loaded, and tries again next time:
// where memory ran short, it may load then.
const Crypto &crypto()
{
    static Crypto functions {};
    static bool loaded = false;
    const std::lock_guard lock(loading);
    if (loaded)
        return functions;
    void *library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *reason = dlerror();
        throw std::runtime_error(std::string("Die SHA-256-Prüfsumme lässt sich nicht bilden: "
                                             "libcrypto (OpenSSL 3) lässt sich nicht laden")
            + (reason ? std::string(": ") + reason : std::string()));
    }
    Crypto found {};
    if (!find(library, "EVP_MD_CTX_new", found.contextNew)
        || !find(library, "EVP_MD_CTX_free", found.contextFree)
        || !find(library, "EVP_sha256", found.sha256)
        || !find(library, "EVP_DigestInit_ex", found.init)
        || !find(library, "EVP_DigestUpdate", found.update)
        || !find(library, "EVP_DigestFinal_ex", found.final)) {
        dlclose(library);
        throw std::runtime_error("Die SHA-256-Prüfsumme lässt sich nicht bilden: libcrypto "
                                 "(OpenSSL 3) bietet nicht alle nötigen Funktionen");
    }
    // The library stays loaded for the program's run.
    functions = found;
    loaded = true;
    return functions;
}

} // namespace

void ProtocolDigest::setLibraryForTesting(const char *name)
{
    const std::lock_guard lock(loading);
    libraryName = name;
}

ProtocolDigest::ProtocolDigest()
    : functions(&crypto())
    , context(functions->contextNew())
{
    // Both fail only where libcrypto finds no memory for the context or for fetching SHA-256.
    if (!context)
        throw std::bad_alloc();
    if (functions->init(context, functions->sha256(), nullptr) != 1) {
        functions->contextFree(context);
        throw std::bad_alloc();
    }
}

ProtocolDigest::~ProtocolDigest()
{
    functions->contextFree(context);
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
    functions->update(context, buffer, used);
    used = 0;
}

ProtocolDigest::Bytes ProtocolDigest::finish() noexcept
{
    flush();
    Bytes bytes {};
    unsigned int length = 0;
    functions->final(context, bytes.data(), &length);
    return bytes;
}
