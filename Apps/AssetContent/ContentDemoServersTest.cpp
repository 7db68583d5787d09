// What the demo servers' gadgets, item on the ground and ranged creature
// name in the demonstration set: the gadget definitions (by Uid) with the
// box's type and name, their models among the set's files and the box's
// spawn clip; the dropped item's model with its drop clip; the
// creature's ranged skill with its projectile and impact effects.

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/DemoServers/DemoGadget.h"
#include "Apps/DemoServers/DemoMissile.h"
#include "Apps/ModelPack/ModelPack.h"
#include "Apps/ToolFiles.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    CONTENT_DEMO_SERVERS_TYPE_SPAWNED_GADGET = 76,
    CONTENT_DEMO_SERVERS_TYPE_EFFECT = 65,
    CONTENT_DEMO_SERVERS_EFFECT_PROJECTILE = 11,
    CONTENT_DEMO_SERVERS_EFFECT_IMPACT = 12,
    CONTENT_DEMO_SERVERS_ITEM_AXE = 105,
    // The Uids of the gadget definitions: the box, the turret, the chest.
    CONTENT_DEMO_SERVERS_BOX = 7601,
    CONTENT_DEMO_SERVERS_TURRET = 7602,
    CONTENT_DEMO_SERVERS_CHEST = 7603,
};

class ContentDemoServersTest : public testing::Test {
protected:
    const Content::IGadget* Gadget(uint32_t uid) const {
        const auto* def = static_cast<const Content::ISpawnedGadgetDef*>(
            CnContextGet()->FindByUid(CONTENT_DEMO_SERVERS_TYPE_SPAWNED_GADGET, uid));
        EXPECT_NE(def, nullptr) << uid;
        return def ? def->GetGadget() : nullptr;
    }

    CContentTestThreadContext m_thread;
    const CContentTestBuiltPacks m_packs{KX_CONTENT_PACK_DEMO_DIR, std::string(ContentDemoSourceDir()) +
                                                                       "/Apps/ContentPack/Demo/ContentKey.txt"};
};

// The clip names of a model description of the checkout.
std::vector<std::string> ContentDemoServersClips(const std::string& path) {
    std::string text, error;
    SModelPackDesc model;
    EXPECT_TRUE(ToolReadText((std::string(ContentDemoSourceDir()) + "/" + path).c_str(), &text, &error)) << error;
    EXPECT_TRUE(ModelPackParse(text, &model, &error)) << error;
    std::vector<std::string> clips;
    for (const auto& animation : model.animations)
        clips.push_back(animation.name);
    return clips;
}

}  // namespace

// The box the servers send is a Simple gadget with its name; its
// definition (Uid 7601) names the box's model; the turret throws the
// creature's spit; the chest is a container.
TEST_F(ContentDemoServersTest, TheGadgetDefinitionsNameTheirKindsAndTheBoxModel) {
    ASSERT_TRUE(m_packs.Loaded());
    const struct {
        uint32_t uid;
        uint32_t type;
        uint32_t textName;
    } cases[] = {
        {CONTENT_DEMO_SERVERS_BOX, DEMO_GADGET_BOX_TYPE, DEMO_GADGET_BOX_NAME_TEXT},
        {CONTENT_DEMO_SERVERS_TURRET, Content::GADGET_TYPE_TURRET, 61027},
        {CONTENT_DEMO_SERVERS_CHEST, Content::GADGET_TYPE_CONTAINER, 61028},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const Content::IGadget* gadget = Gadget(c.uid);
        ASSERT_NE(gadget, nullptr);
        EXPECT_EQ(gadget->GetType(), c.type);
        EXPECT_EQ(gadget->GetTextName(), c.textName);
        EXPECT_EQ(ExtractArchiveFileId(gadget->GetFileModel().GetStr(), nullptr),
                  uint32_t(CONTENT_DEMO_GADGET_SUPPLY_BOX_FILE_ID));
        EXPECT_GT(gadget->GetScale(), 0.0f);
    }
    const Content::IGadgetTurret* turret = Gadget(CONTENT_DEMO_SERVERS_TURRET)->GetGadgetTurret();
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->GetSkill(), nullptr);
    EXPECT_EQ(turret->GetSkill()->GetDataId(), uint32_t(DEMO_MISSILE_SKILL));
    EXPECT_GT(turret->GetRange(), 0.0f);
    EXPECT_NE(Gadget(CONTENT_DEMO_SERVERS_CHEST)->GetGadgetContainer(), nullptr);
    EXPECT_EQ(Gadget(CONTENT_DEMO_SERVERS_BOX)->GetGadgetTurret(), nullptr);
}

