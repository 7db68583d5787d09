/*
 * Builds one shared table of field specs that tie text names to member offsets in plain structs,
 * and feeds documents through the parser with it. CSchema holds the specs and SchemaGet hands out
 * its single instance. CDocuments collects named texts, and its Input turns them into a
 * ContentParseInput that borrows both those texts and the schema. FixtureParse runs that input and
 * owns the resulting pool, while FixtureParseSchema runs the same documents with the fixture specs
 * removed. FixtureFind then reads a definition back from the pool as one of the structs declared
 * here.
 */
#pragma once
// A small schema for the parser's tests and fuzzers: a record type per group
// of field types, laid out as plain structs that begin like definitions
// (an interface word, then the header). The parser never calls the
// interface, so the fixture objects need none.

#include "Game/Content/ContentParser.h"
#include "Game/Content/ContentTokens.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ContentFixture {

using namespace Content;

// Content types the fixture reuses.
enum : uint32_t {
    // These values double as indexes into CSchema::m_specs, so each must be distinct and below
    // CONTENT_TYPES_BASIC.
    FIXTURE_ALL = 16,       // "ItemDef": every field type that may be absent
    FIXTURE_SKILL = 30,     // "SkillDef": a reference target whose sources are kept
    FIXTURE_PALETTE = 31,   // "SkillPaletteDef": a required reference to a skill
    // Zero is a real type here, so slot 0 of the spec table is filled and a type of 0 can't be
    // taken to mean "none".
    FIXTURE_DATA = 0,       // "AchievementDef": a required data id
    FIXTURE_COLOR = 4,      // "ColorDef": a required enumeration
    FIXTURE_VARIANT = 5,    // "CompanionDef": a variant
    FIXTURE_QUEST = 27,     // "QuestDef": composite names in nested records
    FIXTURE_GADGET = 75,    // "PlacedGadgetDef": a placed name
    FIXTURE_VALUE = 102,    // "ShardDef": a typed value
    FIXTURE_TREE = 89,      // "PathDef": records nested in records
    FIXTURE_REGION = 35,    // "TaskSubRegionCommonDef": a sub-region name
};

// Stands first in each definition struct under the name head, which FIXTURE_HEAD relies on to
// reach the header's name, guid and uid. Records nested inside definitions leave it out.
struct DefHead {
    const void* iface;
    ContentDefHeader header;
};

// One layout serves two fields of AllDef: the single record behind detail and the elements behind
// entries. Both go through m_entrySpec, so a change here affects both.
struct EntryRecord {
    int32_t count;
    CStrPtr label;
    Guid guid;
};

// The three point structs give array elements their stride: 8, 12 and 16 bytes with 4-byte floats.
// Single points in AllDef are bare float arrays instead.
struct Point2 { float v[2]; };
struct Point3 { float v[3]; };
struct Point4 { float v[4]; };

// Embedded by value in AllDef rather than pointed to. The spec locates it in two steps: the field
// entry gives its offset in AllDef, and m_conditionsData gives op, conditions and groups relative
// to this struct.
struct ConditionsRecord {
    const void* iface;
    uint32_t op;
    TContentArray<void*> conditions;
    TContentArray<void*> groups;
};

// Described by m_conditionSpec, which has no slot in the type table; CDocuments::Input passes it
// to the parser separately.
struct ConditionRecord {
    CStrPtr key;
};

// Members are reached through offsets taken in m_allFields, so they can be reordered freely, but a
// changed member type must still fit the field type listed there. Field names may differ from
// member names: "Entry" fills entries. "Who" and "Unused" have no member.
struct AllDef {
    DefHead head;
    uint32_t flag;
    uint8_t rgb[3];
    uint8_t rgba[4];
    char16_t letter;
    uint32_t kind;
    uint32_t flags;
    CStrPtr file;
    int32_t integer;
    TContentArray<int32_t> integers;
    int32_t intRange[2];
    int32_t int4[4];
    int32_t intPair[2];
    int32_t int3[3];
    float number;
    TContentArray<float> numbers;
    float numRange[2];
    float num4[4];
    float numPair[2];
    float point[3];
    TContentArray<Point2> points2;
    TContentArray<Point3> points3;
    float radius[4];
    TContentArray<Point4> radii;
    CStrPtr str;
    TContentArray<CStrPtr> list;
    uint32_t text;
    Time64 time;
    TimeOfDay timeOfDay;
    uint64_t token64;
    uint32_t token32;
    uint64_t big;
    void* detail;
    TContentArray<void*> entries;
    TContentArray<CStrPtr> values;
    ContentRef skill;
    TContentArray<ContentRef> skills;
    ConditionsRecord conditions;
};

