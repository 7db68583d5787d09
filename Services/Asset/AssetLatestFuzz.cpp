// Parses arbitrary latest-build lines and checksum header values. The first
// byte picks the parser; the checksum texts are split at the first zero byte.
#include "Services/Asset/AssetHttp.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the first 127 bytes of a line count.
void AssetLatestFuzzParse(const uint8_t* data, unsigned size) {
    const std::vector<uint8_t> body(data, data + size);  // exact size, so overreads show
    AssetLatestBuild latest;
    AssetLatestBuild cut;
    const bool parsed = AssetParseLatest(body.data(), size, &latest);
    AssetParseLatest(body.data(), std::min(size, 127u), &cut);
    if (parsed != (size != 0) || std::memcmp(&latest, &cut, sizeof(latest)) != 0)
        abort();
}

void AssetLatestFuzzChecksums(const uint8_t* data, unsigned size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(text.find('\0'), text.size());
    const std::string raw = text.substr(0, split);
    const std::string ext = split < text.size() ? text.substr(split + 1) : std::string();
    uint32_t crcRaw = 1;
    uint32_t crcExt = 1;
    const bool present = AssetParseChecksums(raw.c_str(), ext.c_str(), &crcRaw, &crcExt);
    // The texts end at their first zero byte.
    if (present != (raw[0] && ext.c_str()[0]) || (!present && (crcRaw || crcExt)))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 12))
        return 0;
    if (data[0] & 1)
        AssetLatestFuzzChecksums(data + 1, unsigned(size - 1));
    else
        AssetLatestFuzzParse(data + 1, unsigned(size - 1));
    return 0;
}
