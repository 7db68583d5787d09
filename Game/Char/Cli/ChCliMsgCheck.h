#pragma once
// The checks of a decoded character message from the server before it
// reaches the receiver: agent ids below the agent world's bound, player ids
// below CH_MSG_PLAYER_ID_LIMIT, and the bytes whose range the protocol
// fixes (attitude, life state, attribute index, level, karma, skill-bar
// slots, the recharge rate scale). A message
// that fails is dropped with one Error line naming it and the fault; the
// stream goes on. Requests are checked against their bounds before they are
// sent; a failure is the caller's error (an assertion with its text), and
// the request is not sent.

#include "Game/Char/Cli/ChCliMsg.h"

namespace CharClient {

// Walks a message's fields; the first value refused is its fault.
class CChMsgCheck {
public:
    void Byte(uint8_t&) {}
    void Word(uint16_t&) {}
    void Varint(uint32_t&) {}
    void Float(float&) {}
    void Qword(uint64_t&) {}
    void Point(ChMsgPoint&) {}
    void Dwords2(std::array<uint32_t, 2>&) {}
    void Dwords4(std::array<uint32_t, 4>&) {}
    void Key(ChMsgKey&) {}
    void Text(std::u16string&, uint32_t) {}
    template <size_t N> void Bytes(std::array<uint8_t, N>&) {}
    void Data(std::vector<uint8_t>&, uint32_t) {}
    void Agent(uint32_t& value);
    void Player(uint32_t& value);
    void Attribute(uint8_t& value);
    void Level(uint8_t& value);
    void LifeState(uint8_t& value);
    void Attitude(uint8_t& value);
    void Karma(uint32_t& value);
    void SkillbarSlot(uint8_t& value);
    void SelectedSlot(uint8_t& value);
    void StandardSlot(uint8_t& value);
    void RateScale(float& value);
    template <class E, size_t N> void Fixed(std::array<E, N>& items) {
        for (E& item : items)
            item.Visit(*this);
    }
    template <class E> void List(std::vector<E>& items, uint32_t) {
        for (E& item : items)
            item.Visit(*this);
    }
    template <class E> void Optional(std::optional<E>& item) {
        if (item)
            item->Visit(*this);
    }

    // The first refusal's reason, or null.
    const char* Fault() const { return m_fault; }

private:
    void Refuse(bool refused, const char* fault);

    const char* m_fault = nullptr;
};

// One Error line: the received message dropped, and why.
void ChCliMsgCheckReport(uint16_t msgId, const char* fault);

// Whether a message from the server may reach the receiver (dropped with
// its Error line otherwise).
template <class T>
bool ChCliMsgCheck(const T& msg) {
    CChMsgCheck check;
    T copy = msg;
    copy.Visit(check);
    if (check.Fault()) {
        ChCliMsgCheckReport(T::ID, check.Fault());
        return false;
    }
    return true;
}

// The bounds of the requests that have them; every other request passes.
bool ChCliMsgCheckRequest(const ChMsgSendMapPings& msg);
bool ChCliMsgCheckRequest(const ChMsgSendMapStroke& msg);
bool ChCliMsgCheckRequest(const ChMsgSendMiniSlot& msg);
bool ChCliMsgCheckRequest(const ChMsgSendMiniAdd& msg);
bool ChCliMsgCheckRequest(const ChMsgSendMiniSwap& msg);
bool ChCliMsgCheckRequest(const ChMsgSendMiniMove& msg);
bool ChCliMsgCheckRequest(const ChMsgSendPointOfInterest& msg);
bool ChCliMsgCheckRequest(const ChMsgSendWaypointClear& msg);
bool ChCliMsgCheckRequest(const ChMsgSendWaypointSet& msg);
bool ChCliMsgCheckRequest(const ChMsgSendCharacterPrefs& msg);
template <class T>
bool ChCliMsgCheckRequest(const T&) {
    return true;
}

}  // namespace CharClient
