/*
 * Runs the gameplay scene: one frame that creates the HUD, floaters, target frame, trays and other
 * children, places them when it is sized, and hands input to its helper parts. Keys and pad
 * buttons go through the input chain, while mouse presses reach the mouse part only if ground
 * targeting leaves them. The same object listens to the client context, the controlled character,
 * its skillbar, the animation controller and the preferences. The controlled character and its
 * skillbar are the state these callbacks share, and they change together with their listener
 * registrations. The free functions hold the fade and placement arithmetic.
 */
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/GpCursor.h"
#include "Game/Ui/Scenes/Gameplay/GpAgentDebug.h"
#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"
#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"
#include "Game/Ui/Scenes/Gameplay/GpInputChain.h"
#include "Game/Ui/Scenes/Gameplay/GpMouse.h"
#include "Game/Ui/Scenes/Gameplay/GpSceneInput.h"
#include "Game/Ui/Scenes/Gameplay/GpSceneParts.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsTargetFrame.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Hint/HintTray.h"
#include "Game/Ui/Widgets/Common/Sparkle.h"
#include "Game/Ui/Widgets/Hud/Hud.h"
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"
#include "Game/Ui/Services/PlayerPath/PlayerPath.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/Party/PtyRoot.h"
#include "Game/Ui/Widgets/QuickLaunch/QlInventoryAnnouncement.h"
#include "Game/Ui/Widgets/SkillProgress/SkillProgress.h"
#include "Game/Ui/Widgets/Survey/SurveyFrames.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>

namespace {

// The broadcasts the scene follows.
constexpr uint32_t kGameplayBroadcasts[] = {FRAME_MSG_ADVANCE, FRAME_MSG_GAMEPAD_ACTIVITY, FRAME_MSG_MOUSE_MOVED,
                                            WORLD_MAP_MSG_SHOW};

// An unchecked cast: the message id alone decides which record the pointer holds, so T must match
// the message handled. Null passes through, and callers test for it.
template <class T>
const T* GameplayRecord(const void* param) {
    return static_cast<const T*>(param);
}

// Does nothing while there is no world view or its camera is unavailable; the request is dropped,
// not kept for later.
void GameplaySetCameraMode(uint32_t mode, bool on) {
    if (WorldViewExists() && WorldView()->IsCameraAvailable())
        WorldView()->SetCameraMode(int(mode), on ? 1 : 0);
}

}  // namespace

// The life fade is high while exactly one of the two life blends is high. With notAlive 1 and
// defeated 0 it is min(1, 1) = 1, so the first result is 0; with both at 1 it is min(1, 0) = 0 and
// the first result is back at 1. Halfway, with 1 and 0.5, it is 0.5. The minipet blend lowers both
// results, and the first takes the stronger of the two fades, not their sum.
GameplayFades GameplayComputeFades(float minipetBattle, float notAlive, float defeated) {
    const float lifeFade = std::min(std::max(notAlive, defeated), 1.0f - std::min(notAlive, defeated));
    return {1.0f - std::max(lifeFade, minipetBattle), 1.0f - minipetBattle};
}

