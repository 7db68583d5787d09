#include "Game/AgentView/AvSelectionEffect.h"

#include "Core/Common/Prop.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

using AvSelectValues = std::array<float, 4>;

// An agent of an id, type, radius and medium.
class CAvSelectTestAgent final : public IAgent {
public:
    CAvSelectTestAgent(uint32_t id, uint32_t type, float radius = 36.0f, uint32_t medium = 0)
        : m_id(id), m_type(type), m_radius(radius), m_medium(medium) {}
    uint32_t GetCategory() const override { return 0; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    float GetRadius() const override { return m_radius; }
    uint32_t GetMedium() override { return m_medium; }

private:
    uint32_t m_id;
    uint32_t m_type;
    float m_radius;
    uint32_t m_medium;
};

class CAvSelectTestSource final : public IAvSelectionSource {
public:
    IAgent* GetHoverSelection() override { return m_hover; }
    IAgent* GetAutoSelection() override { return m_auto; }
    IAgent* GetLockedSelection() override { return m_locked; }
    IAgent* GetSkillTargetSelection() override { return m_skill; }
    uint32_t GetAttitudeIndex(IAgent*) override { return m_attitude; }

    IAgent* m_hover = nullptr;
    IAgent* m_auto = nullptr;
    IAgent* m_locked = nullptr;
    IAgent* m_skill = nullptr;
    uint32_t m_attitude = 7;
};

// An owner of one effect: it gives its share back when it goes.
struct CAvSelectTestOwner {
    ~CAvSelectTestOwner() { AvSelectionEffectRelease(); }
    AvSelectionEffect effect;
};

struct AvSelectTestModelRelease {
    void operator()(NModel::CModel* model) const { model->Release(); }
};
using AvSelectTestModel = std::unique_ptr<NModel::CModel, AvSelectTestModelRelease>;

// A device with the circle's texture and material in the archive, a client
// context with the thread's map and its scene, the preferences with the
// selection effects shown, and the test's selection source.
class AvSelectionEffectTest : public CGrMaterialTest {
protected:
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_props);
        PrefInit();
        PrefSetFlagInternal(PREF_FLAG_SHOW_SELECTION_EFFECTS, 1);
        Store(AV_SELECT_CIRCLE_TEXTURE_FILE, GrTexFileTestQtex({4, 4}, 1, 3));
        GrMatTestHeader header;
        header.texCount = 1;
        Store(AV_SELECT_CIRCLE_MATERIAL_FILE, GrMatTestPack(header));
        m_scene = GrSceneCreate();
        auto* map = new NMap::CMap(u"maps/select", MAP_TYPE_CLIENT, 0, &m_modules);
        map->SetScene(m_scene);
        MapThunkSetMap(map);
        AvSetSelectionSource(&m_source);
        for (AvSelectTestModel& model : m_models)
            model.reset(NModel::ModelTestNewEmpty());
    }
    void TearDown() override {
        if (m_props) {
            for (AvSelectTestModel& model : m_models)
                model.reset();
            AvSetSelectionSource(nullptr);
            MapThunkDestroyMap();
            m_scene->DecRef();
            PropContextSet(nullptr);
            PropContextDestroy(m_props);
        }
        CGrMaterialTest::TearDown();
    }

    IModel* const* Models() {
        for (size_t i = 0; i < m_models.size(); ++i)
            m_modelPointers[i] = m_models[i].get();
        return m_modelPointers.data();
    }
    uint32_t Flags(size_t index) const { return m_models[index]->m_renderFlags; }
    void Update(CAvSelectTestOwner& owner, IAgent* agent, const Vec3& position = {}) {
        owner.effect.Update(agent, position, Models(), uint32_t(m_models.size()));
    }
    // Both pairs of outline colours get a mark that no update writes.
    static void MarkColors() {
        const float mark[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        PostProcSetSelectionColors(1, mark, mark);
        PostProcSetSelectionColors(2, mark, mark);
    }
    // Outline and interior of outline pair 1 or 2 as kept.
    static std::array<AvSelectValues, 2> Pair(uint32_t pair) {
        float colors[4][4];
        PostProcGetSelectionColors(colors);
        const unsigned row = 2 * (pair - 1);
        return {AvSelectValues{colors[row][0], colors[row][1], colors[row][2], colors[row][3]},
                AvSelectValues{colors[row + 1][0], colors[row + 1][1], colors[row + 1][2], colors[row + 1][3]}};
    }
    static bool Marked(uint32_t pair) { return Pair(pair)[0] == (AvSelectValues{-1.0f, -1.0f, -1.0f, -1.0f}); }
    static std::optional<AvSelectValues> Constant(CIGrModel* model, uint32_t id) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrVec4A* values = nullptr;
        GrSubmodelGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
        for (uint32_t i = 0; i < count; ++i)
            if (tokens[i] == id)
                return AvSelectValues{values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
        return std::nullopt;
    }
    static bool Enabled(CIGrModel* model) {
        return (model->m_submodel[0].flags & GrSubmodel::ENABLED) != 0;
    }
    static Transform CircleTransform() {
        Transform* palette = nullptr;
        EXPECT_GE(GrModelGetTransforms(AvSelectionEffectGetCircleModel(), &palette), 1u);
        return palette ? palette[0] : Transform{};
    }

    PropContext* m_props = nullptr;
    CMapModuleRegistry m_modules;
    CIGrScene* m_scene = nullptr;
    CAvSelectTestSource m_source;
    std::array<AvSelectTestModel, 2> m_models;
    std::array<IModel*, 2> m_modelPointers = {};
};

