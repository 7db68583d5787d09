/*
 * Keeps one secret key per installation and turns a text into a 32-bit colour seed under it. The
 * first ActChromaKeyGet loads the key from the user data folder or makes and stores a new one;
 * later calls copy it from memory until ActChromaKeyForget wipes it. ActChromaSeed touches none of
 * that state and works with whatever key its caller passes. The static key and its flag have no
 * lock, so calls must stay on one thread.
 */
#include "Game/Ui/Widgets/Account/ActLoginKey.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Crypt/Crypt.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

enum : unsigned {
    CHROMA_KEY_PATH_BYTES = ENV_SYSTEM_PATH_BYTES,
    CHROMA_KEY_FILE_MODE = 0600,
};

// Meaningful only while s_chromaKeyHeld is true: a failed load can leave part of a key here.
uint8_t s_chromaKey[ACT_CHROMA_KEY_BYTES];
bool s_chromaKeyHeld;

// False when the folder's path has no form of the system's.
bool ChromaKeyPath(char path[CHROMA_KEY_PATH_BYTES]) {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    char16_t file[ENV_MAX_PATH];
    PathCombine(file, folder, kActChromaKeyFile, ENV_MAX_PATH);
    return EnvGetSystemPath(file, path, CHROMA_KEY_PATH_BYTES);
}

// A whole key from the file; false when it is missing or short.
bool ChromaKeyRead(const char* path, uint8_t key[ACT_CHROMA_KEY_BYTES]) {
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    // A longer file passes too, its first 32 bytes being the key.
    const ssize_t got = read(file, key, ACT_CHROMA_KEY_BYTES);
    close(file);
    return got == ssize_t(ACT_CHROMA_KEY_BYTES);
}

// Writes the key for the owner alone, replacing a file that was not whole.
bool ChromaKeyWrite(const char* path, const uint8_t key[ACT_CHROMA_KEY_BYTES]) {
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, CHROMA_KEY_FILE_MODE);
    if (file < 0)
        return false;
    // The mode given to open counts only when the file is created, so fchmod also narrows one that
    // existed, before the key goes in.
    const bool whole = fchmod(file, CHROMA_KEY_FILE_MODE) == 0 &&
                       write(file, key, ACT_CHROMA_KEY_BYTES) == ssize_t(ACT_CHROMA_KEY_BYTES);
    // close comes first in the expression so that it runs even after a failed write.
    return close(file) == 0 && whole;
}

bool ChromaKeyLoad() {
    char path[CHROMA_KEY_PATH_BYTES];
    const bool named = ChromaKeyPath(path);
    if (named && ChromaKeyRead(path, s_chromaKey))
        return true;
    if (getrandom(s_chromaKey, ACT_CHROMA_KEY_BYTES, 0) != ssize_t(ACT_CHROMA_KEY_BYTES)) {
        LogMsg(LOG_SEVERITY_ERROR, "Login: no random bytes for the password colours' key");
        return false;
    }
    // Testing named first keeps a path that was never filled in from being opened.
    if (!named || !ChromaKeyWrite(path, s_chromaKey))
        LogMsg(LOG_SEVERITY_ERROR, "Login: the password colours' key could not be kept; it serves this run only");
    return true;
}

}  // namespace

bool ActChromaKeyGet(uint8_t key[ACT_CHROMA_KEY_BYTES]) {
    // A failed load leaves the flag false, so the next call tries again.
    if (!s_chromaKeyHeld)
        s_chromaKeyHeld = ChromaKeyLoad();
    if (!s_chromaKeyHeld)
        return false;
    memcpy(key, s_chromaKey, ACT_CHROMA_KEY_BYTES);
    return true;
}

void ActChromaKeyForget() {
    MemSecureZero(s_chromaKey, sizeof(s_chromaKey));
    s_chromaKeyHeld = false;
}

uint32_t ActChromaSeed(const uint8_t key[ACT_CHROMA_KEY_BYTES], const char16_t* text) {
    const std::unique_ptr<ICryptSignedDigest> hmac(CryptHmacCreate(CryptDigestCreateSha256()));
    hmac->SetKey(key, ACT_CHROMA_KEY_BYTES);
    // The length is in bytes without the terminator: three UTF-16 units make 6.
    hmac->Update(text, StrLen(text) * unsigned(sizeof(char16_t)));
    const uint8_t* digest = hmac->GetDigest();
    // Digest bytes 78 56 34 12 (hex) give 0x12345678.
    return uint32_t(digest[0]) | uint32_t(digest[1]) << 8 | uint32_t(digest[2]) << 16 | uint32_t(digest[3]) << 24;
}
