/*
 * Turns combat tracker events into short texts that float at agents and remove themselves. The
 * manager gathers the facts of an event, has a text type and its numbers chosen, works out a place
 * in the world and creates a child frame, which it fills through messages. The frame then runs on
 * its own clock through fade in, hold and fade out, and its destruction hands its child code back
 * to the manager. On each positioning the manager asks the frame for its world position and
 * projects it to the screen; the visible band stored there also shapes where later texts start.
 * The free functions keep no state of their own.
 */
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <algorithm>
#include <cmath>

namespace {

// One past the last valid type. It means both that an event has no text and that a frame has not
// been given its type yet, and such a frame neither ages nor paints.
constexpr uint32_t COMBAT_EVENT_NO_TEXT = AGENT_STATUS_COMBAT_EVENT_TYPES;
// Elapsed time is a sum of float steps and can land a hair below a phase boundary; this slack
// counts the boundary as reached.
constexpr float COMBAT_EVENT_PHASE_SLACK = 0.00001f;

// The text type of a health loss by the flag order: bit 0, bit 1, bit 2,
// none.
uint32_t CombatEventLossType(uint32_t first, uint32_t flags) {
    if (flags & 1)
        return first;
    if (flags & 2)
        return first + 1;
    if (flags & 4)
        return first + 2;
    return first + 3;
}

// Rounds half up to a whole number: 12.5 gives 13 and 0.4 gives 0. Zero, negative and NaN amounts
// give 0 before the cast, because converting a negative float to an unsigned integer is undefined.
uint32_t CombatEventAmount(float amount) {
    return amount > 0 ? uint32_t(amount + 0.5f) : 0;
}

// Target mine gives the first type, else source mine the second.
uint32_t CombatEventByMine(const CombatEventFacts& f, uint32_t targetType, uint32_t sourceType) {
    return f.targetMine ? targetType : f.sourceMine ? sourceType : COMBAT_EVENT_NO_TEXT;
}

// Maps the tracker's event type to a text type, and writes the numbers and the source flag into
// the choice on the way. Whatever a case does not write keeps the defaults the caller has set. The
// "mine" facts include owned agents, whereas the "controlled" ones hold for the controlled agent
// alone.
uint32_t CombatEventTypeOf(const CombatEventFacts& f, CombatEventChoice* c) {
    switch (f.trackerType) {
        case 0: return CombatEventByMine(f, 1, 0);
        case 1: c->atSource = true; return 5;
        case 5: return CombatEventByMine(f, 10, 9);
        case Ui::COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT:
            // Written as a negated comparison so that a NaN amount is refused together with zero
            // and losses.
            if (!f.targetMine || !(f.amount > 0))
                return COMBAT_EVENT_NO_TEXT;
            c->first = CombatEventAmount(f.amount);
            c->second = CombatEventAmount(f.secondAmount);
            return AGENT_STATUS_COMBAT_EVENT_TYPE_EXPERIENCE;
        case Ui::COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT:
            // An adjustment of exactly 0 is not a heal; it takes the loss path and shows the digit
            // 0.
            if (f.amount > 0) {
                c->first = CombatEventAmount(f.amount);
                return AGENT_STATUS_COMBAT_EVENT_TYPE_HEAL;
            }
            c->first = CombatEventAmount(-f.amount);
            // A loss of -37.4 with flags 2 on a target of mine gives the number 37 and type 14. If
            // the target is not mine the source must be, since the caller has refused events where
            // neither is.
            return f.targetMine ? CombatEventLossType(13, f.flags) : CombatEventLossType(17, f.flags);
        case 8: return CombatEventByMine(f, 22, 21);
        case Ui::COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT:
            if (!f.targetMine || !(f.amount > 0))
                return COMBAT_EVENT_NO_TEXT;
            c->first = CombatEventAmount(f.amount);
            return AGENT_STATUS_COMBAT_EVENT_TYPE_KARMA;
        case 10: return f.targetControlled ? 29 : COMBAT_EVENT_NO_TEXT;
        case 11: return f.sourceControlled ? 28 : COMBAT_EVENT_NO_TEXT;
        case 12:
            c->atSource = true;
            c->first = f.count;
            return AGENT_STATUS_COMBAT_EVENT_TYPE_COUNT;
        // The target is tested first, so an event whose source and target are both the controlled
        // agent gives 32, not 31.
        case 13: return f.targetControlled ? 32 : f.sourceControlled ? 31 : COMBAT_EVENT_NO_TEXT;
        case 14: return f.targetControlled ? 34 : f.sourceMine ? 33 : COMBAT_EVENT_NO_TEXT;
        case 17: return f.targetControlled ? 36 : f.sourceMine ? 35 : COMBAT_EVENT_NO_TEXT;
        case 18: return f.targetControlled ? 38 : f.sourceControlled ? 37 : COMBAT_EVENT_NO_TEXT;
        default: return COMBAT_EVENT_NO_TEXT;
    }
}

// Pairs a text type with its look: label text id, label colour, digit atlas and animation, in that
// order.
struct CombatEventLookRow {
    uint32_t type;
    CombatEventLook look;
};
// Animation type 3 stands for "0 when the cause is a buff, else 1".
constexpr uint32_t COMBAT_EVENT_BY_CAUSE = 3;
// An atlas of 0 means the text has no digits, and a label of 0 that the table supplies no words.
// Types without a row, such as 2, end in the assert of AgentStatusCombatEventLook, so a type newly
// returned by CombatEventTypeOf needs a row here as well.
constexpr CombatEventLookRow kCombatEventLooks[] = {
    {0, {48051, COMBAT_EVENT_RED, 0, 1}},
    {1, {47497, COMBAT_EVENT_GREY, 0, 1}},
    {5, {191255, COMBAT_EVENT_GREY, 0, 1}},
    {9, {48809, COMBAT_EVENT_RED, 0, 1}},
    {10, {46866, COMBAT_EVENT_GREY, 0, 1}},
    {11, {225285, COMBAT_EVENT_YELLOW, COMBAT_EVENT_ATLAS_EXPERIENCE, 2}},
    {12, {0, 0, COMBAT_EVENT_ATLAS_HEAL, 1}},
    {13, {0, 0, COMBAT_EVENT_ATLAS_DAMAGE_TAKEN, COMBAT_EVENT_BY_CAUSE}},
    {14, {47059, COMBAT_EVENT_RED, COMBAT_EVENT_ATLAS_DAMAGE_TAKEN, COMBAT_EVENT_BY_CAUSE}},
    {15, {47091, COMBAT_EVENT_RED, COMBAT_EVENT_ATLAS_DAMAGE_TAKEN, COMBAT_EVENT_BY_CAUSE}},
    {16, {0, 0, COMBAT_EVENT_ATLAS_DAMAGE_TAKEN, COMBAT_EVENT_BY_CAUSE}},
    {17, {0, 0, COMBAT_EVENT_ATLAS_DAMAGE_DEALT, COMBAT_EVENT_BY_CAUSE}},
    {18, {46742, COMBAT_EVENT_GREY, COMBAT_EVENT_ATLAS_DAMAGE_DEALT, COMBAT_EVENT_BY_CAUSE}},
    {19, {47166, COMBAT_EVENT_GREY, COMBAT_EVENT_ATLAS_DAMAGE_DEALT, COMBAT_EVENT_BY_CAUSE}},
    {20, {0, 0, COMBAT_EVENT_ATLAS_DAMAGE_DEALT, COMBAT_EVENT_BY_CAUSE}},
    {21, {48718, COMBAT_EVENT_RED, 0, 1}},
    {22, {47154, COMBAT_EVENT_GREY, 0, 1}},
    {23, {0, 0, COMBAT_EVENT_ATLAS_KARMA, 2}},
    {28, {47807, COMBAT_EVENT_RED, 0, 1}},
    {29, {46955, COMBAT_EVENT_GREY, 0, 1}},
    {30, {0, COMBAT_EVENT_GREY, COMBAT_EVENT_ATLAS_EXPERIENCE, 2}},
    {31, {47432, COMBAT_EVENT_RED, 0, 1}},
    {32, {48994, COMBAT_EVENT_GREY, 0, 1}},
    {33, {49636, COMBAT_EVENT_RED, 0, 1}},
    {34, {49635, COMBAT_EVENT_GREY, 0, 1}},
    {35, {47672, COMBAT_EVENT_RED, 0, 1}},
    {36, {48160, COMBAT_EVENT_GREY, 0, 1}},
    {37, {47109, COMBAT_EVENT_RED, 0, 1}},
    {38, {47168, COMBAT_EVENT_GREY, 0, 1}},
};

bool CombatEventMarksExperience(uint32_t type) {
    return type == AGENT_STATUS_COMBAT_EVENT_TYPE_EXPERIENCE || type == AGENT_STATUS_COMBAT_EVENT_TYPE_KARMA;
}

// The digits of the value, least significant first.
void CombatEventAppendDigits(uint32_t value, std::vector<uint32_t>* row) {
    // A do loop, so that 0 still gives one digit. 120 gives 0, 2, 1; each digit's value is also
    // its cell number in the atlas.
    do {
        row->push_back(value % 10);
        value /= 10;
    } while (value);
}

// A missing cause counts as no buff.
bool CombatEventCauseIsBuff(const Content::ISkillDef* cause) {
    return cause && cause->GetType() == Content::SKILL_TYPE_BUFF;
}

}  // namespace

