/*
 * Declares the concrete classes behind the conversation interfaces. A CContext holds up to two
 * reference-counted conversations, and each conversation solely owns its line, prompt response and
 * list of responses. Text accessors return pointers into strings held by these objects, so such a
 * pointer must not outlive its object. Records and values arrive through the setters of the
 * conversation, while the getters simply read the stored state. Listeners exist at two levels: one
 * list per conversation and one for the context.
 */
#pragma once
// The conversation context and the conversation itself, with its line and
// responses.

#include "Core/Collections/TagList.h"
#include "Game/Conversation/Cli/ConvCliContext.h"

#include <memory>
#include <string>
#include <vector>

namespace ConversationClient {

// A copy of a server text cut to chars - 1 characters.
std::u16string ConvCliCopyText(const char16_t* text, uint32_t chars);

// Fixed once constructed: there are no setters, so a different line means a new object.
class CConversationLine final : public IConversationLine {
public:
    CConversationLine(const char16_t* text, const char16_t* speakerName, const char16_t* thirdText);

    const char16_t* GetText() const override { return m_text.c_str(); }
    const char16_t* GetSpeakerName() const override { return m_speakerName.c_str(); }
    // An empty third text answers null, unlike the other two texts, which answer an empty string.
    const char16_t* GetThirdText() const override { return m_thirdText.empty() ? nullptr : m_thirdText.c_str(); }

private:
    std::u16string m_text;
    std::u16string m_speakerName;
    std::u16string m_thirdText;
};

// The values of one response, as its source fills them.
struct ConversationResponseValues {
    uint32_t id = 0;
    // A plain pointer that the response does not free; null when there is no skill.
    const Content::ISkillDef* skill = nullptr;
    // The fields value and val are separate numbers, read by GetValue and GetVal; take care not to
    // swap them.
    int32_t value = 0;
    int32_t val = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t valueB = 0;
    int32_t valueC = 0;
    int32_t valueD = 0;
    int32_t valueE = 0;
};

// The text and values stay as constructed; m_state is the one part that changes later, through
// SetState.
class CConversationResponse final : public IConversationResponse {
public:
    CConversationResponse(const char16_t* text, const ConversationResponseValues& values);

    const char16_t* GetText() const override { return m_text.c_str(); }
    int32_t GetValueB() const override { return m_values.valueB; }
    int32_t GetValueC() const override { return m_values.valueC; }
    int32_t GetValueD() const override { return m_values.valueD; }
    int32_t GetValueE() const override { return m_values.valueE; }
    uint32_t GetId() const override { return m_values.id; }
    int32_t GetValue2() const override { return m_values.value2; }
    int32_t GetValue() const override { return m_values.value; }
    int32_t GetVal() const override { return m_values.val; }
    int32_t GetValue3() const override { return m_values.value3; }
    int32_t GetValue4() const override { return m_values.value4; }
    const Content::ISkillDef* GetSkillDef() const override { return m_values.skill; }
    uint32_t GetState() const override { return m_state; }
    // Judged by the first character alone: above 0x100 counts as coded, so "A" (0x41) and 0x100
    // itself do not. The empty test comes first, so an empty text answers false.
    bool IsCodedText() const override { return !m_text.empty() && m_text[0] > 0x100; }
    void SetState(uint32_t state) override { m_state = state; }

private:
    std::u16string m_text;
    ConversationResponseValues m_values;
    uint32_t m_state = 0;
};

// Lifetime follows the reference count: the context holds one reference per filled slot, and
// callers of StartConversation and FindConversation hold their own.
class CConversationInstance final : public TRefCounted<IConversationInstance> {
public:
    // The handle comes before the line id here, but after it in StartConversation. Both are
    // uint32_t, so the compiler does not notice a swap.
    CConversationInstance(uint32_t sourceId, uint32_t handle, uint32_t lineId, uint32_t kind, const char16_t* title);
    ~CConversationInstance() override;
    // A copy would be a second conversation with the same handle, and the owned line and responses
    // cannot be copied anyway.
    CConversationInstance(const CConversationInstance&) = delete;
    CConversationInstance& operator=(const CConversationInstance&) = delete;

