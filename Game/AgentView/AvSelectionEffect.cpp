/*
 * Marks selected agents with an outline, an interior tint and a turning circle on the ground.
 * Update runs per agent: it asks the selection source how the agent is selected, sets render flags
 * on its models and hands the colours to the post-processing styles. One circle model serves all
 * effects, so only the primary target's Update places it, while AvSelectionEffectAdvanceShared
 * turns the clock and decides whether it shows. The constructor takes a share of that model and
 * AvSelectionEffectRelease gives one back; the two must balance for the circle to be freed.
 */
#include "Game/AgentView/AvSelectionEffect.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/IModel.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/Pref.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileNameTable.h"

namespace {

// The reported flag lives in m_flags together with AV_SELECT_APPLIED and
// AV_SELECT_STYLE_SELECTION, so its bit must stay different from theirs.
enum : uint32_t {
    // Load flags of the circle's texture.
    AV_SELECT_CIRCLE_TEXTURE_FLAGS = 0x60,
    // An effect whose owner's agent has no radius was reported once.
    AV_SELECT_RADIUS_REPORTED = 0x4,
};

// Outline and circle colours by attitude index.
constexpr Vec3 kAvSelectOutline[AV_SELECT_ATTITUDE_COUNT] = {
    {0.941f, 0.941f, 0.941f}, {1.0f, 0.0f, 1.0f},       {1.0f, 0.733f, 0.4f},     {0.125f, 0.6f, 0.949f},
    {0.024f, 0.851f, 0.682f}, {0.314f, 0.878f, 0.314f}, {0.314f, 0.878f, 0.314f}, {0.914f, 0.314f, 0.314f},
    {0.941f, 0.941f, 0.314f}, {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f},
};
// Entries 5 to 8 differ from the outline table, the others are equal: index 7 is (0.9, 0.15, 0.15)
// here and (0.914, 0.314, 0.314) there. Both tables need an entry for each attitude, as a missing
// one would be zero and so black.
constexpr Vec3 kAvSelectCircle[AV_SELECT_ATTITUDE_COUNT] = {
    {0.941f, 0.941f, 0.941f}, {1.0f, 0.0f, 1.0f},       {1.0f, 0.733f, 0.4f},     {0.125f, 0.6f, 0.949f},
    {0.024f, 0.851f, 0.682f}, {0.157f, 0.722f, 0.157f}, {0.157f, 0.722f, 0.157f}, {0.9f, 0.15f, 0.15f},
    {0.945f, 0.945f, 0.1f},   {0.941f, 0.941f, 0.941f}, {0.941f, 0.941f, 0.941f},
};

// The game's agent selection and controlled character.
class CAvSelectGameSource final : public IAvSelectionSource {
public:
    IAgent* GetHoverSelection() override { return AgentSelectionContextGet()->GetHoverSelection(); }
    IAgent* GetAutoSelection() override { return AgentSelectionContextGet()->GetAutoSelection(); }
    IAgent* GetLockedSelection() override { return AgentSelectionContextGet()->GetLockedSelection(); }
    IAgent* GetSkillTargetSelection() override { return AgentSelectionContextGet()->GetSkillTargetSelection(); }
    uint32_t GetAttitudeIndex(IAgent* agent) override {
        CharClient::CContext* context = CharClientContext();
        CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
        // Without a character context or a controlled character there is nobody to have an
        // attitude, and a table index of its own stands for that.
        return controlled ? controlled->GetVisibleAttitudeToward(agent) : uint32_t(AV_SELECT_ATTITUDE_NO_CONTROLLED);
    }
};

CAvSelectGameSource s_avSelectGameSource;
// Never null, because AvSetSelectionSource puts the game's source back when given null. The
// functions here rely on that and call through it without a check.
IAvSelectionSource* s_avSelectSource = &s_avSelectGameSource;
CIGrModel* s_selectionCircleModel = nullptr;
// Effects constructed less those released; the circle model is made on the step from 0 to 1 and
// freed on the step back to 0.
uint32_t s_avSelectShares = 0;
float s_avSelectTime = 0.0f;

uint32_t AvSelectAttitude(IAgent* agent) {
    const uint32_t attitude = s_avSelectSource->GetAttitudeIndex(agent);
    // A source may return any number, so one outside the tables becomes the index for no
    // controlled character. Update and PlaceCircle index the colour tables directly and depend on
    // this.
    return attitude < AV_SELECT_ATTITUDE_COUNT ? attitude : uint32_t(AV_SELECT_ATTITUDE_NO_CONTROLLED);
}

// The locked selection, else the skill target.
IAgent* AvSelectPrimaryTarget() {
    // Update and AvSelectionEffectAdvanceShared both choose through this function, so the agent
    // that places the circle is the one that decides whether it is shown.
    IAgent* locked = s_avSelectSource->GetLockedSelection();
    return locked ? locked : s_avSelectSource->GetSkillTargetSelection();
}

void AvSelectCreateCircle() {
    // The users of the model test it for null, so an effect without a circle still draws its
    // outline.
    s_selectionCircleModel =
        AvUtil::CreateArchiveDisc({AV_SELECT_CIRCLE_TEXTURE_FILE, AV_SELECT_CIRCLE_TEXTURE_FLAGS,
                                   AV_SELECT_CIRCLE_MATERIAL_FILE, -1.0f, AV_SELECT_CIRCLE_TINT_CONSTANT,
                                   "selection circle"});
}

bool AvSelectIsOne(const float color[4]) {
    // Exact comparison works because a plain interior is stored as the literal 1.0f and not
    // computed.
    return color[0] == 1.0f && color[1] == 1.0f && color[2] == 1.0f && color[3] == 1.0f;
}

void AvSelectSetColor(float out[4], const Vec3& rgb, float w) {
    out[0] = rgb.x;
    out[1] = rgb.y;
    out[2] = rgb.z;
    out[3] = w;
}

void AvSelectClearFlags(IModel* const* models, uint32_t modelCount) {
    for (uint32_t i = 0; i < modelCount; ++i)
        if (models[i])
            models[i]->ClearRenderFlags(AV_SELECT_RENDER_MASK, true);
}

}  // namespace

