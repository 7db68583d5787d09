#include "Engine/Gr/GrTexture.h"

#include "Engine/Gr/GrTextureInt.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string GrTexFileTestIdPath(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

TEST(GrTextureFilePath, ContentNamesOpenOnlyInsideTheDataFolder) {
    struct Case {
        std::u16string name;
        bool safe;
    };
    const Case cases[] = {
        {u"Textures/Stone.qtex", true},
        {u"Stone.qtex", true},
        {u"a\\b\\c.dds", true},
        {u"./Stone.qtex", true},
        {u"..Stone.qtex", true},
        {u"Stone..qtex", true},
        {GrTexFileTestIdPath(0x12345), true},
        {u"", false},
        {u"/etc/passwd", false},
        {u"\\\\server\\share\\x.qtex", false},
        {u"..", false},
        {u"../Stone.qtex", false},
        {u"Textures/../../Stone.qtex", false},
        {u"Textures\\..\\Stone.qtex", false},
        {u"Textures/..", false},
        {u"C:\\Stone.qtex", false},
        {u"C:Stone.qtex", false},
        {u"Stone.qtex:stream", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(GrTextureIsSafeContentPath(c.name.c_str()), c.safe);
    }
    EXPECT_FALSE(GrTextureIsSafeContentPath(nullptr));
}

TEST(GrTextureFilePath, DisplayNamesShowFileIdsInHex) {
    char16_t text[32];
    GrTextureFileDisplayName(GrTexFileTestIdPath(0x1234).c_str(), text, 32);
    EXPECT_EQ(std::u16string(text), u"0x001234");
    GrTextureFileDisplayName(GrTexFileTestIdPath(0x12345678).c_str(), text, 32);
    EXPECT_EQ(std::u16string(text), u"0x12345678");
    GrTextureFileDisplayName(u"Textures/Stone.qtex", text, 32);
    EXPECT_EQ(std::u16string(text), u"Textures/Stone.qtex");
    GrTextureFileDisplayName(u"Textures/Stone.qtex", text, 5);
    EXPECT_EQ(std::u16string(text), u"Text");
}

}  // namespace

#include "Engine/Gr/GrTextureFileTestUtil.h"

namespace {

class GrTextureFileTest : public CGrTexFileTest {};

// The low resolution is the file's levels from `first` on; after the high
// resolution joins, level 0 is the high file's level 0 and the rest moves
// down one.
void GrTexFileTestExpectLevels(const CIGrTexture* texture, uint32_t seed, unsigned first, unsigned levels) {
    ASSERT_EQ(GrTexFileTestLevels(texture), levels);
    for (unsigned level = 0; level < levels; ++level)
        EXPECT_EQ(GrTexFileTestTexel(texture, level), GrTexFileTestColor(seed, first + level)) << "level " << level;
}

TEST_F(GrTextureFileTest, StreamedTextureShowsHalfThenFullSizeAndDropsItAgainKeepingItsPixels) {
    Store(0x100, GrTexFileTestQtex({512, 512}, 10, 1));
    CIGrTexture* texture =
        GrTextureCreateFromFile(GrTexFileTestName(0x100).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(GrTextureIsReady(texture));
    ASSERT_TRUE(Pump("the low resolution", [&] { return GrTextureIsReady(texture); }));
    EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{256, 256}));
    GrTexFileTestExpectLevels(texture, 1, 1, 9);
    ASSERT_TRUE(FramesUntil(texture, 1080.0f, {512, 512}));
    GrTexFileTestExpectLevels(texture, 1, 0, 10);
    ASSERT_TRUE(FramesUntil(texture, 1081.0f, {256, 256}));
    GrTexFileTestExpectLevels(texture, 1, 1, 9);
    GrTextureRelease(texture);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

}  // namespace
