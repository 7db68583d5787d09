/*
 * Maps names to numeric content types along two separate paths. Element names lose their "Def"
 * suffix and go through the type-name table, while the type names of values go through the row
 * table, which a case-blind dictionary indexes. Both tables are built from the constant arrays
 * below on first request and then shared. CContentElementTypes puts a small memory in front of the
 * element path, so a parser that meets the same names again skips the copy and the lookup.
 */
#include "Game/Content/ContentTypes.h"

#include "Core/Basics/Str.h"
#include "Core/Basics/StrPtr.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"

#include <iterator>

namespace Content {

namespace {

// Listed by number, with gaps: 118, 133, 138, 144, 145 and 147 have no name, so no element can
// have those types. An element such as "EnumDef" therefore ends up as a subrecord.
const TTokenPair<char16_t> s_typeNamePairs[] = {
    {u"Achievement", 0}, {u"AchievementCategory", 1}, {u"Cinematic", 2}, {u"Collection", 3},
    {u"Color", 4}, {u"Companion", 5}, {u"Continent", 6}, {u"CraftingRecipe", 7},
    {u"DungeonRewards", 8}, {u"EmblemImageList", 9}, {u"Emote", 10},
    {u"CashShopAccountUpgrade", 11}, {u"GuildPermission", 12}, {u"GuildUpgrade", 13},
    {u"Hint", 14}, {u"InstanceEntry", 15}, {u"Item", 16}, {u"ItemUpgrade", 17},
    {u"LimitedCinematic", 18}, {u"Mail", 19}, {u"Map", 20}, {u"MapLayout", 21}, {u"Minipet", 22},
    {u"MinipetBattleOrder", 23}, {u"VorlaithEntry", 24}, {u"PointOfInterest", 25},
    {u"Progress", 26}, {u"Quest", 27}, {u"Region", 28}, {u"Sector", 29}, {u"Skill", 30},
    {u"SkillPalette", 31}, {u"Species", 32}, {u"Survey", 33}, {u"SurveyGroup", 34},
    {u"TaskSubRegionCommon", 35}, {u"Title", 36}, {u"Trait", 37}, {u"World", 38}, {u"Wvw", 39},
    {u"WvwObjective", 40}, {u"WvwObjectiveBonus", 41}, {u"WvwObjectiveUpgradeLine", 42},
    {u"WvwSerializationWrapper", 43}, {u"WvwSiegeNode", 44}, {u"AchievementRotation", 45},
    {u"Action", 46}, {u"Activity", 47}, {u"Affinity", 48}, {u"AttackCombo", 49}, {u"Audio", 50},
    {u"Behavior", 51}, {u"BehaviorPackage", 52}, {u"Camera", 53}, {u"CharCreateConfig", 54},
    {u"CharLoadout", 55}, {u"Chatter", 56}, {u"ColorPalette", 57}, {u"Condition", 58},
    {u"Configuration", 59}, {u"Conversation", 60}, {u"CostFunction", 61}, {u"Counter", 62},
    {u"CreatureGroup", 63}, {u"Developer", 64}, {u"Effect", 65}, {u"AudioZone", 66},
    {u"Decal", 67}, {u"LightZone", 68}, {u"EnvZone", 69}, {u"Event", 70}, {u"EventGroup", 71},
    {u"Family", 72}, {u"FamilyGroup", 73}, {u"Function", 74}, {u"PlacedGadget", 75},
    {u"SpawnedGadget", 76}, {u"ItemCrest", 77}, {u"ItemDefault", 78},
    {u"LimitedCinematicAnimation", 79}, {u"Location", 80}, {u"Lurk", 81}, {u"MadLib", 82},
    {u"MadLibPreset", 83}, {u"MapAudioToken", 84}, {u"MapCinematic", 85}, {u"MapDetails", 86},
    {u"MapOverlay", 87}, {u"Marker", 88}, {u"Path", 89}, {u"Profession", 90},
    {u"ProgressCategory", 91}, {u"Pvp", 92}, {u"PvpGameConfig", 93}, {u"PvpScore", 94},
    {u"PvpStat", 95}, {u"QuestGoalObjectives", 96}, {u"Race", 97}, {u"Rail", 98},
    {u"RewardTable", 99}, {u"Scene", 100}, {u"Script", 101}, {u"Shard", 102}, {u"Situation", 103},
    {u"SkillChallenge", 104}, {u"Spawn", 105}, {u"SpeciesArchetype", 106},
    {u"SummonedCreature", 107}, {u"TableFloat", 108}, {u"TableInt", 109}, {u"TaskRegion", 110},
    {u"Team", 111}, {u"Timer", 112}, {u"Transformation", 113}, {u"Trigger", 114},
    {u"Tripwire", 115}, {u"Vendor", 116}, {u"Boolean", 117}, {u"Flags", 119}, {u"Integer", 120},
    {u"IntegerPair", 121}, {u"IntegerRange", 122}, {u"Number", 123}, {u"NumberPair", 124},
    {u"NumberRange", 125}, {u"Point3d", 126}, {u"String", 127}, {u"Text", 128}, {u"Time", 129},
    {u"TimeOfDay", 130}, {u"Token32", 131}, {u"Token64", 132}, {u"BuffEvalData", 134},
    {u"BuffInstance", 135}, {u"Combatant", 136}, {u"GuildId", 137}, {u"SkillExecuteData", 139},
    {u"Spell", 140}, {u"Strike", 141}, {u"Character", 142}, {u"EventObjective", 143},
    {u"MadLibAnswer", 146}, {u"QuestStep", 148}, {u"ScriptHandler", 149}, {u"ScriptInstance", 150},
    {u"TaskSubRegion", 151},
};
// ContentTypeNameTableGet passes the constant as the length of this array, so the two must change
// together; a pair added or removed alone stops the build here.
static_assert(std::size(s_typeNamePairs) == CONTENT_TYPE_NAME_COUNT);

// The constant part of a row. The hash and the token table are worked out when CTypeTableData is
// built.
struct TypeRowSource {
    const char16_t* name;
    uint32_t type;
};

// Unlike the type-name table, many names may share one type: AnimationRoleCode, AnimationToneCode
// and Token64 are all 132. The two lists also differ in what they hold: Gadget (144) has a row
// here but no type name, so "GadgetDef" is a subrecord, while World has a type name and no row.
// Names must differ by more than ASCII case, and their order is the index that GetRow takes.
const TypeRowSource s_typeRows[] = {
    {u"AnimationRoleCode", 132}, {u"AnimationToneCode", 132}, {u"Achievement", 0},
    {u"AchievementCategory", 1}, {u"AchievementRotation", 45}, {u"Action", 46}, {u"Activity", 47},
    {u"Affinity", 48}, {u"AiTargetType", 118}, {u"AttackCombo", 49}, {u"AttackComboAreaType", 118},
    {u"Audio", 50}, {u"AudioFilePath", 127}, {u"AudioZone", 66}, {u"Behavior", 51},
    {u"BehaviorPackage", 52}, {u"BehaviorPackageLeashType", 118}, {u"Boolean", 117},
    {u"BuffEvalData", 134}, {u"BuffInstance", 135}, {u"BuffRemoveReason", 118},
    {u"BuffTargetType", 118}, {u"BuffType", 118}, {u"Character", 142}, {u"CharAttributeType", 118},
    {u"CharEquipSlot", 118}, {u"CharLoadout", 55}, {u"CharMoveType", 118},
    {u"CharProfessionStateType", 118}, {u"CharProfessionType", 118}, {u"CharRaceType", 118},
    {u"CharResurrectionType", 118}, {u"CharTransformationType", 118}, {u"Chatter", 56},
    {u"ChatterLineType", 118}, {u"Cinematic", 2}, {u"Collection", 3}, {u"Color", 4},
    {u"ColorPalette", 57}, {u"Combatant", 136}, {u"Companion", 5}, {u"CompanionType", 118},
    {u"ComparisonType", 118}, {u"Condition", 58}, {u"Conversation", 60},
    {u"ConversationPlayerGroupType", 118}, {u"CostFunction", 61}, {u"Counter", 62},
    {u"CraftingDisciplineType", 118}, {u"CreatureGroup", 63}, {u"DamageType", 118}, {u"Decal", 67},
    {u"Developer", 64}, {u"DiplomacyAttributeRequirement", 118}, {u"DiplomacyType", 118},
    {u"DungeonRewards", 8}, {u"Effect", 65}, {u"Emote", 10}, {u"EnvZone", 69}, {u"Event", 70},
    {u"EventGroup", 71}, {u"EventObjective", 143}, {u"EventResultType", 118}, {u"Family", 72},
    {u"FamilyGroup", 73}, {u"FollowFormationType", 118}, {u"Function", 74}, {u"Gadget", 144},
    {u"GadgetType", 118}, {u"GenderType", 118}, {u"GuildId", 137}, {u"GuildPermission", 12},
    {u"GuildUpgrade", 13}, {u"Hint", 14}, {u"InstanceEntry", 15}, {u"Integer", 120},
    {u"IntegerPair", 121}, {u"IntegerRange", 122}, {u"Item", 16}, {u"ItemConsumableType", 118},
    {u"ItemContainerType", 118}, {u"ItemGizmoType", 118}, {u"ItemToolType", 118},
    {u"ItemCrest", 77}, {u"ItemDefault", 78}, {u"ItemType", 118}, {u"ItemUpgrade", 17},
    {u"KillFlags", 119}, {u"LightZone", 68}, {u"LimitedCinematic", 18},
    {u"LimitedCinematicAnimation", 79}, {u"Location", 80}, {u"Lurk", 81}, {u"MadLib", 82},
    {u"MadLibAnswer", 146}, {u"MadLibPreset", 83}, {u"MapAudioToken", 84}, {u"MapCinematic", 85},
    {u"Mail", 19}, {u"Map", 20}, {u"MapDetails", 86}, {u"MapOverlay", 87}, {u"MapType", 118},
    {u"Marker", 88}, {u"Minipet", 22}, {u"MinipetBattleKeywordFlags", 119},
    {u"MinipetBattleOrder", 23}, {u"MissileFlags", 119}, {u"MissileType", 118},
    {u"MoveToTargetType", 118}, {u"VorlaithEntry", 24}, {u"Number", 123}, {u"NumberPair", 124},
    {u"NumberRange", 125}, {u"ObjectiveType", 118}, {u"Path", 89}, {u"ParticipationLevel", 118},
    {u"PlacedGadget", 75}, {u"Point3d", 126}, {u"PointOfInterest", 25}, {u"PopupMessageType", 118},
    {u"Profession", 90}, {u"Progress", 26}, {u"ProgressBitMaskBit", 147},
    {u"ProgressCategory", 91}, {u"ProgressCompletionType", 118}, {u"ProgressLifetimeFlags", 118},
    {u"PvpScore", 94}, {u"PvpStat", 95}, {u"Quest", 27}, {u"QuestGoalObjectives", 96},
    {u"QuestStep", 148}, {u"Rail", 98}, {u"RewardTable", 99}, {u"RewardTableCategoryType", 118},
    {u"RewardTableType", 118}, {u"Scene", 100}, {u"Script", 101}, {u"ScriptHandler", 149},
    {u"ScriptHandlerResumePolicy", 118}, {u"ScriptInstance", 150}, {u"Sector", 29},
    {u"Shard", 102}, {u"SiegeType", 118}, {u"Skill", 30}, {u"SkillChallenge", 104},
    {u"SkillEffectOrient", 118}, {u"SkillExecuteData", 139}, {u"SkillPalette", 31},
    {u"SkillSlotType", 118}, {u"Spawn", 105}, {u"SpawnedGadget", 76}, {u"Species", 32},
    {u"SpeciesArchetype", 106}, {u"Spell", 140}, {u"SpellCreationFlags", 119}, {u"Strike", 141},
    {u"StrikeType", 118}, {u"String", 127}, {u"SummonedCreature", 107}, {u"Survey", 33},
    {u"SurveyGroup", 34}, {u"TaskRegion", 110}, {u"TaskSubRegion", 151}, {u"Team", 111},
    {u"Text", 128}, {u"Time", 129}, {u"TimeOfDay", 130}, {u"TimeOfDayPeriod", 118},
    {u"Timer", 112}, {u"Title", 36}, {u"Token32", 131}, {u"Token64", 132}, {u"Trait", 37},
    {u"Transformation", 113}, {u"Trigger", 114}, {u"Tripwire", 115}, {u"UiAnchorPoint", 118},
    {u"Vendor", 116}, {u"VendorServiceType", 118}, {u"WeaponType", 118}, {u"WvwObjective", 40},
    {u"WvwObjectiveBonus", 41}, {u"WvwObjectiveUpgradeLine", 42}, {u"WvwObjectiveType", 118},
    {u"WvwSerializationWrapper", 43}, {u"WvwSiegeNode", 44}, {u"WvwTeamId", 118},
};
// The constructor below copies exactly CONTENT_TYPE_ROW_COUNT entries: with fewer it would read
// past the array, with more it would leave the last ones out.
static_assert(std::size(s_typeRows) == CONTENT_TYPE_ROW_COUNT);

// The token table of an enumeration or flag row: the schema's table of the
// row's name; the tool type shares the container type's words.
const CTokenTable* TypeRowTokenTable(const TypeRowSource& row) {
    // Tested before any lookup, so that a plain row such as Item gets null even if the schema
    // should have a table of that name.
    if (row.type != CONTENT_TYPE_ENUM && row.type != CONTENT_TYPE_FLAGS)
        return nullptr;
    if (!StrCmp(row.name, u"ItemToolType"))
        return ContentTokenTableFind(u"ItemContainerType");
    return ContentTokenTableFind(row.name);
}

}  // namespace

// A type name as a key: hashed and compared without regard to ASCII case.
struct TypeNameKey {
    // Only the pointer is held, so the text must outlive a dictionary entry made from it. The rows
    // use string literals, which last as long as the program; the key made in CTypeTable::Find is
    // needed only during the call.
    const char16_t* text;

