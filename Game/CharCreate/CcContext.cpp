/*
 * Holds the record of the character being created and turns it into a creation request. Begin
 * draws a random starting character, the setters change it, and Create checks and sends it; End
 * drops it together with the dyes, preset and preview. Changing race, sex or profession chooses
 * and applies a preset again, and a new race also resets the level. Biography answers live as
 * answer ids plus a bitmap of answered questions, and lookups filter them by the current race and
 * profession. Without a record, accessors assert and return a fallback, and setters change
 * nothing.
 */
#include "Game/CharCreate/CcContextInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MsnMsg.h"
#include "Game/Param/Param.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace CharCreate {

namespace {

constexpr uint32_t CC_CONTENT_TYPE_MAD_LIB = 82;
constexpr uint32_t CC_ANSWER_GROW = 256;
constexpr uint32_t CC_ANSWERED_GROW = 64;

// The same three races that CcIsRaceSelectable accepts; keep both in step, or Begin could draw a
// race the selection does not offer.
constexpr uint32_t CC_BEGIN_RACES[] = {CHAR_RACE_KREVV, CHAR_RACE_HUMAN, CHAR_RACE_JOTVAR};
// Vemmaro is never drawn.
constexpr uint32_t CC_BEGIN_PROFESSIONS[] = {
    CHAR_PROFESSION_VIROZUZORIDA, CHAR_PROFESSION_RANGER,   CHAR_PROFESSION_NECROMANCER, CHAR_PROFESSION_WARRIOR,
    CHAR_PROFESSION_VIZUDOVO,     CHAR_PROFESSION_ENGINEER, CHAR_PROFESSION_THIEF,
};
// The appearance bytes a request must have set.
constexpr uint32_t CC_REQUIRED_APPEARANCE[] = {2, 4, 12, 14, 16, 28, 30, 31, 32};
// The race's own biography question, by race.
constexpr const char16_t* CC_RACE_QUESTIONS[CHAR_RACES] = {
    u"Race Tiblet", u"Race Krevv", u"Race Human", u"Race Jotvar", u"Race Fernling",
};
// The profession's biography question, by profession (none for 0 and 9).
constexpr const char16_t* CC_PROFESSION_QUESTIONS[CHAR_PROFESSIONS] = {
    nullptr,
    u"Profession Vizudovo",
    u"Profession Warrior",
    u"Profession Engineer",
    u"Profession Ranger",
    u"Profession Thief",
    u"Profession Virozuzorida",
    u"Profession Vemmaro",
    u"Profession Necromancer",
    nullptr,
};

bool CcDemo() {
    return ParamGetFlag(PARAM_FLAG_DEMO) != 0;
}

bool CcPvpDemo() {
    return ParamGetFlag(PARAM_FLAG_PVPDEMO) != 0;
}

// Null without a content context. Exactly one definition of this type is expected, so the search
// starts at cursor 0 and takes a single result. The cast relies on the type constant matching
// IMadLibDef.
const Content::IMadLibDef* CcMadLib() {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return nullptr;
    ASSERTMSG(content->GetCount(CC_CONTENT_TYPE_MAD_LIB) == 1,
              "ContentContext()->Count(Content::CONTENT_TYPE_MAD_LIB) == 1");
    uint32_t cursor = 0;
    return static_cast<const Content::IMadLibDef*>(content->GetNext(CC_CONTENT_TYPE_MAD_LIB, &cursor));
}

// Ids past the end of the array count as unset, so the bitmap need only reach the highest answered
// id. Id 70 is bit 6 of word 2 and reads false while the array has two words or fewer.
bool CcHasBit(const TFArray<uint32_t>& bits, uint32_t id) {
    return id / 32 < bits.Count() && (bits[id / 32] & (1u << (id % 32)));
}

}  // namespace

CContext::CContext() = default;

CContext::~CContext() {
    End();
}

// Asserts and also returns the result, so callers still back out when the assertion does not stop
// the program. Use HasData to ask quietly whether a record exists.
bool CContext::CheckData() const {
    ASSERTMSG(m_data, "m_data");
    return m_data != nullptr;
}

// Reads the record without a check of its own, so callers must have passed CheckData first. The
// answer depends on the current race and profession and can change with either.
bool CContext::IsAllowed(uint32_t flags) const {
    return !CharShowFlagsExcludes(flags, m_data->appearance[CHAR_APPEARANCE_RACE], m_data->profession);
}

// --- Lifecycle -----------------------------------------------------------------

