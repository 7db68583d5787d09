// The conversation window: the instance's states, the fades, the timer,
// the layout and closing.

#include "Game/Ui/Widgets/Conversation/Conversation.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Conversation/Cli/ConvCliContext.h"
#include "Game/Ui/Widgets/Conversation/ConvCost.h"
#include "Game/Ui/Widgets/Conversation/ConvLine.h"
#include "Game/Ui/Widgets/Conversation/ConvModel.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Game/Ui/Widgets/Conversation/ConvTimer.h"

#include <algorithm>
#include <cmath>

namespace {

// The list and the timer each keep one of these. SHOWING and HIDING are advanced until the fade
// ends; for HIDING that also destroys the child. In IDLE the fade isn't stepped at all.
enum : uint32_t {
    CONV_STATE_IDLE = 0,
    CONV_STATE_SHOWING = 1,
    CONV_STATE_HIDING = 2,
};

constexpr uint32_t CONV_FRAME_KEY_FLAGS = 1;
constexpr uint32_t CONV_FRAME_COST_STYLE = 16;
constexpr int32_t CONV_FRAME_INTRO_TEXT_STYLE = 4;
constexpr int32_t CONV_LAYER_LINE = 1, CONV_LAYER_RESPONSES = 2, CONV_LAYER_INTRO = 3, CONV_LAYER_RESPONDER = 5,
                  CONV_LAYER_PREV_RESPONSE = 6, CONV_LAYER_SPEAKER = 7, CONV_LAYER_CLOSE = 8, CONV_LAYER_KARMA = 9,
                  CONV_LAYER_COST = 10, CONV_LAYER_TIMER = 11;
// The previous response's spring snaps within this on both axes.
constexpr float CONV_FRAME_SPRING_SNAP = 0.1f;
// The first delay, in seconds, is for a list made as soon as a line arrives, the next for one that
// replaces a list that has just faded out.
constexpr float CONV_RESPONSES_FIRST_DELAY = 0.2f, CONV_RESPONSES_NEXT_DELAY = 0.1f;
// In order: the first line, a later line that found no timer, and a timer that takes the place of
// one just faded out.
constexpr float CONV_TIMER_FIRST_DELAY = 0.5f, CONV_TIMER_NEXT_DELAY = 3.0f, CONV_TIMER_AGAIN_DELAY = 1.5f;
constexpr float CONV_TIMER_SELECTED_DELAY = 1.0f;
// A selection hides the timer if more than this is left; with exactly 1000 ms it stays and runs
// out.
constexpr uint32_t CONV_TIMER_SELECTED_LEFT_MS = 1000;
constexpr float CONV_RESPONSES_HIDE_SMOOTH = 0.02f;
constexpr float CONV_TIMER_HIDE_SMOOTH = 0.5f;
constexpr float CONV_LINE_HIGHLIGHT_SMOOTH = 0.1f;
// Response mode 1 without karma: a plain state whose list is greyed and
// whose intro shows.
constexpr uint32_t CONV_MODE_PLAIN = 1;
// Layout, in the window (y up).
constexpr float CONV_FRAME_NATIVE_GAP = 50;
constexpr float CONV_FRAME_RESPONDER_TOP = 19;
constexpr Vec2 CONV_FRAME_PREV_RESPONSE_AT = {20, 100};  // x, below the top by its height and this
// The right offset is subtracted from the width, so a negative one reaches past the window: at a
// width of 800 the margin's right edge is 830.
constexpr float CONV_FRAME_SPEAKER_TOP = 177, CONV_FRAME_SPEAKER_RIGHT = -30;
constexpr Vec2 CONV_FRAME_TIMER_AT = {50, 90}, CONV_FRAME_KARMA_AT = {33, 210}, CONV_FRAME_COST_AT = {65, 200};
constexpr float CONV_FRAME_CLOSE_TOP = 200, CONV_FRAME_CLOSE_RIGHT = -30;
constexpr float CONV_FRAME_LINE_TOP = 15, CONV_FRAME_RESPONSES_TOP = 190, CONV_FRAME_RESPONSES_LEFT = 50, CONV_FRAME_EXTRA_TOP = 50;

// Restarts a fade from a given value. The smooth time is left as it is, including one set earlier
// for hiding.
void ConvFadeTo(MathSmoothDampState* state, float value, float target) {
    state->value = value;
    state->target = target;
    state->velocity = 0;
}

// Places a child inside margins that a window shorter than the children's
// offsets (before its line and responses have come) would turn inside out:
// such margins are empty instead.
void ConvPlaceInMargins(uint32_t child, uint32_t flags, FrameRect* margins) {
    // In a window 100 high the speaker's top edge would be 100 - 177 = -77 and is raised to 0. The
    // caller's rectangle is changed in place, which matters where the same one is used for the
    // next child.
    margins->x1 = std::max(margins->x1, margins->x0);
    margins->y1 = std::max(margins->y1, margins->y0);
    FrameSetMargins(child, flags, margins, nullptr);
}

}  // namespace

