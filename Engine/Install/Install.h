#pragma once
// The installer: its texts and state, the start-up's checks (setup copy,
// uninstall), the installation's layout and its undoing, the territory and
// the per-user data folder. See docs/installer.md for the Linux forms.

#include "Engine/Install/InstallCmd.h"

#include <cstdint>

enum : unsigned {
    INSTALL_STRINGS = 30,
    INSTALL_STRING_PRODUCT = 0,
    INSTALL_STRING_ERROR_CAPTION = 4,
    INSTALL_STRING_OK = 6,
    INSTALL_STRING_LOW_SPACE = 13,
    INSTALL_STRING_UNINSTALLED = 14,
    INSTALL_STRING_COPY_FAILED = 15,
    INSTALL_STRING_OPTIONS_TITLE = 17,
    INSTALL_STRING_UNINSTALL_OPTION = 27,
    INSTALL_STRING_SETUP_NAME = 28,
};

// Where a value was found.
enum : unsigned {
    INSTALL_FOUND_NONE = 0,
    INSTALL_FOUND_MACHINE = 1,
    INSTALL_FOUND_USER = 2,
};

enum : unsigned {
    INSTALL_TERRITORY_MAX = 7,
    INSTALL_SETUP_MIN_MEGABYTES = 100,  // free in the temporary folder for the setup copy
};

// The 30 texts (UTF-8; they must live for the rest of the run), the game
// instance GUID, the uninstall flag and the product's short name ("Kx2").
// Only the first call counts.
void InstallInit(const char* const* strings, const uint8_t guid[16], bool uninstall,
                 const char16_t* shortName);
const char* InstallGetString(unsigned index);
void InstallGetStringWide(unsigned index, unsigned chars, char16_t* buffer);
// String 0 with the bytes of 0x80 and above dropped.
const char16_t* InstallGetProductName();
const char16_t* InstallGetShortName();
// "Software\Corvanth\" and the product's name.
const char16_t* InstallGetRegistryFolder();

// The user's value first, then the machine's; foundWhere (optional) gets
// INSTALL_FOUND_*. Empty or 0 when absent.
void InstallReadString(const char16_t* keyName, const char16_t* valueName, unsigned chars,
                       char16_t* buffer, unsigned* foundWhere);
uint32_t InstallReadUnsigned(const char16_t* keyName, const char16_t* valueName,
                             unsigned* foundWhere);
// The installed executable's full path; empty when not installed.
void InstallGetPath(unsigned chars, char16_t* buffer, unsigned* foundWhere);
bool InstallIsInstalled();

// The stored territory (0 when absent). Setting writes it, where the
// installation was found, only when the stored one is not 1 to 7.
uint32_t InstallGetTerritory();
void InstallSetTerritory(uint32_t territory);

// Told once per successful sign-in: an installed copy records that it has
// been signed into ("LoggedIn" 1 where "Path" was found), once; a copy that
// is not installed changes nothing. The account itself is never stored.
void InstallNotifyLogin();
bool InstallHasLoggedIn();

// $XDG_DATA_HOME (when absolute) or $HOME/.local/share; false when neither.
bool InstallGetDataHome(char16_t* dst, unsigned chars);
// The data home joined with the product's name; empty when unknown or too
// long.
void InstallGetUserDataPath(char16_t* dst, unsigned chars);

// The list of an installation of exePath: its folder, fileToWrite with the
// bytes, the install key, the desktop entry and URL handler, the uninstall
// entry; without bytes (to undo it) also the data archive and temporary
// file beside the executable.
void InstallBuildList(CInstallList* list, const char16_t* exePath, const char16_t* fileToWrite,
                      const void* bytes, uint32_t count);
// The desktop entry starting exePath and the URL scheme's handler.
void InstallAddUrlProtocol(CInstallList* list, const char16_t* exePath);

// Bytes free for this user in the folder's file system; 0 when unknown.
uint64_t InstallGetDiskFree(const char16_t* folder);
// Copies the running executable as "<short name>.exe" into a new private
// folder in the temporary folder; path gets the copy. False (after its
// message) when the space is short or the copy fails.
bool InstallCopySetupToTemp(unsigned chars, char16_t* path);

// True when the program must stop: the uninstall options chose so, or the
// program runs as the setup file and started its copy.
bool InstallStartupCheck();
// Points the URL scheme at the running executable when installed; false
// when the program may not run (never here: there is no game explorer).
bool InstallVerifyAccess();
// The options dialog; true when the program must stop.
bool InstallShowOptions();
// Undoes the installation found in the settings, then says so.
void InstallUninstall();

// The start-up's steps: non-zero when it must end, and 0 when the client
// may not run.
unsigned InstallRunStartSteps();
unsigned InstallCheckSystem();

// A message with one button (logged instead when no display answers).
void InstallShowMessage(const char* caption, const char* text);
