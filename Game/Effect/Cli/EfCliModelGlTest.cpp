// A model effect drawn on the surfaceless GL backend against its stored
// picture (Pictures/EfCliModelBlade.ppm beside this file): an effect whose
// model is a blade, attached to an arm at its hand bone, follows the hand
// of the posed arm. The eye at (0, 0, -3) sees x in [-3, 3] and y in
// [-1.5, 1.5] at z = 0 on 64 x 32 pixels.

#include "Core/Common/Prop.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelAnimGlTestFiles.h"
#include "Engine/Model/ModelGlTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Effect/Cli/EfCliAtlas.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliModelTestUtil.h"
#include "Game/Effect/Cli/EfCliModel.h"
#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Game/WorldView/WvMapTestUtil.h"
#include "Tests/TestPicture.h"

#include <cmath>
#include <memory>
#include <string>

namespace EffectClient {
namespace {

constexpr uint32_t kEfGlArmColour = 0xFF40C060;
constexpr uint32_t kEfGlBladeColour = 0xFFE06020;
constexpr float kEfGlBladeLength = 1.0f;

class EfCliModelGlTest : public NModel::CModelGlTest {
protected:
    EfCliModelGlTest()
        : m_effects("<EffectDef Name=\"Blade\" Type=\"Model\"><Model FileModel=\"1\" Attach=\"Hand\" Scale=\"1\"/>"
                    "</EffectDef>") {}

    // Whether the pixel over the point (x, y) of the plane z = 0 shows the
    // colour, within the rounding of the draw.
    static bool Shows(const std::string& rgb, float x, float y, uint32_t colour) {
        const float unit = float(kWidth) / 6;
        const size_t pixel = size_t(std::lround((1.5f - y) * unit)) * kWidth + size_t(std::lround((x + 3) * unit));
        const std::string bytes = {char(colour >> 16), char(colour >> 8), char(colour)};
        return TestCountDifferingPixels(rgb.substr(pixel * 3, 3), bytes, 3) == 0;
    }

    CEffectTestDefs m_effects;
    CEfModelTestHost m_host;
};

// The arm bent a sixteenth turn up; the blade effect on its hand follows
// the forearm.
TEST_F(EfCliModelGlTest, AnEffectModelFollowsTheHandItIsAttachedTo) {
    NModel::CModel* arm = Load(u"Models/EfGlArm.modl", ModelAnimGlTestFiles::ArmText("bone Hand Fore 1.4 0 0\n"),
                               kEfGlArmColour);
    // The effect's model file, put in the manager (its own model here is
    // not drawn).
    Load(u"fx/a.mdl",
         "skeleton Blade\nbone Grip - 0 0 0\n" +
             ModelAnimGlTestFiles::Strip("Grip", {{0.0f, {{0, 1.0f}}}, {kEfGlBladeLength, {{0, 1.0f}}}}),
         kEfGlBladeColour);
    ASSERT_TRUE(arm->m_model);

    CEffectArgs args;
    args.effectDef = m_effects.Get(u"Blade");
    args.durationMs = EFFECT_DURATION_UNLIMITED;
    auto effect = std::make_unique<CEffectModel>(args);
    NModel::ModelTestAdvanceFiles();
    auto* blade = static_cast<NModel::CModel*>(effect->GetModel());
    ASSERT_TRUE(blade && blade->m_model);
    CIGrMaterial* material = GrBuildColorMaterial(kEfGlBladeColour, 0, 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
    m_materials.push_back(material);
    GrModelSetMaterial(blade->m_model, material);

    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, Token64FromStr("Bend"));
    arm->PlayAnimation(0, &request);
    effect->Attach(&m_host, arm, arm, 0, true, false);
    effect->Advance(0.016f, Vec3{0.0f, 0.0f, -3.0f});
    ASSERT_TRUE(blade->IsLinked());
    arm->AdvanceAnimation(0.25f, false);
    arm->AnimateNow();
    arm->UpdateAppearance(0);
    blade->UpdateAppearance(0);
    const std::string rgb = DrawModels({arm->m_model, blade->m_model});
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Effect/Cli/Pictures/EfCliModelBlade.ppm", kWidth,
                                   kHeight, rgb, 2, 1));
    // The blade's middle half its length past the hand, along the forearm
    // turned 22.5 degrees.
    const float along = 1.4f + kEfGlBladeLength / 2;
    EXPECT_TRUE(Shows(rgb, along * 0.9238795f, along * 0.3826834f, kEfGlBladeColour)) << "the effect's blade";
    EXPECT_TRUE(Shows(rgb, -2.0f, 0.0f, kEfGlArmColour)) << "the arm";
    effect->Detach();
    effect.reset();
}

