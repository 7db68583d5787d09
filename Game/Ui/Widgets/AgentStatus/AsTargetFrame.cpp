/*
 * Shows the player's current target in the HUD: a holder frame follows the agent selection and
 * keeps at most one child frame, whose kind (character, gadget or prop boss) depends on the
 * target's agent type. A selection change goes through normalizing, choosing a frame procedure and
 * creating the child with the agent as its creation parameter; the child then creates its own
 * portrait, bars and texts. Geometry is kept apart in pure layout functions that take measured
 * child sizes and return places, so the frame classes just measure, call and place. Sizes travel
 * upward: the child reports its natural size, the holder repeats it, and the holder's parent is
 * asked to lay out again. Agents are held by weak references, so each use has to cope with an
 * agent that has gone.
 */
#include "Game/Ui/Widgets/AgentStatus/AsTargetFrame.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuff.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Game/Wvw/Cli/WvwCliContext.h"

#include <algorithm>

namespace {

// The widths the name plates are measured within, and the gadget frame's
// health bar's reference width.
constexpr float TARGET_CHAR_NAME_WIDTH = 191;
constexpr float TARGET_GADGET_NAME_WIDTH = 191;
constexpr float TARGET_GADGET_HEALTH_WIDTH = 190;
constexpr float TARGET_BOSS_NAME_WIDTH = 225;
constexpr float TARGET_BOSS_HEALTH_WIDTH = 350;
// The character's health bar has this fixed width, whatever its natural width; its height follows
// from the aspect.
constexpr float TARGET_CHAR_HEALTH_WIDTH = 256;
constexpr Vec2 TARGET_CHAR_PORTRAIT_POS = {254, 19};
constexpr Vec2 TARGET_CHAR_PORTRAIT_SIZE = {70, 70};
// Also decides the boss frame's natural width, and its height is the least natural height that
// frame can have.
constexpr Vec2 TARGET_BOSS_PORTRAIT_SIZE = {256, 128};
constexpr uint32_t TARGET_MOUSE_BUTTON_LEFT = 0;
constexpr uint32_t TARGET_MOUSE_BUTTON_RIGHT = 2;

// The height that keeps a native size's aspect at the width; 0 for a
// native size of no width.
float TargetAspectHeight(Vec2 native, float width) {
    // A missing child measures 0 by 0, so the test also prevents a division by zero. A native 128
    // by 16 at width 256 gives 256 * 16 / 128 = 32.
    return native.x > 0 ? width * native.y / native.x : 0;
}

// Frame coordinates grow upward, so a place's position is its lower left corner and the top is
// position plus height. The layouts stack one element on another with it.
float TargetTop(const TargetFramePlace& place) {
    return place.pos.y + place.size.y;
}

// A selection set from outside that takes precedence over the context's; null means the context's
// is used. Not owned.
IAgentSelection* s_targetSelection = nullptr;

IAgentSelection* TargetSelection() {
    return s_targetSelection ? s_targetSelection : AgentSelectionContextGet();
}

// The player's selection or, with nothing locked, the skill target.
IAgent* TargetSelected(IAgentSelection* selection) {
    // The locked selection wins while there is one, so a skill target shows through just when
    // nothing is locked. Either may be null, and a null result empties the holder.
    IAgent* locked = selection->GetLockedSelection();
    return locked ? locked : selection->GetSkillTargetSelection();
}

// A child of the target frame on its layer.
uint32_t TargetCreateChild(uint32_t parent, uint32_t code, uint32_t style, FFrameProc proc, int32_t layer,
                           void* createParam = nullptr) {
    // The code comes before the style in this helper but after it in FrameCreate; swapping them
    // would compile, since both are uint32_t. A result of 0 means no frame was created, and
    // callers test for it.
    const uint32_t child = FrameCreate(parent, style, code, proc, createParam);
    if (child)
        FrameSetLayer(child, layer);
    return child;
}

// A child given its agent with its own set-agent message.
void TargetCreateAgentChild(uint32_t parent, uint32_t code, uint32_t style, FFrameProc proc, int32_t layer,
                            uint32_t setAgentMsg, IAgent* agent) {
    // The agent is sent after creation rather than as the creation parameter, because each of
    // these widgets has its own message for it. A child that could not be created gets no message.
    if (const uint32_t child = TargetCreateChild(parent, code, style, proc, layer))
        FrameSendMsg(child, setAgentMsg, agent, nullptr);
}

// A text child of the coded text in the colour.
void TargetCreateText(uint32_t parent, uint32_t code, uint32_t style, int32_t layer, const char16_t* codedText,
                      uint32_t color, uint32_t textFlags) {
    // The record is a local whose address serves as the creation parameter, so it is valid just
    // until this function returns. Colour and flags are set on the finished control afterwards.
    CtlTextRecord record{codedText};
    const uint32_t text = TargetCreateChild(parent, code, style, CtlTextFrameProc, layer, &record);
    if (!text)
        return;
    if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
        control->SetTextColor(color);
        control->SetTextFlags(textFlags);
    }
}

