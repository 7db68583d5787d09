#pragma once
// The conversation window: the window of a conversation with a
// non-player character (or a gadget) in the gameplay scene. It shows one
// conversation instance of the conversation client: the speaker's line,
// the responses the player can choose, the response chosen last and who
// chose it, a countdown timer and, for conversations that deal in karma or
// coins, the player's karma and coins and the step's cost. It fades each
// state in and out, sends the player's choice and closing through the
// instance and the context, and destroys itself once its closing fades
// have settled, then asks the context for the pending conversation. The
// gameplay scene's conversation part creates it (style 16) and hands it
// the instance with control message 72. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Conversation/Cli/ConvCliConversation.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"
#include "Game/WorldView/WvCameraMath.h"

#include <cstdint>

enum : uint32_t {
    CONVERSATION_MSG_SET_INSTANCE = 72,  // param ConversationClient::IConversationInstance*, may be null
    // Broadcast with a const uint32_t*: 0 when the window opens, 1 after it
    // has closed.
    UI_MSG_CONVERSATION_HIDDEN = 0x1000001D,
};

// The window's children by child code.
enum : uint32_t {
    CONVERSATION_CHILD_LINE = 0,
    CONVERSATION_CHILD_PREV_RESPONSE = 1,
    CONVERSATION_CHILD_RESPONDER = 2,
    CONVERSATION_CHILD_LAYOUT_EXTRA = 3,  // placed when present, never made here
    CONVERSATION_CHILD_RESPONSES = 4,
    CONVERSATION_CHILD_INTRO = 5,
    CONVERSATION_CHILD_SPEAKER = 6,
    CONVERSATION_CHILD_CLOSE = 7,
    CONVERSATION_CHILD_KARMA = 8,
    CONVERSATION_CHILD_TIMER = 9,
    CONVERSATION_CHILD_COST = 10,
};

// The key the window closes on, as dialogs do.
inline constexpr uint32_t CONVERSATION_CLOSE_KEY = 9;
inline constexpr float CONVERSATION_WIDTH = 800;
// How long the previous response and its responder stay after a choice.
inline constexpr float CONVERSATION_PREV_RESPONSE_SECONDS = 300;

void ConversationFrameProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

class CConversationFrame final : public TCtlInstance<CConversationFrame>,
                                 public CharClient::ICharacterNotify,
                                 public ConversationClient::IConversationNotify {
public:
    CConversationFrame();
    ~CConversationFrame();
    CConversationFrame(const CConversationFrame&) = delete;
    CConversationFrame& operator=(const CConversationFrame&) = delete;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;

    // ConversationClient::IConversationNotify: the server's report of the
    // chosen response (with the agent that chose it), a state complete with
    // its line and responses, the end, a response's votes and the server's
    // selection.
    void OnPromptResponse(ConversationClient::IConversationInstance* instance, int32_t responderAgentId) override;
    void OnLineFinished(ConversationClient::IConversationInstance* instance) override;
    void OnConversationEnding(ConversationClient::IConversationInstance* instance) override;
    void OnResponseState(ConversationClient::IConversationInstance* instance, uint32_t responseId,
                         uint32_t votes) override;
    void OnResponseSelected(ConversationClient::IConversationInstance* instance, int32_t responseId) override;

    // What tests look at.
    ConversationClient::IConversationInstance* GetInstance() const { return m_instance; }
    bool IsClosing() const { return m_closing; }
    uint32_t GetResponsesState() const { return m_responsesState; }
    uint32_t GetTimerState() const { return m_timerState; }
    bool IsTimerSuppressed() const { return m_timerSuppressed; }
    uint32_t GetTimerBase() const { return m_timerBase; }
    float GetPrevResponseCountdown() const { return m_prevResponseCountdown; }
    uint32_t GetLineKind() const { return m_lineKind; }
    const MathSmoothDampState& GetResponderFade() const { return m_responderFade; }
    const MathSmoothDampState& GetPrevResponseFade() const { return m_prevResponseFade; }

private:
    void SetInstance(ConversationClient::IConversationInstance* instance);
    bool IsOurs(const ConversationClient::IConversationInstance* instance) const;
    uint32_t CreateChild(uint32_t childCode, FFrameProc proc, int32_t layer, uint32_t style = CONV_CHILD_STYLE,
                         void* createParam = nullptr);
    void DestroyChild(uint32_t childCode);
    void ShowResponses(float delay);
    void ShowTimer(float delay);
    void Choose(const FrameNotifyMsg& notify);
    void RecordPosition(const FrameNotifyMsg& notify);
    void Close();
    bool IsCloseButtonShown() const;
    void AdvancePrevResponse(float dt);
    void AdvanceLine(float dt);
    void AdvanceResponses(float dt);
    void AdvanceTimer(float dt);
    bool HaveFadesSettled() const;
    void FinishClosing();
    void SendLineFades() const;
    void SendResponseFades() const;
    float LineOpacity() const;
    float ResponsesOpacity() const;

    ConversationClient::IConversationInstance* m_instance = nullptr;
    CharClient::CCharacter* m_registeredControlledCharacter = nullptr;
    MathSmoothDampState m_lineHighlight = {0.1f, 0, 0, 0};
    uint32_t m_lineKind = CONV_PERSONALITY_NONE;
    MathSmoothDampState m_prevResponseFade = {0.3f, 1, 1, 0};
    bool m_prevResponsePlaced = false;
    Vec2 m_chosenItemPosition = {0, 0};
    MathSmoothDampVec2State m_prevResponsePosition = {0.1f, {0, 0}, {0, 0}, {0, 0}};
    bool m_fromChoice = false;
    MathSmoothDampState m_lineFadeIn = {0.2f, 0, 0, 0};
    MathSmoothDampState m_lineFadeOut = {0.2f, 0, 0, 0};
    MathSmoothDampState m_responderFade = {0.3f, 0, 0, 0};
    MathSmoothDampState m_responsesFadeIn = {0.1f, 0, 0, 0};
    MathSmoothDampState m_responsesFadeOut = {0.1f, 0, 0, 0};
    uint32_t m_responsesState = 0;
    bool m_closing = false;
    MathSmoothDampState m_timerFade = {0.5f, 0, 0, 0};
    uint32_t m_timerState = 0;
    bool m_timerSuppressed = false;
    float m_prevResponseCountdown = 0;
    float m_responsesDelay = 0;
    float m_timerDelay = 0;
    uint32_t m_timerBase = 0;
    // The fraction of a millisecond the timer has not been given yet.
    float m_timerCarry = 0;
};

}  // namespace Ui
