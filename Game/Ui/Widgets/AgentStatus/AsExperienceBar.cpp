/*
 * Draws and animates an experience bar that follows one character. SetCharacter subscribes to the
 * character's core stats, registers with the experience service and resets the fill;
 * LeaveCharacter undoes both subscriptions. The service's total, less the amounts still flying in
 * m_orbs, becomes the fill's goal in Refresh, which also starts a hold. Once the timer ends the
 * hold, each advance moves m_fill through StepFill, and UpdateProgress passes the result to the
 * progress child. Level texts are refreshed separately, from the service's level and the
 * character's effective level.
 */
#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t EXPERIENCE_BAR_MOUSE = 16;
constexpr uint32_t EXPERIENCE_BAR_PROGRESS_STYLE = 0x430;
constexpr uint32_t EXPERIENCE_BAR_TICKS = 9;
constexpr uint32_t EXPERIENCE_BAR_COLOR = 0xFFD19600;
constexpr uint32_t EXPERIENCE_BAR_TEXT_STYLE_FRAME = 16;
constexpr int32_t EXPERIENCE_BAR_TEXT_STYLE = 3;
constexpr uint32_t EXPERIENCE_BAR_TEXT_FLAGS = 0x40;
constexpr uint32_t EXPERIENCE_BAR_TEXT_COLOR = 0xFFECE5C9;
constexpr uint32_t EXPERIENCE_BAR_TIMER_HOLD = 0;
constexpr uint32_t EXPERIENCE_BAR_ART_SHADER = 1;
constexpr Vec2 EXPERIENCE_BAR_NATIVE = {1024, 10};
// The left and end sizes equal the picture areas inside the textures (56 - 4 = 52 by 24 - 2 = 22,
// and 24 by 20), so the art keeps its scale. OnMsg for FRAME_MSG_SIZED also uses both widths to
// place the progress bar; change them together with the picture rects.
constexpr float EXPERIENCE_BAR_LEFT_WIDTH = 52;
constexpr float EXPERIENCE_BAR_LEFT_HEIGHT = 22;
constexpr float EXPERIENCE_BAR_END_WIDTH = 24;
constexpr float EXPERIENCE_BAR_END_HEIGHT = 20;
constexpr float EXPERIENCE_BAR_TEXT_GAP = 5;
// Measured from the right edge to the middle of the next-level text, not to its edge.
constexpr float EXPERIENCE_BAR_NEXT_LEVEL_INSET = 15;
constexpr float EXPERIENCE_BAR_TOP_GAP = 2;
constexpr float EXPERIENCE_BAR_PROGRESS_HEIGHT = 10;
constexpr float EXPERIENCE_BAR_TWEEN_DONE = 0.001f;
constexpr float EXPERIENCE_BAR_DEGREES_TO_RADIANS = 0.017453292f;
constexpr char16_t EXPERIENCE_BAR_EFFECTIVE_COLOR[] = u"00A000";

// Subtracts but stops at 0, since an unsigned difference would wrap: 100 - 250 gives 0 here, not a
// value near four billion.
uint32_t AsExperienceMinus(uint32_t a, uint32_t b) {
    return a > b ? a - b : 0;
}

// Places a child of size (w, h) whose top-left corner lies at (x, top)
// from the parent's top-left; frames are placed from the bottom-left.
void AsExperiencePlaceFromTop(uint32_t child, float parentHeight, float x, float top, Vec2 size) {
    FrameSetPosAndSize(child, {x, parentHeight - top - size.y}, size);
}

}  // namespace

// The search starts at 2 so that level - 1, the start of the span, is at least level 1. A total
// equal to a threshold still belongs to the span it ends: 4000 gives 2, 4001 gives 3.
uint32_t AgentStatusExperienceLevelFor(uint32_t experience) {
    for (uint32_t level = 2; level <= EXPERIENCE_BAR_LEVEL_MAX; ++level) {
        if (ConstExperienceForLevel(level) >= experience)
            return level;
    }
    return EXPERIENCE_BAR_LEVEL_MAX;
}