namespace Ui {

// Registers with the character controlled at this moment, so that OnCharacterDestroyed can drop
// the pointer in time. With no such character it stays null and later uses have to allow for that.
CConversationFrame::CConversationFrame() {
    m_registeredControlledCharacter = CharClientContext()->GetControlledCharacter();
    if (m_registeredControlledCharacter)
        m_registeredControlledCharacter->AddNotify(this);
}

CConversationFrame::~CConversationFrame() {
    if (m_instance) {
        // Unregister before releasing, since the release may give up the last reference.
        m_instance->RemoveNotify(this);
        m_instance->Release();
        m_instance = nullptr;
    }
    if (m_registeredControlledCharacter)
        m_registeredControlledCharacter->RemoveNotify(this);
}

void CConversationFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, 0);
    const uint32_t responder = CreateChild(CONVERSATION_CHILD_RESPONDER, ConvResponderPortraitProc,
                                           CONV_LAYER_RESPONDER);
    FrameEnableMouse(responder, 0);
    FrameSetOpacity(responder, m_responderFade.value);
    CreateChild(CONVERSATION_CHILD_CLOSE, ConvCloseButtonProc, CONV_LAYER_CLOSE);
    // Tells listeners that the conversation is on screen; FinishClosing sends the matching 1. The
    // value is a local, so it has to be read during the broadcast.
    uint32_t hidden = 0;
    FrameBroadcastMsg(UI_MSG_CONVERSATION_HIDDEN, &hidden, nullptr);
    FrameRegisterKey(self, CONVERSATION_CLOSE_KEY, CONV_FRAME_KEY_FLAGS);
}

// Gives 0 if the frame couldn't be made. The style is passed at creation and the layer set
// afterwards.
uint32_t CConversationFrame::CreateChild(uint32_t childCode, FFrameProc proc, int32_t layer, uint32_t style,
                                         void* createParam) {
    const uint32_t child = FrameCreate(ThisFrame(), style, childCode, proc, createParam);
    if (!FrameIsValid(child))
        return 0;
    FrameSetLayer(child, layer);
    return child;
}

// Does nothing when the child is absent, so callers needn't check first.
void CConversationFrame::DestroyChild(uint32_t childCode) {
    if (const uint32_t child = GetChildFrame(childCode))
        FrameDestroy(child);
}

// Guards the conversation's callbacks. A null instance is refused even while m_instance is null,
// so past this test m_instance can be used without another check.
bool CConversationFrame::IsOurs(const ConversationClient::IConversationInstance* instance) const {
    return instance && instance == m_instance;
}

void CConversationFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONVERSATION_MSG_SET_INSTANCE) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    SetInstance(static_cast<ConversationClient::IConversationInstance*>(param));
}

// Swaps the conversation the window listens to and owns a reference to. The line, the list and the
// timer aren't built here; they come with OnLineFinished.
void CConversationFrame::SetInstance(ConversationClient::IConversationInstance* instance) {
    // Setting the same instance again must not take a second reference, register twice or replay
    // the opening sound.
    if (instance == m_instance)
        return;
    if (m_instance) {
        // The karma display belongs to the old conversation and is made afresh below if the new
        // one needs it. The cost display is kept and reused, hence the check before it is created.
        DestroyChild(CONVERSATION_CHILD_KARMA);
        m_instance->RemoveNotify(this);
        m_instance->Release();
    }
    m_instance = instance;
    AuPlayUiSound(CONV_SOUND_OPENED);
    if (!m_instance)
        return;
    // This reference is given back by the next SetInstance or by the destructor.
    m_instance->AddRef();
    m_instance->AddNotify(this);
    if (!ConvIsKarmaConversation(*m_instance))
        return;
    const uint32_t karma = CreateChild(CONVERSATION_CHILD_KARMA, ConvKarmaAvailableProc, CONV_LAYER_KARMA);
    FrameSendMsg(karma, CONV_KARMA_MSG_SET, m_registeredControlledCharacter, nullptr);
    if (!GetChildFrame(CONVERSATION_CHILD_COST))
        CreateChild(CONVERSATION_CHILD_COST, ConvCostProc, CONV_LAYER_COST, CONV_FRAME_COST_STYLE);
}

// Builds the list from the instance's current responses and starts its fade after the delay. A
// list still fading out blocks it, so AdvanceResponses calls again once that one is gone. With no
// responses there is no list and the state isn't touched.
void CConversationFrame::ShowResponses(float delay) {
    if (!m_instance || GetChildFrame(CONVERSATION_CHILD_RESPONSES))
        return;
    const uint32_t count = m_instance->GetResponseCount();
    if (!count)
        return;
    const uint32_t list = CreateChild(CONVERSATION_CHILD_RESPONSES, ConvResponseListProc, CONV_LAYER_RESPONSES);
    if (!list)
        return;
    m_responsesState = CONV_STATE_SHOWING;
    m_responsesDelay = delay;
    // Opacity is the smaller of fade-in and 1 - fade-out, so 0 and 0 start the list invisible, and
    // the second fade must be reset or an earlier hide would keep it so.
    ConvFadeTo(&m_responsesFadeIn, 0, 1);
    ConvFadeTo(&m_responsesFadeOut, 0, 0);
    for (uint32_t i = 0; i < count; ++i) {
        if (const ConversationClient::IConversationResponse* response = m_instance->GetResponse(i)) {
            ConvResponseInfo info = ConvResponseInfoOf(*m_instance, *response);
            FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
        }
    }
    // Sent at once because AdvanceResponses sends nothing while the delay runs, and the new list
    // would not know that it starts invisible.
    SendResponseFades();
    if (ConvStateResponseMode(*m_instance) == CONV_MODE_PLAIN && !ConvIsKarmaConversation(*m_instance))
        FrameSendMsg(list, CONV_LIST_MSG_DISABLE, nullptr, nullptr);
}