bool AgentStatusCombatEventChoose(const CombatEventFacts& facts, CombatEventChoice* choice) {
    *choice = {COMBAT_EVENT_NO_TEXT, 0, 0, false};
    // The choice has been reset above, so the caller finds defined contents even when this returns
    // false.
    if (!facts.sourceMine && !facts.targetMine)
        return false;
    choice->type = CombatEventTypeOf(facts, choice);
    return choice->type != COMBAT_EVENT_NO_TEXT;
}

// Looks the type up and resolves the animation that depends on the cause, so callers never see the
// placeholder 3. An unknown type asserts and gets a look without label or digits.
CombatEventLook AgentStatusCombatEventLook(uint32_t type, bool causeIsBuff) {
    for (const CombatEventLookRow& row : kCombatEventLooks) {
        if (row.type != type)
            continue;
        CombatEventLook look = row.look;
        if (look.animation == COMBAT_EVENT_BY_CAUSE)
            look.animation = causeIsBuff ? 0 : 1;
        return look;
    }
    ASSERT_ALWAYS("No valid case for switch variable 'm_type'");
    return {0, 0, 0, 1};
}

// Builds both rows from right to left, the order in which DrawRow lays them out. Experience with
// 120 and a bonus of 15 gives the upper row mark, 0, 2, 1 and the lower row mark, 5, 1. A second
// number of 0 leaves the lower row empty.
CombatEventGlyphs AgentStatusCombatEventGlyphs(uint32_t type, uint32_t first, uint32_t second) {
    CombatEventGlyphs glyphs;
    const bool marked = CombatEventMarksExperience(type);
    if (marked)
        glyphs.upper.push_back(COMBAT_EVENT_CELL_TRAILING_MARK);
    if (second) {
        if (marked)
            glyphs.lower.push_back(COMBAT_EVENT_CELL_TRAILING_MARK);
        CombatEventAppendDigits(second, &glyphs.lower);
    }
    // A marked row already holds its mark, so a first number of 0 adds no digit to it. An unmarked
    // row would be empty and shows 0 instead.
    if (first || glyphs.upper.empty())
        CombatEventAppendDigits(first, &glyphs.upper);
    // The health losses of my own agents. The mark is appended last and so ends up leftmost,
    // before the digits.
    if (type >= 13 && type <= 16)
        glyphs.upper.push_back(COMBAT_EVENT_CELL_LEADING_MARK);
    return glyphs;
}

