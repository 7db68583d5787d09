#include "Game/Gameplay/Alert.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstKey.h"
#include "Game/Content/ContentInterfaces.h"

namespace {

// The group of each type; the types that no event raises file in the
// group of their neighbours.
constexpr uint32_t s_alertTypeGroups[ALERT_TYPES] = {0, 5, 2, 1, 5, 3, 4, 1, 3, 5, 1, 0, 5, 0, 0, 5, 5, 0, 1};

uint32_t s_alertLastId;

// Ids grow by one for every alert made, temporary ones too; 0 is never
// given, since the look-ups read it as no alert (the run's first alert
// could otherwise never be found or removed).
uint32_t AlertNextId() {
    if (++s_alertLastId == 0)
        ++s_alertLastId;
    return s_alertLastId;
}

// The display name of the first key bound to the game key; null for none.
const char16_t* AlertKeyName(uint32_t gameKey) {
    uint32_t index = 0, osKey = 0;
    if (gameKey == Alert::ALERT_KEY_NONE || !FrameEnumOsKeys(gameKey, &index, &osKey))
        return nullptr;
    return ConstKeyGetName(osKey);
}

}  // namespace

uint32_t AlertTypeGroup(uint32_t type) {
    ASSERTMSG(type < ALERT_TYPES, "No valid case for switch variable 'EAlertType'");
    return type < ALERT_TYPES ? s_alertTypeGroups[type] : ALERT_GROUPS;
}

namespace Alert {

CAlert::CAlert(uint32_t type) : m_group(AlertTypeGroup(type)), m_type(type), m_id(AlertNextId()) {}

CAlert::CAlert(uint32_t type, uint32_t group) : m_group(group), m_type(type), m_id(AlertNextId()) {
    ASSERTMSG(type < ALERT_TYPES, "No valid case for switch variable 'EAlertType'");
}

bool CAlertAchievementGeneric::IsSameAs(const IAlert& other) const {
    const IAlertAchievementGeneric* achievement = other.AsAchievementGeneric();
    return achievement && achievement->GetAchievementId() == m_achievementId;
}

CAlertError::CAlertError(const char16_t* text) : CAlert(ALERT_TYPE_ERROR), m_text(text ? text : u"") {}

bool CAlertError::IsSameAs(const IAlert& other) const {
    const IAlertError* error = other.AsError();
    return error && m_text == error->GetText();
}

CAlertGenericUpdate::CAlertGenericUpdate(const char16_t* text)
    : CAlert(ALERT_TYPE_GENERIC_UPDATE), m_text(text ? text : u"") {}

CAlertLevelUpUnlock::CAlertLevelUpUnlock(uint32_t titleTextId, uint32_t bodyTextId, uint32_t key0, uint32_t key1)
    : CAlert(ALERT_TYPE_LEVEL_UP_UNLOCK), m_titleTextId(titleTextId), m_bodyTextId(bodyTextId), m_keys{key0, key1} {
    ASSERTMSG(key0 != ALERT_KEY_NONE || key1 == ALERT_KEY_NONE, "NULL != hotKey0 || NULL == hotKey1");
}

uint32_t CAlertLevelUpUnlock::GetKey(uint32_t index) const {
    ASSERTMSG(index < 2, "index < arrsize(m_keys)");
    return index < 2 ? m_keys[index] : ALERT_KEY_NONE;
}

const char16_t* CAlertLevelUpUnlock::GetBodyText() const {
    // The player's key map may leave the first game key unbound: the body
    // then names no key rather than the second in the first one's place.
    const char16_t* key0 = AlertKeyName(m_keys[0]);
    const char16_t* key1 = key0 ? AlertKeyName(m_keys[1]) : nullptr;
    if (key0 && key1)
        return TextFormat(m_bodyTextId, TEXT_PARAM_SEGMENT1, key0, TEXT_PARAM_SEGMENT1 + 1, key1, TEXT_PARAM_END);
    if (key0)
        return TextFormat(m_bodyTextId, TEXT_PARAM_SEGMENT1, key0, TEXT_PARAM_END);
    return TextGetCoded(m_bodyTextId);
}

bool CAlertPvpGloryAward::IsSameAs(const IAlert& other) const {
    const IAlertPvpGloryAward* award = other.AsPvpGloryAward();
    return award && award->GetReason() == m_reason && award->GetStatId() == m_statId &&
           award->GetAmount() == m_amount;
}

CAlertRevealPoi::CAlertRevealPoi(const Content::IPointOfInterestDef* pointOfInterest, const char16_t* playerName)
    : CAlert(ALERT_TYPE_REVEAL_POI), m_pointOfInterest(pointOfInterest) {
    const char16_t* name = pointOfInterest ? TextFormat(pointOfInterest->GetTextName(), TEXT_PARAM_LITERAL1,
                                                        playerName ? playerName : u"Player", TEXT_PARAM_END)
                                           : nullptr;
    m_text = name ? name : u"";
}

bool CAlertRevealPoi::IsSameAs(const IAlert& other) const {
    const IAlertRevealPoi* reveal = other.AsRevealPoi();
    return reveal && m_text == reveal->GetText();
}

bool CAlertSkillChallenge::IsSameAs(const IAlert& other) const {
    const IAlertSkillChallenge* challenge = other.AsSkillChallenge();
    return challenge && challenge->GetChallengeId() == m_challengeId && challenge->GetMap() == m_map;
}

bool CAlertTask::IsSameAs(const IAlert& other) const {
    const IAlertTask* task = other.AsTask();
    return task && task->GetTask() == m_task;
}

CAlertSkillUnlock::CAlertSkillUnlock(const char16_t* skillName)
    : CAlert(ALERT_TYPE_SKILL_UNLOCK), m_text(skillName ? skillName : u"") {}

CAlertVoicedBanner::CAlertVoicedBanner(const char16_t* text, uint32_t category, uint32_t rank, uint32_t value)
    : CAlert(ALERT_TYPE_VOICED_BANNER), m_text(text ? text : u""), m_category(category), m_rank(rank), m_value(value) {}

}  // namespace Alert
