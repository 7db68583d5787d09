#pragma once
// The executable's folder and the user data folder (log, crash and leak
// files). Paths are UTF-16, at most ENV_MAX_PATH characters with the
// terminator, and carry no trailing slash (except the root).

enum : unsigned { ENV_MAX_PATH = 260 };

// Full path of the executable; empty on failure.
void EnvGetExePath(unsigned chars, char16_t* dest);

// Copy the folder into dest (chars characters, terminated).
void PlatformGetExeDirectory(unsigned chars, char16_t* dest);
void PlatformGetUserDataPath(unsigned chars, char16_t* dest);

// Makes the path absolute and creates it with its parents; on success it
// becomes the user data folder and the call answers true, otherwise the
// folder stays as it was. Until the first success the user data folder is
// the executable's folder.
bool PlatformSetUserDataPath(const char16_t* path);
