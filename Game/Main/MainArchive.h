#pragma once
// Opening the local and the game data archives at start-up, with retries
// while another process holds the file, and the error dialog of an archive
// that cannot be opened.

#include "Services/File3/FileArchive.h"

#include <cstdint>

// Archive open flags, from the parameters.
enum : uint32_t {
    ARCHIVE_OPEN_MULTI = 1u << 0,
    ARCHIVE_OPEN_COPYDAT = 1u << 1,
    ARCHIVE_OPEN_LOCALDAT = 1u << 2,
    ARCHIVE_OPEN_SHARE = 1u << 3,
};

enum : unsigned {
    ARCHIVE_OPEN_TRIES = 10,
    ARCHIVE_OPEN_RETRY_MS = 500,
    ARCHIVE_ERROR_TEXT_BYTES = 520,
};

uint32_t ArchiveGetOpenFlags();

// The game data archive's name, the short name with ".dat", in a folder.
void ArchiveNameInFolder(char16_t* dst, const char16_t* folder, unsigned chars);

// The game data archive: the `dat` parameter; else, with `localdat`, the
// user data folder; else the executable's folder; named "Kx2.dat".
void ArchiveGetGamePath(char16_t* dst, unsigned chars);

// Creates the folder of path and opens the archive (shared read with
// ARCHIVE_OPEN_SHARE, else read and write), trying up to 10 times 500 ms
// apart. One reference, or null (logged).
IArchive* ArchiveOpenWithRetries(const char16_t* path, uint32_t flags);
IArchive* OpenLocalArchive(uint32_t flags, const char16_t* path);
// Opens the game data archive and makes it the main archive; false on
// failure (logged, error dialog shown).
bool OpenGameArchive();

// The error dialog's message for path (UTF-8, at most 519 bytes).
void ArchiveFormatOpenError(const char16_t* path, char* text, unsigned bytes);
void ArchiveShowOpenError(const char16_t* path);

// Tests: the sleep between tries and polls (ThreadSleep by default; null
// restores it).
using FMainSleep = void (*)(uint32_t ms);
void MainSetSleepProc(FMainSleep proc);
void MainSleep(uint32_t ms);