// The narrowing is taken off both sides here and off the texture rectangle in
// AgentStatusCombatEventCellUv. The two must agree, or the glyphs would be drawn stretched or
// squeezed.
float AgentStatusCombatEventCellWidth(uint32_t cell) {
    return cell == COMBAT_EVENT_CELL_TRAILING_MARK ? COMBAT_EVENT_CELL_SIZE.x
                                                   : COMBAT_EVENT_CELL_SIZE.x - 2 * COMBAT_EVENT_CELL_NARROWING;
}

FrameRect AgentStatusCombatEventCellUv(uint32_t cell) {
    if (cell >= COMBAT_EVENT_CELLS) {
        ASSERT_ALWAYS("No valid case for switch variable 'glyphCell'");
        return {0, 0, 0, 0};
    }
    FrameRect uv = UiAtlasCellUv(cell, COMBAT_EVENT_ATLAS_SIZE, COMBAT_EVENT_CELL_SIZE);
    if (cell != COMBAT_EVENT_CELL_TRAILING_MARK) {
        // The narrowing is in texels, and dividing by the atlas width turns it into a texture
        // coordinate.
        const float inset = COMBAT_EVENT_CELL_NARROWING / COMBAT_EVENT_ATLAS_SIZE.x;
        uv.x0 += inset;
        uv.x1 -= inset;
    }
    return uv;
}

// Gives the fade in, hold and fade out times in seconds, then the scales at the start, at full
// opacity and at the end. Animation 0 lasts 0.45 s in all; animation 1 lasts 0.45 s, or 0.7 s with
// a label, which is held longer.
CombatEventPhases AgentStatusCombatEventPhases(uint32_t animation, bool hasLabel) {
    switch (animation) {
        case 0: return {0.2f, 0.15f, 0.1f, 0.25f, 0.45f, 0.25f};
        case 1: return {0.05f, hasLabel ? 0.5f : 0.25f, 0.15f, 1.2f, 0.9f, 0.75f};
        case 2: return {0.2f, 0.75f, 0.4f, 0.6f, 0.75f, 0.85f};
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'm_animationType'");
            return {0.05f, 0.25f, 0.15f, 1, 1, 1};
    }
}

// Tests the phases from the last to the first, so each branch may assume the later ones have not
// begun. For animation 0, 0.1 s is half of the fade in: alpha 0.5 and scale 0.25 + 0.5 * 0.2 =
// 0.35. At 0.4 s half of the fade out is over, and both values are the same again.
CombatEventMoment AgentStatusCombatEventMomentAt(const CombatEventPhases& p, float elapsed) {
    if (p.Total() <= elapsed)
        return {true, 0, p.scaleEnd};
    if (elapsed + COMBAT_EVENT_PHASE_SLACK >= p.fadeIn + p.hold) {
        const float alpha = 1 - (elapsed - p.fadeIn - p.hold) / p.fadeOut;
        return {false, alpha, p.scaleEnd + alpha * (p.scaleFull - p.scaleEnd)};
    }
    if (p.fadeIn <= elapsed + COMBAT_EVENT_PHASE_SLACK)
        return {false, 1, p.scaleFull};
    const float alpha = elapsed / p.fadeIn;
    return {false, alpha, p.scaleStart + alpha * (p.scaleFull - p.scaleStart)};
}

// Caps the first step at the fade in time, so a long frame right after creation cannot use up the
// text's life unseen. With a fade in of 0.05 s, a first step of 0.3 s counts as 0.05 s.
float AgentStatusCombatEventStep(const CombatEventPhases& phases, bool firstAdvance, float elapsed) {
    return firstAdvance ? std::min(elapsed, phases.fadeIn) : elapsed;
}

Vec3 AgentStatusCombatEventPathAt(uint32_t animation, const CombatEventPhases& phases, const Vec3& start,
                                  const Vec3& end, float elapsed) {
    // The clamp keeps the text on its path even when the time runs past the total.
    const float t = std::clamp(elapsed / phases.Total(), 0.0f, 1.0f);
    Vec3 at = {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t, start.z + (end.z - start.z) * t};
    if (animation != 0)
        return at;
    // An arc: up fast, then back down towards the end.
    const float m = (phases.fadeIn + phases.hold) / phases.Total();
    float a = 0;
    // Only the height follows the arc; x and y stay linear. For animation 0, m is 0.35 / 0.45,
    // about 0.78. The rise slows down to reach the full height at t = m, where both branches give
    // a = 1, so there is no jump. At t = 1 the text has sunk back to a = 2m - 1, about 0.56 of the
    // rise.
    if (t < m) {
        const float r = 1 - t / m;
        a = 1 - r * r;
    } else {
        const float u = (t - m) / (1 - m);
        a = 1 + u * u * (2 * m - 2);
    }
    at.z = start.z + a * (end.z - start.z);
    return at;
}