struct AvSelectStyleCase {
    const char* name;
    bool hover, autoSelected, locked, skill;
    uint32_t renderFlag;  // on both models; 0 for none
    uint32_t pair;        // the outline pair written; 0 for none
    float weight;
    float interior;
};

// The weights and styles by what the agent is to the selection.
TEST_F(AvSelectionEffectTest, WeightsAndStylesFollowTheSelections) {
    const AvSelectStyleCase cases[] = {
        {"nothing", false, false, false, false, 0, 0, 0.0f, 1.0f},
        {"hover", true, false, false, false, AV_SELECT_RENDER_HOVER, 2, 0.559f, 1.55f},
        {"hover and auto", true, true, false, false, AV_SELECT_RENDER_HOVER, 2, 0.559f, 1.55f},
        {"hover and locked", true, false, true, false, AV_SELECT_RENDER_HOVER, 2, 0.559f, 1.55f},
        {"auto", false, true, false, false, AV_SELECT_RENDER_SELECTION, 1, 0.378f, 1.0f},
        {"auto and locked", false, true, true, false, 0, 0, 0.0f, 1.0f},
        {"auto and skill target", false, true, false, true, 0, 0, 0.0f, 1.0f},
        {"locked", false, false, true, false, 0, 0, 0.0f, 1.0f},
        {"skill target", false, false, false, true, 0, 0, 0.0f, 1.0f},
    };
    CAvSelectTestAgent agent(4, AGENT_TYPE_CHAR);
    const Vec3 hostile = AvSelectionEffectOutlineColor(7);
    for (const AvSelectStyleCase& c : cases) {
        for (AvSelectTestModel& model : m_models)
            model->SetRenderFlags(0, true);
        m_source.m_hover = c.hover ? &agent : nullptr;
        m_source.m_auto = c.autoSelected ? &agent : nullptr;
        m_source.m_locked = c.locked ? &agent : nullptr;
        m_source.m_skill = c.skill ? &agent : nullptr;
        MarkColors();
        CAvSelectTestOwner owner;
        Update(owner, &agent);
        EXPECT_EQ(Flags(0), c.renderFlag) << c.name;
        EXPECT_EQ(Flags(1), c.renderFlag) << c.name;
        EXPECT_EQ(owner.effect.GetFlags() & AV_SELECT_APPLIED, c.renderFlag ? uint32_t(AV_SELECT_APPLIED) : 0u)
            << c.name;
        for (uint32_t pair : {1u, 2u}) {
            if (pair != c.pair) {
                EXPECT_TRUE(Marked(pair)) << c.name << " pair " << pair;
                continue;
            }
            EXPECT_EQ(Pair(pair)[0], (AvSelectValues{hostile.x, hostile.y, hostile.z, c.weight})) << c.name;
            EXPECT_EQ(Pair(pair)[1], (AvSelectValues{c.interior, c.interior, c.interior, 1.0f})) << c.name;
        }
    }
}

struct AvSelectColorCase {
    uint32_t attitude;
    Vec3 outline;
    Vec3 circle;
};