// A code without a child is skipped. The frames rely on this: they place all their possible
// children, although the species text, profession icon, level or health bar may not have been
// created.
void TargetPlace(uint32_t parent, uint32_t code, const TargetFramePlace& place) {
    if (const uint32_t child = FrameGetChild(parent, code))
        FrameSetPosAndSize(child, place.pos, place.size);
}

// Measures a child, within maxWidth when that is above 0 and freely otherwise. A missing child
// answers 0 by 0, so the layouts need no separate case for optional children.
Vec2 TargetNative(uint32_t parent, uint32_t code, float maxWidth = 0) {
    const uint32_t child = FrameGetChild(parent, code);
    if (!child)
        return {0, 0};
    return maxWidth > 0 ? FrameGetNativeSizeFit(child, {maxWidth, 0}) : FrameGetNativeSize(child);
}

// The whole picture of artSize whose part inArt is drawn over rect.
void TargetDrawBackground(uint32_t frameId, uint32_t file, Vec2 artSize, const FrameRect& inArt,
                          const FrameRect& rect) {
    FrameContentParams params;
    // The quad covers rect, while the texture coordinates are inArt expressed as a fraction of
    // artSize. Passing the full artwork as inArt therefore stretches the whole picture over rect.
    params.Init();
    params.SetTextureRectAll(UiRectToUv(artSize, inArt));
    UiArtDrawQuad(frameId, file, AGENT_STATUS_TARGET_BACKGROUND_SHADER, artSize, params, rect, 0);
}

}  // namespace

// Takes effect for holders created afterwards: a holder fetches its selection once, at creation,
// and keeps that pointer. Passing null goes back to the context's selection.
void AgentStatusTargetSetSelection(IAgentSelection* selection) {
    s_targetSelection = selection;
}

// Picks the frame kind for an agent; null means that nothing is to be shown. The holder normalizes
// its agent first, so for an attack target it asks about the owning gadget; the attack-target case
// here serves a caller that passes one directly.
FFrameProc AgentStatusChooseTargetProc(IAgent* agent) {
    if (!agent)
        return nullptr;
    switch (agent->GetType()) {
        case AGENT_TYPE_CHAR: return AgentStatusTargetCharacterProc;
        case AGENT_TYPE_GADGET: {
            GadgetClient::IGadget* gadget = GdCliGadgetOf(agent);
            if (!gadget)
                return AgentStatusTargetGadgetProc;  // unknown: health bar and name plate
            if (gadget->IsPropBoss())
                return AgentStatusTargetPropBossProc;
            // A known gadget that shows neither health nor name gets no frame at all. One of the
            // two is enough, and the gadget frame then creates just the matching part.
            return gadget->IsHealthVisible() || gadget->IsNameVisible() ? AgentStatusTargetGadgetProc : nullptr;
        }
        case AGENT_TYPE_GADGET_ATTACK_TARGET: {
            GadgetClient::IGadgetAttackTarget* target = GdCliAttackTargetOf(agent);
            // An attack target whose owner cannot be found still gets the plain gadget frame, not
            // null.
            GadgetClient::IGadget* gadget = target ? target->GetOwner() : nullptr;
            return gadget && gadget->IsPropBoss()
                       ? AgentStatusTargetPropBossProc
                       : AgentStatusTargetGadgetProc;
        }
        default: return nullptr;
    }
}

// Maps an attack target to the agent of the gadget that owns it and leaves other agents, null
// included, as they are. An attack target without a known owner becomes null, so the holder shows
// nothing for it.
IAgent* AgentStatusNormalizeTarget(IAgent* agent) {
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET_ATTACK_TARGET)
        return agent;
    GadgetClient::IGadgetAttackTarget* target = GdCliAttackTargetOf(agent);
    GadgetClient::IGadget* gadget = target ? target->GetOwner() : nullptr;
    return gadget ? gadget->GetAgent() : nullptr;
}

// The tests are in order of precedence and the first match wins. Flags 0x1020, for example, carry
// both 0x20 and 0x1000 and give the 0x20 art; flags with none of the four bits give the plain art.
uint32_t AgentStatusTargetCharacterBackground(uint32_t speciesFlags) {
    if (speciesFlags & 0x4)
        return AGENT_STATUS_TARGET_ART_CHAR_FLAG_4;
    if (speciesFlags & (1u << 30))
        return AGENT_STATUS_TARGET_ART_CHAR_FLAG_BIT_30;
    if (speciesFlags & 0x20)
        return AGENT_STATUS_TARGET_ART_CHAR_FLAG_20;
    if (speciesFlags & 0x1000)
        return AGENT_STATUS_TARGET_ART_CHAR_FLAG_1000;
    return AGENT_STATUS_TARGET_ART_CHAR;
}

