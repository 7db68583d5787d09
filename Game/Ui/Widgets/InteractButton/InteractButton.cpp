/*
 * Shows a button for the agent selected for interaction, or for a skill that appears in the
 * reaction slot, and carries out the matching action when pressed. Selection and movement-state
 * notifications run Evaluate, which classifies the target and starts the wipe in or out; a change
 * of the reaction slot switches the same frame into reaction mode. The advance message then moves
 * opacity, wipe and timer on, and painting reads the results. Target, mode and wipe state are
 * shared by all these paths, so a change to one of them has to be followed by UpdateMouse and a
 * repaint.
 */
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Const/ConstKey.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Interaction/Interaction.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>

namespace {

// The only child; Caption() finds it by this code.
constexpr uint32_t INTERACT_CHILD_CAPTION = 0;
constexpr uint32_t INTERACT_CAPTION_STYLE = 0x30;
constexpr uint32_t INTERACT_CAPTION_FLAGS = 0x40;
constexpr uint32_t INTERACT_MOUSE = 0x17;
// The control number looked for in the key remap table when the key hint is built.
constexpr uint32_t INTERACT_CONTROL = 148;
// Smoothing time for the whole button's opacity, separate from the wipe.
constexpr float INTERACT_SMOOTH_TIME = 0.1f;
constexpr float INTERACT_MOVING_OPACITY = 0.5f;
// A wipe out past this far neither takes the mouse nor acts.
constexpr float INTERACT_WIPE_OUT_LATE = 0.6f;
// The caption fades in over the last 15 % of the wipe in, out over the
// first 15 % of the wipe out.
constexpr float INTERACT_CAPTION_EDGE = 0.85f;
// Equals 1 minus INTERACT_CAPTION_EDGE; with another value the caption would not reach full
// opacity exactly as the wipe in reaches 1.
constexpr float INTERACT_CAPTION_SPAN = 0.15f;
constexpr uint32_t INTERACT_BUTTON_SHADER = 9;
constexpr uint32_t INTERACT_ICON_SHADER = 24;

// The button's geometry in the 256 x 128 art (y down): the button, the
// caption box and, in reaction mode, the skill's icon.
struct InteractModeGeometry {
    // Both rectangles are in art coordinates. The frame is only as large as the button part, so
    // positions inside the frame are differences from the button's corner.
    FrameRect button;
    FrameRect caption;
};
// The normal button is 243 by 71 with a caption box of 154 by 22; in reaction mode it is 231 by 60
// with a box of 134 by 41. The change in size is why a mode switch must invalidate the native
// size.
constexpr InteractModeGeometry INTERACT_NORMAL = {{0, 29, 243, 100}, {53, 58, 207, 80}};
constexpr InteractModeGeometry INTERACT_REACTION = {{10, 37, 241, 97}, {91, 49, 225, 90}};
constexpr FrameRect INTERACT_REACTION_ICON = {-15, 0, 113, 128};

// Indifferent counts as hostile here and neutral as friendly below, so these four attitudes fall
// into exactly two groups; any other value is in neither.
bool InteractIsHostile(uint32_t attitude) {
    return attitude == INTERACT_ATTITUDE_HOSTILE || attitude == INTERACT_ATTITUDE_INDIFFERENT;
}
bool InteractIsFriendly(uint32_t attitude) {
    return attitude == INTERACT_ATTITUDE_FRIENDLY || attitude == INTERACT_ATTITUDE_NEUTRAL;
}

float InteractClamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The caption of a kind; talking shows the character's name instead.
uint32_t InteractCaptionText(InteractKind kind) {
    // Talking also ends in the default: its 0 means no fixed caption, so a character without a
    // name leaves the button without text.
    switch (kind) {
    case INTERACT_KIND_LOOT: return INTERACT_TEXT_LOOT;
    case INTERACT_KIND_FINISH: return INTERACT_TEXT_FINISH;
    case INTERACT_KIND_REVIVE: return INTERACT_TEXT_REVIVE;
    case INTERACT_KIND_TAME: return INTERACT_TEXT_TAME;
    case INTERACT_KIND_KENNEL: return INTERACT_TEXT_KENNEL;
    case INTERACT_KIND_GADGET: return INTERACT_TEXT_GENERIC;
    case INTERACT_KIND_ITEM: return INTERACT_TEXT_PICK_UP;
    default: return 0;
    }
}

}  // namespace

