#pragma once
// The checks of a decoded message from the server before any of its values
// reach the agents and the physics kit behind them: every position, vector,
// speed and size finite, every radius and height above 0 and every
// position inside the collision scene's box. A message that fails is dropped with one Error
// line naming it. A keyframed agent's name must name an archive file inside
// the game data; another name is cleared (the agent gets no model).

#include "Game/Agent/AgMsg.h"

#include <type_traits>

namespace Agent {

// Walks a message's fields; the first value refused is its fault.
class CAgMsgCheck {
public:
    explicit CAgMsgCheck(const Aabb& box) : m_box(box) {}

    void Behavior(AgMsgBehavior&) {}
    void Byte(uint8_t&) {}
    void Word(uint16_t&) {}
    void Varint(uint32_t&) {}
    void Dword(uint32_t&) {}
    void Qword(uint64_t&) {}
    void Name(char16_t (&)[AG_MSG_NAME_CHARS]) {}
    void Float(float& value);
    void Radius(float& value);
    void Height(float& value);
    void Vector(Vec3& value);
    void Position(Vec4& value);
    void Floats3(float (&values)[3]);
    template <class F> void Optional(bool& present, F&& fields) {
        if (present)
            fields(*this);
    }

    // The first refusal's reason, or null.
    const char* Fault() const { return m_fault; }

private:
    void Refuse(const char* fault);

    Aabb m_box;
    const char* m_fault = nullptr;
};

// One Error line: the received message dropped, and why.
void AgMsgCheckReport(uint16_t msgId, const char* fault);

// Whether a keyframed agent's name may name its model: a relative archive
// name inside the game data (no drive, scheme or ":", no ".." part).
bool AgMsgNameIsArchiveName(const char16_t* name);
// Clears a name that is not such a name, with one Error line.
void AgMsgCheckName(AgMsgCreateKeyframed& msg);

// Whether a message from the server may reach the agents (dropped with its
// Error line otherwise); box is the scene's.
template <class T>
bool AgMsgCheck(T& msg, const Aabb& box) {
    CAgMsgCheck check(box);
    msg.Visit(check);
    if (check.Fault()) {
        AgMsgCheckReport(T::ID, check.Fault());
        return false;
    }
    if constexpr (std::is_same_v<T, AgMsgCreateKeyframed>)
        AgMsgCheckName(msg);
    return true;
}

}  // namespace Agent
