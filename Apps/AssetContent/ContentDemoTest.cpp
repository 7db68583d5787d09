// The demonstration set's interface data as the client takes it in: the
// UI material cache makes every shader's material from the set's pack and
// art, and nothing is left out, missing or refused on the way.

#include "Apps/AssetContent/ContentDemo.h"

#include "Core/Basics/Str.h"
#include "Apps/ArtPack/ArtPack.h"
#include "Apps/MatPack/MatPack.h"
#include "Apps/ToolFiles.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/File.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Ui;

namespace {

// The test archive holds the set's interface files at their base ids.
class ContentDemoTest : public CGrTexFileTest {
protected:
    void SetUp() override {
        CGrTexFileTest::SetUp();
        if (!m_device)
            return;
        ASSERT_TRUE(ContentDemoInterfaceFiles(ContentDemoSourceDir(), ContentDemoSources(), &m_files));
        for (const ContentDemoFile& file : m_files)
            Store(file.baseId, file.bytes);
        UiMaterialCache()->Startup();
    }
    void TearDown() override {
        if (m_device && static_cast<CMaterialCache*>(UiMaterialCache())->IsInitialized())
            UiMaterialCache()->Shutdown();
        CGrTexFileTest::TearDown();
    }

    // The file-id paths of the set's art.
    std::vector<std::u16string> ArtPaths() const {
        std::vector<std::u16string> paths;
        for (const ContentDemoFile& file : m_files) {
            if (file.name.ends_with(".qtex")) {
                char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
                MakeArchiveFileIdPath(file.baseId, path);
                paths.push_back(path);
            }
        }
        return paths;
    }

    std::vector<ContentDemoFile> m_files;
};

CIGrMaterial* ContentDemoTestMaterial(const std::vector<std::u16string>& art, uint32_t shader) {
    const char16_t* names[TEXTURE_COUNT_MAX];
    for (uint32_t slot = 0; slot < TEXTURE_COUNT_MAX; ++slot)
        names[slot] = art[slot].c_str();
    switch (MATERIAL_SHADER_TABLE[shader].textureCount) {
    case 1: return UiMaterialCache()->GetFileMaterial(names[0], shader);
    case 2: return UiMaterialCache()->GetFileMaterial2(names[0], names[1], shader);
    case 3: return UiMaterialCache()->GetFileMaterial3(names[0], names[1], names[2], shader);
    default: return UiMaterialCache()->GetFileMaterial4(names[0], names[1], names[2], names[3], shader);
    }
}

}  // namespace

TEST_F(ContentDemoTest, EveryShaderMakesItsMaterialFromTheSetsPackAndArt) {
    if (!m_device)
        return;
    const std::vector<std::u16string> art = ArtPaths();
    ASSERT_GE(art.size(), TEXTURE_COUNT_MAX);
    CLogCatcher log;
    for (uint32_t shader = 0; shader < MATERIAL_SHADERS; ++shader) {
        CIGrMaterial* material = ContentDemoTestMaterial(art, shader);
        EXPECT_NE(material, nullptr) << "shader " << shader;
        if (material)
            GrMaterialRelease(material);
    }
    // No pack fell back to the plain one, lost an effect or missed its art.
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR)) {
        char text[512];
        StrUnicodeToUtf8(text, line.c_str(), sizeof(text));
        ADD_FAILURE() << text;
    }
}

TEST_F(ContentDemoTest, EachFileHasABaseIdOfItsOwn) {
    if (!m_device)
        return;
    std::vector<uint32_t> ids;
    for (const ContentDemoFile& file : m_files)
        ids.push_back(file.baseId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

// Every art file the interface reads is in the set's art, at the size its
// widget lays it out by.
TEST(ContentDemoArtTest, TheArtHoldsEveryFileTheInterfaceReadsAtItsSize) {
    std::string text, error;
    SArtPackDesc desc;
    ASSERT_TRUE(ToolReadText((std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().art).c_str(), &text,
                             &error) &&
                ArtPackParse(text, &desc, &error))
        << error;
    std::map<uint32_t, Vec2> sizes;
    for (const SArtPackImage& image : desc.images)
        sizes[image.fileId] = {float(image.width), float(image.height)};
    std::map<uint32_t, Vec2> wanted;
    for (uint32_t cursor = 0; cursor < UI_ART_CURSORS; ++cursor)
        wanted[UI_ART_CURSOR_FIRST + cursor] = {32, 32};
    wanted[UI_ART_MESSAGE_BOX_IMAGES] = {256, 64};
    for (uint32_t art = 0; art < CTL_DIALOG_ARTS; ++art) {
        if (CtlDialogArtFile(art))
            wanted[CTL_DIALOG_ART_FILE_ID_FIRST + art] = CtlDialogArtSize(art);
    }
    for (const auto& pair : UI_GLOW_FILE_IDS) {
        for (uint32_t fileId : pair)
            wanted[fileId] = {UI_GLOW_TEXTURE_SIZE, UI_GLOW_TEXTURE_SIZE};
    }
    for (const auto& [fileId, size] : wanted) {
        const auto found = sizes.find(fileId);
        ASSERT_NE(found, sizes.end()) << "no art at file id " << fileId;
        EXPECT_EQ(found->second.x, size.x) << fileId;
        EXPECT_EQ(found->second.y, size.y) << fileId;
    }
    // Nothing else: every image has a reader.
    EXPECT_EQ(sizes.size(), wanted.size());
}

// A render state a material sets goes back to its default when the next
// material leaves it out; the device asserts on one without a default. So
// no pack of the interface sets such a state.
TEST(ContentDemoMaterialTest, EveryRenderStateAPackSetsHasADefault) {
    const std::string folder = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().materials + "/";
    const auto readFile = [](const std::string& path, std::string* text) {
        std::string error;
        return ToolReadText(path.c_str(), text, &error);
    };
    for (const MaterialShaderDesc& shader : MATERIAL_SHADER_TABLE) {
        SCOPED_TRACE(shader.name);
        SMatPack pack;
        std::string error;
        ASSERT_TRUE(MatPackParse(ContentDemoMaterialText(shader), folder, readFile, &pack, &error)) << error;
        for (const SMatPackTechnique& technique : pack.dx9.techniques)
            for (const SMatPackPass& pass : technique.passes)
                for (const SMatPackEffect& effect : pass.effects) {
                    ASSERT_GE(effect.renderStates.size(), 2u);
                    for (uint32_t half = 0; half < 2; ++half)
                        for (uint32_t bit = 0; bit < 32; ++bit)
                            if (effect.renderStates[half] & (1u << bit)) {
                                EXPECT_NE(DxShaderRenderStateDefault(half * 32 + bit), DX_STATE_NODEF)
                                    << "render state " << half * 32 + bit;
                            }
                }
    }
}