void AvSetSelectionSource(IAvSelectionSource* source) {
    s_avSelectSource = source ? source : &s_avSelectGameSource;
}

IAvSelectionSource* AvGetSelectionSource() {
    return s_avSelectSource;
}

IAvSelectionSource* AvGetGameSelectionSource() {
    return &s_avSelectGameSource;
}

Vec3 AvSelectionEffectOutlineColor(uint32_t attitude) {
    return kAvSelectOutline[attitude < AV_SELECT_ATTITUDE_COUNT ? attitude : AV_SELECT_ATTITUDE_NO_CONTROLLED];
}

Vec3 AvSelectionEffectCircleColor(uint32_t attitude) {
    return kAvSelectCircle[attitude < AV_SELECT_ATTITUDE_COUNT ? attitude : AV_SELECT_ATTITUDE_NO_CONTROLLED];
}

AvSelectionEffect::AvSelectionEffect() {
    // The count is tested before it is raised, so only the first effect creates the circle and
    // later ones share it.
    if (!s_avSelectShares++) {
        if (s_selectionCircleModel)
            LogMsg(LOG_SEVERITY_ERROR, "!s_selectionCircleModel");
        else
            AvSelectCreateCircle();
    }
}

void AvSelectionEffect::Update(IAgent* agent, const Vec3& position, IModel* const* models, uint32_t modelCount) {
    if (!agent) {
        LogMsg(LOG_SEVERITY_ERROR, "agent (selection effect update without an agent)");
        return;
    }
    if (!PrefGetFlag(PREF_FLAG_SHOW_SELECTION_EFFECTS))
        return;
    const uint32_t attitude = AvSelectAttitude(agent);
    const bool hover = s_avSelectSource->GetHoverSelection() == agent;
    const bool autoSelected = s_avSelectSource->GetAutoSelection() == agent;
    const bool targeted = s_avSelectSource->GetLockedSelection() == agent ||
                          s_avSelectSource->GetSkillTargetSelection() == agent;
    bool selectionStyle = true;
    if (hover || autoSelected || targeted) {
        // Hover wins over the other selections and uses the second outline style. An agent that is
        // only auto-selected gets AV_SELECT_AUTO_WEIGHT, while a targeted agent without hover gets
        // weight 0 even when it is auto-selected too.
        selectionStyle = !hover;
        const float weight = hover ? AV_SELECT_HOVER_WEIGHT : autoSelected && !targeted ? AV_SELECT_AUTO_WEIGHT : 0.0f;
        AvSelectSetColor(m_outlineColor, kAvSelectOutline[attitude], weight);
        const float interior = hover ? AV_SELECT_HOVER_INTERIOR : 1.0f;
        AvSelectSetColor(m_interiorColor, {interior, interior, interior}, 1.0f);
    }
    // Must come before the early return below. A target that is not hovered has outline weight 0
    // and interior 1, so nothing is left to show and the circle is its only mark. A skill target
    // gets no circle while another agent is locked.
    if (agent == AvSelectPrimaryTarget())
        PlaceCircle(agent, position, attitude);

    const bool show = m_outlineColor[3] != 0.0f || !AvSelectIsOne(m_interiorColor);
    if (!show) {
        // The flags come off once, on the first update with nothing to show; later updates skip
        // the models.
        if (m_flags & AV_SELECT_APPLIED) {
            AvSelectClearFlags(models, modelCount);
            m_flags &= ~uint32_t(AV_SELECT_APPLIED);
        }
        return;
    }
    const bool styleWas = (m_flags & AV_SELECT_STYLE_SELECTION) != 0;
    // Model flags are touched only when the style is new or has changed, whereas the colours below
    // are handed over on every update that shows something.
    if (!(m_flags & AV_SELECT_APPLIED) || selectionStyle != styleWas)
        ApplyStyle(models, modelCount, selectionStyle);
    if (selectionStyle)
        PostProcSetOutlineStyle1(m_outlineColor, m_interiorColor);
    else
        PostProcSetOutlineStyle2(m_outlineColor, m_interiorColor);
    // Recorded after ApplyStyle, since styleWas above must still tell of the previous update.
    m_flags = selectionStyle ? m_flags | AV_SELECT_STYLE_SELECTION : m_flags & ~uint32_t(AV_SELECT_STYLE_SELECTION);
    // Between updates: no outline, a plain interior.
    m_outlineColor[3] = 0.0f;
    // This is how a selection ends: if the agent is hovered in one update and not selected in the
    // next, that next update finds weight 0 and interior 1, and clears the models' flags.
    AvSelectSetColor(m_interiorColor, {1.0f, 1.0f, 1.0f}, 1.0f);
}