// The order of the tests is the priority. A downed hostile character with loot is LOOT, not
// FINISH, and a gadget never reaches the character tests. A dead player of friendly or neutral
// attitude is REVIVE, while a dead character that is no player falls through to TAME or TALK.
InteractKind InteractClassify(const InteractTarget& t) {
    const bool known = t.agentType == INTERACT_AGENT_CHARACTER || t.agentType == INTERACT_AGENT_GADGET ||
                       t.agentType == INTERACT_AGENT_ITEM;
    if (!known)
        return INTERACT_KIND_NONE;
    if (t.hasLoot)
        return INTERACT_KIND_LOOT;
    if (t.agentType == INTERACT_AGENT_ITEM)
        return INTERACT_KIND_ITEM;
    if (t.agentType == INTERACT_AGENT_GADGET)
        return t.kennel ? INTERACT_KIND_KENNEL : INTERACT_KIND_GADGET;
    if (t.downed && InteractIsHostile(t.attitude))
        return INTERACT_KIND_FINISH;
    if (!t.alive && t.player && InteractIsFriendly(t.attitude))
        return INTERACT_KIND_REVIVE;
    return t.tameable ? INTERACT_KIND_TAME : INTERACT_KIND_TALK;
}

// Works on the raw facts and not on the kind, so a downed hostile with loot still answers true
// although InteractClassify calls it LOOT.
bool InteractIsFinishOrRevive(const InteractTarget& t) {
    if (t.agentType != INTERACT_AGENT_CHARACTER)
        return false;
    return (t.downed && InteractIsHostile(t.attitude)) || (!t.alive && t.revivable && InteractIsFriendly(t.attitude));
}

// Hiding wins over movement: a target to finish or revive gives 0 even when the player stands
// still, unless the agent has its state flag. Otherwise the result is 1 when idle and 0.5 while
// moving.
float InteractOpacityTarget(bool noMovementInput, bool finishOrRevive, bool agentHasStateFlags) {
    if (finishOrRevive && !agentHasStateFlags)
        return 0;
    return noMovementInput ? 1.0f : INTERACT_MOVING_OPACITY;
}

// At a wipe in of 0.925 the first term is 0.075 / 0.15 = 0.5; at a wipe out of 0.075 the second is
// also 0.5, and from 0.15 on it is 0. The smaller one counts, so whichever wipe hides the caption
// more decides. Shown and hidden ignore both tweens.
float InteractCaptionOpacity(uint32_t wipeState, float wipeIn, float wipeOut) {
    const float d = InteractClamp01((wipeIn - INTERACT_CAPTION_EDGE) / INTERACT_CAPTION_SPAN);
    const float g = InteractClamp01((INTERACT_CAPTION_SPAN - wipeOut) / INTERACT_CAPTION_SPAN);
    switch (wipeState) {
    case WIPE_STATE_SHOWN: return 1;
    case WIPE_STATE_HIDDEN: return 0;
    default: return std::min(d, g);
    }
}

// The limit is exclusive: a wipe out at exactly 0.6 still takes the mouse. The tween is looked at
// only while wiping out, so a value left over from an earlier wipe does not block a button that is
// coming in.
bool InteractAcceptsMouse(uint32_t wipeState, float wipeOut, bool character, bool target) {
    const bool late = wipeState == WIPE_STATE_WIPING_OUT && wipeOut > INTERACT_WIPE_OUT_LATE;
    return !late && character && target;
}

