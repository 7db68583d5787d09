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