// Outside a WvW map the icon is shown for any target; on one, just for the own team. The caller
// passes 0 as the own team when there is no controlled character, so there a target of team 3
// shows no icon.
bool AgentStatusTargetShowsProfession(bool wvwMap, uint32_t targetTeam, uint32_t ownTeam) {
    return !wvwMap || targetTeam == ownTeam;
}

// Places are lower left corners with y upward. Elements whose size varies are held by a fixed line
// instead: the species text is centred on x 140, so a width of 60 puts it at 110.
TargetCharacterLayout AgentStatusTargetCharacterLayout(const TargetCharacterSizes& s) {
    TargetCharacterLayout layout;
    layout.health = {{0, 38}, {TARGET_CHAR_HEALTH_WIDTH, TargetAspectHeight(s.health, TARGET_CHAR_HEALTH_WIDTH)}};
    layout.name = {{0, 51}, s.name};
    layout.species = {{140 - s.species.x / 2, 24}, s.species};
    // Ends at x 250 and is centred on y 61: an 80 by 14 name goes to (170, 54). A longer name
    // grows to the left, away from the portrait, which begins at x 254.
    layout.compactName = {{250 - s.compactName.x, 61 - s.compactName.y / 2}, s.compactName};
    layout.portrait = {TARGET_CHAR_PORTRAIT_POS, TARGET_CHAR_PORTRAIT_SIZE};
    // Centred on x 160 and starting 12 below the frame's bottom edge.
    layout.buffs = {{160 - s.buffs.x / 2, -12}, s.buffs};
    layout.profession = {{250, 70}, s.profession};
    return layout;
}

// Yields both the children's places and the frame's natural size, so the size always matches the
// arrangement it was computed from.
TargetGadgetLayout AgentStatusTargetGadgetLayout(const TargetGadgetSizes& s) {
    TargetGadgetLayout layout;
    const float scale = s.health.x / TARGET_GADGET_HEALTH_WIDTH;
    layout.health = {{-34, -60}, {s.health.x * scale, s.health.y * scale}};
    layout.name = {{0, -40}, s.name};
    // The buffs sit on top of the name plate. Without a name plate its size is 0 by 0, and they
    // start at its position, y -40.
    layout.buffs = {{0, TargetTop(layout.name)}, s.buffs};
    const FrameRect& background = AGENT_STATUS_TARGET_GADGET_BACKGROUND;
    // The widest right edge, counted from x 0; what lies left of 0 adds nothing. A bar of natural
    // width 190 starts at -34 and ends at 156, so a name 191 wide reaches further.
    layout.natural.x = std::max({background.x1, layout.name.pos.x + layout.name.size.x,
                                 layout.health.pos.x + layout.health.size.x});
    layout.natural.y = std::max({background.y1 - background.y0, TargetTop(layout.name), TargetTop(layout.health),
                                 TargetTop(layout.health) + s.buffs.y});
    return layout;
}

// The frame's width moves the health bar sideways and affects nothing else; the natural size in
// particular does not depend on it. NativeSize relies on that when it passes 0.
TargetPropBossLayout AgentStatusTargetPropBossLayout(const TargetPropBossSizes& s, float frameWidth) {
    TargetPropBossLayout layout;
    const Vec2 health = {TARGET_BOSS_HEALTH_WIDTH, TargetAspectHeight(s.health, TARGET_BOSS_HEALTH_WIDTH)};
    // Centred 7 to the left of the frame's middle and on y 16.75. In a frame 256 wide the 350 wide
    // bar starts at 128 - 7 - 175 = -54 and ends at 296, so it reaches past both sides.
    layout.health = {{frameWidth / 2 - 7 - health.x / 2, 16.75f - health.y / 2}, health};
    layout.name = {{12, 19.5f}, s.name};
    layout.level = {{228 - s.level.x / 2, 27 - s.level.y / 2}, s.level};
    layout.portrait = {{0, 0}, TARGET_BOSS_PORTRAIT_SIZE};
    layout.buffs = {{0, 19.5f + s.name.y}, s.buffs};
    const FrameRect& background = AGENT_STATUS_TARGET_BOSS_BACKGROUND;
    layout.natural.x = TARGET_BOSS_PORTRAIT_SIZE.x;
    // The portrait's 128 is the lower bound; the other candidates count just when they reach
    // higher. A bar 20 high has its top at 26.75, and with buffs 32 high it asks for 58.75, so the
    // portrait still decides.
    layout.natural.y = std::max({TargetTop(layout.portrait), background.y1 - background.y0, TargetTop(layout.name),
                                 TargetTop(layout.health), TargetTop(layout.health) + s.buffs.y});
    return layout;
}