// Creates the bar invisible and leaves the delay and the fade to AdvanceTimer. Nothing happens for
// a line without a duration, for a state that wants no timer, or while an earlier bar is still
// there.
void CConversationFrame::ShowTimer(float delay) {
    if (!m_instance || m_instance->GetLineDuration() == 0 || ConvStateHasNoTimer(*m_instance) ||
        GetChildFrame(CONVERSATION_CHILD_TIMER))
        return;
    const uint32_t timer = CreateChild(CONVERSATION_CHILD_TIMER, ConvTimerProc, CONV_LAYER_TIMER);
    FrameSetOpacity(timer, 0);
    m_timerDelay = delay;
    m_timerState = CONV_STATE_SHOWING;
    m_timerSuppressed = false;
    ConvFadeTo(&m_timerFade, 0, 1);
}

// Shows a choice as soon as it is made, ahead of the line that answers it. The responder's
// portrait is set in any case; the rest needs both a chosen response and a list that still stands.
void CConversationFrame::OnPromptResponse(ConversationClient::IConversationInstance* instance,
                                          int32_t responderAgentId) {
    if (!IsOurs(instance))
        return;
    uint32_t responder = uint32_t(responderAgentId);
    FrameSendMsg(GetChildFrame(CONVERSATION_CHILD_RESPONDER), CONV_PORTRAIT_MSG_SET, &responder, nullptr);
    const ConversationClient::IConversationResponse* chosen = m_instance->GetPromptResponse();
    if (!chosen)
        return;
    const uint32_t list = GetChildFrame(CONVERSATION_CHILD_RESPONSES);
    if (!list)
        return;
    ConvResponseInfo info = ConvChosenResponseInfoOf(*chosen);
    FrameSendMsg(list, CONV_LIST_MSG_REPORT, &info, nullptr);
    // After the report, so the list knows which entry was chosen before it stops taking input.
    FrameSendMsg(list, CONV_LIST_MSG_DISABLE, nullptr, nullptr);
    // The new frame uses the same child code, so the old one has to go first.
    DestroyChild(CONVERSATION_CHILD_PREV_RESPONSE);
    const uint32_t prev = CreateChild(CONVERSATION_CHILD_PREV_RESPONSE, ConvPrevResponseProc, CONV_LAYER_PREV_RESPONSE);
    ConvPrevResponseText text = {chosen->GetText(), ConvResponseIcon(*chosen)};
    FrameSendMsg(prev, CONV_PREV_RESPONSE_MSG_SET, &text, nullptr);
    // True asks the next layout to work out where the response starts and rests; the layout clears
    // it.
    m_prevResponsePlaced = true;
    // Fully visible with nothing left to fade. AdvancePrevResponse holds it so until the countdown
    // ends and then sets the target to 0.
    ConvFadeTo(&m_prevResponseFade, 1, 1);
    // Tells the next OnLineFinished that this choice has been reported and placed, so it doesn't
    // do either again.
    m_fromChoice = true;
    m_responderFade.target = 1;
    m_prevResponseCountdown = CONVERSATION_PREV_RESPONSE_SECONDS;
}

