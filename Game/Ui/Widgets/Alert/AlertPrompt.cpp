/*
 * Turns prompt alerts into frames the player can answer, and closes those frames when their alerts
 * go. The tray frame hears of new alerts in its group and broadcasts each one that has a content
 * procedure, with a pointer to the alert's id, to the scene's prompt host. The content frame made
 * from that takes the alert by id and listens to the alert context. A click accepts or declines
 * the alert, and it is the removal coming back from the context, not the click itself, that ends
 * the frame. Alerts are kept as ids and looked up when needed, since they can go at any time.
 * Anchor point flags are set while a frame lives and cleared in its destructor.
 */
#include "Game/Ui/Widgets/Alert/AlertPrompt.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Scenes/Gameplay/GpAnnouncement.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Alert/AlertActions.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <utility>
#include <vector>

namespace Ui::Alert {

namespace {

enum : uint32_t {
    ALERT_PROMPT_BUTTON_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    ALERT_PROMPT_TEXT_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    ALERT_PROMPT_IMAGE_STYLE = FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    ALERT_LEVEL_TITLE_TEXT_STYLE = 19,
    ALERT_UNLOCK_TITLE_TEXT_STYLE = 11,
    ALERT_UNLOCK_BODY_TEXT_STYLE = 3,
    ALERT_PROMPT_MOUSE_INPUT = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    // The one notification id the contents react to; anything else their children send is ignored.
    ALERT_PROMPT_CLICKED = 3,
    // Top and left, taking the height used.
    ALERT_PROMPT_PLACE_ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y,
    // Top and right, taking the width used.
    ALERT_PROMPT_PLACE_CORNER = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X,
};

inline constexpr float ALERT_PROMPT_ART_OFFSET = -50;
inline constexpr Vec2 ALERT_PROMPT_ART = {512, 128};
inline constexpr Vec2 ALERT_UNLOCK_ART = {512, 256};

// The close button shared by the level contents.
uint32_t AlertPromptCreateClose(uint32_t parent, uint32_t code) {
    // The names and the icon set are locals, so the pointers handed over are good only until this
    // function returns: the button has to take what it needs while it is created.
    const CUiArtName close(ALERT_ART_CLOSE);
    const CUiArtName disabled(ALERT_ART_CLOSE_DISABLED);
    // One picture fills the first three states; only the disabled one has its own.
    const CtlBtnIconSet icons = {{32, 32}, {4, 4, 28, 28}, close.Get(), close.Get(), close.Get(), disabled.Get()};
    return FrameCreate(parent, ALERT_PROMPT_BUTTON_STYLE, code, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
}

// A negative style leaves the text frame's own style, and a null text leaves it without one. The
// points line uses both, since its text is filled in later.
uint32_t AlertPromptCreateText(uint32_t parent, uint32_t code, int32_t textStyle, const char16_t* codedText) {
    const uint32_t text = FrameCreate(parent, ALERT_PROMPT_TEXT_STYLE, code, CtlTextFrameProc, nullptr);
    if (textStyle >= 0)
        CtlTextSetStyle(text, textStyle);
    if (codedText)
        CtlTextSetCodedText(text, codedText);
    return text;
}

// A missing or hidden frame takes no room: the margins stay as they were and the next piece moves
// up into its place. Otherwise the margins shrink by what the flags consume, so the order of the
// calls is the order on the screen.
void AlertPromptPlace(uint32_t frame, uint32_t flags, FrameRect* margins) {
    if (frame && FrameIsShown(frame))
        FrameSetMargins(frame, flags, margins, nullptr);
}

// The art drawn from the left offset over the frame.
void AlertPromptPaint(uint32_t frame, uint32_t art, Vec2 artSize, float left) {
    // The quad keeps the size of the art whatever the size of the frame. With a left of -50 and
    // art 512 wide it runs from -50 to 462, so it begins outside the frame's left edge.
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(frame, art, SIMPLE_IMAGE_DEFAULT_SHADER, artSize, params,
                  {left, 0, left + artSize.x, artSize.y}, 0);
}

// The common life of a prompt's content: the alert it shows (the id its
// create parameter points to), listened for until it leaves the context;
// then the frame closes.
template <class C>
class TAlertContent : public TCtlInstance<C>, public IAlertNotify {
public:
    // The context holds a plain pointer to this object, so it has to be taken back before the
    // object goes. Without a successful Take there is nothing to take back.
    ~TAlertContent() {
        if (m_listening)
            AlertContextGet()->RemoveListener(this);
    }

    void OnAlertAdded(const ::Alert::IAlert*) override {}
    // A frame cannot go while it is created: one without its alert goes
    // right after.
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
        if (!m_listening)
            FrameDestroy(this->ThisFrame());
    }
    // A prompt the host shows tells it it is finished (the host closes it
    // and shows the next one at its anchor point); one still waiting, or
    // one without the host, closes itself.
    void OnAlertRemoved(const ::Alert::IAlert* alert) override {
        // The context reports the removal of other prompts' alerts as well, so each content picks
        // out its own by id.
        if (alert->GetId() != m_alertId)
            return;
        const uint32_t self = this->ThisFrame();  // this object may go with the frame
        if (FrameIsShown(self))
            this->NotifyParent(GP_ANNOUNCEMENT_NOTIFY_FINISHED, 0, nullptr);
        // The parent may already have destroyed the frame, or begun to, while handling the
        // notification. Only the copied id is used from here on, and the two checks prevent a
        // second destroy.
        if (FrameIsValid(self) && !FrameIsDestroying(self))
            FrameDestroy(self);
    }

protected:
    // The alert, or null when it is gone already: the frame then closes
    // once created, since no removal would ever close it.
    const ::Alert::IAlert* Take(const uint32_t* alertId) {
        ASSERTMSG(alertId, "param");
        // The id is copied because the tray passes the address of a local variable. A null pointer
        // and an id of 0 both end up as no alert.
        m_alertId = alertId ? *alertId : 0;
        const ::Alert::IAlert* alert = m_alertId ? AlertContextGet()->FindAlert(m_alertId) : nullptr;
        ASSERTMSG(alert, "alert");
        if (!alert)
            return nullptr;
        // Listening starts only once the alert is found, and the flag is set along with it, so the
        // destructor and the created message can tell from the flag how this went.
        AlertContextGet()->AddListener(this);
        m_listening = true;
        return alert;
    }
    // Searched for on each call instead of keeping the pointer, so an alert that has gone gives
    // null and not a dangling pointer.
    const ::Alert::IAlert* Alert() const { return m_alertId ? AlertContextGet()->FindAlert(m_alertId) : nullptr; }

    uint32_t m_alertId = 0;

private:
    // True only after a successful Take; it also stands for "this frame has an alert".
    bool m_listening = false;
};

// A level reached: its title, the unspent points, the button that spends
// them (the hero dialog) while there are any, and the close button.
class CAlertContentsLevelFrame final : public TAlertContent<CAlertContentsLevelFrame>,
                                       public CharClient::ISkillMgrNotify,
                                       public CharClient::ITraitMgrNotify {
public:
    using TAlertContent::OnMsg;

    // A manager that has announced its own end is null here already, so it is not called again.
    // The base class destructor runs after this one and leaves the alert context.
    ~CAlertContentsLevelFrame() {
        if (m_skillMgr)
            m_skillMgr->RemoveNotify(this);
        if (m_traitMgr)
            m_traitMgr->RemoveNotify(this);
        AnchorPointSetFlags(ALERT_ANCHOR_LEVEL_PROMPT, 0);
    }

    void OnCreate(const uint32_t* alertId) {
        if (!Take(alertId))
            return;
        const uint32_t self = ThisFrame();
        AlertPromptCreateClose(self, ALERT_LEVEL_CHILD_CLOSE);
        AlertPromptCreateText(self, ALERT_LEVEL_CHILD_TITLE, ALERT_LEVEL_TITLE_TEXT_STYLE,
                              TextGetCoded(ALERT_TEXT_LEVEL_TITLE));
        // Made without style or text: ShowPoints below fills it, now and on every later change.
        AlertPromptCreateText(self, ALERT_LEVEL_CHILD_POINTS, -1, nullptr);
        CtlBtnCreate(self, ALERT_PROMPT_BUTTON_STYLE, ALERT_LEVEL_CHILD_SPEND, CtlDialogButtonProc,
                     TextGetCoded(ALERT_TEXT_SPEND));
        if (CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer()) {
            // At most one manager is listened to. The demo takes the skill manager; without the
            // demo flag, or when the demo's player has no skill manager, the trait manager is
            // tried. With neither, both pointers stay null and the points count as 0.
            if (ParamGetFlag(PARAM_FLAG_DEMO) && (m_skillMgr = player->GetSkillMgr()))
                m_skillMgr->AddNotify(this);
            else if ((m_traitMgr = player->GetTraitMgr()))
                m_traitMgr->AddNotify(this);
        }
        // Has to come after the children and the choice of manager, because it reads the points
        // from the one and writes to the others.
        ShowPoints();
        FrameEnableMouse(self, ALERT_PROMPT_MOUSE_INPUT);
        AnchorPointSetFlags(ALERT_ANCHOR_LEVEL_PROMPT, ANCHOR_POINT_FLAG_USABLE);
    }

    void OnSkillPointsChanged(CharClient::ISkillMgr* skillMgr, uint32_t) override {
        ASSERTMSG(skillMgr == m_skillMgr, "skillMgr == m_skillMgr");
        // The new count in the second argument is not used: ShowPoints asks the manager again, so
        // the text and the button are drawn from the same number.
        if (skillMgr == m_skillMgr)
            ShowPoints();
    }
    void OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t) override {
        ASSERTMSG(traitMgr == m_traitMgr, "traitMgr == m_traitMgr");
        if (traitMgr == m_traitMgr)
            ShowPoints();
    }