namespace Ui::AgentStatus {

// What the three target frames share: the agent (a weak reference: an
// agent gone leaves the frame empty), the mouse, the context-menu child and
// the background.
template <class C>
class TTargetFrame : public TFrame<C, IAgentStatusTarget> {
public:
    // Null once the agent has gone, even though the frame may still exist.
    IAgent* GetAgent() const override { return m_agent.Get(); }

    // The right button's context menu is the context menus' own (they are
    // not part of this client yet); the left button closes an open one.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (!mouse || mouse->button != TARGET_MOUSE_BUTTON_LEFT)
            return;
        // MENU_CHILD comes from the concrete frame class, since each numbers its children itself.
        // Without an open menu the click does nothing here.
        if (const uint32_t menu = this->GetChildFrame(C::MENU_CHILD))
            FrameDestroy(menu);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        // The concrete class answers 0 when its agent, or for a character frame its character, is
        // gone. Nothing is painted then, and DrawBackground can count on a real file.
        const uint32_t file = this->GetBackgroundFile();
        if (file)
            static_cast<C*>(this)->DrawBackground(file);
    }
    // The frame's own size (C::NativeSize).
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        // Resolved at compile time through C, so a class derived from this template must offer a
        // const NativeSize and DrawBackground as well as MENU_CHILD.
        const Vec2 size = static_cast<const C*>(this)->NativeSize();
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

protected:
    // Keeps the agent and takes the three buttons.
    void Begin(const IAgent* agent) {
        // The creation parameter arrives as const, while the reference and the child widgets'
        // messages need a mutable agent; the holder passed a mutable one.
        m_agent.Set(const_cast<IAgent*>(agent));
        FrameEnableMouse(this->ThisFrame(), AGENT_STATUS_TARGET_MOUSE);
    }

    // Set by Begin. Call Get again at each use and test it instead of keeping the raw pointer
    // across messages.
    TAgentRef m_agent;
};

// --- The character frame ---

class CTargetCharacterFrame final : public TTargetFrame<CTargetCharacterFrame>, public IAvContextNotify {
public:
    using TTargetFrame::OnMsg;
    // The using-declaration above is needed because the OnMsg overloads of this class would
    // otherwise hide the shared handlers for mouse, paint and natural size.
    static constexpr uint32_t MENU_CHILD = AGENT_STATUS_TARGET_CHAR_MENU;

    // A frame that gave up early in OnCreate never registered, hence the flag. A registered one
    // must leave the list here, or the context would go on calling a destroyed object.
    ~CTargetCharacterFrame() {
        if (m_listening)
            AgentViewContextGet()->RemoveNotify(this);
    }

    // A wrong agent is asserted, and the frame then stays without agent, children or background.
    // It is registered before its children are created, and it stays registered even if no
    // character is found for the agent.
    void OnCreate(const IAgent* agent) {
        ASSERTMSG(agent, "m_agent");
        // Passes for a null agent, so that case is reported once, by the assertion before it.
        ASSERTMSG(!agent || agent->GetType() == AGENT_TYPE_CHAR, "m_agent->GetType() == AGENT_TYPE_CHAR");
        if (!agent || agent->GetType() != AGENT_TYPE_CHAR)
            return;
        Begin(agent);
        if (IAvContext* agentView = AgentViewContextGet()) {
            agentView->AddNotify(this);
            m_listening = true;
        }
        CharClient::CCharacter* character = AgentStatusCharacterOf(agent);
        ASSERTMSG(character, "targetCharacter");
        if (character)
            CreateChildren(m_agent.Get(), character);
    }