struct SkillDef {
    DefHead head;
};

struct PaletteDef {
    DefHead head;
    ContentRef skill;
};

// Puts a data id inside a nested record, so that field type occurs both here and directly in
// DataDef.
struct ExtraRecord {
    uint32_t dataId;
};

struct DataDef {
    DefHead head;
    uint32_t dataId;
    void* extra;
};

struct ColorDef {
    DefHead head;
    uint32_t mode;
};

struct RoundRecord {
    float size;
};

// The type member carries the shape and body points to the record that shape calls for; Round has
// a record spec, Flat has none.
struct VariantDef {
    DefHead head;
    uint32_t type;
    void* body;
};

// Has a name and guid of its own without a DefHead, so m_stepFields lists those two entries by
// hand instead of using FIXTURE_HEAD.
struct StepRecord {
    ContentName name;
    Guid guid;
    CStrPtr stepName;
    CStrPtr objective;
    CStrPtr goal;
    CStrPtr region;
};

struct QuestDef {
    DefHead head;
    TContentArray<void*> steps;
    CStrPtr spawn;
};

struct GadgetDef {
    DefHead head;
    CStrPtr placed;
};

struct ValueDef {
    DefHead head;
    uint32_t valueType;
    ContentValue value;
};

// Holds nothing but a pointer to another node of the same layout, which lets one spec describe
// nesting of any depth.
struct TreeNode {
    void* node;
};

struct TreeDef {
    DefHead head;
    void* node;
};

struct RegionDef {
    DefHead head;
    CStrPtr region;
};

// The schema: specs by content type (null where the fixture has none).
class CSchema {
public:
    CSchema();
    // The array is indexed by content type, with null in the slots the fixture doesn't fill. It
    // belongs to the schema and lives as long as it does.
    const FieldSpec* const* Specs() const { return m_specs; }
    const FieldSpec* ConditionSpec() const { return &m_conditionSpec; }
    const CTokenTable& Kinds() const { return m_kinds; }
    const CTokenTable& FlagWords() const { return m_flagWords; }

private:
    // The members below point at one another: enum data at token tables, field entries at data and
    // specs, specs at field vectors. A copied CSchema would keep pointing into its source, so use
    // the instance from SchemaGet.
    CTokenTable m_kinds;
    CTokenTable m_flagWords;
    CTokenTable m_shapes;
    FieldEnumData m_kindData;
    FieldEnumData m_requiredData;
    FieldEnumData m_shapeData;
    FieldFlagsData m_flagsData;
    FieldStringArrayData m_valuesData;
    FieldRefData m_skillRef;
    FieldRefData m_paletteRef;
    FieldRefArrayData m_skillsRef;
    FieldNameData m_whoData;
    FieldConditionsData m_conditionsData;
    FieldVariantAlternative m_alternatives[2];
    FieldVariantData m_variantData;
    FieldValueData m_valueData;
    // These vectors own the entry arrays that the specs point into. Resizing or reassigning one
    // after its spec is made leaves that spec with a stale pointer or count.
    std::vector<FieldSpecEntry> m_entryFields, m_allFields, m_skillFields, m_paletteFields,
        m_dataFields, m_colorFields, m_roundFields, m_variantFields, m_stepFields, m_questFields,
        m_gadgetFields, m_valueFields, m_nodeFields, m_treeFields, m_regionFields,
        m_conditionFields, m_extraFields;
    // Being members, the specs have fixed addresses from the start, so field data may point at a
    // spec that the constructor fills in later.
    FieldSpec m_entrySpec, m_allSpec, m_skillSpec, m_paletteSpec, m_dataSpec, m_colorSpec,
        m_roundSpec, m_variantSpec, m_stepSpec, m_questSpec, m_gadgetSpec, m_valueSpec,
        m_nodeSpec, m_treeSpec, m_regionSpec, m_conditionSpec, m_extraSpec;
    // The initializer nulls every slot, so the constructor need only set the types it supports.
    const FieldSpec* m_specs[CONTENT_TYPES_BASIC] = {};
};