    // A manager that goes takes its points along.
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override {
        if (skillMgr != m_skillMgr)
            return;
        // The pointer is cleared before ShowPoints, which would otherwise ask the departing
        // manager for its points. With no manager left, the line becomes empty and the spend
        // button hides.
        m_skillMgr->RemoveNotify(this);
        m_skillMgr = nullptr;
        ShowPoints();
    }
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override {
        if (traitMgr != m_traitMgr)
            return;
        // Same order as for the skill manager: stop listening, forget the pointer, then show the
        // points.
        m_traitMgr->RemoveNotify(this);
        m_traitMgr = nullptr;
        ShowPoints();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId != ALERT_PROMPT_CLICKED)
            return;
        // Nothing of this object may be used once the alert has been answered below, since the
        // frame, and this object with it, can be gone when the call returns.
        const ::Alert::IAlert* alert = Alert();
        ASSERTMSG(alert, "alert");
        if (!alert)
            return;
        // Either answer removes the alert, which closes this frame.
        if (notify->childCode == ALERT_LEVEL_CHILD_CLOSE)
            DeclineAlert(*alert);
        else if (notify->childCode == ALERT_LEVEL_CHILD_SPEND)
            AcceptAlert(*alert);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        // The old tip goes first, whether the mouse comes or leaves, so there is at most one. A
        // null parameter means there is no new one to show.
        if (const uint32_t tip = GetChildFrame(ALERT_LEVEL_CHILD_TOOL_TIP))
            FrameDestroy(tip);
        if (!param)
            return;
        const ::Alert::IAlert* alert = Alert();
        const ::Alert::IAlertLevel* level = alert ? alert->AsLevel() : nullptr;
        ASSERTMSG(level, "alertLevel");
        if (!level)
            return;
        // Chosen from the points at this moment. A tip already up keeps its wording when the
        // points change, until the next mouse message.
        const uint32_t text = Points() ? ALERT_TEXT_LEVEL_TIP_POINTS : ALERT_TEXT_LEVEL_TIP;
        CtlDialogCreateToolTipCoded(self, ALERT_LEVEL_CHILD_TOOL_TIP,
                                    TextFormat(text, TEXT_PARAM_NUMERIC1, level->GetLevel(), TEXT_PARAM_END));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        AlertPromptPaint(ThisFrame(), ALERT_ART_LEVEL, ALERT_PROMPT_ART, ALERT_PROMPT_ART_OFFSET);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = ALERT_LEVEL_SIZE.x;
        msg->answer[1] = ALERT_LEVEL_SIZE.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t self = ThisFrame();
        // The level prompt's anchor point follows the middle of the frame and is published again
        // with each new size.
        AnchorPointSetFromFrame(self, ALERT_ANCHOR_LEVEL_PROMPT, {sized->width / 2, sized->height / 2});
        FrameRect rect = {sized->x0, sized->y0, sized->x1, sized->y1};
        // One rectangle shrinks from call to call. The close button takes its width off the right
        // side first, so the title and the points below stay clear of it, and each row then takes
        // its height off the top.
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &rect, 16);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, 80);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, 16);
        AlertPromptPlace(GetChildFrame(ALERT_LEVEL_CHILD_CLOSE), ALERT_PROMPT_PLACE_CORNER, &rect);
        AlertPromptPlace(GetChildFrame(ALERT_LEVEL_CHILD_TITLE), ALERT_PROMPT_PLACE_ROW, &rect);
        AlertPromptPlace(GetChildFrame(ALERT_LEVEL_CHILD_POINTS), ALERT_PROMPT_PLACE_ROW, &rect);
        // Moves the left edge back out by 22, so the button starts 80 - 22 = 58 from the frame's
        // left edge while the two texts above it start at 80.
        rect.x0 -= 22;
        AlertPromptPlace(GetChildFrame(ALERT_LEVEL_CHILD_SPEND), ALERT_PROMPT_PLACE_ROW, &rect);
    }