namespace Ui::InteractButton {

// One frame listens to six sources. Those for selection, client context and movement are joined in
// OnCreate and left in the destructor; those for the character and its skillbar move with
// BindCharacter, and the wipe reports through the pointer given in the constructor.
class CInteractButtonFrame final : public TFrame<CInteractButtonFrame, IInteractButtonFrame>,
                                   public IAgentSelectionNotify,
                                   public CharClient::ICharacterNotify,
                                   public CharClient::IContextNotify,
                                   public CharClient::ISkillbarNotify,
                                   public Movement::IMovementNotify,
                                   public Ui::IWipeTransitionNotify {
public:
    CInteractButtonFrame() {
        WipeTransitionInit(&m_wipe);
        WipeTransitionSetup(&m_wipe, INTERACT_WIPE_IN_SECONDS, INTERACT_WIPE_OUT_SECONDS, this);
        // The button starts hidden, so it appears only once an evaluation or a reaction skill
        // starts a wipe in.
        WipeTransitionSetState(&m_wipe, WIPE_STATE_HIDDEN);
    }
    // Every registration made in OnCreate or by BindCharacter is undone here, because a source
    // that kept the pointer would call a destroyed frame. The anchor point's flags are cleared as
    // well, so it no longer counts as usable.
    ~CInteractButtonFrame() {
        AnchorPointSetFlags(INTERACT_ANCHOR_POINT, 0);
        BindCharacter(nullptr);
        CharClientContext()->RemoveNotify(this);
        MovementContextGet()->RemoveNotify(this);
        AgentSelectionContextGet()->RemoveNotify(this);
        WipeTransitionClearNotify(&m_wipe);
        m_target.Set(nullptr);
    }

    InteractKind GetKind() const override { return m_kind; }
    bool IsReactionMode() const override { return m_reactionMode; }
    bool IsFinishOrRevive() const override { return m_finishOrRevive; }
    uint32_t GetWipeState() const override { return m_wipe.m_state; }
    void EvaluateTarget(IAgent* agent) override { Evaluate(agent); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        UpdateMouse();
        const uint32_t caption = FrameCreate(self, INTERACT_CAPTION_STYLE, INTERACT_CHILD_CAPTION, CtlTextFrameProc,
                                             nullptr);
        ASSERTMSG(caption, "childTextId != 0");
        if (caption) {
            CtlTextSetStyle(caption, 0);
            CtlInstanceFromFrame<ICtlText>(caption)->SetTextFlags(INTERACT_CAPTION_FLAGS);
        }
        AgentSelectionContextGet()->AddNotify(this);
        // The character has to be bound before the evaluation, since Evaluate finds no kind
        // without one and would drop the current selection.
        BindCharacter(CharClientContext()->GetControlledCharacter());
        Evaluate(AgentSelectionContextGet()->GetInteractionSelection());
        CharClientContext()->AddNotify(this);
        MovementContextGet()->AddNotify(this);
        // Value and target start equal, so the button does not fade from a default on its first
        // frames. This must follow Evaluate, which sets the finish/revive flag that OpacityTarget
        // reads.
        m_opacity = {INTERACT_SMOOTH_TIME, OpacityTarget(), OpacityTarget(), 0};
        FrameSetOpacity(self, m_opacity.value);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        MathSmoothDamp(&m_opacity, dt);
        FrameSetOpacity(ThisFrame(), m_opacity.value);
        // The state is taken before the wipe advances, so the tick on which a wipe out ends still
        // counts as visible and refreshes the look one last time.
        const uint32_t state = m_wipe.m_state;
        WipeTransitionAdvance(&m_wipe, dt);
        const bool leaving = state == WIPE_STATE_WIPING_OUT || state == WIPE_STATE_HIDDEN;
        // The timer also runs during the wipe in, and stands still once the button is leaving, so
        // the wipe out is started once and not on every tick.
        if (m_reactionMode && !leaving) {
            m_reactionTimer += dt;
            if (m_reactionTimer >= INTERACT_REACTION_SECONDS)
                WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
        }
        // Refreshed on every visible tick, so a changed name, key binding or hover state shows
        // without a notification of its own.
        if (state != WIPE_STATE_HIDDEN)
            RefreshLook();
    }
    // Nothing is drawn without a controlled character.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (m_character)
            Paint(*static_cast<const FramePaintMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The caption is placed from the frame's height, so it has to be laid out again on each
        // change of size, which includes a switch between the two modes.
        LayoutCaption();
        AnchorPointSetFromFrame(ThisFrame(), INTERACT_ANCHOR_POINT, {sized->width / 2, sized->height / 2});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        // A move changes nothing inside the frame, so only the anchor at its centre follows.
        const auto* moved = static_cast<const FrameMovedMsg*>(param);
        AnchorPointSetFromFrame(ThisFrame(), INTERACT_ANCHOR_POINT, {moved->width / 2, moved->height / 2});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Answers for the current mode, 243 by 71 or 231 by 60, so the mode must be changed before
        // the native size is invalidated.
        const FrameRect& b = Geometry().button;
        msg->answer[0] = b.x1 - b.x0;
        msg->answer[1] = b.y1 - b.y0;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // Only button 0 acts, although the mouse mask lets other buttons arrive here too.
        if (mouse && mouse->button == 0)
            Activate();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) {
        // Hovering selects the second of the two icons of a kind.
        RefreshLook();
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_QUERY_CURSOR>, const FrameMsgHdr&, void*, void* out) {
        // This is the depth worked out at the latest paint, not a fresh one.
        if (out)
            *static_cast<float*>(out) = m_depth;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != INTERACT_MSG_ACTIVATE && hdr.msgId != INTERACT_MSG_QUERY)
            return;
        auto* data = static_cast<uint32_t*>(param);
        ASSERTMSG(data, "data != NULL");
        // Only the activate message runs Activate; a query is answered with 0. The answer to an
        // activation is 1 when the skill was used or the interaction service accepted the target.
        const uint32_t acted = hdr.msgId == INTERACT_MSG_ACTIVATE && Activate() ? 1 : 0;
        if (data)
            *data = acted;
    }

