/*
 * Shows floating bars over characters, items and gadgets near the player. On each advance a bar
 * frame collects facts about its agent, has the free functions turn them into target opacities,
 * and smooths its two faders, m_bar and m_plate, toward them. The faders decide the children's
 * opacity, when the full plate exists, and, with focus and some children, whether the bar is
 * shown. The manager must be initialised first; it then makes bars from agent view notifications
 * and a repeating scan, and places each one at its agent's projected position.
 */
#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Each pair bounds a linear fade: nothing at the far distance, full at the near one. The first
// pair serves plates and the bars of our own agents, the second the plates of items and some
// gadget kinds.
constexpr float INFO_BAR_FAR_PLATE = 3500, INFO_BAR_NEAR_PLATE = 3200;
constexpr float INFO_BAR_FAR_ITEM = 575, INFO_BAR_NEAR_ITEM = 500;
// These factors multiply: a damaged opponent's bar out of focus ends at 0.7 * 0.9 = 0.63.
constexpr float INFO_BAR_UNFOCUSED = 0.7f;
constexpr float INFO_BAR_DAMAGED_OPPOSED = 0.9f;
// Smoothing times for MathSmoothDamp: a larger value makes the fader approach its target more
// slowly.
constexpr float INFO_BAR_BAR_SMOOTH = 0.05f;
constexpr float INFO_BAR_PLATE_SMOOTH = 0.025f;
constexpr uint32_t INFO_BAR_PREF_SHOW_OPPOSED = 41, INFO_BAR_PREF_SHOW_PLAYERS = 42, INFO_BAR_PREF_SHOW_FRIENDLY = 43;
constexpr float INFO_BAR_MODE_1_SMOOTH = 1.0f, INFO_BAR_MODE_1_BAR = 0.75f, INFO_BAR_MODE_1_PLATE = 0.85f;
constexpr float INFO_BAR_SLOW_SMOOTH = 1.0f;
// Gadget kinds whose plate shows near by.
constexpr uint32_t INFO_BAR_GADGET_KIND_NEAR_A = 11, INFO_BAR_GADGET_KIND_NEAR_B = 12, INFO_BAR_GADGET_KIND_NEAR_C = 14;
// A bit of InfoBarLayout's neighbour, the input state, not a distance.
constexpr uint32_t INFO_BAR_GADGET_FAR_PLATE = 0x1;
// The bar's layout: the name's gap, the health bar's shortest width, the
// bubble's shift, the height over the bar of the bubble and the marker,
// the plate's gap, the lift that clears a map marker.
constexpr float INFO_BAR_NAME_GAP = 4, INFO_BAR_HEALTH_MIN_WIDTH = 50, INFO_BAR_BUBBLE_SHIFT = 30;
constexpr float INFO_BAR_OVER_FRACTION = 0.7f, INFO_BAR_OVER_GAP = 7, INFO_BAR_PLATE_GAP = 5;
constexpr float INFO_BAR_MAP_MARKER_LIFT = 26, INFO_BAR_BOB_HEIGHT = 10;

float InfoBarDistance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The distance from the controlled character's agent, when there is one.
bool InfoBarDistanceFromControlled(IAgent* agent, float* distance) {
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    IAgent* own = controlled ? controlled->GetAgent() : nullptr;
    // On false the distance is left untouched, so a caller must initialise it and carry the result
    // along as its hasDistance flag.
    if (!own || !agent)
        return false;
    *distance = InfoBarDistance(own->GetPosition(), agent->GetPosition());
    return true;
}

// The fade of plates, and of the bars of our own, by distance.
float InfoBarFarFade(float distance) {
    // At 3350, midway between the two limits, the fade is 0.5.
    return AgentStatusInfoBarDistanceFade(distance, INFO_BAR_FAR_PLATE, INFO_BAR_NEAR_PLATE);
}

// Selected or hovered counts as focus. The null test comes before the comparison because a null
// agent would match an empty selection.
bool InfoBarIsFocus(const IAgent* agent) {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection && agent && (selection->GetSelection() == agent || selection->GetHoverSelection() == agent);
}

bool InfoBarIsInteraction(const IAgent* agent) {
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection && agent && selection->GetInteractionSelection() == agent;
}

}  // namespace

// Gives 0 at the far distance, 1 at the near one and a clamped straight line between. With the
// item limits, a distance of 530 gives (530 - 575) / (500 - 575) = 0.6. Both differences are
// negative there, so the quotient is positive.
float AgentStatusInfoBarDistanceFade(float distance, float farDistance, float nearDistance) {
    // Equal limits would divide by zero below.
    if (farDistance == nearDistance)
        return distance >= nearDistance ? 1.0f : 0.0f;
    return std::clamp((distance - farDistance) / (nearDistance - farDistance), 0.0f, 1.0f);
}