private:
    // The unspent points of the listened manager; 0 without one.
    uint32_t Points() const {
        // The same precedence as in OnCreate: a skill manager is asked first.
        if (m_skillMgr)
            return m_skillMgr->GetSkillPoints();
        return m_traitMgr ? m_traitMgr->GetUnspentTraitPoints() : 0;
    }

    // The skill line shows even for 0 points, the trait line only for 1 or more. With 0 points a
    // skill manager still gives a line with 0 and a trait manager an empty one, and in both cases
    // the spend button is hidden.
    void ShowPoints() {
        const uint32_t points = Points();
        const char16_t* line = TextGetCoded(ALERT_TEXT_EMPTY);
        if (m_skillMgr)
            line = TextFormat(ALERT_TEXT_SKILL_POINTS, TEXT_PARAM_NUMERIC1, points, TEXT_PARAM_END);
        else if (points)
            line = TextFormat(ALERT_TEXT_TRAIT_POINTS, TEXT_PARAM_NUMERIC1, points, TEXT_PARAM_END);
        CtlTextSetCodedText(GetChildFrame(ALERT_LEVEL_CHILD_POINTS), line);
        FrameShow(GetChildFrame(ALERT_LEVEL_CHILD_SPEND), points > 0);
        // Showing or hiding the button changes which rows take up room, so the frame has to be
        // laid out again.
        FrameInvalidateLayout(ThisFrame());
    }

    // Neither manager is owned. Each pointer is set only while this frame is on that manager's
    // notification list, so it also tells whether there is anything to undo.
    CharClient::ISkillMgr* m_skillMgr = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
};