    uint32_t GetSourceId() const override { return m_sourceId; }
    uint32_t GetHandle() const override { return m_handle; }
    uint32_t GetLineId() const override { return m_lineId; }
    void SetLine(const ConversationLineRecord& line) override;
    void AddResponse(const ConversationResponseRecord& response) override;
    void FinishLine(uint32_t lineId) override;
    void SetPromptResponse(const ConversationPromptRecord& prompt) override;
    void SetSelectedResponse(int32_t responseId) override;
    void ChooseResponse(uint32_t responseId) override;
    void SetResponseState(uint32_t responseId, uint32_t state) override;
    int32_t GetLineValueB() const override { return m_lineValueB; }
    int32_t GetLineValueA() const override { return m_lineValueA; }
    uint32_t GetLineDuration() const override { return m_lineDuration; }
    uint32_t GetTimeLeft() const override { return m_timeLeft; }
    float Tick(uint32_t ms) override;
    // Null while no line is held. The conversation keeps ownership, so the pointer lasts only as
    // long as m_line holds that object.
    const IConversationLine* GetLine() const override { return m_line.get(); }
    const IConversationResponse* GetPromptResponse() const override { return m_promptResponse.get(); }
    uint32_t GetResponseCount() const override { return static_cast<uint32_t>(m_responses.size()); }
    IConversationResponse* GetResponse(uint32_t index) const override;
    int32_t GetLineValueF() const override { return m_lineValueF; }
    // No title is reported as null, not as an empty string.
    const char16_t* GetTitle() const override { return m_title.empty() ? nullptr : m_title.c_str(); }
    int32_t GetLineValueD() const override { return m_lineValueD; }
    int32_t GetLineValueE() const override { return m_lineValueE; }
    void NotifyEnding() override;
    bool HasResponseWithVal() const override;
    // Both flag getters test a bit of m_lineFlags, so the two can be set together.
    bool IsLineFlag1() const override { return (m_lineFlags & CONV_LINE_FLAG_1) != 0; }
    uint32_t GetKind() const override { return m_kind; }
    bool IsLineFlag2() const override { return (m_lineFlags & CONV_LINE_FLAG_2) != 0; }
    void NotifyResponse(int32_t value) override;
    void NotifyLineFinished() override;
    int32_t GetSelectedResponse() const override { return m_selectedResponse; }
    bool IsLineFinished() const override { return m_lineFinished; }
    void AddNotify(IConversationNotify* notify) override;
    void RemoveNotify(IConversationNotify* notify) override;

private:
    // The ids and the kind have no default, so the constructor must set them. Members are
    // initialized in the order declared here, whatever the order of its parameters.
    uint32_t m_sourceId;
    uint32_t m_handle;
    uint32_t m_kind;
    std::u16string m_title;
    uint32_t m_lineId;
    uint32_t m_lineDuration = 0;
    uint32_t m_timeLeft = 0;
    int32_t m_lineValueA = 0;
    uint32_t m_lineFlags = 0;
    int32_t m_lineValueB = 0;
    int32_t m_lineValueC = 0;
    int32_t m_lineValueD = 0;
    // Starts at 2, unlike the other line values, so a reader sees 2 until something sets it.
    int32_t m_lineValueE = 2;
    std::unique_ptr<CConversationLine> m_line;
    std::unique_ptr<CConversationResponse> m_promptResponse;
    // Held by pointer, so a response keeps its address when the vector grows and pointers from
    // GetResponse stay usable as more are added.
    std::vector<std::unique_ptr<CConversationResponse>> m_responses;
    // Begins at the marker for no selection, so that it is not taken for a response id.
    int32_t m_selectedResponse = CONV_NO_RESPONSE;
    int32_t m_lineValueF = 0;
    bool m_lineFinished = false;
    TTagList<IConversationNotify> m_notifyList;
};

// Must be deleted as a CContext, since the interface's destructor is protected and not virtual.
class CContext final : public IContext {
public:
    CContext() = default;
    // Ends both conversations.
    ~CContext();
    // A copy would hold the same conversations without counting them, and both destructors would
    // then release them.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void PromotePending() override;
    IConversationInstance* StartConversation(uint32_t sourceId, uint32_t lineId, uint32_t handle, uint32_t kind,
                                             const char16_t* title) override;
    void EndConversation(uint32_t handle) override;
    // Adds no reference, unlike FindConversation; a caller that keeps the pointer past the next
    // end of a conversation needs its own.
    IConversationInstance* GetConversation() const override { return m_current; }
    bool HasConversation() const override { return m_current != nullptr; }
    IConversationInstance* FindConversation(uint32_t handle) override;
    void AddNotify(IConversationContextNotify* notify) override;
    void RemoveNotify(IConversationContextNotify* notify) override;
    void EndAll() override;

    // Not part of IContext, so it is reached through ConvCliContextOwn, which returns the class
    // itself.
    IConversationInstance* GetPending() const { return m_pending; }

private:
    // Ends the conversation of the slot: its listeners hear it ends,
    // message 78 goes out, the context's listeners hear it ended, and the
    // slot lets go of it.
    void End(IConversationInstance** slot);

    // Each filled slot owns one reference. The current slot can be empty while the pending one is
    // filled: StartConversation leaves it so after ending an open conversation, until
    // PromotePending moves the new one over.
    IConversationInstance* m_current = nullptr;
    IConversationInstance* m_pending = nullptr;
    TTagList<IConversationContextNotify> m_notifyList;
};

// The calling thread's context itself (made on first use).
CContext* ConvCliContextOwn();

}  // namespace ConversationClient
