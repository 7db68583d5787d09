#pragma once
// Test support of the texture files: an archive (the default one) of texture
// files written by the program's own writer, the device fixture with it,
// frames of the per-frame steps, and the texels of device texture levels.

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureFileInt.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"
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
#include <filesystem>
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

// The texture settings of the file tests: quality 0, the start-up
// level-of-detail settings, level of detail on and no throttled log line
// dropped (the throttle's clock moves a minute a line).
inline void GrTexFileTestApplySettings() {
    LogCatcherUnthrottle();
    IGrTextureSetQuality(0);
    GrTextureSetMinDimension(128, 1080.0f);
    GrTextureSetLodEnabled(true);
}

// Checks that no load is left and puts the settings back.
inline void GrTexFileTestRestoreSettings() {
    EXPECT_EQ(GrTextureGetPendingCount(), 0u);
    EXPECT_EQ(GrTextureLodGetEntryCount(), 0u);
    EXPECT_EQ(GrTex2dFileOrphanCount(), 0u);
    IGrTextureSetQuality(0);
    GrTextureSetMinDimension(128, 1080.0f);
    GrTex2dFileSetWaitLimit(10000);
    GrTextureSetLodEnabled(false);
    LogSetThrottleClock(nullptr);
}

// Test files in an archive of a temporary folder, the default archive while
// it is open, with the job workers running and the file tests' settings.
class CGrTexFileTestArchive {
public:
    bool Open() {
        char pattern[] = "/tmp/GrTexFileTestXXXXXX";
        m_root = mkdtemp(pattern);
        TestJobManagerStart();
        unsigned error = 0;
        m_archive = ArchiveOpen(TestWiden((m_root / "Test.dat").string()).c_str(), FileArchiveTestUtil::kProgramId,
                                FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
        EXPECT_NE(m_archive, nullptr) << "error " << error;
        if (!m_archive)
            return false;
        FileArchiveSetDefault(m_archive);
        GrTexFileTestApplySettings();
        return true;
    }

    void Close() {
        GrTexFileTestRestoreSettings();
        if (m_mounts)
            MultiArchiveUnmountAll();
        if (m_archive) {
            {
                CAssertCatcher catcher;  // clearing the default is not an ordinary use
                FileArchiveSetDefault(nullptr);
            }
            EXPECT_TRUE(FileArchiveTestUtil::WaitOnlyReference(m_archive));
            m_archive->Release();
            m_archive = nullptr;
        }
        // The clouds' job group goes before the workers that run it.
        GrCloudShutdown();
        JmShutdown();
        std::filesystem::remove_all(m_root);
    }

    void Store(uint32_t fileId, const std::vector<uint8_t>& contents) {
        m_archive->WriteFileCompressed(fileId, 0, uint32_t(contents.size()), contents.data(), 0, nullptr);
        EXPECT_TRUE(FileArchiveTestUtil::WaitIdle(m_archive));
    }

    // The asset service names each pair's second file as the
    // high-resolution companion of its first. A manifest refuses reserved
    // base ids (ASSET_RESERVED_BASE_IDS): the pairs use ids above them.
    void SetCompanions(const std::vector<PackAssetManifestStreamV0>& companions) {
        std::vector<PackAssetManifestRecordV0> records;
        for (const PackAssetManifestStreamV0& pair : companions) {
            EXPECT_TRUE(AssetManifestAcceptsBaseId(pair.parentBaseId) &&
                        AssetManifestAcceptsBaseId(pair.streamBaseId));
            records.push_back({pair.parentBaseId, pair.parentBaseId, 16});
            records.push_back({pair.streamBaseId, pair.streamBaseId, 16});
        }
        // Only the manifest answers the query.
        MultiArchiveMount(0x7000 + m_mounts++, MultiArchiveTestManifest(records, companions), nullptr);
    }

private:
    std::filesystem::path m_root;
    IArchive* m_archive = nullptr;
    unsigned m_mounts = 0;
};

// The device fixture with the test files.
class CGrTexFileTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        m_opened = true;
        ASSERT_TRUE(m_files.Open());
    }

    void TearDown() override {
        if (m_opened)
            m_files.Close();
        CGrTextureDeviceTest::TearDown();
    }

    void Store(uint32_t fileId, const std::vector<uint8_t>& contents) { m_files.Store(fileId, contents); }
    void SetCompanions(const std::vector<PackAssetManifestStreamV0>& companions) {
        m_files.SetCompanions(companions);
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

    CGrTexFileTestArchive m_files;
    bool m_opened = false;
};
