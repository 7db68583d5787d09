// Arbitrary bytes as a user's playlist file: written to a temporary file
// (m3u or pls by the first byte) and registered and loaded as an external
// playlist through the kit on its offline output, then every entry's name
// read back.
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuFuzzAssert.h"
#include "Engine/Audio/AuTestOffline.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

volatile uint32_t s_sink;
std::string s_folder;

bool FuzzWrite(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    AuFuzzInstallAssert();
    char pattern[] = "/tmp/kx-playlist-fuzz.XXXXXX";
    if (mkdtemp(pattern))
        s_folder = pattern;
    AudioTestUseOfflineOutput();
    AudioDeviceSetUpdateActive(true);
    AudioDevice()->Init(false, false);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(s_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (s_folder.empty() || size < 1 || size > (1u << 16))
        return 0;
    const std::string path = s_folder + ((data[0] & 1) ? "/list.pls" : "/list.m3u");
    if (!FuzzWrite(path, data + 1, size - 1))
        return 0;
    const std::u16string name = std::filesystem::path(path).u16string();
    Audio::ExternalPlaylistCreate(name.c_str(), 1);
    Audio::ExternalPlaylistsLoad();
    if (const Audio::CExternalPlaylist* playlist = Audio::ExternalPlaylistFind(1)) {
        char16_t text[Audio::EXTERNAL_PLAYLIST_NAME_CHARS];
        for (uint32_t i = 0; i < playlist->GetEntryCount(); ++i) {
            NPackFile::PackReadString(playlist->GetEntries()[i].fileName, text, Audio::EXTERNAL_PLAYLIST_NAME_CHARS);
            s_sink = s_sink + text[0];
        }
    }
    Audio::ExternalPlaylistsReleaseAll();
    std::remove(path.c_str());
    return 0;
}