// Squeezes an agent's span on the screen into the visible band, about the band's centre, and
// applies the result to the world foot and height. Screen y grows upward here. For foot 100, head
// 500 and band 0 to 400, the head moves to 400 and the foot to 133.3, so the height shrinks to two
// thirds.
void AgentStatusCombatEventFitBand(float footScreenY, float headScreenY, float bandBottom, float bandTop,
                                   Vec3* foot, float* height) {
    // An empty band, or a head that is not above the foot, leaves the agent's span as it is; the
    // check also keeps the divisions by span below valid.
    const float span = headScreenY - footScreenY;
    if (bandTop <= bandBottom || !(span > 0))
        return;
    const float centre = (bandBottom + bandTop) / 2;
    float newFoot = footScreenY;
    float newHead = headScreenY;
    if (newHead > bandTop && newHead > centre) {
        const float g = (bandTop - centre) / (newHead - centre);
        newHead = bandTop;
        newFoot = centre + (newFoot - centre) * g;
    }
    if (newFoot < bandBottom && newFoot < centre) {
        const float g = (bandBottom - centre) / (newFoot - centre);
        newFoot = bandBottom;
        newHead = centre + (newHead - centre) * g;
    }
    // The new ends as fractions of the old span. They are carried over to the world height as if
    // screen height grew evenly with it.
    const float fFoot = (newFoot - footScreenY) / span;
    const float fHead = (newHead - footScreenY) / span;
    // The foot must move before the height is scaled, because the fraction refers to the old
    // height. Up is negative z.
    foot->z -= *height * fFoot;
    *height *= fHead - fFoot;
}

// The range of heights, as fractions of the agent's height above its foot, and the sideways
// scatter as a fraction of its radius. Other agents have texts above the head at 1.25 to 1.5; the
// controlled agent has value texts near the head and the rest around its feet.
CombatEventSpan AgentStatusCombatEventSpan(uint32_t agentKind, uint32_t type) {
    switch (agentKind) {
        case COMBAT_EVENT_AGENT_GADGET: return {0, 0.5f, 1.0f};
        case COMBAT_EVENT_AGENT_CONTROLLED:
            return AgentStatusCombatEventIsValueType(type) ? CombatEventSpan{0.8f, 1.0f, 0.5f}
                                                           : CombatEventSpan{-0.15f, 0.15f, 0.5f};
        default: return {1.25f, 1.5f, 0.75f};
    }
}

// Places a text from the random inputs u (0 to 1, the height within the span) and d (a point in
// the unit disc, the sideways scatter). With height 100, span 1.25 to 1.5 and u = 0.5, the text
// stands 137.5 above the foot. The attached agent is left null for the caller to fill in.
CombatEventPlacement AgentStatusCombatEventPath(uint32_t type, bool causeIsBuff, const Vec3& foot, float height,
                                                float radius, const CombatEventSpan& span, float u, Vec2 d) {
    const Vec2 scatter = {d.x * span.scatter * radius, d.y * span.scatter * radius};
    const float range = span.hi - span.lo;
    // These losses move: from 0.9 to 2 times the range, and outward from 1.2 to 2 times the
    // scatter. They ignore u. A buff as cause also selects animation 0, whose arc needs a start
    // and an end that differ.
    if ((type == 16 || type == 20) && causeIsBuff) {
        return {{foot.x + 1.2f * scatter.x, foot.y + 1.2f * scatter.y, foot.z - (span.lo + 0.9f * range) * height},
                {foot.x + 2 * scatter.x, foot.y + 2 * scatter.y, foot.z - (span.lo + 2 * range) * height},
                nullptr};
    }
    const Vec3 at = {foot.x + scatter.x, foot.y + scatter.y, foot.z - (span.lo + u * range) * height};
    return {at, at, nullptr};
}

bool AgentStatusCombatEventIsValueType(uint32_t type) {
    return type == AGENT_STATUS_COMBAT_EVENT_TYPE_EXPERIENCE || type == AGENT_STATUS_COMBAT_EVENT_TYPE_KARMA ||
           type == AGENT_STATUS_COMBAT_EVENT_TYPE_COUNT;
}

namespace Ui::AgentStatus {

// --- The codes ---

// --- The frame of one text ---

class CCombatEventFrame final : public TCtlInstance<CCombatEventFrame> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        if (!advance || m_type == COMBAT_EVENT_NO_TEXT)
            return;
        // The clock stands still until the type is set, as the phases depend on it.
        m_elapsed += AgentStatusCombatEventStep(Phases(), !m_advanced, advance->elapsed);
        m_advanced = true;
        const CombatEventMoment moment = AgentStatusCombatEventMomentAt(Phases(), m_elapsed);
        if (moment.done) {
            // Return at once after destroying the frame; nothing of this instance may be touched
            // afterwards.
            FrameDestroy(ThisFrame());
            return;
        }
        // Painting reads the scale later, hence the invalidation below even when the opacity has
        // not changed.
        m_scale = moment.scale;
        FrameSetOpacity(ThisFrame(), moment.alpha);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t label = GetChildFrame(COMBAT_EVENT_CHILD_LABEL);
        if (!sized || !label)
            return;
        FrameRect rect = {0, 0, sized->width, sized->height};
        // The experience label goes to the left because the bonus digits are drawn on the same
        // line, ending at the frame's right edge.
        const uint32_t side = m_type == AGENT_STATUS_COMBAT_EVENT_TYPE_EXPERIENCE ? FRAME_MARGINS_PLACE_LEFT
                                                                                  : FRAME_MARGINS_PLACE_CENTER;
        FrameSetMargins(label, FRAME_MARGINS_PLACE_BOTTOM | side | FRAME_MARGINS_CONSUME_Y, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (!msg || !msg->answer)
            return;
        const Vec2 size = NativeSize();
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!paint || m_type == COMBAT_EVENT_NO_TEXT)
            return;
        const CombatEventLook look = Look();
        if (look.atlas)
            DrawRows(*paint, look.atlas);
        // These are the two loss types for flag bit 0; only they show the icon of the skill that
        // caused them.
        if (m_type == 13 || m_type == 17)
            DrawCauseIcon(*paint);
    }

    // Some messages carry a pointer to a struct and others a number packed into the pointer
    // itself. A null placement or null values are ignored, whereas a null cause and a definition
    // of 0 are real values meaning there is none.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case COMBAT_EVENT_MSG_GET_POSITION:
                ASSERTMSG(out, "worldPosition");
                if (out)
                    *static_cast<Vec3*>(out) = CurrentPosition();
                return;
            case COMBAT_EVENT_MSG_PLACE:
                if (param)
                    Place(*static_cast<const CombatEventPlacement*>(param));
                return;
            case COMBAT_EVENT_MSG_DEFINITION:
                SetCountedName(uint32_t(reinterpret_cast<uintptr_t>(param)));
                return;
            case COMBAT_EVENT_MSG_CAUSE:
                SetCause(static_cast<const Content::ISkillDef*>(param));
                return;
            case COMBAT_EVENT_MSG_TYPE:
                SetType(uint32_t(reinterpret_cast<uintptr_t>(param)));
                return;
            case COMBAT_EVENT_MSG_VALUES:
                if (param)
                    SetValues(*static_cast<const CombatEventValues*>(param));
                return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

