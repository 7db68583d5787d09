// The demonstration set's interface data as the client takes it in: the
// UI material cache makes every shader's material from the set's pack and
// art, and nothing is left out, missing or refused on the way.

#include "Apps/AssetContent/ContentDemo.h"

#include "Core/Basics/Str.h"
#include "Apps/ArtPack/ArtPack.h"
#include "Apps/CinemaPack/CinemaPack.h"
#include "Apps/MapPack/MapPack.h"
#include "Apps/MatPack/MatPack.h"
#include "Apps/ModelPack/ModelPack.h"
#include "Apps/TextPack/TextPack.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/ConstCharInt.h"
#include "Apps/ToolFiles.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlEditBoxInt.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffStacks.h"
#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/Skill/SkillBuffModifier.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeter.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Quest/QuestInfo.h"
#include "Game/Ui/Widgets/Quest/QuestPage.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Common/Sparkle.h"
#include "Game/Ui/Controls/CtlScrollBarInt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/UiArt.h"
#include "Game/Ui/Widgets/Contacts/CntContacts.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Conversation/ConvLine.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Game/Ui/Widgets/Conversation/ConvTimer.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"
#include "Game/Ui/Widgets/User/UsrColumns.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributeEffect.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDialog.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDragTarget.h"
#include "Game/Ui/Widgets/Loot/LootInt.h"
#include "Game/Ui/Widgets/Reward/RewardInt.h"
#include "Game/Ui/Widgets/Reward/RewardItems.h"
#include "Game/Ui/Widgets/Reward/RewardRoot.h"
#include "Game/Ui/Widgets/ToolTip/TtFixedFrame.h"
#include "Game/Ui/Widgets/ToolTip/TtItemFrame.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"
#include "Game/Ui/Widgets/VendorDialog/VendorDialog.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuyTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndBuybackTab.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemIcon.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntry.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntryHeaderedListExpandButton.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListHeader.h"
#include "Game/Ui/Widgets/VendorDialog/VndSellTab.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"
#include "Game/Ui/Scenes/GameLoad/GlFrame.h"
#include "Game/Ui/Scenes/GameMapCinematic/GmcCircle.h"
#include "Game/Ui/Scenes/GameMapCinematic/GmcPortrait.h"
#include "Game/Ui/Scenes/GameLoad/GlProgressBar.h"
#include "Game/Ui/Scenes/ScnCharCreateCinema.h"
#include "Game/Ui/Scenes/ScnCharSelect.h"
#include "Game/Ui/Scenes/ScnLogin.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Controls/CtlSliderSkin.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceGroupBar.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceSettings.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateName.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateProfession.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectAwards.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectItem.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectMedal.h"
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"
#include "Game/Ui/Widgets/System/DlgAccessButton.h"
#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Widgets/Downed/DwnRally.h"
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Game/Ui/Widgets/System/WindowButtons.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"
#include "Game/Ui/Widgets/Hud/Hud.h"
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Game/Ui/Widgets/AgentStatus/AsTargetFrame.h"
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarEvade.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarPet.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarRoot.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarStance.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarVirtue.h"
#include "Game/Ui/Widgets/Skillbar/WeaponSwap.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestShaderInterp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Ui;

namespace {

// The test archive holds the set's interface files at their base ids, read
// through the archive (textures) and through the asset service (material
// packs) as the client reads them. The files are written once for the
// suite: writing them is most of its time.
class ContentDemoTest : public CGrTexFileTest {
protected:
    static void SetUpTestSuite() {
        s_written = ContentDemoInterfaceFiles(ContentDemoSourceDir(), ContentDemoSources(), &s_files);
    }
    static void TearDownTestSuite() { s_files.clear(); }

    void SetUp() override {
        CGrTexFileTest::SetUp();
        if (!m_device)
            return;
        ASSERT_TRUE(s_written);
        for (const ContentDemoFile& file : s_files)
            Store(file.baseId, file.bytes);
        GrMatTestUseArchiveAssets();
        UiMaterialCache()->Startup();
    }
    void TearDown() override {
        if (m_device && static_cast<CMaterialCache*>(UiMaterialCache())->IsInitialized())
            UiMaterialCache()->Shutdown();
        if (m_device)
            AssetClearBackend();
        // The device fixture catches assertions: the set's files raise none
        // (a read without its back end did, unseen).
        EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
        CGrTexFileTest::TearDown();
    }

    // The base ids of the set's art.
    std::vector<uint32_t> ArtIds() const {
        std::vector<uint32_t> ids;
        for (const ContentDemoFile& file : s_files) {
            if (file.name.ends_with(".dds"))
                ids.push_back(file.baseId);
        }
        return ids;
    }
    // Their file-id paths.
    std::vector<std::u16string> ArtPaths() const {
        std::vector<std::u16string> paths;
        for (uint32_t id : ArtIds())
            paths.push_back(GrTexFileTestName(id));
        return paths;
    }

    static inline bool s_written = false;
    static inline std::vector<ContentDemoFile> s_files;
};

// Every error line the log caught fails the test.
void ContentDemoTestNoErrors(const CLogCatcher& log) {
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR)) {
        char text[512];
        StrUnicodeToUtf8(text, line.c_str(), sizeof(text));
        ADD_FAILURE() << text;
    }
}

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
    ContentDemoTestNoErrors(log);
}

// The interface asks for its art mip-mapped (every shader but 0): each art
// file brings the whole chain, and the texture layer has no level to make
// (which it logs as an error).
TEST_F(ContentDemoTest, EveryArtFileHoldsItsWholeMipChain) {
    if (!m_device)
        return;
    CLogCatcher log;
    for (uint32_t id : ArtIds()) {
        SCOPED_TRACE(id);
        CIGrTexture* texture = UiTextureCacheGet()->GetFileTexture(GrTexFileTestName(id).c_str(), true);
        ASSERT_NE(texture, nullptr);
        GrTextureCompleteRead(texture);
        EXPECT_TRUE(Pump("the art is read", [&] { return GrTextureIsReady(texture); }));
        EXPECT_EQ(GrTexFileTestLevels(texture), ImgCalcLevelCount(GR_FORMAT_ARGB_8888, GrTexFileTestDims(texture)));
        GrTextureRelease(texture);
        // The cache would keep every file of the set at once: each goes
        // before the next is read.
        UiTextureCacheGet()->Shutdown();
        UiTextureCacheGet()->Initialize();
    }
    ContentDemoTestNoErrors(log);
}

TEST_F(ContentDemoTest, EachFileHasABaseIdOfItsOwn) {
    if (!m_device)
        return;
    std::vector<uint32_t> ids;
    for (const ContentDemoFile& file : s_files)
        ids.push_back(file.baseId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

// Every model map 15's environment spawns is a file of the set, by its
// file-id path, and loads as a model with its skeleton, its clip and its
// material (the model files' default texture, held until their end).
TEST_F(ContentDemoTest, Map15SpawnsModelsOfTheSet) {
    if (!m_device)
        return;
    const std::vector<ContentDemoFile>& files = s_files;
    std::string text, error;
    SMapPackDesc desc;
    const std::string path = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().map15;
    ASSERT_TRUE(ToolReadText(path.c_str(), &text, &error) && MapPackParse(text, &desc, &error)) << error;
    std::vector<uint32_t> spawned;
    for (const SMapPackEnvRecord& record : desc.env.records)
        for (const SMapPackEnvSpawn& spawn : record.spawns) {
            char16_t wide[260];
            StrUtf8ToUnicode(wide, spawn.modelFile.c_str(), 260);
            spawned.push_back(ExtractArchiveFileId(wide, nullptr));
        }
    ASSERT_FALSE(spawned.empty());
    constexpr unsigned kModelAssets = 93;  // the memory category "Model Assets"
    for (uint32_t fileId : spawned) {
        SCOPED_TRACE(fileId);
        const auto found = std::find_if(files.begin(), files.end(),
                                        [fileId](const ContentDemoFile& file) { return file.baseId == fileId; });
        ASSERT_NE(found, files.end());
        auto* model = new (MEM_ARENA_DEFAULT) NModel::CModelFile(
            u"Models/Spawned.modl", found->bytes.data(), uint32_t(found->bytes.size()), kModelAssets, MEM_ARENA_DEFAULT);
        model->AddRef();
        EXPECT_TRUE(model->IsReady() && model->CheckLoadStage(NModel::LOAD_STAGE_LOADED));
        EXPECT_NE(model->GetSkeletonData(), nullptr);
        ASSERT_TRUE(model->m_animBank);
        EXPECT_EQ(model->m_animBank->animations.Count(), 1u);
        EXPECT_EQ(model->m_materials.Count(), 1u);
        model->Release();
    }
    NModel::ModelFileGetManager()->Shutdown();
}

namespace {

// The model files map 15's props and ground cover name, by their file-id
// paths.
std::vector<std::pair<uint32_t, bool>> ContentDemoTestPlacedModels(const SMapPackDesc& desc) {
    std::vector<std::pair<uint32_t, bool>> models;  // file id, placed as a prop
    const auto add = [&models](const std::string& file, bool prop) {
        char16_t wide[260];
        StrUtf8ToUnicode(wide, file.c_str(), 260);
        models.emplace_back(ExtractArchiveFileId(wide, nullptr), prop);
    };
    for (const SMapPackProp& prop : desc.props.props)
        add(prop.model, true);
    for (const SMapPackZoneDef& def : desc.zones.defs)
        for (const SMapPackZoneLayer& layer : def.layers)
            for (const SMapPackZoneModel& model : layer.models)
                add(model.file, false);
    return models;
}

}  // namespace

// Every model map 15 places as a prop or grows as ground cover is a file of
// the set and loads as a model with its material, whose pack and art arrive
// whole; the props' models carry their collision shapes.
TEST_F(ContentDemoTest, Map15PlacesModelsOfTheSet) {
    if (!m_device)
        return;
    std::string text, error;
    SMapPackDesc desc;
    const std::string path = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().map15;
    ASSERT_TRUE(ToolReadText(path.c_str(), &text, &error) && MapPackParse(text, &desc, &error)) << error;
    const std::vector<std::pair<uint32_t, bool>> models = ContentDemoTestPlacedModels(desc);
    ASSERT_FALSE(models.empty());
    constexpr unsigned kModelAssets = 93;  // the memory category "Model Assets"
    CLogCatcher log;
    for (const auto& [fileId, prop] : models) {
        SCOPED_TRACE(fileId);
        const auto found = std::find_if(s_files.begin(), s_files.end(),
                                        [fileId = fileId](const ContentDemoFile& file) { return file.baseId == fileId; });
        ASSERT_NE(found, s_files.end());
        auto* model = new (MEM_ARENA_DEFAULT) NModel::CModelFile(
            u"Models/Placed.modl", found->bytes.data(), uint32_t(found->bytes.size()), kModelAssets, MEM_ARENA_DEFAULT);
        model->AddRef();
        // A file made from memory is ready after one waiting step, loaded
        // or failed.
        model->Advance(true);
        ASSERT_TRUE(model->IsReady());
        EXPECT_TRUE(model->CheckLoadStage(NModel::LOAD_STAGE_LOADED)) << model->GetLoadStage();
        EXPECT_EQ(model->m_collisionData != nullptr, prop);
        ASSERT_EQ(model->m_materials.Count(), 1u);
        // Its material's pack (a material pack of the set, read through the
        // asset service) and art arrive in the background.
        CIGrMaterial* material = model->m_materials[0];
        EXPECT_TRUE(Pump("the model's material",
                         [material] { return !GrMaterialIsValid(material) || GrMaterialIsReady(material); }));
        EXPECT_TRUE(GrMaterialIsValid(material));
        model->Release();
    }
    NModel::ModelFileGetManager()->Shutdown();
    ContentDemoTestNoErrors(log);
}

namespace {

// The set's file of the id as a model file, loaded (one reference); null
// (a failure) when the set lacks it or it does not load.
NModel::CModelFile* ContentDemoTestLoadModel(const std::vector<ContentDemoFile>& files, uint32_t fileId,
                                             const char16_t* name) {
    const auto found = std::find_if(files.begin(), files.end(),
                                    [fileId](const ContentDemoFile& file) { return file.baseId == fileId; });
    if (found == files.end()) {
        ADD_FAILURE() << "the set holds no file " << fileId;
        return nullptr;
    }
    constexpr unsigned kModelAssets = 93;  // the memory category "Model Assets"
    auto* model = new (MEM_ARENA_DEFAULT)
        NModel::CModelFile(name, found->bytes.data(), uint32_t(found->bytes.size()), kModelAssets, MEM_ARENA_DEFAULT);
    model->AddRef();
    model->Advance(true);
    if (!model->IsReady() || !model->CheckLoadStage(NModel::LOAD_STAGE_LOADED)) {
        ADD_FAILURE() << "file " << fileId << " stops at load stage " << model->GetLoadStage();
        model->Release();
        return nullptr;
    }
    return model;
}

}  // namespace

// The warrior's hit burst loads from the set as a model with its clip,
// which its hit effect plays, and its effect material, whose pack and art
// arrive whole.
TEST_F(ContentDemoTest, TheHitBurstLoadsWithItsClipAndMaterial) {
    if (!m_device)
        return;
    CLogCatcher log;
    NModel::CModelFile* model =
        ContentDemoTestLoadModel(s_files, CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID, u"Models/Burst.modl");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->m_animBank);
    EXPECT_EQ(model->m_animBank->animations.Count(), 1u);
    ASSERT_EQ(model->m_materials.Count(), 1u);
    CIGrMaterial* material = model->m_materials[0];
    EXPECT_TRUE(Pump("the burst's material",
                     [material] { return !GrMaterialIsValid(material) || GrMaterialIsReady(material); }));
    EXPECT_TRUE(GrMaterialIsValid(material));
    model->Release();
    NModel::ModelFileGetManager()->Shutdown();
    ContentDemoTestNoErrors(log);
}

// The creatures' models (the Thornback's and the watch captain's) load from
// the set with their skeletons, the unarmed idle clip the animation data
// plays for them, and the props' material, whose pack and art arrive whole.
TEST_F(ContentDemoTest, TheCreaturesLoadWithTheirIdleClipsAndMaterials) {
    if (!m_device)
        return;
    CLogCatcher log;
    const struct {
        uint32_t fileId;
        const char16_t* name;
    } models[] = {{CONTENT_DEMO_CREATURE_THORNBACK_FILE_ID, u"Models/Thornback.modl"},
                  {CONTENT_DEMO_CREATURE_WATCH_CAPTAIN_FILE_ID, u"Models/WatchCaptain.modl"}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.fileId);
        NModel::CModelFile* model = ContentDemoTestLoadModel(s_files, m.fileId, m.name);
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->GetSkeletonData(), nullptr);
        ASSERT_TRUE(model->m_animBank);
        TFArray<Token64> clips;
        ModelFileListBankAnimations(model->m_animBank, &clips, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(clips.Count(), 1u);
        EXPECT_EQ(clips[0], Token64FromStr(u"uidle"));
        ASSERT_EQ(model->m_materials.Count(), 1u);
        CIGrMaterial* material = model->m_materials[0];
        EXPECT_TRUE(Pump("the creature's material",
                         [material] { return !GrMaterialIsValid(material) || GrMaterialIsReady(material); }));
        EXPECT_TRUE(GrMaterialIsValid(material));
        model->Release();
    }
    NModel::ModelFileGetManager()->Shutdown();
    ContentDemoTestNoErrors(log);
}