// Turns the window over to a new line. The old list and timer fade away and are replaced later by
// the Advance methods, while the line and the speaker are destroyed and rebuilt at once. Several
// facts about the old state are read before its frames go, so the order of the steps counts.
void CConversationFrame::OnLineFinished(ConversationClient::IConversationInstance* instance) {
    if (!IsOurs(instance))
        return;
    const ConversationClient::IConversationResponse* chosen = m_instance->GetPromptResponse();
    const bool chosenCoded = chosen && chosen->IsCodedText();
    // With a base of 0 AdvanceTimer sends no fractions, so an old bar on its way out doesn't jump
    // to the new line's time. The base is set again once a new bar has faded in.
    m_timerBase = 0;
    const uint32_t list = GetChildFrame(CONVERSATION_CHILD_RESPONSES);
    if (list) {
        // The choice arrived without an OnPromptResponse, so the list hears of it here.
        if (chosen && !m_fromChoice) {
            ConvResponseInfo info = ConvChosenResponseInfoOf(*chosen);
            FrameSendMsg(list, CONV_LIST_MSG_REPORT, &info, nullptr);
        }
        m_responsesState = CONV_STATE_HIDING;
        m_responsesFadeOut.target = 1;
        m_responsesFadeOut.smoothTime = CONV_RESPONSES_HIDE_SMOOTH;
    }
    // Remembered for the end of this method: a bar that is now fading out is replaced by
    // AdvanceTimer and needs no ShowTimer from here.
    const bool hadTimer = GetChildFrame(CONVERSATION_CHILD_TIMER) != 0;
    if (hadTimer) {
        m_timerState = CONV_STATE_HIDING;
        m_timerFade.target = 0;
        m_timerFade.smoothTime = CONV_TIMER_HIDE_SMOOTH;
    }
    DestroyChild(CONVERSATION_CHILD_SPEAKER);
    // Has to be read before the line is destroyed, because a missing line frame is what marks the
    // first line.
    const bool firstLine = !GetChildFrame(CONVERSATION_CHILD_LINE);
    DestroyChild(CONVERSATION_CHILD_LINE);
    // A coded choice not yet shown gets a new frame further down. One that OnPromptResponse placed
    // stays and goes on moving.
    if (chosenCoded && !m_fromChoice)
        DestroyChild(CONVERSATION_CHILD_PREV_RESPONSE);
    const bool introWanted =
        !ConvIsKarmaConversation(*m_instance) && ConvStateResponseMode(*m_instance) == CONV_MODE_PLAIN;
    if (!introWanted)
        DestroyChild(CONVERSATION_CHILD_INTRO);
    if (!firstLine)
        AuPlayUiSound(CONV_SOUND_NEXT_LINE);
    // An intro already there is kept across plain states that follow each other; its text is not
    // set again.
    if (introWanted && m_instance->GetTitle() && !GetChildFrame(CONVERSATION_CHILD_INTRO)) {
        const uint32_t intro = ConvCreateText(ThisFrame(), CONVERSATION_CHILD_INTRO, CONV_LAYER_INTRO,
                                              CONV_FRAME_INTRO_TEXT_STYLE, CONV_TEXT_FORMAT_FLAGS, CONV_COLOR_WHITE);
        ConvSetText(intro,
                    TextFormat(CONV_TEXT_INTRO, TEXT_PARAM_LITERAL1, m_instance->GetTitle(), TEXT_PARAM_END));
        // The intro shares the list's opacity and has to start with it, as later updates come when
        // the list's fades move.
        FrameSetOpacity(intro, ResponsesOpacity());
    }

    const uint32_t line = CreateChild(CONVERSATION_CHILD_LINE, ConvLineProc, CONV_LAYER_LINE);
    const ConversationClient::IConversationLine* spoken = m_instance->GetLine();
    // The line frame exists even in a state without spoken text, so the next line isn't taken for
    // the first.
    if (!ConvStateHasNoLine(*m_instance) && spoken) {
        ConvLineText text = {spoken->GetText(), ConvLinePortraitArtName(spoken), ConvStateSpeakerAgentId(*m_instance)};
        FrameSendMsg(line, CONV_LINE_MSG_TEXT, &text, nullptr);
    }
    // The line's frame is new, but on a later line the fades may already stand at 1 and 0.
    // AdvanceLine would then see no movement and send nothing.
    SendLineFades();
    m_lineFadeIn.target = 1;
    m_lineFadeOut.target = 0;
    if (chosen && ConvResponsePersonalityType(*chosen) != CONV_PERSONALITY_NONE) {
        m_lineKind = ConvResponsePersonalityType(*chosen);
        m_lineHighlight.target = 1;
    }
    else {
        // m_lineKind keeps its old value, so the glow fades out as the kind it was lit for.
        m_lineHighlight.target = 0;
    }
    m_lineHighlight.smoothTime = CONV_LINE_HIGHLIGHT_SMOOTH;
    ConvLineKind kind = {m_lineKind, m_lineHighlight.value};
    FrameSendMsg(line, CONV_LINE_MSG_KIND, &kind, nullptr);

    const uint32_t speaker = CreateChild(CONVERSATION_CHILD_SPEAKER, ConvSpeakerNameProc, CONV_LAYER_SPEAKER);
    FrameSetOpacity(speaker, LineOpacity());
    if (spoken)
        FrameSendMsg(speaker, CONV_SPEAKER_MSG_SET, const_cast<char16_t*>(spoken->GetSpeakerName()), nullptr);

    if (chosenCoded && !m_fromChoice) {
        const uint32_t prev =
            CreateChild(CONVERSATION_CHILD_PREV_RESPONSE, ConvPrevResponseProc, CONV_LAYER_PREV_RESPONSE);
        ConvPrevResponseText text = {chosen->GetText(), ConvResponseIcon(*chosen)};
        FrameSendMsg(prev, CONV_PREV_RESPONSE_MSG_SET, &text, nullptr);
        // The new frame has no position yet; the next layout gives it one.
        m_prevResponsePlaced = true;
    }

    // A list fading out brings the new responses in when it has gone; with
    // no list to wait for, they come as on the first line.
    if (firstLine || !list)
        ShowResponses(CONV_RESPONSES_FIRST_DELAY);
    // With an old bar still fading, neither branch applies and AdvanceTimer brings the next one,
    // after 1.5 seconds.
    if (firstLine)
        ShowTimer(CONV_TIMER_FIRST_DELAY);
    else if (!hadTimer)
        ShowTimer(CONV_TIMER_NEXT_DELAY);
    if (const uint32_t karma = GetChildFrame(CONVERSATION_CHILD_KARMA))
        FrameShow(karma, m_instance->HasResponseWithVal());
    if (const uint32_t cost = GetChildFrame(CONVERSATION_CHILD_COST)) {
        // An amount of 0 hides the display and leaves its last value alone.
        const uint32_t amount = ConvStateCostAmount(*m_instance);
        if (amount) {
            ConvCost value = {amount, ConvStateCostType(*m_instance)};
            FrameSendMsg(cost, CONV_COST_MSG_SET, &value, nullptr);
        }
        FrameShow(cost, amount != 0);
    }
    // Hiding the button in a group vote also turns off the close key, because the key handler asks
    // whether the button is shown.
    if (const uint32_t close = GetChildFrame(CONVERSATION_CHILD_CLOSE))
        FrameShow(close, !ConvIsGroupVote(ConvStateVoteFlag(*m_instance), ConvStateResponseMode(*m_instance)));
    // Cleared last, since the steps above depend on it.
    m_fromChoice = false;
    // A bar that a selection sent away may still be fading; with this cleared, AdvanceTimer shows
    // a new one for this line when it has gone.
    m_timerSuppressed = false;
    FrameInvalidateLayout(ThisFrame());
}