    // Fixed, unlike the gadget frame's: the children are fitted into the frame and never enlarge
    // it.
    Vec2 NativeSize() const { return AGENT_STATUS_TARGET_CHAR_SIZE; }
    // Measures the children, computes the layout and places them. The portrait is not measured
    // because its place is constant. The title name is measured within its maximum width, the
    // compact one freely.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        const uint32_t self = ThisFrame();
        TargetCharacterSizes sizes;
        sizes.health = TargetNative(self, AGENT_STATUS_TARGET_CHAR_HEALTH);
        sizes.name = TargetNative(self, AGENT_STATUS_TARGET_CHAR_NAME, TARGET_CHAR_NAME_WIDTH);
        sizes.species = TargetNative(self, AGENT_STATUS_TARGET_CHAR_SPECIES);
        sizes.compactName = TargetNative(self, AGENT_STATUS_TARGET_CHAR_COMPACT_NAME);
        sizes.buffs = TargetNative(self, AGENT_STATUS_TARGET_CHAR_BUFFS);
        sizes.profession = TargetNative(self, AGENT_STATUS_TARGET_CHAR_PROFESSION);
        const TargetCharacterLayout layout = AgentStatusTargetCharacterLayout(sizes);
        TargetPlace(self, AGENT_STATUS_TARGET_CHAR_HEALTH, layout.health);
        TargetPlace(self, AGENT_STATUS_TARGET_CHAR_NAME, layout.name);
        TargetPlace(self, AGENT_STATUS_TARGET_CHAR_SPECIES, layout.species);
        TargetPlace(self, AGENT_STATUS_TARGET_CHAR_COMPACT_NAME, layout.compactName);
        TargetPlace(self, AGENT_STATUS_TARGET_CHAR_PORTRAIT, layout.portrait);
        TargetPlace(self, AGENT_STATUS_TARGET_CHAR_BUFFS, layout.buffs);
        TargetPlace(self, AGENT_STATUS_TARGET_CHAR_PROFESSION, layout.profession);
    }

    // The background by the species; none once the character is gone.
    uint32_t GetBackgroundFile() const override {
        const CharClient::CCharacter* character = AgentStatusCharacterOf(m_agent.Get());
        if (!character)
            return 0;
        const Content::ISpeciesDef* species = character->GetSpeciesDef();
        // A character without a species counts as having no flags and so gets the plain art.
        return AgentStatusTargetCharacterBackground(species ? species->GetFlags() : 0);
    }
    void DrawBackground(uint32_t file) const {
        TargetDrawBackground(ThisFrame(), file, AGENT_STATUS_TARGET_CHAR_ART,
                             {0, 0, AGENT_STATUS_TARGET_CHAR_ART.x, AGENT_STATUS_TARGET_CHAR_ART.y},
                             AGENT_STATUS_TARGET_CHAR_BACKGROUND);
    }

    // IAvContextNotify: the character's visual goes, and the frame with it.
    void OnAvCharacterDestroyed(IAvCharacter* character) override {
        // The notification comes for any character's visual, so it is matched by agent. If the
        // weak reference is already empty there is nothing to compare and the frame stays.
        if (!character || !m_agent.Get() || character->GetAgent() != m_agent.Get())
            return;
        // Cleared before the destruction, so that whatever still asks this frame for its agent on
        // the way finds none.
        m_agent.Set(nullptr);
        // Must stay the last statement: the object may not exist once its frame is destroyed.
        FrameDestroy(ThisFrame());
    }

private:
    // A player's character has no species yet: no species text then, and
    // the plain background.
    void CreateChildren(IAgent* agent, CharClient::CCharacter* character) {
        // The children take layers 0 to 6 in the order of creation, from the portrait up to the
        // profession icon. Inserting one means renumbering those that belong above it.
        const uint32_t self = ThisFrame();
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_CHAR_PORTRAIT, AGENT_STATUS_TARGET_PORTRAIT_STYLE,
                               AgentStatusPortraitProc, 0, AGENT_STATUS_PORTRAIT_MSG_SET_AGENT, agent);
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_CHAR_BUFFS, AGENT_STATUS_TARGET_CHILD_STYLE,
                               AgentStatusBuffProc, 1, AGENT_STATUS_BUFF_MSG_SET_AGENT, agent);
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_CHAR_HEALTH, AGENT_STATUS_TARGET_CHILD_STYLE,
                               AgentStatusHealthFrameProc, 2, AGENT_STATUS_HEALTH_MSG_SET_AGENT, agent);
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_CHAR_NAME, AGENT_STATUS_TARGET_NAME_STYLE_TITLE,
                               AgentStatusNameFrameProc, 3, AGENT_STATUS_NAME_MSG_SET_AGENT, agent);
        const Content::ISpeciesDef* species = character->GetSpeciesDef();
        if (species && species->GetTextName())
            TargetCreateText(self, AGENT_STATUS_TARGET_CHAR_SPECIES, AGENT_STATUS_TARGET_SPECIES_STYLE, 4,
                             Content::ContentTextGet(species->GetTextName()), AGENT_STATUS_TARGET_SPECIES_COLOR,
                             AGENT_STATUS_TARGET_SPECIES_TEXT_FLAGS);
        // The second name plate uses the same procedure as the title; just the style and the place
        // differ.
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_CHAR_COMPACT_NAME, AGENT_STATUS_TARGET_NAME_STYLE_COMPACT,
                               AgentStatusNameFrameProc, 5, AGENT_STATUS_NAME_MSG_SET_AGENT, agent);
        const CharClient::CCharacter* own = AgentStatusControlledCharacter();
        if (AgentStatusTargetShowsProfession(WvwCliIsWvwMap(), character->GetWvwTeam(), own ? own->GetWvwTeam() : 0))
            TargetCreateAgentChild(self, AGENT_STATUS_TARGET_CHAR_PROFESSION, AGENT_STATUS_TARGET_CHILD_STYLE,
                                   AgentStatusProfessionIconProc, 6, AGENT_STATUS_PROFESSION_ICON_MSG_SET_AGENT, agent);
    }

    // True once AddNotify was called; the destructor undoes the registration on the strength of
    // it.
    bool m_listening = false;
};