inline const CSchema& SchemaGet() {
    // Built on the first call and shared from then on, also between translation units, since the
    // function is inline. Its initialization is thread-safe under the language rules, and the
    // specs stay valid until static destruction.
    static const CSchema s_schema;
    return s_schema;
}

// The parse input of documents under the fixture schema, plain.
struct CDocuments {
    // names and texts own the document data and run in parallel: entry i of one belongs to entry i
    // of the other.
    std::vector<std::u16string> names;
    std::vector<std::string> texts;
    // namePtrs and records are rebuilt by each Input call and hold pointers into names and texts,
    // so they are only good until the next Add or Input.
    std::vector<const char16_t*> namePtrs;
    std::vector<ContentNamespaceRecord> records;
    // Filled directly by the caller and passed on as is. Input doesn't clear it, and the strings
    // pointed to must outlive the parse.
    std::vector<const char16_t*> fileRefs;

    // Copies both strings. A repeated name is kept as a further document, not merged with or
    // replacing the earlier one.
    void Add(const std::u16string& name, const std::string& text);
    // Records sorted by name, namespaces in the order added.
    ContentParseInput Input(const CPool* common = nullptr, const uint32_t* uidCounters = nullptr);
};

// ---------------------------------------------------------------------------

inline const TTokenPair<char16_t> s_kindPairs[] = {{u"Plain", 0}, {u"Common", 2}, {u"Rare", 3}};
// Each word has its own bit, so words can be combined: Finisher with Quick gives 1 | 4 = 5.
inline const TTokenPair<char16_t> s_flagPairs[] = {{u"Finisher", 1}, {u"Heavy", 2}, {u"Quick", 4}};
inline const TTokenPair<char16_t> s_shapePairs[] = {{u"Round", 0}, {u"Flat", 1}};

// offsetof yields a size_t; the cast narrows it to the 32-bit offset of a field entry and avoids a
// narrowing error inside the braced lists.
#define FIXTURE_AT(type, member) uint32_t(offsetof(type, member))
// Expands to three entries without a trailing comma, so the caller adds one when more entries
// follow. The type must have a DefHead member called head.
#define FIXTURE_HEAD(type)                                                              \
    {u"Name", FIELD_TYPE_NAME, FIXTURE_AT(type, head.header.m_name), nullptr, nullptr},      \
        {u"Guid", FIELD_TYPE_GUID, FIXTURE_AT(type, head.header.m_guid), nullptr, nullptr}, \
        {u"Uid", FIELD_TYPE_UID, FIXTURE_AT(type, head.header.m_uid), nullptr, nullptr}

// Captures the vector's data pointer and size at the time of the call, so the vector must already
// be filled and must not change afterwards. A temporary vector would leave the spec dangling.
inline FieldSpec FixtureSpec(uint32_t type, const char16_t* name, uint32_t size,
                             const std::vector<FieldSpecEntry>& fields, uint32_t flags = 0) {
    return {type, name, flags, size, nullptr, uint32_t(fields.size()), fields.data()};
}