private:
    // Requires a type to be set: the no-text value has no row in the table and would assert.
    // Callers check for it first or have just assigned the type.
    CombatEventLook Look() const { return AgentStatusCombatEventLook(m_type, CombatEventCauseIsBuff(m_cause)); }
    // Asks for the label each time, so adding or removing it changes the hold of animation 1 from
    // then on.
    CombatEventPhases Phases() const {
        return AgentStatusCombatEventPhases(m_animationType, GetChildFrame(COMBAT_EVENT_CHILD_LABEL) != 0);
    }

    void Place(const CombatEventPlacement& placement) {
        m_start = placement.start;
        m_end = placement.end;
        m_agent.Set(placement.attached);
        // The starting point for following the agent; CurrentPosition adds only the movement since
        // this position.
        m_lastAgentPosition = placement.attached ? placement.attached->GetPosition() : Vec3{0, 0, 0};
    }
    void SetCountedName(uint32_t textId) {
        if (textId == m_countedName)
            return;
        m_countedName = textId;
        if (m_type != COMBAT_EVENT_NO_TEXT)
            RebuildLabel();
    }
    // Before the type is known the cause is merely stored, and SetType picks it up. Afterwards a
    // new cause may change the animation as well as the icon.
    void SetCause(const Content::ISkillDef* cause) {
        if (cause == m_cause)
            return;
        m_cause = cause;
        if (m_type == COMBAT_EVENT_NO_TEXT)
            return;
        m_animationType = Look().animation;
        RebuildLabel();
    }
    void SetType(uint32_t type) {
        ASSERTMSG(type < AGENT_STATUS_COMBAT_EVENT_TYPES, "type < AGENT_STATUS_COMBAT_EVENT_TYPES");
        if (type >= AGENT_STATUS_COMBAT_EVENT_TYPES || type == m_type)
            return;
        // The type must be stored first, since everything below reads it through Look(). The label
        // comes before the opacity because the phases depend on whether it exists.
        m_type = type;
        m_animationType = Look().animation;
        RebuildGlyphs();
        RebuildLabel();
        // At time 0 this gives opacity 0, so the text stays invisible until its first advance.
        FrameSetOpacity(ThisFrame(), AgentStatusCombatEventMomentAt(Phases(), m_elapsed).alpha);
    }
    void SetValues(const CombatEventValues& values) {
        if (values.first == m_values.first && values.second == m_values.second)
            return;
        m_values = values;
        if (m_type == COMBAT_EVENT_NO_TEXT)
            return;
        RebuildGlyphs();
        // The values affect the label only through the experience bonus, so without a second
        // number it is left alone.
        if (m_values.second)
            RebuildLabel();
    }

    void RebuildGlyphs() {
        m_glyphs = Look().atlas ? AgentStatusCombatEventGlyphs(m_type, m_values.first, m_values.second)
                                : CombatEventGlyphs{};
        FrameInvalidateNativeSize(ThisFrame());
    }
    // The label's text id: the type's, the experience's only with a bonus,
    // the counted definition's name.
    uint32_t LabelText() const {
        if (m_type == AGENT_STATUS_COMBAT_EVENT_TYPE_COUNT)
            return m_countedName;
        if (m_type == AGENT_STATUS_COMBAT_EVENT_TYPE_EXPERIENCE && !m_values.second)
            return 0;
        return Look().label;
    }
    void RebuildLabel() {
        const uint32_t textId = LabelText();
        uint32_t label = GetChildFrame(COMBAT_EVENT_CHILD_LABEL);
        // A text id of 0 means no label, so one from an earlier state is removed. Otherwise an
        // existing label is reused and merely restyled.
        if (!textId) {
            if (label)
                FrameDestroy(label);
            return;
        }
        if (!label) {
            label = FrameCreate(ThisFrame(), LABEL_STYLE, COMBAT_EVENT_CHILD_LABEL, CtlTextFrameProc, nullptr);
            FrameSetLayer(label, 0);
        }
        if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(label)) {
            text->SetStyle(LABEL_TEXT_STYLE);
            text->SetTextColor(Look().labelColor);
            text->SetTextFlags(LABEL_TEXT_FLAGS);
            text->SetCodedText(TextFormat(textId, TEXT_PARAM_END));
        }
        FrameInvalidateNativeSize(ThisFrame());
    }

    static float RowWidth(const std::vector<uint32_t>& row) {
        float width = 0;
        for (const uint32_t cell : row)
            width += AgentStatusCombatEventCellWidth(cell);
        return width;
    }
    Vec2 NativeSize() const {
        const float upper = RowWidth(m_glyphs.upper);
        const float lower = RowWidth(m_glyphs.lower);
        const float rowHeight = COMBAT_EVENT_CELL_SIZE.y;
        const uint32_t label = GetChildFrame(COMBAT_EVENT_CHILD_LABEL);
        const Vec2 text = label ? FrameGetNativeSize(label) : Vec2{0, 0};
        const bool hasUpper = !m_glyphs.upper.empty();
        // The digits stand above the label, and the lower row shares the label's line. With upper
        // 60, label 80 and lower 30 wide, the frame is max(60, 80 + 30) = 110 wide.
        if (hasUpper && label) {
            const float width = m_glyphs.lower.empty() ? std::max(upper, text.x) : std::max(upper, text.x + lower);
            return {width, text.y > 0 ? text.y + rowHeight : rowHeight};
        }
        if (hasUpper)
            return {upper, rowHeight};
        if (label)
            return text;
        // A text with neither digits nor label still gets a nonzero size.
        return {50, 50};
    }

    // One row drawn leftwards from its right end, each cell scaled about
    // the frame's centre.
    void DrawRow(const std::vector<uint32_t>& row, float right, float bottom, Vec2 centre, uint32_t atlas) const {
        // A rectangle without extent at the centre. Blending from it to the quad by the scale
        // shrinks both the cell and its distance from the centre, so the row stays together.
        const FrameRect pivot = {centre.x, centre.y, centre.x, centre.y};
        for (const uint32_t cell : row) {
            const float width = AgentStatusCombatEventCellWidth(cell);
            const FrameRect quad = {right - width, bottom, right, bottom + COMBAT_EVENT_CELL_SIZE.y};
            right -= width;
            FrameContentParams params;
            params.Init();
            params.SetTextureRectAll(AgentStatusCombatEventCellUv(cell));
            UiArtDrawQuad(ThisFrame(), atlas, ROW_SHADER, COMBAT_EVENT_ATLAS_SIZE, params,
                          UiRectLerp(pivot, quad, m_scale), ROW_LAYER);
        }
    }
    void DrawRows(const FramePaintMsg& paint, uint32_t atlas) const {
        const Vec2 centre = {(paint.x0 + paint.x1) / 2, (paint.y0 + paint.y1) / 2};
        const float rowHeight = COMBAT_EVENT_CELL_SIZE.y;
        DrawRow(m_glyphs.upper, centre.x + RowWidth(m_glyphs.upper) / 2, paint.y1 - rowHeight, centre, atlas);
        // The lower row sits one row further down and ends at the frame's right edge, beside the
        // left-aligned label.
        DrawRow(m_glyphs.lower, paint.x1, paint.y1 - 2 * rowHeight, centre, atlas);
    }
    void DrawCauseIcon(const FramePaintMsg& paint) const {
        const Vec2 centre = {(paint.x0 + paint.x1) / 2, (paint.y0 + paint.y1) / 2};
        const float half = ICON_SIDE / 2;
        // The icon keeps its fixed side length; unlike the digits it does not follow the animated
        // scale.
        const FrameRect rect = {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
        FrameContentParams params;
        params.Init();
        params.SetColor(ICON_COLOR);
        params.SetTextureRectAll(UiRectToUv(ICON_ART_SIZE, ICON_INNER));
        // Without a cause, or with an empty icon name, the default icon is drawn.
        const char16_t* icon = m_cause ? m_cause->GetFileIcon().GetStr() : nullptr;
        if (icon && *icon)
            UiArtDrawNamedQuad(ThisFrame(), icon, ROW_SHADER, ICON_ART_SIZE, params, rect, ICON_LAYER);
        else
            UiArtDrawQuad(ThisFrame(), COMBAT_EVENT_DEFAULT_ICON, ROW_SHADER, ICON_ART_SIZE, params, rect, ICON_LAYER);
    }

    // Not a plain getter: it first shifts the whole path by the distance the attached agent has
    // moved since the last call. If the agent goes 5 along x, start and end both go 5 along x, so
    // the animation runs on relative to the agent. With no agent to follow, the path stays where
    // it is.
    Vec3 CurrentPosition() {
        if (IAgent* agent = m_agent.Get()) {
            const Vec3 now = agent->GetPosition();
            const Vec3 delta = {now.x - m_lastAgentPosition.x, now.y - m_lastAgentPosition.y,
                                now.z - m_lastAgentPosition.z};
            for (Vec3* point : {&m_start, &m_end}) {
                point->x += delta.x;
                point->y += delta.y;
                point->z += delta.z;
            }
            m_lastAgentPosition = now;
        }
        if (m_type == COMBAT_EVENT_NO_TEXT)
            return m_start;
        return AgentStatusCombatEventPathAt(m_animationType, Phases(), m_start, m_end, m_elapsed);
    }

    static constexpr uint32_t LABEL_STYLE = 0x30;
    static constexpr int32_t LABEL_TEXT_STYLE = 10;
    static constexpr uint32_t LABEL_TEXT_FLAGS = 8;
    static constexpr uint32_t ROW_SHADER = 1;
    static constexpr uint32_t ROW_LAYER = 1;
    static constexpr uint32_t ICON_LAYER = 0;
    static constexpr uint32_t ICON_COLOR = 0x5FFFFFFF;
    static constexpr float ICON_SIDE = 32;
    static constexpr Vec2 ICON_ART_SIZE = {128, 128};
    static constexpr FrameRect ICON_INNER = {16, 16, 112, 112};

    Vec3 m_lastAgentPosition = {0, 0, 0};
    TAgentRef m_agent;
    // Matches no case in AgentStatusCombatEventPhases, so the phases may only be read once SetType
    // has replaced it.
    uint32_t m_animationType = 3;
    float m_elapsed = 0;
    bool m_advanced = false;
    float m_scale = 1;
    CombatEventGlyphs m_glyphs;
    uint32_t m_countedName = 0;
    const Content::ISkillDef* m_cause = nullptr;
    CombatEventValues m_values = {0, 0};
    // Messages may arrive before the type; the setters store their values and build glyphs and
    // label only once this holds a real type.
    uint32_t m_type = COMBAT_EVENT_NO_TEXT;
    Vec3 m_start = {0, 0, 0};
    Vec3 m_end = {0, 0, 0};
};