// --- The gadget frame ---

class CTargetGadgetFrame final : public TTargetFrame<CTargetGadgetFrame> {
public:
    using TTargetFrame::OnMsg;
    static constexpr uint32_t MENU_CHILD = AGENT_STATUS_TARGET_GADGET_MENU;

    // A gadget the gadget client does not know shows both the health bar
    // and the name plate.
    void OnCreate(const IAgent* agent) {
        // Begin has to come first, because the mutable agent handed to the children is read back
        // from the reference it sets.
        Begin(agent);
        IAgent* shown = m_agent.Get();
        GadgetClient::IGadget* gadget = GdCliGadgetOf(shown);
        const uint32_t self = ThisFrame();
        if (!gadget || gadget->IsHealthVisible())
            TargetCreateAgentChild(self, AGENT_STATUS_TARGET_GADGET_HEALTH, AGENT_STATUS_TARGET_CHILD_STYLE,
                                   AgentStatusHealthFrameProc, 0, AGENT_STATUS_HEALTH_MSG_SET_AGENT, shown);
        if (!gadget || gadget->IsNameVisible())
            TargetCreateAgentChild(self, AGENT_STATUS_TARGET_GADGET_NAME, AGENT_STATUS_TARGET_CHILD_STYLE,
                                   AgentStatusNameFrameProc, 1, AGENT_STATUS_NAME_MSG_SET_AGENT, shown);
        // Created whatever the gadget shows, unlike the health bar and the name plate.
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_GADGET_BUFFS, AGENT_STATUS_TARGET_CHILD_STYLE,
                               AgentStatusBuffProc, 2, AGENT_STATUS_BUFF_MSG_SET_AGENT, shown);
    }

    // Measured anew at each request, so it follows the children as their own natural sizes change.
    Vec2 NativeSize() const { return Layout().natural; }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        const TargetGadgetLayout layout = Layout();
        TargetPlace(ThisFrame(), AGENT_STATUS_TARGET_GADGET_HEALTH, layout.health);
        TargetPlace(ThisFrame(), AGENT_STATUS_TARGET_GADGET_NAME, layout.name);
        TargetPlace(ThisFrame(), AGENT_STATUS_TARGET_GADGET_BUFFS, layout.buffs);
    }

    // Tied to the weak reference: once the agent has gone the answer is 0 and the background is no
    // longer painted.
    uint32_t GetBackgroundFile() const override { return m_agent.Get() ? uint32_t{AGENT_STATUS_TARGET_ART_GADGET} : 0u; }
    void DrawBackground(uint32_t file) const {
        TargetDrawBackground(ThisFrame(), file, AGENT_STATUS_TARGET_GADGET_ART, AGENT_STATUS_TARGET_GADGET_IN_ART,
                             AGENT_STATUS_TARGET_GADGET_BACKGROUND);
    }

private:
    // Used for the natural size as well as for placing, so both rest on the same measurements.
    // Children that were not created count as 0 by 0.
    TargetGadgetLayout Layout() const {
        const uint32_t self = ThisFrame();
        return AgentStatusTargetGadgetLayout({TargetNative(self, AGENT_STATUS_TARGET_GADGET_HEALTH),
                                              TargetNative(self, AGENT_STATUS_TARGET_GADGET_NAME,
                                                           TARGET_GADGET_NAME_WIDTH),
                                              TargetNative(self, AGENT_STATUS_TARGET_GADGET_BUFFS)});
    }
};

// --- The prop-boss frame ---

class CTargetPropBossFrame final : public TTargetFrame<CTargetPropBossFrame> {
public:
    using TTargetFrame::OnMsg;
    static constexpr uint32_t MENU_CHILD = AGENT_STATUS_TARGET_BOSS_MENU;

