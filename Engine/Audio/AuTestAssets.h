#pragma once
// A test back end of the asset service for the sound engine's background
// reads: files by path, and every read held until the test completes it.
// Install it for a test's life with CAuTestAssets.

#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

struct SAuTestAssets {
    std::map<std::u16string, std::vector<uint8_t>> files;
    struct SRead {
        std::u16string path;
        CLoadRecord* record;
    };
    std::vector<SRead> held;  // oldest first
    std::vector<std::u16string> loads;  // every path read, in order
    bool completeAtOnce = false;  // reads complete before AssetLoad returns
};

inline SAuTestAssets& AuTestAssets() {
    static SAuTestAssets s_assets;
    return s_assets;
}

inline bool AuTestGetInfo(const char16_t* path, uint32_t* size) {
    const auto found = AuTestAssets().files.find(path);
    if (found == AuTestAssets().files.end())
        return false;
    *size = uint32_t(found->second.size());
    return true;
}

// The oldest read still held, or null.
inline CLoadRecord* AuTestHeldRead() {
    return AuTestAssets().held.empty() ? nullptr : AuTestAssets().held.front().record;
}

// Completes the oldest held read with its file's bytes.
inline void AuTestCompleteRead() {
    SAuTestAssets& assets = AuTestAssets();
    const SAuTestAssets::SRead read = assets.held.front();
    assets.held.erase(assets.held.begin());
    const std::vector<uint8_t>& bytes = assets.files[read.path];
    if (!bytes.empty())
        std::memcpy(read.record->GetBuffer(), bytes.data(), bytes.size());
    LoadRecordComplete(read.record);
    read.record->Release();
}

inline void AuTestCompleteAllReads() {
    while (AuTestHeldRead())
        AuTestCompleteRead();
}

inline void AuTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
    auto* record = new CLoadRecord(buffer, size, notify);
    record->AddRef();
    record->AddRef();
    *handle = record;
    LoadRecordBegin(record);
    AuTestAssets().held.push_back({path, record});
    AuTestAssets().loads.push_back(path);
    if (AuTestAssets().completeAtOnce)
        AuTestCompleteAllReads();
}

class CAuTestAssets {
public:
    CAuTestAssets() {
        AuTestAssets() = {};
        AssetClearBackend();
        AssetSetBackend(AuTestGetInfo, AuTestLoad, nullptr, nullptr);
    }
    ~CAuTestAssets() { AssetClearBackend(); }
    CAuTestAssets(const CAuTestAssets&) = delete;
    CAuTestAssets& operator=(const CAuTestAssets&) = delete;
};