void CContext::Begin() {
    ASSERTMSG(!m_data, "!m_data");
    if (m_data)
        return;
    // Plain new leaves the byte array, level, name and profession uninitialised, so each is filled
    // below before anything reads it.
    m_data = new CcData;
    std::memset(m_data->appearance, 0, sizeof(m_data->appearance));
    // A placeholder above the permitted range. SetLevel ignores an invalid starting level, in
    // which case this value stays and Create refuses the record.
    m_data->level = 0xFFFFFFFFu;
    m_data->answerIds.SetGrowSize(CC_ANSWER_GROW);
    m_data->answered.SetGrowSize(CC_ANSWERED_GROW);
    m_data->name[0] = 0;
    m_data->profession = CC_PROFESSION_UNSET;

    // The lowest random bit gives 0 or 1, the two values below CHAR_SEX_NONE that SetSex accepts
    // too.
    const uint32_t sex = RandomGetUnsigned() & 1;
    m_data->appearance[CHAR_APPEARANCE_SEX] = uint8_t(sex);
    SetTextGender(sex);
    // The demo fixes the race to human, while sex and profession stay random.
    const uint32_t race = CcDemo() ? CHAR_RACE_HUMAN : CC_BEGIN_RACES[RandomGetUnsigned() % std::size(CC_BEGIN_RACES)];
    m_data->appearance[CHAR_APPEARANCE_RACE] = uint8_t(race);
    m_data->profession = CC_BEGIN_PROFESSIONS[RandomGetUnsigned() % std::size(CC_BEGIN_PROFESSIONS)];
    // Sex, race and profession are all stored by now, as they are when the setters call this.
    // ApplyPreset must follow ChoosePreset so that it works with the new choice.
    ChoosePreset();
    SetLevel(ConstCharGetStartingLevel(race, CcDemo(), CcPvpDemo()));
    ApplyPreset();
}

// Can be called repeatedly or with no record, since deleting null does nothing; Reset and the
// destructor both come here. The record is already gone when ReleasePreview runs, so that method
// must not depend on m_data.
void CContext::End() {
    std::memset(m_dyes, 0, sizeof(m_dyes));
    m_preset = nullptr;
    delete m_data;
    m_data = nullptr;
    ReleasePreview();
}

// The text gender is held outside the record, so whoever stores a new sex has to call this as
// well. The language refresh comes second so that it sees the new gender.
void CContext::SetTextGender(uint32_t sex) {
    TextSetFemale(sex == CHAR_SEX_FEMALE);
    FrameRefreshLanguage();
}

// --- The record ------------------------------------------------------------------

uint8_t CContext::GetAppearance(uint32_t index) {
    ASSERTMSG(index < CHAR_APPEARANCES, "appearance < CHAR_APPEARANCES");
    if (!CheckData() || index >= CHAR_APPEARANCES)
        return INVALID_APPEARANCE;
    return m_data->appearance[index];
}

void CContext::CopyAppearance(CharAppearance* appearance) {
    if (!CheckData())
        return;
    std::memcpy(appearance->m_bytes, m_data->appearance, CHAR_APPEARANCES);
}

// Writes the raw byte without checking its value. Race and sex are bytes of this array too, but
// changing them here skips the level, text gender and preset updates that SetRace and SetSex make.
void CContext::SetAppearance(uint32_t index, uint8_t value) {
    ASSERTMSG(index < CHAR_APPEARANCES, "appearance < CHAR_APPEARANCES");
    if (!CheckData() || index >= CHAR_APPEARANCES)
        return;
    m_data->appearance[index] = value;
}

uint32_t CContext::GetLevel() {
    return CheckData() ? m_data->level : 0;
}

// An invalid level leaves the old one in place. Zero is refused, which lets GetLevel use it to
// mean that there is no record.
void CContext::SetLevel(uint32_t level) {
    ASSERTMSG(level != 0, "level != 0");
    ASSERTMSG(level <= CHAR_MAX_LEVEL_PLAYER, "level <= CHAR_MAX_LEVEL_PLAYER");
    if (!CheckData() || level == 0 || level > CHAR_MAX_LEVEL_PLAYER)
        return;
    m_data->level = level;
}

const char16_t* CContext::GetName() {
    return CheckData() ? m_data->name : nullptr;
}

// Null counts as an empty name, and a refused name leaves the previous one unchanged. The buffer
// has 20 characters including the terminator, so 19 fit and 20 are refused.
void CContext::SetName(const char16_t* name) {
    const uint32_t nameLength = name ? StrLen(name) : 0;
    ASSERTMSG(nameLength != 0, "nameLength != 0");
    ASSERTMSG(nameLength < CC_NAME_LENGTH, "nameLength < GAME_CHAR_NAME_LENGTH");
    if (!CheckData() || nameLength == 0 || nameLength >= CC_NAME_LENGTH)
        return;
    StrCopy(m_data->name, name, CC_NAME_LENGTH);
}