    void OnCreate(const IAgent* agent) {
        Begin(agent);
        IAgent* shown = m_agent.Get();
        const uint32_t self = ThisFrame();
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_BOSS_PORTRAIT, AGENT_STATUS_TARGET_BOSS_PORTRAIT_STYLE,
                               AgentStatusPortraitProc, 0, AGENT_STATUS_PORTRAIT_MSG_SET_AGENT, shown);
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_BOSS_HEALTH, AGENT_STATUS_TARGET_CHILD_STYLE,
                               AgentStatusHealthFrameProc, 1, AGENT_STATUS_HEALTH_MSG_SET_AGENT, shown);
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_BOSS_NAME, AGENT_STATUS_TARGET_CHILD_STYLE,
                               AgentStatusNameFrameProc, 2, AGENT_STATUS_NAME_MSG_SET_AGENT, shown);
        uint32_t level = 0;
        // Without a level no text child exists, and placing it later is simply skipped.
        if (LevelOf(shown, &level))
            TargetCreateText(self, AGENT_STATUS_TARGET_BOSS_LEVEL, AGENT_STATUS_TARGET_CHILD_STYLE, 3,
                             TextFormat(AGENT_STATUS_TARGET_TEXT_LEVEL, TEXT_PARAM_NUMERIC1, level, TEXT_PARAM_END),
                             0, 0);
        TargetCreateAgentChild(self, AGENT_STATUS_TARGET_BOSS_BUFFS, AGENT_STATUS_TARGET_CHILD_STYLE,
                               AgentStatusBuffProc, 4, AGENT_STATUS_BUFF_MSG_SET_AGENT, shown);
    }

    // The width matters just for the health bar's x, so 0 serves for the natural size.
    Vec2 NativeSize() const { return Layout(0).natural; }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The bar is centred by the new width from the message; the frame's natural width would be
        // wrong when it is sized differently.
        const TargetPropBossLayout layout = Layout(sized ? sized->width : 0);
        const uint32_t self = ThisFrame();
        TargetPlace(self, AGENT_STATUS_TARGET_BOSS_HEALTH, layout.health);
        TargetPlace(self, AGENT_STATUS_TARGET_BOSS_NAME, layout.name);
        TargetPlace(self, AGENT_STATUS_TARGET_BOSS_LEVEL, layout.level);
        TargetPlace(self, AGENT_STATUS_TARGET_BOSS_PORTRAIT, layout.portrait);
        TargetPlace(self, AGENT_STATUS_TARGET_BOSS_BUFFS, layout.buffs);
    }

    uint32_t GetBackgroundFile() const override { return m_agent.Get() ? uint32_t{AGENT_STATUS_TARGET_ART_PROP_BOSS} : 0u; }
    void DrawBackground(uint32_t file) const {
        TargetDrawBackground(ThisFrame(), file, AGENT_STATUS_TARGET_BOSS_ART, AGENT_STATUS_TARGET_BOSS_IN_ART,
                             AGENT_STATUS_TARGET_BOSS_BACKGROUND);
    }

private:
    // An attack target's gadget's level (1 without a gadget), a gadget's
    // own; false (asserted) for any other agent, and for a gadget the
    // gadget client does not know.
    static bool LevelOf(IAgent* agent, uint32_t* level) {
        // An attack target always succeeds: with an owner of level 80 it gives 80, without an
        // owner 1. On false the caller's level is left untouched.
        if (agent && agent->GetType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
            GadgetClient::IGadgetAttackTarget* target = GdCliAttackTargetOf(agent);
            GadgetClient::IGadget* gadget = target ? target->GetOwner() : nullptr;
            *level = gadget ? gadget->GetLevel() : 1;
            return true;
        }
        const bool isGadget = agent && agent->GetType() == AGENT_TYPE_GADGET;
        ASSERTMSG(isGadget, "Only accepts GadgetAttackTarget or Gadget");
        GadgetClient::IGadget* gadget = isGadget ? GdCliGadgetOf(agent) : nullptr;
        if (!gadget)
            return false;
        *level = gadget->GetLevel();
        return true;
    }
    TargetPropBossLayout Layout(float width) const {
        const uint32_t self = ThisFrame();
        return AgentStatusTargetPropBossLayout(
            {TargetNative(self, AGENT_STATUS_TARGET_BOSS_HEALTH),
             TargetNative(self, AGENT_STATUS_TARGET_BOSS_NAME, TARGET_BOSS_NAME_WIDTH),
             TargetNative(self, AGENT_STATUS_TARGET_BOSS_LEVEL), TargetNative(self, AGENT_STATUS_TARGET_BOSS_BUFFS)},
            width);
    }
};

// --- The holder ---