// Fills the schema in dependency order: lookup data first, then for each record its field vector
// followed by its spec, and the type table last. Addresses of specs may be taken early, but a
// field vector must be complete before FixtureSpec reads it. The counts given to the token tables
// must match the lengths of the pair arrays.
inline CSchema::CSchema()
    : m_kinds(3, s_kindPairs), m_flagWords(3, s_flagPairs), m_shapes(2, s_shapePairs) {
    // Kind gives 2, the value of "Common" in s_kindPairs, where the two enums after it give
    // FIELD_ENUM_REQUIRED.
    m_kindData = {2, &m_kinds};
    m_requiredData = {FIELD_ENUM_REQUIRED, &m_kinds};
    m_shapeData = {FIELD_ENUM_REQUIRED, &m_shapes};
    m_flagsData = {&m_flagWords};
    m_valuesData = {u"Value", FIELD_OPTIONAL_FLAG};
    // The three reference forms all target m_skillSpec, whose contents are assigned further down;
    // only its address is needed here. They differ in flags: the single skill is optional and
    // inline, the palette's is variable and not optional, and the array sets none.
    m_skillRef = {&m_skillSpec, FIELD_REF_FLAG_OPTIONAL | FIELD_REF_FLAG_INLINE};
    m_paletteRef = {&m_skillSpec, FIELD_REF_FLAG_VARIABLE};
    m_skillsRef = {u"Name", &m_skillSpec, 0};
    m_whoData = {FIELD_OPTIONAL_FLAG};
    m_conditionsData = {FIXTURE_AT(ConditionsRecord, op), FIXTURE_AT(ConditionsRecord, conditions),
                        FIXTURE_AT(ConditionsRecord, groups)};
    // The alternatives agree with s_shapePairs in both name and position: Round is 0 and Flat is
    // 1. Keep the two lists in step when adding a shape, along with the array size and the count
    // of 2 below.
    m_alternatives[0] = {u"Round", &m_roundSpec};
    m_alternatives[1] = {u"Flat", nullptr};
    m_variantData = {u"Type", 2, m_alternatives};
    // Like the variant data above, this names a sibling field, "Type", that decides how the value
    // is to be read. ValueDef's field list therefore needs an entry of exactly that name.
    m_valueData = {u"Type"};

    m_entryFields = {
        {u"Count", FIELD_TYPE_INTEGER, FIXTURE_AT(EntryRecord, count), nullptr, nullptr},
        {u"Label", FIELD_TYPE_STRING, FIXTURE_AT(EntryRecord, label), nullptr, nullptr},
        {u"Guid", FIELD_TYPE_GUID, FIXTURE_AT(EntryRecord, guid), nullptr, nullptr},
    };
    m_entrySpec = FixtureSpec(CONTENT_TYPE_SUBRECORD, u"Entry", sizeof(EntryRecord), m_entryFields);
    m_conditionFields = {
        {u"Key", FIELD_TYPE_STRING, FIXTURE_AT(ConditionRecord, key), nullptr, nullptr},
    };
    m_conditionSpec = FixtureSpec(CONTENT_TYPE_SUBRECORD, u"Condition", sizeof(ConditionRecord),
                                  m_conditionFields);

    // Each entry gives the name in the text, the field type, the offset in AllDef, type-specific
    // data and an optional text. "Integer" is the one entry that uses the last slot, as the string
    // "7" rather than a number. "Who" and "Unused" carry offset 0 because AllDef has no storage
    // for them; that offset is the interface word, so nothing may be written through it.
    m_allFields = {
        FIXTURE_HEAD(AllDef),
        {u"Flag", FIELD_TYPE_BOOL, FIXTURE_AT(AllDef, flag), nullptr, nullptr},
        {u"Rgb", FIELD_TYPE_COLOR_RGB, FIXTURE_AT(AllDef, rgb), nullptr, nullptr},
        {u"Rgba", FIELD_TYPE_COLOR_RGBA, FIXTURE_AT(AllDef, rgba), nullptr, nullptr},
        {u"Letter", FIELD_TYPE_CHAR, FIXTURE_AT(AllDef, letter), nullptr, nullptr},
        {u"Kind", FIELD_TYPE_ENUM, FIXTURE_AT(AllDef, kind), &m_kindData, nullptr},
        {u"Flags", FIELD_TYPE_FLAGS, FIXTURE_AT(AllDef, flags), &m_flagsData, nullptr},
        {u"File", FIELD_TYPE_FILE, FIXTURE_AT(AllDef, file), nullptr, nullptr},
        {u"Integer", FIELD_TYPE_INTEGER, FIXTURE_AT(AllDef, integer), nullptr, u"7"},
        {u"Integers", FIELD_TYPE_INTEGER_ARRAY, FIXTURE_AT(AllDef, integers), nullptr, nullptr},
        {u"IntRange", FIELD_TYPE_INTEGER_RANGE, FIXTURE_AT(AllDef, intRange), nullptr, nullptr},
        {u"Int4", FIELD_TYPE_INTEGER4, FIXTURE_AT(AllDef, int4), nullptr, nullptr},
        {u"IntPair", FIELD_TYPE_INTEGER_PAIR, FIXTURE_AT(AllDef, intPair), nullptr, nullptr},
        {u"Int3", FIELD_TYPE_INTEGER3, FIXTURE_AT(AllDef, int3), nullptr, nullptr},
        {u"Number", FIELD_TYPE_NUMBER, FIXTURE_AT(AllDef, number), nullptr, nullptr},
        {u"Numbers", FIELD_TYPE_NUMBER_ARRAY, FIXTURE_AT(AllDef, numbers), nullptr, nullptr},
        {u"NumRange", FIELD_TYPE_NUMBER_RANGE, FIXTURE_AT(AllDef, numRange), nullptr, nullptr},
        {u"Num4", FIELD_TYPE_NUMBER4, FIXTURE_AT(AllDef, num4), nullptr, nullptr},
        {u"NumPair", FIELD_TYPE_NUMBER_PAIR, FIXTURE_AT(AllDef, numPair), nullptr, nullptr},
        {u"Point", FIELD_TYPE_POINT3, FIXTURE_AT(AllDef, point), nullptr, nullptr},
        {u"Points2", FIELD_TYPE_POINT2_ARRAY, FIXTURE_AT(AllDef, points2), nullptr, nullptr},
        {u"Points3", FIELD_TYPE_POINT3_ARRAY, FIXTURE_AT(AllDef, points3), nullptr, nullptr},
        {u"Radius", FIELD_TYPE_POINT3_RADIUS, FIXTURE_AT(AllDef, radius), nullptr, nullptr},
        {u"Radii", FIELD_TYPE_POINT3_RADIUS_ARRAY, FIXTURE_AT(AllDef, radii), nullptr, nullptr},
        {u"Str", FIELD_TYPE_STRING, FIXTURE_AT(AllDef, str), nullptr, nullptr},
        {u"List", FIELD_TYPE_STRING_LIST, FIXTURE_AT(AllDef, list), nullptr, nullptr},
        {u"Text", FIELD_TYPE_TEXT, FIXTURE_AT(AllDef, text), nullptr, nullptr},
        {u"Time", FIELD_TYPE_TIME, FIXTURE_AT(AllDef, time), nullptr, nullptr},
        {u"TimeOfDay", FIELD_TYPE_TIME_OF_DAY, FIXTURE_AT(AllDef, timeOfDay), nullptr, nullptr},
        {u"Token64", FIELD_TYPE_TOKEN64, FIXTURE_AT(AllDef, token64), nullptr, nullptr},
        {u"Token32", FIELD_TYPE_TOKEN32, FIXTURE_AT(AllDef, token32), nullptr, nullptr},
        {u"Big", FIELD_TYPE_UINT64, FIXTURE_AT(AllDef, big), nullptr, nullptr},
        {u"Detail", FIELD_TYPE_STRUCT, FIXTURE_AT(AllDef, detail), &m_entrySpec, nullptr},
        {u"Entry", FIELD_TYPE_STRUCT_ARRAY, FIXTURE_AT(AllDef, entries), &m_entrySpec, nullptr},
        {u"Values", FIELD_TYPE_STRING_ARRAY, FIXTURE_AT(AllDef, values), &m_valuesData, nullptr},
        {u"Skill", FIELD_TYPE_REF, FIXTURE_AT(AllDef, skill), &m_skillRef, nullptr},
        {u"Skills", FIELD_TYPE_REF_ARRAY, FIXTURE_AT(AllDef, skills), &m_skillsRef, nullptr},
        {u"Who", FIELD_TYPE_CHARACTER_NAME, 0, &m_whoData, nullptr},
        {u"Conditions", FIELD_TYPE_CONDITIONS, FIXTURE_AT(AllDef, conditions), &m_conditionsData, nullptr},
        {u"Unused", 42, 0, nullptr, nullptr},
    };
    m_allSpec = FixtureSpec(FIXTURE_ALL, u"ItemDef", sizeof(AllDef), m_allFields);

    m_skillFields = {FIXTURE_HEAD(SkillDef)};
    // The one spec built with a flag; the others take FixtureSpec's default of 0.
    m_skillSpec = FixtureSpec(FIXTURE_SKILL, u"SkillDef", sizeof(SkillDef), m_skillFields,
                              FIELD_SPEC_FLAG_TRACK_REF_SOURCES);
    m_paletteFields = {
        FIXTURE_HEAD(PaletteDef),
        {u"Skill", FIELD_TYPE_REF, FIXTURE_AT(PaletteDef, skill), &m_paletteRef, nullptr},
    };
    m_paletteSpec = FixtureSpec(FIXTURE_PALETTE, u"SkillPaletteDef", sizeof(PaletteDef), m_paletteFields);
    // The "Extra" entry takes the address of m_extraSpec before that spec is assigned a few lines
    // below, which works because the pointer isn't followed during construction.
    m_dataFields = {
        FIXTURE_HEAD(DataDef),
        {u"DataId", FIELD_TYPE_DATA_ID, FIXTURE_AT(DataDef, dataId), nullptr, nullptr},
        {u"Extra", FIELD_TYPE_STRUCT, FIXTURE_AT(DataDef, extra), &m_extraSpec, nullptr},
    };
    m_extraFields = {{u"DataId", FIELD_TYPE_DATA_ID, FIXTURE_AT(ExtraRecord, dataId), nullptr, nullptr}};
    m_extraSpec = FixtureSpec(CONTENT_TYPE_SUBRECORD, u"Extra", sizeof(ExtraRecord), m_extraFields);
    m_dataSpec = FixtureSpec(FIXTURE_DATA, u"AchievementDef", sizeof(DataDef), m_dataFields);
    m_colorFields = {
        FIXTURE_HEAD(ColorDef),
        {u"Mode", FIELD_TYPE_ENUM, FIXTURE_AT(ColorDef, mode), &m_requiredData, nullptr},
    };
    m_colorSpec = FixtureSpec(FIXTURE_COLOR, u"ColorDef", sizeof(ColorDef), m_colorFields);
    m_roundFields = {{u"Size", FIELD_TYPE_NUMBER, FIXTURE_AT(RoundRecord, size), nullptr, nullptr}};
    m_roundSpec = FixtureSpec(CONTENT_TYPE_SUBRECORD, u"RoundBody", sizeof(RoundRecord), m_roundFields);
    // "Type" is listed ahead of "Body", whose variant data refers to it by name.
    m_variantFields = {
        FIXTURE_HEAD(VariantDef),
        {u"Type", FIELD_TYPE_ENUM, FIXTURE_AT(VariantDef, type), &m_shapeData, nullptr},
        {u"Body", FIELD_TYPE_VARIANT, FIXTURE_AT(VariantDef, body), &m_variantData, nullptr},
    };
    m_variantSpec = FixtureSpec(FIXTURE_VARIANT, u"CompanionDef", sizeof(VariantDef), m_variantFields);
    m_stepFields = {
        {u"Name", FIELD_TYPE_NAME, FIXTURE_AT(StepRecord, name), nullptr, nullptr},
        {u"Guid", FIELD_TYPE_GUID, FIXTURE_AT(StepRecord, guid), nullptr, nullptr},
        {u"StepName", FIELD_TYPE_QUEST_STEP_NAME, FIXTURE_AT(StepRecord, stepName), nullptr, nullptr},
        {u"Objective", FIELD_TYPE_EVENT_OBJECTIVE_NAME, FIXTURE_AT(StepRecord, objective), nullptr, nullptr},
        {u"Goal", FIELD_TYPE_GOAL_NAME, FIXTURE_AT(StepRecord, goal), nullptr, nullptr},
        {u"Region", FIELD_TYPE_TASK_SUB_REGION_NAME, FIXTURE_AT(StepRecord, region), nullptr, nullptr},
    };
    m_stepSpec = FixtureSpec(CONTENT_TYPE_SUBRECORD, u"Step", sizeof(StepRecord), m_stepFields);
    m_questFields = {
        FIXTURE_HEAD(QuestDef),
        {u"Step", FIELD_TYPE_STRUCT_ARRAY, FIXTURE_AT(QuestDef, steps), &m_stepSpec, nullptr},
        {u"Spawn", FIELD_TYPE_SPAWN_NAME, FIXTURE_AT(QuestDef, spawn), nullptr, nullptr},
    };
    m_questSpec = FixtureSpec(FIXTURE_QUEST, u"QuestDef", sizeof(QuestDef), m_questFields);
    m_gadgetFields = {
        FIXTURE_HEAD(GadgetDef),
        {u"Placed", FIELD_TYPE_PLACED_NAME, FIXTURE_AT(GadgetDef, placed), nullptr, nullptr},
    };
    m_gadgetSpec = FixtureSpec(FIXTURE_GADGET, u"PlacedGadgetDef", sizeof(GadgetDef), m_gadgetFields);
    m_valueFields = {
        FIXTURE_HEAD(ValueDef),
        {u"Type", FIELD_TYPE_VALUE_TYPE, FIXTURE_AT(ValueDef, valueType), nullptr, nullptr},
        {u"Value", FIELD_TYPE_VALUE, FIXTURE_AT(ValueDef, value), &m_valueData, nullptr},
    };
    m_valueSpec = FixtureSpec(FIXTURE_VALUE, u"ShardDef", sizeof(ValueDef), m_valueFields);
    // The node's only field points back to the node's own spec, making the schema recursive. Code
    // that walks specs without following a document would never reach an end here.
    m_nodeFields = {{u"Node", FIELD_TYPE_STRUCT, FIXTURE_AT(TreeNode, node), &m_nodeSpec, nullptr}};
    m_nodeSpec = FixtureSpec(CONTENT_TYPE_SUBRECORD, u"Node", sizeof(TreeNode), m_nodeFields);
    m_treeFields = {
        FIXTURE_HEAD(TreeDef),
        {u"Node", FIELD_TYPE_STRUCT, FIXTURE_AT(TreeDef, node), &m_nodeSpec, nullptr},
    };
    m_treeSpec = FixtureSpec(FIXTURE_TREE, u"PathDef", sizeof(TreeDef), m_treeFields);
    m_regionFields = {
        FIXTURE_HEAD(RegionDef),
        {u"Region", FIELD_TYPE_TASK_SUB_REGION_NAME, FIXTURE_AT(RegionDef, region), nullptr, nullptr},
    };
    m_regionSpec = FixtureSpec(FIXTURE_REGION, u"TaskSubRegionCommonDef", sizeof(RegionDef), m_regionFields);

    // Indexing by the enumerators ties each slot to the type number that went into its spec. A new
    // definition type needs a line here too, or its slot stays null.
    m_specs[FIXTURE_ALL] = &m_allSpec;
    m_specs[FIXTURE_SKILL] = &m_skillSpec;
    m_specs[FIXTURE_PALETTE] = &m_paletteSpec;
    m_specs[FIXTURE_DATA] = &m_dataSpec;
    m_specs[FIXTURE_COLOR] = &m_colorSpec;
    m_specs[FIXTURE_VARIANT] = &m_variantSpec;
    m_specs[FIXTURE_QUEST] = &m_questSpec;
    m_specs[FIXTURE_GADGET] = &m_gadgetSpec;
    m_specs[FIXTURE_VALUE] = &m_valueSpec;
    m_specs[FIXTURE_TREE] = &m_treeSpec;
    m_specs[FIXTURE_REGION] = &m_regionSpec;
}

