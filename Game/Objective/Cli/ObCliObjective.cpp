/*
 * Implements the base shared by the objective kinds, together with the text holders, content
 * lookups, clock and health helpers they draw on. Changes flow one way: a value is stored first,
 * then the listener list is walked so that each listener can read it back through the objective.
 * Destroy ends that flow by telling and unlinking the listeners before the object frees itself.
 */
#include "Game/Objective/Cli/ObCliObjective.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Content/ContentContext.h"
#include "Game/Objective/Cli/ObCliObjectiveInt.h"

namespace ObjectiveClient {

CObjective::CObjective(uint32_t uniqueId) : m_uniqueId(uniqueId) {}

CObjective::~CObjective() {
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
}

void CObjective::Destroy() {
    m_notifyList.ForEach([this](IObjectiveNotify* notify) {
        notify->OnObjectiveDestroyed(this);
        // RemoveTag is used directly because a listener may already have unlinked itself during
        // the callback, and RemoveNotify would assert on that.
        m_notifyList.RemoveTag(notify);
    });
    // The object must come from new, and the caller must not touch it after Destroy returns.
    delete this;
}

void CObjective::AddNotify(IObjectiveNotify* notify) {
    const bool listed = m_notifyList.Contains(notify);
    ASSERTMSG(!listed, "!iterator.IsValid()");
    if (!listed && notify)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CObjective::RemoveNotify(IObjectiveNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

void CObjective::SetState(uint32_t state) {
    // Stored before the calls, so a listener that asks GetState sees the same value it was passed.
    m_state = state;
    m_notifyList.Notify2Value(&IObjectiveNotify::OnObjectiveStateChanged, static_cast<IObjective*>(this), state);
}

void CObjective::NotifyUpdated() {
    m_notifyList.Notify1Value(&IObjectiveNotify::OnObjectiveUpdated, static_cast<IObjective*>(this));
}

}  // namespace ObjectiveClient

// --- What the kinds share --------------------------------------------------

namespace ObjectiveClient {

CObjectiveName::CObjectiveName(const char16_t* text) {
    StrCopy(m_units, text ? text : u"", OBJECTIVE_NAME_UNITS);
}

CObjectiveText::CObjectiveText(const char16_t* text, EPresence presence) {
    // A required text turns null into an owned empty string, so its readers never meet null.
    if (presence == EPresence::Required || !StrIsNullOrEmpty(text))
        m_text = StrDup(text ? text : u"");
}

CObjectiveText::~CObjectiveText() {
    MemFree(m_text);
}

namespace {

template <class TDef, class F>
const TDef* ObjectiveFindDef(F find) {
    const Content::CContext* content = CnContextGet();
    return content ? find(content) : nullptr;
}

}  // namespace

const Content::ITeamDef* ObjectiveFindTeam(uint32_t) {
    return nullptr;
}

const Content::IItemDef* ObjectiveFindItem(uint32_t dataId) {
    return ObjectiveFindDef<Content::IItemDef>([=](const Content::CContext* c) { return c->GetItem(dataId); });
}

const Content::ISpeciesDef* ObjectiveFindSpecies(uint32_t dataId) {
    return ObjectiveFindDef<Content::ISpeciesDef>([=](const Content::CContext* c) { return c->GetSpecies(dataId); });
}

const Content::IWvwObjectiveDef* ObjectiveFindWvwObjective(uint32_t dataId) {
    return ObjectiveFindDef<Content::IWvwObjectiveDef>(
        [=](const Content::CContext* c) { return c->GetWvwObjective(dataId); });
}

const Content::IWvwObjectiveUpgradeLineDef* ObjectiveFindUpgradeLine(uint32_t dataId) {
    return ObjectiveFindDef<Content::IWvwObjectiveUpgradeLineDef>(
        [=](const Content::CContext* c) { return c->GetWvwObjectiveUpgradeLine(dataId); });
}

uint32_t ObjectiveAgentTime() {
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    return heap ? heap->GetTime() : 0;
}

// The signed difference survives a wrap of the 32-bit clock: end 5 with now 0xFFFFFFFB gives 10
// left, while end 100 with now 150 gives -50 and so 0. This holds only while both times lie less
// than 2^31 apart.
uint32_t ObjectiveTimeLeft(uint32_t end, uint32_t now) {
    const int32_t left = static_cast<int32_t>(end - now);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// A zero id or a missing context, character or health gives the fallback; a maximum of zero gives
// 0 instead. The quotient is not clamped.
float ObjectiveAgentHealthFraction(uint32_t agentId, float fallback) {
    CharClient::CContext* characters = agentId ? CharClientContext() : nullptr;
    CharClient::CCharacter* character = characters ? characters->GetCharacter(agentId) : nullptr;
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    if (!health)
        return fallback;
    const double maximum = health->GetHealthMax();
    return maximum > 0.0 ? static_cast<float>(health->GetHealth() / maximum) : 0.0f;
}

void CObjectiveAgentTimer::OnTimer() {
    // No stored value changes here; listeners are prompted to read the time-dependent values
    // again.
    m_owner->NotifyUpdated();
}

}  // namespace ObjectiveClient