Vec2 AgentStatusExperienceLaunchVelocity(Vec2 start, Vec2 target, float speed, float angleDegrees) {
    const Vec2 d = {target.x - start.x, target.y - start.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Coinciding points have no direction, and atan2(0, 0) would launch the sparkle along the bare
    // deviation angle. The negated comparison also catches a NaN length.
    if (!(length >= 1e-6f))
        return {0, 0};
    const float angle = std::atan2(d.y, d.x) + angleDegrees * EXPERIENCE_BAR_DEGREES_TO_RADIANS;
    // At a distance of 306 the clamped part is 206 / 412 = 0.5, so k is 0.55 and a speed of 400
    // becomes 220.
    const float k = 0.1f + 0.9f * std::clamp((length - 100.0f) / 412.0f, 0.0f, 1.0f);
    return {std::cos(angle) * speed * k, std::sin(angle) * speed * k};
}

namespace Ui::AgentStatus {

CExperienceBarFrame::CExperienceBarFrame() {
    SparklyContextGet()->AddNotify(this);
}

CExperienceBarFrame::~CExperienceBarFrame() {
    // Goes first, while the object is still whole, so that neither the core stats nor the service
    // keeps a pointer to it. It does nothing when no character is bound.
    LeaveCharacter();
    AnchorPointSetFlags(EXPERIENCE_BAR_ANCHOR_POINT, 0);
    SparklyContextGet()->RemoveNotify(this);
}

void CExperienceBarFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, EXPERIENCE_BAR_MOUSE);
    const uint32_t progress =
        FrameCreate(self, EXPERIENCE_BAR_PROGRESS_STYLE, EXPERIENCE_BAR_CHILD_PROGRESS, CtlProgressProc, nullptr);
    CtlProgressSetTickCount(progress, EXPERIENCE_BAR_TICKS);
    CtlProgressColors colors;
    CtlProgressColorsInit(&colors);
    colors.bar = EXPERIENCE_BAR_COLOR;
    CtlProgressSetColors(progress, colors);
    for (const uint32_t code : {EXPERIENCE_BAR_CHILD_LEVEL, EXPERIENCE_BAR_CHILD_NEXT_LEVEL}) {
        const uint32_t text = FrameCreate(self, EXPERIENCE_BAR_TEXT_STYLE_FRAME, code, CtlTextFrameProc, nullptr);
        if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
            control->SetStyle(EXPERIENCE_BAR_TEXT_STYLE);
            control->SetTextFlags(EXPERIENCE_BAR_TEXT_FLAGS);
            control->SetTextColor(EXPERIENCE_BAR_TEXT_COLOR);
        }
    }
    // Needs the text children created above. No character is bound yet, so ShowChildren then hides
    // all three children until SetCharacter binds one.
    RefreshLevelTexts();
    ShowChildren();
    AnchorPointSetFlags(EXPERIENCE_BAR_ANCHOR_POINT, ANCHOR_POINT_FLAG_USABLE);
}

// The bar and its texts wait for a character.
void CExperienceBarFrame::ShowChildren() const {
    for (const uint32_t code : {EXPERIENCE_BAR_CHILD_PROGRESS, EXPERIENCE_BAR_CHILD_LEVEL, EXPERIENCE_BAR_CHILD_NEXT_LEVEL}) {
        if (const uint32_t child = GetChildFrame(code))
            FrameShow(child, m_character != nullptr);
    }
}

