#pragma once
// What the kinds share: fixed names, owned texts, flag bits, the content
// definitions named by data id, the agent clock and its timer, and the
// health of the agent a kind tracks.

#include "Game/Agent/AgTimer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Objective/Cli/ObCliObjective.h"

#include <cstdint>

namespace ObjectiveClient {

// Bit `bit` of flags as 0 or 1.
inline uint32_t ObjectiveFlagBit(uint32_t flags, unsigned bit) {
    return (flags >> bit) & 1u;
}

// A fixed name: the terminating copy of at most 7 units (a longer text is
// cut), empty for null.
class CObjectiveName {
public:
    explicit CObjectiveName(const char16_t* text);

    const char16_t* Get() const { return m_units; }
    bool IsEmpty() const { return !m_units[0]; }

private:
    char16_t m_units[OBJECTIVE_NAME_UNITS] = {};
};

// An owned copy of a text. A required text is always copied (null as
// empty); an optional one only when it is not empty, and stays null
// otherwise.
class CObjectiveText {
public:
    enum class EPresence { Required, Optional };

    CObjectiveText(const char16_t* text, EPresence presence);
    ~CObjectiveText();
    CObjectiveText(const CObjectiveText&) = delete;
    CObjectiveText& operator=(const CObjectiveText&) = delete;

    const char16_t* Get() const { return m_text; }

private:
    char16_t* m_text = nullptr;
};

// The content context's definitions by data id; null without a context or
// a definition. Team definitions have no data-id lookup in the content
// context yet: the team lookup answers null until they have one.
const Content::ITeamDef* ObjectiveFindTeam(uint32_t dataId);
const Content::IItemDef* ObjectiveFindItem(uint32_t dataId);
const Content::ISpeciesDef* ObjectiveFindSpecies(uint32_t dataId);
const Content::IWvwObjectiveDef* ObjectiveFindWvwObjective(uint32_t dataId);
const Content::IWvwObjectiveUpgradeLineDef* ObjectiveFindUpgradeLine(uint32_t dataId);

// The agent world's clock (ms), 0 without a timer heap.
uint32_t ObjectiveAgentTime();
// What is left from now until end on a clock that wraps; 0 once past.
uint32_t ObjectiveTimeLeft(uint32_t end, uint32_t now);

// The current over the maximum health of the character of the agent, in
// double; the fallback without an agent (0), without that character or
// without its health record, and 0 for a maximum of 0.
float ObjectiveAgentHealthFraction(uint32_t agentId, float fallback);

// The agent timer of the timer kinds: it falls due once per schedule and
// tells the objective's listeners OnObjectiveUpdated.
class CObjectiveAgentTimer final : public Agent::CAgentTimer {
public:
    explicit CObjectiveAgentTimer(CObjective* owner) : m_owner(owner) {}

    void OnTimer() override;

private:
    CObjective* m_owner;
};

}  // namespace ObjectiveClient
