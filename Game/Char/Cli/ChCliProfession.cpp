/*
 * Answers what a character's profession can pay, show and use, from resource values that setters
 * store and readers interpret on demand. Counters hold plain integers, while regenerating bars
 * hold a value, a rate and a tick, so reading one later computes its present level without another
 * update. A state change is stored first, then told to the owner's and the profession's listeners,
 * and at the end refreshes the controlled character's skill bar. Warrior thresholds and bar
 * palettes are looked up by name in the content on each call, and a failed lookup becomes 0 or
 * null, which the callers must be able to take.
 */
#include "Game/Char/Cli/ChCliProfession.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"

#include <cmath>
#include <iterator>

namespace CharClient {

namespace {

// The content type handed to FindTyped, which is what the cast to ISkillPaletteDef in
// ProfessionPaletteNamed relies on.
enum : uint32_t { CHAR_PROFESSION_CONTENT_TYPE_SKILL_PALETTE = 31 };

// profValue repeats the entry's own position so that the lookup can assert that the table is still
// in order. A row inserted in the middle shifts the later ones and must be matched by the
// CHAR_PROFESSION_CONFIG_ values in the header.
struct ProfessionConfigEntry {
    uint32_t profValue;
    const char16_t* name;
};

// Indexed by profValue.
const ProfessionConfigEntry s_professionConfig[CHAR_PROFESSION_CONFIGS] = {
    {0, u"Kx2.Common.Configuration.Profession.Elemental Attunement Cooldown Time"},
    {1, u"Kx2.Common.Configuration.Profession.Elemental Energy Max"},
    {2, u"Kx2.Common.Configuration.Profession.Elemental Energy Regen Interval"},
    {3, u"Kx2.Common.Configuration.Profession.Engineer Supply Max"},
    {4, u"Kx2.Common.Configuration.Profession.Engineer Supply Per Kill"},
    {5, u"Kx2.Common.Configuration.Profession.Vizudovo Resolve Max"},
    {6, u"Kx2.Common.Configuration.Profession.Vizudovo Resolve Rate"},
    {7, u"Kx2.Common.Configuration.Profession.Ranger Concentration Max"},
    {8, u"Kx2.Common.Configuration.Profession.Ranger Concentration Lost On Damage"},
    {9, u"Kx2.Common.Configuration.Profession.Ranger Concentration Combat Rate"},
    {10, u"Kx2.Common.Configuration.Profession.Ranger Concentration Idle Rate"},
    {11, u"Kx2.Common.Configuration.Profession.Ranger Combat To Idle Wait Time"},
    {12, u"Kx2.Common.Configuration.Profession.Ranger Outgoing Damage Magic Number"},
    {13, u"Kx2.Common.Configuration.Profession.Necro Life Force Base Percent Per Death"},
    {14, u"Kx2.Common.Configuration.Profession.Necro Souls Per Death"},
    {15, u"Kx2.Common.Configuration.Profession.Necro Soul Reaping Max Distance"},
    {16, u"Kx2.Common.Configuration.Profession.Necro Grave Veil Health Multiplier"},
    {17, u"Kx2.Common.Configuration.Profession.Thief Initiative Max"},
    {18, u"Kx2.Common.Configuration.Profession.Thief Initiative Rate"},
    {19, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Per Hit"},
    {20, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Rate Degen"},
    {21, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Rate Degen Wait Time"},
    {22, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 0 Damage Multiplier"},
    {23, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 1"},
    {24, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 1 Damage Multiplier"},
    {25, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 2"},
    {26, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 2 Damage Multiplier"},
    {27, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 2 Required Level"},
    {28, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 3"},
    {29, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 3 Damage Multiplier"},
    {30, u"Kx2.Common.Configuration.Profession.Warrior Adrenaline Stage 3 Required Level"},
};

// Engineer, ranger and monster have no name here; they inherit the base's null palette.
const char16_t* const s_paletteElemental = u"Kx2.Common.SkillPalette.Elemental Profession Bar";
const char16_t* const s_paletteVizudovo = u"Kx2.Common.SkillPalette.Vizudovo Profession Bar";
const char16_t* const s_paletteVemmaro = u"Kx2.Common.SkillPalette.Vemmaro Profession Bar";
const char16_t* const s_paletteNecro = u"Kx2.Common.SkillPalette.Necro Profession Bar";
const char16_t* const s_paletteThief = u"Kx2.Common.SkillPalette.Thief Profession Bar";
const char16_t* const s_paletteWarrior = u"Kx2.Common.SkillPalette.Warrior Profession Bar";

// Logs the text of the condition that did not hold, with the character's agent id. The owner is
// dereferenced, so it must not be null.
void ProfessionReport(const CCharacter* owner, const char* check) {
    LogMsg(LOG_SEVERITY_ERROR, "Character %u: profession: %s", owner->GetAgentId(), check);
}

// The entry's value of the content type; null (reported) when the content
// lacks it or holds another type.
const Content::ContentValue* ProfessionConfigValue(uint32_t profValue, uint32_t contentType, const char* typeCheck) {
    ASSERTMSG(profValue < CHAR_PROFESSION_CONFIGS, "profValue < arrsize(s_professionConfig)");
    // Repeats the asserted condition so that an index past the table still ends in null, not in a
    // read beyond the array, if execution goes on after the assert.
    if (profValue >= CHAR_PROFESSION_CONFIGS)
        return nullptr;
    const ProfessionConfigEntry& entry = s_professionConfig[profValue];
    ASSERTMSG(entry.profValue == profValue, "entry.profValue == profValue");
    const Content::CContext* content = CnContextGet();
    if (!content) {
        LogMsg(LOG_SEVERITY_ERROR, "Profession configuration %u: contentContext", profValue);
        return nullptr;
    }
    // This lookup is not bound to a type, so the content type has to be checked before the
    // static_cast below.
    const Content::IContentDef* def = content->Find({entry.name, CStrPtr::Hash(entry.name)});
    if (!def || def->GetContentType() != CONTENT_TYPE_CONFIGURATION) {
        LogMsg(LOG_SEVERITY_ERROR, "Profession configuration %u: config", profValue);
        return nullptr;
    }
    const auto* config = static_cast<const Content::IConfigurationDef*>(def);
    const Content::ContentValue* value = config->GetValue();
    // Here the type is that of the value inside the configuration, integer or number, not the
    // content type tested above. Reading a number entry through the integer getter therefore ends
    // here, and the caller gets 0.
    if (config->GetType() != contentType || !value) {
        LogMsg(LOG_SEVERITY_ERROR, "Profession configuration %u: %s", profValue, typeCheck);
        return nullptr;
    }
    return value;
}

// Unlike the configuration lookup, a missing context is not logged here; the caller just gets
// null.
const Content::ISkillPaletteDef* ProfessionPaletteNamed(const char16_t* name) {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return nullptr;
    return static_cast<const Content::ISkillPaletteDef*>(
        content->FindTyped(CHAR_PROFESSION_CONTENT_TYPE_SKILL_PALETTE, {name, CStrPtr::Hash(name)}));
}

// Both ends are inclusive. With last at 14, slots 12, 13 and 14 pass while 11 and 15 do not.
bool ProfessionSlotWithin(uint32_t slotIndex, uint32_t last) {
    return slotIndex >= CHAR_PROFESSION_SLOT_FIRST && slotIndex <= last;
}

// The controlled character's skill bar, when the owner is that character:
// its slots follow the profession.
void ProfessionRefreshControlledSkillbar(CCharacter* owner) {
    if (owner->GetContext()->GetControlledCharacter() != owner)
        return;
    if (!owner->IsPlayer()) {
        ProfessionReport(owner, "m_ownerCharacter->IsPlayer()");
        return;
    }
    CSkillbar* skillbar = owner->GetSkillbar();
    if (!skillbar) {
        ProfessionReport(owner, "skillbar");
        return;
    }
    skillbar->RefreshSlots();
}

// The share of value within [low, high): 0 for an empty span.
float ProfessionBandFraction(uint32_t value, uint32_t low, uint32_t high) {
    // The subtraction is unsigned, so value must not be below low or it wraps to a huge number.
    // For example, 15 in the band 10 to 30 gives 5 / 20 = 0.25.
    return high > low ? static_cast<float>(value - low) / static_cast<float>(high - low) : 0.0f;
}

}  // namespace

// A 0 can be the configured value or the answer to a failed lookup, and callers cannot tell the
// two apart. Code that uses the result as a threshold or divisor has to work with 0.
int32_t CharProfessionConfigGetInteger(uint32_t profValue) {
    const Content::ContentValue* value = ProfessionConfigValue(
        profValue, Content::CONTENT_TYPE_INTEGER, "config->GetType() == Content::CONTENT_TYPE_INTEGER");
    return value ? Content::ContentValueGetInteger(*value) : 0;
}

float CharProfessionConfigGetNumber(uint32_t profValue) {
    const Content::ContentValue* value = ProfessionConfigValue(
        profValue, Content::CONTENT_TYPE_NUMBER, "config->GetType() == Content::CONTENT_TYPE_NUMBER");
    return value ? Content::ContentValueGetNumber(*value) : 0.0f;
}

float CharProfessionFraction(float current, float maximum) {
    // The comparisons are negated so that NaN, which fails every ordered comparison, also lands in
    // this branch. An infinite maximum is refused as well. Past this point the division is well
    // defined: 30 of 120 gives 0.25, and 130 of 120 is capped at 1.
    if (!(maximum > 0.0f) || !std::isfinite(maximum) || !(current > 0.0f))
        return 0.0f;
    return current >= maximum ? 1.0f : current / maximum;
}

// ---- The base ----

CProfession::CProfession(CCharacter* owner) : m_ownerCharacter(owner) {
    ASSERTMSG(owner, "m_ownerCharacter");
}

CProfession::~CProfession() {
    // By the time this base destructor runs, the part of the concrete kind is already destroyed,
    // so a listener must not use the kind's own face or resource here. It receives the character,
    // not the profession, and is expected to remove itself during the call.
    m_notifyList.ForEach([this](IProfessionNotify* notify) { notify->OnProfessionDestroyed(m_ownerCharacter); });
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    // Unlinks listeners that did not leave during the callback, so that the list is empty before
    // it is destroyed.
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
}

// There is no test for an unchanged state: setting the same one again notifies and refreshes
// again. The new state is stored before anyone is told, so on a change from 1 to 3 listeners
// receive 1 as the argument and read 3 from GetState. The skill bar comes last because slot
// usability depends on the state.
void CProfession::SetState(uint32_t newState) {
    const uint32_t oldState = m_state;
    m_state = newState;
    if (!m_ownerCharacter)
        return;
    m_ownerCharacter->Notify(&ICharacterNotify::OnProfessionChanged, oldState);
    m_notifyList.ForEach(
        [this, oldState](IProfessionNotify* notify) { notify->OnProfessionStateChanged(m_ownerCharacter, oldState); });
    ProfessionRefreshControlledSkillbar(m_ownerCharacter);
}

// ---- The bars ----

float ProfessionRegenBar::ValueAt(uint32_t now) const {
    if (!now)
        return m_value;
    // Unsigned subtraction keeps the span right when the millisecond tick wraps: a stamp of
    // 0xFFFFFF00 read at 0x00000100 gives 512 ms, or 0.512 s. It also means that now must not lie
    // before the stamp.
    const float elapsed = static_cast<float>(now - m_stamp) * 0.001f;
    // The rate may be negative, which drains the bar. A value of 40 at 5 per second reads 55 after
    // 3000 ms; at -20 per second it would reach -20 and be raised to 0 below.
    float value = elapsed > 0.0f ? m_value + m_rate * elapsed : m_value;
    if (value > m_maximum)
        value = m_maximum;
    // NaN passes the maximum test above unchanged, since the comparison is false, so it is caught
    // here. A negative maximum also ends as 0.
    return value < 0.0f || std::isnan(value) ? 0.0f : value;
}

float ProfessionRegenBar::FractionAt(uint32_t now) const {
    return CharProfessionFraction(ValueAt(now), m_maximum);
}

void ProfessionRegenBar::Set(float maximum, float rate, float current) {
    m_maximum = maximum;
    m_rate = rate;
    m_value = current > maximum ? maximum : current;
    // Turns a negative or NaN current into 0, and also the negative value that a negative maximum
    // leaves after the line above.
    if (!(m_value > 0.0f))
        m_value = 0.0f;
    // The stamp is the local time of this call, so value and stamp must be written together;
    // changing one alone would count elapsed time twice or lose it.
    m_stamp = TimeGetMs();
}

// The maximum is kept as given, even 0 or below; CharProfessionFraction is what turns such a
// maximum into an empty bar. With a maximum of 10, a current of 12 is stored as 10 and -3 as 0.
void ProfessionCounter::Set(int32_t maximum, int32_t current) {
    m_maximum = maximum;
    m_current = current < 0 ? 0 : (current < maximum ? current : maximum);
}

// ---- Virozuzorida ----

float CProfessionElemental::GetBarFraction() const {
    return CharProfessionFraction(static_cast<float>(m_energy.m_current), static_cast<float>(m_energy.m_maximum));
}

// Slots 12 to 15 stand for the attunement states 1 to 4, and only the slot of the active
// attunement is refused. Slot 14 maps to 14 - 12 + 1 = 3, so it is unusable in state 3. Slots
// outside the range answer true, whereas the other kinds answer false for them.
bool CProfessionElemental::IsProfessionSlotUsable(uint32_t slotIndex) const {
    if (!ProfessionSlotWithin(slotIndex, CHAR_PROFESSION_SLOT_LAST))
        return true;
    return GetState() != slotIndex - CHAR_PROFESSION_SLOT_FIRST + CHAR_PROFESSION_STATE_ATTUNEMENT_FIRST;
}

const Content::ISkillPaletteDef* CProfessionElemental::GetProfessionPalette() const {
    return ProfessionPaletteNamed(s_paletteElemental);
}

void CProfessionElemental::SetAttunement(uint32_t attunement) {
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    // Keeps a value outside the attunement states from reaching SetState, where it would be stored
    // and announced to the listeners.
    if (ConstCharProfessionStateIsAttunement(attunement))
        SetState(attunement);
}

float CProfessionElemental::GetAttunementCooldown(uint32_t attunement) const {
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    return 0.0f;
}

bool CProfessionElemental::IsAttunementAvailable(uint32_t attunement) const {
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    return true;
}

bool CProfessionElemental::IsAttunementOnCooldown(uint32_t attunement) const {
    ASSERTMSG(ConstCharProfessionStateIsAttunement(attunement), "ConstCharProfessionStateIsAttunement(attunement)");
    return false;
}

// ---- Vizudovo ----

bool CProfessionVizudovo::CanPayCost(int32_t cost) const {
    // Compares with the level computed for this moment, not the last one set: 8 stored at 1 per
    // second covers a cost of 10 after two seconds.
    return m_resolve.ValueAt(TimeGetMs()) >= static_cast<float>(cost);
}

float CProfessionVizudovo::GetBarFraction() const {
    return m_resolve.FractionAt(TimeGetMs());
}

bool CProfessionVizudovo::IsProfessionSlotUsable(uint32_t slotIndex) const {
    // Only the first three profession slots, 12 to 14, are usable, whatever the resource level.
    return ProfessionSlotWithin(slotIndex, CHAR_PROFESSION_SLOT_FIRST + 2);
}

const Content::ISkillPaletteDef* CProfessionVizudovo::GetProfessionPalette() const {
    return ProfessionPaletteNamed(s_paletteVizudovo);
}

float CProfessionVizudovo::GetValue() const {
    return m_resolve.ValueAt(TimeGetMs());
}

// ---- Warrior ----

float CProfessionWarrior::GetBarFraction() const {
    return CharProfessionFraction(static_cast<float>(m_adrenaline.m_current),
                                  static_cast<float>(m_adrenaline.m_maximum));
}

bool CProfessionWarrior::IsProfessionSlotUsable(uint32_t slotIndex) const {
    // The slot opens by the adrenaline state, not by the counter: in a state outside 6 to 8 it
    // stays closed however much adrenaline is stored.
    return slotIndex == CHAR_PROFESSION_SLOT_FIRST && GetAdrenalineStage() != 0;
}

const Content::ISkillPaletteDef* CProfessionWarrior::GetProfessionPalette() const {
    return ProfessionPaletteNamed(s_paletteWarrior);
}

uint32_t CProfessionWarrior::GetAdrenalineStage() const {
    const uint32_t state = GetState();
    // Both bounds are needed because attunements and state 5 share the same number range below the
    // stages. State 7 gives 7 - 6 + 1 = 2.
    if (state < CHAR_PROFESSION_STATE_ADRENALINE_1 || state > CHAR_PROFESSION_STATE_ADRENALINE_3)
        return 0;
    return state - CHAR_PROFESSION_STATE_ADRENALINE_1 + 1;
}

// Works from the counter and the configured thresholds, not from the state. Testing from the
// highest threshold down guarantees that the counter is at or above the low end of the band passed
// on, as its unsigned subtraction requires. With thresholds 10, 20 and 30, a counter of 25 gives
// 0.5 and 30 gives 0. If the thresholds cannot be read they are 0, and the first test answers 0.
float CProfessionWarrior::GetStageFraction() const {
    const auto adrenaline = static_cast<uint32_t>(m_adrenaline.m_current);
    const auto stage1 = static_cast<uint32_t>(CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_1));
    const auto stage2 = static_cast<uint32_t>(CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_2));
    const auto stage3 = static_cast<uint32_t>(CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_3));
    if (adrenaline >= stage3)
        return 0.0f;
    if (adrenaline >= stage2)
        return ProfessionBandFraction(adrenaline, stage2, stage3);
    if (adrenaline >= stage1)
        return ProfessionBandFraction(adrenaline, stage1, stage2);
    return ProfessionBandFraction(adrenaline, 0, stage1);
}

// Without an owner or core stats the level counts as 0. With required levels of 10 and 20, level
// 15 unlocks two stages, and below 10 the first is still counted. A required level that cannot be
// read is 0, so a missing stage 3 entry makes every level from 0 up answer 3.
uint32_t CProfessionWarrior::GetUnlockedStageCount() const {
    const CCoreStats* stats = GetOwnerCharacter() ? GetOwnerCharacter()->GetCoreStats() : nullptr;
    const int64_t level = stats ? stats->GetEffectiveLevel() : 0;
    if (level >= CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_3_LEVEL))
        return 3;
    return level < CharProfessionConfigGetInteger(CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_2_LEVEL) ? 1 : 2;
}

uint32_t CProfessionWarrior::GetStageDamagePercent() const {
    // Indexed by GetAdrenalineStage, whose range of 0 to 3 matches the four entries; a new stage
    // needs an entry here.
    static const uint32_t s_stageDamage[CHAR_PROFESSION_ADRENALINE_STAGES + 1] = {
        CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_0_DAMAGE, CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_1_DAMAGE,
        CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_2_DAMAGE, CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_3_DAMAGE};
    const float percent = CharProfessionConfigGetNumber(s_stageDamage[GetAdrenalineStage()]) * 100.0f;
    // Must come before the rounding, as lround has no defined result for NaN or infinity and a
    // negative result would wrap when cast to unsigned.
    if (!(percent > 0.0f) || !std::isfinite(percent))
        return 0;
    // Rounds instead of truncating, so that a float product just under a whole number does not
    // lose a percent. A multiplier of 1.25 gives 125.
    return static_cast<uint32_t>(std::lround(percent));
}

// ---- Engineer ----

float CProfessionEngineer::GetBarFraction() const {
    return CharProfessionFraction(static_cast<float>(m_supply.m_current), static_cast<float>(m_supply.m_maximum));
}

bool CProfessionEngineer::IsProfessionSlotUsable(uint32_t slotIndex) const {
    return ProfessionSlotWithin(slotIndex, CHAR_PROFESSION_SLOT_LAST);
}

// ---- Ranger ----

bool CProfessionRanger::CanPayCost(int32_t cost) const {
    return m_concentration.ValueAt(TimeGetMs()) >= static_cast<float>(cost);
}

float CProfessionRanger::GetBarFraction() const {
    return m_concentration.FractionAt(TimeGetMs());
}

// ---- Thief ----

bool CProfessionThief::CanPayCost(int32_t cost) const {
    return m_initiative.ValueAt(TimeGetMs()) >= static_cast<float>(cost);
}

float CProfessionThief::GetBarFraction() const {
    return m_initiative.FractionAt(TimeGetMs());
}

bool CProfessionThief::IsProfessionSlotUsable(uint32_t slotIndex) const {
    return slotIndex == CHAR_PROFESSION_SLOT_FIRST;
}

// Searches whichever palette is in force, so while a stolen one is set the thief's own skills do
// not match. Skills are compared by pointer, not by content. A null skillDef is refused up front
// because it would otherwise equal an entry whose skill is null.
bool CProfessionThief::IsPaletteSkill(const Content::ISkillDef* skillDef) const {
    const Content::ISkillPaletteDef* palette = GetProfessionPalette();
    if (!palette || !skillDef)
        return false;
    for (uint32_t g = 0; g < palette->GetSkillGroupCount(); ++g) {
        const Content::ISkillPaletteSkillGroup* group = palette->GetSkillGroup(g);
        // The group test sits in the loop condition, so a null group is skipped and the search
        // goes on with the next one.
        for (uint32_t s = 0; group && s < group->GetSkillCount(); ++s) {
            const Content::ISkillPaletteSkill* entry = group->GetSkill(s);
            if (entry && entry->GetName() == skillDef)
                return true;
        }
    }
    return false;
}

const Content::ISkillPaletteDef* CProfessionThief::GetProfessionPalette() const {
    return m_stolenPalette ? m_stolenPalette : ProfessionPaletteNamed(s_paletteThief);
}

float CProfessionThief::GetValue() const {
    return m_initiative.ValueAt(TimeGetMs());
}

// Setting the same palette again does nothing. The pointer is stored before the refresh so that a
// palette query made during it already gets the new one. The palette is borrowed: it is not
// deleted here and must stay valid while it is set.
void CProfessionThief::SetStolenPalette(const Content::ISkillPaletteDef* palette) {
    if (palette == m_stolenPalette)
        return;
    m_stolenPalette = palette;
    CCharacter* controlled = GetOwnerCharacter() ? GetOwnerCharacter()->GetContext()->GetControlledCharacter() : nullptr;
    if (controlled && controlled->GetSkillbar())
        controlled->GetSkillbar()->RefreshSlots();
}

// ---- Vemmaro ----

bool CProfessionVemmaro::CanPayCost(int32_t cost) const {
    // The comparison comes first so that more in use than the maximum counts as none free, not as
    // a negative number. A cost above 1 is refused even when enough are free: with 3 at most and 1
    // in use, cost 1 passes and cost 2 does not.
    const int64_t free = m_maximum > m_inUse ? int64_t{m_maximum} - m_inUse : 0;
    return cost <= 1 && free >= cost;
}

float CProfessionVemmaro::GetBarFraction() const {
    // Covers a maximum of 0 as well, so neither the unsigned subtraction can wrap nor the division
    // meet 0. The bar shows the free share: 1 in use of 4 gives 0.75.
    if (m_inUse >= m_maximum)
        return 0.0f;
    return static_cast<float>(m_maximum - m_inUse) / static_cast<float>(m_maximum);
}

bool CProfessionVemmaro::IsProfessionSlotUsable(uint32_t slotIndex) const {
    return ProfessionSlotWithin(slotIndex, CHAR_PROFESSION_SLOT_LAST);
}

const Content::ISkillPaletteDef* CProfessionVemmaro::GetProfessionPalette() const {
    return ProfessionPaletteNamed(s_paletteVemmaro);
}

// ---- Necromancer ----

bool CProfessionNecro::CanPayCost(int32_t cost) const {
    // Compares shares, not amounts: 30 of 120 is 0.25, which covers a cost of 25 but not 26. An
    // unusable maximum gives a share of 0, and then only a cost of 0 or less can be paid.
    return GetBarFraction() >= static_cast<float>(cost) / 100.0f;
}

bool CProfessionNecro::IsProfessionSlotUsable(uint32_t slotIndex) const {
    return slotIndex == CHAR_PROFESSION_SLOT_FIRST;
}

const Content::ISkillPaletteDef* CProfessionNecro::GetProfessionPalette() const {
    return ProfessionPaletteNamed(s_paletteNecro);
}

// The current value comes first here, while the integer setters of the other kinds take the
// maximum first; swapped arguments would still compile.
void CProfessionNecro::SetValues(float current, float maximum) {
    m_maximum = maximum;
    m_current = current > maximum ? maximum : current;
    // The negated test also stores 0 for a NaN current and for a maximum below 0.
    if (!(m_current > 0.0f))
        m_current = 0.0f;
}

// ---- Monster ----

bool CProfessionMonster::CanPayCost(int32_t) const {
    ASSERT_ALWAYS("false");
    return false;
}

}  // namespace CharClient