// The hover outline and the circle take the colours of the attitude index;
// an index out of range counts as "no controlled character".
TEST_F(AvSelectionEffectTest, OutlineAndCircleColoursFollowTheAttitude) {
    const AvSelectColorCase cases[] = {
        {0, {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f}},
        {1, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}},
        {2, {1.0f, 0.733f, 0.4f}, {1.0f, 0.733f, 0.4f}},
        {3, {0.125f, 0.6f, 0.949f}, {0.125f, 0.6f, 0.949f}},
        {4, {0.024f, 0.851f, 0.682f}, {0.024f, 0.851f, 0.682f}},
        {5, {0.314f, 0.878f, 0.314f}, {0.157f, 0.722f, 0.157f}},
        {6, {0.314f, 0.878f, 0.314f}, {0.157f, 0.722f, 0.157f}},
        {7, {0.914f, 0.314f, 0.314f}, {0.9f, 0.15f, 0.15f}},
        {8, {0.941f, 0.941f, 0.314f}, {0.945f, 0.945f, 0.1f}},
        {9, {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f}},
        {10, {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f}},
        {42, {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f}},
    };
    CAvSelectTestAgent agent(4, AGENT_TYPE_CHAR);
    m_source.m_hover = &agent;
    m_source.m_locked = &agent;
    CAvSelectTestOwner owner;
    for (const AvSelectColorCase& c : cases) {
        m_source.m_attitude = c.attitude;
        Update(owner, &agent);
        const AvSelectValues outline = Pair(2)[0];
        EXPECT_EQ((Vec3{outline[0], outline[1], outline[2]}), c.outline) << c.attitude;
        EXPECT_EQ(Constant(AvSelectionEffectGetCircleModel(), AV_SELECT_CIRCLE_COLOR_CONSTANT),
                  (AvSelectValues{c.circle.x, c.circle.y, c.circle.z, 1.0f}))
            << c.attitude;
    }
}

// Hover to auto switches the models from the hover flag to the selection
// flag, never both; when the agent is neither any more the next update
// takes the flag off. Moving the hover to another agent moves the flag.
TEST_F(AvSelectionEffectTest, StyleChangesMoveTheRenderFlags) {
    CAvSelectTestAgent first(4, AGENT_TYPE_CHAR);
    CAvSelectTestAgent second(5, AGENT_TYPE_CHAR);
    CAvSelectTestOwner owner;
    m_source.m_hover = &first;
    Update(owner, &first);
    EXPECT_EQ(Flags(0), uint32_t(AV_SELECT_RENDER_HOVER));
    EXPECT_EQ(owner.effect.GetFlags(), uint32_t(AV_SELECT_APPLIED));
    m_source.m_hover = nullptr;
    m_source.m_auto = &first;
    Update(owner, &first);
    EXPECT_EQ(Flags(0), uint32_t(AV_SELECT_RENDER_SELECTION));
    EXPECT_EQ(Flags(1), uint32_t(AV_SELECT_RENDER_SELECTION));
    EXPECT_EQ(owner.effect.GetFlags(), uint32_t(AV_SELECT_APPLIED | AV_SELECT_STYLE_SELECTION));
    m_source.m_auto = nullptr;
    Update(owner, &first);
    EXPECT_EQ(Flags(0), 0u);
    EXPECT_EQ(owner.effect.GetFlags() & AV_SELECT_APPLIED, 0u);

    // The second agent's models are others: a hover on it leaves these alone.
    m_source.m_hover = &first;
    Update(owner, &first);
    m_source.m_hover = &second;
    Update(owner, &first);
    EXPECT_EQ(Flags(0), 0u);
    EXPECT_EQ(Flags(1), 0u);
}

// With the preference clear an update does nothing at all; the flags stay
// until RemoveModels, which takes them off only while applied.
TEST_F(AvSelectionEffectTest, HiddenEffectsLeaveTheFlagsForRemoveModels) {
    CAvSelectTestAgent agent(4, AGENT_TYPE_CHAR);
    CAvSelectTestOwner owner;
    m_source.m_hover = &agent;
    Update(owner, &agent);
    PrefSetFlagInternal(PREF_FLAG_SHOW_SELECTION_EFFECTS, 0);
    m_source.m_hover = nullptr;
    m_source.m_auto = &agent;
    MarkColors();
    Update(owner, &agent);
    EXPECT_EQ(Flags(0), uint32_t(AV_SELECT_RENDER_HOVER));
    EXPECT_TRUE(Marked(1) && Marked(2));

    owner.effect.RemoveModels(Models(), 1);
    EXPECT_EQ(Flags(0), 0u);
    EXPECT_EQ(Flags(1), uint32_t(AV_SELECT_RENDER_HOVER));
    EXPECT_EQ(owner.effect.GetFlags(), uint32_t(AV_SELECT_APPLIED));
    owner.effect.ResetApplied();
    owner.effect.RemoveModels(Models(), 2);
    EXPECT_EQ(Flags(1), uint32_t(AV_SELECT_RENDER_HOVER));
    EXPECT_EQ(owner.effect.GetFlags(), 0u);
}