// The first matching case wins, so the order matters. A downed bar hides everything else, and the
// controlled player's agent is tested before the controlled character's, so an agent that is both
// gets full opacity. The attitude, preference and distance rules are for the agents left after
// that.
InfoBarTargets AgentStatusInfoBarCharacterTargets(const InfoBarCharacterFacts& f) {
    if (f.downedBar)
        return {0, INFO_BAR_BAR_SMOOTH, 0, INFO_BAR_PLATE_SMOOTH, false, false};
    if (f.controlledPlayerAgent)
        return {1, INFO_BAR_BAR_SMOOTH, 1, INFO_BAR_PLATE_SMOOTH, false, false};
    if (f.controlledCharacterAgent)
        return {0, INFO_BAR_BAR_SMOOTH, 0, INFO_BAR_PLATE_SMOOTH, true, false};
    // An attitude outside 0..3 is neither opposed nor calm, so it earns no plate or bar by itself.
    const bool opposed = f.attitude == 1 || f.attitude == 2;
    const bool calm = f.attitude == 0 || f.attitude == 3;
    // An unknown distance is never close, whatever value the distance field holds.
    const bool close = f.hasDistance && f.distance <= INFO_BAR_CLOSE_DISTANCE;
    // In mode 1 the preferences and the distance fade play no part. Focus raises the plate but not
    // the bar: a focused agent that is inactive or far off gets bar 0 and plate 0.85.
    if (f.mode1) {
        const bool active =
            (f.stateBit1 && calm) || f.playerCharacter || (f.stateBit1 && f.statusFlags && f.healthAboveZero);
        return {active && close ? INFO_BAR_MODE_1_BAR : 0.0f, INFO_BAR_MODE_1_SMOOTH,
                (active && close) || f.focus ? INFO_BAR_MODE_1_PLATE : 0.0f, INFO_BAR_MODE_1_SMOOTH, false, false};
    }
    const bool damagedOpposed = opposed && f.healthBelowMax && close;
    const bool friendlyNpc = !f.playerCharacter && calm;
    // Our own agents want a plate whatever the preferences say. The other three groups each depend
    // on their own preference.
    const bool plateWanted = f.ours || (opposed && f.showOpposed) || (friendlyNpc && f.showFriendly) ||
                             (f.playerCharacter && f.showPlayers);
    const float plateFade = f.hasDistance ? InfoBarFarFade(f.distance) : 0;
    // Focus gives a full plate at any distance. Otherwise a wanted plate follows the distance and
    // is then dimmed: at 3350 it comes to 0.5 * 0.7 = 0.35. Without a known distance only focus
    // can show it.
    float plate = std::max(f.focus ? 1.0f : 0.0f, plateWanted ? plateFade : 0.0f);
    if (!f.focus)
        plate *= INFO_BAR_UNFOCUSED;
    float bar = 0;
    if (f.focus || f.ours || damagedOpposed) {
        // Our own agent's bar follows the distance even in focus, unlike its plate. For the others
        // the bar starts at 1 and is only dimmed by the factors below.
        bar = f.ours && f.hasDistance ? InfoBarFarFade(f.distance) : 1.0f;
        if (!f.focus) {
            bar *= INFO_BAR_UNFOCUSED;
            if (damagedOpposed)
                bar *= INFO_BAR_DAMAGED_OPPOSED;
        }
    }
    return {bar, INFO_BAR_BAR_SMOOTH, plate, INFO_BAR_PLATE_SMOOTH, false, false};
}

// Works out targets only; the two flags tell ApplyGadget what a target cannot express. stopPlate
// means drop the plate at once instead of fading it, keepBar means leave the bar's present target
// alone.
InfoBarGadgetTargets AgentStatusInfoBarGadgetTargets(const InfoBarGadgetFacts& f) {
    InfoBarGadgetTargets out = {};
    InfoBarTargets& t = out.targets;
    t.barSmooth = INFO_BAR_BAR_SMOOTH;
    t.plateSmooth = INFO_BAR_PLATE_SMOOTH;
    // The result is zeroed above, so a prop boss leaves with both targets at 0.
    if (f.kind == GadgetClient::GADGET_TYPE_PROP_BOSS)
        return out;
    // A gadget whose visible health has run out changes its plate slowly.
    if (f.hasHealth && !f.healthLeft)
        t.plateSmooth = INFO_BAR_SLOW_SMOOTH;
    if (f.showsPlate) {
        const bool nearKind = f.kind == INFO_BAR_GADGET_KIND_NEAR_A || f.kind == INFO_BAR_GADGET_KIND_NEAR_B ||
                              f.kind == INFO_BAR_GADGET_KIND_NEAR_C;
        // The strongest reason wins and there is no dimming out of focus, unlike for characters
        // and items.
        float plate = f.focus ? 1.0f : 0.0f;
        if (nearKind && f.hasDistance)
            plate = std::max(plate, AgentStatusInfoBarDistanceFade(f.distance, INFO_BAR_FAR_ITEM, INFO_BAR_NEAR_ITEM));
        if (f.farPlate && f.hasDistance)
            plate = std::max(plate, InfoBarFarFade(f.distance));
        t.plate = plate;
    } else {
        out.stopPlate = true;
    }
    // Focus with health left shows the bar. Focus without it keeps the bar heading where it was,
    // which also covers gadgets with no visible health. Out of focus the target stays 0 and the
    // slow time lets the bar linger.
    if (f.focus && f.healthLeft) {
        t.bar = 1;
    } else if (f.focus) {
        out.keepBar = true;
    } else {
        t.barSmooth = INFO_BAR_SLOW_SMOOTH;
    }
    return out;
}

