// Ed25519 signature checks of executables before they are started.

#include "Engine/Launch/Launch.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Well above the 64 digits and their terminator, so that a key with some digits too many still
// shows its real length to the check.
enum : unsigned { LAUNCH_KEY_TEXT_CHARS = 256 };

enum ELaunchRefusal {
    LAUNCH_ACCEPTED,
    LAUNCH_NO_KEY,
    LAUNCH_BAD_KEY,
    LAUNCH_NOT_VERIFIED,
};

const char16_t* LaunchRefusalText(ELaunchRefusal refusal) {
    switch (refusal) {
        case LAUNCH_NO_KEY:
            return u"no public key is set (KX_PATCH_PUBLIC_KEY)";
        case LAUNCH_BAD_KEY:
            return u"the public key is not 64 hexadecimal digits of a valid key";
        // Stands for LAUNCH_NOT_VERIFIED; the callers ask for a text only after a refusal.
        default:
            return u"the signature does not verify";
    }
}

ELaunchRefusal LaunchReadPublicKey(uint8_t key[LAUNCH_PUBLIC_KEY_BYTES]) {
    char16_t text[LAUNCH_KEY_TEXT_CHARS];
    EnvGetVariable(u"KX_PATCH_PUBLIC_KEY", LAUNCH_KEY_TEXT_CHARS, text);
    if (!*text)
        return LAUNCH_NO_KEY;
    const char16_t* cursor = text;
    // The length must be exactly 2 x 32 = 64, each pair of digits must convert, and the cursor
    // must end on the terminator.
    if (StrLen(text) != 2 * LAUNCH_PUBLIC_KEY_BYTES ||
        !StrHexToBytes(&cursor, LAUNCH_PUBLIC_KEY_BYTES, key, nullptr) || *cursor)
        return LAUNCH_BAD_KEY;
    return LAUNCH_ACCEPTED;
}

ELaunchRefusal LaunchCheckSignature(const void* data, size_t size, const uint8_t* signature) {
    uint8_t raw[LAUNCH_PUBLIC_KEY_BYTES];
    const ELaunchRefusal keyResult = LaunchReadPublicKey(raw);
    if (keyResult != LAUNCH_ACCEPTED)
        return keyResult;
    // The key is read from the environment and built anew for each check, so a changed setting
    // applies from the next call.
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw, sizeof(raw));
    if (!key) {
        // OpenSSL keeps its errors in a queue for each thread; entries left there could be taken
        // for the failure of a later, unrelated call.
        ERR_clear_error();
        return LAUNCH_BAD_KEY;
    }
    // An empty file arrives as null data with size 0; this gives OpenSSL a valid pointer to go
    // with the zero length.
    static const uint8_t s_launchNoBytes = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, hence the null type, and checks the message in one call.
    // The result must be compared with 1, since a failure can also be negative and would count as
    // true.
    const bool verified =
        context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
        EVP_DigestVerify(context, signature, LAUNCH_SIGNATURE_BYTES,
                         size ? static_cast<const uint8_t*>(data) : &s_launchNoBytes, size) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    ERR_clear_error();
    return verified ? LAUNCH_ACCEPTED : LAUNCH_NOT_VERIFIED;
}

// Reads the whole regular file at path, of at most maxBytes bytes, into a
// block that the caller frees with MemFree (null for an empty file).
bool LaunchReadFile(const char16_t* path, uint64_t maxBytes, uint8_t** data, uint32_t* size) {
    *data = nullptr;
    *size = 0;
    char system[ENV_SYSTEM_PATH_BYTES];
    if (!EnvGetSystemPath(path, system, sizeof(system)))
        return false;
    const int file = open(system, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status;
    // The checks use the open descriptor, so they apply to the same file that is read below, even
    // if the path is changed meanwhile.
    bool read = !fstat(file, &status) && S_ISREG(status.st_mode) &&
                uint64_t(status.st_size) <= maxBytes;
    if (read && status.st_size) {
        *data = static_cast<uint8_t*>(MemAllocLarge(MEM_ARENA_DEFAULT, unsigned(status.st_size),
                                                    __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED));
        read = *data != nullptr;
        // A read may return fewer bytes than asked for, so *size serves as both the count and the
        // next offset. An interrupted read is repeated; a result of 0 means that the file became
        // shorter, and fails the whole read.
        while (read && *size < uint64_t(status.st_size)) {
            const ssize_t got = pread(file, *data + *size, size_t(status.st_size) - *size, *size);
            if (got < 0 && errno == EINTR)
                continue;
            read = got > 0;
            *size += read ? uint32_t(got) : 0;
        }
    }
    close(file);
    // A partly filled block is not handed out: after a failure the caller sees null and 0.
    if (!read) {
        MemFree(*data);
        *data = nullptr;
        *size = 0;
    }
    return read;
}

}  // namespace

bool LaunchVerifySignature(const void* data, size_t size, const uint8_t* signature) {
    const ELaunchRefusal refusal = LaunchCheckSignature(data, size, signature);
    if (refusal != LAUNCH_ACCEPTED)
        LogMsg(LOG_SEVERITY_ERROR, u"Signature check refused: %s", LaunchRefusalText(refusal));
    return refusal == LAUNCH_ACCEPTED;
}

bool LaunchVerifyExecutable(const char16_t* path) {
    char16_t signaturePath[ENV_MAX_PATH];
    // Room for the terminator is counted in, and a path that would be cut short is refused, as it
    // could name another file.
    if (StrPrintf(signaturePath, ENV_MAX_PATH, u"%s.sig", path) + 1 >= ENV_MAX_PATH) {
        LogMsg(LOG_SEVERITY_ERROR, u"Signature check of '%s' refused: the path is too long", path);
        return false;
    }
    uint8_t* signature = nullptr;
    uint32_t signatureBytes = 0;
    // Both sides of the length are covered: a file of 65 bytes is over the limit given to
    // LaunchReadFile, and one of 63 is read but fails the comparison.
    if (!LaunchReadFile(signaturePath, LAUNCH_SIGNATURE_BYTES, &signature, &signatureBytes) ||
        signatureBytes != LAUNCH_SIGNATURE_BYTES) {
        MemFree(signature);
        LogMsg(LOG_SEVERITY_ERROR, u"Signature check of '%s' refused: no signature of %u bytes in '%s'",
               path, unsigned(LAUNCH_SIGNATURE_BYTES), signaturePath);
        return false;
    }
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // Holds a refusal from the start, so only a completed check can turn it into acceptance.
    ELaunchRefusal refusal = LAUNCH_NOT_VERIFIED;
    const bool read = LaunchReadFile(path, MAX_ALLOC - 1, &data, &size);
    // An empty executable also gets here, as reading it succeeds with null data.
    if (read)
        refusal = LaunchCheckSignature(data, size, signature);
    MemFree(data);
    MemFree(signature);
    // The two branches exclude each other, so a refusal at this stage writes one line.
    if (!read)
        LogMsg(LOG_SEVERITY_ERROR, u"Signature check of '%s' refused: the file cannot be read", path);
    else if (refusal != LAUNCH_ACCEPTED)
        LogMsg(LOG_SEVERITY_ERROR, u"Signature check of '%s' refused: %s", path,
               LaunchRefusalText(refusal));
    return read && refusal == LAUNCH_ACCEPTED;
}