// A null agent is reported and changes nothing.
TEST_F(AvSelectionEffectTest, AnUpdateWithoutAnAgentIsRefused) {
    CAvSelectTestAgent agent(4, AGENT_TYPE_CHAR);
    m_source.m_hover = &agent;
    CAvSelectTestOwner owner;
    CLogCatcher log;
    MarkColors();
    Update(owner, nullptr);
    ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0].rfind(u"agent", 0), 0u);
    EXPECT_EQ(Flags(0), 0u);
    EXPECT_TRUE(Marked(2));
}

// The first share makes the circle in the map's scene with its tint, the
// others share it, the last one gone releases it.
TEST_F(AvSelectionEffectTest, TheCircleLivesWhileAnEffectLives) {
    EXPECT_EQ(AvSelectionEffectGetCircleModel(), nullptr);
    auto first = std::make_unique<CAvSelectTestOwner>();
    CIGrModel* circle = AvSelectionEffectGetCircleModel();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(AvSelectionEffectGetShareCount(), 1u);
    TFArray<CIGrModel*> models;
    GrSceneGetModels(m_scene, &models);
    EXPECT_EQ(std::vector<CIGrModel*>(models.begin(), models.end()), std::vector<CIGrModel*>{circle});
    EXPECT_EQ(Constant(circle, AV_SELECT_CIRCLE_TINT_CONSTANT), (AvSelectValues{1.0f, 1.0f, 1.0f, 1.0f}));

    auto second = std::make_unique<CAvSelectTestOwner>();
    EXPECT_EQ(AvSelectionEffectGetCircleModel(), circle);
    EXPECT_EQ(AvSelectionEffectGetShareCount(), 2u);
    first.reset();
    EXPECT_EQ(AvSelectionEffectGetCircleModel(), circle);
    second.reset();
    EXPECT_EQ(AvSelectionEffectGetShareCount(), 0u);
    EXPECT_EQ(AvSelectionEffectGetCircleModel(), nullptr);

    // Giving back a share that was never taken is reported and ignored.
    CLogCatcher log;
    AvSelectionEffectRelease();
    EXPECT_EQ(AvSelectionEffectGetShareCount(), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// Without a map the circle is made but is in no scene, with an Error line.
TEST_F(AvSelectionEffectTest, WithoutAMapSceneTheCircleIsInNoScene) {
    MapThunkDestroyMap();
    CLogCatcher log;
    CAvSelectTestOwner owner;
    ASSERT_NE(AvSelectionEffectGetCircleModel(), nullptr);
    ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0].rfind(u"scene", 0), 0u);
    TFArray<CIGrModel*> models;
    GrSceneGetModels(m_scene, &models);
    EXPECT_EQ(models.Count(), 0u);
}

struct AvSelectCircleCase {
    const char* name;
    CAvSelectTestAgent* locked;
    CAvSelectTestAgent* skill;
    bool shown;
};

// The circle shows for a locked (else skill) target that is a character
// on the ground; a gadget target or one in the air hides it, and so does
// no target.
TEST_F(AvSelectionEffectTest, TheCircleShowsOnlyUnderACharacterOnTheGround) {
    CAvSelectTestAgent character(4, AGENT_TYPE_CHAR);
    CAvSelectTestAgent flying(5, AGENT_TYPE_CHAR, 36.0f, 1);
    CAvSelectTestAgent gadget(6, AGENT_TYPE_GADGET);
    const AvSelectCircleCase cases[] = {
        {"character", &character, nullptr, true},  {"no target", nullptr, nullptr, false},
        {"skill target", nullptr, &character, true}, {"in the air", &flying, nullptr, false},
        {"gadget", &gadget, &character, false},      {"item", nullptr, &gadget, false},
    };
    CAvSelectTestOwner owner;
    CIGrModel* circle = AvSelectionEffectGetCircleModel();
    ASSERT_NE(circle, nullptr);
    for (const AvSelectCircleCase& c : cases) {
        m_source.m_locked = c.locked;
        m_source.m_skill = c.skill;
        AvSelectionEffectAdvanceShared(0.0f);
        EXPECT_EQ(Enabled(circle), c.shown) << c.name;
    }
    // A gadget target still places the circle under it.
    m_source.m_locked = &gadget;
    Update(owner, &gadget, {100.0f, -20.0f, 5.0f});
    const Transform placed = CircleTransform();
    EXPECT_EQ((Vec3{placed.m[0][3], placed.m[1][3], placed.m[2][3]}), (Vec3{100.0f, -20.0f, 5.0f}));
}

