/*
 * Copies the server name into a static buffer of 256 characters and hands out that buffer; the
 * remaining calls are empty.
 */
#include "Game/Seams/Asset.h"

#include "Core/Basics/Str.h"

namespace {

char16_t s_assetServer[256];

}  // namespace

void AssetSetServer(const char16_t* host, uint32_t) {
    StrCopy(s_assetServer, host, 256);
}

const char16_t* AssetGetServer() {
    return s_assetServer;
}

void AssetStartup() {}
void AssetSetDeltaEnabled(bool) {}
void AssetSetDownloadSetting(uint32_t) {}
void AssetDownloadStop() {}
void AssetHttpStop() {}