    // IAgentSelectionNotify
    void OnInteractionSelectionChanged(IAgent*) override {
        // The agent passed in is ignored and the selection read again, so every path evaluates the
        // same source.
        Evaluate(AgentSelectionContextGet()->GetInteractionSelection());
    }
    // CharClient::ICharacterNotify
    void OnMovementStateChanged(CharClient::CCharacter* character, uint32_t) override {
        ASSERTMSG(character == m_character, "character == m_character");
        // A movement state change can go with the character's flag that decides whether a finish
        // or revive button is hidden, so the target is evaluated anew.
        if (character == m_character)
            Evaluate(AgentSelectionContextGet()->GetInteractionSelection());
    }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        // Unbinding also drops the cached skillbar, so neither pointer is used after the character
        // is gone.
        if (character == m_character)
            BindCharacter(nullptr);
    }
    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter*) override {
        BindCharacter(CharClientContext()->GetControlledCharacter());
    }
    // CharClient::ISkillbarNotify
    void OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t slot, const Content::ISkillDef*) override {
        ASSERTMSG(character && character->GetSkillbar() == m_skillbar, "character->GetSkillbar() == m_skillbar");
        // Other slots are ignored. Past this test m_skillbar is known to be set, which
        // OnReactionSlotChanged relies on.
        if (slot == INTERACT_REACTION_SLOT && m_skillbar && character && character->GetSkillbar() == m_skillbar)
            OnReactionSlotChanged();
    }
    void OnSkillbarDestroyed(CharClient::CCharacter*) override {
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
        // Cleared so that a later BindCharacter does not try to unregister from a skillbar that no
        // longer exists.
        m_skillbar = nullptr;
    }
    // Movement::IMovementNotify
    void OnIdleChanged(bool) override { m_opacity.target = OpacityTarget(); }
    // Ui::IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t) override { UpdateWipeLook(); }
    void OnWipeTweenChanged(float, float) override {
        UpdateWipeLook();
        // The wipe's shader values are read while painting, so each tween step needs a repaint.
        FrameInvalidate(ThisFrame());
    }