    bool operator==(const TypeNameKey& other) const { return !StrCmpI(text, other.text); }
};

// Has to ignore case just as operator== does. With a hash that saw case, "integer" and "Integer"
// would be equal keys with different hashes, and the lookup could miss the row.
inline uint32_t HashValue(const TypeNameKey& key) {
    return StrHashI(key.text);
}

// Holds the rows and the index over them. The dictionary's values point into m_rows of the same
// object, so the object has to stay where it was built: a copy's dictionary would still point to
// the first object's rows. CTypeTable keeps it on the heap and forbids copying itself.
class CTypeTableData {
public:
    CTypeTableData() : m_defDictionary(2 * CONTENT_TYPE_ROW_COUNT) {
        for (unsigned index = 0; index < CONTENT_TYPE_ROW_COUNT; ++index) {
            const TypeRowSource& source = s_typeRows[index];
            // The values follow the member order of CnTypeName. The hash and the type are both
            // uint32_t, so swapping them in either place would still compile and give wrong rows.
            m_rows[index] = {source.name, CStrPtr::Hash(source.name), source.type,
                             TypeRowTokenTable(source)};
        }
        for (const CnTypeName& row : m_rows) {
            // Duplicates are judged without regard to case, as the key compares: a new row "item"
            // beside "Item" is caught here.
            ASSERTMSG(!m_defDictionary.Contains({row.typeStr}),
                      "!m_defDictionary.Contains(def[index].typeStr)");
            // Stores the address of the element in m_rows, hence the loop by reference; the
            // address of a loop copy would dangle after each step.
            m_defDictionary.Set({row.typeStr}, &row);
        }
    }

