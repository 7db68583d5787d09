/*
 * Builds the composite data from one small description and reads it back through the game's own
 * reader, so writer and reader are held to the same layout. The fixture parses the description
 * before each test; the tests build m_files themselves, because the chunk version differs between
 * them, and load the first file, which is the data file. The reader's loaded data is shared state
 * that is unloaded after each test. Two further tests need no fixture: one feeds the parser bad
 * statements, the other runs the finished tool as a separate process.
 */
#include "Apps/CompositePack/CompositePack.h"
#include "Game/Char/CompositeData.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The expected values in the tests below follow from this text: eight parts for the male race, two
// for the female, a chestone line that is the same in both, and one overlap, one hide and two dyes
// lines. Changing it means changing them.
constexpr const char* kCpkTestText =
    "ids 300000\n"
    "palette Kx2.Common.Color.Skin Tones\n"
    "race humanmale Human\n"
    "part 0 skinbc FFC08060\n"
    "part 1 skinbf FFC08060\n"
    "part 2 skinbh FFC08060\n"
    "part 3 skinbl FFC08060\n"
    "part 5 faceone FFC08060\n"
    "part 6 hairone FF402010 overlap\n"
    "part 11 helmone FF808080 hide 1024  # hides the hair\n"
    "part 9 chestone FF2040A0 dyes 2\n"
    "variant guard helmone chestone\n"
    "race humanfemale Human\n"
    "part 0 skinbc FFC08060\n"
    "part 9 chestone FF2040A0 dyes 2\n";

class CompositePackTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps the test body from running on a half-read description.
        ASSERT_TRUE(CompositePackParse(kCpkTestText, &m_desc, &error)) << error;
    }
    // Without this, one test's data would stay loaded for the next, and the refused-version test
    // expects nothing to be loaded at the end.
    void TearDown() override { CpsDataUnload(); }

    // Turns a file field of the loaded data back into the built file it names, by comparing its
    // text with the path made from each file's id. Null means that the field holds no readable
    // name or names a file that was not built. The pointer goes into m_files, so two fields share
    // a file exactly when the pointers are equal, and it is good only until m_files changes.
    const SCompositePackFile* Find(const CpsPackFile& field) const {
        char16_t name[260];
        if (!CpsDataReadText(field, name, 260))
            return nullptr;
        for (const SCompositePackFile& file : m_files) {
            char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
            MakeArchiveFileIdPath(file.fileId, path);
            if (std::u16string(path) == name)
                return &file;
        }
        return nullptr;
    }

    SCompositePackDesc m_desc;
    std::vector<SCompositePackFile> m_files;
};

TEST_F(CompositePackTest, DataReadsBackWithEveryFileItNames) {
    std::string error;
    ASSERT_TRUE(CompositePackBuild(m_desc, COMPOSITE_PACK_VERSION, &m_files, &error)) << error;
    // The data file has to come first, as the load below takes files[0].
    ASSERT_EQ(m_files[0].fileId, COMPOSITE_PACK_DATA_FILE_ID);
    ASSERT_TRUE(CpsDataLoadImage(uint32_t(m_files[0].bytes.size()), m_files[0].bytes.data()));
    const uint64_t male = Token64FromStr("humanmale");
    const PackCompositeRaceDataV14* race = CpsDataGetRaceData(male);
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(CpsDataGetFace(0, false, male), Token64FromStr("faceone"));
    EXPECT_EQ(CpsDataGetHairStyle(0, male), Token64FromStr("hairone"));
    // Only the male race's own parts; the female race's two are not counted here.
    EXPECT_EQ(race->fileData.Count(), 8u);
    char16_t skeleton[260];
    ASSERT_TRUE(CpsDataGetSkeletonFile(male, skeleton, 260));
    // Every race's colours come from the description's palette.
    for (const char16_t* palette : {CpsDataGetSkinColorPalette(male), CpsDataGetSkinPatternPalette(male),
                                    CpsDataGetEyeColorPalette(male), CpsDataGetHairColorPalette(male)}) {
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(std::u16string(palette), u"Kx2.Common.Color.Skin Tones");
    }

    struct Case {
        const char* token;
        unsigned type;
        uint32_t hideFlags;
        uint32_t dyeFlags;
        bool overlap;
        unsigned masks;
    };
    // One part for each kind of option: plain, overlap, hide and dyes. For chestone, "dyes 2" must
    // read back as dyeFlags 0x5, bits 0 and 2, along with two masks.
    const Case cases[] = {
        {"skinbc", 0, 0, 0, false, 0},      {"hairone", 6, 0, 0, true, 0},
        {"helmone", 11, 1024, 0, false, 0}, {"chestone", 9, 0, 0x5, false, 2},
    };
    for (const Case& c : cases) {
        const PackCompositeFileDataV14* part = CpsDataFindFileData(male, Token64FromStr(c.token), false);
        ASSERT_NE(part, nullptr) << c.token;
        EXPECT_EQ(uint32_t(part->type), uint32_t(c.type)) << c.token;
        EXPECT_EQ(uint32_t(part->hideFlags), uint32_t(c.hideFlags)) << c.token;
        EXPECT_EQ(uint32_t(part->dyeFlags), uint32_t(c.dyeFlags)) << c.token;
        EXPECT_EQ(uint32_t(part->blitRectIndex), 0u);
        EXPECT_NE(Find(part->meshBase), nullptr) << c.token;
        // Tests both ways: hairone must name a built overlap mesh, and the other parts must name
        // none.
        EXPECT_EQ(Find(part->meshOverlap) != nullptr, c.overlap) << c.token;
        EXPECT_NE(Find(part->textureBase), nullptr) << c.token;
        EXPECT_NE(Find(part->textureNormal), nullptr) << c.token;
        const CpsPackFile* masks[4] = {&part->maskDye1, &part->maskDye2, &part->maskDye3, &part->maskDye4};
        // Masks fill from the first up, so with two dyes masks 0 and 1 name files while 2 and 3 do
        // not.
        for (unsigned n = 0; n < 4; ++n)
            EXPECT_EQ(Find(*masks[n]) != nullptr, n < c.masks) << c.token << " mask " << n;
        EXPECT_EQ(CpsIntIsColorChannelUsed(0, male, Token64FromStr(c.token)), c.masks > 0) << c.token;
    }
    // The same piece of the other race shares its files.
    const PackCompositeFileDataV14* maleChest = CpsDataFindFileData(male, Token64FromStr("chestone"), false);
    const PackCompositeFileDataV14* femaleChest =
        CpsDataFindFileData(Token64FromStr("humanfemale"), Token64FromStr("chestone"), false);
    ASSERT_NE(femaleChest, nullptr);
    // Compares addresses in m_files, so equal bytes in two separate files would not pass. The loop
    // above already showed that the male piece's texture is found, so this cannot be two nulls.
    EXPECT_EQ(Find(maleChest->textureBase), Find(femaleChest->textureBase));

    const PackCompositeVariantV14* variant = CpsDataFindVariant(male, Token64FromStr("guard"));
    ASSERT_NE(variant, nullptr);
    ASSERT_EQ(variant->components.Count(), 2u);
    // Components keep the order of the variant line, helmone and then chestone.
    EXPECT_EQ(variant->components.Data()[1].nameToken, Token64FromStr("chestone"));
    EXPECT_EQ(variant->boneScaleIndex, 0xFFFFFFFFu);

    const PackCompositeBlitRectSetV14* set = CpsDataGetBlitRectSet(0);
    ASSERT_NE(set, nullptr);
    unsigned first = 0, count = 0;
    CpsDataGetRegionRects(set, 5, &first, &count);
    ASSERT_EQ(count, 1u);
    const uint32_t* rect = set->rectArray.Data()[first];
    // Region 5 lies in column 5 % 4 = 1 and row 5 / 4 = 1 of the grid, so its rectangle starts at
    // 128, 128.
    EXPECT_EQ(rect[0], 1 * COMPOSITE_PACK_CELL);
    EXPECT_EQ(rect[1], 1 * COMPOSITE_PACK_CELL);
}