// --- The manager ---

CCombatEventManager::CCombatEventManager(IFloaterWorld* world) : m_world(world) {}

// The tracker must not keep a pointer to a destroyed manager. The flag skips the removal if Init
// never registered or the tracker's shutdown has already undone it.
CCombatEventManager::~CCombatEventManager() {
    if (m_registered)
        UiCombatTracker()->RemoveNotify(this);
}

void CCombatEventManager::Init(uint32_t floaterFrameId, uint32_t firstCode, uint32_t termCode) {
    ASSERTMSG(!m_floaterManagerFrameId, "!m_floaterManagerFrameId");
    ASSERTMSG(floaterFrameId, "floaterManagerFrameId");
    // Works only once; a second call or a zero frame id changes nothing, so the code range is not
    // reset while texts are using it.
    if (m_floaterManagerFrameId || !floaterFrameId)
        return;
    m_floaterManagerFrameId = floaterFrameId;
    m_codes.Init(firstCode, termCode);
    UiCombatTracker()->AddNotify(this);
    m_registered = true;
}

void CCombatEventManager::OnCombatEvent(const ICombatTrackerEvent* event) {
    if (!event)
        return;
    IAgent* source = event->GetSource();
    IAgent* target = event->GetTarget();
    // The three flags are packed into bits 0 to 2, as CombatEventLossType expects: flags 0 and 2
    // together give 5. This relies on each getter returning 0 or 1.
    CombatEventFacts facts = {event->GetType(),
                              AgentStatusIsControlledOrOwnedAgent(source),
                              AgentStatusIsControlledOrOwnedAgent(target),
                              AgentStatusIsControlledAgent(source),
                              AgentStatusIsControlledAgent(target),
                              0,
                              0,
                              event->GetFlag0() | (event->GetFlag1() << 1) | (event->GetFlag2() << 2),
                              event->GetFirstNumber()};
    // Amounts are read only for the types that have one; for the others they stay 0.
    switch (facts.trackerType) {
        case COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT:
            facts.amount = event->GetExperienceAdjustment();
            facts.secondAmount = event->GetExperienceBonus();
            break;
        case COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT: facts.amount = event->GetHealthAdjustment(); break;
        case COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT: facts.amount = event->GetKarmaAdjustment(); break;
        default: break;
    }
    CombatEventChoice choice;
    if (!AgentStatusCombatEventChoose(facts, &choice))
        return;
    // The text belongs to the target unless the choice says otherwise. An event lacking that agent
    // shows nothing.
    IAgent* at = choice.atSource ? source : target;
    if (!at)
        return;
    // The count of the competitive play has no cause; its definition's name
    // is not carried by the tracker's events.
    const Content::ISkillDef* cause = choice.type == AGENT_STATUS_COMBAT_EVENT_TYPE_COUNT ? nullptr : event->GetCause();
    AddEvent(choice.type, choice.first, choice.second, cause, 0, at);
}