// The creature's ranged skill: its name, one projectile effect and one
// impact effect, both models of the set.
TEST_F(ContentDemoServersTest, TheRangedSkillHasItsProjectileAndImpactEffects) {
    ASSERT_TRUE(m_packs.Loaded());
    const Content::ISkillDef* skill = CnContextGet()->GetSkill(DEMO_MISSILE_SKILL);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetTextName(), 61025u);
    const struct {
        uint32_t list;
        const char16_t* name;
    } effects[] = {{CONTENT_DEMO_SERVERS_EFFECT_PROJECTILE, u"Kx2.Common.Effect.Thornback Spit Bolt"},
                   {CONTENT_DEMO_SERVERS_EFFECT_IMPACT, u"Kx2.Common.Effect.Thornback Spit Splash"}};
    for (const auto& e : effects) {
        SCOPED_TRACE(e.list);
        const Content::ISkillEffect* entry = skill->GetEffect(e.list, 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(skill->GetEffect(e.list, 1), nullptr) << "one";
        const Content::IEffectDef* effect = entry->GetName();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect, CnContextGet()->FindTyped(CONTENT_DEMO_SERVERS_TYPE_EFFECT, CStrPtr::Make(e.name)));
        ASSERT_EQ(effect->GetEffectType(), uint32_t(Content::EFFECT_TYPE_MODEL));
        EXPECT_EQ(ExtractArchiveFileId(effect->GetEffectModel()->GetFileModel().GetStr(), nullptr),
                  uint32_t(CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID));
        EXPECT_GT(effect->GetEffectModel()->GetScale(), 0.0f);
    }
    // The sparkle an item on the ground asks for.
    const auto* sparkle = static_cast<const Content::IEffectDef*>(CnContextGet()->FindTyped(
        CONTENT_DEMO_SERVERS_TYPE_EFFECT, CStrPtr::Make(u"Kx2.Common.Effect.Common Ground Sparkle On")));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->GetEffectType(), uint32_t(Content::EFFECT_TYPE_MODEL));
}

// The item the servers drop names its model; the box's model holds the
// spawn clip (reset), the axe's the drop clip (unlurk); both are files of
// the set.
TEST_F(ContentDemoServersTest, TheDroppedItemAndTheBoxHaveTheirModelsAndClips) {
    ASSERT_TRUE(m_packs.Loaded());
    const Content::IItemDef* axe = CnContextGet()->GetItem(CONTENT_DEMO_SERVERS_ITEM_AXE);
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(axe->GetTextName(), 61026u);
    ASSERT_NE(axe->GetItemWeapon(), nullptr);
    EXPECT_EQ(ExtractArchiveFileId(axe->GetItemWeapon()->GetFileModel().GetStr(), nullptr),
              uint32_t(CONTENT_DEMO_ITEM_THORNWOOD_AXE_FILE_ID));

    const ContentDemoSources sources;
    EXPECT_EQ(ContentDemoServersClips(sources.gadgetSupplyBox), std::vector<std::string>{"reset"});
    EXPECT_EQ(Token64FromStr("reset"), 0x142CCB2u) << "the spawn clip the visual gadget plays";
    EXPECT_EQ(Token64FromStr("zeropose"), DEMO_GADGET_STATE_SPAWN);
    EXPECT_EQ(ContentDemoServersClips(sources.itemThornwoodAxe), std::vector<std::string>{"unlurk"});
    EXPECT_EQ(Token64FromStr("unlurk"), 0x172AB1D5u) << "the drop clip the visual item plays";
    std::vector<ContentDemoFile> files;
    ASSERT_TRUE(ContentDemoServersFiles(ContentDemoSourceDir(), sources, &files));
    for (const uint32_t fileId : {CONTENT_DEMO_GADGET_SUPPLY_BOX_FILE_ID, CONTENT_DEMO_ITEM_THORNWOOD_AXE_FILE_ID}) {
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [fileId](const ContentDemoFile& file) {
            return file.baseId == fileId && file.name.ends_with(".modl") && !file.bytes.empty();
        })) << fileId;
    }
}
