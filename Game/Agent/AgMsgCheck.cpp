// The checks of the server's values.

#include "Game/Agent/AgMsgCheck.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"

#include <cmath>
#include <cstring>

namespace Agent {

void CAgMsgCheck::Refuse(const char* fault) {
    // Only the first reason is kept, because the checks go on after a refusal. The pointer is
    // stored without copying the text, so pass string literals.
    if (!m_fault)
        m_fault = fault;
}

void CAgMsgCheck::Float(float& value) {
    if (!std::isfinite(value))
        Refuse("a value is not finite");
}

void CAgMsgCheck::Radius(float& value) {
    // Infinity would pass the test against 0, so finiteness is tested first.
    if (!std::isfinite(value))
        Refuse("the radius is not finite");
    else if (!(value > 0.0f))
        Refuse("the radius is not above 0");
}

void CAgMsgCheck::Height(float& value) {
    if (!std::isfinite(value))
        Refuse("the height is not finite");
    else if (!(value > 0.0f))
        Refuse("the height is not above 0");
}

void CAgMsgCheck::Vector(Vec3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        Refuse("a vector is not finite");
}

void CAgMsgCheck::Position(Vec4& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) || !std::isfinite(value.w)) {
        Refuse("a position is not finite");
        return;
    }
    // The bounds are inclusive: with min.x 0 and max.x 10, an x of 10 passes and 10.5 is refused.
    // The w component only has to be finite.
    const bool inside = value.x >= m_box.min.x && value.x <= m_box.max.x && value.y >= m_box.min.y &&
                        value.y <= m_box.max.y && value.z >= m_box.min.z && value.z <= m_box.max.z;
    if (!inside)
        Refuse("a position is outside the scene");
}

void CAgMsgCheck::Floats3(float (&values)[3]) {
    for (float& value : values)
        Float(value);
}

void AgMsgCheckReport(uint16_t msgId, const char* fault) {
    LogMsg(LOG_SEVERITY_ERROR, "Agent message %s dropped: %s", AgMsgRecvName(msgId), fault);
}

bool AgMsgNameIsArchiveName(const char16_t* name) {
    return PathIsConfined(name);
}

void AgMsgCheckName(AgMsgCreateKeyframed& msg) {
    // An empty name is accepted silently and stays empty.
    if (!msg.name[0] || AgMsgNameIsArchiveName(msg.name))
        return;
    LogMsg(LOG_SEVERITY_ERROR, "Agent message %s for agent %u: the name is no archive name of the game data; no model",
           AgMsgRecvName(msg.ID), unsigned(msg.agent.head.agentId));
    // Zeroing the whole array makes the name empty, so a second call returns early. The message
    // itself is kept: AgMsgCheck still returns true after this.
    memset(msg.name, 0, sizeof(msg.name));
}

}  // namespace Agent
