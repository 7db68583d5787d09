/*
 * Keeps the state of one conversation and tells its listeners when it changes. SetLine stores the
 * line's values and resets the timer, the selection and the finished mark; AddResponse then mixes
 * those stored values into each response, so the line has to be set first. Handles are not
 * compared here, and only FinishLine checks a line id, so callers must match a message to its
 * conversation and line beforehand. Listeners are called directly from within the changing method.
 */
#include "Game/Conversation/Cli/ConvCliConversation.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"
#include "Game/Conversation/Cli/ConvCliContextInt.h"
#include "Game/Conversation/Cli/ConvCliMsg.h"

#include <algorithm>

namespace ConversationClient {

namespace {

enum : uint32_t {
    // The responses room is made for with each new line.
    CONV_RESPONSES_RESERVED = 5,
    // What the second response source and the prompt always carry.
    CONV_CHOICE_VALUE2 = 9,
    CONV_CHOICE_VALUE3 = 10,
    CONV_PROMPT_VALUE_E = 4,
    CONV_DEFAULT_VALUE_C = 2,
};

// Id 0 means no skill and is answered without asking for the content context. Null also comes back
// when there is no content context.
const Content::ISkillDef* ConvSkillDef(uint32_t skillId) {
    const Content::CContext* content = skillId ? CnContextGet() : nullptr;
    return content ? content->GetSkill(skillId) : nullptr;
}

}  // namespace

// Copies at most chars - 1 characters and stops early at the terminator, so 64 allows 63. A null
// text gives an empty string, and comparing i + 1 keeps a chars of 0 from wrapping.
std::u16string ConvCliCopyText(const char16_t* text, uint32_t chars) {
    std::u16string copy;
    for (uint32_t i = 0; text && i + 1 < chars && text[i]; ++i)
        copy.push_back(text[i]);
    return copy;
}

CConversationLine::CConversationLine(const char16_t* text, const char16_t* speakerName, const char16_t* thirdText)
    : m_text(ConvCliCopyText(text, CONV_TEXT_CHARS)),
      m_speakerName(ConvCliCopyText(speakerName, CONV_SPEAKER_NAME_CHARS)),
      m_thirdText(ConvCliCopyText(thirdText, CONV_THIRD_TEXT_CHARS)) {}

CConversationResponse::CConversationResponse(const char16_t* text, const ConversationResponseValues& values)
    : m_text(ConvCliCopyText(text, CONV_TEXT_CHARS)), m_values(values) {}

// The line id from the start is kept, so FinishLine can match it before any SetLine.
CConversationInstance::CConversationInstance(uint32_t sourceId, uint32_t handle, uint32_t lineId, uint32_t kind,
                                             const char16_t* title)
    : m_sourceId(sourceId), m_handle(handle), m_kind(kind), m_title(ConvCliCopyText(title, CONV_TITLE_CHARS)),
      m_lineId(lineId) {}

CConversationInstance::~CConversationInstance() {
    // Listeners that did not leave at the ending are let go of here.
    while (m_notifyList.Head())
        m_notifyList.Remove(m_notifyList.Head());
}

// The previous line and response objects are destroyed when the text is replaced, so pointers from
// GetLine or GetResponse must not be kept across this call.
void CConversationInstance::SetLine(const ConversationLineRecord& line) {
    m_lineId = line.lineId;
    m_lineDuration = line.durationMs;
    // The comparison keeps the unsigned subtraction from wrapping: 251 leaves 1, 250 and less
    // leave 0.
    m_timeLeft = line.durationMs > CONV_LINE_TIME_MARGIN_MS ? line.durationMs - CONV_LINE_TIME_MARGIN_MS : 0;
    m_lineValueA = line.valueA;
    m_lineFlags = line.flags;
    m_lineValueB = line.valueB;
    m_lineValueC = line.valueC;
    m_lineValueD = line.valueD;
    m_lineValueE = line.valueE;
    m_lineValueF = line.valueF;
    m_selectedResponse = CONV_NO_RESPONSE;
    m_lineFinished = false;
    // The return comes after the resets, so a line that keeps its text still clears the selection
    // and restarts the timer.
    if (line.flags & CONV_LINE_FLAG_NO_TEXT)
        return;
    m_line = std::make_unique<CConversationLine>(line.text, line.speakerName, line.thirdText);
    m_responses.clear();
    m_responses.reserve(CONV_RESPONSES_RESERVED);
}

void CConversationInstance::AddResponse(const ConversationResponseRecord& response) {
    ConversationResponseValues values;
    values.id = response.responseId;
    values.skill = ConvSkillDef(response.skillId);
    // The line's values are copied as they are now. A later line that keeps the responses does not
    // update them.
    values.value = m_lineValueC;
    values.val = response.val;
    values.value2 = response.value2;
    values.value3 = response.value3;
    values.value4 = response.value4;
    values.valueB = response.valueB;
    values.valueC = response.valueC;
    values.valueD = m_lineValueB;
    values.valueE = m_lineValueA;
    m_responses.push_back(std::make_unique<CConversationResponse>(response.text, values));
}

void CConversationInstance::FinishLine(uint32_t lineId) {
    if (lineId != m_lineId)
        return;
    // Set before the call below, which tells nobody unless the mark is set.
    m_lineFinished = true;
    NotifyLineFinished();
}

void CConversationInstance::SetPromptResponse(const ConversationPromptRecord& prompt) {
    // The selection is taken over even when the current line has the no-text flag; in that case no
    // prompt response is made and no listener is told.
    m_selectedResponse = prompt.selectedResponseId;
    if (m_lineFlags & CONV_LINE_FLAG_NO_TEXT)
        return;
    ConversationResponseValues values;
    values.id = static_cast<uint32_t>(prompt.selectedResponseId);
    values.value2 = prompt.value2;
    values.value3 = CONV_CHOICE_VALUE3;
    values.value4 = prompt.value4;
    values.valueC = CONV_DEFAULT_VALUE_C;
    values.valueE = CONV_PROMPT_VALUE_E;
    m_promptResponse = std::make_unique<CConversationResponse>(prompt.text, values);
    // Told last, so a listener that asks for the prompt response already gets the new one.
    NotifyResponse(prompt.value);
}

void CConversationInstance::SetSelectedResponse(int32_t responseId) {
    m_selectedResponse = responseId;
    m_notifyList.NotifyAll(&IConversationNotify::OnResponseSelected, this, responseId);
}

// Unlike SetSelectedResponse, this tells the server and not the listeners.
void CConversationInstance::ChooseResponse(uint32_t responseId) {
    m_selectedResponse = static_cast<int32_t>(responseId);
    ConvCliMsgSendChoose(m_handle, responseId);
}

void CConversationInstance::SetResponseState(uint32_t responseId, uint32_t state) {
    const auto found = std::find_if(m_responses.begin(), m_responses.end(),
                                    [&](const auto& response) { return response->GetId() == responseId; });
    if (found != m_responses.end())
        (*found)->SetState(state);
    // Listeners are told even when no response has this id.
    m_notifyList.NotifyAll(&IConversationNotify::OnResponseState, this, responseId, state);
}

float CConversationInstance::Tick(uint32_t ms) {
    // Takes off no more than is left, so the unsigned timer stops at 0. The margin keeps the
    // answer below 1: a fresh line of 20000 gives 19750 / 20000, or 0.9875.
    m_timeLeft -= std::min(ms, m_timeLeft);
    return m_lineDuration ? static_cast<float>(m_timeLeft) / static_cast<float>(m_lineDuration) : 0.0f;
}

IConversationResponse* CConversationInstance::GetResponse(uint32_t index) const {
    return index < m_responses.size() ? m_responses[index].get() : nullptr;
}

void CConversationInstance::NotifyEnding() {
    m_notifyList.NotifyAll(&IConversationNotify::OnConversationEnding, this);
}

// The prompt response is not looked at, and without responses the answer is false.
bool CConversationInstance::HasResponseWithVal() const {
    return std::any_of(m_responses.begin(), m_responses.end(),
                       [](const auto& response) { return response->GetVal() != 0; });
}

void CConversationInstance::NotifyResponse(int32_t value) {
    m_notifyList.NotifyAll(&IConversationNotify::OnPromptResponse, this, value);
}

void CConversationInstance::NotifyLineFinished() {
    // The check is made here, so a caller may ask for this notification without knowing whether
    // the line is finished.
    if (m_lineFinished)
        m_notifyList.NotifyAll(&IConversationNotify::OnLineFinished, this);
}

void CConversationInstance::AddNotify(IConversationNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "m_notifyArray[index] != notify");
}

void CConversationInstance::RemoveNotify(IConversationNotify* notify) {
    m_notifyList.RemoveTag(notify);
}

}  // namespace ConversationClient