namespace {

FrameRect InfoBarPlace(Vec2 at, Vec2 size) {
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

}  // namespace

// The absolute cosine bounces between 0 and 10 and repeats every pi, so a phase that grows by pi a
// second gives one bounce a second. Phase 0 is the top of the bounce, not the rest position.
float AgentStatusInfoBarBob(float phase) {
    return std::fabs(std::cos(phase)) * INFO_BAR_BOB_HEIGHT;
}

// Places the children in the bar's own coordinates, with y growing upward from its bottom edge, so
// a larger y stands higher over the agent. Children that are absent keep an empty rectangle. It
// reads nothing but its input, and Layout does all the frame work.
InfoBarLayout AgentStatusInfoBarLayout(const InfoBarLayoutInput& in) {
    InfoBarLayout out = {};
    const float w = in.size.x, h = in.size.y;
    // The marker shrinks only half as much as the bar, to stay readable: a bar at 0.75 of its
    // native width gives 0.875. Scales above 1 are used as they are, and an empty native width
    // counts as 1 to avoid the division.
    float s = in.nativeSize.x > 0 ? w / in.nativeSize.x : 1.0f;
    if (s < 1)
        s = 1 - (1 - s) / 2;
    // The name is placed from the right edge and the health bar takes what is left of it. With a
    // width of 300 and a name of 80 the health bar is 216 wide. A name of 270 would leave 26, so
    // the minimum of 50 applies and the two overlap.
    const float nameX = w - in.name.x - INFO_BAR_NAME_GAP;
    out.child[INFO_BAR_CHILD_NAME] = InfoBarPlace({nameX, (h - in.name.y) / 2 - INFO_BAR_NAME_GAP}, in.name);
    out.child[INFO_BAR_CHILD_HEALTH] = {0, 0, std::max(nameX, INFO_BAR_HEALTH_MIN_WIDTH), h};
    float lift = 0;
    if (in.hasPlate) {
        out.child[INFO_BAR_CHILD_PLATE] = InfoBarPlace({(w - in.plate.x) / 2, h - 1}, in.plate);
        // The lift grows with the plate's opacity, so the bubble and the marker slide up while the
        // plate fades in instead of jumping. A plate 20 high at opacity 0.5 lifts them by 25 * 0.5
        // = 12.5.
        lift = (in.plate.y + INFO_BAR_PLATE_GAP) * in.plateValue;
    }
    // The larger lift is taken, not the sum, since clearing the higher obstacle clears both.
    if (in.hasMapMarker)
        lift = std::max(lift, INFO_BAR_MAP_MARKER_LIFT);
    // For a bar 14 high without a lift this is 9.8 + 7 = 16.8; a map marker alone raises it to
    // 42.8.
    const float over = INFO_BAR_OVER_FRACTION * h + INFO_BAR_OVER_GAP + lift;
    if (in.hasBubble)
        out.child[INFO_BAR_CHILD_CHAT_BUBBLE] =
            InfoBarPlace({(w - in.bubble.x) / 2 + INFO_BAR_BUBBLE_SHIFT, over}, in.bubble);
    const Vec2 marker = {in.marker.x * s, in.marker.y * s};
    out.child[INFO_BAR_CHILD_SELECTION] = InfoBarPlace({(w - marker.x) / 2, over}, marker);
    out.selectionBob = in.bob;
    if (in.hasDowned) {
        // The downed bar is drawn at half its native size, centred over the health bar.
        const Vec2 half = {in.downed.x / 2, in.downed.y / 2};
        out.child[INFO_BAR_CHILD_DOWNED] = InfoBarPlace({(w - half.x) / 2, (h - half.y) / 2}, half);
    }
    return out;
}

// Focus ignores the distance. Otherwise an item at 530 gets 0.6 * 0.7 = 0.42, and one at an
// unknown distance nothing.
float AgentStatusInfoBarItemPlateTarget(bool focus, bool hasDistance, float distance) {
    if (focus)
        return 1;
    if (!hasDistance)
        return 0;
    return AgentStatusInfoBarDistanceFade(distance, INFO_BAR_FAR_ITEM, INFO_BAR_NEAR_ITEM) * INFO_BAR_UNFOCUSED;
}

namespace Ui::AgentStatus {

// --- One bar ---

class IInfoBarFloatingFrame {
protected:
    // Protected and not virtual: a bar cannot be deleted through this interface.
    ~IInfoBarFloatingFrame() = default;
};

// The frame of one bar. Children are looked up by code whenever they are needed instead of being
// stored, so one that was never made or is already gone reads as 0 and has to be checked for. The
// chat bubble is only looked up here, never created.
class CInfoBarFloatingFrame final : public TFrame<CInfoBarFloatingFrame, IInfoBarFloatingFrame> {
public:
    void OnCreate(const void*) {
        // The advance message drives the targets, the fading and the plate's lifetime.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        CreateChild(INFO_BAR_CHILD_HEALTH, INFO_BAR_STYLE_HEALTH, INFO_BAR_LAYER_HEALTH, AgentStatusHealthFrameProc);
        CreateChild(INFO_BAR_CHILD_NAME, INFO_BAR_STYLE_NAME, INFO_BAR_LAYER_NAME, AgentStatusNameFrameProc);
        CreateChild(INFO_BAR_CHILD_SELECTION, INFO_BAR_STYLE_SELECTION, INFO_BAR_LAYER_SELECTION,
                    AgentStatusSelectionStatusProc);
        // There is no agent yet, so this turns world mode off in both children until SetAgent
        // decides again.
        TellWorldMode();
    }

