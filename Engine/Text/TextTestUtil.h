#pragma once
// Test support (tests, fuzz programs, benchmarks): the calling thread's
// string cache over one English string file, written with the text data
// writer's manifest, and a waiter that keeps what the cache delivers. Users
// link TextPackLib.

#include "Apps/TextPack/TextPack.h"
#include "Engine/Text/TextContext.h"
#include "Engine/Text/TextFile.h"

#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// FNV-1a over the words of text, then a separator: tests that pin many
// results at once compare digests.
inline uint64_t TextTestDigest(uint64_t digest, const std::u16string& text) {
    for (char16_t ch : text)
        digest = (digest ^ ch) * 0x100000001B3ull;
    return (digest ^ 0xFFFFu) * 0x100000001B3ull;
}
inline constexpr uint64_t TEXT_TEST_DIGEST_START = 0xCBF29CE484222325ull;

// Keeps each delivered string's entry bytes (empty for empty text).
class CTextTestDelivery final : public ITextDecodeWaiter {
public:
    void TextDecodeDeliver(uint32_t textId, const TextFileEntry* entry) override {
        const auto* bytes = reinterpret_cast<const uint8_t*>(entry);
        texts.push_back({textId, entry ? std::vector<uint8_t>(bytes, bytes + entry->bytes) : std::vector<uint8_t>()});
    }
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> texts;
};

// Writes file to path and sets the cache up with it as English file 0 of
// stringsPerFile strings. Answers the manifest, which the cache names its
// file from (release it after the context goes), or null on failure.
inline IPackFile* TextTestSetupStrings(const std::string& path, const std::vector<uint8_t>& file,
                                       uint32_t stringsPerFile) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    std::vector<std::u16string> refs[4];
    refs[0].push_back(std::u16string(path.begin(), path.end()));
    std::vector<uint8_t> image;
    TextPackWriteManifest(stringsPerFile, refs, &image);
    IPackFile* const pack = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
    const auto* manifest = pack ? static_cast<const TextPackManifest*>(TextTableLock(
                                      pack, TEXT_MANIFEST_FILE_TYPE, TEXT_MANIFEST_CHUNK, TextPackManifestDef))
                                : nullptr;
    if (!manifest || !TextGetContext()->m_cache.Setup(manifest, 0xF)) {
        if (pack)
            pack->Release();
        return nullptr;
    }
    return pack;
}