uint32_t CContext::GetProfession() {
    return CheckData() ? m_data->profession : CC_PROFESSION_UNSET;
}

// Without a record this gives CHAR_RACES, one past the last valid race, so callers' range checks
// reject it.
uint32_t CContext::GetRace() {
    return CheckData() ? m_data->appearance[CHAR_APPEARANCE_RACE] : uint32_t(CHAR_RACES);
}

uint32_t CContext::GetSex() {
    return CheckData() ? m_data->appearance[CHAR_APPEARANCE_SEX] : uint32_t(CHAR_SEX_NONE);
}

// Choosing the current race again does nothing, so it neither resets the level nor reapplies a
// preset. A real change overwrites a level set earlier through SetLevel, because the starting
// level depends on race and demo mode.
void CContext::SetRace(uint32_t race) {
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    if (!CheckData() || race >= CHAR_RACES || race == GetRace())
        return;
    m_data->appearance[CHAR_APPEARANCE_RACE] = uint8_t(race);
    SetLevel(ConstCharGetStartingLevel(race, CcDemo(), CcPvpDemo()));
    ChoosePreset();
    ApplyPreset();
}

void CContext::SetSex(uint32_t sex) {
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    ASSERTMSG(sex != CHAR_SEX_NONE, "sex != CHAR_SEX_NONE");
    if (!CheckData() || sex >= CHAR_SEX_NONE || sex == GetSex())
        return;
    m_data->appearance[CHAR_APPEARANCE_SEX] = uint8_t(sex);
    SetTextGender(sex);
    ChoosePreset();
    ApplyPreset();
}

void CContext::SetProfession(uint32_t profession) {
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    if (!CheckData() || profession >= CHAR_PROFESSIONS || profession == m_data->profession)
        return;
    m_data->profession = profession;
    ChoosePreset();
    ApplyPreset();
}

// --- Biography -------------------------------------------------------------------

const TFArray<uint8_t>& CContext::GetAnswers() {
    static const TFArray<uint8_t> s_none;
    return CheckData() ? m_data->answerIds : s_none;
}

const TFArray<uint32_t>& CContext::GetAnsweredQuestions() {
    static const TFArray<uint32_t> s_none;
    return CheckData() ? m_data->answered : s_none;
}

// The ids must already be in ascending order, because SetAnswer finds its insertion point by
// binary search. Pass the matching bitmap to SetAnsweredQuestions too: SetAnswer looks for an old
// answer to replace only when the question's bit is set.
void CContext::SetAnswers(const TFArray<uint8_t>& answerIds) {
    if (CheckData())
        m_data->answerIds = answerIds;
}

void CContext::SetAnsweredQuestions(const TFArray<uint32_t>& answered) {
    if (CheckData())
        m_data->answered = answered;
}

void CContext::SetAnswer(const Content::IMadLibQuestion* question, const Content::IMadLibAnswer* answer) {
    if (!CheckData() || !question || !answer)
        return;
    TFArray<uint8_t>& ids = m_data->answerIds;
    const uint32_t questionId = uint32_t(question->GetId());
    // A question keeps one answer, so the earlier one is removed before the new one goes in. The
    // id list does not say which question an id belongs to, hence the search through this
    // question's answers.
    if (CcHasBit(m_data->answered, questionId)) {
        for (uint32_t index = 0; index < question->GetAnswerCount(); ++index) {
            const Content::IMadLibAnswer* old = question->GetAnswer(index);
            const uint8_t* found = old ? std::find(ids.begin(), ids.end(), uint8_t(old->GetId())) : ids.end();
            if (found != ids.end()) {
                ids.Delete(unsigned(found - ids.begin()));
                break;
            }
        }
    }
    const uint32_t word = questionId / 32;
    // The bitmap grows on demand, and the added words are zeroed so that skipped questions read as
    // unanswered. Question 37 needs word 1, bit 5: with one word present, the count becomes 2 and
    // word 1 starts at 0.
    if (word >= m_data->answered.Count()) {
        const uint32_t oldCount = m_data->answered.Count();
        m_data->answered.SetCount(word + 1);
        std::fill(m_data->answered.begin() + oldCount, m_data->answered.end(), 0u);
    }
    m_data->answered[word] |= 1u << (questionId % 32);
    const uint8_t id = uint8_t(answer->GetId());
    // Inserting at the lower bound keeps the order: 12 added to 3, 9, 20 goes to index 2 and gives
    // 3, 9, 12, 20.
    ids.Insert(unsigned(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin()), id);
}

