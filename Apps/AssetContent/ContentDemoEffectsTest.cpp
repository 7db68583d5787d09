// The combat effects of the demonstration set: the warrior's first skill
// names a hit effect whose model is a file of the set, drawn by the set's
// effect material over art of the set; the hit flash, buff glow and
// condition tint are material effects that the character's effects find by
// name.

#include "Apps/ArtPack/ArtPack.h"
#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/ModelPack/ModelPack.h"
#include "Apps/ToolFiles.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentValue.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    CONTENT_DEMO_EFFECTS_TYPE_SKILL = 30,
    CONTENT_DEMO_EFFECTS_TYPE_EFFECT = 65,
    CONTENT_DEMO_EFFECTS_LIST_HIT = 7,  // the skill effect list a hit plays
};

std::string ContentDemoEffectsRead(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ToolReadText((std::string(ContentDemoSourceDir()) + "/" + path).c_str(), &text, &error)) << error;
    return text;
}

const Content::IEffectDef* ContentDemoEffectsFind(const Content::CContext* context, const char16_t* name) {
    return static_cast<const Content::IEffectDef*>(
        context->FindTyped(CONTENT_DEMO_EFFECTS_TYPE_EFFECT, CStrPtr::Make(name)));
}

}  // namespace

TEST(ContentDemoEffectsTest, TheWarriorsFirstSkillHitsWithTheBurstModelOfTheSet) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(ContentDemoSourceDir()) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    const Content::CContext* context = CnContextGet();
    const auto* skill = static_cast<const Content::ISkillDef*>(
        context->FindTyped(CONTENT_DEMO_EFFECTS_TYPE_SKILL, CStrPtr::Make(u"Kx2.Common.Skill.Ironbite Swing")));
    ASSERT_NE(skill, nullptr);
    const Content::ISkillEffect* hit = skill->GetEffect(CONTENT_DEMO_EFFECTS_LIST_HIT, 0);
    ASSERT_NE(hit, nullptr) << "the skill names a hit effect";
    EXPECT_EQ(skill->GetEffect(CONTENT_DEMO_EFFECTS_LIST_HIT, 1), nullptr) << "one";
    const Content::IEffectDef* effect = hit->GetName();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect, ContentDemoEffectsFind(context, u"Kx2.Common.Effect.Ironbite Hit"));
    ASSERT_EQ(effect->GetEffectType(), uint32_t(Content::EFFECT_TYPE_MODEL));
    const Content::IEffectModel* model = effect->GetEffectModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(ExtractArchiveFileId(model->GetFileModel().GetStr(), nullptr),
              uint32_t(CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID));
    EXPECT_GT(model->GetScale(), 0.0f);
    // Played once, a model effect lasts as long as its clip.
    EXPECT_EQ(model->GetSequence(), Token64FromStr(u"Burst"));
    // The physical hits of skills without a hit effect of their own show the
    // same burst.
    for (const char16_t* name :
         {u"Kx2.Common.Effect.Common Physical HitT", u"Kx2.Common.Effect.Common Physical CritT"}) {
        const Content::IEffectDef* physical = ContentDemoEffectsFind(context, name);
        ASSERT_NE(physical, nullptr);
        ASSERT_NE(physical->GetEffectModel(), nullptr);
        EXPECT_EQ(ExtractArchiveFileId(physical->GetEffectModel()->GetFileModel().GetStr(), nullptr),
                  uint32_t(CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID));
        EXPECT_EQ(physical->GetEffectModel()->GetSequence(), model->GetSequence());
    }

    // The effects the character plays by name: the flash of every hit, and
    // the standing effects of a buff and of a condition (unlimited while
    // the buff lasts, so they carry no duration of their own).
    struct {
        const char16_t* name;
        uint32_t operation;
        bool timed;
    } const materials[] = {
        {u"Kx2.Common.Effect.Common Hit Flash", Content::EFFECT_MATERIAL_OPERATION_BLEND, true},
        {u"Kx2.Common.Effect.Common Buff Glow", Content::EFFECT_MATERIAL_OPERATION_RIM_LIGHT, false},
        {u"Kx2.Common.Effect.Common Condition Tint", Content::EFFECT_MATERIAL_OPERATION_BLEND, false},
    };
    for (const auto& wanted : materials) {
        const Content::IEffectDef* def = ContentDemoEffectsFind(context, wanted.name);
        ASSERT_NE(def, nullptr);
        ASSERT_EQ(def->GetEffectType(), uint32_t(Content::EFFECT_TYPE_MATERIAL));
        const Content::IEffectMaterial* material = def->GetEffectMaterial();
        EXPECT_EQ(material->GetOperation(), wanted.operation);
        EXPECT_EQ(Time64Get(material->GetDuration()) > 0, wanted.timed);
        EXPECT_GT(Time64Get(material->GetBlendOut()), 0) << "it fades out";
        EXPECT_GT(material->GetColor().alpha, 0u) << "it shows";
    }
}

// The burst model is written into the set with its effect material pack,
// and its one material names that pack and samples art of the set.
TEST(ContentDemoEffectsTest, TheBurstModelIsDrawnByTheEffectMaterialOverArtOfTheSet) {
    const ContentDemoSources sources;
    std::vector<ContentDemoFile> files;
    ASSERT_TRUE(ContentDemoEffectFiles(ContentDemoSourceDir(), sources, &files));
    const auto has = [&files](uint32_t fileId, const char* ending) {
        return std::any_of(files.begin(), files.end(), [&](const ContentDemoFile& file) {
            return file.baseId == fileId && file.name.ends_with(ending) && !file.bytes.empty();
        });
    };
    EXPECT_TRUE(has(CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID, ".modl"));
    EXPECT_TRUE(has(CONTENT_DEMO_EFFECT_MATERIAL_FILE_ID, ".amat"));

    std::string error;
    SModelPackDesc model;
    ASSERT_TRUE(ModelPackParse(ContentDemoEffectsRead(sources.effectHitBurst), &model, &error)) << error;
    ASSERT_EQ(model.permutations.size(), 1u);
    ASSERT_EQ(model.permutations[0].materials.size(), 1u);
    const SModelPackMaterial& material = model.permutations[0].materials[0];
    EXPECT_TRUE(material.file.empty());
    EXPECT_EQ(material.fileId, uint32_t(CONTENT_DEMO_EFFECT_MATERIAL_FILE_ID));
    ASSERT_EQ(material.textures.size(), 1u);
    EXPECT_EQ(material.textures[0].fileId, uint32_t(CONTENT_DEMO_EFFECT_HIT_BURST_ART_FILE_ID));

    // The clip the hit effects play, long enough to be seen.
    ASSERT_EQ(model.animations.size(), 1u);
    EXPECT_EQ(model.animations[0].name, "Burst");
    EXPECT_GE(model.animations[0].duration, 0.5f);
    EXPECT_FALSE(model.animations[0].tracks.empty());

    SArtPackDesc art;
    ASSERT_TRUE(ArtPackParse(ContentDemoEffectsRead(sources.art), &art, &error)) << error;
    const auto image = std::find_if(art.images.begin(), art.images.end(), [](const SArtPackImage& a) {
        return a.fileId == CONTENT_DEMO_EFFECT_HIT_BURST_ART_FILE_ID;
    });
    ASSERT_NE(image, art.images.end());
    EXPECT_FALSE(image->shapes.empty());
}