// Points the fades at their ends and leaves the window alive. The ADVANCE handler destroys it when
// HaveFadesSettled says they have arrived.
void CConversationFrame::OnConversationEnding(ConversationClient::IConversationInstance* instance) {
    if (!IsOurs(instance))
        return;
    // From here AdvanceResponses and AdvanceTimer no longer replace what has faded out.
    m_closing = true;
    AuPlayUiSound(CONV_SOUND_ENDED);
    // Both targets are 1: opacity is min(in, 1 - out), so it ends at 0 even if the line was still
    // fading in.
    m_lineFadeIn.target = 1;
    m_lineFadeOut.target = 1;
    m_prevResponseFade.target = 0;
    // Set even if there is no list. AdvanceResponses doesn't step its fades when idle, and the
    // window would wait for a fade-out target of 1 that is never reached. The timer's state below
    // is set for the same reason.
    m_responsesState = CONV_STATE_HIDING;
    m_responsesFadeOut.target = 1;
    m_responderFade.target = 0;
    m_timerState = CONV_STATE_HIDING;
    m_timerFade.target = 0;
    // While the countdown runs the responder's fade may rise but not fall, so it has to end now
    // for the portrait to fade.
    m_prevResponseCountdown = 0;
    DestroyChild(CONVERSATION_CHILD_PREV_RESPONSE);
}

void CConversationFrame::OnResponseState(ConversationClient::IConversationInstance* instance, uint32_t responseId,
                                         uint32_t votes) {
    if (!IsOurs(instance))
        return;
    ConvResponseVotes record = {int32_t(responseId), votes};
    FrameSendMsg(GetChildFrame(CONVERSATION_CHILD_RESPONSES), CONV_LIST_MSG_VOTES, &record, nullptr);
}

// Marks the selected entry and sends the timer away one second later. The suppressed flag freezes
// the bar in the meantime and keeps AdvanceTimer from making another for this line.
void CConversationFrame::OnResponseSelected(ConversationClient::IConversationInstance* instance,
                                            int32_t responseId) {
    if (!IsOurs(instance))
        return;
    int32_t id = responseId;
    FrameSendMsg(GetChildFrame(CONVERSATION_CHILD_RESPONSES), CONV_LIST_MSG_SELECT, &id, nullptr);
    if (m_instance->GetTimeLeft() > CONV_TIMER_SELECTED_LEFT_MS) {
        m_timerState = CONV_STATE_HIDING;
        m_timerFade.target = 0;
        m_timerDelay = CONV_TIMER_SELECTED_DELAY;
        m_timerSuppressed = true;
    }
}

// Drops the pointer so that neither Choose nor the destructor uses a character that is gone. A
// character other than the registered one is ignored after the assert.
void CConversationFrame::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_registeredControlledCharacter, "character == m_registeredControlledCharacter");
    if (character != m_registeredControlledCharacter || !character)
        return;
    character->RemoveNotify(this);
    m_registeredControlledCharacter = nullptr;
}

// The key works only while the close button is shown, so both follow the same rule.
void CConversationFrame::OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* key = static_cast<const FrameKeyMsg*>(param);
    if (key && key->key == CONVERSATION_CLOSE_KEY && IsCloseButtonShown())
        Close();
}

bool CConversationFrame::IsCloseButtonShown() const {
    const uint32_t close = GetChildFrame(CONVERSATION_CHILD_CLOSE);
    return close && FrameIsShown(close);
}

// Sorts notifications by child first, then by id. A close from the list is carried out as it is;
// one from the close button also needs the button to be shown.
void CConversationFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (!notify)
        return;
    if (notify->childCode == CONVERSATION_CHILD_RESPONSES) {
        switch (notify->notifyId) {
            case CONV_LIST_NOTIFY_CLOSE:
                Close();
                break;
            case CONV_LIST_NOTIFY_CHOOSE:
                Choose(*notify);
                break;
            case CONV_LIST_NOTIFY_POSITION:
                RecordPosition(*notify);
                break;
            default:
                break;
        }
    }
    else if (notify->childCode == CONVERSATION_CHILD_CLOSE && notify->notifyId == CONV_CLOSE_NOTIFY_CLOSE &&
             IsCloseButtonShown()) {
        Close();
    }
}

// Passes the choice to the conversation and puts the player's own portrait up. The list itself is
// not changed here; that follows from the conversation's callbacks.
void CConversationFrame::Choose(const FrameNotifyMsg& notify) {
    const auto* choice = static_cast<const ConvResponseChoice*>(notify.data);
    ASSERTMSG(choice && choice->info.frameId != 0u, "info.frameId != 0u");
    if (!m_instance || !choice)
        return;
    m_instance->ChooseResponse(uint32_t(choice->info.responseId));
    // Agent id 0 stands in when there is no controlled character.
    uint32_t controlled = m_registeredControlledCharacter ? m_registeredControlledCharacter->GetAgentId() : 0;
    FrameSendMsg(GetChildFrame(CONVERSATION_CHILD_RESPONDER), CONV_PORTRAIT_MSG_SET, &controlled, nullptr);
}

