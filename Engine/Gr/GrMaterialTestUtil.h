#pragma once
// Test support of the materials: AMAT packs built byte by byte, an asset
// back end over the test archive whose reads can be held, and the device
// fixture with both.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrImageInt.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialInt.h"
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

// The GRMT record's fields; the defaults are those of a one-texture pack.
struct GrMatTestHeader {
    uint8_t texArrayRange = 1;
    uint8_t texCount = 1;
    uint8_t texTransformRange = 0;
    uint8_t sortOrder = 8;
    uint8_t sortTri = 0;
    uint8_t procAnim = 0;
    uint32_t debugFlags = 0;
    uint32_t flags = 0;
    uint32_t texType = 0;
    uint32_t textureMasks[4] = {0, 0, 1, 1};
};

inline void GrMatTestPut16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void GrMatTestPut32(std::vector<uint8_t>& out, uint32_t value) {
    GrMatTestPut16(out, uint16_t(value));
    GrMatTestPut16(out, uint16_t(value >> 16));
}

inline void GrMatTestPutChunk(std::vector<uint8_t>& out, const char* fourcc, uint16_t version,
                              const std::vector<uint8_t>& data) {
    out.insert(out.end(), fourcc, fourcc + 4);
    GrMatTestPut32(out, uint32_t(8 + data.size()));
    GrMatTestPut16(out, version);
    GrMatTestPut16(out, 16);
    GrMatTestPut32(out, 0);  // no offsets
    out.insert(out.end(), data.begin(), data.end());
}

inline std::vector<uint8_t> GrMatTestHeaderBytes(const GrMatTestHeader& header) {
    std::vector<uint8_t> out = {header.texArrayRange, header.texCount, header.texTransformRange,
                                header.sortOrder,     header.sortTri,  header.procAnim};
    GrMatTestPut32(out, header.debugFlags);
    GrMatTestPut32(out, header.flags);
    GrMatTestPut32(out, header.texType);
    for (uint32_t mask : header.textureMasks)
        GrMatTestPut32(out, mask);
    return out;
}

// An AMAT pack of one GRMT chunk (version 4 unless given), and a chunk of
// filler bytes that makes packs of equal headers differ.
inline std::vector<uint8_t> GrMatTestPack(const GrMatTestHeader& header, uint32_t filler = 0,
                                          uint16_t version = 4, const char* fileType = "AMAT") {
    std::vector<uint8_t> out;
    GrMatTestPut16(out, 0x4650);  // "PF"
    GrMatTestPut16(out, 0);
    GrMatTestPut16(out, 0);
    GrMatTestPut16(out, 12);
    out.insert(out.end(), fileType, fileType + 4);
    GrMatTestPutChunk(out, "GRMT", version, GrMatTestHeaderBytes(header));
    std::vector<uint8_t> fill;
    GrMatTestPut32(fill, filler);
    GrMatTestPutChunk(out, "TEST", 0, fill);
    return out;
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
            GrBuildReleaseColorTextures();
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