void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if (!m_character)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    // y grows upward, so y1 is the top edge and the art hangs down from it, past a bar of natural
    // height: for a bar from 300 to 310 the left piece covers 288 to 310.
    const FrameRect left = {paint->x0, paint->y1 - EXPERIENCE_BAR_LEFT_HEIGHT, paint->x0 + EXPERIENCE_BAR_LEFT_WIDTH,
                            paint->y1};
    const FrameRect end = {paint->x1 - EXPERIENCE_BAR_END_WIDTH, paint->y1 - EXPERIENCE_BAR_END_HEIGHT, paint->x1,
                           paint->y1};
    UiArtDrawQuad(ThisFrame(), EXPERIENCE_BAR_ART_LEFT, EXPERIENCE_BAR_ART_SHADER, EXPERIENCE_BAR_ART_LEFT_SIZE, params,
                  UiImageRectForSubRect(left, EXPERIENCE_BAR_ART_LEFT_SIZE, EXPERIENCE_BAR_ART_LEFT_PICTURE), 0);
    UiArtDrawQuad(ThisFrame(), EXPERIENCE_BAR_ART_END, EXPERIENCE_BAR_ART_SHADER, EXPERIENCE_BAR_ART_END_SIZE, params,
                  UiImageRectForSubRect(end, EXPERIENCE_BAR_ART_END_SIZE, EXPERIENCE_BAR_ART_END_PICTURE), 0);
}

void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (!m_character || !param)
        return;
    // The hold stops only the fill. UpdateProgress still runs, so the waiting part of a gain
    // reaches the progress bar during the hold.
    if (!m_hold)
        StepFill(static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    UpdateProgress();
}

// A null param means the mouse left, which opens nothing. The numbers come from the core stats and
// not from m_fill, so they include experience whose sparkles are still flying.
void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (!param || !m_character)
        return;
    const CharClient::CCoreStats* coreStats = m_character->GetCoreStats();
    ASSERTMSG(coreStats, "coreStats");
    if (!coreStats)
        return;
    // The cap keeps level + 1 within CONST_LEVEL_MAX for the lookup of the span's end below.
    const uint32_t level = std::min<uint32_t>(coreStats->GetLevel(), CONST_LEVEL_MAX - 1);
    const uint32_t base = ConstExperienceForLevel(level);
    const char16_t* text = TextFormat(EXPERIENCE_BAR_TEXT_TOOL_TIP, TEXT_PARAM_NUMERIC1,
                                      AsExperienceMinus(coreStats->GetExperience(), base), TEXT_PARAM_NUMERIC1 + 1,
                                      AsExperienceMinus(ConstExperienceForLevel(level + 1), base), TEXT_PARAM_END);
    CtlTextRecord record{text};
    CtlDialogCreateToolTip(ThisFrame(), EXPERIENCE_BAR_CHILD_TOOL_TIP, {0, CtlTextFrameProc, &record});
}

void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) {
    const FrameRect rect = FrameGetRect(ThisFrame());
    AnchorPointSetPos(EXPERIENCE_BAR_ANCHOR_POINT, {rect.x0, rect.y1});
}

void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float width = sized->width;
    const float height = sized->height;
    if (const uint32_t level = GetChildFrame(EXPERIENCE_BAR_CHILD_LEVEL)) {
        const Vec2 size = FrameGetNativeSize(level);
        // Aligns the text's right edge at 52 - 5 = 47, so longer level texts grow to the left,
        // clear of the progress bar.
        AsExperiencePlaceFromTop(level, height, EXPERIENCE_BAR_LEFT_WIDTH - EXPERIENCE_BAR_TEXT_GAP - size.x,
                                 (height - size.y) / 2 + EXPERIENCE_BAR_TOP_GAP, size);
    }
    if (const uint32_t next = GetChildFrame(EXPERIENCE_BAR_CHILD_NEXT_LEVEL)) {
        const Vec2 size = FrameGetNativeSize(next);
        AsExperiencePlaceFromTop(next, height, width - EXPERIENCE_BAR_NEXT_LEVEL_INSET - size.x / 2,
                                 height / 2 + EXPERIENCE_BAR_TOP_GAP - size.y / 2, size);
    }
    if (const uint32_t progress = Progress()) {
        // A width of 1024 leaves 1024 - 52 - 24 = 948 for the progress bar. Below 76 the
        // difference would be negative, hence the floor of 0.
        const Vec2 size = {std::max(0.0f, width - EXPERIENCE_BAR_LEFT_WIDTH - EXPERIENCE_BAR_END_WIDTH),
                           EXPERIENCE_BAR_PROGRESS_HEIGHT};
        AsExperiencePlaceFromTop(progress, height, EXPERIENCE_BAR_LEFT_WIDTH, EXPERIENCE_BAR_TOP_GAP, size);
    }
}