void CConversationFrame::RecordPosition(const FrameNotifyMsg& notify) {
    const auto* info = static_cast<const ConvResponseInfo*>(notify.data);
    ASSERTMSG(info && info->frameId != 0u, "info.frameId != 0u");
    if (!info || !info->frameId || !FrameIsValid(info->frameId))
        return;
    // Kept in screen coordinates because the list may be gone by the time the previous response
    // starts its move from here.
    m_chosenItemPosition = FrameLocalToScreen(info->frameId, {0, 0});
}

// Asks the context to end the conversation and nothing more. The window stays until
// OnConversationEnding comes back and the fades have run.
void CConversationFrame::Close() {
    if (!m_instance)
        return;
    ConvCliContextGet()->EndConversation(m_instance->GetHandle());
}

// The smaller of the two governs: in 0.4 and out 0 give 0.4; in 1 and out 0.7 give 0.3. A line
// hidden halfway through its fade-in thus never brightens because of the fade-out.
float CConversationFrame::LineOpacity() const {
    return std::min(m_lineFadeIn.value, 1 - m_lineFadeOut.value);
}

float CConversationFrame::ResponsesOpacity() const {
    return std::min(m_responsesFadeIn.value, 1 - m_responsesFadeOut.value);
}

void CConversationFrame::SendLineFades() const {
    ConvFadePair fades = {&m_lineFadeIn.value, &m_lineFadeOut.value};
    FrameSendMsg(GetChildFrame(CONVERSATION_CHILD_LINE), CONV_LINE_MSG_FADE, &fades, nullptr);
}

void CConversationFrame::SendResponseFades() const {
    ConvFadePair fades = {&m_responsesFadeIn.value, &m_responsesFadeOut.value};
    FrameSendMsg(GetChildFrame(CONVERSATION_CHILD_RESPONSES), CONV_LIST_MSG_FADE, &fades, nullptr);
}

// One step of all animation. A missing message counts as no time passed. Closing is tested after
// the four steps, since it destroys this frame and nothing may use the window's members after it.
void CConversationFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
    const float dt = advance ? advance->elapsed : 0;
    AdvancePrevResponse(dt);
    AdvanceLine(dt);
    AdvanceResponses(dt);
    AdvanceTimer(dt);
    if (m_closing && HaveFadesSettled())
        FinishClosing();
}

// Steps 1 to 5: the previous response's spring, its countdown, the line's
// glow and the two fades that follow a choice.
void CConversationFrame::AdvancePrevResponse(float dt) {
    MathSmoothDampVec2State& spring = m_prevResponsePosition;
    // The exact comparison is enough to rest the spring, because the snap below copies the target
    // into the value. Both axes have to be within 0.1 for that.
    if (spring.value.x != spring.target.x || spring.value.y != spring.target.y) {
        MathSmoothDampVec2(&spring, dt);
        if (std::fabs(spring.value.x - spring.target.x) < CONV_FRAME_SPRING_SNAP &&
            std::fabs(spring.value.y - spring.target.y) < CONV_FRAME_SPRING_SNAP) {
            spring.value = spring.target;
            spring.velocity = {0, 0};
        }
    }
    if (m_prevResponseCountdown > 0) {
        m_prevResponseCountdown -= dt;
        // Runs once, on the step that takes the countdown to 0 or below; the fades start in the
        // same step.
        if (m_prevResponseCountdown <= 0) {
            m_prevResponseFade.target = 0;
            m_responderFade.target = 0;
        }
    }
    // The line hears of its glow only when the value has changed.
    if (ConvSettleValue(&m_lineHighlight, dt).moved) {
        ConvLineKind kind = {m_lineKind, m_lineHighlight.value};
        FrameSendMsg(GetChildFrame(CONVERSATION_CHILD_LINE), CONV_LINE_MSG_KIND, &kind, nullptr);
    }
    const bool counting = m_prevResponseCountdown > 0;
    // The previous response is held at its opacity while the countdown runs and fades only
    // afterwards.
    if (!counting) {
        ConvSettleValue(&m_prevResponseFade, dt);
        if (const uint32_t prev = GetChildFrame(CONVERSATION_CHILD_PREV_RESPONSE))
            FrameSetOpacity(prev, m_prevResponseFade.value);
    }
    // During the countdown the portrait may still fade in, say from 0.3 towards 1, but it can't
    // fade out until the count is over.
    if (!counting || m_responderFade.value < m_responderFade.target)
        ConvSettleValue(&m_responderFade, dt);
    if (const uint32_t responder = GetChildFrame(CONVERSATION_CHILD_RESPONDER))
        FrameSetOpacity(responder, m_responderFade.value);
    // The SIZED handler is what turns the spring's value into a position, so a layout is asked for
    // on every advance.
    FrameInvalidateLayout(ThisFrame());
}