// A level-up unlock: its title, its picture, its description with the
// keys it names, and the close button.
class CAlertContentsLevelUpUnlockFrame final : public TAlertContent<CAlertContentsLevelUpUnlockFrame> {
public:
    using TAlertContent::OnMsg;

    void OnCreate(const uint32_t* alertId) {
        const ::Alert::IAlert* alert = Take(alertId);
        const ::Alert::IAlertLevelUpUnlock* unlock = alert ? alert->AsLevelUpUnlock() : nullptr;
        // A missing alert has already been asserted in Take, so this one fires only for an alert
        // of another kind.
        ASSERTMSG(!alert || unlock, "alertLevelUpUnlock");
        if (!unlock)
            return;
        const uint32_t self = ThisFrame();
        AlertPromptCreateClose(self, ALERT_UNLOCK_CHILD_CLOSE);
        AlertPromptCreateText(self, ALERT_UNLOCK_CHILD_TITLE, ALERT_UNLOCK_TITLE_TEXT_STYLE,
                              TextGetCoded(unlock->GetTitleTextId()));
        const uint32_t image = FrameCreate(self, ALERT_PROMPT_IMAGE_STYLE, ALERT_UNLOCK_CHILD_IMAGE,
                                           SimpleImageFrameProc, nullptr);
        if (image) {
            // The name has to outlive the SetImage call, which gets only what Get returns. The
            // rectangle from 16, 8 to 124, 128 is 108 wide and 120 high within the 128 by 128
            // size.
            const CUiArtName name(ALERT_ART_UNLOCK_IMAGE);
            const float size[2] = {128, 128};
            const float rect[4] = {16, 8, 124, 128};
            CtlInstanceFromFrame<ISimpleImageFrame>(image)->SetImage(name.Get(), size, rect);
        }
        AlertPromptCreateText(self, ALERT_UNLOCK_CHILD_BODY, ALERT_UNLOCK_BODY_TEXT_STYLE, unlock->GetBodyText());
        FrameEnableMouse(self, ALERT_PROMPT_MOUSE_INPUT);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // The close button is the only child that counts here: this prompt can be declined but has
        // no button to accept it.
        if (notify->notifyId != ALERT_PROMPT_CLICKED || notify->childCode != ALERT_UNLOCK_CHILD_CLOSE)
            return;
        const ::Alert::IAlert* alert = Alert();
        ASSERTMSG(alert, "alert");
        if (alert)
            DeclineAlert(*alert);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // Unlike the level prompt's art, this one is stretched over the whole frame, whatever its
        // painted size.
        UiArtDrawQuad(ThisFrame(), ALERT_ART_UNLOCK, SIMPLE_IMAGE_DEFAULT_SHADER, ALERT_UNLOCK_ART, params,
                      {0, 0, paint->width, paint->height}, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = ALERT_UNLOCK_SIZE.x;
        msg->answer[1] = ALERT_UNLOCK_SIZE.y;
    }

    // One working rectangle, its edges inset and restored in turn.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const FrameRect whole = {sized->x0, sized->y0, sized->x1, sized->y1};
        FrameRect rect = whole;
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, 20);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, 16);
        AlertPromptPlace(GetChildFrame(ALERT_UNLOCK_CHILD_CLOSE), ALERT_PROMPT_PLACE_CORNER, &rect);
        // Undoes the top inset of 20 made for the close button, so the title starts 26 below the
        // frame's top and not 46. Here y1 is the upper edge. The right side is left as it is,
        // which ends the title 12 short of the close button.
        rect.y1 = whole.y1;
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, 26);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, 60);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, 12);
        AlertPromptPlace(GetChildFrame(ALERT_UNLOCK_CHILD_TITLE), ALERT_PROMPT_PLACE_ROW, &rect);
        // Both sides go back to the full width, but the height the title used stays taken, so the
        // picture and the description start below it.
        rect.x0 = whole.x0;
        rect.x1 = whole.x1;
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, 57.8894f);
        // The picture takes width and no height, so the description lands beside it and not under
        // it.
        AlertPromptPlace(GetChildFrame(ALERT_UNLOCK_CHILD_IMAGE),
                         FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_X, &rect);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, 8);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, 1.28643f);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, 50);
        AlertPromptPlace(GetChildFrame(ALERT_UNLOCK_CHILD_BODY), ALERT_PROMPT_PLACE_ROW, &rect);
    }
};

