#pragma once
// The installer's start-up side, until the installer exists: no install
// steps, no system check to fail, the user data folder under
// $XDG_DATA_HOME.

#include <cstdint>

enum : unsigned { INSTALL_TEXTS = 30 };

// The per-user data folder: $XDG_DATA_HOME (when absolute), else
// $HOME/.local/share, plus the product name; the executable's folder when
// neither is known. Empty when it does not fit.
void InstallGetUserDataPath(char16_t* dst, unsigned chars);

// The installer's texts, the game-explorer GUID and the uninstall flag.
// The texts must live for the rest of the run.
void InstallSetTexts(const char16_t* const* texts, unsigned count, const uint8_t guid[16],
                     bool uninstall);

// Non-zero when the start-up must end (uninstall handled, setup copy
// started); always 0 here.
unsigned InstallRunStartSteps();
// 0 when the client may not run; always 1 here.
unsigned InstallCheckSystem();

// The installed territory (1 to 7; 0 when unknown).
uint32_t InstallGetTerritory();
void InstallSetTerritory(uint32_t territory);