    // Answers go through the out pointer. A null one asserts and the question goes unanswered.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
            case INFO_BAR_MSG_GET_AGENT:
                ASSERTMSG(out, "agent");
                if (out)
                    *static_cast<IAgent**>(out) = m_agent.Get();
                return;
            case INFO_BAR_MSG_SHOULD_BE_SHOWN:
                ASSERTMSG(out, "shouldBeShown");
                if (out)
                    *static_cast<bool*>(out) = ShouldBeShown();
                return;
            case INFO_BAR_MSG_SET_AGENT:
                SetAgent(static_cast<IAgent*>(param));
                return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        if (!advance)
            return;
        // The order counts. The downed child must be up to date before ApplyTargets, which reads
        // its presence as a fact; the targets must be set before the faders move; and FollowPlate
        // needs the plate's new value.
        FollowDownedState();
        ApplyTargets();
        MathSmoothDamp(&m_bar, advance->elapsed);
        MathSmoothDamp(&m_plate, advance->elapsed);
        FrameSetOpacity(Child(INFO_BAR_CHILD_HEALTH), m_bar.value);
        FrameSetOpacity(Child(INFO_BAR_CHILD_NAME), m_bar.value);
        FollowPlate();
        // A bobbing marker needs a new layout on every advance. Otherwise one is asked for only
        // while the plate is clearly still fading, because its value is part of the lift. The
        // phase is wrapped at two pi, a whole number of bounces, so it stays small without a
        // visible jump.
        if (AgentStatusIsLockedOrSkillTarget(m_agent.Get(), AgentSelectionContextGet())) {
            m_bobPhase = std::fmod(m_bobPhase + INFO_BAR_PI * advance->elapsed, 2 * INFO_BAR_PI);
            FrameInvalidateLayout(ThisFrame());
        } else if (std::fabs(m_plate.value - m_plate.target) > PLATE_SETTLED) {
            FrameInvalidateLayout(ThisFrame());
        }
    }

    // The compact name beside the health bar, as high as the health bar.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (!msg)
            return;
        const Vec2 native = NativeSize();
        msg->answer[0] = native.x;
        msg->answer[1] = native.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { Layout(); }

    const MathSmoothDampState& Bar() const { return m_bar; }
    const MathSmoothDampState& Plate() const { return m_plate; }

private:
    // Closer to its target than this, the plate no longer moves its neighbours enough to lay out
    // again.
    static constexpr float PLATE_SETTLED = 0.06f;
    static constexpr float INFO_BAR_PI = 3.14159265358979f;

    uint32_t Child(uint32_t code) const { return GetChildFrame(code); }

    // A failed creation gives 0 and sets no layer.
    uint32_t CreateChild(uint32_t code, uint32_t style, int32_t layer, FFrameProc proc) {
        const uint32_t child = FrameCreate(ThisFrame(), style, code, proc, nullptr);
        if (child)
            FrameSetLayer(child, layer);
        return child;
    }

    // The health bar and the marker are depth-faded over every agent but the
    // controlled character's.
    void TellWorldMode() const {
        IAgent* agent = m_agent.Get();
        const bool world = agent && !AgentStatusIsControlledAgent(agent);
        // The receivers read the flag from the pointer's value: 1 for on, null for off.
        void* flag = world ? reinterpret_cast<void*>(uintptr_t{1}) : nullptr;
        if (const uint32_t health = Child(INFO_BAR_CHILD_HEALTH))
            FrameSendMsg(health, AGENT_STATUS_HEALTH_MSG_WORLD_MODE, flag, nullptr);
        if (const uint32_t selection = Child(INFO_BAR_CHILD_SELECTION))
            FrameSendMsg(selection, AGENT_STATUS_SELECTION_MSG_WORLD_MODE, flag, nullptr);
    }