// Clears the flag so that the destructor does not go back to the tracker after its shutdown.
void CCombatEventManager::OnTrackerShutdown() {
    if (!m_registered)
        return;
    UiCombatTracker()->RemoveNotify(this);
    m_registered = false;
}

// Creates one text and returns its frame id, or 0 if the input is invalid, no code is free or the
// frame cannot be created.
uint32_t CCombatEventManager::AddEvent(uint32_t type, uint32_t first, uint32_t second,
                                       const Content::ISkillDef* cause, uint32_t countedName,
                                       IAgent* positionAgent) {
    ASSERTMSG(type < AGENT_STATUS_COMBAT_EVENT_TYPES, "type < AGENT_STATUS_COMBAT_EVENT_TYPES");
    ASSERTMSG(positionAgent, "positionAgent");
    if (type >= AGENT_STATUS_COMBAT_EVENT_TYPES || !positionAgent || !m_floaterManagerFrameId)
        return 0;
    // With every code of the range in use the newest text is dropped.
    uint32_t code = 0;
    if (!m_codes.Take(&code))
        return 0;
    const CombatEventPlacement placement = Place(type, cause, positionAgent);
    const uint32_t child = FrameCreate(m_floaterManagerFrameId, 0, code, AgentStatusCombatEventProc, nullptr);
    if (!child) {
        // Without a frame no destroy notification will ever return the code, so it is given back
        // here.
        m_codes.GiveBack(code);
        return 0;
    }
    CombatEventValues values = {first, second};
    // The name and the cause go before the type, so the first build of the label and the animation
    // already knows them. The values come last and rebuild the digits. The structs are locals,
    // which is enough because the frame copies them while handling the message.
    FrameSendMsg(child, COMBAT_EVENT_MSG_PLACE, const_cast<CombatEventPlacement*>(&placement), nullptr);
    FrameSendMsg(child, COMBAT_EVENT_MSG_DEFINITION, reinterpret_cast<void*>(uintptr_t(countedName)), nullptr);
    FrameSendMsg(child, COMBAT_EVENT_MSG_CAUSE, const_cast<Content::ISkillDef*>(cause), nullptr);
    FrameSendMsg(child, COMBAT_EVENT_MSG_TYPE, reinterpret_cast<void*>(uintptr_t(type)), nullptr);
    FrameSendMsg(child, COMBAT_EVENT_MSG_VALUES, &values, nullptr);
    return child;
}