// The circle is radius + 10 wide and turns once every radius * 8 / 36
// seconds: half a turn later its axes are reversed, a whole turn later
// they are back.
TEST_F(AvSelectionEffectTest, TheCircleTurnsOnceEveryEightSecondsPer36Units) {
    CAvSelectTestOwner owner;
    for (const float radius : {36.0f, 72.0f}) {
        CAvSelectTestAgent agent(4, AGENT_TYPE_CHAR, radius);
        m_source.m_locked = &agent;
        const float period = radius * 8.0f / 36.0f;
        Update(owner, &agent);
        const Transform start = CircleTransform();
        const float scale = std::hypot(start.m[0][0], start.m[0][1]);
        EXPECT_NEAR(scale, radius + 10.0f, 1e-3f) << radius;
        AvSelectionEffectAdvanceShared(period / 2.0f);
        Update(owner, &agent);
        const Transform half = CircleTransform();
        AvSelectionEffectAdvanceShared(period / 2.0f);
        Update(owner, &agent);
        const Transform whole = CircleTransform();
        for (unsigned row = 0; row < 2; ++row) {
            for (unsigned column = 0; column < 2; ++column) {
                EXPECT_NEAR(half.m[row][column], -start.m[row][column], 0.02f) << radius;
                EXPECT_NEAR(whole.m[row][column], start.m[row][column], 0.02f) << radius;
            }
        }
    }
}

// An agent without a radius gets a still circle 10 wide instead of an
// endless spin, reported once.
TEST_F(AvSelectionEffectTest, AnAgentWithoutARadiusGetsAStillCircle) {
    CAvSelectTestOwner owner;
    CAvSelectTestAgent agent(4, AGENT_TYPE_CHAR, 0.0f);
    m_source.m_locked = &agent;
    CLogCatcher log;
    AvSelectionEffectAdvanceShared(1.0f);
    Update(owner, &agent);
    AvSelectionEffectAdvanceShared(1.0f);
    Update(owner, &agent);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    const Transform placed = CircleTransform();
    EXPECT_FLOAT_EQ(placed.m[0][0], 10.0f);
    EXPECT_FLOAT_EQ(placed.m[0][1], 0.0f);
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 4; ++column)
            EXPECT_TRUE(std::isfinite(placed.m[row][column]));
}

// The game's source reads the agent selection, and the attitude of the
// controlled character: 10 without one, 0 for its own agent, a character's
// by its attitude toward it.
TEST_F(AvSelectionEffectTest, TheGameSourceReadsTheSelectionAndTheControlledCharacter) {
    IAvSelectionSource* game = AvGetGameSelectionSource();
    AvSetSelectionSource(nullptr);
    EXPECT_EQ(AvGetSelectionSource(), game);
    IAgentSelection* selection = AgentSelectionContextGet();
    EXPECT_EQ(game->GetHoverSelection(), selection->GetHoverSelection());
    EXPECT_EQ(game->GetAutoSelection(), selection->GetAutoSelection());
    EXPECT_EQ(game->GetLockedSelection(), selection->GetLockedSelection());
    EXPECT_EQ(game->GetSkillTargetSelection(), selection->GetSkillTargetSelection());

    ChCliTest::CChCliTestAgent other(8, CharClient::CHAR_KIND_MONSTER);
    EXPECT_EQ(game->GetAttitudeIndex(&other), uint32_t(AV_SELECT_ATTITUDE_NO_CONTROLLED));
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&other);
    ASSERT_NE(character, nullptr);
    character->Finalize();
    ASSERT_TRUE(character->SetAttitudeTowardControlled(1));
    EXPECT_EQ(game->GetAttitudeIndex(controlled.Get()->GetAgent()), 0u);
    EXPECT_EQ(game->GetAttitudeIndex(&other), 7u);
    CharClientContext()->RemoveCharacter(character);
}

}  // namespace
