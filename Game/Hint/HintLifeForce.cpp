/*
 * Runs the lesson on two timers: a one-second poll looks at the controlled character's resource,
 * and once that is full a two-minute timer takes over. If the resource is full when that one
 * fires, the hint shows and the timers are cleared. Closing the hint starts the poll again, and a
 * skill started from slot 12 completes the lesson.
 */
#include "Game/Hint/HintLifeForce.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliProfession.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_LIFE_FORCE_ENTRY_SHOW = 0,
    HINT_LIFE_FORCE_ENTRY_POLL = 1,
    HINT_LIFE_FORCE_POLL_MS = 1000,
    HINT_LIFE_FORCE_FULL_MS = 120000,
    HINT_LIFE_FORCE_PAUSED_RETRY_MS = 10000,
    HINT_LIFE_FORCE_SKILL_SLOT = 12,
};

// Null without a character, without a profession part or for a profession lacking this resource,
// so callers need a single test.
CharClient::IProfessionNecro* HintLifeForceResource(const CharClient::CCharacter* character) {
    CharClient::CProfession* profession = character ? character->GetProfession() : nullptr;
    return profession ? profession->GetNecro() : nullptr;
}

}  // namespace

CHintLifeForce::CHintLifeForce(CContext* context)
    : CHintCharacterKind(context, u"Kx2.Common.Hint.Necromancer Life Force") {}

CHintLifeForce::~CHintLifeForce() = default;

void CHintLifeForce::Watch() {
    // Set before the test below, so the context's notices are heard even when the character has no
    // such resource.
    m_hints.Set(Context());
    if (!HintLifeForceResource(HintControlledCharacter()))
        return;
    WatchCharacter();
    AddTimer(HINT_LIFE_FORCE_ENTRY_POLL, HINT_LIFE_FORCE_POLL_MS);
}

void CHintLifeForce::Unwatch() {
    m_hints.Clear();
    CHintCharacterKind::Unwatch();
}

bool CHintLifeForce::IsFull() const {
    const CharClient::IProfessionNecro* resource = HintLifeForceResource(Character());
    return resource && resource->GetValue() == resource->GetMaximum();
}

void CHintLifeForce::OnHintTimer(uint32_t id) {
    if (IsDone()) {
        Complete();
        return;
    }
    if (id == HINT_LIFE_FORCE_ENTRY_POLL) {
        if (!IsFull()) {
            Withdraw();
            AddTimer(HINT_LIFE_FORCE_ENTRY_POLL, HINT_LIFE_FORCE_POLL_MS);
        } else if (!HasTimer(HINT_LIFE_FORCE_ENTRY_SHOW)) {
            AddTimer(HINT_LIFE_FORCE_ENTRY_SHOW, HINT_LIFE_FORCE_FULL_MS);
        }
        return;
    }
    if (!IsFull()) {
        ClearTimers();
        AddTimer(HINT_LIFE_FORCE_ENTRY_POLL, HINT_LIFE_FORCE_POLL_MS);
        return;
    }
    if (!IsAvailable())
        return;
    if (IsPaused()) {
        AddTimer(HINT_LIFE_FORCE_ENTRY_SHOW, HINT_LIFE_FORCE_PAUSED_RETRY_MS);
        return;
    }
    Show();
    ClearTimers();
}

void CHintLifeForce::OnHintClosed(uint32_t hintIndex, bool) {
    if (GetDef() && hintIndex == Index() && !IsDone() && Character())
        AddTimer(HINT_LIFE_FORCE_ENTRY_POLL, HINT_LIFE_FORCE_POLL_MS);
}

void CHintLifeForce::OnSkillStart(CharClient::CCharacter*, IAgent*, Def, uint32_t skillbarSlot,
                                  const CharCommon::ISkillAnimationData*) {
    // The done test comes first, so a skill from another slot also lets a finished lesson stop.
    if (!StopWhenDone() && skillbarSlot == HINT_LIFE_FORCE_SKILL_SLOT)
        Complete();
}

}  // namespace HintClient
