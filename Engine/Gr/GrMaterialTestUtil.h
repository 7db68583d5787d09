#pragma once
// Test support of the materials: AMAT packs built byte by byte, an asset
// back end over the test archive whose reads can be held, and the device
// fixture with both.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrImageInt.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/Amat/AmatPackTestUtil.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Input/InputTestQueue.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The GRMT record's fields: a one-texture pack without header flags.
struct GrMatTestHeader : AmatTestHeader {
    GrMatTestHeader() { flags = 0; }
};

// The header's bytes in the current layout.
inline std::vector<uint8_t> GrMatTestHeaderBytes(const GrMatTestHeader& header) {
    uint32_t tableOffset = 0;
    return AmatTestGrChunk(header, AMAT_GR_VERSION).Image(&tableOffset);
}

// A pack of one GRMT chunk in the current layout, labelled with `version`,
// and a chunk of filler bytes that makes packs of equal headers differ.
inline std::vector<uint8_t> GrMatTestPack(const GrMatTestHeader& header, uint32_t filler = 0,
                                          uint16_t version = AMAT_GR_VERSION,
                                          const char* fileType = "AMAT") {
    const CAmatTestChunk gr = AmatTestGrChunk(header, AMAT_GR_VERSION);
    CAmatTestChunk fill;
    fill.U32(fill.Reserve(4), filler);
    return AmatTestPack({{PackFourcc('G', 'R', 'M', 'T'), version, &gr},
                         {PackFourcc('T', 'E', 'S', 'T'), 0, &fill}},
                        PackFourcc(fileType[0], fileType[1], fileType[2], fileType[3]));
}

// ---- The asset back end over the default archive ----

// A load record that counts how often its owner asks whether it is done.
class CGrMatTestRecord final : public CLoadRecordFailable {
public:
    using CLoadRecordFailable::CLoadRecordFailable;
    bool IsReady() const override {
        ++m_polls;
        return CLoadRecordFailable::IsReady();
    }
    unsigned Polls() const { return m_polls.load(); }

private:
    ~CGrMatTestRecord() override = default;
    mutable std::atomic<unsigned> m_polls{0};
};

struct GrMatTestRead {
    CGrMatTestRecord* record;
    std::u16string path;
};

struct GrMatTestAssets {
    bool hold = false;
    std::vector<GrMatTestRead> held;
    unsigned loads = 0;
};

inline GrMatTestAssets& GrMatTestAssetState() {
    static GrMatTestAssets s_state;
    return s_state;
}

inline bool GrMatTestGetInfo(const char16_t* path, uint32_t* size) {
    return GrImageReadFile(path, [size](const void* data, uint32_t bytes) {
        *size = data ? bytes : 0;
        return data != nullptr;
    });
}

// Writes the file into the record's buffer and completes it.
inline void GrMatTestDeliver(CLoadRecord* record, const std::u16string& path) {
    GrImageReadFile(path.c_str(), [record](const void* data, uint32_t bytes) {
        if (data)
            memcpy(record->GetBuffer(), data, std::min(bytes, record->GetSize()));
        return true;
    });
    LoadRecordComplete(record);
}

inline void GrMatTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
                          ILoadHandle** handle) {
    GrMatTestAssets& state = GrMatTestAssetState();
    ++state.loads;
    auto* record = new CGrMatTestRecord(buffer, size, notify);
    record->AddRef();
    if (handle) {
        record->AddRef();
        *handle = record;
    }
    if (state.hold) {
        state.held.push_back({record, path});  // keeps the reference
        return;
    }
    LoadRecordBegin(record);
    GrMatTestDeliver(record, path);
    record->Release();
}

inline void GrMatTestUseArchiveAssets() {
    GrMatTestAssetState() = {};
    AssetClearBackend();
    AssetSetBackend(GrMatTestGetInfo, GrMatTestLoad, nullptr, nullptr);
}

// Delivers the held reads (those not cancelled) and drops them.
inline void GrMatTestDeliverHeld() {
    for (GrMatTestRead& read : GrMatTestAssetState().held) {
        if (LoadRecordBegin(read.record))
            GrMatTestDeliver(read.record, read.path);
        read.record->Release();
    }
    GrMatTestAssetState().held.clear();
}

// The device, the test archive and its asset back end; quick waits; no
// material file left at the end.
class CGrMaterialTest : public CGrTexFileTest {
protected:
    void SetUp() override {
        CGrTexFileTest::SetUp();
        if (!m_device)
            return;
        GrMatTestUseArchiveAssets();
        GrMaterialFileSetWaitLimit(2000);
        m_white = GrBuildColorTextureDefault(0xFFFFFFFF);
        m_red = GrBuildColorTextureDefault(0xFFFF0000);
        m_blue = GrBuildColorTextureDefault(0xFF0000FF);
    }
    void TearDown() override {
        if (m_device) {
            GrTextureRelease(m_white);
            GrTextureRelease(m_red);
            GrTextureRelease(m_blue);
            GrBuildReleaseCachedTextures();
            GrMatTestDeliverHeld();
            EXPECT_EQ(GrMaterialFileGetCount(), 0u);
            GrMaterialFileSetWaitLimit(10000);
            AssetClearBackend();
        }
        CGrTexFileTest::TearDown();
        InputTestDrainMessages();
    }

    // Stores a file and answers its archive path.
    std::u16string StoreFile(uint32_t fileId, const std::vector<uint8_t>& contents) {
        Store(fileId, contents);
        return GrTexFileTestName(fileId);
    }

    CIGrTexture* m_white = nullptr;
    CIGrTexture* m_red = nullptr;
    CIGrTexture* m_blue = nullptr;
};
