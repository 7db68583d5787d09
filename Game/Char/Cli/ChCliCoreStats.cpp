/*
 * Holds one character's stat values and tells listeners when they change. Apart from SetScale, a
 * setter stores its input, logging or refusing bad values, and then runs Check methods that
 * compare the stored values with m_announced and broadcast the old value on a difference.
 * Effective attributes and attribute maximums are broadcast only once the owner is finalized;
 * until then the difference stays in place for CreationFinalized to send. The object also listens
 * to the owner's inventory from finalization until either of the two is destroyed, and inventory
 * events run the attribute checks again.
 */
#include "Game/Char/Cli/ChCliCoreStats.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Const/ConstLevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using CharClient::CCoreStats;

// The listener name the core stats use with their character's inventory.
const char s_chCliCoreStatsListenerName[] = "Core Stats";

// Texts of the conditions that failed, shared by the getter and the setter of the same array so
// that both name the array concerned.
const char s_chCliCoreStatsNone[] = "attribute != CHAR_ATTRIBUTE_NONE";
const char s_chCliCoreStatsReportedBound[] = "attribute < arrsize(m_reportedAttributes)";
const char s_chCliCoreStatsEarnedBound[] = "attribute < arrsize(m_earnedAttributes)";
const char s_chCliCoreStatsEffectiveBound[] = "attribute < arrsize(m_effectiveAttributes)";

void ChCliCoreStatsReport(const char* text) {
    LogMsg(LOG_SEVERITY_ERROR, "%s", text);
}

// Why the attribute index is not one of 1..7, or null when it is.
const char* ChCliCoreStatsAttributeFault(uint32_t attribute, const char* boundText) {
    // Index 0 has a slot in the arrays but stands for no attribute, so it is refused with its own
    // text. Index 8 gets boundText, and 1 to 7 give null.
    if (attribute == CharClient::CHAR_ATTRIBUTE_NONE)
        return s_chCliCoreStatsNone;
    return attribute < CHAR_ATTRIBUTES ? nullptr : boundText;
}

// A caller's index: a bad one is an assertion.
bool ChCliCoreStatsReadable(uint32_t attribute, const char* boundText) {
    const char* fault = ChCliCoreStatsAttributeFault(attribute, boundText);
    if (fault)
        ASSERT_ALWAYS(fault);
    // The result is still returned after the assertion, so a getter answers 0 and does not read
    // outside its array if execution goes on.
    return !fault;
}

// The server's index: a bad one is an error line.
bool ChCliCoreStatsStorable(uint32_t attribute, const char* boundText) {
    const char* fault = ChCliCoreStatsAttributeFault(attribute, boundText);
    if (fault)
        ChCliCoreStatsReport(fault);
    return !fault;
}

// The level as the level tables read it.
uint32_t ChCliCoreStatsTableLevel(uint32_t level) {
    // StoreLevel already refuses levels past the tables; the cap keeps the lookup in range by
    // itself as well. Level 0, the value before any record arrives, passes through unchanged.
    return std::min<uint32_t>(level, CONST_LEVEL_MAX);
}

// Compares a value with what was announced; on a change calls announce
// with the announced value and then takes the new one as announced.
template <class T, class F>
void ChCliCoreStatsAnnounce(T current, T* announced, F announce) {
    // m_announced starts zeroed like the stats, so a first value of 0 sends no event.
    if (current == *announced)
        return;
    // The old value is copied because the announced one is overwritten before listeners are
    // called. Going from level 10 to 11, listeners receive 10 while GetLevel already answers 11,
    // and a listener that causes the same check again finds both equal and starts no second event.
    const T previous = *announced;
    *announced = current;
    announce(previous);
}

}  // namespace

