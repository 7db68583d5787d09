// Skill fact lines over generated skills: the input picks, from a pool of
// content pieces (fact types, value types, value texts of every kind and
// size, script parameter references, buff references, attributes, area and
// interact types), the records of a few skills written as one document,
// then the stats snapshot, the base damage multiplier and the palettes'
// weapon types. The document is read under the content schema and every
// fact line of every skill is evaluated, with the skill's own property
// lines, also after raw fact, area and interact types past their tables.
// Whatever the content, no assertion fires, every text is a valid coded
// text and every number shown is finite.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Widgets/SkillDescription/SkillFact.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void SkillFactFuzzAssert(const char*, const char*, unsigned) {
    abort();
}

// A client context (texts are coded there), once for the run.
struct CSkillFactFuzzSetup {
    CSkillFactFuzzSetup() {
        ErrorSetAssertRecorder(SkillFactFuzzAssert);
        PropContextSet(m_context);
    }
    ~CSkillFactFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CSkillFactFuzzSetup(const CSkillFactFuzzSetup&) = delete;
    CSkillFactFuzzSetup& operator=(const CSkillFactFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

// The input, read a byte at a time; 0 once it is used up.
class CSkillFactFuzzInput {
public:
    CSkillFactFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Word() {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | Byte();
        return word;
    }
    template <size_t N>
    const char* Pick(const char* const (&pool)[N]) {
        return pool[Byte() % N];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char* const s_factTypes[] = {
    "AdjustByAttributeAndLevelHealing", "AdrenalineAdjust", "AttributeAdjustGood", "Buff", "DistanceBlowout",
    "DistanceGeneric", "DistanceKnockback", "HealthAdjustHealing", "InitiativeAdjust", "LifeForceAdjust",
    "NumberGeneric", "NumberTargets", "PercentGeneric", "Radius", "StrikeDamage", "TimeDaze", "TimeDuration",
    "TimeFloat", "TimeGeneric", "TimeKnockdown", "TimeSink", "TimeStun"};
const char* const s_valueTypes[] = {"Integer", "Number", "Time", "IntegerPair", "IntegerRange", "Skill", "Boolean"};
const char* const s_valueTexts[] = {"0",     "1",      "-1",     "2",    "7",      "8",      "-30",  "0.75",
                                    "2.5",   "10.499", "10.5",   "1e30", "-1e30",  "1e-30",  "nan",  "inf",
                                    "-inf",  "2147483647", "-2147483648", "99999999", "0,-30", "10,45", "$reach",
                                    "$missing", "$REACH", "Fuzz.Skills.S0", "Fuzz.Skills.S1", "Fuzz.Skills.S2",
                                    "1:30.5", "4000000000"};
// Each fact type's data kind, and each kind's fields ("" is the single
// Value).
const uint8_t s_factKinds[] = {0, 5, 1, 2, 3, 3, 3, 4, 5, 6, 5, 5, 6, 3, 7, 8, 8, 8, 8, 8, 8, 8};
const std::vector<std::vector<const char*>> s_kindFields = {
    {"Base", "AttributeBonusAttribute", "AttributeBonusMultiplier", "LevelBonusExponent", "LevelBonusMultiplier",
     "HitCount"},
    {"AdjustRange", "Attribute"},
    {"ApplyCount", "Buff", "Duration", "Tier"},
    {""},
    {"Base", "BonusAttribute", "BonusMultiplier", "HitCount"},
    {""},
    {""},
    {"DamageAdjust", "DamageMultiply", "HitCount"},
    {""},
};
const char* const s_briefFields[] = {"Base", "AttributeBonusAttribute", "AttributeBonusMultiplier",
                                     "LevelBonusExponent", "LevelBonusMultiplier", "DisplayMultiplier",
                                     "PulsePeriod"};
const char* const s_areaTypes[] = {"Air", "Fire", "Water", "Spectral"};
const char* const s_interactTypes[] = {"AOE", "Leap", "Whirl", "None"};

std::string SkillFactFuzzValue(CSkillFactFuzzInput& in, const std::string& field) {
    const std::string type = in.Pick(s_valueTypes);
    const std::string text = in.Pick(s_valueTexts);
    return " " + field + "Type='" + type + "' " + field + "Value='" + text + "'";
}

// One skill: an ability or a buff with a brief, a script parameter Reach,
// up to four facts of any type with any of the pool's fields.
std::string SkillFactFuzzSkill(CSkillFactFuzzInput& in, uint32_t index) {
    const bool buff = in.Byte() & 1;
    std::string facts;
    const uint32_t factCount = in.Byte() % 5;
    for (uint32_t f = 0; f < factCount; ++f) {
        const uint32_t type = in.Byte() % std::size(s_factTypes);
        facts += std::string("<Fact Type='") + s_factTypes[type] + "'";
        for (const char* field : s_kindFields[s_factKinds[type]])
            facts += SkillFactFuzzValue(in, field);
        facts += in.Byte() & 1 ? "><TextCustomName Id='505'/></Fact>" : "/>";
    }
    const std::string script = "<Script><Param Key='Reach' Type='" + std::string(in.Pick(s_valueTypes)) +
                               "' Value='" + in.Pick(s_valueTexts) + "'/></Script>";
    const std::string name = "S" + std::to_string(index);
    std::string skill = "<SkillDef Name='" + name + "' DataId='" + std::to_string(index + 1) + "' Type='" +
                        (buff ? "Buff" : "Ability") + "' AreaType='" + in.Pick(s_areaTypes) + "' InteractType='" +
                        in.Pick(s_interactTypes) + "' Flags='" + (in.Byte() & 1 ? "BreakStun" : "BasicAttack") + "'>";
    if (buff) {
        std::string brief = "<DescriptionBrief";
        for (const char* field : s_briefFields)
            brief += SkillFactFuzzValue(in, field);
        brief += "><TextName Id='503'/><TextDescription Id='504'/></DescriptionBrief>";
        skill += "<Buff Type='Condition'><Tier>" + brief + script + "<DescriptionFull>" + facts +
                 "</DescriptionFull></Tier></Buff>";
    } else {
        skill += "<Ability RechargeTime='" + std::string(in.Pick(s_valueTexts)) + "' Range='0," +
                 in.Pick(s_valueTexts) + "'><Tier>" + script + "<Description>" + facts + "</Description></Tier></Ability>";
    }
    return skill + "</SkillDef>";
}

class CSkillFactFuzzWorld final : public ISkillFactWorld {
public:
    bool GetBaseDamageMultiplier(float* multiplier) override {
        if (!m_has)
            return false;
        *multiplier = m_multiplier;
        return true;
    }
    void GetPaletteWeaponTypes(const Content::ISkillDef*, std::vector<uint32_t>* weaponTypes) override {
        *weaponTypes = m_weaponTypes;
    }

    bool m_has = false;
    float m_multiplier = 0;
    std::vector<uint32_t> m_weaponTypes;
};

void SkillFactFuzzCheck(const SkillFactLine& line) {
    if (!std::isfinite(line.number) || !TextValidateCoded(line.text.c_str()))
        abort();
}

const Content::ISkillDescription* SkillFactFuzzDescription(const Content::ISkillDef* skill) {
    if (const Content::ISkillAbility* ability = skill->GetAbility())
        return ability->GetDescription();
    const Content::ISkillBuff* buff = skill->GetBuff();
    return buff ? buff->GetDescriptionFull() : nullptr;
}

void SkillFactFuzzEvaluate(const Content::ISkillDef* skill, const SkillDescriptionStats& stats) {
    if (const Content::ISkillDescription* description = SkillFactFuzzDescription(skill)) {
        for (uint32_t at = 0; at < description->GetFactCount(); ++at) {
            const Content::ISkillDescriptionFact* fact = description->GetFact(at);
            SkillFactFuzzCheck(SkillFactLineOfFact(skill, fact, stats));
            SkillFactFuzzCheck(SkillFactLineOfFact(nullptr, fact, stats));
        }
    }
    SkillFactFuzzCheck(SkillFactLineOfAreaType(skill->GetAreaType()));
    SkillFactFuzzCheck(SkillFactLineOfInteractType(skill->GetInteractType()));
    SkillFactFuzzCheck(SkillFactLineOfFlag(skill->GetFlags() & SKILL_FACT_FLAG_SHOWN));
    SkillFactFuzzCheck(SkillFactLineOfRange(skill));
}

// Raw types past their tables, as no document can give them.
void SkillFactFuzzBreak(CSkillFactFuzzInput& in, const Content::ISkillDef* skill) {
    auto* def = const_cast<Content::CSkillDef*>(static_cast<const Content::CSkillDef*>(skill));
    def->m_AreaType = in.Byte();
    def->m_InteractType = in.Byte();
    const Content::ISkillDescription* description = SkillFactFuzzDescription(skill);
    if (description && description->GetFactCount()) {
        auto* fact = const_cast<Content::CSkillDescriptionFact*>(
            static_cast<const Content::CSkillDescriptionFact*>(description->GetFact(0)));
        // Past the known types: a type of another kind would not match the
        // record read for the one it had.
        fact->m_Type = SKILL_FACT_TYPES + in.Byte();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CSkillFactFuzzSetup s_setup;
    CSkillFactFuzzInput in(data, size);
    const uint32_t skillCount = 1 + in.Byte() % 3;
    std::string body;
    for (uint32_t index = 0; index < skillCount; ++index)
        body += SkillFactFuzzSkill(in, index);
    ContentFixture::CDocuments documents;
    documents.Add(u"Fuzz.Skills", ContentFixture::FixtureDoc("Fuzz.Skills", body));
    const std::unique_ptr<Content::CPool> pool = ContentFixture::FixtureParseSchema(documents);
    if (!pool)
        return 0;

    SkillDescriptionStats stats;
    for (uint32_t& attribute : stats.m_effectiveAttributes)
        attribute = in.Word();
    stats.m_effectiveAttributes[0] = 0;
    stats.level = in.Word();
    stats.maxEndurance = in.Word();
    stats.isPlayer = in.Byte() & 1;
    stats.profession = in.Byte() % 12;
    CSkillFactFuzzWorld world;
    world.m_has = in.Byte() & 1;
    const uint32_t bits = in.Word();
    std::memcpy(&world.m_multiplier, &bits, sizeof(bits));
    for (uint32_t count = in.Byte() % 3; count > 0; --count)
        world.m_weaponTypes.push_back(in.Byte() % 30);
    ISkillFactWorld* previous = SkillFactSetWorld(&world);

    uint32_t cursor = 0;
    std::vector<const Content::ISkillDef*> skills;
    while (const Content::IContentDef* def = pool->GetNext(30, &cursor))
        skills.push_back(static_cast<const Content::ISkillDef*>(def));
    for (const Content::ISkillDef* skill : skills)
        SkillFactFuzzEvaluate(skill, stats);
    for (const Content::ISkillDef* skill : skills) {
        SkillFactFuzzBreak(in, skill);
        SkillFactFuzzEvaluate(skill, stats);
    }
    SkillFactSetWorld(previous);
    TextRecycleBuffers();
    return 0;
}