// The weapons the demo characters wield load from the set with the props'
// material, whose pack and art arrive whole.
TEST_F(ContentDemoTest, TheWeaponsLoadWithTheirMaterial) {
    if (!m_device)
        return;
    CLogCatcher log;
    const std::pair<uint32_t, const char16_t*> weapons[] = {
        {CONTENT_DEMO_WEAPON_SWORD_FILE_ID, u"Models/Sword.modl"},
        {CONTENT_DEMO_WEAPON_GREATBLADE_FILE_ID, u"Models/Greatblade.modl"},
    };
    for (const auto& [fileId, name] : weapons) {
        SCOPED_TRACE(fileId);
        NModel::CModelFile* model = ContentDemoTestLoadModel(s_files, fileId, name);
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->GetSkeletonData(), nullptr);
        ASSERT_EQ(model->m_materials.Count(), 1u);
        CIGrMaterial* material = model->m_materials[0];
        EXPECT_TRUE(Pump("the weapon's material",
                         [material] { return !GrMaterialIsValid(material) || GrMaterialIsReady(material); }));
        EXPECT_TRUE(GrMaterialIsValid(material));
        model->Release();
    }
    NModel::ModelFileGetManager()->Shutdown();
    ContentDemoTestNoErrors(log);
}

// Every texture of the models map 15 places or grows is art of the set, by
// its file id, and every prop's material is a material pack of the set (a
// model material without a file draws the default texture, a checker
// board, whatever textures it names; ground cover has materials of its own).
TEST_F(ContentDemoTest, Map15sModelsAreTexturedWithArtOfTheSet) {
    const ContentDemoSources sources;
    const std::map<uint32_t, std::string> descriptions = {
        {CONTENT_DEMO_PROP_CRATE_FILE_ID, sources.propCrate},
        {CONTENT_DEMO_PROP_PILLAR_FILE_ID, sources.propPillar},
        {CONTENT_DEMO_GROUND_COVER_TUFT_FILE_ID, sources.groundCoverTuft},
    };
    std::string text, error;
    SMapPackDesc map;
    const std::string root = std::string(ContentDemoSourceDir()) + "/";
    ASSERT_TRUE(ToolReadText((root + sources.map15).c_str(), &text, &error) && MapPackParse(text, &map, &error))
        << error;
    const std::vector<uint32_t> art = ArtIds();
    const std::vector<std::pair<uint32_t, bool>> models = ContentDemoTestPlacedModels(map);
    ASSERT_FALSE(models.empty());
    for (const auto& [fileId, prop] : models) {
        SCOPED_TRACE(fileId);
        const auto found = descriptions.find(fileId);
        ASSERT_NE(found, descriptions.end());
        SModelPackDesc model;
        ASSERT_TRUE(ToolReadText((root + found->second).c_str(), &text, &error) &&
                    ModelPackParse(text, &model, &error))
            << error;
        unsigned textures = 0;
        for (const SModelPackPermutation& permutation : model.permutations)
            for (const SModelPackMaterial& material : permutation.materials) {
                const bool packed = std::any_of(s_files.begin(), s_files.end(), [&material](const ContentDemoFile& file) {
                    return file.baseId == material.fileId && file.name.ends_with(".amat");
                });
                EXPECT_TRUE(!prop || (material.file.empty() && packed))
                    << "a material of " << found->second << " is no material pack of the set";
                for (const SModelPackTexture& texture : material.textures) {
                    ++textures;
                    EXPECT_TRUE(texture.file.empty() && std::count(art.begin(), art.end(), texture.fileId) == 1)
                        << "a texture of " << found->second << " is not art of the set";
                }
            }
        EXPECT_GT(textures, 0u);
    }
}