void CConversationFrame::AdvanceLine(float dt) {
    // Each result goes into its own variable; joined with || in one test, a moving first fade
    // would keep the second from being stepped.
    const bool inMoved = ConvSettleValue(&m_lineFadeIn, dt).moved;
    const bool outMoved = ConvSettleValue(&m_lineFadeOut, dt).moved;
    if (!inMoved && !outMoved)
        return;
    SendLineFades();
    const float opacity = LineOpacity();
    // These children share the line's opacity. The responder, the list and the timer have fades of
    // their own.
    for (const uint32_t code : {CONVERSATION_CHILD_SPEAKER, CONVERSATION_CHILD_CLOSE, CONVERSATION_CHILD_KARMA,
                                CONVERSATION_CHILD_COST}) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetOpacity(child, opacity);
    }
}

void CConversationFrame::AdvanceResponses(float dt) {
    if (m_responsesState == CONV_STATE_IDLE)
        return;
    // The step that uses up the delay does no fading. A delay of 0.1 with steps of 0.06 goes to
    // 0.04, then -0.02, and the fade begins on the third.
    if (m_responsesDelay > 0) {
        m_responsesDelay -= dt;
        return;
    }
    const ConvSettle in = ConvSettleValue(&m_responsesFadeIn, dt);
    const ConvSettle out = ConvSettleValue(&m_responsesFadeOut, dt);
    // The order matters: ShowResponses refuses while the old list exists, and it sets the state to
    // SHOWING, which a later reset to IDLE would undo.
    if (out.snapped) {
        DestroyChild(CONVERSATION_CHILD_RESPONSES);
        m_responsesState = CONV_STATE_IDLE;
        if (!m_closing)
            ShowResponses(CONV_RESPONSES_NEXT_DELAY);
    }
    // If a new list has just been made, the fades were restarted, and the intro takes the new
    // opacity together with it.
    if (in.moved || out.moved) {
        SendResponseFades();
        if (const uint32_t intro = GetChildFrame(CONVERSATION_CHILD_INTRO))
            FrameSetOpacity(intro, ResponsesOpacity());
    }
}

// Two jobs: the bar's delay and fade, and the line's clock. The clock runs whether or not a bar is
// on screen.
void CConversationFrame::AdvanceTimer(float dt) {
    if (m_timerState != CONV_STATE_IDLE) {
        if (m_timerDelay > 0) {
            m_timerDelay -= dt;
        }
        // A fade already on its target (a timer hidden before it showed)
        // ends as one that has just snapped.
        else if (ConvSettleValue(&m_timerFade, dt).snapped || m_timerFade.value == m_timerFade.target) {
            // The state is saved and reset before the branches because ShowTimer may set it to
            // SHOWING again.
            const uint32_t state = m_timerState;
            m_timerState = CONV_STATE_IDLE;
            if (state == CONV_STATE_SHOWING && m_instance) {
                // The bar counts from the time left when it has faded in, not from the line's
                // whole duration, so it starts full. With 9000 ms left then, 4500 ms later reads
                // 0.5.
                m_timerBase = m_instance->GetTimeLeft();
            }
            else if (state == CONV_STATE_HIDING) {
                DestroyChild(CONVERSATION_CHILD_TIMER);
                // After a selection the bar stays away until OnLineFinished clears the flag.
                if (!m_closing && !m_timerSuppressed)
                    ShowTimer(CONV_TIMER_AGAIN_DELAY);
            }
        }
        if (const uint32_t timer = GetChildFrame(CONVERSATION_CHILD_TIMER))
            FrameSetOpacity(timer, m_timerFade.value);
    }
    if (!m_instance || m_instance->GetLineDuration() == 0)
        return;
    // Tick takes whole milliseconds; the carry is passed by address so the conversion can keep a
    // value from one advance to the next.
    m_instance->Tick(ConvTimerMilliseconds(dt, &m_timerCarry));
    const uint32_t timer = GetChildFrame(CONVERSATION_CHILD_TIMER);
    // The base test also guards the division: it is 0 until the bar has faded in, and stays 0 if
    // no time was left by then.
    if (timer && !m_timerSuppressed && m_timerBase > 0) {
        float fraction = float(m_instance->GetTimeLeft()) / float(m_timerBase);
        FrameSendMsg(timer, CONV_TIMER_MSG_SET_FRACTION, &fraction, nullptr);
    }
}

// Exact equality is what the fades are tested for, which relies on ConvSettleValue landing on the
// target. The previous response's fade isn't waited for, as its frame is destroyed when the ending
// begins.
bool CConversationFrame::HaveFadesSettled() const {
    for (const MathSmoothDampState* fade : {&m_lineFadeIn, &m_lineFadeOut, &m_responderFade, &m_responsesFadeIn,
                                            &m_responsesFadeOut, &m_timerFade}) {
        if (fade->value != fade->target)
            return false;
    }
    return true;
}

// The window goes first; the broadcast and the next conversation follow.
void CConversationFrame::FinishClosing() {
    // After this call the code uses locals and the conversation context but no member, since the
    // window may no longer exist.
    FrameDestroy(ThisFrame());
    uint32_t hidden = 1;
    FrameBroadcastMsg(UI_MSG_CONVERSATION_HIDDEN, &hidden, nullptr);
    ConvCliContextGet()->PromotePending();
}

