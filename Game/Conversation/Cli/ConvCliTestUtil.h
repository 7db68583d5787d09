/*
 * Drives the real message handlers in tests without a wire or a connection. CConvTestContext
 * installs its context and a recording sender, then ConvTestStart, ConvTestLine and
 * ConvTestResponse fill zeroed records and pass them to ConvCliMsgDispatch. What the client sends
 * goes to one shared list, while each listener keeps a log of its own. The installed context, the
 * sender and the list are shared state, so two CConvTestContext objects must not live at the same
 * time.
 */
#pragma once
// Test helpers of the conversation client: a context of the test's own that
// the message handlers reach, the sent records as text, and listeners that
// write what they hear as text.

#include "Game/Conversation/Cli/ConvCliContextInt.h"
#include "Game/Conversation/Cli/ConvCliMsg.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ConvCliTest {

// "77 h r" and "78 h" for each record sent while the object lives.
inline std::vector<std::string>& ConvTestSent() {
    // Shared and static because the sender is a plain function pointer and cannot carry an object
    // to write to.
    static std::vector<std::string> s_sent;
    return s_sent;
}

inline void ConvTestRecordSent(const void* record, unsigned bytes) {
    // Zeroed and copied up to 12 bytes, so the 8-byte end record leaves the third word at 0. A
    // choice of response 2 in conversation 4 reads "77 4 2", its end "78 4".
    uint32_t words[3] = {};
    memcpy(words, record, bytes < sizeof(words) ? bytes : sizeof(words));
    std::string text = std::to_string(words[0]) + " " + std::to_string(words[1]);
    if (words[0] == CONV_MSG_SEND_CHOOSE)
        text += " " + std::to_string(words[2]);
    ConvTestSent().push_back(text);
}

// The thread's handlers reach this context while it lives.
class CConvTestContext {
public:
    CConvTestContext() {
        ConvTestSent().clear();
        ConvCliContextSet(&m_context);
        ConvCliMsgSetSender(ConvTestRecordSent);
    }
    ~CConvTestContext() {
        // Ends the conversations while the sender is still in place, so anything sent on the way
        // goes to the list and not to a game connection. The list is cleared last for the same
        // reason.
        m_context.EndAll();
        ConvCliMsgSetSender(nullptr);
        ConvCliContextSet(nullptr);
        ConvTestSent().clear();
    }
    // The installed pointer is the address of this object's member, and a copy's destructor would
    // take the setup down early.
    CConvTestContext(const CConvTestContext&) = delete;
    CConvTestContext& operator=(const CConvTestContext&) = delete;

    ConversationClient::CContext& Get() { return m_context; }
    // The sent records since the last call.
    std::vector<std::string> TakeSent() { return std::exchange(ConvTestSent(), {}); }

private:
    ConversationClient::CContext m_context;
};

// Records of the received messages, filled as a server would.
template <class T>
T ConvTestRecord(uint32_t msgId) {
    // T must be a plain struct with a msgId, as its bytes are cleared directly.
    T record;
    memset(&record, 0, sizeof(record));
    record.msgId = msgId;
    return record;
}

template <size_t N>
void ConvTestText(char16_t (&out)[N], const std::u16string& text) {
    memset(out, 0, sizeof(out));
    // A text of N units or more fills the array with no terminator, which lets a test reach the
    // cut in ConvMsgText: a title of 64 units arrives as 63. A shorter one ends in the zeros set
    // above.
    memcpy(out, text.data(), (text.size() < N ? text.size() : N) * sizeof(char16_t));
}

// The answer is the handler's, which is true even when the message was ignored, so a test has to
// look at the context or a listener for the effect.
inline bool ConvTestStart(uint32_t handle, uint32_t lineId, const std::u16string& title = u"") {
    auto record = ConvTestRecord<ConvMsgStart>(CONV_MSG_RECV_START);
    record.sourceId = 7;
    record.handle = handle;
    record.lineId = lineId;
    record.kind = 3;
    ConvTestText(record.title, title);
    return ConvCliMsgDispatch(CONV_MSG_RECV_START, &record);
}

inline bool ConvTestLine(uint32_t handle, uint32_t lineId, uint32_t durationMs, uint32_t flags,
                         const std::u16string& text, const std::u16string& speaker = u"Mara") {
    auto record = ConvTestRecord<ConvMsgLine>(CONV_MSG_RECV_LINE);
    record.handle = handle;
    record.lineId = lineId;
    record.durationMs = durationMs;
    record.valueA = 0x105;  // a byte on the wire: only 5 counts
    record.flags = flags;
    // These values all differ, so a field copied to the wrong place shows.
    record.valueB = 11;
    record.valueC = 12;
    record.valueD = 13;
    record.valueE = 14;
    record.valueF = 16;
    ConvTestText(record.text, text);
    ConvTestText(record.speakerName, speaker);
    return ConvCliMsgDispatch(CONV_MSG_RECV_LINE, &record);
}

// Has an effect only while lineId is the current line of that conversation, so ConvTestLine with
// the same id normally goes first.
inline bool ConvTestResponse(uint32_t handle, uint32_t lineId, uint32_t responseId, const std::u16string& text) {
    auto record = ConvTestRecord<ConvMsgResponse>(CONV_MSG_RECV_RESPONSE);
    record.handle = handle;
    record.lineId = lineId;
    record.responseId = responseId;
    record.value4 = 21;
    record.val = 22;
    record.value2 = 23;
    record.value3 = 24;
    ConvTestText(record.text, text);
    return ConvCliMsgDispatch(CONV_MSG_RECV_RESPONSE, &record);
}

// The context's and one conversation's events, as text.
class CConvTestListener final : public ConversationClient::IConversationContextNotify,
                                public ConversationClient::IConversationNotify {
public:
    using Conversation = ConversationClient::IConversationInstance;

    void OnConversationStarted(Conversation* c) override { Log("started", c); }
    void OnConversationEnded(Conversation* c) override { Log("ended", c); }
    void OnPromptResponse(Conversation* c, int32_t value) override { Log("prompt " + std::to_string(value), c); }
    void OnLineFinished(Conversation* c) override { Log("finished", c); }
    void OnConversationEnding(Conversation* c) override {
        Log("ending", c);
        // Leaves the conversation's own listeners once its ending is logged. The "ended" event
        // comes through the context's interface, which is a separate registration.
        c->RemoveNotify(this);
    }
    void OnResponseState(Conversation* c, uint32_t id, uint32_t state) override {
        Log("state " + std::to_string(id) + " " + std::to_string(state), c);
    }
    void OnResponseSelected(Conversation* c, int32_t id) override { Log("selected " + std::to_string(id), c); }

    std::vector<std::string> Take() { return std::exchange(m_log, {}); }

private:
    // The handle goes last: state 2 of response 1 in conversation 4 is logged as "state 1 2 4".
    void Log(const std::string& what, Conversation* c) { m_log.push_back(what + " " + std::to_string(c->GetHandle())); }

    std::vector<std::string> m_log;
};

}  // namespace ConvCliTest
