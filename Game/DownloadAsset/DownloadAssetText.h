#pragma once
// The texts of the patch dialogs, UTF-8, by embedded text number.

#include <cstdint>

enum : uint32_t {
    SPLASH_TEXT_UNABLE_TO_CONNECT = 8,
    SPLASH_TEXT_ALREADY_RUNNING = 11,
    SPLASH_TEXT_OK = 13,
    SPLASH_TEXT_CONNECTING_FIRST = 14,
    SPLASH_TEXT_CONNECTING = 15,
    SPLASH_TEXT_DOWNLOADING = 16,
    SPLASH_TEXT_DOWNLOADING_MB = 17,
    SPLASH_TEXT_DOWNLOADING_KB = 18,
    SPLASH_TEXT_LOADING = 20,
    SPLASH_TEXT_DOWNLOAD_FAILED = 21,
    SPLASH_TEXT_FILE_REMAINING = 22,
    SPLASH_TEXT_FILES_REMAINING = 23,
};

// The caption of the patch dialogs.
inline constexpr char s_splashCaption[] = "Vessari 2";

// Asserts that the text is one of the above.
const char* SplashGetText(uint32_t textEmb);