// hudLine is the y of the HUD's upper edge; y grows upwards here, so adding to it moves a point
// away from the HUD. For a rectangle from 0, 0 to 1000, 800 and a line at 120, the shared low-left
// point is 250, 560, the one above the HUD 500, 220 and the right one 985, 150.
void GameplayPublishAnchors(const FrameRect& rect, float hudLine) {
    const float w = rect.x1 - rect.x0;
    const float h = rect.y1 - rect.y0;
    const Vec2 lowLeft = {rect.x0 + 0.25f * w, rect.y0 + 0.7f * h};
    AnchorPointSet(ANCHOR_POINT_GAMEPLAY_LOW_LEFT, lowLeft, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointSet(ANCHOR_POINT_GAMEPLAY_LOW_LEFT_2, lowLeft, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointSet(ANCHOR_POINT_GAMEPLAY_ABOVE_HUD, {rect.x0 + 0.5f * w, hudLine + 100}, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointSet(ANCHOR_POINT_GAMEPLAY_RIGHT, {rect.x1 - 15, hudLine + 30}, ANCHOR_POINT_FLAG_USABLE);
}

// The HUD across the whole width at the bottom at its natural height, the
// remote at the top-left corner at its natural size, the survey tray at the
// top-right corner, and the floater
// manager over the scene above the HUD: its rectangle is the band the
// combat text rises in (the HUD, drawn over the floaters, would hide a text
// at the controlled character's feet), while the floaters over agents are
// placed on the whole screen.
void GameplayPlaceHud(uint32_t scene, const FrameRect& sceneRect) {
    // Children are placed in the scene's own coordinates, so the rectangle is moved to start at 0,
    // 0 and keeps only the scene's size.
    const FrameRect rect = {0, 0, sceneRect.x1 - sceneRect.x0, sceneRect.y1 - sceneRect.y0};
    FrameRect margins = rect;
    FrameRect floaterBand = rect;
    if (const uint32_t hud = FrameGetChild(scene, GAMEPLAY_CHILD_HUD)) {
        FrameSetMargins(hud, FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_BOTTOM, &margins, nullptr);
        // Read only after the HUD has been placed, as its position and size give the band's lower
        // edge. A HUD 120 high at the bottom of an 800 high scene leaves the band 120 to 800. The
        // clamp keeps the band from turning inside out when the HUD is taller than the scene: it
        // becomes empty instead.
        floaterBand.y0 = std::clamp(FrameGetPosition(hud).y + FrameGetSize(hud).y, rect.y0, rect.y1);
    }
    if (const uint32_t floaters = FrameGetChild(scene, GAMEPLAY_CHILD_FLOATER_MANAGER))
        FrameSetRect(floaters, floaterBand);
    if (const uint32_t remote = FrameGetChild(scene, GAMEPLAY_CHILD_HUD_REMOTE))
        FrameSetMargins(remote, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    if (const uint32_t survey = FrameGetChild(scene, SURVEY_TRAY_SCENE_CHILD)) {
        // A fresh copy of the full rectangle, because margins has already been passed by pointer
        // to the HUD and remote calls; the tray's place must not depend on what they left in it.
        FrameRect area = rect;
        FrameSetMargins(survey, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, &area, nullptr);
    }
    if (const uint32_t button = FrameGetChild(scene, GAMEPLAY_CHILD_INTERACT_BUTTON)) {
        // The button is placed by its centre, a fixed fraction of the scene, so it keeps its
        // relative place at any scene size. Half the native size is then taken off: a centre at x
        // 500 and a width of 60 give a left edge of 470.
        const Vec2 size = FrameGetNativeSize(button);
        const Vec2 centre = {rect.x0 + INTERACT_SCENE_X * (rect.x1 - rect.x0),
                             rect.y0 + INTERACT_SCENE_Y * (rect.y1 - rect.y0)};
        FrameSetPosAndSize(button, {centre.x - size.x / 2, centre.y - size.y / 2}, size);
    }
}

// Centres the holder across the scene and hangs it below the upper edge. In a scene 1000 wide a
// holder 300 wide starts at x 350; its y is the scene height less its own height and the top
// margin, since positions name the lower-left corner.
void GameplayPlaceTargetFrame(uint32_t scene, const FrameRect& sceneRect) {
    const uint32_t holder = FrameGetChild(scene, GAMEPLAY_CHILD_TARGET_FRAME);
    if (!holder)
        return;
    const Vec2 size = FrameGetNativeSize(holder);
    const float width = sceneRect.x1 - sceneRect.x0, height = sceneRect.y1 - sceneRect.y0;
    FrameSetPosAndSize(holder, {(width - size.x) / 2, height - size.y - GAMEPLAY_TARGET_FRAME_TOP_MARGIN}, size);
}

namespace Ui::Gameplay {

// The frame object and the listener in one, so each registration made with this pointer has to be
// taken back before the object goes. The destructor does that for the preferences, the context,
// the animation controller and, through SetControlledCharacter, the character and its skillbar.
class CGameplaySceneFrame final : public TCtlInstance<CGameplaySceneFrame>,
                                  public CharClient::IContextNotify,
                                  public CharClient::ICharacterNotify,
                                  public CharClient::ISkillbarNotify,
                                  public Ui::IAnimControllerNotify,
                                  public IPrefNotify {
public:
    // In the game-pad mode the mouse cursor hides while the scene lasts.
    CGameplaySceneFrame() : m_input(&m_dialogManager, &m_groundTargeting, &m_parts.skillbarKeys), m_chain(&m_input) {
        // The hidden flag starts as false, so this touches the cursor's show count only when the
        // game-pad mode is already on.
        ShowCursor(!PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN));
        PrefContextGet()->Subscribe(this);
    }

    ~CGameplaySceneFrame() {
        // The parts are told first, while the character, its listeners and the scene's
        // registrations are all still in place.
        m_parts.OnDestroy();
        // Comes before the cursor is shown again, so that a later preference change cannot hide it
        // behind the scene's back.
        PrefContextGet()->Unsubscribe(this);
        ShowCursor(true);
        // Takes this object off the character and its skillbar and tells the skill progress bars
        // that there is no character.
        SetControlledCharacter(nullptr);
        CharClientContext()->RemoveNotify(this);
        UiAnimController()->RemoveNotify(this);
        const uint32_t self = ThisFrame();
        for (uint32_t msgId : kGameplayBroadcasts)
            FrameUnregisterMsg(self, msgId);
        SparklyContextGet()->Shutdown();
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // These messages are broadcasts, which reach the scene only while it is registered; the
        // destructor walks the same array, so a message added there is covered at both ends.
        for (uint32_t msgId : kGameplayBroadcasts)
            FrameRegisterMsg(self, msgId);
        // Each helper that makes frames on the scene gets its own range of child ids, and some
        // also a range of timer ids. The ranges must not overlap, since children are found and
        // timers told apart by id alone.
        m_dialogManager.Init(self, GAMEPLAY_DIALOG_CHILD_FIRST, GAMEPLAY_DIALOG_CHILD_TERM, GAMEPLAY_DIALOG_LAYER);
        SparklyContextGet()->Init(self, GAMEPLAY_SPARKLE_CHILD_FIRST, GAMEPLAY_SPARKLE_CHILD_TERM,
                                  GAMEPLAY_SPARKLE_LAYER);
        AlertTraysCreate(self);
        m_groundTargeting.Init();
        m_parts.OnCreate(self);
        m_downed.OnCreate(self, GAMEPLAY_DOWNED_CHILD_FIRST, GAMEPLAY_DOWNED_CHILD_TERM, GAMEPLAY_DOWNED_LAYER_FIRST,
                          GAMEPLAY_DOWNED_LAYER_TERM, GAMEPLAY_DOWNED_TIMER_FIRST, GAMEPLAY_DOWNED_TIMER_TERM);
        m_cursor.SetSceneFrame(self);
        m_mouse.OnCreate(self, GAMEPLAY_MOUSE_TIMER_FIRST, GAMEPLAY_MOUSE_TIMER_TERM, GAMEPLAY_MOUSE_CHILD_FIRST,
                         GAMEPLAY_MOUSE_CHILD_TERM);
        GpSceneRegisterInput(self, &m_dialogManager);
        UiAnimController()->AddNotify(this);
        CharClientContext()->AddNotify(this);
        // Takes up a character that is already there, as the context reports only later changes.
        // The skill progress root does not exist yet, so the message to it is skipped here and
        // sent by CreateSkillProgress.
        SetControlledCharacter(CharClientContext()->GetControlledCharacter());
        FrameSetLayer(FrameCreate(self, 0x10, GAMEPLAY_CHILD_FLOATER_MANAGER, AgentStatusFloaterManagerProc, nullptr),
                      GAMEPLAY_FLOATER_MANAGER_LAYER);
        FrameSetLayer(FrameCreate(self, 0x10, GAMEPLAY_CHILD_HUD, HudProc, nullptr), HUD_SCENE_LAYER);
        FrameSetLayer(FrameCreate(self, 0x10, GAMEPLAY_CHILD_HUD_REMOTE, HudRemoteProc, nullptr),
                      HUD_REMOTE_SCENE_LAYER);
        FrameSetLayer(FrameCreate(self, 0x10, GAMEPLAY_CHILD_INTERACT_BUTTON, InteractButtonProc, nullptr),
                      INTERACT_SCENE_LAYER);
        FrameSetLayer(FrameCreate(self, 0x10, GAMEPLAY_CHILD_TARGET_FRAME, AgentStatusTargetFrameProc, nullptr),
                      GAMEPLAY_TARGET_FRAME_LAYER);
        ObjectiveListCatalogCreate(self, GAMEPLAY_CHILD_OBJECTIVE_LIST);
        ChatContainerCreate(self);
        PartyRootCreate(self, GAMEPLAY_CHILD_PARTY);
        QuickLaunchAnnouncerCreate(self);
        CreateSkillProgress();
        HintTrayCreate(self);
        SurveyTrayCreate(self);
        m_input.SetSceneFrame(self);
        m_agentDebug.OnCreate(self, GAMEPLAY_AGENT_DEBUG_CHILD_FIRST, GAMEPLAY_AGENT_DEBUG_CHILD_TERM,
                              GAMEPLAY_AGENT_DEBUG_LAYER);
        // Has to follow the creation of the HUD and the objective list, whose opacity it sets; a
        // scene created in the middle of a blend would otherwise show them at full strength until
        // the next blend change.
        ApplyFades();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* key = GameplayRecord<FrameKeyMsg>(param))
            m_chain.OnKeyDown(key->key, key->modifiers);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_UP>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* key = GameplayRecord<FrameKeyMsg>(param))
            m_chain.OnKeyUp(key->key);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* button = GameplayRecord<uint32_t>(param))
            m_chain.OnButtonDown(*button);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON_UP>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* button = GameplayRecord<uint32_t>(param))
            m_chain.OnButtonUp(*button);
    }
    // Ground targeting sees the mouse first; a press it takes goes no
    // further.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = GameplayRecord<FrameMouseMsg>(param);
        if (mouse && !m_groundTargeting.OnMouseDown(*mouse))
            m_mouse.OnMouseDown(*mouse);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* mouse = GameplayRecord<FrameMouseMsg>(param)) {
            m_groundTargeting.OnMouseMove(*mouse);
            m_mouse.OnMouseMove(*mouse);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* mouse = GameplayRecord<FrameMouseMsg>(param)) {
            // Unlike a press, a release goes to both, so the mouse part also sees the end of a
            // press it took before targeting began.
            m_groundTargeting.OnMouseUp(*mouse);
            m_mouse.OnMouseUp(*mouse);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // The pointer serves as a flag here and is never read through: anything but null means the
        // mouse is over the scene.
        m_groundTargeting.SetMouseOverScene(param != nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE_CAPTURED>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* mouse = GameplayRecord<FrameMouseMsg>(param))
            m_mouse.OnCapturedMove(mouse->buttons, {mouse->x, mouse->y});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_WHEEL>, const FrameMsgHdr&, void* param, void*) {
        // For the wheel message the button field carries the turn; the cast reads it as signed, so
        // that the two directions differ in sign.
        if (const auto* mouse = GameplayRecord<FrameMouseMsg>(param))
            m_mouse.OnWheel(static_cast<int32_t>(mouse->button));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVED>, const FrameMsgHdr&, void*, void*) { m_mouse.OnMouseMovedAnywhere(); }
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* drag = GameplayRecord<FrameDragMsg>(param))
            m_mouse.OnDrop(*drag);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* drag = GameplayRecord<FrameDragMsg>(param))
            m_mouse.OnDragQuery(*drag);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = GameplayRecord<FrameNotifyMsg>(param);
        // The parts are asked first, and the mouse part gets only the notifications they do not
        // take.
        if (notify && !m_parts.OnChildNotify(*notify))
            m_mouse.OnChildNotify(*notify);
    }
    // Offers a message to one handler after another: the map request is settled here, the agent
    // debug part comes next, and the scene parts get what is left.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        // The world map's request: open it, or have it give way.
        if (hdr.msgId == WORLD_MAP_MSG_SHOW) {
            // A null parameter opens and closes nothing, yet the message still counts as handled
            // and goes no further.
            if (param)
                WorldMapHostShow(ThisFrame(), *static_cast<const uint32_t*>(param) != 0);
            return;
        }
        if (!m_agentDebug.OnControlMsg(hdr, param, out))
            m_parts.OnControlMsg(hdr, param, out);
    }
    // Only the downed manager and the mouse part set timers on the scene.
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = GameplayRecord<FrameTimerMsg>(param);
        // The short circuit asks the downed manager first and the mouse part only if the timer is
        // not its own. A null record or a timer that neither knows ends in the assertion.
        if (!timer || (!m_downed.OnTimer(timer->timerId) && !m_mouse.OnTimer(timer->timerId)))
            ASSERT_ALWAYS("CGameplaySceneFrame::OnFrameTimer(msg) not handled.");
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        // Only the steps that need the elapsed time depend on the record; the rest run on each
        // advance even without one.
        if (const auto* advance = GameplayRecord<FrameAdvanceMsg>(param)) {
            m_mouse.Advance(advance->elapsed);
            SparklyContextGet()->Advance(advance->elapsed);
            WorldMapCanvasGet()->Advance(advance->elapsed);
        }
        PlayerPathGet()->Advance();
        // The cursor is updated before ground targeting advances, so it shows the range result as
        // it stood before this advance.
        m_cursor.Update(m_groundTargeting.IsActive(), m_groundTargeting.IsTargetInRange());
        m_groundTargeting.Advance();
        m_agentDebug.Advance();
        // Asks for a repaint on each advance.
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { Layout(); }
    // A game pad in use turns the game-pad mode on; a movement key turns it
    // off again (the input chain).
    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_ACTIVITY>, const FrameMsgHdr&, void*, void*) {
        // Only the preference is set here; the cursor follows through OnPrefFlagChanged, so a
        // change made anywhere else has the same effect.
        PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 1);
    }

    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override {
        if (pref == PREF_FLAG_GAMEPAD_UI_SHOWN)
            ShowCursor(value == 0);
    }

    // CharClient::IContextNotify. A controlled character may be missing for
    // a while (between maps, before the first arrives): the scene waits for
    // the next change.
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override {
        // Null is allowed as well as the previous character, because OnCharacterDestroyed may
        // already have cleared the pointer before the context reports the change.
        ASSERTMSG(!m_controlledCharacter || m_controlledCharacter == previous,
                  "m_controlledCharacter == oldControlledCharacter");
        SetControlledCharacter(CharClientContext()->GetControlledCharacter());
    }
    // The server asks for the guild panel: it opens unless it is open.
    void OnDialogRequest() override {
        Ui::CDialogMgr* dialogs = UiDialogMgr();
        if (!dialogs->IsDialogOpen(Ui::DIALOG_ID_GUILD))
            dialogs->OpenGuild();
    }

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) override {
        if (IsControlled(character))
            GameplaySetCameraMode(GAMEPLAY_CAMERA_MODE_DEAD, true);
    }
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) override {
        if (IsControlled(character))
            GameplaySetCameraMode(GAMEPLAY_CAMERA_MODE_DOWNED, true);
    }
    void OnRally(CharClient::CCharacter* character, uint32_t, uint8_t) override {
        if (!IsControlled(character))
            return;
        // Both modes are cleared, whichever was set, so a character that went from downed to dead
        // does not keep one of them.
        GameplaySetCameraMode(GAMEPLAY_CAMERA_MODE_DOWNED, false);
        GameplaySetCameraMode(GAMEPLAY_CAMERA_MODE_DEAD, false);
    }
    // Drops the pointer while the character can still be called to remove the listener; nothing
    // here may use it afterwards.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        if (IsControlled(character))
            SetControlledCharacter(nullptr);
    }
    // A character can become controlled before its skillbar is ready. SetControlledCharacter takes
    // whatever bar there is then, null included, and this call supplies the bar later.
    void OnSkillbarReady(CharClient::CCharacter* character) override {
        if (IsControlled(character))
            SetSkillbar(character->GetSkillbar());
    }

    // CharClient::ISkillbarNotify: the controlled character's ground
    // targeting.
    void OnGroundTargetingStarted(CharClient::CCharacter* character, uint32_t skillbarSlot,
                                  const Content::ISkillDef* skillDef) override {
        ASSERTMSG(skillDef, "skillDef");
        // Begin is also reached while another slot is targeted; no End is sent first, so the new
        // skill takes over directly.
        if (IsControlled(character) && skillDef)
            m_groundTargeting.Begin(skillbarSlot, skillDef);
    }
    void OnActivationInputCancelled(CharClient::CCharacter* character, uint32_t skillbarSlot) override {
        // Only a cancel for the targeted slot ends targeting: with slot 5 targeted, a cancel for
        // slot 3 changes nothing.
        if (IsControlled(character) && IsTargeting(skillbarSlot))
            m_groundTargeting.End();
    }
    // The targeted slot's new skill is targeted in its place.
    void OnSlotSkillChanged(CharClient::CCharacter* character, uint32_t skillbarSlot,
                            const Content::ISkillDef*) override {
        if (!IsControlled(character) || !IsTargeting(skillbarSlot) || !m_skillbar)
            return;
        // The skill is read back from the bar and not taken from the parameter. An emptied slot
        // yields null, which ends targeting, as there is nothing left to aim.
        if (const Content::ISkillDef* skillDef = m_skillbar->GetSlotSkill(skillbarSlot))
            m_groundTargeting.Begin(skillbarSlot, skillDef);
        else
            m_groundTargeting.End();
    }
    void OnGroundTargetingRepeated(CharClient::CCharacter* character) override {
        // This callback names no slot, so it ends targeting for whichever slot is active.
        if (IsControlled(character))
            m_groundTargeting.End();
    }
    // The bar leaves its listeners as it tells them.
    void OnSkillbarDestroyed(CharClient::CCharacter*) override { m_skillbar = nullptr; }

    // Ui::IAnimControllerNotify
    void OnControlledCharacterChanged() override { ApplyFades(); }
    // The values passed in are ignored: ApplyFades reads all three blends from the controller,
    // since each fade depends on more than the one that changed.
    void OnLifeStateBlendChanged(float, float, float) override { ApplyFades(); }
    void OnMinipetBattleBlendChanged(float) override { ApplyFades(); }