// The writer accepts version 13 and builds the files; it is the reader that must refuse them, log
// an error and leave nothing loaded.
TEST_F(CompositePackTest, AnOlderChunkVersionIsRefusedByTheReader) {
    std::string error;
    ASSERT_TRUE(CompositePackBuild(m_desc, COMPOSITE_PACK_VERSION - 1, &m_files, &error)) << error;
    CLogCatcher log;
    EXPECT_FALSE(CpsDataLoadImage(uint32_t(m_files[0].bytes.size()), m_files[0].bytes.data()));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Composite: Failed to read composite data file"));
    EXPECT_FALSE(CpsDataIsLoaded());
}

TEST(CompositePackDescTest, RefusesBadStatements) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"race humanmale Human\n", "needs ids"},
        {"ids 5\npart 0 skinbc FFFFFFFF\n", "line 2: part before any race"},
        {"ids 5\nrace humanmale H\npart 15 skinbc FFFFFFFF\n", "line 3: part <type"},
        {"ids 5\nrace humanmale H\npart 0 skinbc FFFFFF\n", "line 3: part <type"},
        {"ids 5\nrace humanmale H\npart 0 skinbc FFFFFFFF dyes 5\n", "unknown part option dyes"},
        {"ids 5\nrace humanmale H\npart 0 skinbc FFFFFFFF\npart 1 skinbc FFFFFFFF\n", "given twice"},
        {"ids 5\nrace humanmale H\nvariant guard nothing\n", "names no part nothing"},
        {"ids 5\nrace Human_Male H\n", "race <token>"},
        {"ids 5\nshape 1\n", "before any race"},
        {"ids 5\npalette\n", "line 2: palette <content name>"},
        {"ids 5\ndyeground red\n", "line 2: dyeground <colour>"},
        {"ids 5\ndyeground FF801A2B FF000000\n", "line 2: dyeground <colour>"},
    };
    for (const auto& c : cases) {
        SCompositePackDesc desc;
        std::string error;
        EXPECT_FALSE(CompositePackParse(c.text, &desc, &error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(CompositePackToolTest, WritesTheArchiveAndRefusesBadArguments) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "CompositePackToolTest";
    std::filesystem::create_directories(folder);
    const std::filesystem::path description = folder / "Test.comp";
    // The unnamed stream closes at the end of this statement, so the description is fully written
    // before the tool opens it.
    std::ofstream(description) << kCpkTestText;
    const std::string tool = KX_COMPOSITE_PACK;
    const std::string archive = (folder / "Test.dat").string();
    EXPECT_EQ(std::system((tool + " " + description.string() + " " + archive).c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(archive));
    // With no arguments the tool must exit with a code other than zero; its message is sent away
    // to keep the test output short.
    EXPECT_NE(std::system((tool + " 2>/dev/null").c_str()), 0);
    // Differs from the successful run only in the version, one above COMPOSITE_PACK_VERSION, so
    // the failure must come from that.
    EXPECT_NE(std::system((tool + " " + description.string() + " " + archive + " --version 15 2>/dev/null").c_str()),
              0);
    std::filesystem::remove_all(folder);
}

}  // namespace
