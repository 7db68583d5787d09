#pragma once
// Test support: whether the kit's font files are on the machine, and which
// Debian package brings a missing one.

#include "Tests/TestRequire.h"

#include "Kits/Win32/Win32.h"

#include <string>

// What is missing for the font of the description (by default the dialogs'
// DejaVu Sans): its file and the Debian package that brings it; empty when
// the kit loads it.
inline std::string Win32TestMissingFont(const WinFontDesc& desc = {-15, 400, false, "MS Shell Dlg"}) {
    const HFONT font = WinCreateFont(desc);
    WinDeleteFont(font);
    if (font)
        return {};
    const WinFontFile file = WinGetFontFile(desc);
    return std::string(file.path) + " is missing: install the Debian package " + file.package;
}

// In a test body or SetUp: skips the test (fails it under CI) when the font
// of the description (optional, as above) is missing, saying what to install.
#define WIN32_TEST_REQUIRE_FONT(...)                                   \
    do {                                                               \
        const std::string missing = Win32TestMissingFont(__VA_ARGS__); \
        TEST_REQUIRE(missing.empty(), missing);                        \
    } while (0)