private:
    // The listeners should hear only of the controlled character, which the assertion checks; the
    // result then guards the callers if that does not hold. Null gives false even when there is no
    // controlled character, where the plain comparison would be true.
    bool IsControlled(const CharClient::CCharacter* character) const {
        ASSERTMSG(character == m_controlledCharacter, "character == m_controlledCharacter");
        return character && character == m_controlledCharacter;
    }

    // The cursor's show count moves once per change of the scene's wish.
    void ShowCursor(bool show) {
        // Returns when the cursor is already as wished: with the flag false, a wish to show is no
        // change. The show count adds up calls, so a repeated hide would need as many shows to
        // undo it.
        if (show == !m_cursorHidden)
            return;
        m_cursorHidden = !show;
        FrameShowCursor(show);
    }

    bool IsTargeting(uint32_t skillbarSlot) const {
        // The slot is compared only while targeting is active, so a slot number left from an
        // earlier targeting cannot match.
        return m_groundTargeting.IsActive() && m_groundTargeting.GetSkillbarSlot() == skillbarSlot;
    }

    // The old bar loses its listener before the new one gains it, so setting the same bar twice
    // still leaves one registration. Null is accepted on either side. A bar being destroyed does
    // not come through here: OnSkillbarDestroyed only clears the pointer.
    void SetSkillbar(CharClient::CSkillbar* skillbar) {
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
        m_skillbar = skillbar;
        if (m_skillbar)
            m_skillbar->AddNotify(this);
    }

    // The camera follows the new character's state at once.
    void SetControlledCharacter(CharClient::CCharacter* character) {
        // The old character and its bar are let go before the pointer changes; afterwards there
        // would be no way to reach the old registration.
        if (m_controlledCharacter)
            m_controlledCharacter->RemoveNotify(this);
        SetSkillbar(nullptr);
        m_controlledCharacter = character;
        TellSkillProgress();
        // Without a character the camera modes stay as they are until the next character sets
        // them.
        if (!character)
            return;
        character->AddNotify(this);
        SetSkillbar(character->GetSkillbar());
        // Both modes are set outright, on or off, so a mode left on by the former character is
        // cleared when the new one is alive.
        GameplaySetCameraMode(GAMEPLAY_CAMERA_MODE_DOWNED, character->IsDowned());
        GameplaySetCameraMode(GAMEPLAY_CAMERA_MODE_DEAD, character->IsDead());
    }

    // The skill progress bars follow the controlled character.
    void CreateSkillProgress() const {
        const uint32_t root = FrameCreate(ThisFrame(), SKILL_PROGRESS_FRAME_STYLE, SKILL_PROGRESS_SCENE_CHILD,
                                          SkillProgressRootProc, nullptr);
        FrameSetLayer(root, SKILL_PROGRESS_SCENE_LAYER);
        // The bars missed the character set earlier in OnCreate, before this root existed, so it
        // is sent to them now.
        TellSkillProgress();
    }
    void TellSkillProgress() const {
        // The character goes as the message's parameter, and null tells the bars that there is
        // none. Without the root, as early in OnCreate, nothing is sent.
        if (const uint32_t root = FrameGetChild(ThisFrame(), SKILL_PROGRESS_SCENE_CHILD))
            FrameSendMsg(root, SKILL_PROGRESS_MSG_SET_CHARACTER, m_controlledCharacter, nullptr);
    }

    void ApplyFades() {
        const Ui::IAnimController* controller = UiAnimController();
        // All three arguments are plain floats, so their order is not checked by the compiler. The
        // two life blends may trade places without changing the result; the minipet blend must
        // come first.
        const GameplayFades fades = GameplayComputeFades(controller->GetMinipetBattleBlend(),
                                                         controller->GetNotAliveBlend(),
                                                         controller->GetDefeatedBlend());
        const uint32_t self = ThisFrame();
        // The children are looked up by id at each call and skipped if absent, because a blend
        // callback may come before they are created.
        if (const uint32_t objectives = FrameGetChild(self, GAMEPLAY_CHILD_OBJECTIVE_LIST))
            FrameSetOpacity(objectives, fades.objectiveList);
        if (const uint32_t hud = FrameGetChild(self, GAMEPLAY_CHILD_HUD))
            FrameSetOpacity(hud, fades.hud);
    }

    // Without the HUD its line is the scene's lower edge.
    void Layout() {
        const uint32_t self = ThisFrame();
        const FrameRect rect = FrameGetRect(self);
        m_parts.Layout(rect);
        m_dialogManager.Layout(rect);
        m_downed.Layout(rect);
        // Must run before the HUD line is read below, since it gives the HUD its position and size
        // for the new rectangle.
        GameplayPlaceHud(self, rect);
        GameplayPlaceTargetFrame(self, rect);
        SkillProgressPlaceRoot(FrameGetChild(self, SKILL_PROGRESS_SCENE_CHILD), rect);
        PartyRootPlace(FrameGetChild(self, GAMEPLAY_CHILD_PARTY), rect);
        ObjectiveListCatalogPlace(FrameGetChild(self, GAMEPLAY_CHILD_OBJECTIVE_LIST), rect);
        const uint32_t hud = FrameGetChild(self, GAMEPLAY_CHILD_HUD);
        // The upper edge of the HUD: at y 0 with a height of 120 the line is 120. The anchors, the
        // alert trays and the announcer all stand on this one value.
        const float hudLine = hud ? FrameGetPosition(hud).y + FrameGetSize(hud).y : rect.y0;
        GameplayPublishAnchors(rect, hudLine);
        AlertTraysPlace(self, rect, hudLine);
        // The announcer gets the area from just above the HUD line to the scene's top, with the
        // same margin kept free at the right edge.
        QuickLaunchAnnouncerPlace(self, {0, hudLine + GAMEPLAY_ANNOUNCER_MARGIN, rect.x1 - rect.x0 - GAMEPLAY_ANNOUNCER_MARGIN,
                                         rect.y1 - rect.y0});
    }

    // The declaration order matters: members are built from the top down and destroyed from the
    // bottom up. The input object holds pointers to the dialog manager, the ground targeting and
    // the parts, and the chain one to the input object, so each must stay below what it points to.
    CAgentDebugManager m_agentDebug;
    CCursor m_cursor;
    CDialogManager m_dialogManager;
    CGroundTargeting m_groundTargeting;
    CDownedManager m_downed;
    CMouse m_mouse;
    CGpSceneParts m_parts;
    CGpSceneInput m_input;
    CGpInputChain m_chain;
    CharClient::CCharacter* m_controlledCharacter = nullptr;
    CharClient::CSkillbar* m_skillbar = nullptr;
    // Whether this scene currently holds a hide on the cursor; only ShowCursor may change it, to
    // keep it in step with the show count.
    bool m_cursorHidden = false;
};

}  // namespace Ui::Gameplay

// The plain function that stands for the class in the frame system, so the class itself can stay
// private to these sources.
void UiScnGameplayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Gameplay::CGameplaySceneFrame>::FrameProc(hdr, param, out);
}