// Places every child from the window's new size. It also runs on each advance's layout request,
// which is how the previous response moves.
void CConversationFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float w = sized->width, h = sized->height;
    const uint32_t self = ThisFrame();
    if (const uint32_t responder = GetChildFrame(CONVERSATION_CHILD_RESPONDER)) {
        const Vec2 size = ConvNativeSize(responder, {w, h});
        // y runs upwards, so the offset is taken from the top: a portrait 100 high in a window of
        // 600 goes to 600 - 100 - 19 = 481.
        FrameSetPosAndSize(responder, {0, h - size.y - CONV_FRAME_RESPONDER_TOP}, size);
    }
    if (const uint32_t prev = GetChildFrame(CONVERSATION_CHILD_PREV_RESPONSE)) {
        // A new frame has no width yet and is measured by its native size; after that it keeps the
        // size it was given.
        const Vec2 size = FrameGetSize(prev).x > 0 ? FrameGetSize(prev) : ConvNativeSize(prev, {w, h});
        // Done once for each new previous response. The target is its resting place on screen; it
        // starts at the recorded list item and springs over, or starts at rest if none was
        // recorded.
        if (m_prevResponsePlaced) {
            const Vec2 target = FrameLocalToScreen(
                self, {CONV_FRAME_PREV_RESPONSE_AT.x, h - size.y - CONV_FRAME_PREV_RESPONSE_AT.y});
            m_prevResponsePosition.target = target;
            // The point (0, 0) means that nothing was recorded.
            const bool recorded = m_chosenItemPosition.x != 0 || m_chosenItemPosition.y != 0;
            m_prevResponsePosition.value = recorded ? m_chosenItemPosition : target;
            m_prevResponsePosition.velocity = {0, 0};
            m_prevResponsePlaced = false;
            // Used up, so that the next response doesn't start from an old item's place.
            m_chosenItemPosition = {0, 0};
        }
        // The spring works in screen coordinates and is converted at each layout.
        FrameSetPosAndSize(prev, FrameScreenToLocal(self, m_prevResponsePosition.value), size);
    }
    if (const uint32_t speaker = GetChildFrame(CONVERSATION_CHILD_SPEAKER)) {
        FrameRect margins = {0, 0, w - CONV_FRAME_SPEAKER_RIGHT, h - CONV_FRAME_SPEAKER_TOP};
        ConvPlaceInMargins(speaker, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins);
    }
    // These three sit at a fixed distance from the left and the top. The timer, 32 high, in a
    // window of 400 goes to y = 400 - 32 - 90 = 278.
    const struct {
        uint32_t child;
        Vec2 at;
    } fixed[] = {{CONVERSATION_CHILD_TIMER, CONV_FRAME_TIMER_AT},
                 {CONVERSATION_CHILD_KARMA, CONV_FRAME_KARMA_AT},
                 {CONVERSATION_CHILD_COST, CONV_FRAME_COST_AT}};
    for (const auto& entry : fixed) {
        if (const uint32_t child = GetChildFrame(entry.child)) {
            const Vec2 size = ConvNativeSize(child, {w, h});
            FrameSetPosAndSize(child, {entry.at.x, h - size.y - entry.at.y}, size);
        }
    }
    if (const uint32_t close = GetChildFrame(CONVERSATION_CHILD_CLOSE)) {
        FrameRect margins = {0, 0, w - CONV_FRAME_CLOSE_RIGHT, h - CONV_FRAME_CLOSE_TOP};
        ConvPlaceInMargins(close, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins);
    }
    FrameRect rect = {0, 0, w, h - CONV_FRAME_LINE_TOP};
    if (const uint32_t line = GetChildFrame(CONVERSATION_CHILD_LINE)) {
        // A copy, so placing the line takes nothing from the room for the list. In a window of 600
        // the line's top edge is 585 and the list's 585 - 190 = 395.
        FrameRect lineRect = rect;
        ConvPlaceInMargins(line, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &lineRect);
    }
    rect.y1 -= CONV_FRAME_RESPONSES_TOP;
    rect.x0 += CONV_FRAME_RESPONSES_LEFT;
    if (const uint32_t intro = GetChildFrame(CONVERSATION_CHILD_INTRO)) {
        // Also a copy: the intro and the list start from the same top edge.
        FrameRect introRect = rect;
        ConvPlaceInMargins(intro, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y,
                           &introRect);
    }
    // Here the rectangle itself is passed, so the height the list consumes is gone from it and the
    // extra child goes 50 units below what the list used.
    if (const uint32_t list = GetChildFrame(CONVERSATION_CHILD_RESPONSES))
        ConvPlaceInMargins(list, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y, &rect);
    rect.y1 -= CONV_FRAME_EXTRA_TOP;
    if (const uint32_t extra = GetChildFrame(CONVERSATION_CHILD_LAYOUT_EXTRA))
        ConvPlaceInMargins(extra, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y,
                           &rect);
}

void CConversationFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 max = {msg->maxWidth, msg->maxHeight};
    msg->answer[0] = CONVERSATION_WIDTH;
    // The height follows the line and the list, with a fixed gap between them. The other children
    // add nothing, so the window may be shorter than their offsets, which ConvPlaceInMargins
    // allows for.
    msg->answer[1] = ConvNativeSize(GetChildFrame(CONVERSATION_CHILD_LINE), max).y + CONV_FRAME_NATIVE_GAP +
                     ConvNativeSize(GetChildFrame(CONVERSATION_CHILD_RESPONSES), max).y;
}

}  // namespace Ui

void ConversationFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CConversationFrame::FrameProc(hdr, param, out);
}