// The thread's effect context with its render-target atlas, in a map with
// a scene: a model effect with "UseRenderTarget" takes a slot for a
// snapshot of its target in the frame after it was attached, and gives it
// back when it is deleted.
TEST_F(EfCliModelGlTest, AnEffectWithUseRenderTargetTakesAnAtlasSlot) {
    CEffectTestDefs effects("<EffectDef Name=\"Snap\" Type=\"Model\" Flags=\"UseRenderTarget\">"
                            "<Model FileModel=\"1\" Attach=\"Hand\" Scale=\"1\"/></EffectDef>");
    NModel::CModel* arm = Load(u"Models/EfGlArm.modl", ModelAnimGlTestFiles::ArmText("bone Hand Fore 1.4 0 0\n"),
                               kEfGlArmColour);
    Load(u"fx/a.mdl", "skeleton Blade\nbone Grip - 0 0 0\n" +
                          ModelAnimGlTestFiles::Strip("Grip", {{0.0f, {{0, 1.0f}}}, {kEfGlBladeLength, {{0, 1.0f}}}}),
         kEfGlBladeColour);
    // The map lives in the client context's map slot.
    PropContext* prop = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(prop);
    auto map = std::make_unique<CWvTestMap>();
    CIGrScene* scene = GrSceneCreate();
    map->Get()->SetScene(scene);
    map->Get()->SetView(Vec3{0.0f, 0.0f, -3.0f}, Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, -1.0f, 0.0f});
    CEffectTestWorld world;
    IContext* context = EfCliContextGet();
    context->SetWorld(&world);
    context->CreateRenderTargets();
    CEffectRenderTargetAtlas* atlas = context->GetRenderTargetAtlas();
    EXPECT_TRUE(atlas && atlas->GetTexture());

    auto* effect = static_cast<CEffectModel*>(
        static_cast<CEffect*>(context->CreateEffect(effects.Get(u"Snap"), EFFECT_DURATION_UNLIMITED, false, false, nullptr)));
    NModel::ModelTestAdvanceFiles();
    arm->UpdateAppearance(0);
    effect->Attach(&m_host, arm, arm, 0, true, false);
    EXPECT_EQ(effect->GetRenderTargetSlot(), -1) << "the snapshot waits for the frame's pass";
    const bool shadowsBefore = PostProcIsEnabled(POST_FLAG_SHADOWS);
    context->Advance(0.016f);
    EXPECT_EQ(PostProcIsEnabled(POST_FLAG_SHADOWS), shadowsBefore) << "the pass gives bit 0x800 back";
    const int32_t slot = effect->GetRenderTargetSlot();
    EXPECT_GE(slot, 0);
    if (atlas) {
        EXPECT_FALSE(atlas->IsPassActive());
        EXPECT_TRUE(atlas->GetSlots().IsUsed(slot));
    }
    effect->Detach();
    context->DestroyEffect(effect, true);
    if (atlas) {
        EXPECT_FALSE(atlas->GetSlots().IsUsed(slot));
    }

    context->DestroyAllEffects();
    context->DestroyRenderTargets();
    context->SetWorld(nullptr);
    map->Get()->SetScene(nullptr);
    map.reset();
    scene->DecRef();
    PropContextSet(nullptr);
    PropContextDestroy(prop);
}

}  // namespace
}  // namespace EffectClient
