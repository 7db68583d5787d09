#pragma once
// Test support of the portal loader: manifest files written by the map pack
// writer, an asset service that serves them (loads held until the test lets
// them complete, or completed at once), and a resolver of map ids.

#include "Apps/MapPack/MapPack.h"
#include "Engine/Map/PortalLoader/PortalLoader.h"
#include "Services/Asset/Asset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

// The bytes of the manifest file of a description's portal statements.
inline std::vector<uint8_t> PoTestManifest(const std::string& statements) {
    SMapPackDesc desc;
    std::string error;
    EXPECT_TRUE(MapPackParse("type mfst\n" + statements, &desc, &error)) << error;
    std::vector<SMapPackFile> files;
    EXPECT_TRUE(MapPackBuild(desc, "portals.mfst", &files, &error)) << error;
    return files.empty() ? std::vector<uint8_t>() : files[0].bytes;
}

// The asset service of the tests: files by path, and the loads begun.
struct PoTestAssets {
    static inline std::map<std::u16string, std::vector<uint8_t>> s_files;
    static inline std::vector<CLoadRecord*> s_held;
    static inline std::vector<std::u16string> s_loaded;  // every path a load began for
    static inline bool s_hold = true;

    static bool GetInfo(const char16_t* path, uint32_t* size) {
        const auto found = s_files.find(path);
        if (found == s_files.end())
            return false;
        *size = uint32_t(found->second.size());
        return true;
    }
    static void Load(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle** handle) {
        s_loaded.push_back(path);
        auto* record = new CLoadRecord(buffer, size, notify);
        record->AddRef();
        EXPECT_TRUE(LoadRecordBegin(record));
        if (size)
            memcpy(buffer, s_files[path].data(), size);
        if (s_hold) {
            s_held.push_back(record);
            return;
        }
        Complete(record);
    }
    static void Complete(CLoadRecord* record) {
        LoadRecordComplete(record);
        record->Release();
    }
    // Completes the held loads and delivers every completion.
    static void CompleteHeld() {
        for (CLoadRecord* record : s_held)
            Complete(record);
        s_held.clear();
        SerialLoaderPumpNotifications(0);
    }
};

// Map ids to manifest paths.
class CPoTestQuery final : public PortalLoader::IPortalQuery {
public:
    const char16_t* GetMapPortalFile(uint32_t mapId) override {
        const auto found = m_paths.find(mapId);
        return found == m_paths.end() ? nullptr : found->second.c_str();
    }
    std::map<uint32_t, std::u16string> m_paths;
};

// The asset service of PoTestAssets for each test; held loads are
// completed at the end so that none outlives the test.
class CPoTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetClearBackend();
        AssetSetBackend(PoTestAssets::GetInfo, PoTestAssets::Load, nullptr, nullptr);
        PoTestAssets::s_files.clear();
        PoTestAssets::s_loaded.clear();
        PoTestAssets::s_hold = true;
    }
    void TearDown() override {
        PoTestAssets::CompleteHeld();
        AssetClearBackend();
    }

    // Map mapId's manifest at path, written from statements.
    void AddManifest(uint32_t mapId, const std::u16string& path, const std::string& statements) {
        PoTestAssets::s_files[path] = PoTestManifest(statements);
        m_query.m_paths[mapId] = path;
    }

    CPoTestQuery m_query;
};