private:
    const InteractModeGeometry& Geometry() const { return m_reactionMode ? INTERACT_REACTION : INTERACT_NORMAL; }
    uint32_t Caption() const { return GetChildFrame(INTERACT_CHILD_CAPTION); }

    // Leaves the old skillbar and character before joining the new ones, so binding the same
    // character again does not register twice. Null unbinds both.
    void BindCharacter(CharClient::CCharacter* character) {
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = character;
        // The skillbar is kept beside the character so that the frame can unregister from exactly
        // the one it joined.
        m_skillbar = character ? character->GetSkillbar() : nullptr;
        if (m_character)
            m_character->AddNotify(this);
        if (m_skillbar)
            m_skillbar->AddNotify(this);
    }

    float OpacityTarget() const {
        IAgent* agent = m_character ? m_character->GetAgent() : nullptr;
        // Without a character or agent the state flag counts as not set, so a finish or revive
        // target gives opacity 0.
        return InteractOpacityTarget(MovementContextGet()->IsIdle(), m_finishOrRevive, agent && agent->IsFlag0());
    }

    // What the button knows of an agent, from the contexts the program has.
    InteractTarget Describe(IAgent* agent) const {
        InteractTarget t{};
        t.agentType = agent->GetType();
        // Set before the early returns, so a gadget, an item or a character that cannot be found
        // is not taken for a dead one.
        t.alive = true;
        if (t.agentType != INTERACT_AGENT_CHARACTER)
            return t;
        const CharClient::CCharacter* other = CharClientContext()->GetCharacterByAgent(agent);
        ASSERTMSG(other, "selectionCharacter != NULL");
        if (!other)
            return t;
        t.downed = other->IsDowned();
        t.alive = other->IsAlive();
        t.player = other->IsPlayer();
        // Only players count as revivable, which keeps InteractIsFinishOrRevive in step with the
        // REVIVE case of InteractClassify.
        t.revivable = t.player;
        t.attitude = other->GetAttitudeTowardControlled();
        return t;
    }

    // The finish/revive flag is the target's alone: each evaluation sets
    // it anew, so a target that is no longer one to finish or revive no
    // longer hides the button.
    void Evaluate(IAgent* agent) {
        // The reference is set first and dropped again below when no kind comes out. After that, a
        // set target means there is something to act on, and the wipe direction and the mouse both
        // rest on it.
        m_target.Set(agent);
        m_kind = INTERACT_KIND_NONE;
        m_finishOrRevive = false;
        if (agent && m_character) {
            const InteractTarget target = Describe(agent);
            m_finishOrRevive = InteractIsFinishOrRevive(target);
            m_kind = InteractClassify(target);
        }
        if (m_kind == INTERACT_KIND_NONE)
            m_target.Set(nullptr);
        RefreshLook();
        // Any evaluation ends reaction mode, so a new selection takes the button over from a skill
        // that is still showing.
        if (m_reactionMode) {
            m_reactionMode = false;
            FrameInvalidateNativeSize(ThisFrame());
        }
        FrameInvalidate(ThisFrame());
        // Depends on m_finishOrRevive, so it has to come after the classification.
        m_opacity.target = OpacityTarget();
        WipeTransitionSetState(&m_wipe, m_target.Get() ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
        // Last, because it reads the wipe state, the target and the mode that the lines above may
        // have changed.
        UpdateMouse();
    }

    void OnReactionSlotChanged() {
        // Every change of the slot restarts the time, so a second skill following the first gets
        // its full duration.
        m_reactionTimer = 0;
        const Content::ISkillDef* skill = m_skillbar->GetSlotSkill(INTERACT_REACTION_SLOT);
        if (!skill) {
            if (m_wipe.m_state != WIPE_STATE_WIPING_OUT && m_wipe.m_state != WIPE_STATE_HIDDEN)
                WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_OUT);
            // Mode and skill stay as they are, so the button wipes out with the reaction look.
            // Pressing it meanwhile does nothing, because Activate no longer finds the skill in
            // the slot.
            return;
        }
        m_reactionSkill = skill;
        // When one reaction skill replaces another the size is the same, so only entering the mode
        // invalidates it.
        if (!m_reactionMode) {
            m_reactionMode = true;
            FrameInvalidateNativeSize(ThisFrame());
        }
        RefreshLook();
        WipeTransitionSetState(&m_wipe, WIPE_STATE_WIPING_IN);
        UpdateMouse();
    }

    // A reaction skill still in its slot is used; otherwise the
    // interaction service interacts with the target.
    bool Activate() {
        if (m_reactionMode) {
            // In reaction mode a press never falls back to the target: a skill that has left its
            // slot makes it return false, so a late click cannot start an interaction the button
            // does not show.
            if (!m_skillbar || !m_reactionSkill || m_skillbar->GetSlotSkill(INTERACT_REACTION_SLOT) != m_reactionSkill)
                return false;
            m_skillbar->ActivateSlot(INTERACT_REACTION_SLOT, nullptr);
            // One press stands for the whole key stroke, so the activation input is released right
            // after the slot is activated.
            m_skillbar->ReleaseActivationInput(nullptr);
            return true;
        }
        // Get() is checked for null before the service is called, and without a target the result
        // is false.
        IAgent* target = m_target.Get();
        return target && Ui::InteractionInteractWithAgent(target);
    }

    void SetCaption(const char16_t* coded) {
        // The child may be missing, for instance after a failed creation, and then nothing is set.
        if (const uint32_t caption = Caption())
            CtlTextSetCodedText(caption, coded);
    }

    // The key hint: "A" on the game pad's first layout, nothing on the
    // others; else the name of the first key bound to the interact control.
    void AppendKeyHint(TextBuffer* text) const {
        if (PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN)) {
            if (PrefGetValue(PREF_VALUE_GAMEPAD_CONFIG) == 0)
                TextBufferAppendId(text, INTERACT_TEXT_KEY_HINT, TEXT_PARAM_LITERAL1, u"A", TEXT_PARAM_END);
            // Returns for every pad layout, so a keyboard key is never shown while the game pad
            // interface is on.
            return;
        }
        // Indexed by key, with the control each key is bound to as the value; finding the key of a
        // control therefore takes a search.
        uint32_t remap[FRAME_KEYS];
        FrameGetKeyRemap(FRAME_KEYS, remap);
        for (uint32_t key = 0; key < FRAME_KEYS; ++key) {
            const char16_t* name = remap[key] == INTERACT_CONTROL ? ConstKeyGetName(key) : nullptr;
            // A key without a printable name is passed over and the search goes on, so the lowest
            // numbered key with a name wins. If none is found, the caption stays without a hint.
            if (name && *name) {
                TextBufferAppendId(text, INTERACT_TEXT_KEY_HINT, TEXT_PARAM_LITERAL1, name, TEXT_PARAM_END);
                return;
            }
        }
    }

    // Rebuilds caption and icon from the mode, the kind and the hover state. It is called on every
    // visible tick, so it keeps no partial state and repaints only when the icon differs.
    void RefreshLook() {
        TextBuffer text;
        uint32_t icon = 0;
        if (m_reactionMode && m_reactionSkill) {
            TextBufferSetId(&text, m_reactionSkill->GetTextName(), TEXT_PARAM_END);
            TextBufferAppendIdNoParams(&text, INTERACT_TEXT_REACTION);
        } else if (m_kind != INTERACT_KIND_NONE) {
            const CharClient::CCharacter* other =
                m_kind == INTERACT_KIND_TALK ? CharClientContext()->GetCharacterByAgent(m_target.Get()) : nullptr;
            // A coded name is appended as it is, while the other kinds set a text id. If the
            // character is missing or has no name, the caption text for talking is 0 and the
            // buffer stays empty.
            if (other && !other->GetCodedName().empty())
                TextBufferAppendCoded(&text, other->GetCodedName().c_str());
            else if (const uint32_t caption = InteractCaptionText(m_kind))
                TextBufferSetId(&text, caption, TEXT_PARAM_END);
            // Each kind has two neighbouring arts, normal and hovered. A kind of value 3 gives the
            // first icon plus 4, or plus 5 under the mouse. New kinds must therefore keep their
            // arts in the order of the enum.
            icon = INTERACT_ART_ICON_FIRST + 2 * (m_kind - 1) + (FrameIsMouseOver(ThisFrame()) ? 1 : 0);
        }
        // An empty caption gets no hint, so a key name never stands alone.
        if (text.Count())
            AppendKeyHint(&text);
        // The terminator is added after the count has been tested, since it would make an empty
        // text look filled.
        text.Add(0);
        SetCaption(text.Ptr());
        // In reaction mode icon stays 0, as Paint then uses its own art.
        if (icon != m_icon) {
            m_icon = icon;
            FrameInvalidate(ThisFrame());
        }
    }

    void UpdateWipeLook() {
        if (const uint32_t caption = Caption())
            FrameSetOpacity(caption, InteractCaptionOpacity(m_wipe.m_state, m_wipe.m_wipeInTween, m_wipe.m_wipeOutTween));
        // The anchor becomes usable only when the wipe in is complete. During a wipe in the flags
        // are left as they are, and in the remaining states they are cleared.
        if (m_wipe.m_state == WIPE_STATE_SHOWN)
            AnchorPointSetFlags(INTERACT_ANCHOR_POINT, ANCHOR_POINT_FLAG_USABLE);
        else if (m_wipe.m_state != WIPE_STATE_WIPING_IN)
            AnchorPointSetFlags(INTERACT_ANCHOR_POINT, 0);
        UpdateMouse();
    }

    void UpdateMouse() const {
        // A reaction skill needs no selected agent, so reaction mode counts as a target here.
        const bool accepts = InteractAcceptsMouse(m_wipe.m_state, m_wipe.m_wipeOutTween, m_character != nullptr,
                                                  m_target.Get() != nullptr || m_reactionMode);
        // A mask of 0 turns the mouse off for the frame.
        FrameEnableMouse(ThisFrame(), accepts ? INTERACT_MOUSE : 0);
    }

    void LayoutCaption() const {
        const uint32_t caption = Caption();
        if (!caption)
            return;
        const InteractModeGeometry& g = Geometry();
        const float width = g.caption.x1 - g.caption.x0;
        const float boxHeight = g.caption.y1 - g.caption.y0;
        // The text is measured against the box but keeps its own height, which is then centred in
        // the box.
        const Vec2 size = FrameGetNativeSizeFit(caption, {width, boxHeight});
        const Vec2 frame = FrameGetSize(ThisFrame());
        // The art's y grows downward, the frame's upward.
        const float top = g.caption.y0 - g.button.y0 + (boxHeight - size.y) / 2;
        // In normal mode a text 16 high gets top = 58 - 29 + (22 - 16) / 2 = 32. In a frame 71
        // high its lower edge then lies at 71 - 32 - 16 = 23, and x is 53 - 0. A text taller than
        // the box makes the last term negative and sticks out evenly above and below.
        FrameSetPosAndSize(caption, {g.caption.x0 - g.button.x0, frame.y - top - size.y}, {width, size.y});
    }

    // The controlled agent's depth in the world view; 0 without one.
    void UpdateDepth() {
        // Reset first, so each early return leaves 0 and not the depth of an earlier paint.
        m_depth = 0;
        IAgent* agent = m_character ? m_character->GetAgent() : nullptr;
        if (!agent || !WorldViewExists())
            return;
        const Vec3 centre = agent->GetCenterPosition();
        Vec2 screen{};
        // Only the depth is kept; the screen position is not used.
        WorldView()->WorldToScreen(&centre, &screen, &m_depth);
    }

    // Draws the button art through the wipe and, in reaction mode, the skill's icon over the same
    // frame with a shade of its own. It is reached only with a controlled character.
    void Paint(const FramePaintMsg& paint) {
        UpdateDepth();
        const FrameRect rect = {paint.x0, paint.y0, paint.x1, paint.y1};
        FrameContentParams params;
        params.Init();
        const Vec4 wipe = WipeTransitionGetShaderParams(m_wipe);
        // The same params go into the later draws, so these insets hold for the art and for the
        // icon content as well.
        params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
        const InteractModeGeometry& g = Geometry();
        // The art's sub-rectangle with y up, as the frame counts it.
        const FrameRect button = {g.button.x0, INTERACT_ART_SIZE.y - g.button.y1, g.button.x1,
                                  INTERACT_ART_SIZE.y - g.button.y0};
        // For art 128 high, the normal button's 29 to 100 becomes 28 to 99 counted from below. The
        // quad covers the whole art, placed so that its button part falls on the frame's
        // rectangle.
        const FrameRect quad = UiImageRectForSubRect(rect, INTERACT_ART_SIZE, button);
        if (!m_reactionMode) {
            // An icon of 0 means that no kind has been chosen, and nothing is drawn.
            if (m_icon)
                UiArtDrawQuad2(ThisFrame(), m_icon, INTERACT_ART_MASK, INTERACT_BUTTON_SHADER, INTERACT_ART_SIZE,
                               params, quad, 0);
            return;
        }
        UiArtDrawQuad2(ThisFrame(), INTERACT_ART_REACTION, INTERACT_ART_REACTION_MASK, INTERACT_BUTTON_SHADER,
                       INTERACT_ART_SIZE, params, quad, 0);
        const char16_t* iconFile = m_reactionSkill ? m_reactionSkill->GetFileIcon().GetStr() : nullptr;
        // A skill without an icon file still shows the reaction art and its caption.
        if (!iconFile)
            return;
        // Halfway through a wipe in, with no wipe out, the value is 255 * 0.5 = 127.5, rounded to
        // 128. The smaller of the two tween terms counts, so the icon fades with either wipe.
        const float shade = std::round(255 * std::min(1 - m_wipe.m_wipeOutTween, m_wipe.m_wipeInTween));
        const uint32_t grey = uint32_t(std::clamp(shade, 0.0f, 255.0f));
        // The same byte goes into all four channels, 0x80808080 for a shade of 128, so colour and
        // alpha fade together.
        params.SetColor(grey << 24 | grey << 16 | grey << 8 | grey);
        const float x = rect.x0 + INTERACT_REACTION_ICON.x0 - g.button.x0;
        const float y = rect.y0 + INTERACT_REACTION_ICON.y0 - g.button.y0;
        const char16_t* files[2] = {iconFile, CUiArtName(INTERACT_ART_ICON_MASK).Get()};
        CIGrMaterial* material = UiMaterialCache()->GetFileMaterial2(files[0], files[1], INTERACT_ICON_SHADER);
        // Without a material the icon is left out of this paint, while the art already drawn
        // stays.
        if (!material)
            return;
        params.SetLayer(1);
        params.SetMaterial(material, INTERACT_ICON_ART_SIZE);
        params.SetModelRect({x, y, x + INTERACT_ICON_ART_SIZE.x, y + INTERACT_ICON_ART_SIZE.y});
        FrameSetContent(ThisFrame(), params);
        // Gives back the reference taken from the cache, after the content has been set with it;
        // leaving early past this point would keep the material alive.
        GrMaterialRelease(material);
    }

    // Not owned. The pointer is cleared when the character reports its end, so code that runs
    // between events has to allow for null.
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CSkillbar* m_skillbar = nullptr;
    // Set exactly while m_kind is not NONE once an evaluation is done.
    TAgentRef m_target;
    InteractKind m_kind = INTERACT_KIND_NONE;
    // Id of the art last chosen by RefreshLook, kept to notice a change; 0 draws no normal button.
    uint32_t m_icon = 0;
    bool m_reactionMode = false;
    // Keeps the last skill after its slot empties, for the look during the wipe out and for the
    // comparison in Activate.
    const Content::ISkillDef* m_reactionSkill = nullptr;
    // Seconds since the reaction slot last changed, counted only while the button is not leaving.
    float m_reactionTimer = 0;
    bool m_finishOrRevive = false;
    // Smoothing time, value, target and a last term that starts at 0; OnCreate replaces these
    // starting values with the real target.
    MathSmoothDampState m_opacity = {INTERACT_SMOOTH_TIME, 1, 1, 0};
    float m_depth = 0;
    WipeTransition m_wipe{};
};

}  // namespace Ui::InteractButton

void InteractButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::InteractButton::CInteractButtonFrame::FrameProc(hdr, param, out);
}
