#pragma once
// The asset service's start-up and shut-down side, until asset downloads
// exist: the server is kept, nothing is downloaded.

#include <cstdint>

enum : uint32_t {
    ASSET_SETTING_IN_GAME = 1,
    ASSET_SETTING_PATCHING = 32,
};

void AssetSetServer(const char16_t* host, uint32_t programId);
// The server last set (empty before).
const char16_t* AssetGetServer();
void AssetStartup();
void AssetSetDeltaEnabled(bool enabled);
void AssetSetDownloadSetting(uint32_t setting);
void AssetDownloadStop();
void AssetHttpStop();