void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = EXPERIENCE_BAR_NATIVE.x;
    msg->answer[1] = EXPERIENCE_BAR_NATIVE.y;
}

void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    if (static_cast<const FrameTimerMsg*>(param)->timerId == EXPERIENCE_BAR_TIMER_HOLD)
        m_hold = false;
}

void CExperienceBarFrame::OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*) {
    AnchorPointSetFlags(EXPERIENCE_BAR_ANCHOR_POINT, param ? uint32_t{ANCHOR_POINT_FLAG_USABLE} : 0u);
}

// Message ids below the character message are ignored silently; ids above it assert and change
// nothing.
void CExperienceBarFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId < AGENT_STATUS_MSG_SET_CHARACTER)
        return;
    if (hdr.msgId != AGENT_STATUS_MSG_SET_CHARACTER) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    SetCharacter(static_cast<CharClient::CCharacter*>(param));
}

// The bar is the experience service's bar while it has a character, so
// that the service follows a character only while there is one. A
// character whose core stats have not come is waited for like none: the
// HUD hands it again when they come.
void CExperienceBarFrame::SetCharacter(CharClient::CCharacter* character) {
    // A character refused for lack of core stats is never stored, so handing it over again passes
    // this test and can bind it.
    if (character == m_character)
        return;
    LeaveCharacter();
    CharClient::CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    if (coreStats) {
        m_character = character;
        coreStats->AddNotify(this);
        // Must come before Refresh and RefreshLevelTexts, which read the experience and level from
        // the service.
        ExperienceContextGet()->RegisterExperienceBar(this);
    }
    // Cleared before Refresh so that amounts meant for the previous character are not subtracted
    // from the new total. Sparkles still flying then arrive with unknown ids, which
    // OnSparkleArrived ignores.
    m_orbs.clear();
    Refresh(true);
    FrameInvalidate(ThisFrame());
    RefreshLevelTexts();
    ShowChildren();
}

void CExperienceBarFrame::LeaveCharacter() {
    if (!m_character)
        return;
    if (CharClient::CCoreStats* coreStats = m_character->GetCoreStats())
        coreStats->RemoveNotify(this);
    ExperienceContextGet()->UnregisterExperienceBar(this);
    // Cleared last because the core stats are reached through it. A null m_character also stops
    // painting, advancing and the tool tip.
    m_character = nullptr;
}

uint32_t CExperienceBarFrame::GetDisplayedExperience() const {
    const float span = float(m_fill.to) - float(m_fill.from);
    return uint32_t(double(m_fill.from) + double(span) * double(m_fill.tween.value));
}

// Recomputes the fill's goal and restarts the hold. A reset or a goal below the current one jumps
// there and looks the level up again; otherwise a new tween starts and the level is left for
// StepFill to raise.
void CExperienceBarFrame::Refresh(bool reset) {
    uint32_t inFlight = 0;
    for (const Orb& orb : m_orbs)
        inFlight += orb.amount;
    // Amounts in flight are held back: of a gain of 600 with 468 still flying, the goal rises by
    // only 132.
    const uint32_t a = AsExperienceMinus(ExperienceContextGet()->GetExperience(), inFlight);
    if (reset || a < m_fill.to) {
        m_fill.from = m_fill.to = a;
        m_fill.tween.value = m_fill.tween.target = m_fill.tween.velocity = 0;
        m_fill.level = AgentStatusExperienceLevelFor(a);
        m_fill.nextThreshold = ConstExperienceForLevel(m_fill.level);
    } else {
        // Starting from what is shown now avoids a jump when a gain interrupts a running fill. It
        // must be read before to and the tween value are overwritten, as GetDisplayedExperience
        // uses both.
        m_fill.from = GetDisplayedExperience();
        m_fill.to = a;
        m_fill.tween.value = 0;
        m_fill.tween.velocity = 0;
        m_fill.tween.target = 1;
    }
    m_hold = true;
    // Dropping the pending timer makes each refresh wait the full hold again; an older timer would
    // otherwise end it early.
    FrameKillTimer(ThisFrame(), EXPERIENCE_BAR_TIMER_HOLD);
    FrameSetTimer(ThisFrame(), EXPERIENCE_BAR_TIMER_HOLD, EXPERIENCE_BAR_HOLD_SECONDS);
}

