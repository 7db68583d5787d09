/*
 * Applies single updates to a character: each method checks that the update is allowed, stores the
 * new value and then tells the listeners through Notify. A refused update writes one Error line
 * with the failed check and returns false, in most cases before anything has changed. The
 * component methods work in two steps, a Create call that adopts the object and a later Ready call
 * that announces it. The character's timers also end here, both the highlight's end and the
 * watchdogs for a slow destruction.
 */
#include "Game/Char/Cli/ChCliCharacter.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarWorld.h"

namespace CharClient {

namespace {

// One Error line: the update is not applied, and the check it failed.
bool ChCliCharUpdateRefuse(const CCharacter* character, const char* check) {
    LogMsg(LOG_SEVERITY_ERROR, "Character %u: update refused: %s", character->GetAgentId(), check);
    return false;
}

// Tells the listeners of a component's event when the character has it.
template <class M, class... A>
bool ChCliCharTellOf(CCharacter* character, const void* component, const char* check, M method, const A&... args) {
    // The component is used for its presence alone, hence the untyped pointer; listeners get the
    // arguments and not the component.
    if (!component)
        return ChCliCharUpdateRefuse(character, check);
    character->Notify(method, args...);
    return true;
}

// Timer ids and durations share this enum. OnQueuedTimer treats every id but the highlight's as a
// watchdog, so a new timer needs its own branch there.
enum : uint32_t {
    CHAR_TIMER_HIGHLIGHT = 0,
    CHAR_TIMER_DESTROY = 1,
    CHAR_TIMER_UNREPORT = 2,
    CHAR_HIGHLIGHT_MS = 3000,
    CHAR_SLOW_DESTROY_MS = 5000,
};

// Two ids, so that a watchdog for the destroy and one for the unreport can run side by side.
uint32_t ChCliCharWatchdogTimer(bool unreport) {
    return unreport ? CHAR_TIMER_UNREPORT : CHAR_TIMER_DESTROY;
}

}  // namespace

void CCharacter::Highlight() {
    m_highlighted = true;
    // When the 3000 ms are over, OnQueuedTimer clears the flag again.
    m_timers.AddIn(CHAR_TIMER_HIGHLIGHT, CHAR_HIGHLIGHT_MS, nullptr);
}

bool CCharacter::ArmSlowDestroyWatchdog(bool unreport) {
    const uint32_t timerId = ChCliCharWatchdogTimer(unreport);
    // A watchdog already running keeps its first deadline; arming it again is refused.
    if (m_timers.Contains(timerId))
        return ChCliCharUpdateRefuse(this, "!TimerIsSet(timerId)");
    m_timers.AddIn(timerId, CHAR_SLOW_DESTROY_MS, nullptr);
    return true;
}

bool CCharacter::IsSlowDestroyWatchdogArmed(bool unreport) const {
    return m_timers.Contains(ChCliCharWatchdogTimer(unreport));
}

void CCharacter::CTimers::OnQueuedTimer(uint32_t id, IParam*) {
    if (id == CHAR_TIMER_HIGHLIGHT) {
        m_owner->m_highlighted = false;
        return;
    }
    // The watchdog just reports, with the agent flags showing how far the destruction got. It does
    // not destroy the character itself.
    LogMsg(LOG_SEVERITY_ERROR, "It took over %u ms to destroy a character after %s with flags %u, that's crazy!",
           uint32_t{CHAR_SLOW_DESTROY_MS}, id == CHAR_TIMER_DESTROY ? "server destroy" : "server unreport",
           m_owner->GetAgentFlags());
}

bool CCharacter::UpdateAttitude(uint32_t attitude) {
    // The setter checks the range, so listeners never hear of an attitude that was refused.
    if (!SetAttitudeTowardControlled(attitude))
        return false;
    Notify(&ICharacterNotify::OnAttitudeChanged, attitude);
    return true;
}

void CCharacter::UpdateFlag1(uint8_t value) {
    // The flag stored is CHAR_FLAG_2. Listeners hear of its setting only; clearing it is silent.
    SetFlags(CHAR_FLAG_2, value != 0);
    if (value)
        Notify(&ICharacterNotify::OnFlag1Set);
}

void CCharacter::UpdateFlag5(uint8_t value) {
    SetFlags(CHAR_FLAG_5, value != 0);
    Notify(&ICharacterNotify::OnFlag5Changed, uint32_t{value});
}

void CCharacter::UpdateFlag6(uint8_t bits) {
    // Bit 3 alone decides the flag, but listeners get the whole byte: 0x0C sets the flag and
    // passes 12, 0x04 clears it and passes 4.
    SetFlags(CHAR_FLAG_6, (bits & 0x08) != 0);
    Notify(&ICharacterNotify::OnFlag6Changed, uint32_t{bits});
}

void CCharacter::UpdateFlag7(uint8_t value) {
    SetFlags(CHAR_FLAG_7, value != 0);
    Notify(&ICharacterNotify::OnFlag7Changed, uint32_t{value});
}

bool CCharacter::UpdateMonsterFlags(uint32_t flags, bool set) {
    if (!IsMonster())
        return ChCliCharUpdateRefuse(this, "IsMonster()");
    // The argument is a mask, so several flags can change at once, and no event is raised.
    SetFlags(flags, set);
    return true;
}

bool CCharacter::UpdateMonsterName(const char16_t* codedName, uint8_t flag, const uint64_t (*composite)[3]) {
    if (!IsMonster())
        return ChCliCharUpdateRefuse(this, "IsMonster()");
    // Composite data is taken once and only before finalization. Both checks stand before the
    // first change, so a refusal leaves the old name too.
    if (composite && IsFinalized())
        return ChCliCharUpdateRefuse(this, "!IsFinalized()");
    if (composite && m_hasCompositeData)
        return ChCliCharUpdateRefuse(this, "!m_compositeData");
    SetCodedName(codedName);
    // Raised before the flag and the composite data are stored; a listener that reads them now
    // gets the earlier values.
    Notify(&ICharacterNotify::OnNameChanged);
    SetFlags(CHAR_FLAG_13, flag != 0);
    if (composite) {
        for (uint32_t i = 0; i < 3; ++i) {
            // Each 64-bit value becomes two words, the low one first: 0x0000000200000001 at i = 1
            // puts 1 in word 2 and 2 in word 3.
            m_compositeData[2 * i] = uint32_t((*composite)[i]);
            m_compositeData[2 * i + 1] = uint32_t((*composite)[i] >> 32);
        }
        m_hasCompositeData = true;
    }
    return true;
}

bool CCharacter::UpdateCodedName(const char16_t* codedName) {
    if (!IsMonster())
        return ChCliCharUpdateRefuse(this, "IsMonster()");
    SetCodedName(codedName);
    Notify(&ICharacterNotify::OnNameChanged);
    return true;
}

bool CCharacter::UpdateNameOverride(const char16_t* name) {
    if (!IsMonster())
        return ChCliCharUpdateRefuse(this, "IsMonster()");
    SetNameOverride(name);
    // The same event as for the coded name, so a listener cannot tell from it which of the two
    // changed.
    Notify(&ICharacterNotify::OnNameChanged);
    return true;
}

void CCharacter::UpdatePlayerClone() {
    SetFlags(CHAR_FLAG_PLAYER_CLONE, true);
    Notify(&ICharacterNotify::OnPlayerCloneSet);
}

void CCharacter::UpdateServerByte71(uint8_t value) {
    // 9 is dropped without an event or an Error line.
    if (value != 9)
        Notify(&ICharacterNotify::OnServerByte71, value);
}

void CCharacter::UpdateServerByte137(uint8_t value) {
    // The event names the controlled character's agent, so without such a character nobody is
    // told.
    if (CCharacter* controlled = m_context->GetControlledCharacter())
        Notify(&ICharacterNotify::OnServerByte137, controlled->GetAgent(), value);
}

void CCharacter::UpdateItemEvent(const Content::IItemDef* item, uint8_t count, IAgent* source) {
    Notify(&ICharacterNotify::OnItemEvent, item, uint32_t{count}, source);
}

void CCharacter::UpdateColor(const Content::IColorDef* color, uint32_t value) {
    // Definitions are compared by address. A new one is announced before the value is stored, so
    // OnColorChanged still finds the old value; the value's event follows even when nothing
    // differs.
    if (color != m_colorDef) {
        m_colorDef = color;
        Notify(&ICharacterNotify::OnColorChanged);
    }
    m_colorValue = value;
    Notify(&ICharacterNotify::OnColorValueChanged);
}

void CCharacter::UpdateLongValueA(uint64_t value) {
    SetLongValueA(value);
    Notify(&ICharacterNotify::OnLongValueAChanged, value);
}

void CCharacter::UpdateLongValueB(uint64_t value) {
    SetLongValueB(value);
    Notify(&ICharacterNotify::OnLongValueBChanged, value);
}

void CCharacter::UpdateLongValueEvent(uint64_t value) {
    // Passed on without being stored, unlike the two long values above.
    Notify(&ICharacterNotify::OnLongValueEvent, value);
}

void CCharacter::UpdateRealValue(float value) {
    SetRealValue(value);
    Notify(&ICharacterNotify::OnRealValueChanged, value);
}

bool CCharacter::UpdateIndifferentMode(uint32_t mode) {
    if (!IsMonster())
        return ChCliCharUpdateRefuse(this, "character->IsMonster()");
    SetIndifferentMode(mode);
    return true;
}

bool CCharacter::UpdateSkillChallengeBitIndex(uint32_t index) {
    // The value for "none" is refused, so an index cannot be cleared this way.
    if (index == CHAR_SKILL_CHALLENGE_NONE)
        return ChCliCharUpdateRefuse(this, "m_skillChallengeBitIndex != MAX_UNSIGNED");
    SetSkillChallengeBitIndex(index);
    return true;
}

bool CCharacter::CreateInventory() {
    // A second creation returns quietly, before a new inventory is allocated. The kennel below has
    // no such check and leaves the refusal to its Adopt call.
    if (m_inventory)
        return false;
    return AdoptInventory(new CInventory(this));
}

bool CCharacter::InventoryReady() {
    return ChCliCharTellOf(this, m_inventory, "m_inventory", &ICharacterNotify::OnInventoryReady);
}

bool CCharacter::CreateKennel() {
    return AdoptKennel(new CKennel(this));
}

bool CCharacter::KennelReady() {
    return ChCliCharTellOf(this, m_kennel, "m_kennel", &ICharacterNotify::OnKennelReady);
}

bool CCharacter::KennelChanged(uint32_t value) {
    return ChCliCharTellOf(this, m_kennel, "m_kennel", &ICharacterNotify::OnKennelChanged, value);
}

bool CCharacter::CreateSkillbar() {
    // The skillbar gets a pointer to a member of this character, so it must not outlive the
    // character.
    return AdoptSkillbar(new CSkillbar(this, &m_skillbarWorld));
}

bool CCharacter::SkillbarReady() {
    return ChCliCharTellOf(this, m_skillbar, "m_skillbar", &ICharacterNotify::OnSkillbarReady);
}

}  // namespace CharClient