// Group 3: each prompt alert goes to the scene's prompt host at anchor
// point 16, which the tray keeps at the middle of its lower edge.
class CTrayPromptFrame final : public TCtlInstance<CTrayPromptFrame>, public CAlertNotificationHelper {
public:
    // With its flags cleared, the point no longer counts as usable once the tray that kept it up
    // to date is gone.
    ~CTrayPromptFrame() { AnchorPointSetFlags(ALERT_ANCHOR_PROMPT_TRAY, 0); }

    void OnCreate(const void*) {
        AttachAlertNotify(ThisFrame(), ALERT_GROUP_PROMPT);
        AnchorPointSetFlags(ALERT_ANCHOR_PROMPT_TRAY, ANCHOR_POINT_FLAG_USABLE);
    }

    // The prompts waiting when the tray comes go to the host at the first
    // advance: the scene makes its trays before its prompt host.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        // Unregistered first, so the waiting prompts are handed over only once.
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        IAlertContext* context = AlertContextGet();
        // The list is emptied before the loop starts, so the loop runs over its own copy and
        // cannot be disturbed by what an announcement sets off.
        for (uint32_t alertId : std::exchange(m_waiting, {})) {
            const ::Alert::IAlert* alert = context->FindAlert(alertId);
            // Time has passed since the attach: an alert may be gone altogether, or still be found
            // but already marked as removed. Neither may open a prompt.
            if (alert && !context->IsRemoved(alertId))
                OnAlertAdded(alert);
        }
    }

    void OnAlertAdded(const ::Alert::IAlert* alert) override {
        // Alerts of other groups are passed over, as are those the demo check drops; the waiting
        // ones come through here as well and meet the same tests.
        if (alert->GetGroup() != ALERT_GROUP_PROMPT || RemovedByDemo(*alert))
            return;
        // The message carries the address of this local, which becomes the content's create
        // parameter. It is valid only during the broadcast, which is why Take copies the id.
        uint32_t alertId = alert->GetId();
        GpAnnouncementMsg msg = {AlertContentProc(*alert), &alertId, ALERT_PROMPT_FLAGS, ALERT_ANCHOR_PROMPT_TRAY};
        uint32_t frame = 0;
        // An alert kind without a content procedure is not announced. The frame that comes back is
        // not needed, because the content looks after its own end.
        if (msg.proc)
            FrameBroadcastMsg(GP_ANNOUNCEMENT_MSG_CUSTOM, &msg, &frame);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADJUST_RECT>, const FrameMsgHdr&, void* param, void*) {
        const auto* adjust = static_cast<const FrameAdjustRectMsg*>(param);
        // The middle of the lower edge: a requested rectangle from 100, 20 to 300, 70 gives the
        // point 200, 20.
        AnchorPointSetPos(ALERT_ANCHOR_PROMPT_TRAY, {(adjust->requested[0] + adjust->requested[2]) / 2,
                                                     adjust->requested[1]});
    }

    // A tray inside the scene is never kept on the screen, so it never
    // sees the rectangle it is given: its moves publish the point too.
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        const auto* moved = static_cast<const FrameMovedMsg*>(param);
        // The same point worked out from the tray itself: for a width of 100 it is the local 50,
        // 0, turned into screen coordinates.
        AnchorPointSetPos(ALERT_ANCHOR_PROMPT_TRAY, FrameLocalToScreen(ThisFrame(), {moved->width / 2, 0}));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = 100;
        msg->answer[1] = 50;
    }

private:
    void HandleAttached(uint32_t group) override {
        IAlertContext* context = AlertContextGet();
        // Only notes the ids; nothing is announced until the first advance. Ids and not pointers,
        // because an alert can go in between.
        for (uint32_t index = 0; index < context->GetAlertCount(group); ++index)
            m_waiting.push_back(context->GetAlert(group, index)->GetId());
    }

    std::vector<uint32_t> m_waiting;  // the alerts there at the attach
};

}  // namespace

}  // namespace Ui::Alert

// A plain function of the frame procedure's shape, so a frame can be created from outside while
// the class stays in the unnamed namespace. The two below do the same for their classes.
void AlertContentsLevelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CAlertContentsLevelFrame::FrameProc(hdr, param, out);
}

void AlertContentsLevelUpUnlockProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CAlertContentsLevelUpUnlockFrame::FrameProc(hdr, param, out);
}

void TrayPromptProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CTrayPromptFrame::FrameProc(hdr, param, out);
}