// Map 15 lays a decal whose material is a material pack of the set and
// whose textures are art of the set, by their file-id paths.
TEST_F(ContentDemoTest, Map15sDecalsAreDrawnWithFilesOfTheSet) {
    std::string text, error;
    SMapPackDesc map;
    const std::string path = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().map15;
    ASSERT_TRUE(ToolReadText(path.c_str(), &text, &error) && MapPackParse(text, &map, &error)) << error;
    ASSERT_FALSE(map.decals.empty());
    const auto fileOf = [](const std::string& name, const char* ending) {
        char16_t wide[260];
        StrUtf8ToUnicode(wide, name.c_str(), 260);
        const uint32_t fileId = ExtractArchiveFileId(wide, nullptr);
        return std::any_of(s_files.begin(), s_files.end(), [&](const ContentDemoFile& file) {
            return fileId && file.baseId == fileId && file.name.ends_with(ending);
        });
    };
    for (const SMapPackDecal& decal : map.decals) {
        EXPECT_TRUE(fileOf(decal.material, ".amat")) << decal.material;
        ASSERT_FALSE(decal.textures.empty());
        for (const std::string& texture : decal.textures)
            EXPECT_TRUE(fileOf(texture, ".dds")) << texture;
    }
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
    wanted[Ui::User::USER_CELL_ART_LFG] = {16, 16};
    for (const Ui::User::UserColumn& column : Ui::User::UserRosterColumns()) {
        if (column.headerIconFileId)
            wanted[column.headerIconFileId] = {Ui::User::USER_COLUMN_ART_SIZE, Ui::User::USER_COLUMN_ART_SIZE};
    }
    for (uint32_t art = 0; art < Ui::Contacts::OMNI_ADD_ARTS; ++art)
        wanted[Ui::Contacts::OMNI_ADD_ART_FIRST + art] = {32, 32};
    for (uint32_t art = 0; art < GUILD_ROSTER_ART_BUTTONS; ++art) {
        wanted[GUILD_ROSTER_ART_INVITE_FIRST + art] = {32, 32};
        wanted[GUILD_ROSTER_ART_COLUMNS_FIRST + art] = {32, 32};
    }
    wanted[GUILD_ROSTER_ART_CHECK_OFF] = wanted[GUILD_ROSTER_ART_CHECK_ON] = {16, 16};
    for (uint32_t art = 0; art < 2 * Ui::Contacts::IList::FILTERS; ++art)
        wanted[Ui::Contacts::CONTACTS_TAB_ART_FIRST + art] = {32, 32};
    for (const uint32_t background : {ACCESS_BUTTON_ART_NORMAL, ACCESS_BUTTON_ART_HOVERED, ACCESS_BUTTON_ART_PRESSED})
        wanted[background] = {ACCESS_BUTTON_WIDTH, ACCESS_BUTTON_HEIGHT};
    for (uint32_t icon = 0; icon < ACCESS_ICONS; ++icon)
        wanted[ACCESS_ICON_FIRST + icon] = {ACCESS_BUTTON_ICON_SIZE, ACCESS_BUTTON_ICON_SIZE};
    wanted[WINDOW_BUTTON_ART_FILE_ID] = {WINDOW_BUTTON_ART_WIDTH, WINDOW_BUTTON_ART_HEIGHT};
    for (const uint32_t fileId : {CTL_SCROLL_BAR_ART_LOW_ARROW, CTL_SCROLL_BAR_ART_HIGH_ARROW,
                                  CTL_SCROLL_BAR_ART_THUMB_LOW_CAP, CTL_SCROLL_BAR_ART_THUMB_LOW_FILL,
                                  CTL_SCROLL_BAR_ART_THUMB_GRIP, CTL_SCROLL_BAR_ART_THUMB_HIGH_CAP,
                                  CTL_SCROLL_BAR_ART_THUMB_HIGH_FILL})
        wanted[fileId] = CTL_SCROLL_BAR_PIECE_ART;
    wanted[CTL_SCROLL_BAR_ART_TRACK] = CTL_SCROLL_BAR_TRACK_ART;
    wanted[CTL_EDIT_SKIN_ART_IME_INDICATOR] = CTL_EDIT_SKIN_IME_ART_SIZE;
    wanted[CTL_EDIT_BOX_ART_EDGE] = CTL_EDIT_BOX_EDGE_ART;
    wanted[CTL_EDIT_BOX_ART_BACKGROUND] = wanted[CTL_EDIT_BOX_ART_BACKGROUND_FOCUSED] =
        CTL_EDIT_BOX_BACKGROUND_FILE_SIZE;
    for (const uint32_t fileId :
         {UI_ART_HIGHLIGHT_HOVERED, UI_ART_HIGHLIGHT_SELECTED, UI_ART_HIGHLIGHT_SELECTED_HOVERED})
        wanted[fileId] = {UI_ART_HIGHLIGHT_SIZE, UI_ART_HIGHLIGHT_SIZE};
    wanted[SCN_CHAR_SELECT_NAV_FILE] = {SCN_CHAR_SELECT_NAV_WIDTH, SCN_CHAR_SELECT_NAV_HEIGHT};
    wanted[CTL_SELECTION_GRID_ART_FADE] = CTL_SELECTION_GRID_FADE_ART;
    wanted[Ui::CHAR_SELECT_ART_DEFAULT_MAP] = Ui::CHAR_SELECT_MAP_ART;
    wanted[Ui::CHAR_SELECT_ART_SELECTED] = wanted[Ui::CHAR_SELECT_ART_HOVER] = Ui::CHAR_SELECT_FRAME_ART;
    wanted[Ui::CHAR_SELECT_ART_BADGE] = Ui::CHAR_SELECT_BADGE_ART;
    // The awards panel draws the top AWARDS_HEIGHT rows of its background.
    wanted[Ui::AWARDS_ART_BACKGROUND] = {Ui::AWARDS_WIDTH, 1024};
    wanted[Ui::AWARDS_ART_POINTS_ICON] = {
        Ui::AWARDS_POINTS_ICON_SIZE, Ui::AWARDS_POINTS_ICON_SIZE};
    // Each medal at every tier the account's progress reaches, and the glow
    // its hover fades in.
    const CharClient::ProgressSummary reached[] = {
        {0, 0, 0, 0, 0, 0},           {0, 1, 0.5f, 100, 7, 100},    {0, 1, 1, 500, 7, 500},
        {0, 1, 1, 1000, 7, 1000},     {0, 1, 1, 5000, 7, 5000},     {0, 1, 1, 10000, 7, 10000},
    };
    for (uint32_t type = 0; type < Ui::MEDAL_TYPES; ++type) {
        for (const CharClient::ProgressSummary& stats : reached)
            wanted[Ui::MedalArt(type, Ui::MedalTier(type, stats))] = {Ui::MEDAL_ART_SIZE, Ui::MEDAL_ART_SIZE};
        wanted[Ui::MEDAL_ART_GLOW_FIRST + type] = {Ui::MEDAL_ART_SIZE, Ui::MEDAL_ART_SIZE};
    }
    // The progress bar and the busy spinner.
    wanted[CTL_PROGRESS_ART_BACKGROUND] = wanted[CTL_PROGRESS_ART_FILL] = {1024, 32};
    for (const uint32_t column : {CTL_PROGRESS_ART_FILL_EDGE, CTL_PROGRESS_ART_CAP, CTL_PROGRESS_ART_TICK})
        wanted[column] = {16, 32};
    wanted[CTL_PROGRESS_ART_SPINNER_BACK] = {64, 64};
    wanted[CTL_PROGRESS_ART_SPINNER] = {512, 64};
    // The count meters' icons.
    for (const uint32_t icon : {COUNT_METER_ART_KARMA, COUNT_METER_ART_REWARD, COUNT_METER_ART_TOKEN,
                                COUNT_METER_ART_SUPPLY})
        wanted[icon] = {64, 64};
    // The entry and slot highlights.
    wanted[ENTRY_HIGHLIGHT_ART_BAR] = wanted[ENTRY_HIGHLIGHT_ART_RAMP] = {256, 32};
    wanted[SLOT_HIGHLIGHT_ART_CORNER] = wanted[SLOT_HIGHLIGHT_ART_CORNER_OUTSIDE] = {8, 8};
    wanted[SLOT_HIGHLIGHT_ART_EDGE] = {64, 8};
    // The attention animation.
    for (const uint32_t art : {ATTENTION_ART_BURST, ATTENTION_ART_BURST_COUNTER, ATTENTION_ART_GLOW,
                               ATTENTION_ART_GLOW_OVERLAY, ATTENTION_ART_PLAIN})
        wanted[art] = {256, 256};
    // The item images' overlays.
    wanted[ITEM_IMAGE_ART_OVERLAY_A] = wanted[ITEM_IMAGE_ART_OVERLAY_B] = {64, 64};
    // The money meter's coins, the currency labels' icons and the inset view.
    for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
        wanted[MONEY_METER_ART_SMALL[coin]] = {MONEY_METER_ART_SMALL_SIZE, MONEY_METER_ART_SMALL_SIZE};
        wanted[MONEY_METER_ART_LARGE[coin]] = {MONEY_METER_ART_LARGE_SIZE, MONEY_METER_ART_LARGE_SIZE};
    }
    wanted[CURRENCY_LABEL_A_ART] = {32, 32};
    wanted[CURRENCY_LABEL_B_ART] = {64, 64};
    wanted[Ui::INSET_VIEW_ART_TITLE_BAR] = {Ui::INSET_VIEW_TITLE_BAR_ART_WIDTH, Ui::INSET_VIEW_TITLE_BAR_HEIGHT};
    wanted[Ui::INSET_VIEW_ART_BACKGROUND] = wanted[Ui::INSET_VIEW_ART_BORDER] = {Ui::INSET_VIEW_ART_SIZE,
                                                                                 Ui::INSET_VIEW_ART_SIZE};
    // The drop list's boxes, arrows, popup and selected entry.
    for (const uint32_t dot : {UI_DROP_LIST_ART_BOX, UI_DROP_LIST_ART_BOX_HOVERED, UI_DROP_LIST_ART_ENTRY_SELECTED,
                               UI_DROP_LIST_ART_POPUP})
        wanted[dot] = {4, 4};  // one colour drawn as 1 x 1 artwork; the texture layer takes no smaller file
    for (const uint32_t icon : {UI_DROP_LIST_ART_ARROW, UI_DROP_LIST_ART_ARROW_LIT, UI_DROP_LIST_ART_FADING_BOX,
                                UI_DROP_LIST_ART_FADING_HOVERED})
        wanted[icon] = UI_DROP_LIST_ART_ICON;
    // The grid select's slices of every look.
    for (uint32_t style = 0; style < Ui::GRID_SELECT_STYLES; ++style)
        for (uint32_t slice = 0; slice < 3; ++slice)
            wanted[Ui::GridSelectGetStyle(style).sliceArt[slice]] = Ui::GridSelectGetStyle(style).sliceSize[slice];
    // The sparkle's particle, head sprite and glow.
    for (const uint32_t art : {SPARKLE_ART_PARTICLE, SPARKLE_ART_POINTED, SPARKLE_ART_GLOW})
        wanted[art] = {256, 256};
    // The grid view's sort arrows, the striped list's band and the divider.
    wanted[CTL_GRID_VIEW_ART_ARROW_SORTED] = wanted[CTL_GRID_VIEW_ART_ARROW] = CTL_GRID_VIEW_ARROW_ART;
    wanted[CTL_STRIPED_LIST_ART_BAND] = CTL_STRIPED_LIST_BAND_ART;
    wanted[CTL_DIVIDER_ART] = CTL_DIVIDER_ART_SIZE;
    for (uint32_t profession = 1; profession <= 8; ++profession)  // the eight player professions
        wanted[UiProfessionIcon(profession, false)] = {Ui::CHAR_SELECT_ICON_SIZE, Ui::CHAR_SELECT_ICON_SIZE};
    // The game load scene's border and progress bar, and map 15's loading
    // image, which its definition names.
    wanted[GL_FRAME_ART_BORDER] = {1024, GL_FRAME_BORDER_THICKNESS};
    for (const uint32_t fileId : {GL_PROGRESS_BAR_ART_BACK, GL_PROGRESS_BAR_ART_BAR, GL_PROGRESS_BAR_ART_BAR_MASK})
        wanted[fileId] = {1024, GL_PROGRESS_BAR_MAX_HEIGHT};
    wanted[CONTENT_DEMO_MAP15_LOADING_IMAGE_FILE_ID] = {GL_FRAME_IMAGE_WIDTH, GL_FRAME_IMAGE_HEIGHT};
    // The character creation steps and the appearance editor.
    using namespace Ui::CharCreate;
    wanted[CHAR_CREATE_PROFESSION_ART_ATLAS] = wanted[CHAR_CREATE_PROFESSION_ART_ATLAS_SELECTED] =
        CHAR_CREATE_PROFESSION_ATLAS_SIZE;
    wanted[CHAR_CREATE_PROFESSION_ART_PANEL] = CHAR_CREATE_PROFESSION_PANEL_SIZE;
    wanted[CHAR_CREATE_MADLIB_ART_BUTTON] = {CHAR_CREATE_MADLIB_BUTTON_SIZE, CHAR_CREATE_MADLIB_BUTTON_SIZE};
    wanted[CHAR_CREATE_MADLIB_ART_PANEL] = {CHAR_CREATE_MADLIB_PANEL_ART_SIZE, CHAR_CREATE_MADLIB_PANEL_ART_SIZE};
    wanted[CHAR_CREATE_NAME_ART_PANEL] = wanted[CHAR_CREATE_NAME_ART_STORY] = {CHAR_CREATE_NAME_ART_SIZE,
                                                                               CHAR_CREATE_NAME_ART_SIZE};
    wanted[Ui::NAME_RULE_ROW_ART_PASSED] = wanted[Ui::NAME_RULE_ROW_ART_FAILED] = {Ui::NAME_RULE_ROW_ICON_SIZE,
                                                                                   Ui::NAME_RULE_ROW_ICON_SIZE};
    wanted[Ui::CharAppearance::CHAR_APPEARANCE_ART_BAR_BACKGROUND] = {1024, 1024};
    for (const uint32_t main : {Ui::CharAppearance::CHAR_APPEARANCE_ART_MAIN_SELECTED,
                                Ui::CharAppearance::CHAR_APPEARANCE_ART_MAIN_HOVER,
                                Ui::CharAppearance::CHAR_APPEARANCE_ART_DYE_ALL})
        wanted[main] = {256, 128};
    for (const uint32_t sub : {Ui::CharAppearance::CHAR_APPEARANCE_ART_SUB_SELECTED,
                               Ui::CharAppearance::CHAR_APPEARANCE_ART_SUB_HOVER})
        wanted[sub] = {128, 128};
    wanted[Ui::CharAppearance::CHAR_APPEARANCE_ART_PANEL_BACKGROUND] = {512, 256};
    // The steps' own pictures; the answer atlases are written at half the
    // 512 x 512 the icons lay them out by (their cells are fractions of it).
    wanted[CHAR_CREATE_ART_STEP_BUTTON] = wanted[CHAR_CREATE_ART_STEP_BUTTON_HOVER] = {64, 64};
    wanted[CHAR_CREATE_ART_TITLE_BANNER] = {512, 64};
    for (const uint32_t emblem :
         {CHAR_CREATE_ART_RACE_EMBLEM, CHAR_CREATE_ART_RACE_EMBLEM_LARGE, CHAR_CREATE_ART_PROFESSION_EMBLEM})
        wanted[emblem] = {128, 128};
    for (uint32_t profession = 0; profession < CHAR_PROFESSIONS; ++profession)
        for (uint32_t race = 0; race < CHAR_RACES; ++race)
            for (uint32_t page = 0; page < CHAR_MADLIB_QUESTION_COUNT; ++page)
                if (const uint32_t atlas = CharCreateGetAnswerIconAtlas(page, profession, race))
                    wanted[atlas] = {256, 256};
    // The appearance step's doll grid, sliders and colour swatches.
    wanted[DOLL_ART_FRAME_BODY] = {512, 128};
    for (const uint32_t doll :
         {DOLL_ART_FRAME_HEAD, DOLL_ART_SELECTED, DOLL_ART_HOVER, DOLL_ART_ARROW, DOLL_ART_ARROW_HOVER})
        wanted[doll] = {128, 128};
    wanted[DOLL_ART_GRID_BACKGROUND] = {512, 256};
    wanted[CTL_SLIDER_SKIN_ART_VERTICAL_BODY] = {512, 512};
    wanted[CTL_SLIDER_SKIN_ART_BODY] = {CTL_SLIDER_SKIN_BODY_ART_LENGTH, CTL_SLIDER_SKIN_BODY_THICKNESS};
    wanted[CTL_SLIDER_SKIN_ART_THUMB] = {32, 32};
    wanted[CTL_SLIDER_SKIN_ART_END] = {16, 16};
    wanted[CTL_COLOR_SWATCH_ART_DAB_ODD] = wanted[CTL_COLOR_SWATCH_ART_DAB_EVEN] = {64, 64};
    for (const uint32_t overlay : {CTL_COLOR_SWATCH_ART_HOVER, CTL_COLOR_SWATCH_ART_SELECTION,
                                   CTL_COLOR_SWATCH_ART_HOVER_CENTRED, CTL_COLOR_SWATCH_ART_SELECTION_CENTRED})
        wanted[overlay] = wanted[overlay + 1] = {32, 32};  // the overlay and its wipe ramp
    // The blades map 15's grass tufts are textured with, its props' textures,
    // its decal's picture and its river's water.
    for (const uint32_t map15 : {CONTENT_DEMO_GROUND_COVER_BLADES_FILE_ID, CONTENT_DEMO_PROP_CRATE_ART_FILE_ID,
                                 CONTENT_DEMO_PROP_PILLAR_ART_FILE_ID, CONTENT_DEMO_DECAL_ART_FILE_ID,
                                 CONTENT_DEMO_RIVER_ART_FILE_ID})
        wanted[map15] = {64, 64};
    // The picture of the warrior's hit burst.
    wanted[CONTENT_DEMO_EFFECT_HIT_BURST_ART_FILE_ID] = {64, 64};
    // The hide of the demo servers' creature and the watch captain's colours.
    wanted[CONTENT_DEMO_CREATURE_THORNBACK_ART_FILE_ID] = {64, 64};
    wanted[CONTENT_DEMO_CREATURE_WATCH_CAPTAIN_ART_FILE_ID] = {64, 64};
    // The characters' blob shadow.
    wanted[CONTENT_DEMO_BLOB_SHADOW_ART_FILE_ID] = {64, 64};
    // The story page: the quest header and its mask, the trophy slot, the
    // goal divider, the personal story's banners and portraits.
    wanted[Ui::Quest::QUEST_INFO_ART_DEFAULT_HEADER] = {512, 256};
    wanted[Ui::Quest::QUEST_INFO_ART_HEADER_MASK] = {1024, 512};
    wanted[Ui::Quest::QUEST_INFO_ART_TROPHY_SLOT] = {64, 64};
    wanted[Ui::Quest::QUEST_INFO_ART_DIVIDER] = {256, 8};
    for (const uint32_t banner : Ui::Quest::QUEST_STORY_ART_BANNERS)
        wanted[banner] = {512, 512};
    for (const auto& bySex : Ui::Quest::QUEST_STORY_ART_PORTRAITS)
        for (const uint32_t portrait : bySex)
            wanted[portrait] = {512, 512};
    for (const uint32_t header : {CTL_COLLAPSIBLE_ART_NORMAL, CTL_COLLAPSIBLE_ART_HOVERED, CTL_COLLAPSIBLE_ART_FLASH})
        wanted[header] = {CTL_COLLAPSIBLE_BACKGROUND_ART_WIDTH, CTL_COLLAPSIBLE_BACKGROUND_ART_HEIGHT};
    wanted[CTL_COLLAPSIBLE_ART_ARROW] = {CTL_COLLAPSIBLE_ARROW_SIZE, CTL_COLLAPSIBLE_ARROW_SIZE};
    for (const uint32_t trim : {GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_A, GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_B,
                                GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_C, GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_A,
                                GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_B})
        wanted[trim] = GAME_PANEL_DAMAGE_TRIMMING_ART_SIZE;
    wanted[GAME_PANEL_WORLD_TRIMMING_ART] = GAME_PANEL_WORLD_TRIMMING_ART_SIZE;
    // The alert icon's disc and the error response's two icons.
    wanted[ALERT_ICON_ART_DISC] = {ALERT_ICON_ART_SIZE, ALERT_ICON_ART_SIZE};
    for (const uint32_t icon : {ERROR_RESPONSE_ART_ERROR, ERROR_RESPONSE_ART_WARNING})
        wanted[icon] = {ERROR_RESPONSE_ICON_SIZE, ERROR_RESPONSE_ICON_SIZE};
    wanted[EXPERIENCE_BAR_ART_LEFT] = EXPERIENCE_BAR_ART_LEFT_SIZE;
    wanted[EXPERIENCE_BAR_ART_END] = EXPERIENCE_BAR_ART_END_SIZE;
    // The HUD's own meters, profession bars and death penalty.
    for (const Ui::AgentStatus::MeterArt& meter :
         {Ui::AgentStatus::SELF_HEALTH_ART, Ui::AgentStatus::SELF_ENDURANCE_ART}) {
        for (const uint32_t art :
             {meter.background, meter.fill, meter.edge, meter.overlay, meter.shared0, meter.shared1})
            wanted[art] = meter.artSize;
    }
    for (const uint32_t art : {AGENT_STATUS_ART_WARRIOR_BACKGROUND, AGENT_STATUS_ART_NECRO_BACKGROUND,
                               AGENT_STATUS_ART_NECRO_FILL, AGENT_STATUS_ART_NECRO_RAMP})
        wanted[art] = AGENT_STATUS_PROFESSION_BAR_ART;
    for (uint32_t stage = 0; stage < CharClient::CHAR_PROFESSION_ADRENALINE_STAGES; ++stage) {
        for (const uint32_t art :
             {AGENT_STATUS_ART_WARRIOR_FILL, AGENT_STATUS_ART_WARRIOR_GLOW, AGENT_STATUS_ART_WARRIOR_RAMP})
            wanted[art + stage] = AGENT_STATUS_PROFESSION_BAR_ART;
    }
    for (const uint32_t pip : {AGENT_STATUS_ART_THIEF_EMPTY, AGENT_STATUS_ART_THIEF_FILLED,
                               AGENT_STATUS_ART_VEMMARO_EMPTY, AGENT_STATUS_ART_VEMMARO_FILLED})
        wanted[pip] = AGENT_STATUS_PROFESSION_PIP_ART;
    wanted[AGENT_STATUS_DEATH_PENALTY_ART] = AGENT_STATUS_DEATH_PENALTY_ATLAS;
    // The downed frames: the bars, the banner, the respawn button, the
    // rally banner, the downed skill bar and its empty slots.
    {
        using namespace Ui::Downed;
        for (const uint32_t bar : {DOWNED_ART_BAR_BACKGROUND, DOWNED_ART_BAR_FRAME, DOWNED_ART_HEALTH_FILL,
                                   DOWNED_ART_BAR_FILL_MASK, DOWNED_ART_LIFE_FORCE_FILL})
            wanted[bar] = DOWNED_BAR_ART;
        wanted[DOWNED_ART_HEALTH_ICON] = wanted[DOWNED_ART_LIFE_FORCE_ICON] = DOWNED_ICON_ART;
        for (const uint32_t banner : {DOWNED_ART_BANNER, DOWNED_ART_BANNER_SPIRIT_WALK, DOWNED_ART_BANNER_MASK})
            wanted[banner] = DOWNED_BANNER_ART;
        wanted[DOWNED_ART_RALLY_BACKGROUND] = wanted[DOWNED_ART_RALLY_MASK] = DOWNED_RALLY_BACKGROUND_ART;
        for (const uint32_t button : {DOWNED_ART_RALLY_BUTTON, DOWNED_ART_RALLY_BUTTON_HOVERED,
                                      DOWNED_ART_RALLY_BUTTON_PRESSED})
            wanted[button] = DOWNED_RALLY_BUTTON_ART;
        wanted[DOWNED_ART_RALLY_BANNER] = DOWNED_RALLY_BANNER_ART;
        wanted[DOWNED_ART_SKILLBAR_BACKGROUND] = DOWNED_SKILLBAR_ART;
    }
    // The conversation window (docs/conversation-frame.md).
    for (uint32_t art = CONV_ART_ICON_FIRST; art <= CONV_ART_KARMA_BADGE; ++art)
        wanted[art] = CONV_ICON_ART_SIZE;
    for (const uint32_t list : {CONV_ART_LIST_BACKGROUND_0, CONV_ART_LIST_BACKGROUND_1, CONV_ART_LIST_BACKGROUND_2})
        wanted[list] = {CONV_LIST_BACKGROUND_TILE, CONV_LIST_BACKGROUND_TILE};
    wanted[CONV_ART_RESPONSE_PRESSED] = wanted[CONV_ART_RESPONSE_HIGHLIGHT] = CONV_ITEM_ART_SIZE;
    for (uint32_t art = CONV_ART_LINE_BACKGROUND; art <= CONV_ART_LINE_BAR; ++art)
        wanted[art] = CONV_LINE_SIZE;
    wanted[CONV_ART_SPEAKER_NAME] = CONV_SPEAKER_SIZE;
    wanted[CONV_ART_CLOSE] = {CONV_CLOSE_SIZE, CONV_CLOSE_SIZE};
    wanted[CONV_ART_PORTRAIT_MASK] = {CONV_LINE_PORTRAIT_SIZE, CONV_LINE_PORTRAIT_SIZE};
    wanted[CONV_ART_TIMER_BACKGROUND] = wanted[CONV_ART_TIMER_FILL] = CONV_TIMER_SIZE;
    wanted[CONV_ART_TIMER_CAP] = {CONV_TIMER_CAP_SIZE, CONV_TIMER_CAP_SIZE};
    // The HUD's background quads, the remote's strip, the right panel's
    // backdrop and the overlay's patterns with their sweep ramps.
    wanted[HUD_ART_CORNER] = {512, 256};
    wanted[HUD_ART_STRIP_LEFT] = wanted[HUD_ART_STRIP_RIGHT] = wanted[HUD_ART_MOVEMENT] = {1024, 128};
    wanted[HUD_ART_STATE] = {1024, 256};
    wanted[HUD_ART_REMOTE_STRIP] = {512, 64};
    wanted[HUD_ART_RIGHT_BACKDROP] = {256, 256};
    for (const uint32_t overlay : {HUD_ART_OVERLAY_PATTERN_FIRST, HUD_ART_OVERLAY_RAMP_FIRST,
                                   HUD_ART_OVERLAY_PATTERN_SECOND, HUD_ART_OVERLAY_RAMP_SECOND})
        wanted[overlay] = {HUD_OVERLAY_WIDTH, HUD_OVERLAY_HEIGHT};
    // The interact button's icons (plain and lit), masks and reaction art.
    for (uint32_t art = INTERACT_ART_ICON_FIRST; art <= INTERACT_ART_REACTION_MASK; ++art)
        wanted[art] = INTERACT_ART_SIZE;
    wanted[INTERACT_ART_ICON_MASK] = INTERACT_ICON_ART_SIZE;
    // The skill icon's layers and atlases, the adrenaline fills and glows,
    // and the skill-bar slot's select button.
    for (const uint32_t art :
         {SKILL_IMAGE_ART_GROUND_MARKER, SKILL_IMAGE_ART_EQUIPPED, SKILL_IMAGE_ART_UNLOCKED, SKILL_IMAGE_ART_HIGHLIGHT,
          SKILL_IMAGE_ART_LOCK, SKILL_IMAGE_ART_BORDER_AUTO, SKILL_IMAGE_ART_BORDER_AUTO_GROUND, SKILL_IMAGE_ART_BORDER,
          SKILL_IMAGE_ART_DEFAULT_ICON, SKILL_IMAGE_ART_HOVER, SKILL_IMAGE_ART_ICON_MASK, SKILL_IMAGE_ART_ENERGY,
          SKILL_IMAGE_ART_SWEEP, SKILL_IMAGE_ART_SWEEP_RAMP, SKILL_IMAGE_ART_PRESSED, SKILL_IMAGE_ART_READY,
          SKILL_IMAGE_ART_LOCKED, SKILL_IMAGE_ART_SLOT_LOCKED})
        wanted[art] = SKILL_IMAGE_ART;
    for (uint32_t stage = 0; stage < SKILL_IMAGE_WARRIOR_STAGES; ++stage)
        wanted[SKILL_IMAGE_ART_ADRENALINE_FILL_1 + stage] = wanted[SKILL_IMAGE_ART_ADRENALINE_GLOW_1 + stage] =
            SKILL_IMAGE_ART;
    wanted[SKILL_IMAGE_ART_INPUT_ATLAS] = wanted[SKILL_IMAGE_ART_ACTIVATION_ATLAS] = {256, 128};
    for (const uint32_t art : {SKILLBAR_SLOT_ART_SELECT, SKILLBAR_SLOT_ART_SELECT_ACTIVE,
                               SKILLBAR_SLOT_ART_SELECT_DISABLED})
        wanted[art] = SKILLBAR_SLOT_SELECT_ART;
    // The warrior's skill icons, which the content's skills name
    // (ContentDemoSkillsTest checks each skill's).
    for (uint32_t icon = 0; icon < 10; ++icon)
        wanted[0x7A00 + icon] = {64, 64};
    // The demo items' icons, which the content's items name; the inventory
    // window's item slot, its four overlays and the bag slot (the cell
    // (5, 5)-(59, 59) of 64 x 64), the item drag's cursor and the sort
    // button's icon (Game/Ui/Widgets/Inventory).
    for (uint32_t icon = 0; icon < 16; ++icon)
        wanted[0x7B00 + icon] = {64, 64};
    for (uint32_t art = 0x7B20; art <= 0x7B25; ++art)
        wanted[art] = {64, 64};
    wanted[0x7B26] = wanted[0x7B27] = {32, 32};
    // The vendor window's framed art, tab icons and expand button, the loot
    // cursor, the item tool tip's icon frame and empty upgrade slot, the
    // fixed tool tips' panels and wipe ramp, the reward window's art.
    {
        using namespace Ui::Loot;
        using namespace Ui::Reward;
        using namespace Ui::ToolTip;
        using namespace Ui::VendorDialog;
        for (const uint32_t framed : {VND_ITEM_ICON_ART_BORDER, uint32_t(VND_ITEM_LIST_ENTRY_ART_SELECTED),
                                      uint32_t(VND_ITEM_LIST_ENTRY_ART_HOVERED),
                                      uint32_t(VND_ITEM_LIST_ENTRY_ART_UNAVAILABLE)})
            wanted[framed] = {32, 32};
        for (uint32_t tab = 156749; tab <= 156754; ++tab)  // buy back, buy and sell, each dim and lit
            wanted[tab] = {32, 32};
        for (const bool expanded : {false, true})
            for (const bool lit : {false, true})
                wanted[VndItemListExpandButtonArt(expanded, lit)] = {VND_ITEM_LIST_EXPAND_BUTTON_SIZE,
                                                                     VND_ITEM_LIST_EXPAND_BUTTON_SIZE};
        wanted[LOOT_CURSOR_FILE_ID] = {32, 32};
        wanted[ITEM_TOOL_TIP_ICON_FRAME_ART] = {128, 128};
        wanted[ITEM_TOOL_TIP_EMPTY_UPGRADE_ART] = {32, 32};
        for (uint32_t dock = 0; dock < TOOL_TIP_DOCK_COUNT; ++dock) {
            const ToolTipFixedStyle& style = ToolTipFixedGetStyle(dock);
            wanted[style.textureFile] = style.artSize;
            wanted[style.maskFile] = {256, 256};
        }
        wanted[REWARD_ART_ILLUSTRATION] = REWARD_BACKGROUND_SIZE;
        for (const uint32_t accept : {REWARD_ART_ACCEPT, REWARD_ART_ACCEPT_HOVERED, REWARD_ART_ACCEPT_PRESSED})
            wanted[accept] = REWARD_ACCEPT_SIZE;
        wanted[REWARD_ART_SLOT] = wanted[REWARD_ART_HIGHLIGHT] = {REWARD_ITEM_SIZE, REWARD_ITEM_SIZE};
        wanted[REWARD_ART_ITEMS_BACKDROP] = {512, 128};
        wanted[REWARD_ART_NUMBERS_BACKDROP] = {512, 64};
        wanted[REWARD_ART_DIVIDER] = {32, 32};
    }
    // The skill bar's root and buttons: group frames, the swap button's
    // looks and sweep, the evade and stance looks, the vizudovo band.
    wanted[SKILLBAR_ROOT_ART_GROUP_1] = wanted[SKILLBAR_ROOT_ART_GROUP_2] = {128, 64};
    wanted[SKILLBAR_ROOT_ART_GROUP_3] = {256, 64};
    wanted[SKILLBAR_ROOT_ART_GROUP_5] = {512, 64};
    for (uint32_t art = WEAPON_SWAP_ART_IDLE; art <= WEAPON_SWAP_ART_READY_PRESSED; ++art)
        wanted[art] = {64, 64};
    wanted[WEAPON_SWAP_ART_BUNDLE] = {64, 64};
    for (uint32_t art = SKILLBAR_EVADE_ART_NORMAL; art <= SKILLBAR_EVADE_ART_DISABLED; ++art)
        wanted[art] = {64, 64};
    for (uint32_t art = SKILLBAR_STANCE_ART_OUT_HOVER; art <= SKILLBAR_STANCE_ART_IN_PRESSED; ++art)
        wanted[art] = {64, 64};
    wanted[SKILLBAR_VIRTUE_ART_MASK] = {SKILLBAR_VIRTUE_NATIVE_SIZE, SKILLBAR_VIRTUE_NATIVE_SIZE};
    wanted[SKILLBAR_VIRTUE_ART_LEVEL] = {128, 128};
    wanted[SKILLBAR_VIRTUE_ART_PATTERN] = {256, 256};
    for (uint32_t art : {SKILLBAR_PET_ART_WINDOW, SKILLBAR_PET_ART_WINDOW_PRESSED, SKILLBAR_PET_ART_WINDOW_HOVER,
                         SKILLBAR_PET_ART_REPLACEMENT_DISABLED, SKILLBAR_PET_ART_REPLACEMENT_HOVER,
                         SKILLBAR_PET_ART_REPLACEMENT, SKILLBAR_PET_ART_REPLACEMENT_PRESSED,
                         SKILLBAR_PET_ART_COMMAND_DISABLED, SKILLBAR_PET_ART_COMMAND_HOVER, SKILLBAR_PET_ART_COMMAND,
                         SKILLBAR_PET_ART_COMMAND_PRESSED, SKILLBAR_PET_ART_MODE0_HOVER, SKILLBAR_PET_ART_MODE0,
                         SKILLBAR_PET_ART_MODE0_PRESSED, SKILLBAR_PET_ART_MODE1_HOVER, SKILLBAR_PET_ART_MODE1,
                         SKILLBAR_PET_ART_MODE1_PRESSED})
        wanted[art] = {32, 32};
    for (const uint32_t atlas : {COMBAT_EVENT_ATLAS_EXPERIENCE, COMBAT_EVENT_ATLAS_HEAL, COMBAT_EVENT_ATLAS_DAMAGE_TAKEN,
                                 COMBAT_EVENT_ATLAS_DAMAGE_DEALT, COMBAT_EVENT_ATLAS_KARMA})
        wanted[atlas] = COMBAT_EVENT_ATLAS_SIZE;
    wanted[COMBAT_EVENT_DEFAULT_ICON] = {128, 128};
    // The buff bar's icon of the demo's condition, which its buff skill
    // names, and the buff modifier display's stat and profession icons.
    wanted[0x7A0A] = {AGENT_STATUS_BUFF_ICON, AGENT_STATUS_BUFF_ICON};
    for (uint32_t type = 0; type <= SKILL_BUFF_MODIFIER_EVAL_CONDITION_DURATION_PERCENT; ++type) {
        if (type < 14 || type >= SKILL_BUFF_MODIFIER_EVAL_BOON_DURATION_PERCENT)
            wanted[SkillBuffModifierIcon(type, SKILL_BUFF_MODIFIER_PROFESSION_NONE)] = {
                SKILL_BUFF_MODIFIER_ICON_SIZE, SKILL_BUFF_MODIFIER_ICON_SIZE};
    }
    for (uint32_t profession = 1; profession <= 8; ++profession)
        wanted[SkillBuffModifierProfessionIcon(profession)] = {SKILL_BUFF_MODIFIER_ICON_SIZE,
                                                               SKILL_BUFF_MODIFIER_ICON_SIZE};
    // The target frames' backgrounds, the target portrait's mask and the
    // profession icon's symbols.
    for (const uint32_t background : {AGENT_STATUS_TARGET_ART_CHAR_FLAG_4, AGENT_STATUS_TARGET_ART_CHAR,
                                      AGENT_STATUS_TARGET_ART_CHAR_FLAG_20, AGENT_STATUS_TARGET_ART_CHAR_FLAG_BIT_30,
                                      AGENT_STATUS_TARGET_ART_CHAR_FLAG_1000})
        wanted[background] = AGENT_STATUS_TARGET_CHAR_ART;
    wanted[AGENT_STATUS_TARGET_ART_GADGET] = AGENT_STATUS_TARGET_GADGET_ART;
    wanted[AGENT_STATUS_TARGET_ART_PROP_BOSS] = AGENT_STATUS_TARGET_BOSS_ART;
    wanted[AGENT_STATUS_PORTRAIT_ART_MASK] = AGENT_STATUS_PORTRAIT_MASK_ART;
    for (uint32_t profession = 1; profession <= AGENT_STATUS_PROFESSION_ICON_PROFESSIONS; ++profession)
        wanted[AgentStatusProfessionIconFile(profession)] = AGENT_STATUS_PROFESSION_ICON_ART;
    // The health bars, the selection rings and markers, the chat bubble's
    // textures.
    for (const HealthBarArt* bar : {&AGENT_STATUS_HEALTH_NORMAL_BAR, &AGENT_STATUS_HEALTH_LARGE_BAR}) {
        for (const uint32_t fileId : {bar->background, bar->fill, bar->fillMask})
            wanted[fileId] = bar->pictureSize;
    }
    for (const uint32_t art : {AGENT_STATUS_RING_LOCKED_HOVER, AGENT_STATUS_RING_LOCKED, AGENT_STATUS_RING_HOVER,
                               AGENT_STATUS_RING, AGENT_STATUS_MARKER_OWN, AGENT_STATUS_MARKER_GADGET,
                               AGENT_STATUS_MARKER_IN_RANGE, AGENT_STATUS_MARKER_OUT_OF_RANGE,
                               AGENT_STATUS_MARKER_CLASS_1, AGENT_STATUS_MARKER_CLASS_2})
        wanted[art] = AGENT_STATUS_SELECTION_PICTURE_SIZE;
    wanted[AGENT_STATUS_CHAT_BUBBLE_FILE_BODY] = wanted[AGENT_STATUS_CHAT_BUBBLE_FILE_BODY_DARK] = {256, 256};
    wanted[AGENT_STATUS_CHAT_BUBBLE_FILE_TOP] = wanted[AGENT_STATUS_CHAT_BUBBLE_FILE_RIGHT] = {256, 64};
    wanted[AGENT_STATUS_CHAT_BUBBLE_FILE_TAIL] = {1024, 1024};
    // The prop-boss target markers.
    wanted[PROP_BOSS_TARGET_ART] = wanted[PROP_BOSS_TARGET_ART_FOCUSED] = {PROP_BOSS_TARGET_SIZE,
                                                                           PROP_BOSS_TARGET_SIZE};
    // The name plate's player flag and level adjustment icons.
    for (const uint32_t icon : {NAMEPLATE_ART_PLAYER_FLAG, NAMEPLATE_ART_SIDEKICK_DOWN, NAMEPLATE_ART_SIDEKICK_UP})
        wanted[icon] = NAMEPLATE_ICON_SIZE;
    // The hero window's art (Game/Ui/Widgets/HeroDialog, the file ids its
    // widgets name): the tab icons, the equipment page's buttons, separator
    // and plates, the attribute panel's plate, the slots' empty art, frames
    // and highlights, the weapon sets' labels and swap button, the
    // personality and aspect icons, the dye panel's and slot trays' art, the
    // broken-equipment overlay's.
    const struct {
        uint32_t first, last;
        Vec2 size;
    } hero[] = {
        {156708, 156717, {32, 32}}, {156720, 156723, {32, 32}}, {156284, 156284, {256, 64}},
        {156285, 156290, {64, 64}}, {155901, 155901, {512, 16}}, {156282, 156282, {256, 32}}, {156327, 156327, {256, 32}},
        {156292, 156293, {64, 64}}, {156297, 156322, {64, 64}}, {157198, 157200, {64, 64}},
        {157205, 157206, {64, 64}}, {156323, 156326, {32, 32}}, {156328, 156331, {32, 32}},
        {157030, 157039, {64, 64}}, {156128, 156129, {64, 64}}, {156145, 156145, {64, 64}},
        {156863, 156864, {32, 32}}, {156866, 156868, {32, 32}}, {156869, 156874, {32, 32}},
        {156875, 156880, {64, 64}}, {156881, 156884, {32, 32}}, {154960, 154960, {512, 32}},
        {157109, 157111, {32, 32}}, {156165, 156167, {32, 32}}, {156885, 156885, {64, 64}},
        {156886, 156886, {32, 32}}, {156887, 156887, {64, 32}}, {0x7C20, 0x7C21, {32, 32}},
        {0x7C22, 0x7C22, {256, 128}},
        // The skill tool tip's cost and fact icons, the skill progress bars'
        // segments, the skills and traits page (slot column arrow, lock, skill
        // and trait points, tray, buy button, refund), the trait lines (glow,
        // tier looks, the bands of line types 2 to 5, add-point button, major
        // slot and its cursor), the trait icon's pictures and badge; the skill
        // icons of the professions' skills and the warrior's three to buy, the
        // buff icons her facts name, and the 72 traits' icons, which the
        // content names (ContentDemoSkillsTest checks the skills').
        {156647, 156647, {32, 32}}, {156649, 156649, {32, 32}}, {156651, 156662, {32, 32}},
        {156664, 156668, {32, 32}}, {157183, 157186, {256, 64}}, {157187, 157188, {64, 64}},
        {157189, 157189, {256, 64}}, {157190, 157190, {64, 64}}, {157191, 157191, {256, 64}},
        {157192, 157192, {64, 64}}, {157193, 157193, {256, 64}}, {157194, 157194, {64, 64}},
        {157195, 157195, {256, 64}}, {157196, 157196, {64, 64}}, {157171, 157171, {32, 32}},
        {157172, 157174, {64, 64}}, {157175, 157175, {256, 64}}, {157177, 157177, {64, 32}},
        {157179, 157179, {64, 32}}, {155036, 155036, {64, 64}}, {157257, 157258, {1024, 128}},
        {157272, 157277, {1024, 128}}, {157259, 157259, {64, 64}}, {157266, 157266, {128, 128}},
        {156171, 156171, {32, 32}}, {157260, 157265, {128, 128}}, {157271, 157271, {32, 32}},
        {0x7A10, 0x7A1A, {64, 64}}, {0x7A1B, 0x7A1E, {32, 32}}, {0x7A40, 0x7A87, {128, 128}},
        // The social widgets: the context menus' icons, background and edge,
        // the party button, tournament-invite button and squad emblem, the
        // party frames' portraits, badge plate, symbols, request and step
        // buttons, and the mail window's envelope, separator, mail icons and
        // slots.
        {156912, 156913, {16, 16}}, {156914, 156914, {4, 4}}, {156915, 156915, {64, 4}},
        {156992, 156993, {64, 64}}, {157119, 157121, {32, 32}}, {102613, 102613, {128, 128}},
        {156985, 156985, {256, 256}}, {156987, 156987, {256, 256}}, {156988, 156988, {128, 128}},
        {156990, 156990, {128, 128}}, {156984, 156984, {32, 32}}, {157010, 157013, {32, 32}},
        {154979, 154984, {32, 32}}, {156998, 157001, {32, 32}}, {0x7D40, 0x7D40, {256, 256}},
        {0x7D41, 0x7D41, {256, 8}}, {0x7D42, 0x7D45, {32, 32}}, {0x7D46, 0x7D48, {64, 64}},
        // The guild emblem editor's preview backdrop and flip buttons.
        {156396, 156396, {256, 256}}, {156397, 156402, {32, 32}},
        // The guild bank window's tab icons.
        {156699, 156702, {32, 32}},
        // The guild emblems' images, which the content's emblem image lists
        // name (their pictures are composed at the emblems' texture size).
        {0x7E00, 0x7E13, {256, 256}},
        // The guild window: the tab icons, the default crest and the message
        // of the day's backgrounds.
        {156688, 156690, {32, 32}}, {156693, 156698, {32, 32}}, {156703, 156707, {32, 32}},
        {156352, 156352, {256, 256}}, {156389, 156390, {256, 256}},
        // The crafting disciplines' icons.
        {156615, 156622, {32, 32}},
        // The guild upgrade list's level icons.
        {297800, 297800, {256, 64}},
        // The guild influence page: the influence icons and the queue's
        // buttons.
        {297481, 297482, {32, 32}}, {297483, 297488, {16, 16}},
        // The guild ranks page: the icon chooser's frame, the rank icons and
        // the new tier's bar.
        {156369, 156381, {32, 32}}, {154961, 154961, {256, 32}},
        // The objective tracker: the group-event banner, the level backdrop,
        // the progress bars' icons and the quest step bullets.
        {156975, 156975, {512, 128}}, {156962, 156962, {128, 64}}, {156950, 156955, {32, 32}},
        {102391, 102393, {32, 32}}, {102440, 102440, {32, 32}}, {156971, 156971, {32, 32}},
        // The objective tracker: its background and the background's ramp,
        // the dungeon section's background and icon.
        {156931, 156931, {512, 256}}, {156932, 156932, {512, 16}},
        {156935, 156935, {256, 128}}, {156936, 156936, {64, 64}},
        // The objective tracker's event, announcement and story quest
        // entries: the event icon, the group banner's two textures, the
        // entries' backgrounds, the medals with their glow and rays, the
        // close button, the two cursors and another player's quest icon.
        {102388, 102388, {64, 64}}, {156973, 156974, {512, 512}}, {156937, 156937, {256, 128}},
        {156969, 156969, {256, 128}}, {156940, 156942, {128, 128}}, {156944, 156944, {128, 128}},
        {155117, 155117, {256, 256}}, {156938, 156939, {32, 32}}, {156163, 156163, {32, 32}},
        {156177, 156177, {32, 32}}, {102595, 102595, {64, 64}},
        // The instance dialogs: the leave button's icon, the pending
        // dialog's instance icon and ornament, and the members' answers.
        {162300, 162300, {64, 64}}, {162301, 162301, {32, 32}}, {162302, 162302, {128, 128}},
        {162303, 162304, {32, 32}}, {162305, 162305, {16, 16}},
        // The map cinematic's circle (its ring and ramp) and the dialog's
        // portrait mask.
        {GMC_CIRCLE_ART_RING, GMC_CIRCLE_ART_RAMP, {GMC_CIRCLE_SIZE, GMC_CIRCLE_SIZE}},
        {GMC_PORTRAIT_ART_MASK, GMC_PORTRAIT_ART_MASK, {GMC_PORTRAIT_SIZE, GMC_PORTRAIT_SIZE}},
        // The compass: arrow, mask, bezel; zoom buttons; ticks; ping; party
        // member; typed marker icons.
        {156083, 156085, {256, 256}}, {156086, 156093, {32, 32}}, {156094, 156095, {16, 16}},
        {156098, 156098, {64, 64}}, {102537, 102537, {32, 32}}, {157349, 157349, {32, 32}},
        {157361, 157362, {32, 32}},
        // The world map: the chunks' tiling layers, the clouds' default
        // layers, the waypoint's and the event's marker icons.
        {157363, 157366, {256, 256}}, {157380, 157381, {64, 64}},
        // The world-map model's icons: a point of interest's label, the
        // shrine's three looks, the ping and its ring, the resource nodes.
        {16875188, 16875188, {32, 32}}, {16935336, 16935337, {64, 64}}, {16880076, 16880076, {64, 64}},
        {16934081, 16934081, {64, 64}}, {16934082, 16934082, {256, 256}}, {16935315, 16935317, {32, 32}},
        // The world map: the zoom changer's buttons and tick, the close
        // button, the floor changer's panel, buttons and player marker.
        {16934069, 16934076, {32, 32}}, {16934078, 16934078, {16, 16}}, {16934090, 16934092, {32, 32}},
        {16935354, 16935355, {64, 64}}, {16935356, 16935356, {128, 128}}, {16935357, 16935357, {32, 32}},
        // The map completion widgets and the world map's progress panel:
        // the four counters' icons, the map and the world.
        {16934607, 16934607, {32, 32}}, {16934609, 16934612, {32, 32}}, {16934613, 16934613, {128, 128}},
        // The world-map model's own icons: the controlled character's arrow,
        // the characters by attitude, owned and counting down, a party
        // member, the boundary's shading, the height arrow, the trail.
        {16934064, 16934064, {32, 32}}, {16935318, 16935320, {32, 32}}, {16880265, 16880265, {32, 32}},
        {16935322, 16935322, {32, 32}}, {16880264, 16880264, {32, 32}}, {16935323, 16935323, {64, 64}},
        {16935324, 16935324, {32, 32}}, {16935327, 16935327, {16, 16}},
        // The reward panels: the achievement's mark, the icons, the panel at
        // rest and hovered; the prompts: the level-up unlock's background and
        // picture, the invitation's and the level's backgrounds, the close
        // button; the banner's band and wipe ramp (docs/demo-hints.md).
        {155070, 155070, {32, 32}}, {155071, 155075, {128, 128}}, {155076, 155077, {512, 128}},
        {155068, 155068, {512, 256}}, {155069, 155069, {128, 128}}, {155084, 155084, {512, 128}},
        {155086, 155086, {512, 128}}, {156011, 156012, {32, 32}}, {156960, 156961, {1024, 64}},
        // The quick-launch buttons (bug report, hero, commerce; hints,
        // inventory and its fullness marks; mail; contacts; world map; mail
        // at rest), the announcer's coins (copper, gold, silver) and the
        // tutorial hints' pictures.
        {157082, 157091, {32, 32}}, {157095, 157102, {32, 32}}, {157106, 157108, {32, 32}},
        {157112, 157115, {32, 32}}, {157122, 157124, {32, 32}}, {103862, 103862, {32, 32}},
        {156902, 156902, {64, 64}}, {156904, 156904, {64, 64}}, {156907, 156907, {64, 64}},
        {0x7C40, 0x7C4E, {128, 128}},
        // The hint bubbles' background pieces, pointer arrows, close button
        // and cursor, the hints journal's read mark.
        {0x7E80, 0x7E82, {512, 512}}, {0x7E83, 0x7E86, {256, 256}}, {0x7E87, 0x7E88, {32, 32}},
        {0x7E90, 0x7E90, {32, 32}},
        // The achievements page: the possible points' icon, the small
        // points icons, the rotation and reward marks, the medals' atlas;
        // the account storage dialog's tab icons (docs/demo-achievements.md).
        {155060, 155065, {32, 32}}, {155067, 155067, {256, 64}}, {156669, 156671, {32, 32}},
        {156909, 156910, {32, 32}},
    };
    // One file id is one image: none of the hero window's, the skills and
    // traits page's or the social widgets' is another reader's.
    for (const auto& range : hero) {
        for (uint32_t fileId = range.first; fileId <= range.last; ++fileId)
            EXPECT_TRUE(wanted.emplace(fileId, range.size).second) << "file id " << fileId << " has two readers";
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

namespace {

// The set's art image of that file id, drawn; empty when there is none.
std::vector<uint32_t> ContentDemoTestArt(uint32_t fileId, uint32_t* width, uint32_t* height) {
    std::string text, error;
    SArtPackDesc desc;
    std::vector<uint32_t> pixels;
    if (!ToolReadText((std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().art).c_str(), &text,
                      &error) ||
        !ArtPackParse(text, &desc, &error))
        return pixels;
    for (const SArtPackImage& image : desc.images) {
        if (image.fileId == fileId) {
            ArtPackDraw(image, &pixels);
            *width = image.width;
            *height = image.height;
        }
    }
    return pixels;
}

// Rec. 601 luma of an AARRGGBB colour, 0..255.
float ContentDemoTestLuma(uint32_t argb) {
    return 0.299f * float((argb >> 16) & 0xFF) + 0.587f * float((argb >> 8) & 0xFF) + 0.114f * float(argb & 0xFF);
}

}  // namespace

// The popups' mask is stretched over the whole box: the corners of a
// message box's buttons, 5 in from its edges, stay inside it. Their base is
// laid from a corner at four times its size: an edge of its own would be a
// strip along two sides, under the buttons; each of its rows is one colour.
TEST(ContentDemoArtTest, ThePopupArtKeepsAMessageBoxsButtonsClear) {
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> base =
        ContentDemoTestArt(CTL_DIALOG_ART_FILE_ID_FIRST + CTL_DIALOG_ART_BACKGROUND_BASE + 29, &width, &height);
    ASSERT_FALSE(base.empty());
    for (const uint32_t y : {0u, 1u, height / 2, height - 1}) {
        for (const uint32_t x : {0u, 1u, width - 1})
            EXPECT_EQ(base[y * width + x], base[y * width + width / 2]) << x << ", " << y;
    }
    const std::vector<uint32_t> mask =
        ContentDemoTestArt(CTL_DIALOG_ART_FILE_ID_FIRST + CTL_DIALOG_ART_BACKGROUND_MASK + 6, &width, &height);
    ASSERT_FALSE(mask.empty());
    const struct {
        float width, height;
    } boxes[] = {{360, 135}, {300, 110}, {480, 160}, {200, 80}};
    constexpr float inset = 5;
    for (const auto& box : boxes) {
        for (const float fx : {inset, box.width - inset}) {
            for (const float fy : {inset, box.height - inset}) {
                const uint32_t x = std::min(width - 1, uint32_t(fx / box.width * float(width)));
                const uint32_t y = std::min(height - 1, uint32_t(fy / box.height * float(height)));
                EXPECT_GE(mask[y * width + x] >> 24, 0x80u)
                    << box.width << " x " << box.height << " at " << fx << ", " << fy;
            }
        }
    }
}

// The character select texts are dark (their colours are the widgets'):
// the awards panel's header and the background picture (the info panel
// stands on it at the lower left) are light under them.
TEST(ContentDemoArtTest, CharacterSelectsDarkTextsStandOnLightGround) {
    uint32_t width = 0, height = 0;
    const std::vector<uint32_t> awards = ContentDemoTestArt(Ui::AWARDS_ART_BACKGROUND, &width, &height);
    ASSERT_FALSE(awards.empty());
    for (const uint32_t x : {width / 4, width / 2, 3 * width / 4})
        EXPECT_GT(ContentDemoTestLuma(awards[20 * width + x]), 160.0f) << x;

    std::string text, error;
    SCinemaPackScene scene;
    const std::string path = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().selectScene;
    ASSERT_TRUE(ToolReadText(path.c_str(), &text, &error) && CinemaPackParse(text, &scene, &error)) << error;
    ASSERT_EQ(scene.images.size(), 1u);
    for (const uint32_t corner : scene.images[0].corners)
        EXPECT_GT(ContentDemoTestLuma(corner), 140.0f);
}

// A fixed tool tip shows only the part of its panel art its dock cuts out:
// the art is drawn there, around the content's rectangle, and is clear
// beside it; the wipe ramp rises from the top so the panel wipes in.
TEST(ContentDemoArtTest, EachFixedToolTipPanelIsDrawnWhereItsDockCutsIt) {
    for (uint32_t dock = 0; dock < ToolTip::TOOL_TIP_DOCK_COUNT; ++dock) {
        SCOPED_TRACE(dock);
        const ToolTip::ToolTipFixedStyle& style = ToolTip::ToolTipFixedGetStyle(dock);
        uint32_t width = 0, height = 0;
        const std::vector<uint32_t> panel = ContentDemoTestArt(style.textureFile, &width, &height);
        ASSERT_EQ(panel.size(), size_t(width) * height);
        ASSERT_FALSE(panel.empty());
        const auto alphaAt = [&](float x, float y) { return panel[uint32_t(y) * width + uint32_t(x)] >> 24; };
        const FrameRect& cut = style.textureRect;
        const FrameRect& content = style.contentRect;
        for (const auto& [x, y] : {std::pair{(cut.x0 + cut.x1) / 2, (cut.y0 + cut.y1) / 2},
                                   {content.x0 + 1, content.y0 + 1}, {content.x1 - 1, content.y1 - 1}})
            EXPECT_GE(alphaAt(x, y), 0x80u) << x << ", " << y;
        if (cut.x0 > 0) {
            EXPECT_EQ(alphaAt(cut.x0 / 2, (cut.y0 + cut.y1) / 2), 0u);
        }
        if (cut.x1 < width) {
            EXPECT_EQ(alphaAt((cut.x1 + width) / 2, (cut.y0 + cut.y1) / 2), 0u);
        }

        const std::vector<uint32_t> ramp = ContentDemoTestArt(style.maskFile, &width, &height);
        ASSERT_FALSE(ramp.empty());
        EXPECT_LT((ramp[width / 2] >> 16) & 0xFF, 0x10u);
        EXPECT_GT((ramp[(height - 1) * width + width / 2] >> 16) & 0xFF, 0xF0u);
    }
}

namespace {

// The set's English strings by text id.
::testing::AssertionResult ContentDemoTestEnglish(std::map<uint32_t, std::u16string>* english) {
    std::string text, error;
    STextPackTable table;
    if (!ToolReadText((std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().text).c_str(), &text,
                      &error) ||
        !TextPackParse(text, &table, &error))
        return ::testing::AssertionFailure() << error;
    for (const STextPackString& string : table.strings)
        if (string.language == 0)
            (*english)[string.textId] = string.text;
    return ::testing::AssertionSuccess();
}

}  // namespace

// Every text the vendor window, the loot window, the transmutation dialog,
// the reward window and the tool tips name has an English string.
TEST(ContentDemoTextTest, TheStringsHoldEveryTextTheItemWindowsRead) {
    using namespace Ui::ItemTransmutation;
    using namespace Ui::Loot;
    using namespace Ui::Reward;
    using namespace Ui::ToolTip;
    using namespace Ui::VendorDialog;
    std::map<uint32_t, std::u16string> english;
    ASSERT_TRUE(ContentDemoTestEnglish(&english));
    std::vector<uint32_t> ids = {
        // The vendor window: title, tabs, services, prices, amount, more.
        VENDOR_DIALOG_TEXT_TITLE, VND_BUY_TAB_TEXT_BUY, VND_SELL_TAB_TEXT_SELL, VND_BUYBACK_TAB_TEXT_BUY_BACK,
        48865, 48697, 47139, 48312, 46564, 47769, 48055, 49018, VND_ITEM_LIST_ENTRY_TEXT_MORE,
        // The loot window.
        LOOT_TEXT_TITLE, LOOT_TEXT_HEADER_BODY, LOOT_TEXT_HEADER_CHEST, LOOT_TEXT_HEADER_GATHER,
        LOOT_TEXT_HEADER_REWARD, LOOT_TEXT_HEADER_SALVAGE, LOOT_TEXT_OWNER,
        // The transmutation dialog and its verdicts (Game/Item/ConstItem.cpp).
        DRAG_TARGET_TEXT_PROMPT, TRANSMUTATION_TEXT_TITLE, TRANSMUTATION_TEXT_CONFIRM,
        TRANSMUTATION_TEXT_PLACEHOLDER, 48140, 49296, 49065, 49094, 48949, 47232, 47420, 308796,
        // The reward window.
        REWARD_TEXT_TITLE, REWARD_TEXT_COINS, REWARD_TEXT_EXPERIENCE, REWARD_TEXT_ACCEPT, REWARD_TEXT_CHOOSE_ONE,
        REWARD_TEXT_COUNT,
        // The item tool tip.
        ITEM_TOOL_TIP_TEXT_SPACER, ITEM_TOOL_TIP_TEXT_RAW, ITEM_TOOL_TIP_TEXT_COLORED, ITEM_TOOL_TIP_TEXT_TIME_LEFT,
        ITEM_TOOL_TIP_TEXT_EXPIRED, ITEM_TOOL_TIP_TEXT_BOUND_OWNER, ITEM_TOOL_TIP_TEXT_BOUND,
        ITEM_TOOL_TIP_TEXT_ACCOUNT_BOUND, ITEM_TOOL_TIP_TEXT_SOULBOUND, ITEM_TOOL_TIP_TEXT_BIND_ON_EQUIP,
        ITEM_TOOL_TIP_TEXT_EQUIPPED_HAND, ITEM_TOOL_TIP_TEXT_MAIN_HAND, ITEM_TOOL_TIP_TEXT_OFF_HAND,
        ITEM_TOOL_TIP_TEXT_EQUIPPED, ITEM_TOOL_TIP_TEXT_EMPTY_UPGRADE, ITEM_TOOL_TIP_TEXT_UPGRADE_COUNTED,
        ITEM_TOOL_TIP_TEXT_SET_BONUS,
        // The small tool tips (TtSmall.cpp): the waypoint's travel line, the
        // guild's name, leader, members, influence and message, an
        // attribute's split, its effects' names and their value.
        49036, 49027, 49023, 48937, 48855, 46814, 46585, 46935, 49692, 47843, 49690, 47474, 47309, 49691, 169173};
    for (uint32_t attribute = CharClient::CHAR_ATTRIBUTE_POWER; attribute <= CharClient::CHAR_ATTRIBUTE_CONDITION_DMG;
         ++attribute)
        ids.push_back(AttributeToolTipDescriptionText(attribute));
    for (const uint32_t id : ids)
        EXPECT_EQ(english.count(id), 1u) << "no English string " << id;
    // Each text that stands alone says something.
    for (const uint32_t id : {uint32_t(LOOT_TEXT_TITLE), uint32_t(TRANSMUTATION_TEXT_TITLE),
                              uint32_t(TRANSMUTATION_TEXT_CONFIRM), uint32_t(DRAG_TARGET_TEXT_PROMPT),
                              uint32_t(REWARD_TEXT_ACCEPT), uint32_t(REWARD_TEXT_CHOOSE_ONE)})
        EXPECT_FALSE(english[id].empty()) << id;
    EXPECT_EQ(english[LOOT_TEXT_TITLE], u"Loot");
    EXPECT_EQ(english[TRANSMUTATION_TEXT_CONFIRM], u"Transmute");
}

// Every text the conversation window names has an English string; the
// personality's response keeps its brackets and both parameters.
TEST(ContentDemoTextTest, TheStringsHoldEveryTextTheConversationWindowShows) {
    std::map<uint32_t, std::u16string> english;
    ASSERT_TRUE(ContentDemoTestEnglish(&english));
    const uint32_t ids[] = {CONV_TEXT_INTRO,
                            CONV_TEXT_VOTES,
                            CONV_TEXT_EMPTY,
                            CONV_TEXT_PERSONALITY_RESPONSE,
                            CONV_TEXT_MORE_NEEDED,
                            CONV_TEXT_ASPECT_FIRST,
                            CONV_TEXT_ASPECT_FIRST + 1,
                            CONV_TEXT_ASPECT_FIRST + 2,
                            CONV_TEXT_ASPECT_KARMA_SUFFIX,
                            CONV_TEXT_KARMA_LABEL,
                            CONV_TEXT_COINS_LABEL,
                            CONV_TEXT_COST_FIRST_LABEL,
                            CONV_TEXT_COST_SECOND_LABEL,
                            CONV_TEXT_KARMA_AVAILABLE};
    for (const uint32_t id : ids)
        EXPECT_EQ(english.count(id), 1u) << "no English string " << id;
    EXPECT_NE(english[CONV_TEXT_PERSONALITY_RESPONSE].find(u"%str1%"), std::u16string::npos);
    EXPECT_NE(english[CONV_TEXT_PERSONALITY_RESPONSE].find(u"%str2%"), std::u16string::npos);
    EXPECT_NE(english[CONV_TEXT_MORE_NEEDED].find(u"%num1%"), std::u16string::npos);
}

// The hero window's attribute panel names each attribute by its number and
// each effect by the attribute it comes from.
TEST(ContentDemoTextTest, TheStringsNameTheAttributesAndTheirEffects) {
    std::map<uint32_t, std::u16string> english;
    ASSERT_TRUE(ContentDemoTestEnglish(&english));
    const struct {
        uint32_t attribute;
        const char16_t* name;
        const char16_t* effect;
    } cases[] = {
        {CharClient::CHAR_ATTRIBUTE_POWER, u"Power", u"Attack"},
        {CharClient::CHAR_ATTRIBUTE_PRECISION, u"Precision", u"Critical Chance"},
        {CharClient::CHAR_ATTRIBUTE_TOUGHNESS, u"Toughness", u"Defense"},
        {CharClient::CHAR_ATTRIBUTE_VITALITY, u"Vitality", u"Health"},
        {CharClient::CHAR_ATTRIBUTE_CRIT_DAMAGE, u"Critical Damage", u"Critical Damage Bonus"},
        {CharClient::CHAR_ATTRIBUTE_HEALING, u"Healing Power", u"Healing Bonus"},
        {CharClient::CHAR_ATTRIBUTE_CONDITION_DMG, u"Condition Damage", u"Condition Damage Bonus"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(english[CONST_CHAR_TEXT_ATTRIBUTE_FIRST + c.attribute], c.name) << c.attribute;
        EXPECT_EQ(english[Ui::Equipment::EqpAttributeEffectNameText(c.attribute)], c.effect) << c.attribute;
    }
}

namespace {

// The shader's pack of the set, read from its description.
::testing::AssertionResult ContentDemoTestParsePack(const MaterialShaderDesc& shader, SMatPack* pack) {
    const std::string folder = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().materials + "/";
    const auto readFile = [](const std::string& path, std::string* text) {
        std::string error;
        return ToolReadText(path.c_str(), text, &error);
    };
    std::string error;
    if (!MatPackParse(ContentDemoMaterialText(shader), folder, readFile, pack, &error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// The register each input of the program with the usage is declared on, by
// usage index.
std::map<uint8_t, uint16_t> ContentDemoTestInputs(const SD3dShaderProgram& program, uint8_t usage) {
    std::map<uint8_t, uint16_t> registers;
    for (const SD3dShaderDecl& decl : program.decls)
        if (decl.reg.type == D3DSPR_INPUT && decl.usage == usage)
            registers[decl.usageIndex] = decl.reg.number;
    return registers;
}

}  // namespace

// A render state a material sets goes back to its default when the next
// material leaves it out; the device asserts on one without a default. So
// no pack of the interface sets such a state.
TEST(ContentDemoMaterialTest, EveryRenderStateAPackSetsHasADefault) {
    for (const MaterialShaderDesc& shader : MATERIAL_SHADER_TABLE) {
        SCOPED_TRACE(shader.name);
        SMatPack pack;
        ASSERT_TRUE(ContentDemoTestParsePack(shader, &pack));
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

// Each texture of a pack is sampled at its own texture coordinate set (the
// quad's texture rectangle of its slot): the vertex shader the device
// generates from the effect's texGen for the frame quads' vertices, of four
// sets, brings set n to the input the pixel shader reads texture n at.
TEST(ContentDemoMaterialTest, EachTextureIsSampledAtItsOwnCoordinateSet) {
    const uint32_t fvf = DX_FVF_POSITION | (TEXTURE_COUNT_MAX << DX_FVF_TEXCOUNT_SHIFT);
    const auto setCoord = [](uint32_t set) { return std::pair<float, float>(0.125f * (set + 1), 0.0625f * (set + 5)); };
    for (const MaterialShaderDesc& shader : MATERIAL_SHADER_TABLE) {
        SCOPED_TRACE(shader.name);
        SMatPack pack;
        ASSERT_TRUE(ContentDemoTestParsePack(shader, &pack));
        const SMatPackEffect& effect = pack.dx9.techniques.at(0).passes.at(0).effects.at(0);
        TFArray<uint32_t> generated, bindings;
        ASSERT_TRUE(DxGenVS(&generated, &bindings, 0, fvf, uint32_t(effect.texGen.size()), effect.texGen.data(), 0, 0,
                            0x300));
        SD3dShaderProgram vs, ps;
        ASSERT_EQ(D3dShaderParse(generated.Ptr(), D3D_SHADER_VERTEX, &vs), D3D_OK);
        ASSERT_EQ(D3dShaderParse(pack.dx9.shaders.at(effect.pixelShader).tokens.data(), D3D_SHADER_PIXEL, &ps), D3D_OK);
        STestVertexRun vertex;
        for (const auto& [set, reg] : ContentDemoTestInputs(vs, D3DDECLUSAGE_TEXCOORD)) {
            vertex.inputs[reg][0] = setCoord(set).first;
            vertex.inputs[reg][1] = setCoord(set).second;
        }
        ASSERT_TRUE(TestShaderRunVertex(vs, &vertex));
        STestPixelRun pixel;
        for (const auto& [usageIndex, reg] : ContentDemoTestInputs(ps, D3DDECLUSAGE_TEXCOORD)) {
            const float* written = TestShaderVertexOutput(vs, vertex, D3DDECLUSAGE_TEXCOORD, usageIndex);
            ASSERT_NE(written, nullptr) << "texcoord" << unsigned(usageIndex);
            std::copy(written, written + 4, pixel.inputs[reg]);
        }
        std::map<uint32_t, std::pair<float, float>> sampled;
        pixel.sampler = [&](const STestShaderSample& sample, float value[4]) {
            sampled[sample.sampler] = {sample.coord[0], sample.coord[1]};
            std::fill(value, value + 4, 1.0f);
        };
        ASSERT_TRUE(TestShaderRunPixel(ps, &pixel));
        ASSERT_EQ(sampled.size(), shader.textureCount);
        for (const auto& [texture, coord] : sampled)
            EXPECT_EQ(coord, setCoord(texture)) << "texture " << texture;
    }
}

namespace {

// The demo map's ground material, parsed from its source.
::testing::AssertionResult ContentDemoTestTerrainPack(SMatPack* pack) {
    const std::string folder = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources().terrainMaterials + "/";
    const auto readFile = [](const std::string& path, std::string* text) {
        std::string error;
        return ToolReadText(path.c_str(), text, &error);
    };
    std::string text, error;
    if (!readFile(folder + "Terrain.matpack", &text))
        return ::testing::AssertionFailure() << "no Terrain.matpack in " << folder;
    if (!MatPackParse(text, folder, readFile, pack, &error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// The output of the program with the usage and index: its register and
// write mask (none: register 0xFFFF).
std::pair<uint16_t, uint8_t> ContentDemoTestOutput(const SD3dShaderProgram& program, uint8_t usage, uint8_t index) {
    for (const SD3dShaderDecl& decl : program.decls)
        if (decl.reg.type == D3DSPR_OUTPUT && decl.usage == usage && decl.usageIndex == index)
            return {decl.reg.number, decl.reg.writeMask};
    return {0xFFFF, 0};
}

}  // namespace

// The ground takes the map's haze: the vertex shader the device generates
// from the effect's texGen writes the haze (premultiplied colour, amount in
// w) to the texture coordinate the pixel shader lays over the ground:
// ground x (1 - amount) + haze colour.
TEST(ContentDemoMaterialTest, TheGroundIsLaidUnderTheHaze) {
    SMatPack pack;
    ASSERT_TRUE(ContentDemoTestTerrainPack(&pack));
    const SMatPackEffect& effect = pack.dx9.techniques.at(0).passes.at(0).effects.at(0);
    const uint32_t fvf = DX_FVF_POSITION | DX_FVF_NORMAL | (2u << DX_FVF_TEXCOUNT_SHIFT);
    TFArray<uint32_t> generated, bindings;
    ASSERT_TRUE(DxGenVS(&generated, &bindings, 1u << VSKEY_HAZE_MODE_SHIFT, fvf, uint32_t(effect.texGen.size()),
                        effect.texGen.data(), 0, 0, 0x300));
    SD3dShaderProgram vs, ps;
    ASSERT_EQ(D3dShaderParse(generated.Ptr(), D3D_SHADER_VERTEX, &vs), D3D_OK);
    ASSERT_EQ(D3dShaderParse(pack.dx9.shaders.at(effect.pixelShader).tokens.data(), D3D_SHADER_PIXEL, &ps), D3D_OK);
    const std::map<uint8_t, uint16_t> inputs = ContentDemoTestInputs(ps, D3DDECLUSAGE_TEXCOORD);
    ASSERT_EQ(inputs.count(1), 1u);
    EXPECT_EQ(ContentDemoTestOutput(vs, D3DDECLUSAGE_TEXCOORD, 1).second, 0xF);

    struct Case {
        float amount;
        float haze[3];  // not premultiplied
    };
    const float grass[3] = {0.25f, 0.5f, 0.125f};
    for (const Case& c : {Case{0.0f, {0.9f, 0.8f, 0.7f}}, Case{0.5f, {0.75f, 0.5f, 1.0f}},
                          Case{1.0f, {0.9f, 0.8f, 0.7f}}}) {
        SCOPED_TRACE(c.amount);
        STestPixelRun pixel;
        // Material colour 1, no tint, no highlight; the page is all grass.
        std::fill(pixel.constants.f[0], pixel.constants.f[0] + 4, 1.0f);
        pixel.sampler = [&](const STestShaderSample& sample, float value[4]) {
            const float page[4] = {1.0f, 0.0f, 0.0f, 1.0f};
            const float layer[4] = {grass[0], grass[1], grass[2], 1.0f};
            std::copy(sample.sampler == 0 ? page : layer, (sample.sampler == 0 ? page : layer) + 4, value);
        };
        float* haze = pixel.inputs[inputs.at(1)];
        for (int i = 0; i < 3; ++i)
            haze[i] = c.haze[i] * c.amount;
        haze[3] = c.amount;
        ASSERT_TRUE(TestShaderRunPixel(ps, &pixel));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(pixel.colorOut[0][i], grass[i] * (1.0f - c.amount) + c.haze[i] * c.amount) << i;
        EXPECT_FLOAT_EQ(pixel.colorOut[0][3], 1.0f);
    }
}

// Each background scene's file and its picture come under their archive
// ids; without a scene named, no files come.
TEST(ContentDemoCutSceneTest, EachBackgroundSceneAndItsPictureComeUnderTheirArchiveIds) {
    ContentDemoSources sources;
    EXPECT_FALSE(sources.loginScene.empty());
    EXPECT_FALSE(sources.selectScene.empty());
    std::vector<ContentDemoFile> files;
    const std::string loginScene = sources.loginScene, selectScene = sources.selectScene;
    sources.loginScene.clear();
    sources.selectScene.clear();
    sources.createRaceSexScene.clear();
    sources.createProfessionScene.clear();
    const std::string storyScene = sources.storyScene;
    sources.storyScene.clear();
    ASSERT_TRUE(ContentDemoCutSceneFiles(ContentDemoSourceDir(), sources, &files));
    EXPECT_TRUE(files.empty());

    const struct {
        std::string ContentDemoSources::*scene;
        std::string name;
        uint32_t sceneId, pictureId;
    } cases[] = {
        {&ContentDemoSources::loginScene, loginScene, SCN_LOGIN_SCENE_FILE, 110896},
        {&ContentDemoSources::selectScene, selectScene, SCN_CHAR_SELECT_SCENE_FILE, 155863},
        {&ContentDemoSources::storyScene, storyScene, 155970, 155971},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentDemoSources one;
        one.loginScene.clear();
        one.selectScene.clear();
        one.createRaceSexScene.clear();
        one.createProfessionScene.clear();
        one.storyScene.clear();
        one.*c.scene = c.name;
        files.clear();
        ASSERT_TRUE(ContentDemoCutSceneFiles(ContentDemoSourceDir(), one, &files));
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0].baseId, c.sceneId);
        Cinema::CSceneFile scene;
        EXPECT_EQ(scene.Read(files[0].bytes.data(), uint32_t(files[0].bytes.size())), Cinema::ESceneFileError::NONE);
        EXPECT_EQ(files[1].baseId, c.pictureId);
    }
}

// Character creation starts its race and sex scene and one scene per
// profession: the demonstration set holds each of them, read as a scene
// file, and each picture a scene shows.
TEST(ContentDemoCutSceneTest, EveryCharacterCreationSceneIsInTheSet) {
    std::vector<ContentDemoFile> files;
    ASSERT_TRUE(ContentDemoCutSceneFiles(ContentDemoSourceDir(), ContentDemoSources(), &files));
    const auto find = [&](uint32_t id) -> const ContentDemoFile* {
        for (const ContentDemoFile& file : files)
            if (file.baseId == id)
                return &file;
        return nullptr;
    };
    std::vector<uint32_t> asked = {CHAR_CREATE_SCENE_FILE_RACE_SEX};
    for (uint32_t profession = 1; profession <= CHAR_CREATE_PROFESSIONS; ++profession)
        asked.push_back(CharCreateGetProfessionSceneFile(profession));
    for (const uint32_t id : asked) {
        SCOPED_TRACE(id);
        const ContentDemoFile* file = find(id);
        ASSERT_NE(file, nullptr);
        Cinema::CSceneFile scene;
        ASSERT_EQ(scene.Read(file->bytes.data(), uint32_t(file->bytes.size())), Cinema::ESceneFileError::NONE);
        ASSERT_NE(scene.Root(), nullptr);
        EXPECT_GT(scene.Root()->sequence.Count(), 0u);
    }
    for (const uint32_t picture : {155347u, 155505u})
        EXPECT_NE(find(picture), nullptr) << picture;
    // No file id comes twice.
    std::vector<uint32_t> ids;
    for (const ContentDemoFile& file : files)
        ids.push_back(file.baseId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}
