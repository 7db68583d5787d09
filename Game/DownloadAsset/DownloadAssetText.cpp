/*
 * Finds the text for a numeric id by scanning a fixed table, so table order and gaps in the
 * numbering do not matter. If an id were listed twice, the first entry would win.
 */
#include "Game/DownloadAsset/DownloadAssetText.h"

#include "Core/Common/Assert.h"

namespace {

struct SplashText {
    uint32_t id;
    const char* text;
};

// Entries with %u are printf-style formats, so the caller must supply one unsigned value for each,
// in order: 3, 7 and 250 turn the MB text into "Downloading 3.7MB (250KB/sec)".
const SplashText s_splashTexts[] = {
    {SPLASH_TEXT_UNABLE_TO_CONNECT,
     "Unable To Connect\n\nVessari 2 is unable to connect to the Corvanth network. Please verify that "
     "your Internet connection is working, or try again in a few minutes."},
    {SPLASH_TEXT_ALREADY_RUNNING,
     "Already Running\n\nVessari 2 is unable to start because another copy is already running on this "
     "computer, or because the application has insufficient rights to successfully detect whether "
     "another copy is already running on this computer."},
    {SPLASH_TEXT_OK, "OK"},
    {SPLASH_TEXT_CONNECTING_FIRST, "Connecting to Corvanth"},
    {SPLASH_TEXT_CONNECTING, "Connecting to Corvanth..."},
    {SPLASH_TEXT_DOWNLOADING, "Downloading..."},
    {SPLASH_TEXT_DOWNLOADING_MB, "Downloading %u.%uMB (%uKB/sec)"},
    {SPLASH_TEXT_DOWNLOADING_KB, "Downloading %uKB (%uKB/sec)"},
    {SPLASH_TEXT_LOADING, "Loading"},
    {SPLASH_TEXT_DOWNLOAD_FAILED, "Download failed!"},
    {SPLASH_TEXT_FILE_REMAINING, "%u file remaining"},
    {SPLASH_TEXT_FILES_REMAINING, "%u files remaining"},
};

}  // namespace

const char* SplashGetText(uint32_t textEmb) {
    for (const SplashText& entry : s_splashTexts) {
        if (entry.id == textEmb)
            return entry.text;
    }
    ASSERTMSG(false, "textEmb");
    // An unknown id yields an empty string, not null.
    return "";
}
