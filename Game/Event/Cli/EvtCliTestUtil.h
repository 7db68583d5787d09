#pragma once
// The event context's tests: message bodies built field by field and handed
// to the game channel's real dispatch, a listener that writes each notice
// as one line, and a fixture whose test has a client context of its own.

#include "Game/Event/Cli/EvtCliContextInt.h"
#include "Game/Event/Cli/EvtCliMsg.h"
#include "Game/Event/Cli/EvtCliTestObjective.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace EventClient {

// The bytes after a message's id.
class CEvtTestBody {
public:
    // A compact dword: 7-bit groups, low first.
    CEvtTestBody& Id(uint32_t value) {
        do {
            const uint8_t group = uint8_t(value & 0x7f);
            value >>= 7;
            m_bytes.push_back(value ? uint8_t(group | 0x80) : group);
        } while (value);
        return *this;
    }
    CEvtTestBody& Byte(uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    // Four bytes, low first (floats by their bits).
    CEvtTestBody& Dword(uint32_t value) {
        for (uint32_t shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(uint8_t(value >> shift));
        return *this;
    }
    // UTF-16 units of an ASCII text and the terminator.
    CEvtTestBody& Text(const char* text) {
        for (;; ++text) {
            m_bytes.push_back(uint8_t(*text));
            m_bytes.push_back(0);
            if (!*text)
                return *this;
        }
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Hands the body of message msgId to the game channel's handler.
inline bool EvtTestSend(uint16_t msgId, const CEvtTestBody& body = {}) {
    return MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.Bytes().data(), body.Bytes().size());
}

// Message 286 with texts "B<id>" and "N<id>".
inline bool EvtTestAdd(uint32_t eventId, uint8_t creationFlags = 0, uint8_t value = 0, uint32_t iconFileId = 0) {
    const std::string id = std::to_string(eventId % 1000000);
    return EvtTestSend(EVENT_MSG_RECV_ADD, CEvtTestBody()
                                               .Id(eventId)
                                               .Text(("B" + id).c_str())
                                               .Text(("N" + id).c_str())
                                               .Byte(value)
                                               .Byte(creationFlags)
                                               .Id(iconFileId));
}

inline std::string EvtTestNarrow(const char16_t* text) {
    if (!text)
        return "(null)";
    std::string out;
    for (; *text; ++text)
        out += char(*text);
    return out;
}

// Writes each notice as one line ("activated 5", "state 5 0>2"). It
// removes itself from the cleared context (the thread's without one given)
// unless told to linger.
class CEvtTestNotify final : public IEventBroadcastNotify {
public:
    explicit CEvtTestNotify(IContext* context = nullptr, bool linger = false)
        : m_context(context), m_linger(linger) {}

    void OnEventStarted(uint32_t id) override { Log("started", id); }
    void OnEventAnnouncement(uint32_t id, uint32_t a, uint32_t b, uint32_t c, uint8_t d, uint8_t e) override {
        Log("announcement", id, " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                                    std::to_string(d) + " " + std::to_string(e));
    }
    void OnEventNotice(uint32_t id) override { Log("notice", id); }
    void OnEventContextCleared() override {
        lines.push_back("cleared");
        if (!m_linger)
            (m_context ? m_context : EvtCliContextGet())->RemoveNotify(this);
    }
    void OnEventEnded(uint32_t id, uint8_t value) override { Log("ended", id, " " + std::to_string(value)); }
    void OnEventActivated(uint32_t id) override { Log("activated", id); }
    void OnEventFlagged(uint32_t id) override { Log("flagged", id); }
    void OnEventBroadcastHackBroadcast() override { lines.push_back("hack"); }
    void OnEventAdded(uint32_t id) override { Log("added", id); }
    void OnEventDeactivated(uint32_t id) override { Log("deactivated", id); }
    void OnEventTextChanged(uint32_t id) override { Log("text", id); }
    void OnEventObjectiveAdded(uint32_t id, uint32_t objectiveId) override {
        Log("objective", id, " " + std::to_string(objectiveId));
    }
    void OnEventObjectiveUpdated(uint32_t id, uint32_t objectiveId) override {
        Log("objective updated", id, " " + std::to_string(objectiveId));
    }
    void OnEventCredit(uint32_t id) override { Log("credit", id); }
    void OnEventStateChanged(IEvent* event, uint32_t previous, uint32_t state) override {
        Log("state", event->GetId(), " " + std::to_string(previous) + ">" + std::to_string(state));
    }
    void OnDungeonTextChanged() override { lines.push_back("dungeon"); }

    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    void Log(const char* what, uint32_t id, const std::string& rest = {}) {
        lines.push_back(std::string(what) + " " + std::to_string(id) + rest);
    }

    IContext* m_context;
    bool m_linger;
};

// A test with a client context of its own, whose event context has the
// listener `notify` until the test clears it.
class CEvtCliTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_context = EvtCliContextOwn();
        m_context->AddNotify(&m_notify);
    }
    void TearDown() override {
        m_context->Clear();
        CTestPropContext::TearDown();
    }

    CEvent* Event(uint32_t eventId) { return m_context->FindEvent(eventId); }

    CContext* m_context = nullptr;
    CEvtTestNotify m_notify;
};

}  // namespace EventClient
