// Animation properties: batches of new and ended properties on models made
// from model pack descriptions, the fallback to the banks' values, the IK
// switches and settings, the type and "Cannot apply" messages and the
// level-of-detail values.

#include "Engine/Model/ModelAnimProperties.h"

#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKFoot.h"
#include "Engine/Model/ModelIKTerrain.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Services/Token/Token.h"
#include "Tests/LogCatcher.h"
#include "Tests/ScriptedGround.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NModel;

namespace {

// Properties are given in degrees and limits read back in radians, so 5 is expected as about
// 0.0873.
constexpr float kPropsTestDeg = 0.017453292f;

Token64 PropsToken(const char* text) { return Token64FromStr(text); }

ModelAnimProperty PropsBool(Token64 id, bool value) {
    return {id, MODEL_ANIM_PROP_BOOL, 0.0f, value ? 1u : 0u, nullptr};
}

// The float goes into val through the setter. Putting it in the initializer would convert the
// number to an integer and lose its fraction.
ModelAnimProperty PropsFloat(Token64 id, float value) {
    ModelAnimProperty property = {id, MODEL_ANIM_PROP_FLOAT, 0.0f, 0, nullptr};
    ModelAnimPropertySetFloat(&property, value);
    return property;
}

ModelAnimProperty PropsTok(Token64 id, Token64 value) { return {id, MODEL_ANIM_PROP_TOKEN64, 0.0f, value, nullptr}; }

// One call is one batch, so records that should work together must be in the same call. An empty
// list passes a count of 0 and its pointer is never read.
void PropsApply(CModel* model, const std::vector<ModelAnimProperty>& added,
                const std::vector<ModelAnimProperty>& ended = {}) {
    ModelAnimApplyProperties(model, uint32_t(added.size()), added.data(), uint32_t(ended.size()), ended.data());
}

// Reads the ankle tokens as they were handed over, in order. The model must already have IK data,
// since neither pointer is checked.
std::vector<Token64> PropsAnkles(const CModel* model) {
    const ModelIKFootData& foot = model->m_ikc->ikData->foot;
    return std::vector<Token64>(foot.deferredAnkles, foot.deferredAnkles + foot.deferredAnkleCount);
}

// The fields are in the order in which AimIKGetParams2 returns the limits, and the expected values
// in the cases rely on it.
struct PropsAimLimits {
    float yaw, pitchDown, pitchUp, minForward;
};

PropsAimLimits PropsGetAimLimits(const CModel* model) {
    PropsAimLimits limits = {};
    model->AimIKGetParams2(&limits.yaw, &limits.pitchDown, &limits.pitchUp, &limits.minForward);
    return limits;
}

// Compares only the end of each error, so text logged ahead of the message doesn't matter. The
// length is tested first, because the subtraction would wrap for a text shorter than the ending.
bool PropsSawEnding(const CLogCatcher& log, const std::u16string& ending) {
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        if (text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

class ModelAnimPropertiesTest : public CModelTest {
protected:
    // The tests register aim configurations through free functions, not on a model, so they are
    // cleared here to keep one test from seeing those of another. The base class is torn down
    // last.
    void TearDown() override {
        ModelIKClearAimConfigs();
        ModelAnimFallbackClear();
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    // A finalized model of the rig with the extra description lines (its
    // own bank's properties and clips).
    CModel* Model(const std::u16string& name, const std::string& extra) {
        // The extra lines follow the rig in the same description, so their properties end up in
        // the model's own bank and serve as its fallback values.
        return Finalized(Put(name, ModelPlaybackTestFiles::RigText() + extra));
    }
    // Gives the model a ground for foot IK and terrain orientation.
    void SetGround(CModel* model) { model->IKSetWorldCallback(CScriptedGround::ProbeCallback, &m_ground); }

    // Models hold its address as callback data, so it is a member of the fixture and outlives
    // every model a test releases.
    CScriptedGround m_ground;
};

// A clip that turns foot IK off over a bank that turns it on: the crossing
// turns it off, the clip's end restores the bank's value with the two
// default ankles.
TEST_F(ModelAnimPropertiesTest, AnEndedClipPropertyRestoresTheBanksValue) {
    // The bank says on and the clip says off at 0.25, so the state of foot IK shows which of the
    // two applied last.
    CModel* model = Model(u"Models/PropsJump.modl",
                          "property footik flag\n"
                          "animation Jump 1\nrot Hips 0 0 0 0 1\nanimprop footik flag 0 time 0.25\n");
    SetGround(model);
    model->FootIKEnable(CScriptedGround::ProbeCallback, &m_ground);
    const Token64 hips = PropsToken("Hips");
    // A single ankle that is not a default, so that the two default ankles at the end can only
    // come from the restore.
    model->FootIKSetAnkleTokens(1, &hips);
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, PropsToken("Jump"));
    request.playTime = 0.0f;  // once, to the end
    model->PlayAnimations(0, 1, &request);
    // One step of 0.5 passes the property at 0.25, which applies its 0 and calls FootIKDisable.
    model->AdvanceAnimation(0.5f, false);
    EXPECT_FALSE(model->IsFootIKOn()) << "crossed";
    // Steps until the clip has ended and the bank's value is back, with a limit of four so that a
    // missing restore fails the check below instead of looping forever.
    for (int i = 0; i < 4 && !model->IsFootIKOn(); ++i)
        model->AdvanceAnimation(0.5f, false);
    EXPECT_TRUE(model->IsFootIKOn()) << "restored when the clip ended";
    // The restored "footik" comes in a batch without ankle tokens, so AnimPropFinish sets the
    // first two defaults and Hips is gone.
    EXPECT_EQ(PropsAnkles(model), (std::vector<Token64>{DEFAULT_ANKLE_TOKENS[0], DEFAULT_ANKLE_TOKENS[1]}));
    // The ground has to survive switching off and on, because AnimPropTerrainOrient's counterpart
    // for foot IK passes on the callback found on the model.
    EXPECT_EQ(model->m_ikc->ikData->foot.callbackData, &m_ground);
    model->Release();
}

// The enable properties go first; ankles enter in the order applied; the
// default ankles are two, four for a quadruped.
TEST_F(ModelAnimPropertiesTest, FootIKBatchesSetTheirAnkles) {
    const Token64 thighL = PropsToken("Thigh_L"), thighR = PropsToken("Thigh_R");
    // The number sits in the top four bits, so 1ull << 60 makes "footikee01" and 2ull << 60 makes
    // "footikee02".
    const Token64 ee1 = MODEL_ANIM_PROP_FOOTIKEE | (1ull << 60), ee2 = MODEL_ANIM_PROP_FOOTIKEE | (2ull << 60);
    const Token64 ax1 = MODEL_ANIM_PROP_FOOTIKAX | (1ull << 60), ax2 = MODEL_ANIM_PROP_FOOTIKAX | (2ull << 60);
    const Token64 kneeX = 0x013AB218, kneeY = 0x275725BA;  // knee axes +x and +y
    const Vec3 kneeDefault = {0, 0, 1};
    // In each batch the enable comes last and the numbered tokens run backwards. The settings are
    // accepted only if the enable pass runs first, and the expected lists start with number 2
    // because batch order counts. Cases without knee axes expect the model's own default.
    const struct {
        const char* name;
        std::vector<ModelAnimProperty> batch;
        std::vector<Token64> ankles;
        Vec3 knees[2];
    } kCases[] = {
        {"ankles before the enable",
         {PropsTok(ee2, thighR), PropsTok(ee1, thighL), PropsBool(MODEL_ANIM_PROP_FOOT_IK, true)},
         {thighR, thighL},
         {kneeDefault, kneeDefault}},
        {"quadruped",
         {PropsBool(MODEL_ANIM_PROP_QUADRUPED, true), PropsBool(MODEL_ANIM_PROP_FOOT_IK, true)},
         {DEFAULT_ANKLE_TOKENS, DEFAULT_ANKLE_TOKENS + 4},
         {kneeDefault, kneeDefault}},
        {"biped with knee axes",
         {PropsTok(ax2, kneeY), PropsTok(ax1, kneeX), PropsBool(MODEL_ANIM_PROP_FOOT_IK, true)},
         {DEFAULT_ANKLE_TOKENS, DEFAULT_ANKLE_TOKENS + 2},
         {{0, 1, 0}, {1, 0, 0}}},
    };
    // The description is shared, but each case finalizes its own model, so ankles and axes of one
    // case can't reach the next.
    const std::u16string name = Put(u"Models/PropsFeet.modl", ModelPlaybackTestFiles::RigText());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CModel* model = Finalized(name);
        SetGround(model);
        PropsApply(model, c.batch);
        EXPECT_TRUE(model->IsFootIKOn());
        // A failed enable has already been reported above. The test only avoids null pointers
        // here, so that the model is still released.
        if (model->m_ikc && model->m_ikc->ikData) {
            EXPECT_EQ(PropsAnkles(model), c.ankles);
            EXPECT_EQ(model->m_ikc->ikData->foot.kneeAxis[0], c.knees[0]);
            EXPECT_EQ(model->m_ikc->ikData->foot.kneeAxis[1], c.knees[1]);
        }
        model->Release();
    }
}

// IKSPINEC needs terrain orientation; in a batch that turns it on it names
// the three spine bones of the model's properties.
TEST_F(ModelAnimPropertiesTest, SpineBonesNeedTerrainOrientation) {
    // The three bone names are properties of the model. The batches below carry only the
    // "ikspinec" switch.
    CModel* model = Model(u"Models/PropsSpine.modl",
                          "property ikspinec01 token Hips\nproperty ikspinec02 token Thigh_L\n"
                          "property ikspinec03 token Thigh_R\n");
    SetGround(model);
    {
        // The catcher lives only in this block, around the batch that is meant to be refused.
        CLogCatcher log;
        PropsApply(model, {PropsBool(MODEL_ANIM_PROP_IKSPINEC, true)});
        EXPECT_TRUE(PropsSawEnding(log, u"Cannot apply IKSPINEC: TerrainOrient disabled"));
        EXPECT_FALSE(model->IsTerrainOrientOn());
        // Either no terrain data was made or its bone list is empty. m_ikc itself isn't checked,
        // so this relies on SetGround having created it.
        EXPECT_TRUE(!model->m_ikc->m_terrainOrientData || model->m_ikc->m_terrainOrientData->spineBones.Count() == 0);
    }
    // "ikspinec" stands ahead of "torient" on purpose: it works only because the enable pass goes
    // first.
    PropsApply(model, {PropsBool(MODEL_ANIM_PROP_IKSPINEC, true), PropsBool(MODEL_ANIM_PROP_TERRAIN_ORIENT, true)});
    EXPECT_TRUE(model->IsTerrainOrientOn());
    const ModelIKTerrainOrientData* terrain = model->m_ikc->m_terrainOrientData;
    ASSERT_NE(terrain, nullptr);
    // Stops the test on a wrong count, since the next lines index three entries.
    ASSERT_EQ(terrain->spineBones.Count(), 3u);
    EXPECT_EQ(terrain->spineBones[0], PropsToken("Hips"));
    EXPECT_EQ(terrain->spineBones[1], PropsToken("Thigh_L"));
    EXPECT_EQ(terrain->spineBones[2], PropsToken("Thigh_R"));
    // Nothing in the batch names a ground, so it must be the one SetGround gave, read from the
    // model and passed back by AnimPropTerrainOrient.
    EXPECT_EQ(terrain->callbackData, &m_ground);
    EXPECT_EQ(terrain->smoothTime, 0.5f);
    EXPECT_EQ(terrain->probeBelow, 39.37f);
    // Turning it off leaves the probe alone.
    model->TerrainOrientSetParams(nullptr, Vec3{0, 0, 1}, 1.0f, 2.0f, 3.0f, nullptr, 4.0f);
    PropsApply(model, {PropsBool(MODEL_ANIM_PROP_TERRAIN_ORIENT, false)});
    EXPECT_FALSE(model->IsTerrainOrientOn());
    // 3.0 is the value set by hand just before. A 0.5 here would mean that switching off had set
    // the parameters again.
    EXPECT_EQ(terrain->smoothTime, 3.0f);
    model->Release();
}

// The clamp properties collect into two clamps while terrain orientation is
// on and are dropped silently while it is off.
TEST_F(ModelAnimPropertiesTest, TerrainClampsNeedTerrainOrientation) {
    const std::u16string name = Put(u"Models/PropsClamps.modl", ModelPlaybackTestFiles::RigText());
    // "torientfw" is left out on purpose, so that one limit shows its default.
    const std::vector<ModelAnimProperty> clamps = {PropsFloat(MODEL_ANIM_PROP_TERRAIN_CLAMP_AXIS1, 20.0f),
                                                   PropsFloat(MODEL_ANIM_PROP_TERRAIN_CLAMP_A0, 5.0f)};
    CModel* off = Finalized(name);
    {
        CLogCatcher log;
        PropsApply(off, clamps);
        EXPECT_EQ(off->TerrainOrientGetClampCount(), 0u);
        // The other IK settings log an error when their kind is off, but clamps don't.
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    }
    off->Release();

    CModel* model = Finalized(name);
    SetGround(model);
    std::vector<ModelAnimProperty> batch = clamps;
    // Added last, behind the clamps that need it, to show that its place in the batch doesn't
    // matter.
    batch.push_back(PropsBool(MODEL_ANIM_PROP_TERRAIN_ORIENT, true));
    PropsApply(model, batch);
    ASSERT_EQ(model->TerrainOrientGetClampCount(), 2u);
    Vec3 axes[2];
    float limitsA[2], limitsB[2];
    model->TerrainOrientGetClamps(2, axes, limitsA, limitsB);
    EXPECT_EQ(axes[0], (Vec3{0.0f, -1.0f, 0.0f}));
    EXPECT_EQ(axes[1], (Vec3{1.0f, 0.0f, 0.0f}));
    // "torientbk" at 5 sets only the A limit of the first axis, whose B limit keeps the default of
    // 10 degrees. "torientsd" at 20 sets both limits of the second axis.
    EXPECT_NEAR(limitsA[0], 5.0f * kPropsTestDeg, 1e-6f);
    EXPECT_NEAR(limitsA[1], 20.0f * kPropsTestDeg, 1e-6f);
    EXPECT_NEAR(limitsB[0], 0.17453294f, 1e-6f);
    EXPECT_NEAR(limitsB[1], 20.0f * kPropsTestDeg, 1e-6f);
    model->Release();
}

// AIMIKVCL sets both pitch limits, AIMIKHCL the yaw and both pitch limits
// from the second as read; the others stay.
TEST_F(ModelAnimPropertiesTest, AimLimitPropertiesReplaceTheirLimits) {
    const struct {
        ModelAnimProperty property;
        PropsAimLimits expected;
    } kCases[] = {
        {PropsFloat(MODEL_ANIM_PROP_AIMIKVCL, 30.0f), {0.1f, 0.5235988f, 0.5235988f, 0.4f}},
        {PropsFloat(MODEL_ANIM_PROP_AIMIKHCL, 45.0f), {0.7853982f, 0.3f, 0.3f, 0.4f}},
    };
    for (const auto& c : kCases) {
        CModel* model = ModelTestNewEmpty();
        model->AimIKEnable(true, 0.0f, false);
        // Four different starting values, so that each limit read back can be traced to where it
        // came from. For example, 30 degrees of AIMIKVCL gives 0.5235988 for both pitch limits,
        // while 0.1 and 0.4 stay.
        model->AimIKSetParams2(0.1f, 0.2f, 0.3f, 0.4f);
        PropsApply(model, {c.property});
        const PropsAimLimits limits = PropsGetAimLimits(model);
        EXPECT_FLOAT_EQ(limits.yaw, c.expected.yaw);
        EXPECT_FLOAT_EQ(limits.pitchDown, c.expected.pitchDown);
        EXPECT_FLOAT_EQ(limits.pitchUp, c.expected.pitchUp);
        EXPECT_FLOAT_EQ(limits.minForward, c.expected.minForward);
        model->Release();
    }
}

// A property whose kind of IK is off logs through the model and does
// nothing.
TEST_F(ModelAnimPropertiesTest, PropertiesOfAnIKKindThatIsOffAreRefused) {
    const struct {
        ModelAnimProperty property;
        const char16_t* message;
    } kCases[] = {
        {PropsTok(MODEL_ANIM_PROP_FOOTIKEE | (1ull << 60), 5), u"Cannot apply FOOTIKEEx: FootIk disabled"},
        {PropsTok(MODEL_ANIM_PROP_FOOTIKAX | (3ull << 60), 5), u"Cannot apply FOOTIKAXx: FootIk disabled"},
        {PropsFloat(MODEL_ANIM_PROP_AIMIKHCL, 10.0f), u"Cannot apply AIMIKHCL: AimIk disabled"},
        {PropsFloat(MODEL_ANIM_PROP_AIMIKVCL, 10.0f), u"Cannot apply AIMIKVCL: AimIk disabled"},
    };
    // One model serves all cases, because a refused property must leave it as it was. The check of
    // m_ikc in the loop confirms this after each case.
    CModel* model = Model(u"Models/PropsRefused.modl", "");
    for (const auto& c : kCases) {
        // A new catcher for each case, so a message from an earlier one can't satisfy the check.
        CLogCatcher log;
        PropsApply(model, {c.property});
        EXPECT_TRUE(PropsSawEnding(log, c.message)) << Token64ToStr(c.property.id);
        EXPECT_EQ(model->m_ikc, nullptr);
    }
    model->Release();
}

// A known property of the wrong type names its token and the type it needs
// and is ignored; unknown tokens are ignored silently.
TEST_F(ModelAnimPropertiesTest, AWrongTypeIsLoggedAndIgnored) {
    // Named because it is used twice: as a wrong type in the first case, and at the end with the
    // type it really has.
    ModelAnimProperty aimAsFloat = PropsFloat(MODEL_ANIM_PROP_AIM_IK, 1.0f);
    // "footikee04" as a float expects the type message and not "FootIk disabled", because the type
    // is checked before the state of the IK. The last three cases are unknown tokens: a foot token
    // counts only with a number from 1 to 4, so 5 and the bare base are ignored.
    const struct {
        ModelAnimProperty property;
        const char16_t* message;  // null: nothing
    } kCases[] = {
        {aimAsFloat, u"aimik anim property value must have a bool type"},
        {PropsTok(MODEL_ANIM_PROP_FOOT_IK, 1), u"footik anim property value must have a bool type"},
        {PropsBool(MODEL_ANIM_PROP_LOD_NEAR, true), u"lodpercent01 anim property value must have a float type"},
        {PropsFloat(MODEL_ANIM_PROP_AIM_CONFIG, 1.0f), u"aimikpreset anim property value must have a token64 type"},
        {PropsFloat(MODEL_ANIM_PROP_FOOTIKEE | (4ull << 60), 1.0f),
         u"footikee04 anim property value must have a token64 type"},
        {PropsBool(PropsToken("Unknown"), true), nullptr},
        {PropsTok(MODEL_ANIM_PROP_FOOTIKEE | (5ull << 60), 1), nullptr},
        {PropsTok(MODEL_ANIM_PROP_FOOTIKAX, 1), nullptr},
    };
    for (const auto& c : kCases) {
        CModel* model = ModelTestNewEmpty();
        CLogCatcher log;
        PropsApply(model, {c.property});
        // Compares the whole list of errors, so a second message fails as well, and a case with a
        // null message must log nothing.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  c.message ? std::vector<std::u16string>{c.message} : std::vector<std::u16string>{})
            << Token64ToStr(c.property.id);
        EXPECT_EQ(model->m_ikc, nullptr);
        // Shows that the refused "lodpercent01" left the distance at its default.
        EXPECT_EQ(model->m_lodDistances[0], 3500.0f);
        model->Release();
    }
    EXPECT_TRUE(ModelAnimCheckPropertyType(aimAsFloat, MODEL_ANIM_PROP_FLOAT));
}

// An ended aim configuration falls back to the bank's value, and without
// one to the configuration requested for the model; a new record of the
// same token wins over the fallback.
TEST_F(ModelAnimPropertiesTest, AnEndedAimConfigurationFallsBack) {
    const Token64 head[] = {PropsToken("Hips")};
    const float one[] = {1.0f};
    // Three configurations with different tokens, one for each source: Look is requested for the
    // model, Wide comes as a property and Banked from the bank.
    ModelIKRegisterAimConfig(1, head, PropsToken("Look"), 0, 0, 1.5f, 0.5f, 0.0f, 0.0f, one, one, one,
                             AIM_CONFIG_AIM_ON);
    ModelIKRegisterAimConfig(1, head, PropsToken("Wide"), 0, 0, 0.5f, 0.5f, 0.0f, 0.0f, one, one, one,
                             AIM_CONFIG_AIM_ON);
    ModelIKRegisterAimConfig(1, head, PropsToken("Banked"), 0, 0, 0.25f, 0.5f, 0.0f, 0.0f, one, one, one,
                             AIM_CONFIG_AIM_ON);
    const struct {
        const char* bankLine;
        Token64 restored;
    } kCases[] = {
        {"", PropsToken("Look")},
        {"property aimikpreset token Banked\n", PropsToken("Banked")},
    };
    // Its value of 0 is never applied, because only the token of an ended property is looked at.
    const ModelAnimProperty ended = PropsTok(MODEL_ANIM_PROP_AIM_CONFIG, 0);
    const ModelAnimProperty wide = PropsTok(MODEL_ANIM_PROP_AIM_CONFIG, PropsToken("Wide"));
    int index = 0;
    for (const auto& c : kCases) {
        // The two cases have different descriptions, so the index gives each its own file name,
        // ending in 0 and 1.
        CModel* model = Model(u"Models/PropsAim" + std::u16string(1, char16_t(u'0' + index++)) + u".modl", c.bankLine);
        model->AimIKEnable(true, 0.0f, false);
        // This is the requested configuration that the first case falls back to. Applying Wide as
        // a property must not change it, or Look couldn't come back.
        model->AimIKSetConfig(PropsToken("Look"));
        PropsApply(model, {wide});
        EXPECT_EQ(model->AimIKGetConfig(), PropsToken("Wide"));
        PropsApply(model, {}, {ended});
        EXPECT_EQ(model->AimIKGetConfig(), c.restored);
        PropsApply(model, {wide});
        // A marker set after Wide is in place. The next batch has the token both as new and as
        // ended, and the speed must still be 7 afterwards, so the ended entry has to be dropped
        // and not restored and then overwritten.
        model->AimIKSetTargetSpeed(7.0f);
        PropsApply(model, {wide}, {ended});
        EXPECT_EQ(model->AimIKGetConfig(), PropsToken("Wide")) << "the new value wins";
        EXPECT_EQ(model->m_ikc->ikData->aim.targetSpeed, 7.0f) << "nothing restored before it";
        model->Release();
    }
}

// Ended properties take the value of the last bank in list order that holds
// them (own bank, then the added banks newest first); an added bank's
// properties apply when it is ready.
TEST_F(ModelAnimPropertiesTest, TheLastBankInListOrderSuppliesTheValue) {
    // The model's own bank is first in the list, so its 10 is the weakest fallback and should
    // never be seen below.
    CModel* model = Model(u"Models/PropsBanks.modl", "property aimikvcl number 10\n");
    const std::string rig = ModelTestFiles::kRigBones;
    // The records around "aimikvcl" make the lookup search a table with more than one entry.
    const std::u16string older =
        Put(u"Models/PropsOlder.modl", rig + "property Aaa number 1\nproperty aimikvcl number 20\nproperty Zzz number 2\n");
    const std::u16string newer = Put(u"Models/PropsNewer.modl", rig + "property aimikvcl number 30\n");
    ModelTestAdvanceFiles();
    // Aim IK must be on before the banks are added, or their limits would be refused with an
    // error.
    model->AimIKEnable(true, 0.0f, false);
    model->AddAnimationBank(older.c_str());
    EXPECT_FLOAT_EQ(PropsGetAimLimits(model).pitchDown, 20.0f * kPropsTestDeg) << "applied when added";
    model->AddAnimationBank(newer.c_str());
    // A bank that has just been added applies its values at once, whatever its place in the list,
    // so the newer 30 replaces 20.
    EXPECT_FLOAT_EQ(PropsGetAimLimits(model).pitchDown, 30.0f * kPropsTestDeg);
    // The list now holds 10, 30 and 20: own bank, newer, older. The last one holding the token
    // wins, so the limit goes back to 20. The 0 in the ended record plays no part.
    PropsApply(model, {}, {PropsFloat(MODEL_ANIM_PROP_AIMIKVCL, 0.0f)});
    EXPECT_FLOAT_EQ(PropsGetAimLimits(model).pitchDown, 20.0f * kPropsTestDeg) << "the oldest added bank is last";
    model->Release();
}

// The level-of-detail properties take 0 to 1 and only replace a default.
TEST_F(ModelAnimPropertiesTest, LevelOfDetailPropertiesReplaceOnlyDefaults) {
    // One value below the range, one inside and one above, to show both ends of the clamp.
    const struct {
        float value, expected;
    } kCases[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}};
    for (const auto& c : kCases) {
        CModel* model = ModelTestNewEmpty();
        PropsApply(model, {PropsFloat(MODEL_ANIM_PROP_LOD_FAR, c.value)});
        // "lodpercent02" sets index 1 only, so the near distance keeps its default.
        EXPECT_EQ(model->m_lodDistances[0], 3500.0f);
        EXPECT_EQ(model->m_lodDistances[1], c.expected) << c.value;
        model->Release();
    }
    // Loading applies the bank's "lodpercent01" and clears the default flag for index 0 only.
    CModel* model = Model(u"Models/PropsLod.modl", "property lodpercent01 number 0.3\n");
    EXPECT_EQ(model->m_lodDistances[0], 0.3f) << "the bank's property at load";
    EXPECT_EQ(model->m_lodDistances[1], 7500.0f);
    // Both values come in one batch, but only the far one is taken: the near distance already lost
    // its default at load and keeps 0.3.
    PropsApply(model, {PropsFloat(MODEL_ANIM_PROP_LOD_NEAR, 0.6f), PropsFloat(MODEL_ANIM_PROP_LOD_FAR, 0.1f)});
    EXPECT_EQ(model->m_lodDistances[0], 0.3f) << "no longer the default";
    EXPECT_EQ(model->m_lodDistances[1], 0.1f);
    model->Release();
}

}  // namespace