    // Tells the present children about the new agent; a plate made later is told in FollowPlate.
    // The faders keep their values, so the next advance fades from the old agent's opacity toward
    // the new targets. The native size must be asked for again because the name's width and the
    // health bar's art depend on the agent.
    void SetAgent(IAgent* agent) {
        if (agent == m_agent.Get())
            return;
        m_agent.Set(agent);
        if (const uint32_t plate = Child(INFO_BAR_CHILD_PLATE))
            FrameSendMsg(plate, AGENT_STATUS_NAME_MSG_SET_AGENT, agent, nullptr);
        const std::pair<uint32_t, uint32_t> told[] = {{INFO_BAR_CHILD_HEALTH, AGENT_STATUS_HEALTH_MSG_SET_AGENT},
                                                      {INFO_BAR_CHILD_NAME, AGENT_STATUS_NAME_MSG_SET_AGENT},
                                                      {INFO_BAR_CHILD_SELECTION, AGENT_STATUS_SELECTION_MSG_SET_AGENT}};
        for (const auto& [code, msg] : told)
            if (const uint32_t child = Child(code))
                FrameSendMsg(child, msg, agent, nullptr);
        TellWorldMode();
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    // Focus counts directly, so a bar just hovered is shown before its faders have risen. A chat
    // bubble or a downed bar keeps the frame shown even with both faders at 0, since hiding it
    // would hide them as well.
    bool ShouldBeShown() const {
        return m_bar.value >= INFO_BAR_VISIBLE_OPACITY || m_plate.value >= INFO_BAR_VISIBLE_OPACITY ||
               InfoBarIsFocus(m_agent.Get()) || Child(INFO_BAR_CHILD_CHAT_BUBBLE) || Child(INFO_BAR_CHILD_DOWNED);
    }

    // The height is the health bar's alone. A health bar of 216 and a name of 80 give a width of
    // 80 + 216 - 4 = 292. The plate, the marker and the bubble stand outside this size.
    Vec2 NativeSize() const {
        const uint32_t health = Child(INFO_BAR_CHILD_HEALTH);
        const uint32_t name = Child(INFO_BAR_CHILD_NAME);
        const Vec2 healthSize = health ? FrameGetNativeSize(health) : Vec2{0, 0};
        const Vec2 nameSize = name ? FrameGetNativeSize(name) : Vec2{0, 0};
        return {nameSize.x + healthSize.x - INFO_BAR_NAME_GAP, healthSize.y};
    }

    // A downed character's bar shows its downed health bar while it is
    // downed.
    void FollowDownedState() {
        // Acts only when the state and the child disagree, so calling it on every advance creates
        // or destroys at most once per change. An agent that is no character, or none at all,
        // counts as not downed.
        CharClient::CCharacter* character = AgentStatusCharacterOf(m_agent.Get());
        const bool downed = character && character->IsDowned();
        const uint32_t bar = Child(INFO_BAR_CHILD_DOWNED);
        if (downed && !bar) {
            // The record is a local, so its address is good only during the FrameCreate call.
            Ui::Downed::DownedCreateRecord record = {character};
            const uint32_t made =
                FrameCreate(ThisFrame(), INFO_BAR_STYLE_DOWNED, INFO_BAR_CHILD_DOWNED, DownedHealthBarProc, &record);
            if (made)
                FrameSetLayer(made, INFO_BAR_LAYER_DOWNED);
            FrameInvalidateLayout(ThisFrame());
        } else if (!downed && bar) {
            FrameDestroy(bar);
            FrameInvalidateLayout(ThisFrame());
        }
    }

    // The full plate is there while its fader shows.
    void FollowPlate() {
        uint32_t plate = Child(INFO_BAR_CHILD_PLATE);
        // Below the visible opacity the plate is destroyed, not just made transparent, which also
        // takes its lift out of the layout.
        if (m_plate.value < INFO_BAR_VISIBLE_OPACITY) {
            if (plate) {
                FrameDestroy(plate);
                FrameInvalidateLayout(ThisFrame());
            }
            return;
        }
        if (!plate) {
            plate = CreateChild(INFO_BAR_CHILD_PLATE, INFO_BAR_STYLE_PLATE, INFO_BAR_LAYER_PLATE,
                                AgentStatusNameFrameProc);
            // After a failed creation the next advance tries again, as the lookup still finds no
            // plate.
            if (!plate)
                return;
            // SetAgent reaches only children that exist at that time, so a new plate has to be
            // given the agent here.
            FrameSendMsg(plate, AGENT_STATUS_NAME_MSG_SET_AGENT, m_agent.Get(), nullptr);
            FrameInvalidateLayout(ThisFrame());
        }
        FrameSetOpacity(plate, m_plate.value);
    }

    // Collects the native sizes and states of the children, lets AgentStatusInfoBarLayout compute,
    // and applies the result. Absent children enter with size zero and are skipped when the
    // rectangles are applied.
    void Layout() const {
        IAgent* agent = m_agent.Get();
        InfoBarLayoutInput in = {};
        in.size = FrameGetSize(ThisFrame());
        in.nativeSize = NativeSize();
        const uint32_t name = Child(INFO_BAR_CHILD_NAME), plate = Child(INFO_BAR_CHILD_PLATE);
        const uint32_t bubble = Child(INFO_BAR_CHILD_CHAT_BUBBLE), downed = Child(INFO_BAR_CHILD_DOWNED);
        const uint32_t selection = Child(INFO_BAR_CHILD_SELECTION);
        in.name = name ? FrameGetNativeSize(name) : Vec2{0, 0};
        in.hasPlate = plate != 0;
        in.plate = plate ? FrameGetNativeSize(plate) : Vec2{0, 0};
        in.plateValue = m_plate.value;
        in.hasBubble = bubble != 0;
        in.bubble = bubble ? FrameGetNativeSize(bubble) : Vec2{0, 0};
        MarkerClient::IContext* markers = MkrCliContextGet();
        in.hasMapMarker = agent && markers && markers->GetAgentMarker(agent->GetAgentId());
        in.marker = selection ? FrameGetNativeSize(selection) : Vec2{0, 0};
        // The rest position needs a plain 0, because AgentStatusInfoBarBob gives the full 10 for
        // phase 0. The controlled player's own marker does not bob.
        in.bob = AgentStatusIsLockedOrSkillTarget(agent, AgentSelectionContextGet()) && !AgentStatusIsControlledPlayerAgent(agent)
                     ? AgentStatusInfoBarBob(m_bobPhase)
                     : 0.0f;
        in.hasDowned = downed != 0;
        in.downed = downed ? FrameGetNativeSize(downed) : Vec2{0, 0};
        const InfoBarLayout layout = AgentStatusInfoBarLayout(in);
        for (uint32_t code = 0; code < INFO_BAR_CHILDREN; ++code) {
            const uint32_t child = Child(code);
            const FrameRect& r = layout.child[code];
            if (child)
                FrameSetPosAndSize(child, {r.x0, r.y0}, {r.x1 - r.x0, r.y1 - r.y0});
        }
        // Sent with 0 as well, so the marker comes to rest once the agent is no longer locked. The
        // value is passed by the address of a local, so it is valid only during the send.
        if (selection) {
            float bob = layout.selectionBob;
            FrameSendMsg(selection, AGENT_STATUS_SELECTION_MSG_BOB, &bob, nullptr);
        }
    }

    // Sets targets and smoothing times for the agent's type. Without an agent, or for a type not
    // listed, the earlier targets stay and the faders keep heading for them.
    void ApplyTargets() {
        IAgent* agent = m_agent.Get();
        if (!agent)
            return;
        float distance = 0;
        const bool hasDistance = InfoBarDistanceFromControlled(agent, &distance);
        const bool focus = InfoBarIsFocus(agent);
        switch (agent->GetType()) {
            case AGENT_TYPE_CHAR: ApplyCharacter(agent, hasDistance, distance, focus); return;
            case AGENT_TYPE_ITEM:
                // An item being interacted with counts as focused; for the other types interaction
                // is not considered. Only the plate's target is set, so the bar's target stays as
                // it was.
                m_plate.target =
                    AgentStatusInfoBarItemPlateTarget(focus || InfoBarIsInteraction(agent), hasDistance, distance);
                return;
            case AGENT_TYPE_GADGET: ApplyGadget(GdCliGadgetOf(agent), hasDistance, distance, focus); return;
            case AGENT_TYPE_GADGET_ATTACK_TARGET: ApplyAttackTarget(agent, hasDistance, distance, focus); return;
            default: return;
        }
    }

    void ApplyAttackTarget(IAgent* agent, bool hasDistance, float distance, bool focus) {
        GadgetClient::IGadgetAttackTarget* target = GdCliAttackTargetOf(agent);
        if (!target)
            return;
        // With the flag set the target is treated as its owning gadget, using the distance and
        // focus of the attack target itself. Without an owner nothing changes.
        if (target->IsFlagSet()) {
            if (GadgetClient::IGadget* gadget = target->GetOwner())
                ApplyGadget(gadget, hasDistance, distance, focus);
            return;
        }
        m_bar.smoothTime = m_plate.smoothTime = INFO_BAR_SLOW_SMOOTH;
        // The plate's value and velocity are cleared, so it vanishes at once. The bar only gets a
        // new target and fades out slowly.
        m_bar.target = m_plate.target = m_plate.value = m_plate.velocity = 0;
        FrameInvalidateLayout(ThisFrame());
    }

    // Gathers the gadget's facts and applies the result. It also serves attack targets, which pass
    // their owner.
    void ApplyGadget(GadgetClient::IGadget* gadget, bool hasDistance, float distance, bool focus) {
        if (!gadget)
            return;
        float current = 0, maximum = 0;
        GdCliGadgetHealth(gadget, &current, &maximum);
        InfoBarGadgetFacts facts = {};
        facts.kind = gadget->GetGadgetType();
        facts.hasHealth = gadget->IsHealthVisible();
        // Less than one whole point counts as no health left: 0.5 is empty, 1 is not.
        facts.healthLeft = facts.hasHealth && current >= 1;
        facts.showsPlate = gadget->IsNameVisible();
        // The held keys of the input actions come with the key bindings.
        facts.farPlate = false;
        facts.focus = focus;
        facts.hasDistance = hasDistance;
        facts.distance = distance;
        const InfoBarGadgetTargets result = AgentStatusInfoBarGadgetTargets(facts);
        // Only the targets are set for a prop boss, so each fader goes out with the smoothing time
        // it already had.
        if (facts.kind == GadgetClient::GADGET_TYPE_PROP_BOSS) {
            m_bar.target = m_plate.target = 0;
            return;
        }
        m_plate.smoothTime = result.targets.plateSmooth;
        m_plate.target = result.targets.plate;
        if (result.stopPlate) {
            // The velocity is cleared with the value, or the damping would carry the old motion
            // into the next step. FollowPlate runs later in the same advance and sees the new
            // value.
            m_plate.value = m_plate.velocity = 0;
            FrameInvalidateLayout(ThisFrame());
        }
        // With keepBar set, both the target and the time from the previous advance remain in
        // force.
        if (!result.keepBar) {
            m_bar.smoothTime = result.targets.barSmooth;
            m_bar.target = result.targets.bar;
        }
    }

    // Gathers the character's facts and applies the result. A character without a health object
    // counts as neither damaged nor alive for these rules, so those facts cannot bring up its bar.
    void ApplyCharacter(IAgent* agent, bool hasDistance, float distance, bool focus) {
        const CharClient::CCharacter* character = AgentStatusCharacterOf(agent);
        if (!character)
            return;
        const CharClient::CHealth* health = character->GetHealth();
        const bool controlled = AgentStatusIsControlledAgent(agent);
        InfoBarCharacterFacts facts = {};
        // Relies on FollowDownedState having run earlier in this advance.
        facts.downedBar = Child(INFO_BAR_CHILD_DOWNED) != 0;
        facts.attitude = character->GetAttitudeTowardControlled();
        facts.healthBelowMax = health && health->GetHealth() < health->GetHealthMax();
        facts.hasDistance = hasDistance;
        facts.distance = distance;
        facts.playerCharacter = character->IsPlayer();
        // Another player counts as ours through the party, which comes later.
        facts.ours = (controlled || !facts.playerCharacter) && AgentStatusIsControlledOrOwnedAgent(agent);
        facts.focus = focus;
        facts.controlledPlayerAgent = AgentStatusIsControlledPlayerAgent(agent);
        facts.controlledCharacterAgent = controlled;
        facts.showOpposed = PrefGetFlag(INFO_BAR_PREF_SHOW_OPPOSED) != 0;
        facts.showPlayers = PrefGetFlag(INFO_BAR_PREF_SHOW_PLAYERS) != 0;
        facts.showFriendly = PrefGetFlag(INFO_BAR_PREF_SHOW_FRIENDLY) != 0;
        facts.mode1 = character->IsMode1();
        facts.stateBit1 = character->TestStateBit1();
        facts.statusFlags = !character->HasNoStatusFlags();
        facts.healthAboveZero = health && health->GetHealth() > 0;
        const InfoBarTargets targets = AgentStatusInfoBarCharacterTargets(facts);
        // Keep leaves targets, times and values exactly as the previous advance set them.
        if (targets.keep)
            return;
        m_bar.target = targets.bar;
        m_bar.smoothTime = targets.barSmooth;
        m_plate.target = targets.plate;
        m_plate.smoothTime = targets.plateSmooth;
        // Makes the bar vanish in this step instead of fading; the cleared velocity stops the
        // damping from overshooting out of the old motion.
        if (targets.stopBar)
            m_bar.value = m_bar.velocity = 0;
    }

    TAgentRef m_agent;
    // Both faders start at value and target 0, so a new bar fades in from nothing.
    MathSmoothDampState m_bar = {INFO_BAR_BAR_SMOOTH, 0, 0, 0};
    MathSmoothDampState m_plate = {INFO_BAR_PLATE_SMOOTH, 0, 0, 0};
    float m_bobPhase = 0;
};

// --- The manager ---

CInfoBarFloatingManager::~CInfoBarFloatingManager() {
    // Null when Init was not reached or found no context. Otherwise the listener must be removed
    // here, or the context would go on calling a destroyed manager.
    if (m_agentView)
        m_agentView->RemoveNotify(this);
}

// If the bars cannot start, nothing else is set up. The scan picks up agents that are already
// there and the notifications announce later ones; an agent reported by both gets one bar, as
// AddInfoBar refuses a second. The timer is set here once and again by OnTimer after each scan.
void CInfoBarFloatingManager::Init(uint32_t floaterFrameId, uint32_t firstCode, uint32_t termCode, uint32_t timerId) {
    if (!m_bars.Start(floaterFrameId, firstCode, termCode))
        return;
    m_timerId = timerId;
    Scan();
    ASSERTMSG(!m_agentView, "!m_agentView");
    m_agentView = AgentViewContextGet();
    if (m_agentView)
        m_agentView->AddNotify(this);
    FrameSetTimer(m_bars.ManagerFrame(), m_timerId, INFO_BAR_RESCAN_SECONDS);
}

// Decides by type alone. The distance is tested in AddInfoBar, since it changes while the type
// does not decide anything about it.
bool CInfoBarFloatingManager::AgentShouldHaveInfoBar(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    const uint32_t type = agent->GetType();
    return type == AGENT_TYPE_CHAR || type == AGENT_TYPE_ITEM || type == AGENT_TYPE_GADGET;
}

// The code is meaningful only when the answer is true.
bool CInfoBarFloatingManager::GetChildCode(const IAgent* agent, uint32_t* code) const {
    return agent && m_bars.FindCode(agent->GetAgentId(), code);
}

// False means that no bar was added, which includes the ordinary case of an agent that already has
// one. That makes it harmless to offer the same agent again on every scan.
bool CInfoBarFloatingManager::AddInfoBar(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    uint32_t code = 0;
    if (!agent || !m_bars.ManagerFrame() || !AgentShouldHaveInfoBar(agent) || GetChildCode(agent, &code))
        return false;
    AgentView::IAvBase* visual = AgentViewFindAvAgent(agent);
    ASSERTMSG(visual, "avAgent");
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    IAgent* own = controlled ? controlled->GetAgent() : nullptr;
    // An agent out of range, or one met before the controlled character exists, is turned down for
    // now. The repeated scan offers it again, so it gets its bar once it is near enough.
    if (!visual || !own || InfoBarDistance(visual->GetPosition(), own->GetPosition()) > INFO_BAR_CREATE_DISTANCE)
        return false;
    const uint32_t bar =
        m_bars.Make(agent->GetAgentId(), AgentStatusInfoBarFloatingProc, "CInfoBarFloatingManager::AddInfoBar");
    if (!bar)
        return false;
    // A new bar knows no agent, and both GetChildAnchor and PositionChild ask the bar for it, so
    // it must be told straight away.
    FrameSendMsg(bar, INFO_BAR_MSG_SET_AGENT, agent, nullptr);
    return true;
}

// Bars are keyed by agent id, so the agent must still be able to give its id when its destruction
// is announced. The distance plays no part: a scan never removes a bar whose agent has moved away.
void CInfoBarFloatingManager::RemoveInfoBar(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (agent)
        m_bars.Remove(agent->GetAgentId());
}

// Filters null quietly, because AgentShouldHaveInfoBar would assert on it.
void CInfoBarFloatingManager::Created(IAgent* agent) {
    if (agent && AgentShouldHaveInfoBar(agent))
        AddInfoBar(agent);
}

// The notifications pass the visual, which must not be null as it is dereferenced unchecked; its
// agent may be null on creation.
void CInfoBarFloatingManager::OnAvCharacterCreated(IAvCharacter* character) { Created(character->GetAgent()); }
void CInfoBarFloatingManager::OnAvCharacterDestroyed(IAvCharacter* character) { RemoveInfoBar(character->GetAgent()); }
void CInfoBarFloatingManager::OnAvGadgetCreated(IAvGadget* gadget) { Created(gadget->GetAgent()); }
void CInfoBarFloatingManager::OnAvGadgetDestroyed(IAvGadget* gadget) { RemoveInfoBar(gadget->GetAgent()); }
void CInfoBarFloatingManager::OnAvItemCreated(IAvItem* item) { Created(item->GetAgent()); }
void CInfoBarFloatingManager::OnAvItemDestroyed(IAvItem* item) { RemoveInfoBar(item->GetAgent()); }

// Offers each visual's agent again and leaves it to AddInfoBar to drop those that have a bar or
// are too far away.
void CInfoBarFloatingManager::Scan() {
    IAvContext* agentView = AgentViewContextGet();
    if (!agentView)
        return;
    TFArray<AgentView::IAvBase*> visuals;
    agentView->GetAvAgents(&visuals);
    for (AgentView::IAvBase* visual : visuals) {
        ASSERTMSG(visual, "*curr");
        if (visual)
            Created(visual->GetAgent());
    }
}

// False tells the caller that the timer was not this manager's. The timer is set anew after each
// scan, so without that call the scanning would end after one round.
bool CInfoBarFloatingManager::OnTimer(uint32_t timerId) {
    if (!m_bars.ManagerFrame() || timerId != m_timerId)
        return false;
    Scan();
    FrameSetTimer(m_bars.ManagerFrame(), m_timerId, INFO_BAR_RESCAN_SECONDS);
    return true;
}

bool CInfoBarFloatingManager::OwnsChild(uint32_t childFrameId) const {
    return m_bars.Owns(childFrameId);
}

// Asserts and gives the origin when the child is foreign or has no agent. A foreign frame is never
// sent the message, as the same number could mean something else to it.
Vec3 CInfoBarFloatingManager::GetChildAnchor(uint32_t childFrameId) const {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    IAgent* agent = nullptr;
    if (OwnsChild(childFrameId))
        FrameSendMsg(childFrameId, INFO_BAR_MSG_GET_AGENT, nullptr, &agent);
    ASSERTMSG(agent, "agent");
    return agent ? agent->GetPosition() : Vec3{0, 0, 0};
}

// Asks the bar whether it wants to be shown before doing any projection, so hidden bars cost
// little. Called for a frame that is not its own, it asserts and leaves that frame alone.
void CInfoBarFloatingManager::PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect&) {
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    if (!OwnsChild(childFrameId))
        return;
    bool shown = false;
    FrameSendMsg(childFrameId, INFO_BAR_MSG_SHOULD_BE_SHOWN, nullptr, &shown);
    FrameShow(childFrameId, shown);
    if (!shown)
        return;
    IAgent* agent = nullptr;
    FrameSendMsg(childFrameId, INFO_BAR_MSG_GET_AGENT, nullptr, &agent);
    AgentView::IAvBase* visual = agent ? AgentViewFindAvAgent(agent) : nullptr;
    ASSERTMSG(agent, "agent");
    ASSERTMSG(visual, "avAgent");
    // This covers a missing agent too, since the visual is looked up only when there is one; the
    // agent can be used below without another test.
    if (!visual)
        return;
    const Vec3 at = visual->GetPosition();
    Vec2 unit;
    float depth = 0;
    // Uses the visual's position, not the agent's as GetChildAnchor does, with the agent's height
    // taken off z. If the projection fails, the bar keeps its previous rectangle.
    if (!m_world->Project({at.x, at.y, at.z - agent->GetHeight()}, &unit, &depth))
        return;
    const Vec2 point = AgentStatusFloaterToRect(AgentStatusFloaterPin(unit, depth), screenRect);
    const Vec2 native = FrameGetNativeSize(childFrameId);
    const Vec2 size = {native.x * INFO_BAR_SCALE, native.y * INFO_BAR_SCALE};
    // Centred on the point horizontally, with its lower edge INFO_BAR_LIFT above it. The scaled
    // size is what Layout later compares with the native size to scale the marker.
    FrameSetPosAndSize(childFrameId, {point.x - size.x / 2, point.y + INFO_BAR_LIFT}, size);
}

}  // namespace Ui::AgentStatus

// The plain function that FrameCreate takes, so a bar can be made without access to the class.
void AgentStatusInfoBarFloatingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CInfoBarFloatingFrame::FrameProc(hdr, param, out);
}