CombatEventPlacement CCombatEventManager::Place(uint32_t type, const Content::ISkillDef* cause,
                                                IAgent* positionAgent) {
    const uint32_t agentType = positionAgent->GetType();
    const bool gadget = agentType == AGENT_TYPE_GADGET || agentType == AGENT_TYPE_GADGET_ATTACK_TARGET;
    constexpr float GADGET_SIZE_CAP = 100;
    Vec3 foot = positionAgent->GetPosition();
    // Large gadgets are treated as at most 100 high and wide in radius, so their texts do not
    // drift far from the foot.
    float height = gadget ? std::min(positionAgent->GetHeight(), GADGET_SIZE_CAP) : positionAgent->GetHeight();
    const float radius = gadget ? std::min(positionAgent->GetRadius(), GADGET_SIZE_CAP) : positionAgent->GetRadius();

    const Vec2 screen = FrameGetScreenSize();
    Vec2 footScreen, headScreen;
    float depth = 0;
    // Projected coordinates run from -1 to 1, so 0 on a screen 1080 high becomes 540. If either
    // end cannot be projected, the agent's real foot and height are used. The band is the one
    // stored by the latest PositionChild.
    if (screen.x > 0 && screen.y > 0 && m_world->Project(foot, &footScreen, &depth) &&
        m_world->Project({foot.x, foot.y, foot.z - height}, &headScreen, &depth)) {
        AgentStatusCombatEventFitBand((footScreen.y + 1) / 2 * screen.y, (headScreen.y + 1) / 2 * screen.y, m_band.y0,
                                      m_band.y1, &foot, &height);
    }
    const uint32_t kind = gadget                                          ? COMBAT_EVENT_AGENT_GADGET
                          : AgentStatusIsControlledAgent(positionAgent) ? COMBAT_EVENT_AGENT_CONTROLLED
                                                                          : COMBAT_EVENT_AGENT_OTHER;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> side(-1.0f, 1.0f);
    Vec2 d;
    // Draws points in the square until one falls in the unit disc, which spreads them evenly over
    // it: (0.9, 0.8) has a squared length of 1.45 and is drawn again.
    do {
        d = {side(m_random), side(m_random)};
    } while (d.x * d.x + d.y * d.y > 1);
    const float u = unit(m_random);
    CombatEventPlacement placement = AgentStatusCombatEventPath(type, CombatEventCauseIsBuff(cause), foot, height,
                                                                radius, AgentStatusCombatEventSpan(kind, type), u, d);
    // Value texts follow their agent; all others stay at the spot where they appeared.
    placement.attached = AgentStatusCombatEventIsValueType(type) ? positionAgent : nullptr;
    return placement;
}

// Both tests are needed: the parent frame may hold children with codes outside this manager's
// range, and a code says nothing about which parent it belongs to.
bool CCombatEventManager::OwnsChild(uint32_t childFrameId) const {
    return childFrameId && FrameGetParent(childFrameId) == m_floaterManagerFrameId &&
           m_codes.Owns(FrameGetChildCode(childFrameId));
}

Vec3 CCombatEventManager::GetChildAnchor(uint32_t childFrameId) const {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    Vec3 position = {0, 0, 0};
    if (OwnsChild(childFrameId))
        FrameSendMsg(childFrameId, COMBAT_EVENT_MSG_GET_POSITION, nullptr, &position);
    return position;
}

void CCombatEventManager::PositionChild(uint32_t childFrameId, const FrameRect& parentRect,
                                        const FrameRect& visibleRect) {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    if (!OwnsChild(childFrameId))
        return;
    const Vec2 low = FrameLocalToScreen(m_floaterManagerFrameId, {visibleRect.x0, visibleRect.y0});
    const Vec2 high = FrameLocalToScreen(m_floaterManagerFrameId, {visibleRect.x1, visibleRect.y1});
    // Kept in screen coordinates, the same ones Place uses when it fits a new text's agent into
    // the band.
    m_band = {low.x, low.y, high.x, high.y};
    // Without a camera to project with a text waits hidden.
    Vec2 anchor;
    float depth = 0;
    const bool projected = m_world->Project(GetChildAnchor(childFrameId), &anchor, &depth);
    FrameShow(childFrameId, projected);
    if (!projected)
        return;
    // NaN is the one value that differs from itself, so this refuses a broken projection before it
    // reaches the layout.
    const bool valid = anchor.x == anchor.x && anchor.y == anchor.y;
    ASSERTMSG(valid, "childAnchorOnUnitScreen.x == childAnchorOnUnitScreen.x && "
                     "childAnchorOnUnitScreen.y == childAnchorOnUnitScreen.y");
    if (!valid)
        return;
    const Vec2 point = AgentStatusFloaterToRect(AgentStatusFloaterPin(anchor, depth), parentRect);
    const Vec2 size = FrameGetNativeSize(childFrameId);
    // Centres the text on its point: at (300, 200) a size of 60 by 20 puts the corner at (270,
    // 190).
    FrameSetPosAndSize(childFrameId, {point.x - size.x / 2, point.y - size.y / 2}, size);
}

void CCombatEventManager::OnChildNotify(const FrameNotifyMsg& msg) {
    ASSERTMSG(msg.childId, "msg.frameId");
    ASSERTMSG(m_codes.Owns(msg.childCode), "OwnsChild(msg.frameId)");
    // Completes the cycle begun by Take in AddEvent. If codes were not returned here, the range
    // would run out and new texts would be dropped.
    if (msg.notifyId == FRAME_NOTIFY_DESTROY && m_codes.Owns(msg.childCode))
        m_codes.GiveBack(msg.childCode);
}

}  // namespace Ui::AgentStatus

void AgentStatusCombatEventProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CCombatEventFrame::FrameProc(hdr, param, out);
}