#undef FIXTURE_HEAD
#undef FIXTURE_AT

// May reallocate the vectors and move the strings, which invalidates the pointers in any input
// made earlier. Add all documents before calling Input.
inline void CDocuments::Add(const std::u16string& name, const std::string& text) {
    names.push_back(name);
    texts.push_back(text);
}

// The result borrows everything: names and texts from this object, the specs from the shared
// schema, and common and uidCounters from the caller. All of them must outlive the parse, and a
// second call invalidates the arrays of the first.
inline ContentParseInput CDocuments::Input(const CPool* common, const uint32_t* uidCounters) {
    // Without clearing, a second call would append to the first call's entries and list each
    // document twice.
    namePtrs.clear();
    records.clear();
    for (size_t index = 0; index < names.size(); ++index) {
        namePtrs.push_back(names[index].c_str());
        // The text is passed as bytes with an explicit length, so embedded zero bytes are kept.
        // The length is narrowed to 32 bits.
        records.push_back({names[index].c_str(), uint32_t(texts[index].size()),
                           reinterpret_cast<const uint8_t*>(texts[index].data())});
    }
    // Only records are reordered; namePtrs keeps the order of adding. Adding "b" and then "a"
    // gives namespaces b, a but records a, b. The views make the comparison go by characters
    // instead of pointer values, and records with equal names end up in no particular order.
    std::sort(records.begin(), records.end(), [](const ContentNamespaceRecord& a, const ContentNamespaceRecord& b) {
        return std::u16string_view(a.name) < std::u16string_view(b.name);
    });
    // Value-initialized, so members not set below don't hold indeterminate values.
    ContentParseInput input{};
    input.namespaces = namePtrs.data();
    input.namespaceCount = unsigned(namePtrs.size());
    input.records = records.data();
    input.recordCount = unsigned(records.size());
    input.fileRefs = fileRefs.data();
    input.fileRefCount = unsigned(fileRefs.size());
    input.uidCounters = uidCounters;
    input.common = common;
    input.specs = SchemaGet().Specs();
    input.conditionSpec = SchemaGet().ConditionSpec();
    return input;
}

}  // namespace ContentFixture