void CExperienceBarFrame::StepFill(float seconds) {
    MathSmoothDampState& tween = m_fill.tween;
    if (tween.value != tween.target) {
        MathSmoothDamp(&tween, seconds);
        // Smooth damping only creeps up on its target, so the last thousandth is skipped. Moving
        // from to to while value returns to 0 keeps the displayed total at the goal and leaves the
        // tween idle.
        if (tween.target - tween.value <= EXPERIENCE_BAR_TWEEN_DONE) {
            tween.value = tween.target = tween.velocity = 0;
            m_fill.from = m_fill.to;
        }
    }
    // Raises at most one level per call, so a gain across several thresholds climbs over several
    // advances. Reaching a threshold exactly is enough here, and the cap at 80 keeps the last span
    // in place.
    if (GetDisplayedExperience() >= m_fill.nextThreshold && m_fill.level < EXPERIENCE_BAR_LEVEL_MAX) {
        ++m_fill.level;
        m_fill.nextThreshold = ConstExperienceForLevel(m_fill.level);
    }
}

void CExperienceBarFrame::UpdateProgress() const {
    CtlProgressRecord record{0, 0, 0};
    // The level is 0 until the first reset, and level - 1 would then wrap around.
    if (m_fill.level) {
        const uint32_t base = ConstExperienceForLevel(m_fill.level - 1);
        const uint32_t displayed = GetDisplayedExperience();
        // The three values are the shown part of the span, the part still to be filled and the
        // span's length. At level 13 with a settled total 100 above level 12's threshold, they are
        // 100, 0 and the distance between the two thresholds.
        record = {AsExperienceMinus(displayed, base), AsExperienceMinus(m_fill.to, displayed),
                  AsExperienceMinus(m_fill.nextThreshold, base)};
    }
    CtlProgressSet(Progress(), record);
}

void CExperienceBarFrame::RefreshLevelTexts() const {
    const uint32_t a = ExperienceContextGet()->GetLevel();
    const CharClient::CCoreStats* coreStats = m_character ? m_character->GetCoreStats() : nullptr;
    // Without core stats both levels count as equal, which selects the plain text. Level 12 with
    // effective level 40 takes the two-number form, 40 first.
    const uint32_t b = coreStats ? coreStats->GetEffectiveLevel() : a;
    const uint32_t level = GetChildFrame(EXPERIENCE_BAR_CHILD_LEVEL);
    if (a == b)
        CtlTextSetCodedText(level, TextFormat(EXPERIENCE_BAR_TEXT_LEVEL, TEXT_PARAM_NUMERIC1, a, TEXT_PARAM_END));
    else
        CtlTextSetCodedText(level, TextFormat(EXPERIENCE_BAR_TEXT_LEVELS, TEXT_PARAM_NUMERIC1, b,
                                              TEXT_PARAM_NUMERIC1 + 1, a, TEXT_PARAM_LITERAL1,
                                              EXPERIENCE_BAR_EFFECTIVE_COLOR, TEXT_PARAM_END));
    CtlTextSetCodedText(GetChildFrame(EXPERIENCE_BAR_CHILD_NEXT_LEVEL),
                        TextFormat(EXPERIENCE_BAR_TEXT_LEVEL, TEXT_PARAM_NUMERIC1,
                                   std::min<uint32_t>(a + 1, EXPERIENCE_BAR_LEVEL_MAX), TEXT_PARAM_END));
    // The texts are placed by their native size, which changes with their content, so the layout
    // has to be redone.
    FrameInvalidateLayout(ThisFrame());
}