// Filtering happens on reading, so a stored answer stops being reported once the current race or
// profession excludes it or its question. Ids are compared as single bytes, the form in which
// SetAnswer stores them.
const Content::IMadLibAnswer* CContext::GetAnswer(const Content::IMadLibQuestion* question) {
    if (!CheckData() || !question || !IsAllowed(question->GetFlags()))
        return nullptr;
    for (const uint8_t id : m_data->answerIds) {
        for (uint32_t index = 0; index < question->GetAnswerCount(); ++index) {
            const Content::IMadLibAnswer* answer = question->GetAnswer(index);
            if (answer && IsAllowed(answer->GetFlags()) && uint8_t(answer->GetId()) == id)
                return answer;
        }
    }
    return nullptr;
}

const Content::IMadLibAnswer* CContext::PickRandomAnswer(const Content::IMadLibQuestion* question) {
    if (!CheckData() || !question || !IsAllowed(question->GetFlags()))
        return nullptr;
    // Gathering the allowed answers first gives the draw a dense range. If answers 0, 2 and 5 are
    // allowed, a remainder of 1 picks answer 2. The choice goes through SetAnswer, so it replaces
    // any earlier one.
    TFArray<const Content::IMadLibAnswer*> allowed;
    for (uint32_t index = 0; index < question->GetAnswerCount(); ++index) {
        const Content::IMadLibAnswer* answer = question->GetAnswer(index);
        if (answer && IsAllowed(answer->GetFlags()))
            allowed.Add(answer);
    }
    if (!allowed.Count())
        return nullptr;
    const Content::IMadLibAnswer* answer = allowed[RandomGetUnsigned() % allowed.Count()];
    SetAnswer(question, answer);
    return answer;
}

const Content::IMadLibAnswer* CContext::GetAnswerByQuestionName(const char16_t* name,
                                                                const Content::IMadLibQuestion** question) {
    const Content::IMadLibDef* madLib = CcMadLib();
    const Content::IMadLibQuestion* found = nullptr;
    for (uint32_t index = 0; madLib && name && !found && index < madLib->GetQuestionCount(); ++index) {
        const Content::IMadLibQuestion* candidate = madLib->GetQuestion(index);
        if (candidate && candidate->GetName().m_str && !StrCmpI(candidate->GetName().m_str, name))
            found = candidate;
    }
    // The question is handed out even if it has no answer, so a null result with a non-null
    // question means unanswered or excluded.
    if (question)
        *question = found;
    return found ? GetAnswer(found) : nullptr;
}

// Returns the answer's position within its question, not its id. 0 means either the first answer
// or none at all, and callers cannot tell these apart.
uint32_t CContext::GetAnswerIndex(const char16_t* questionName) {
    const Content::IMadLibQuestion* question = nullptr;
    const Content::IMadLibAnswer* answer = GetAnswerByQuestionName(questionName, &question);
    for (uint32_t index = 0; answer && index < question->GetAnswerCount(); ++index)
        if (question->GetAnswer(index) == answer)
            return index;
    return 0;
}

const Content::ICompanionDef* CContext::GetRangerCompanion() {
    if (!CheckData() || m_data->profession != CHAR_PROFESSION_RANGER)
        return nullptr;
    const uint32_t answer = GetAnswerIndex(CC_PROFESSION_QUESTIONS[CHAR_PROFESSION_RANGER]);
    return ConstCharMadlibGetCompanion(GetRace(), m_data->level, answer);
}

// Any kind other than CC_QUESTION_ITEM_PROFESSION is treated as the race question. Professions 0
// and 9 have no question, so they assert and give null. An unanswered question still yields a
// lookup, using answer index 0.
const Content::IItemDef* CContext::GetQuestionItem(uint32_t kind, uint32_t equipSlot) {
    if (!CheckData())
        return nullptr;
    const uint32_t race = GetRace();
    const uint32_t profession = m_data->profession;
    const char16_t* question = nullptr;
    if (kind == CC_QUESTION_ITEM_PROFESSION) {
        question = profession < CHAR_PROFESSIONS ? CC_PROFESSION_QUESTIONS[profession] : nullptr;
        if (!question)
            ASSERT_ALWAYS("No valid case for switch variable 'GetProfession()'");
    } else {
        question = race < CHAR_RACES ? CC_RACE_QUESTIONS[race] : nullptr;
        if (!question)
            ASSERT_ALWAYS("No valid case for switch variable 'GetRace()'");
    }
    if (!question)
        return nullptr;
    return ConstCharMadlibGetItem(kind, equipSlot, race, profession, m_data->level, GetAnswerIndex(question));
}