class CTargetFrame final : public TFrame<CTargetFrame, IAgentStatusTargetFrame>, public IAgentSelectionNotify {
public:
    // Unregisters from the very selection it registered with, even if
    // AgentStatusTargetSetSelection has since named another. The anchor is unset so that nothing
    // is attached to a place that no longer exists.
    ~CTargetFrame() {
        if (m_selection)
            m_selection->RemoveNotify(this);
        AnchorPointSetFlags(AGENT_STATUS_TARGET_ANCHOR, 0);
    }

    void OnCreate(const void*) {
        m_selection = TargetSelection();
        // The selection is fetched just here, so a holder created without one stays empty for its
        // lifetime.
        if (!m_selection)
            return;
        ShowTarget(m_selection->GetLockedSelection());
        m_selection->AddNotify(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        // The anchor lies in the holder's middle: for a size of 256 by 128 at (128, 64). It is
        // refreshed with each move, while ShowTarget decides whether it is usable.
        if (const auto* moved = static_cast<const FrameMovedMsg*>(param))
            AnchorPointSetFromFrame(ThisFrame(), AGENT_STATUS_TARGET_ANCHOR, {moved->width / 2, moved->height / 2});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        // The child keeps its natural size in the lower left corner; it is not stretched to the
        // holder.
        if (const uint32_t child = GetChildFrame(AGENT_STATUS_TARGET_CHILD))
            FrameSetPosAndSize(child, {0, 0}, FrameGetNativeSize(child));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t child = GetChildFrame(AGENT_STATUS_TARGET_CHILD);
        // The holder has no size of its own. Without a child it answers 0 by 0 and so takes no
        // room.
        const Vec2 natural = child ? FrameGetNativeSize(child) : Vec2{0, 0};
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = natural.x;
        msg->answer[1] = natural.y;
    }

    // IAgentSelectionNotify
    void OnLockedSelectionChanged(IAgent*) override { SelectTarget(); }
    // Both notifications ignore their argument and choose afresh, because the precedence needs
    // both selections. A new skill target while an agent is locked therefore gives the locked one
    // again, and ShowTarget returns without rebuilding.
    void OnSkillTargetSelectionChanged(IAgent*) override { SelectTarget(); }

    // IAgentStatusTargetFrame
    IAgent* GetShownAgent() const override { return m_agent.Get(); }

private:
    void SelectTarget() {
        if (m_selection)
            ShowTarget(TargetSelected(m_selection));
    }

    void ShowTarget(IAgent* agent) {
        // Normalized before the comparison, so switching between two attack targets of one gadget
        // keeps the present frame instead of rebuilding it.
        IAgent* shown = AgentStatusNormalizeTarget(agent);
        if (shown == m_agent.Get())
            return;
        // Kept even when no frame is chosen below, as for a gadget with hidden health and name:
        // GetShownAgent then still answers that agent.
        m_agent.Set(shown);
        const uint32_t self = ThisFrame();
        // The old child must go first, since the new one takes the same child code.
        FrameDestroyChildren(self);
        // Unset first and set again just when a frame procedure was found, so the anchor is
        // unusable while there is nothing to point at.
        AnchorPointSetFlags(AGENT_STATUS_TARGET_ANCHOR, 0);
        if (FFrameProc proc = AgentStatusChooseTargetProc(shown)) {
            // The agent is the creation parameter here; it reaches the new frame's OnCreate.
            FrameCreate(self, AGENT_STATUS_TARGET_CHILD_STYLE, AGENT_STATUS_TARGET_CHILD, proc, shown);
            AnchorPointSetFlags(AGENT_STATUS_TARGET_ANCHOR, ANCHOR_POINT_FLAG_USABLE);
        }
        // The owner places the holder by its natural size.
        FrameInvalidateNativeSize(self);
        // The parent is invalidated as well, because the holder's place depends on a size that has
        // just changed. This also runs when the target was cleared, so the room is given back.
        FrameInvalidateLayout(self);
        if (const uint32_t parent = FrameGetParent(self))
            FrameInvalidateLayout(parent);
    }

    // Not owned. It has to outlive the holder, whose destructor still calls it; null if there was
    // none at creation.
    IAgentSelection* m_selection = nullptr;
    TAgentRef m_agent;
};

}  // namespace Ui::AgentStatus

// The four procedures below connect plain function pointers, as FrameCreate takes them, to the
// classes above. AgentStatusChooseTargetProc hands out the latter three; this one creates the
// holder.
void AgentStatusTargetFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CTargetFrame::FrameProc(hdr, param, out);
}

void AgentStatusTargetCharacterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CTargetCharacterFrame::FrameProc(hdr, param, out);
}

void AgentStatusTargetGadgetProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CTargetGadgetFrame::FrameProc(hdr, param, out);
}

void AgentStatusTargetPropBossProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CTargetPropBossFrame::FrameProc(hdr, param, out);
}