namespace ContentFixture {

// A document of namespace ns holding body.
inline std::string FixtureDoc(const std::string& ns, const std::string& body) {
    // Both strings are inserted unescaped. That lets body hold elements, or broken markup on
    // purpose, but ns must already be fit for a quoted attribute.
    return "<Content Name=\"" + ns + "\">" + body + "</Content>";
}

// A wide text for comparisons; "<null>" for null.
inline std::u16string FixtureWide(const char16_t* text) {
    // Keeps null apart from an empty string, which comes back empty, and avoids building a
    // std::u16string from null, which is undefined.
    return text ? std::u16string(text) : std::u16string(u"<null>");
}

// One run over the documents under the fixture schema.
inline std::unique_ptr<CPool> FixtureParse(CDocuments& documents, const CPool* common = nullptr,
                                           const uint32_t* uidCounters = nullptr) {
    // Takes ownership of the raw pool pointer. The documents are passed as non-const because Input
    // rebuilds their pointer arrays.
    return std::unique_ptr<CPool>(ContentParseRun(documents.Input(common, uidCounters)));
}

// One run over the documents under the content schema itself (the
// generated field specs).
inline std::unique_ptr<CPool> FixtureParseSchema(CDocuments& documents, const CPool* common = nullptr,
                                                 const uint32_t* uidCounters = nullptr) {
    ContentParseInput input = documents.Input(common, uidCounters);
    // Input always fills in the fixture's specs, so both pointers have to be nulled after it to
    // select the built-in ones. Pools from this path don't follow the fixture's struct layouts, so
    // FixtureFind's fixture types don't apply to them.
    input.specs = nullptr;
    input.conditionSpec = nullptr;
    return std::unique_ptr<CPool>(ContentParseRun(input));
}

// The definition of a full name in the type's table, as its fixture struct.
template <class T>
const T* FixtureFind(const CPool& pool, uint32_t type, const char16_t* fullName) {
    // Scratch space for splitting the name, alive only during this call; the 512 passed below must
    // match its length.
    char16_t buffer[512];
    CStrPtr nameSpace, shortName;
    // A name that can't be split gives null, just as a null from the lookup does, so callers can't
    // tell the two apart.
    if (!ContentSplitName(fullName, buffer, 512, &nameSpace, &shortName))
        return nullptr;
    // The cast is unchecked: T must be the struct whose spec is registered for type, such as
    // SkillDef with FIXTURE_SKILL. A mismatched pair compiles and reads the wrong members.
    return reinterpret_cast<const T*>(pool.FindTyped(type, nameSpace, shortName));
}

}  // namespace ContentFixture
