#pragma once
// One conversation with a non-player character as the server drives it:
// its current line with the speaker's name, the responses offered for that
// line, the prompt response, the line's timer, and the listeners (the
// conversation window). The conversation carries the server's values; what
// they mean is the window's and the server's. Reference counted: the
// context, the window and a message handler each hold their own reference.
// Client context thread only.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}  // namespace Content

namespace ConversationClient {

class IConversationInstance;

enum : uint32_t {
    // Line flags: bit 0 keeps the previous text and responses; bits 1 and
    // 2 are the window's.
    CONV_LINE_FLAG_NO_TEXT = 0x1,
    CONV_LINE_FLAG_1 = 0x2,
    CONV_LINE_FLAG_2 = 0x4,
    // The time a line's timer leaves out at its end.
    CONV_LINE_TIME_MARGIN_MS = 250,
    // Text lengths in characters (the terminator included).
    CONV_TEXT_CHARS = 512,
    CONV_SPEAKER_NAME_CHARS = 64,
    CONV_THIRD_TEXT_CHARS = 128,
    CONV_TITLE_CHARS = 64,
};

// No response selected.
inline constexpr int32_t CONV_NO_RESPONSE = -1;

// The text of the current line.
class IConversationLine {
public:
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetSpeakerName() const = 0;
    // Null when empty.
    virtual const char16_t* GetThirdText() const = 0;

protected:
    ~IConversationLine() = default;
};

// One response the player may choose (or the prompt response).
class IConversationResponse {
public:
    virtual const char16_t* GetText() const = 0;
    virtual int32_t GetValueB() const = 0;
    virtual int32_t GetValueC() const = 0;
    virtual int32_t GetValueD() const = 0;
    virtual int32_t GetValueE() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual int32_t GetValue2() const = 0;
    virtual int32_t GetValue() const = 0;
    virtual int32_t GetVal() const = 0;
    virtual int32_t GetValue3() const = 0;
    virtual int32_t GetValue4() const = 0;
    // The skill the response is tied to, or null.
    virtual const Content::ISkillDef* GetSkillDef() const = 0;
    virtual uint32_t GetState() const = 0;
    // The text is a coded text (its first character is above 0x100).
    virtual bool IsCodedText() const = 0;
    virtual void SetState(uint32_t state) = 0;

protected:
    ~IConversationResponse() = default;
};

// Listeners of one conversation (the conversation window). Empty defaults.
class IConversationNotify {
public:
    // A prompt response came (message 263), with the message's value.
    virtual void OnPromptResponse(IConversationInstance* conversation, int32_t value) {}
    // Never called; kept so that every listener agrees on the order.
    virtual void OnUnused1(IConversationInstance* conversation) {}
    // The current line is finished.
    virtual void OnLineFinished(IConversationInstance* conversation) {}
    // The conversation ends; the listener lets go of it here.
    virtual void OnConversationEnding(IConversationInstance* conversation) {}
    virtual void OnResponseState(IConversationInstance* conversation, uint32_t responseId, uint32_t state) {}
    virtual void OnResponseSelected(IConversationInstance* conversation, int32_t responseId) {}

protected:
    ~IConversationNotify() = default;
};

// A line as message 264 brings it.
struct ConversationLineRecord {
    uint32_t lineId = 0;
    uint32_t durationMs = 0;
    int32_t valueA = 0;
    uint32_t flags = 0;
    int32_t valueB = 0;
    int32_t valueC = 0;
    int32_t valueD = 0;
    int32_t valueE = 0;
    const char16_t* text = nullptr;
    int32_t valueF = 0;
    const char16_t* speakerName = nullptr;
    const char16_t* thirdText = nullptr;
};

// A response as messages 260 and 261 bring it; the conversation adds the
// line's values.
struct ConversationResponseRecord {
    uint32_t responseId = 0;
    uint32_t skillId = 0;
    int32_t value4 = 0;
    int32_t val = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t valueB = 0;
    int32_t valueC = 0;
    const char16_t* text = nullptr;
};

// The prompt response as message 263 brings it.
struct ConversationPromptRecord {
    int32_t value = 0;
    int32_t selectedResponseId = CONV_NO_RESPONSE;
    int32_t value2 = 0;
    int32_t value4 = 0;
    const char16_t* text = nullptr;
};

class IConversationInstance : public IRefCount {
public:
    // Release, AddRef and GetRefCount come from IRefCount; releasing the
    // last reference destroys the conversation.
    virtual uint32_t GetSourceId() const = 0;
    // The key of every message about this conversation.
    virtual uint32_t GetHandle() const = 0;
    virtual uint32_t GetLineId() const = 0;
    // A new line: the timer restarts, no response is selected and the line
    // is not finished; unless the flags keep them, the text is replaced
    // and the responses are dropped.
    virtual void SetLine(const ConversationLineRecord& line) = 0;
    virtual void AddResponse(const ConversationResponseRecord& response) = 0;
    // Finishes the current line when the id is its own.
    virtual void FinishLine(uint32_t lineId) = 0;
    virtual void SetPromptResponse(const ConversationPromptRecord& prompt) = 0;
    virtual void SetSelectedResponse(int32_t responseId) = 0;
    // The player's choice: stored as selected and sent to the server.
    virtual void ChooseResponse(uint32_t responseId) = 0;
    virtual void SetResponseState(uint32_t responseId, uint32_t state) = 0;
    virtual int32_t GetLineValueB() const = 0;
    virtual int32_t GetLineValueA() const = 0;
    virtual uint32_t GetLineDuration() const = 0;
    virtual uint32_t GetTimeLeft() const = 0;
    // Counts the timer down; answers the time left over the line's
    // duration (0 for a line of no duration).
    virtual float Tick(uint32_t ms) = 0;
    // Null before the first line with text.
    virtual const IConversationLine* GetLine() const = 0;
    virtual const IConversationResponse* GetPromptResponse() const = 0;
    virtual uint32_t GetResponseCount() const = 0;
    // Null past the count.
    virtual IConversationResponse* GetResponse(uint32_t index) const = 0;
    virtual int32_t GetLineValueF() const = 0;
    // Null when empty.
    virtual const char16_t* GetTitle() const = 0;
    virtual int32_t GetLineValueD() const = 0;
    virtual int32_t GetLineValueE() const = 0;
    // The listeners' OnConversationEnding.
    virtual void NotifyEnding() = 0;
    // Whether any response has a val that is not 0.
    virtual bool HasResponseWithVal() const = 0;
    virtual bool IsLineFlag1() const = 0;
    virtual uint32_t GetKind() const = 0;
    virtual bool IsLineFlag2() const = 0;
    // The listeners' OnPromptResponse with the value.
    virtual void NotifyResponse(int32_t value) = 0;
    // The listeners' OnLineFinished, only while the line is finished.
    virtual void NotifyLineFinished() = 0;
    virtual int32_t GetSelectedResponse() const = 0;
    virtual bool IsLineFinished() const = 0;
    // Adding a listener twice asserts and keeps it once.
    virtual void AddNotify(IConversationNotify* notify) = 0;
    virtual void RemoveNotify(IConversationNotify* notify) = 0;

protected:
    ~IConversationInstance() override = default;
};

}  // namespace ConversationClient