void AvSelectionEffect::ApplyStyle(IModel* const* models, uint32_t modelCount, bool selectionStyle) {
    const uint32_t set = selectionStyle ? AV_SELECT_RENDER_SELECTION : AV_SELECT_RENDER_HOVER;
    const uint32_t clear = selectionStyle ? AV_SELECT_RENDER_HOVER : AV_SELECT_RENDER_SELECTION;
    for (uint32_t i = 0; i < modelCount; ++i) {
        if (!models[i])
            continue;
        // The other style's flag goes first, so that a switch between hover and selection does not
        // leave a model with both.
        models[i]->ClearRenderFlags(clear, true);
        models[i]->AddRenderFlags(set, true);
    }
    m_flags |= AV_SELECT_APPLIED;
}

void AvSelectionEffect::PlaceCircle(IAgent* agent, const Vec3& position, uint32_t attitude) {
    if (!s_selectionCircleModel)
        return;
    // The attitude must already be within the table; Update passes it through AvSelectAttitude
    // first.
    const Vec3 colour = kAvSelectCircle[attitude];
    GrModelSetConstant(s_selectionCircleModel, AV_SELECT_CIRCLE_COLOR_CONSTANT, {{colour.x, colour.y, colour.z, 1.0f}});
    const float radius = agent->GetRadius();
    // One turn every radius * 8 / 36 seconds; an agent without a radius
    // (which would turn infinitely fast) gets a still circle.
    float angle = 0.0f;
    // Larger agents turn more slowly. With radius 36 a turn takes 8 seconds, so after 2 seconds
    // the angle is a quarter turn; with radius 18 a turn takes 4 seconds.
    if (radius > 0.0f)
        angle = s_avSelectTime * 2.0f * MATH_PI / (radius / 36.0f * 8.0f);
    else if (!(m_flags & AV_SELECT_RADIUS_REPORTED)) {
        LogMsg(LOG_SEVERITY_ERROR, "AvSelectionEffect: agent %u has no radius; its circle stands still",
               agent->GetAgentId());
        // Keeps the message from being logged again on each update. ResetApplied leaves this bit
        // alone, so it holds for the life of the effect.
        m_flags |= AV_SELECT_RADIUS_REPORTED;
    }
    // Starting from identity keeps a transform the caller has set out of the circle, and the pop
    // below gives it back. The model's transform must be set between the composing and the pop.
    // The scale is the radius plus a margin, so the circle has a size even at radius 0.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransComposeEuler(GR_TRANSFORM_WORLD, position, {0.0f, 0.0f, angle}, radius + AV_SELECT_CIRCLE_MARGIN);
    GrModelSetTransform(s_selectionCircleModel, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

void AvSelectionEffect::RemoveModels(IModel* const* models, uint32_t modelCount) {
    // For models that are leaving: their flags come off, but the effect still counts as applied
    // until ResetApplied is called.
    if (m_flags & AV_SELECT_APPLIED)
        AvSelectClearFlags(models, modelCount);
}

void AvSelectionEffect::ResetApplied() {
    // Touches no model. The next Update that has something to show then applies the style again to
    // the models it is given, which is needed when they have been replaced.
    m_flags &= ~uint32_t(AV_SELECT_APPLIED);
}

void AvSelectionEffectRelease() {
    // The count is unsigned, so lowering it from 0 would wrap to the largest value and the circle
    // would not be freed.
    if (!s_avSelectShares) {
        LogMsg(LOG_SEVERITY_ERROR, "AvSelectionEffectRelease: no share to give back");
        return;
    }
    // The count is lowered even when there is no model. From 2 it goes to 1 and the circle stays;
    // from 1 it goes to 0 and the circle is released.
    if (--s_avSelectShares || !s_selectionCircleModel)
        return;
    GrModelRelease(s_selectionCircleModel);
    // The next first effect expects null here, or it logs an error instead of creating a circle.
    s_selectionCircleModel = nullptr;
}

void AvSelectionEffectAdvanceShared(float dt) {
    // The clock runs even with no effect alive and is not reset when the circle is freed, so a new
    // circle starts at whatever angle the time gives.
    s_avSelectTime += dt;
    if (!s_avSelectShares || !s_selectionCircleModel)
        return;
    IAgent* target = AvSelectPrimaryTarget();
    // Only a character in medium 0 shows the circle. For another kind of target, such as a gadget,
    // Update still places it but it stays disabled, and with no target it is disabled as well.
    GrModelSetEnabled(s_selectionCircleModel,
                      target && target->GetMedium() == 0 && target->GetType() == AGENT_TYPE_CHAR);
}

CIGrModel* AvSelectionEffectGetCircleModel() {
    // Null while no effect holds a share. The caller gets no share of its own, so the pointer is
    // good only until the last release.
    return s_selectionCircleModel;
}

uint32_t AvSelectionEffectGetShareCount() {
    return s_avSelectShares;
}

float AvSelectionEffectGetTime() {
    return s_avSelectTime;
}
