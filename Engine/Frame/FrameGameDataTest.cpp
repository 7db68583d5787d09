// The game data the user interface reads through file-id paths (textures,
// font ranges, the text tables and string files) comes from Kx2.dat behind
// the multi-archive layer; the local client files stay in Local.dat.

#include "Apps/TextPack/TextPack.h"
#include "Engine/Gr/GrFontTestUtil.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextFile.h"
#include "Engine/Text/TextTestUtil.h"

#include "Services/Asset/MultiArchiveTestUtil.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The versions in Kx2.dat differ from their base ids, as a patched
// archive's do.
constexpr uint32_t kFrameGameDataVersion = 0x01000000;
// Local.dat's file 3 (a local client file); Kx2.dat holds another file 3
// that no manifest may list.
constexpr uint32_t kFrameGameDataLocalId = 3;

MultiArchiveTestFile FrameGameDataFile(uint32_t baseId, const Bytes& contents) {
    return {baseId, baseId + kFrameGameDataVersion, std::string(contents.begin(), contents.end())};
}

std::u16string FrameGameDataPath(uint32_t baseId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(baseId, path);
    return path;
}

// Local.dat and Kx2.dat as the client's start-up leaves them: Local.dat the
// local cache and the default archive of file-id paths, Kx2.dat the main
// archive with a mounted manifest that lists the game data current.
class CFrameGameDataArchives : public CMultiArchiveTestPair {
protected:
    void OpenGameData(const std::vector<MultiArchiveTestFile>& files,
                      const std::vector<PackAssetManifestStreamV0>& streams = {}) {
        m_gameDataOpen = true;
        OpenPair();
        Store(m_local, kFrameGameDataLocalId, kFrameGameDataLocalId, "Local.dat's own");
        Store(m_main, kFrameGameDataLocalId, kFrameGameDataLocalId, "not the local file");
        MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
        m_default.emplace(m_localFile);
        MultiArchiveSetMainArchive(m_main);
        MountCurrent(0x2001, files, streams);
    }
    void CloseGameData() {
        if (!m_gameDataOpen)
            return;
        m_default.reset();
        ClosePair();
    }

    std::optional<CMultiArchiveTestDefault> m_default;
    bool m_gameDataOpen = false;
};

class FrameGameData : public testing::Test, public CFrameGameDataArchives {
protected:
    void TearDown() override { CloseGameData(); }
};

}  // namespace

TEST_F(FrameGameData, FontRangesComeFromTheGameArchive) {
    OpenGameData({FrameGameDataFile(0x5000, GrFontTestBoxes(26, 0, 6, 16))});
    std::unique_ptr<CIGrFont, GrFontTestDeleter> font(GrFontCreate(false, 16, 16));
    GrFontAddRange(font.get(), u'A', u'Z' + 1, FrameGameDataPath(0x5000).c_str());
    GrFontAddRange(font.get(), u'a', u'z' + 1, FrameGameDataPath(0x5001).c_str());
    CLogCatcher log;
    const GrFontRange* range = nullptr;
    EXPECT_NE(font->FindGlyph(u'K', &range), nullptr);
    EXPECT_EQ(font->Range(0).state, uint32_t(FONT_RANGE_LOADED));
    // A base id that no archive holds is a missing file, named in the log.
    EXPECT_EQ(font->FindGlyph(u'k', &range), nullptr);
    EXPECT_EQ(font->Range(1).state, uint32_t(FONT_RANGE_FAILED));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"File 0x00005001 is in no archive."));
    unsigned error = 99;
    EXPECT_EQ(MultiArchiveTestReadPath(0x5001, &error), "");
    EXPECT_EQ(error, 2u);
}