    CnTypeName m_rows[CONTENT_TYPE_ROW_COUNT];
    mutable TDictionary<TypeNameKey, const CnTypeName*> m_defDictionary;
};

CTypeTable::CTypeTable() : m_data(new CTypeTableData) {}

// Defined here because the header only declares CTypeTableData, and the delete needs the full type
// to run its destructor.
CTypeTable::~CTypeTable() {
    delete m_data;
}

const CnTypeName* CTypeTable::Find(const char16_t* name) const {
    // The key's hash and comparison read the text, so null is turned away before a key is made. An
    // empty name goes on to the dictionary and finds no row.
    if (!name)
        return nullptr;
    // The dictionary answers with a pointer to its stored value, itself a pointer to a row. Null
    // at the outer level means that the name is not there.
    const CnTypeName* const* row = m_data->m_defDictionary.Find({name});
    return row ? *row : nullptr;
}

unsigned CTypeTable::GetRowCount() const {
    return CONTENT_TYPE_ROW_COUNT;
}

const CnTypeName& CTypeTable::GetRow(unsigned index) const {
    ASSERT(index < CONTENT_TYPE_ROW_COUNT);
    // Where the assertion lets the program go on, an index out of range yields row 0: 188 gives
    // AnimationRoleCode. The reference returned thus always names a real row.
    return m_data->m_rows[index < CONTENT_TYPE_ROW_COUNT ? index : 0];
}

const CTypeTable& ContentTypeTableGet() {
    // Built on the first call, and the language guards that step against concurrent callers.
    // Building asks ContentTokenTableFind for the table of each enumeration and flag row, and the
    // answer is kept: a row that got null then stays null.
    static const CTypeTable s_table;
    return s_table;
}

const CTokenTable& ContentTypeNameTableGet() {
    static const CTokenTable s_names(CONTENT_TYPE_NAME_COUNT, s_typeNamePairs);
    return s_names;
}

uint32_t ContentTypeFromElementName(const char16_t* elementName) {
    if (!elementName)
        return CONTENT_TYPE_SUBRECORD;
    // A copy, because the suffix is cut off in place below. It also applies the length limit: a
    // longer name is judged by its first 39 characters, and its own "Def" beyond them no longer
    // counts.
    char16_t name[CONTENT_ELEMENT_NAME_CHARS];
    StrCopy(name, elementName, CONTENT_ELEMENT_NAME_CHARS);
    const unsigned length = StrLen(name);
    // The length test must come first. The length is unsigned, so for "De" the subtraction 2 - 3
    // would wrap and the comparison would read outside the buffer.
    if (length < 3 || StrCmp(name + length - 3, u"Def"))
        return CONTENT_TYPE_SUBRECORD;
    // "ItemDef" has length 7, so name[4] becomes the terminator and "Item" remains, which is 16.
    // "Def" alone leaves an empty name, which the table does not hold.
    name[length - 3] = 0;
    int type = -1;
    if (!ContentTypeNameTableGet().Find(name, &type))
        return CONTENT_TYPE_SUBRECORD;
    return uint32_t(type);
}

// Looks through the kept names first and resolves and stores only on a miss. Subrecord answers are
// kept as well, since most of the cost is the same for them. Null goes straight to the lookup:
// there is no text to compare or to store.
uint32_t CContentElementTypes::Get(const char16_t* elementName) {
    if (!elementName)
        return ContentTypeFromElementName(elementName);
    // Entries from m_count on have never been written, as m_entries has no initial values, so the
    // search must stop there.
    for (unsigned index = 0; index < m_count; ++index) {
        // An exact comparison gives "ItemDef" and "ITEMDef" an entry each, with the same type in
        // both.
        if (!StrCmp(m_entries[index].name, elementName))
            return m_entries[index].type;
    }
    // A longer name is kept cut to its first 39 characters, which give it
    // its type: the cut name has the same one.
    const uint32_t type = ContentTypeFromElementName(elementName);
    // The entries form a ring: the one replaced is the one stored longest ago, and a hit does not
    // renew it. After eight new names m_next is back at 0, so the ninth overwrites the first while
    // m_count stays at 8.
    Entry& entry = m_entries[m_next];
    StrCopy(entry.name, elementName, CONTENT_ELEMENT_NAME_CHARS);
    entry.type = type;
    m_next = (m_next + 1) % KEPT;
    m_count = m_count < KEPT ? m_count + 1 : m_count;
    return type;
}

}  // namespace Content