// Launches a sparkle and lists its amount as in flight; m_fill is not touched, since Refresh does
// the accounting. The full amount is returned on every path, including failure.
uint32_t CExperienceBarFrame::AddBubble(const Vec2& screenPosition, float speed, uint32_t amount) {
    const uint32_t progress = Progress();
    ASSERTMSG(progress, "frameId");
    if (!progress)
        return amount;
    const FrameRect bar = FrameGetRect(progress);
    // Aims at the current end of the fill, at mid height: a bar from x 52 to 1000 at ratio 0.5
    // gives 526.
    const Vec2 target = {bar.x0 + (bar.x1 - bar.x0) * CtlProgressGetRatio(progress), (bar.y0 + bar.y1) / 2};
    // Turns the launch off the straight line to a random side; a random float of 0.5 gives 10
    // degrees.
    const float angle = (5.0f + 10.0f * RandomGetFloat()) * (RandomGetRange(0, 1) == 1 ? -1.0f : 1.0f);
    const Vec2 velocity = AgentStatusExperienceLaunchVelocity(screenPosition, target, speed, angle);
    const float start[2] = {screenPosition.x, screenPosition.y};
    const float end[2] = {target.x, target.y};
    const float launch[2] = {velocity.x, velocity.y};
    const uint32_t id = SparklyContextGet()->Spawn(start, end, launch);
    // Without a sparkle the amount joins the bar at once.
    if (id != SPARKLY_NO_SPARKLE)
        m_orbs.push_back({id, amount});
    return amount;
}

void CExperienceBarFrame::OnExperienceChanged(uint32_t) {
    Refresh(false);
    FrameInvalidate(ThisFrame());
    AuPlayUiSound(EXPERIENCE_BAR_SOUND_CHANGED);
}

void CExperienceBarFrame::OnLevelChanged(uint32_t) {
    FrameInvalidate(ThisFrame());
    RefreshLevelTexts();
}

// Ids not in m_orbs are ignored without sound or refresh.
void CExperienceBarFrame::OnSparkleArrived(uint32_t id) {
    const auto found = std::find_if(m_orbs.begin(), m_orbs.end(), [id](const Orb& orb) { return orb.id == id; });
    if (found == m_orbs.end())
        return;
    *found = m_orbs.back();
    // The last orb has filled the gap, as order in m_orbs does not matter. Removal must precede
    // Refresh, or the arrived amount would still be held back.
    m_orbs.pop_back();
    AuPlayUiSound(EXPERIENCE_BAR_SOUND_ARRIVED);
    Refresh(false);
}

void CExperienceBarFrame::OnLevelChanged(CharClient::CCharacter* character, uint32_t) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character != m_character)
        return;
    FrameInvalidate(ThisFrame());
    RefreshLevelTexts();
}

// Shares the level handler because RefreshLevelTexts reads both levels afresh and the previous
// level is not used.
void CExperienceBarFrame::OnEffectiveLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) {
    OnLevelChanged(character, previousLevel);
}

void CExperienceBarFrame::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character != m_character)
        return;
    // Unbinding also lets the same character be handed over again later, since SetCharacter skips
    // only the one currently bound. The old fill stays in m_fill, unseen, until that reset.
    LeaveCharacter();
    ShowChildren();
}

}  // namespace Ui::AgentStatus

void AgentStatusExperienceBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::AgentStatus::CExperienceBarFrame>::FrameProc(hdr, param, out);
}

// Goes through a frame message, so callers need only the frame id; OnControlMsg casts the pointer
// back and calls SetCharacter.
void AgentStatusExperienceBarSetCharacter(uint32_t frameId, CharClient::CCharacter* character) {
    FrameSendMsg(frameId, AGENT_STATUS_MSG_SET_CHARACTER, character, nullptr);
}