TEST_F(FrameGameData, TheTextTablesAndStringFilesComeFromTheGameArchive) {
    STextPackTable table;
    std::string error;
    ASSERT_TRUE(TextPackParse("strings-per-file\t2\n"
                              "string\t1\ten\tplain\tOne\n"
                              "string\t2\ten\tpacked\ttwo\n"
                              "voice\t2\t22\n"
                              "variant\t1\t5 6\n",
                              &table, &error))
        << error;
    std::vector<STextPackFile> built;
    ASSERT_TRUE(TextPackBuild(table, TEXT_FILE_ID_MANIFEST, &built, &error)) << error;
    std::vector<MultiArchiveTestFile> files;
    for (const STextPackFile& file : built)
        files.push_back(FrameGameDataFile(file.fileId, file.bytes));
    OpenGameData(files);

    // The three tables the view loads, each of its kind.
    struct Table {
        uint32_t baseId;
        uint32_t fileType;
        uint32_t chunk;
        const NPackFile::PackTypeDef* def;
    };
    const Table tables[] = {
        {TEXT_FILE_ID_MANIFEST, TEXT_MANIFEST_FILE_TYPE, TEXT_MANIFEST_CHUNK, TextPackManifestDef},
        {TEXT_FILE_ID_VOICES, TEXT_VOICES_FILE_TYPE, TEXT_VOICES_CHUNK, TextPackVoicesDef},
        {TEXT_FILE_ID_VARIANTS, TEXT_VARIANTS_FILE_TYPE, TEXT_VARIANTS_CHUNK, TextPackVariantsDef},
    };
    std::vector<IPackFile*> packs;
    std::vector<const void*> data;
    for (const Table& t : tables) {
        SCOPED_TRACE(testing::Message() << std::hex << t.baseId);
        IPackFile* pack = PackFileLoad(FrameGameDataPath(t.baseId).c_str(), 0, MEM_ARENA_DEFAULT, TEXT_MEM_CATEGORY,
                                       nullptr);
        ASSERT_TRUE(pack);
        packs.push_back(pack);
        data.push_back(TextTableLock(pack, t.fileType, t.chunk, t.def));
        EXPECT_TRUE(data.back());
    }
    const auto* manifest = static_cast<const TextPackManifest*>(data[0]);
    const auto* voices = static_cast<const TextPackVoices*>(data[1]);
    ASSERT_TRUE(manifest && voices);
    EXPECT_EQ(manifest->stringsPerFile, 2u);
    ASSERT_EQ(voices->voices.Count(), 1u);
    EXPECT_EQ(voices->voices.Data()[0].voiceId, 22u);

    // The string files the manifest names load on demand.
    {
        CTextCache cache;
        ASSERT_TRUE(cache.Setup(manifest, 1));
        CTextTestDelivery waiter;
        EXPECT_TRUE(cache.Request(0, 2, &waiter));
        EXPECT_TRUE(TestWaitUntil("the string", [&] {
            cache.Step(0);
            return !waiter.texts.empty();
        }));
        Bytes expected;
        ASSERT_TRUE(TextPackEncodeEntry(table.strings[1], &expected, &error)) << error;
        EXPECT_EQ(waiter.texts, (std::vector<std::pair<uint32_t, Bytes>>{{2, expected}}));
    }
    for (IPackFile* pack : packs)
        pack->Release();
}

// Also one first written in this run, which the local cache expects but
// has not seen stored (the preferences of a first run).
TEST_F(FrameGameData, LocalClientFilesStayInLocalDat) {
    OpenGameData({});
    unsigned error = 99;
    EXPECT_EQ(MultiArchiveTestReadPath(kFrameGameDataLocalId, &error), "Local.dat's own");
    EXPECT_EQ(error, 0u);
    const uint32_t newId = kFrameGameDataLocalId + 1;
    const std::string written = "written in this run";
    ASSERT_TRUE(MultiArchiveWrite(newId, newId, uint32_t(written.size()), written.data()));
    ASSERT_TRUE(MultiArchiveWaitForWrites(uint32_t(TEST_WAIT_LIMIT.count() * 1000)));
    EXPECT_EQ(MultiArchiveTestReadPath(newId, &error), written);
    EXPECT_EQ(error, 0u);
}

namespace {

// The device and the game archives with the texture file tests' settings.
class FrameGameDataTexture : public CGrTextureDeviceTest, public CFrameGameDataArchives {
protected:
    void TearDown() override {
        if (m_gameDataOpen) {
            GrTexFileTestRestoreSettings();
            // The clouds' job group goes before the workers that run it.
            GrCloudShutdown();
            CloseGameData();
        }
        CGrTextureDeviceTest::TearDown();
    }
    void Open(const std::vector<MultiArchiveTestFile>& files, const std::vector<PackAssetManifestStreamV0>& streams) {
        OpenGameData(files, streams);
        GrTexFileTestApplySettings();
    }
};

}  // namespace

// The named file is the low resolution, its companion (the stream the
// manifest names) the high one.
TEST_F(FrameGameDataTexture, TexturesAndTheirCompanionsComeFromTheGameArchive) {
    Open({FrameGameDataFile(0x5200, GrTexFileTestQtex({256, 256}, 9, 4)),
          FrameGameDataFile(0x5201, GrTexFileTestQtex({512, 512}, 10, 5))},
         {{0x5200, 0x5201}});
    CIGrTexture* texture =
        GrTextureCreateFromFile(FrameGameDataPath(0x5200).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(TestWaitUntil("the low resolution", [&] {
        GrTextureCheckPending();
        return GrTextureIsReady(texture);
    }));
    EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{256, 256}));
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(4, 0));
    EXPECT_TRUE(TestWaitUntil("the high resolution", [&] {
        GrTextureSetLodPriority(texture, 1000.0f);
        GrTextureLodUpdate();
        GrTextureCheckPending();
        return GrTextureIsReady(texture) && GrTexFileTestDims(texture) == ImgDims{512, 512};
    }));
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(5, 0));
    EXPECT_EQ(GrTexFileTestTexel(texture, 1), GrTexFileTestColor(4, 0));
    GrTextureRelease(texture);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}
