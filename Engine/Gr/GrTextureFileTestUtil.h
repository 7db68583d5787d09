#pragma once
// Test support of the texture files: the texture module on the recording
// Direct3D 9 backend with a device, an archive (the default one) that holds
// texture files written by the program's own writer, frames of the
// per-frame steps, and the texels of device texture levels.

#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureFileInt.h"
#include "Engine/Gr/GrTextureTestDevice.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Kits/Win32/Win32TestDisplay.h"
#include "Services/Asset/MultiArchiveTestUtil.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchiveTestUtil.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// The colour a test file gives level `level` (every texel of a level alike).
inline uint32_t GrTexFileTestColor(uint32_t seed, unsigned level) {
    return 0xFF000000u | ((seed * 0x3B1u + level * 0x1F3Du) & 0x00FFFFFFu);
}

// A texture file ("qtex", ARGB 8888 unless format says otherwise) of levels
// levels (at most the chain), each filled with one colour's bytes.
inline std::vector<uint8_t> GrTexFileTestQtex(ImgDims dims, unsigned levels, uint32_t seed,
                                              unsigned format = GR_FORMAT_ARGB_8888) {
    levels = std::min(levels, ImgCalcLevelCount(format, dims));
    uint8_t** bits = ImgMemAlloc(format, dims, levels, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT, false);
    for (unsigned level = 0; level < levels; ++level) {
        const uint64_t bytes = ImgCalcLevelBytes(format, dims, level);
        const uint32_t color = GrTexFileTestColor(seed, level);
        for (uint64_t at = 0; at + 4 <= bytes; at += 4)
            memcpy(bits[level] + at, &color, 4);
    }
    TFArray<uint8_t> file;
    const bool saved = ImgQtexSave(bits, format, dims, levels, &file, TARGET_PLATFORM_WIN32, 0);
    ImgMemFree(bits);
    EXPECT_TRUE(saved);
    return std::vector<uint8_t>(file.begin(), file.end());
}

inline std::u16string GrTexFileTestName(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

// The texel (0, 0) of a level of a device texture; 0 when it cannot be read.
inline uint32_t GrTexFileTestTexel(const CIGrTexture* texture, unsigned level) {
    GrDdiTexture* device = GrTextureGetDeviceTexture(texture);
    GrDdiLock lock = {};
    if (!DdiTextureLock(device, level, &lock) || !lock.bits)
        return 0;
    uint32_t texel = 0;
    memcpy(&texel, lock.bits, 4);
    DdiTextureUnlock(device, level);
    return texel;
}

inline ImgDims GrTexFileTestDims(const CIGrTexture* texture) {
    ImgDims dims = {0, 0};
    GrTextureGetDims(texture, &dims);
    return dims;
}

inline unsigned GrTexFileTestLevels(const CIGrTexture* texture) {
    return DdiTextureGetLevels(GrTextureGetDeviceTexture(texture));
}

inline CIGrTexture2dData* GrTexFileTestData(const CIGrTexture* texture) {
    return static_cast<CIGrTexture2dData*>(texture->Data());
}

// The module with a device on the recording backend, the job workers and
// an archive of test files as the default archive; quality 0, the start-up
// level-of-detail settings, level of detail on.
class CGrTexFileTest : public FileArchiveTestUtil::CArchiveFolder {
protected:
    void SetUp() override {
        if (!CWin32TestDisplay::Start())
            GTEST_SKIP() << "no virtual X server";
        CArchiveFolder::SetUp();
        TestJobManagerStart();
        m_jobsStarted = true;
        ASSERT_TRUE(m_testDevice.Start(256, 256));
        m_archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
        ASSERT_NE(m_archive, nullptr);
        FileArchiveSetDefault(m_archive);
        IGrTextureSetQuality(0);
        GrTextureSetMinDimension(128, 1080.0f);
        GrTextureSetLodEnabled(true);
        m_live = GrTextureGetLiveCount();
    }

    void TearDown() override {
        if (m_testDevice.Started()) {
            EXPECT_EQ(GrTextureGetLiveCount(), m_live);
            EXPECT_EQ(GrTextureGetPendingCount(), 0u);
            EXPECT_EQ(GrTextureLodGetEntryCount(), 0u);
            EXPECT_EQ(GrTex2dFileOrphanCount(), 0u);
            IGrTextureSetQuality(0);
            GrTextureSetMinDimension(128, 1080.0f);
            GrTex2dFileSetWaitLimit(10000);
            m_testDevice.Stop();
        }
        if (m_mounts)
            MultiArchiveUnmountAll();
        if (m_archive) {
            {
                CAssertCatcher catcher;  // clearing the default is not an ordinary use
                FileArchiveSetDefault(nullptr);
            }
            EXPECT_TRUE(FileArchiveTestUtil::WaitOnlyReference(m_archive));
            m_archive->Release();
        }
        if (m_jobsStarted)
            JmShutdown();
        if (!m_root.empty())
            CArchiveFolder::TearDown();
    }

    void Store(uint32_t fileId, const std::vector<uint8_t>& contents) {
        m_archive->WriteFileCompressed(fileId, 0, uint32_t(contents.size()), contents.data(), 0, nullptr);
        ASSERT_TRUE(FileArchiveTestUtil::WaitIdle(m_archive));
    }

    // The asset service names companion as the high-resolution companion of
    // fileId.
    void SetCompanions(const std::vector<PackAssetManifestStreamV0>& companions) {
        std::vector<PackAssetManifestRecordV0> records;
        for (const PackAssetManifestStreamV0& pair : companions) {
            records.push_back({pair.parentBaseId, pair.parentBaseId, 16});
            records.push_back({pair.streamBaseId, pair.streamBaseId, 16});
        }
        // Only the manifest answers the query.
        MultiArchiveMount(0x7000 + m_mounts++, MultiArchiveTestManifest(records, companions), nullptr);
    }

    // Runs the per-frame steps until done() holds.
    template <class TDone>
    ::testing::AssertionResult Pump(const char* what, TDone done) {
        return TestWaitUntil(what, [&] {
            GrTextureCheckPending();
            return done();
        });
    }

    // One frame of a streamed texture seen at distance.
    void Frame(CIGrTexture* texture, float distance) {
        GrTextureSetLodPriority(texture, distance);
        GrTextureLodUpdate();
        GrTextureCheckPending();
    }

    // Frames at distance until the texture has dims.
    ::testing::AssertionResult FramesUntil(CIGrTexture* texture, float distance, ImgDims dims) {
        return TestWaitUntil("the texture's resolution", [&] {
            Frame(texture, distance);
            return GrTextureIsReady(texture) && GrTexFileTestDims(texture) == dims;
        });
    }

    CAssertCatcher m_asserts;
    CLogCatcher m_logs;
    CGrTexTestDevice m_testDevice;
    IArchive* m_archive = nullptr;
    unsigned m_mounts = 0;
    bool m_jobsStarted = false;
    unsigned m_live = 0;
};