// --- The request -------------------------------------------------------------------

bool CContext::Create() {
    if (!CheckData())
        return false;
    bool valid = true;
    // Failures accumulate instead of returning at once, so every broken rule is asserted in one
    // attempt. Once valid is false, it stays false.
    const auto check = [&valid](bool condition, const char* text) {
        ASSERTMSG(condition, text);
        valid = valid && condition;
    };
    for (const uint32_t index : CC_REQUIRED_APPEARANCE)
        check(m_data->appearance[index] != INVALID_APPEARANCE, "appearanceValue != INVALID_APPEARANCE");
    check(m_data->appearance[CHAR_APPEARANCE_RACE] < CHAR_RACES, "appearanceValue < CHAR_RACES");
    check(m_data->appearance[CHAR_APPEARANCE_SEX] < CHAR_SEXES, "appearanceValue < CHAR_SEXES");
    check(m_data->appearance[CHAR_APPEARANCE_SEX] != CHAR_SEX_NONE, "appearanceValue != CHAR_SEX_NONE");
    check(m_data->level != 0, "m_data->level != 0");
    check(m_data->level <= CHAR_MAX_LEVEL_PLAYER, "m_data->level <= CHAR_MAX_LEVEL_PLAYER");
    const uint32_t nameLength = StrLen(m_data->name);
    // Begin leaves the name empty, so a new record cannot be sent until SetName has succeeded.
    check(nameLength != 0, "nameLength != 0");
    check(nameLength < CC_NAME_LENGTH, "nameLength < GAME_CHAR_NAME_LENGTH");
    check(m_data->profession < CHAR_PROFESSIONS, "m_data->profession < CHAR_PROFESSIONS");
    if (!valid) {
        LogMsg(LOG_SEVERITY_ERROR, "CharCreate: the character is not complete; no creation request sent");
        return false;
    }

    uint32_t demoFlags = 0;
    // The PvP flag is added only on top of the demo flag; by itself the PvP parameter has no
    // effect here. The demo mode message goes out before the creation request.
    if (CcDemo()) {
        demoFlags = MSN_DEMO_FLAG_DEMO | (CcPvpDemo() ? uint32_t(MSN_DEMO_FLAG_PVP_DEMO) : 0u);
        MsCliSendDemoMode();
    }
    // The name and answer ids are passed as pointers into the record, so it must stay alive and
    // unchanged during the send call. The appearance bytes and dye values are copied.
    MsnCharacterCreate create{};
    create.name = m_data->name;
    std::memcpy(create.appearance, m_data->appearance, CHAR_APPEARANCES);
    create.profession = m_data->profession;
    create.level = m_data->level;
    create.demoFlags = demoFlags;
    create.answerIdCount = m_data->answerIds.Count();
    create.answerIds = m_data->answerIds.Ptr();
    static_assert(MSN_MSG_CREATE_VALUES == 6 * CC_DYE_CHANNELS);
    // The copy starts at the chest row and runs on through the next five equipment slots: 6 rows
    // of 4 channels, 24 colour ids. It therefore depends on the order of the slot numbers, and
    // dyes in other slots are not sent.
    std::memcpy(create.values, m_dyes[CHAR_EQUIP_SLOT_ARMOR_CHEST], sizeof(create.values));
    return MsCliSendCharacterCreate(create);
}

}  // namespace CharCreate

// The object is built on the first call and shared by all callers. It starts without a record, so
// Begin must run before the record is used.
ICharCreateContext* CcContextGet() {
    static CharCreate::CContext s_context;
    return &s_context;
}

bool CcIsRaceSelectable(uint32_t race) {
    return race == CHAR_RACE_KREVV || race == CHAR_RACE_HUMAN || race == CHAR_RACE_JOTVAR;
}

// Accepts every value without a range check, including Vemmaro, which Begin never draws.
bool CcIsProfessionSelectable(uint32_t) {
    return true;
}

// The page test comes first: question 3 is hidden on page 2 whatever its flags, and on page 3 the
// flags decide.
bool CcIsQuestionHidden(uint32_t questionFlags, uint32_t race, uint32_t profession, uint32_t page,
                        uint32_t questionIndex) {
    return questionIndex != page || CharShowFlagsExcludes(questionFlags, race, profession);
}