namespace CharClient {

CCoreStats::CCoreStats(CCharacter* owner) : m_ownerCharacter(owner) {
    // If the owner is not finalized yet, registering is left to CreationFinalized.
    if (IsFinalized())
        RegisterInventory();
}

CCoreStats::~CCoreStats() {
    // Listeners are told first, while the stats can still be read. The inventory was given this
    // object's pointer, so it must be removed there before the object is gone.
    m_notifyList.BroadcastDestroyed(&ICoreStatsNotify::OnCoreStatsDestroyed, m_ownerCharacter);
    UnregisterInventory();
}

//============================================================================
// Queries
//============================================================================

float CCoreStats::GetScale() const {
    const uint32_t scale = m_appearance[CHAR_APPEARANCE_SCALE];
    // A byte past the maximum can be stored, so it is caught here and answers normal size instead
    // of growing past 1.1.
    if (scale > CHAR_APPEARANCE_SCALE_MAX)
        return 1.0f;
    const float low = 1.0f - 0.1f;
    const float high = 1.0f + 0.1f;
    // Linear from 0.9 to 1.1 over the 15 steps: byte 6 gives 0.9 + 6 * 0.2 / 15 = 0.98. No byte
    // gives exactly 1.0 by this formula, since the middle would be 7.5.
    return low + float(scale) * (high - low) / float(CHAR_APPEARANCE_SCALE_MAX);
}

uint32_t CCoreStats::GetReportedAttribute(uint32_t attribute) const {
    return ChCliCoreStatsReadable(attribute, s_chCliCoreStatsReportedBound) ? m_reportedAttributes[attribute] : 0;
}

uint32_t CCoreStats::GetAttributeMax() const {
    // The maximum follows m_level, not the effective level, and is the same for each attribute.
    if (m_ownerCharacter->IsPlayer())
        return ConstPlayerAttributeMaxForLevel(ChCliCoreStatsTableLevel(m_level));
    if (m_ownerCharacter->IsMonster())
        return 0xFFFFFFFFu;
    ChCliCoreStatsReport("IsPlayer() || IsMonster()");
    return 0;
}

uint32_t CCoreStats::GetEarnedAttribute(uint32_t attribute) const {
    return ChCliCoreStatsReadable(attribute, s_chCliCoreStatsEarnedBound) ? m_earnedAttributes[attribute] : 0;
}

uint32_t CCoreStats::GetEffectiveAttribute(uint32_t attribute) const {
    return ChCliCoreStatsReadable(attribute, s_chCliCoreStatsEffectiveBound) ? m_effectiveAttributes[attribute] : 0;
}

int32_t CCoreStats::GetEarnedAttributeAboveBase(uint32_t attribute) const {
    if (!ChCliCoreStatsReadable(attribute, s_chCliCoreStatsEarnedBound))
        return 0;
    const uint32_t base = ConstCharAttributeGetPlayerBase(ChCliCoreStatsTableLevel(m_level), attribute);
    // Subtracting in 64 bits lets the result go below zero without unsigned wraparound: 30 earned
    // against a base of 37 gives -7.
    return int32_t(int64_t(m_earnedAttributes[attribute]) - int64_t(base));
}

float CCoreStats::GetPersonality(uint32_t index) const {
    ASSERTMSG(index < CHAR_PERSONALITY_VALUES, "index < arrsize(m_personality)");
    return index < CHAR_PERSONALITY_VALUES ? m_personality[index] : 0.0f;
}

void CCoreStats::SetScale(uint32_t scale) {
    ASSERTMSG(scale <= CHAR_APPEARANCE_SCALE_MAX, "scale <= CHAR_APPEARANCE_SCALE_MAX");
    // Capping at 255 before the cast keeps a large value out of range: 256 would otherwise wrap to
    // 0 and read as 0.9, while 255 makes GetScale answer 1.0. As no check runs, m_announced keeps
    // the old byte, and the next SetAppearance compares against that.
    m_appearance[CHAR_APPEARANCE_SCALE] = uint8_t(std::min<uint32_t>(scale, UINT8_MAX));
}

//============================================================================
// Setters
//============================================================================

void CCoreStats::SetBasics(const CoreStatsBasics& basics) {
    // Each setter broadcasts before the next one stores, so a listener called for the new level
    // still reads the previous effective level and profession.
    SetAppearance(basics.appearance);
    SetLevel(basics.level);
    SetEffectiveLevel(basics.effectiveLevel);
    SetProfession(basics.profession);
}

void CCoreStats::SetRecord(const CoreStatsRecord& record) {
    SetBasics(record.basics);
    SetExperience(record.experience, CORE_STATS_RECORD_SOURCE, CORE_STATS_RECORD_REASON);
    SetKarma(record.karma);
    SetPersonality(record.personality[0], record.personality[1], record.personality[2]);
    // Entry 0 is skipped because the setters would refuse it with an error line. Listeners called
    // during the loop see later attributes with their old values.
    for (uint32_t attribute = CHAR_ATTRIBUTE_POWER; attribute < CHAR_ATTRIBUTES; ++attribute) {
        const CoreStatsAttributeValues& values = record.attributes[attribute];
        SetEarnedAttribute(attribute, values.earned);
        SetReportedAttribute(attribute, values.reported);
        SetEffectiveAttribute(attribute, values.effective);
    }
}

void CCoreStats::SetEffectiveAndReportedAttribute(uint32_t attribute, uint32_t effective, uint32_t reported) {
    // The two setters check the index separately, so a bad one such as 8 logs two lines, one for
    // each array.
    SetEffectiveAttribute(attribute, effective);
    SetReportedAttribute(attribute, reported);
}

void CCoreStats::SetAppearance(const uint8_t (&appearance)[CHAR_APPEARANCES]) {
    std::memcpy(m_appearance, appearance, CHAR_APPEARANCES);
    CheckAppearance();
}

void CCoreStats::SetReportedAttribute(uint32_t attribute, uint32_t value) {
    if (!ChCliCoreStatsStorable(attribute, s_chCliCoreStatsReportedBound))
        return;
    m_reportedAttributes[attribute] = value;
    CheckReportedAttribute(attribute);
}

void CCoreStats::SetEarnedAttribute(uint32_t attribute, uint32_t value) {
    if (!ChCliCoreStatsStorable(attribute, s_chCliCoreStatsEarnedBound))
        return;
    m_earnedAttributes[attribute] = value;
    CheckEarnedAttribute(attribute);
    // The effective value is not computed from the earned one here; this check only sends an
    // effective value that still differs from the announced one.
    CheckEffectiveAttribute(attribute);
}

void CCoreStats::SetEffectiveAttribute(uint32_t attribute, uint32_t value) {
    if (!ChCliCoreStatsStorable(attribute, s_chCliCoreStatsEffectiveBound))
        return;
    m_effectiveAttributes[attribute] = value;
    CheckEffectiveAttribute(attribute);
}

void CCoreStats::SetLevel(uint32_t level) {
    // A refused level leaves the old one in place and sends nothing.
    if (!StoreLevel(level, &m_level))
        return;
    CheckLevel();
    CheckLevelDerived();
}

void CCoreStats::SetEffectiveLevel(uint32_t level) {
    if (StoreLevel(level, &m_effectiveLevel))
        CheckLevelDerived();
}

void CCoreStats::SetProfession(uint32_t profession) {
    m_profession = profession;
    CheckProfession();
    // GetAttributeMax does not read the profession, so these checks send only differences that are
    // still waiting.
    CheckAttributes(&CCoreStats::CheckAttributeMax);
    CheckAttributes(&CCoreStats::CheckEffectiveAttribute);
}

void CCoreStats::SetExperience(uint32_t experience, uint32_t source, uint32_t reason) {
    m_experience = experience;
    // Source and reason are not stored; they travel only with this event and are dropped when the
    // experience is unchanged.
    CheckExperience(source, reason);
}

void CCoreStats::SetKarma(uint32_t karma) {
    if (karma > CHAR_KARMA_MAX)
        ChCliCoreStatsReport("karma <= CHAR_KARMA_MAX");
    m_karma = karma;
    CheckKarma();
}

void CCoreStats::SetPersonality(float value0, float value1, float value2) {
    // One bad value refuses all three, so the stored set stays consistent. A NaN must not get in:
    // it never equals itself, so CheckPersonality would find a change on every call.
    if (!std::isfinite(value0) || !std::isfinite(value1) || !std::isfinite(value2)) {
        ChCliCoreStatsReport("std::isfinite(personality)");
        return;
    }
    m_personality[0] = value0;
    m_personality[1] = value1;
    m_personality[2] = value2;
    CheckPersonality();
}

// A level past the character's maximum is kept; one past the level tables
// is not.
bool CCoreStats::StoreLevel(uint32_t level, uint32_t* stored) {
    // Level 0 is logged but still stored, as this test does not return.
    if (!level)
        ChCliCoreStatsReport("level >= 1");
    if (m_ownerCharacter->IsPlayer() && level > CHAR_MAX_LEVEL_PLAYER)
        ChCliCoreStatsReport("level <= CHAR_MAX_LEVEL_PLAYER");
    else if (!m_ownerCharacter->IsPlayer() && level > CHAR_MAX_LEVEL_MONSTER)
        ChCliCoreStatsReport("level <= CHAR_MAX_LEVEL_MONSTER");
    // This is the only limit that refuses the level, because the level is later used to read the
    // tables. The caller's field is untouched and false tells it to skip the checks.
    if (level > CONST_LEVEL_MAX) {
        ChCliCoreStatsReport("level < arrsize(s_playerAttributeMaxLut)");
        return false;
    }
    *stored = level;
    return true;
}

//============================================================================
// Creation and the inventory
//============================================================================

void CCoreStats::CreationFinalized() {
    // Must run only after the owner reports itself finalized, or the maximum and effective checks
    // below return early. It also expects that the constructor has not registered already.
    ASSERTMSG(!m_registeredInventory, "!m_registeredInventory");
    if (!m_registeredInventory)
        RegisterInventory();
    CheckAttributes(&CCoreStats::CheckReportedAttribute);
    CheckAttributes(&CCoreStats::CheckAttributeMax);
    // If an effective value went from 0 to 100 and then 120 before finalization, listeners get a
    // single event here, with 0 as the previous value.
    CheckAttributes(&CCoreStats::CheckEffectiveAttribute);
}

bool CCoreStats::IsFinalized() const {
    return m_ownerCharacter->IsFinalized();
}

void CCoreStats::RegisterInventory() {
    // The pointer is kept so that the listener is later removed from the same inventory it was
    // added to. A null inventory is accepted and leaves nothing registered.
    m_registeredInventory = m_ownerCharacter->GetInventory();
    if (m_registeredInventory)
        m_registeredInventory->AddNotify(this, s_chCliCoreStatsListenerName);
}

void CCoreStats::UnregisterInventory() {
    if (m_registeredInventory)
        m_registeredInventory->RemoveNotify(this, s_chCliCoreStatsListenerName);
    // Clearing the pointer makes a second call harmless, as when the inventory is destroyed first
    // and this object later.
    m_registeredInventory = nullptr;
}

void CCoreStats::CheckOwner(const CCharacter* character) const {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
}

void CCoreStats::OnItemEquipped(CCharacter* owner, uint32_t) {
    // Slot arguments are not used by the handler, so zeros stand in for them.
    OnActiveWeaponSetChanged(owner, 0, 0);
}

void CCoreStats::OnItemUnequipped(CCharacter* owner, ItemClient::CItem*, uint32_t) {
    OnActiveWeaponSetChanged(owner, 0, 0);
}

void CCoreStats::OnActiveWeaponSetChanged(CCharacter* owner, uint32_t, uint32_t) {
    CheckOwner(owner);
    // No stored value changes here; the checks compare against m_announced and stay silent where
    // nothing differs.
    CheckAttributes(&CCoreStats::CheckReportedAttribute);
    CheckAttributes(&CCoreStats::CheckEffectiveAttribute);
}

void CCoreStats::OnInventoryDestroyed(CCharacter* owner) {
    CheckOwner(owner);
    ASSERTMSG(m_registeredInventory, "m_registeredInventory");
    // Drops the pointer now so that the destructor does not reach into a destroyed inventory.
    UnregisterInventory();
}

//============================================================================
// Announcing changes
//============================================================================

void CCoreStats::CheckAppearance() {
    if (!std::memcmp(m_appearance, m_announced.appearance, CHAR_APPEARANCES))
        return;
    // Listeners get a pointer into m_announced itself, so the new bytes may be copied in only
    // after the broadcast. A listener that needs the old bytes later must copy them during the
    // call.
    m_notifyList.Broadcast(&ICoreStatsNotify::OnAppearanceChanged, m_ownerCharacter,
                           static_cast<const uint8_t*>(m_announced.appearance));
    std::memcpy(m_announced.appearance, m_appearance, CHAR_APPEARANCES);
}

void CCoreStats::CheckReportedAttribute(uint32_t attribute) {
    ChCliCoreStatsAnnounce(m_reportedAttributes[attribute], &m_announced.reportedAttributes[attribute],
                           [&](uint32_t previous) {
                               m_notifyList.Broadcast(&ICoreStatsNotify::OnReportedAttributeChanged,
                                                      m_ownerCharacter, attribute, previous);
                           });
}

void CCoreStats::CheckEarnedAttribute(uint32_t attribute) {
    ChCliCoreStatsAnnounce(m_earnedAttributes[attribute], &m_announced.earnedAttributes[attribute],
                           [&](uint32_t previous) {
                               m_notifyList.Broadcast(&ICoreStatsNotify::OnEarnedAttributeChanged,
                                                      m_ownerCharacter, attribute, previous);
                           });
}

void CCoreStats::CheckEffectiveAttribute(uint32_t attribute) {
    // Returning before the comparison leaves m_announced untouched, which is what keeps the change
    // pending until the owner is finalized.
    if (!IsFinalized())
        return;
    ChCliCoreStatsAnnounce(m_effectiveAttributes[attribute], &m_announced.effectiveAttributes[attribute],
                           [&](uint32_t previous) {
                               m_notifyList.Broadcast(&ICoreStatsNotify::OnEffectiveAttributeChanged,
                                                      m_ownerCharacter, attribute, previous);
                           });
}

void CCoreStats::CheckAttributeMax(uint32_t attribute) {
    if (!IsFinalized())
        return;
    // The same maximum is tracked once for each attribute, so a level that changes it sends seven
    // events. For a monster the value is constant, so it is announced once, with 0 as the previous
    // value.
    ChCliCoreStatsAnnounce(GetAttributeMax(), &m_announced.attributeMax[attribute], [&](uint32_t previous) {
        m_notifyList.Broadcast(&ICoreStatsNotify::OnAttributeMaxChanged, m_ownerCharacter, attribute, previous);
    });
}

void CCoreStats::CheckLevel() {
    ChCliCoreStatsAnnounce(m_level, &m_announced.level, [&](uint32_t previous) {
        m_notifyList.Broadcast(&ICoreStatsNotify::OnLevelChanged, m_ownerCharacter, previous);
    });
}

void CCoreStats::CheckEffectiveLevel() {
    ChCliCoreStatsAnnounce(m_effectiveLevel, &m_announced.effectiveLevel, [&](uint32_t previous) {
        m_notifyList.Broadcast(&ICoreStatsNotify::OnEffectiveLevelChanged, m_ownerCharacter, previous);
    });
}

void CCoreStats::CheckExperience(uint32_t source, uint32_t reason) {
    ChCliCoreStatsAnnounce(m_experience, &m_announced.experience, [&](uint32_t previous) {
        m_notifyList.Broadcast(&ICoreStatsNotify::OnExperienceChanged, m_ownerCharacter, previous, source, reason);
    });
}

void CCoreStats::CheckKarma() {
    ChCliCoreStatsAnnounce(m_karma, &m_announced.karma, [&](uint32_t previous) {
        m_notifyList.Broadcast(&ICoreStatsNotify::OnKarmaChanged, m_ownerCharacter, previous);
    });
}

void CCoreStats::CheckProfession() {
    ChCliCoreStatsAnnounce(m_profession, &m_announced.profession, [&](uint32_t previous) {
        m_notifyList.Broadcast(&ICoreStatsNotify::OnProfessionChanged, m_ownerCharacter, previous);
    });
}

// All three announced values go out together.
void CCoreStats::CheckPersonality() {
    float* announced = m_announced.personality;
    if (std::equal(m_personality, m_personality + CHAR_PERSONALITY_VALUES, announced))
        return;
    // The old values are passed from m_announced, so the copy has to follow the broadcast.
    m_notifyList.Broadcast(&ICoreStatsNotify::OnPersonalityChanged, m_ownerCharacter, announced[0], announced[1],
                           announced[2]);
    std::copy(m_personality, m_personality + CHAR_PERSONALITY_VALUES, announced);
}

// Takes the check as a member pointer so that one loop over attributes 1 to 7 serves all the
// attribute checks; slot 0 is never visited.
void CCoreStats::CheckAttributes(void (CCoreStats::*check)(uint32_t)) {
    for (uint32_t attribute = CHAR_ATTRIBUTE_POWER; attribute < CHAR_ATTRIBUTES; ++attribute)
        (this->*check)(attribute);
}

// What follows a change of the level or the effective level.
void CCoreStats::CheckLevelDerived() {
    // After SetLevel this usually finds nothing, since SetEffectiveLevel runs its own check. The
    // level events go out before those for the attributes.
    CheckEffectiveLevel();
    CheckAttributes(&CCoreStats::CheckAttributeMax);
    CheckAttributes(&CCoreStats::CheckEffectiveAttribute);
}

}  // namespace CharClient
