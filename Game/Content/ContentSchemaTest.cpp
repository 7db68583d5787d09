// The schema generator's output: the test schema (TestSchema/ContentTest.schema)
// with a field of every kind, and the content module's own tables.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentQuest.h"
#include "Game/Content/ContentTestClasses.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using namespace Content;

// Compares the generated field specs with the compiled layout of the record classes, then
// exercises the construct procedures, the accessors and the module's lookup tables. No document is
// parsed: records are built in byte buffers by ContentSchemaTestConstruct, or value-initialized as
// locals, and then filled by hand, so the buffers and local arrays must outlive the records that
// point into them. Calls expected to assert run under a CAssertCatcher, whose collected texts are
// compared afterwards. Null texts are turned into a printable marker here so that they can be
// compared and shown like others.
std::u16string ContentSchemaTestText(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

// Walks the fields in order and gives null when the name is absent. The type data test
// dereferences the result directly, so a name it asks for has to be in the spec.
const FieldSpecEntry* ContentSchemaTestField(const FieldSpec& spec, const char16_t* name) {
    for (uint32_t index = 0; index < spec.fieldCount; ++index) {
        if (std::u16string(spec.fields[index].name) == name)
            return &spec.fields[index];
    }
    return nullptr;
}

// One expected row of a spec. A null defaultText means the field has no default. Speaker and
// Gadget have a literal 0 as offset because they name no member, and the spec must hold 0 for them
// too.
struct ContentSchemaTestEntry {
    const char16_t* name;
    uint32_t fieldType;
    size_t offset;
    const char16_t* defaultText;
};

// The offset comes from the compiler's own layout, so a spec that disagrees with the class shows
// up. The class has virtual functions, for which offsetof is only conditionally supported; that is
// why the warning is switched off above.
#define CONTENT_SCHEMA_AT(member) offsetof(CTestAllDef, member)

// Every field in schema order: the header's three, then the record's own.
const ContentSchemaTestEntry s_contentSchemaTestEntries[] = {
    {u"Name", FIELD_TYPE_NAME, CONTENT_SCHEMA_AT(m_header.m_name), nullptr},
    {u"Guid", FIELD_TYPE_GUID, CONTENT_SCHEMA_AT(m_header.m_guid), nullptr},
    {u"Uid", FIELD_TYPE_UID, CONTENT_SCHEMA_AT(m_header.m_uid), nullptr},
    {u"Boxes", FIELD_TYPE_STRUCT_ARRAY, CONTENT_SCHEMA_AT(m_Boxes), nullptr},
    {u"Links", FIELD_TYPE_REF_ARRAY, CONTENT_SCHEMA_AT(m_Links), nullptr},
    {u"Tags", FIELD_TYPE_STRING_ARRAY, CONTENT_SCHEMA_AT(m_Tags), nullptr},
    {u"On", FIELD_TYPE_BOOL, CONTENT_SCHEMA_AT(m_On), u"True"},
    {u"Rgb", FIELD_TYPE_COLOR_RGB, CONTENT_SCHEMA_AT(m_Rgb), nullptr},
    {u"Rgba", FIELD_TYPE_COLOR_RGBA, CONTENT_SCHEMA_AT(m_Rgba), nullptr},
    {u"Letter", FIELD_TYPE_CHAR, CONTENT_SCHEMA_AT(m_Letter), nullptr},
    {u"Speaker", FIELD_TYPE_CHARACTER_NAME, 0, nullptr},
    {u"Check", FIELD_TYPE_CONDITIONS, CONTENT_SCHEMA_AT(m_Check), nullptr},
    {u"DataId", FIELD_TYPE_DATA_ID, CONTENT_SCHEMA_AT(m_DataId), nullptr},
    {u"Kind", FIELD_TYPE_ENUM, CONTENT_SCHEMA_AT(m_Kind), nullptr},
    {u"Needed", FIELD_TYPE_ENUM, CONTENT_SCHEMA_AT(m_Needed), nullptr},
    {u"Objective", FIELD_TYPE_EVENT_OBJECTIVE_NAME, CONTENT_SCHEMA_AT(m_Objective), nullptr},
    {u"File", FIELD_TYPE_FILE, CONTENT_SCHEMA_AT(m_File), nullptr},
    {u"MapFile", FIELD_TYPE_MAP_FILE, CONTENT_SCHEMA_AT(m_MapFile), nullptr},
    {u"Colours", FIELD_TYPE_FLAGS, CONTENT_SCHEMA_AT(m_Colours), nullptr},
    {u"Gadget", FIELD_TYPE_GADGET_NAME, 0, nullptr},
    {u"Other", FIELD_TYPE_GUID, CONTENT_SCHEMA_AT(m_Other), nullptr},
    {u"Spawn", FIELD_TYPE_SPAWN_NAME, CONTENT_SCHEMA_AT(m_Spawn), nullptr},
    {u"Placed", FIELD_TYPE_PLACED_NAME, CONTENT_SCHEMA_AT(m_Placed), nullptr},
    {u"Count", FIELD_TYPE_INTEGER, CONTENT_SCHEMA_AT(m_Count), u"-1"},
    {u"Counts", FIELD_TYPE_INTEGER_ARRAY, CONTENT_SCHEMA_AT(m_Counts), nullptr},
    {u"Span", FIELD_TYPE_INTEGER_RANGE, CONTENT_SCHEMA_AT(m_Span), nullptr},
    {u"Quad", FIELD_TYPE_INTEGER4, CONTENT_SCHEMA_AT(m_Quad), nullptr},
    {u"Pair", FIELD_TYPE_INTEGER_PAIR, CONTENT_SCHEMA_AT(m_Pair), nullptr},
    {u"Triple", FIELD_TYPE_INTEGER3, CONTENT_SCHEMA_AT(m_Triple), nullptr},
    {u"QuadB", FIELD_TYPE_INTEGER4B, CONTENT_SCHEMA_AT(m_QuadB), nullptr},
    {u"Label", FIELD_TYPE_NAME, CONTENT_SCHEMA_AT(m_Label), nullptr},
    {u"Partner", FIELD_TYPE_REF, CONTENT_SCHEMA_AT(m_Partner), nullptr},
    {u"Scale", FIELD_TYPE_NUMBER, CONTENT_SCHEMA_AT(m_Scale), u"1.0"},
    {u"Scales", FIELD_TYPE_NUMBER_ARRAY, CONTENT_SCHEMA_AT(m_Scales), nullptr},
    {u"Band", FIELD_TYPE_NUMBER_RANGE, CONTENT_SCHEMA_AT(m_Band), nullptr},
    {u"Number4", FIELD_TYPE_NUMBER4, CONTENT_SCHEMA_AT(m_Number4), nullptr},
    {u"Weights", FIELD_TYPE_NUMBER_PAIR, CONTENT_SCHEMA_AT(m_Weights), nullptr},
    {u"Outline", FIELD_TYPE_POINT2_ARRAY, CONTENT_SCHEMA_AT(m_Outline), nullptr},
    {u"Position", FIELD_TYPE_POINT3, CONTENT_SCHEMA_AT(m_Position), nullptr},
    {u"Path", FIELD_TYPE_POINT3_ARRAY, CONTENT_SCHEMA_AT(m_Path), nullptr},
    {u"Sphere", FIELD_TYPE_POINT3_RADIUS, CONTENT_SCHEMA_AT(m_Sphere), nullptr},
    {u"Spheres", FIELD_TYPE_POINT3_RADIUS_ARRAY, CONTENT_SCHEMA_AT(m_Spheres), nullptr},
    {u"Box", FIELD_TYPE_STRUCT, CONTENT_SCHEMA_AT(m_Box), nullptr},
    {u"Detail", FIELD_TYPE_VARIANT, CONTENT_SCHEMA_AT(m_Detail), nullptr},
    {u"Title", FIELD_TYPE_STRING, CONTENT_SCHEMA_AT(m_Title), nullptr},
    {u"Words", FIELD_TYPE_STRING_LIST, CONTENT_SCHEMA_AT(m_Words), nullptr},
    {u"Goal", FIELD_TYPE_GOAL_NAME, CONTENT_SCHEMA_AT(m_Goal), nullptr},
    {u"Step", FIELD_TYPE_QUEST_STEP_NAME, CONTENT_SCHEMA_AT(m_Step), nullptr},
    {u"Handler", FIELD_TYPE_HANDLER_NAME, CONTENT_SCHEMA_AT(m_Handler), nullptr},
    {u"Entry", FIELD_TYPE_SPAWN_ENTRY_NAME, CONTENT_SCHEMA_AT(m_Entry), nullptr},
    {u"Region", FIELD_TYPE_TASK_SUB_REGION_NAME, CONTENT_SCHEMA_AT(m_Region), nullptr},
    {u"TextName", FIELD_TYPE_TEXT, CONTENT_SCHEMA_AT(m_TextName), nullptr},
    {u"Duration", FIELD_TYPE_TIME, CONTENT_SCHEMA_AT(m_Duration), u"infinite"},
    {u"Dawn", FIELD_TYPE_TIME_OF_DAY, CONTENT_SCHEMA_AT(m_Dawn), nullptr},
    {u"Token", FIELD_TYPE_TOKEN64, CONTENT_SCHEMA_AT(m_Token), nullptr},
    {u"Short", FIELD_TYPE_TOKEN32, CONTENT_SCHEMA_AT(m_Short), nullptr},
    {u"Serial", FIELD_TYPE_UID, CONTENT_SCHEMA_AT(m_Serial), nullptr},
    {u"Big", FIELD_TYPE_UINT64, CONTENT_SCHEMA_AT(m_Big), nullptr},
    {u"ValueType", FIELD_TYPE_VALUE_TYPE, CONTENT_SCHEMA_AT(m_ValueType), nullptr},
    {u"Value", FIELD_TYPE_VALUE, CONTENT_SCHEMA_AT(m_Value), nullptr},
};

TEST(ContentSchema, SpecEntriesFollowTheSchema) {
    const FieldSpec& spec = g_specTestAllDef;
    EXPECT_EQ(spec.type, 3u);
    EXPECT_EQ(ContentSchemaTestText(spec.typeName), u"TestAllDef");
    // ContentSchemaTestConstruct allocates exactly this many bytes, so a size below that of the
    // class would let construction write past the buffer.
    EXPECT_EQ(spec.size, sizeof(CTestAllDef));
    EXPECT_EQ(spec.flags, 0u);
    // Stops the test on a different count, because the loop uses one index for both tables.
    ASSERT_EQ(spec.fieldCount, std::size(s_contentSchemaTestEntries));
    for (uint32_t index = 0; index < spec.fieldCount; ++index) {
        const ContentSchemaTestEntry& expected = s_contentSchemaTestEntries[index];
        const FieldSpecEntry& entry = spec.fields[index];
        // Copies the name unit by unit into a narrow string, which suits the ASCII names of the
        // table, so that a failure tells which field it concerns.
        SCOPED_TRACE(std::string(expected.name, expected.name + std::u16string(expected.name).size()));
        EXPECT_EQ(ContentSchemaTestText(entry.name), expected.name);
        EXPECT_EQ(entry.fieldType, expected.fieldType);
        EXPECT_EQ(entry.offset, expected.offset);
        // Both sides go through the helper, so a missing default matches another missing one but
        // not an empty text.
        EXPECT_EQ(ContentSchemaTestText(entry.defaultText), ContentSchemaTestText(expected.defaultText));
    }
}

// The 64-bit forms: strings 16 bytes, references 16, arrays 24, typed values 32.
TEST(ContentSchema, MembersHaveTheirWidths) {
    // The constant must agree with the compiled position of the header.
    EXPECT_EQ(offsetof(CTestAllDef, m_header), CONTENT_DEF_HEADER_OFFSET);
    EXPECT_EQ(sizeof(CStrPtr), 16u);
    EXPECT_EQ(sizeof(ContentRef), 16u);
    EXPECT_EQ(sizeof(TContentArray<const void*>), 24u);
    EXPECT_EQ(sizeof(ContentValue), 32u);
    // Three strings of 16 bytes: the full name, the namespace and the short name.
    EXPECT_EQ(sizeof(ContentName), 48u);
    // Three one-byte channels with no padding after them; the time of day below is as tight.
    EXPECT_EQ(sizeof(ContentColorRgb), 3u);
    EXPECT_EQ(sizeof(TimeOfDay), 3u);
    EXPECT_EQ(offsetof(CTestBox, m_Size), sizeof(void*));  // after the interface pointer
    EXPECT_EQ(offsetof(CTestPlainBox, m_Width), 0u);       // plain records have none
}

TEST(ContentSchema, TypeDataNamesTargetsTablesAndDefaults) {
    const FieldSpec& spec = g_specTestAllDef;
    // The type data is an untyped pointer whose real structure depends on the field's type, so
    // each cast below must match the kind of the field it names.
    auto data = [&](const char16_t* name) { return ContentSchemaTestField(spec, name)->typeData; };
    // An array of structs and a single struct both point straight at the spec of the record they
    // hold, with no structure in between.
    EXPECT_EQ(data(u"Boxes"), &g_specTestBox);
    EXPECT_EQ(data(u"Box"), &g_specTestBox);
    EXPECT_EQ(data(u"Count"), nullptr);

    const auto* links = static_cast<const FieldRefArrayData*>(data(u"Links"));
    EXPECT_EQ(ContentSchemaTestText(links->keyName), u"Parent");
    EXPECT_EQ(links->target, &g_specTestAllDef);
    EXPECT_EQ(links->flags, FIELD_REF_FLAG_OPTIONAL);
    const auto* tags = static_cast<const FieldStringArrayData*>(data(u"Tags"));
    EXPECT_EQ(ContentSchemaTestText(tags->keyName), u"Id");
    EXPECT_EQ(tags->flags, FIELD_OPTIONAL_FLAG);
    // Speaker has no member in the class, yet its type data still carries the optional flag;
    // Gadget has the same kind of data with the flag clear.
    EXPECT_EQ(static_cast<const FieldNameData*>(data(u"Speaker"))->flags, FIELD_OPTIONAL_FLAG);
    EXPECT_EQ(static_cast<const FieldNameData*>(data(u"Gadget"))->flags, 0u);

    const auto* partner = static_cast<const FieldRefData*>(data(u"Partner"));
    EXPECT_EQ(partner->target, &g_specTestAllDef);
    EXPECT_EQ(partner->flags, FIELD_REF_FLAG_OPTIONAL | FIELD_REF_FLAG_INLINE | FIELD_REF_FLAG_VARIABLE);

    const auto* kind = static_cast<const FieldEnumData*>(data(u"Kind"));
    EXPECT_EQ(kind->defaultValue, 2u);
    EXPECT_EQ(kind->tokens, &g_tokensTestKind);
    // A required enum has no default of its own: the slot holds this marker where Kind holds the
    // token value 2.
    EXPECT_EQ(static_cast<const FieldEnumData*>(data(u"Needed"))->defaultValue, FIELD_ENUM_REQUIRED);
    EXPECT_EQ(static_cast<const FieldFlagsData*>(data(u"Colours"))->tokens, &g_tokensTestFlags);

    const auto* detail = static_cast<const FieldVariantData*>(data(u"Detail"));
    // The variant is steered by a sibling field, named here. The value of that field is the index
    // into the alternatives: 0 selects the box, 1 the plain box, and 2 a case that carries no
    // record, hence the null spec.
    EXPECT_EQ(ContentSchemaTestText(detail->tagName), u"Kind");
    ASSERT_EQ(detail->alternativeCount, 3u);
    EXPECT_EQ(ContentSchemaTestText(detail->alternatives[0].name), u"Plain");
    EXPECT_EQ(detail->alternatives[0].spec, &g_specTestBox);
    EXPECT_EQ(detail->alternatives[1].spec, &g_specTestPlainBox);
    EXPECT_EQ(detail->alternatives[2].spec, nullptr);

    const auto* check = static_cast<const FieldConditionsData*>(data(u"Check"));
    // These offsets count from the start of the group record, not of the definition that embeds
    // it, so the same data fits a group wherever it lies.
    EXPECT_EQ(check->operatorOffset, offsetof(CTestGroup, m_Operator));
    EXPECT_EQ(check->conditionsOffset, offsetof(CTestGroup, m_Entries));
    EXPECT_EQ(check->groupsOffset, offsetof(CTestGroup, m_Groups));
    // A typed value takes its type from another field of the same record, which it finds by this
    // name.
    EXPECT_EQ(ContentSchemaTestText(static_cast<const FieldValueData*>(data(u"Value"))->typeFieldName),
              u"ValueType");
    const auto* mapFile = static_cast<const FieldMapFileData*>(data(u"MapFile"));
    EXPECT_EQ(ContentSchemaTestText(mapFile->clientExtension), u".map");
    EXPECT_EQ(ContentSchemaTestText(mapFile->serverExtension), u".smap");
}

TEST(ContentSchema, RecordsWithoutGuidAndSubRecords) {
    const FieldSpec& bare = g_specTestBareDef;
    EXPECT_EQ(bare.type, 117u);
    ASSERT_EQ(bare.fieldCount, 2u);
    EXPECT_EQ(ContentSchemaTestText(bare.fields[0].name), u"Name");
    EXPECT_EQ(ContentSchemaTestText(bare.fields[1].name), u"Uid");
    // Sub-records share one marker as their type, whereas definitions have a number of their own.
    EXPECT_EQ(g_specTestBox.type, CONTENT_TYPE_SUBRECORD);
    EXPECT_EQ(g_specTestPlainBox.type, CONTENT_TYPE_SUBRECORD);
    // Just the one float: a record without an interface has no pointer in front of it.
    EXPECT_EQ(g_specTestPlainBox.size, sizeof(float));
}

// Memory full of a pattern, then the record's construct procedure.
template <class C>
C* ContentSchemaTestConstruct(std::vector<uint8_t>* memory, const FieldSpec& spec);

TEST(ContentSchema, DerivedRecordHoldsItsBaseAndASecondInterface) {
    const FieldSpec& spec = g_specTestTaggedBox;
    ASSERT_EQ(spec.fieldCount, 3u);  // the base's field first, then its own
    EXPECT_EQ(ContentSchemaTestText(spec.fields[0].name), u"Size");
    EXPECT_EQ(spec.fields[0].offset, offsetof(CTestTaggedBox, m_Size));
    EXPECT_EQ(ContentSchemaTestText(spec.fields[1].name), u"Colours");
    EXPECT_EQ(ContentSchemaTestText(spec.fields[2].name), u"Label");
    EXPECT_EQ(spec.size, sizeof(CTestTaggedBox));
    EXPECT_EQ(offsetof(CTestTaggedBox, m_Size), sizeof(void*));  // the base's interface pointer first
    // The second interface brings its own pointer between the base's field and the derived ones.
    // With 8-byte pointers m_Size lies at 8, the second pointer at 16, and m_Colours at 24 or
    // later, which is 8 plus two pointers.
    EXPECT_GE(offsetof(CTestTaggedBox, m_Colours), offsetof(CTestTaggedBox, m_Size) + 2 * sizeof(void*));

    std::vector<uint8_t> memory;
    CTestTaggedBox* box = ContentSchemaTestConstruct<CTestTaggedBox>(&memory, spec);
    EXPECT_EQ(box->m_Size, 0);  // the base's empty state
    EXPECT_EQ(box->m_Colours, 0u);
    EXPECT_TRUE(box->m_Label.IsNull());
    box->m_Size = 7;
    box->m_Colours = 5;
    const ITestTaggedBox* tagged = box;  // the second interface
    // The casts to void matter: comparing the typed pointers would first convert the record to the
    // interface and find them equal. The raw addresses must differ, as the second interface does
    // not start where the object does.
    ASSERT_NE(static_cast<const void*>(tagged), static_cast<const void*>(box));
    EXPECT_EQ(tagged->GetColours(), 5u);
    const ITestBox* asBase = tagged->GetBox();
    // Going from the second interface back to the base has to undo that shift, or the size read
    // next would come from the wrong place.
    EXPECT_EQ(asBase, static_cast<const ITestBox*>(box));
    EXPECT_EQ(asBase->GetSize(), 7);
}

// Memory full of a pattern, then the record's construct procedure.
template <class C>
C* ContentSchemaTestConstruct(std::vector<uint8_t>* memory, const FieldSpec& spec) {
    // The pattern makes a member that construction leaves untouched visible, since zeroed memory
    // would hide it. Assigning also discards what the vector held, so a record built earlier in
    // the same vector is gone.
    memory->assign(spec.size, 0xAB);
    spec.construct(memory->data());
    // The record begins at the start of the buffer and belongs to the vector, which releases the
    // bytes without running a destructor.
    return reinterpret_cast<C*>(memory->data());
}

// Wants the array state that construction leaves: allocator 5, no data, and zero for both capacity
// and count. The label names the array in a failure, since the line is the same for all callers.
template <class T>
void ContentSchemaTestExpectEmpty(const TContentArray<T>& array, const char* what) {
    EXPECT_EQ(array.m_allocator, 5u) << what;
    EXPECT_EQ(array.m_data, nullptr) << what;
    EXPECT_EQ(array.m_capacity, 0u) << what;
    EXPECT_EQ(array.m_count, 0u) << what;
}

TEST(ContentSchema, ConstructLeavesTheEmptyState) {
    std::vector<uint8_t> memory;
    const CTestAllDef* def = ContentSchemaTestConstruct<CTestAllDef>(&memory, g_specTestAllDef);
    const IContentDef* asDef = ContentDefOf(def);
    // Still 0 although the spec's type is 3: construction does not fill in the type, so whoever
    // builds a definition has to set it afterwards.
    EXPECT_EQ(asDef->GetContentType(), 0u);
    EXPECT_TRUE(asDef->GetFullName().IsNull());
    EXPECT_EQ(asDef->GetUid(), 0u);
    ContentSchemaTestExpectEmpty(def->m_Boxes, "Boxes");
    ContentSchemaTestExpectEmpty(def->m_Links, "Links");
    ContentSchemaTestExpectEmpty(def->m_Tags, "Tags");
    ContentSchemaTestExpectEmpty(def->m_Counts, "Counts");
    ContentSchemaTestExpectEmpty(def->m_Scales, "Scales");
    ContentSchemaTestExpectEmpty(def->m_Outline, "Outline");
    ContentSchemaTestExpectEmpty(def->m_Path, "Path");
    ContentSchemaTestExpectEmpty(def->m_Spheres, "Spheres");
    ContentSchemaTestExpectEmpty(def->m_Words, "Words");
    ContentSchemaTestExpectEmpty(def->m_Check.m_Entries, "Check.Entries");
    ContentSchemaTestExpectEmpty(def->m_Check.m_Groups, "Check.Groups");
    // A call through the interface would go astray if construction had set up the outer record
    // alone and left the pattern in the embedded one.
    EXPECT_EQ(def->m_Check.GetEntriesCount(), 0u);  // the embedded record has its interface
    EXPECT_TRUE(def->m_Label.m_full.IsNull() && def->m_Label.m_short.IsNull());
    EXPECT_TRUE(def->m_Title.IsNull());
    EXPECT_TRUE(def->m_File.IsNull());
    EXPECT_EQ(def->m_TextName, 0u);
    // The combined bits are zero only when all four channels are.
    EXPECT_EQ(def->m_Rgba.red | def->m_Rgba.green | def->m_Rgba.blue | def->m_Rgba.alpha, 0);
    EXPECT_EQ(def->GetTestBox(), nullptr);
    EXPECT_EQ(def->GetBox(), nullptr);
    EXPECT_EQ(def->GetPartner(), nullptr);

    // Reuses the buffer, so def and asDef must not be touched from here on.
    const CTestPlainBox* plain = ContentSchemaTestConstruct<CTestPlainBox>(&memory, g_specTestPlainBox);
    EXPECT_EQ(plain->m_Width, 0.0f);
}

TEST(ContentSchema, AccessorsOfAHandFilledObject) {
    // One buffer per record, because all four have to exist at the same time and construction
    // overwrites the buffer it is given.
    std::vector<uint8_t> memory, boxMemory, plainMemory, otherMemory;
    CTestAllDef* def = ContentSchemaTestConstruct<CTestAllDef>(&memory, g_specTestAllDef);
    CTestBox* box = ContentSchemaTestConstruct<CTestBox>(&boxMemory, g_specTestBox);
    CTestPlainBox* plain = ContentSchemaTestConstruct<CTestPlainBox>(&plainMemory, g_specTestPlainBox);
    CTestAllDef* other = ContentSchemaTestConstruct<CTestAllDef>(&otherMemory, g_specTestAllDef);
    box->m_Size = 7;
    plain->m_Width = 2.5f;

    // A struct array holds pointers to records, not the records themselves.
    const void* boxes[] = {box};
    // The braces fill the allocator, the data pointer, the capacity and the count. The array
    // refers to the local above without copying it.
    def->m_Boxes = {5, boxes, 1, 1};
    // The second reference has no target but still counts, so the length below is 2.
    ContentRef links[] = {{other, 0}, {nullptr, 0}};
    def->m_Links = {5, links, 2, 2};
    float scales[] = {0.5f, 1.5f, 3.0f};
    def->m_Scales = {5, scales, 3, 3};
    def->m_Partner = {other, 0};
    def->m_Box = box;
    def->m_Count = -4;
    def->m_Pair = {{3, 9}};
    def->m_Dawn = {6, 30, 5};

    EXPECT_EQ(def->GetBoxesCount(), 1u);
    EXPECT_EQ(def->GetBoxes(0)->GetSize(), 7);
    EXPECT_EQ(def->GetLinksCount(), 2u);
    // The same address is expected, not equal contents: the accessor hands out the stored data.
    EXPECT_EQ(def->GetLinksArray(), links);
    EXPECT_EQ(def->GetScalesCount(), 3u);
    EXPECT_EQ(def->GetScalesArray()[2], 3.0f);
    EXPECT_EQ(def->GetPartner(), other);
    EXPECT_EQ(def->GetBox()->GetSize(), 7);
    EXPECT_EQ(def->GetTotal(), -4);  // the schema's accessor name
    EXPECT_EQ(def->GetPair()->v[1], 9);  // a pair by pointer
    EXPECT_EQ(def->GetDawn().minute, 30);

    {
        // With one box, index 1 is the first that is out of range. The accessor must both assert
        // and answer null. The block limits the catcher to this one call.
        CAssertCatcher asserts;
        EXPECT_EQ(def->GetBoxes(1), nullptr);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"index < m_count"});
    }

    // The variant answers the alternative the tag names, and null for the others.
    struct Case {
        uint32_t kind;
        bool box, plain;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        def->m_Kind = c.kind;
        // Keeps the record in step with the tag, since the untyped pointer cannot tell which class
        // it points to. With kind 1 the pointer is set, yet GetTestBox must still answer null
        // because the tag decides.
        def->m_Detail = c.kind == 0 ? static_cast<const void*>(box) : c.kind == 1 ? plain : nullptr;
        EXPECT_EQ(def->GetTestBox() != nullptr, c.box) << c.kind;
        EXPECT_EQ(def->GetTestPlainBox() != nullptr, c.plain) << c.kind;
    }
    // The loop ended with kind 2 and no record, so both are set again before the width is read.
    def->m_Kind = 1;
    def->m_Detail = plain;
    ASSERT_NE(def->GetTestPlainBox(), nullptr);
    EXPECT_EQ(def->GetTestPlainBox()->m_Width, 2.5f);
}

TEST(ContentSchema, DefinitionOperationsReadTheHeader) {
    std::vector<uint8_t> memory;
    CTestAllDef* def = ContentSchemaTestConstruct<CTestAllDef>(&memory, g_specTestAllDef);
    static const char16_t s_full[] = u"A.B";
    def->m_header.m_contentType = 3;
    // The short name points at the "B" inside the full text, two units in. The later comparisons
    // are of addresses, so they show that the accessors return the stored pointers.
    def->m_header.m_name = {CStrPtr::Make(s_full), CStrPtr::Make(u"A"), CStrPtr::Make(s_full + 2)};
    def->m_header.m_uid = 12;
    const IContentDef* asDef = ContentDefOf(def);
    EXPECT_EQ(asDef->GetContentType(), 3u);
    EXPECT_EQ(asDef->GetFullName().GetStr(), s_full);
    EXPECT_EQ(asDef->GetFullNameStr().GetHash(), CStrPtr::Hash(s_full));
    EXPECT_EQ(asDef->GetName().GetStr(), s_full + 2);
    EXPECT_EQ(asDef->GetNameStr().GetStr(), s_full + 2);
    // Compared as text, because the namespace was made from a literal whose address the test does
    // not keep.
    EXPECT_EQ(ContentSchemaTestText(asDef->GetNamespaceStr().GetStr()), u"A");
    EXPECT_EQ(asDef->GetGuid(), &def->m_header.m_guid);
    EXPECT_EQ(asDef->GetUid(), 12u);
}

// ---------------------------------------------------------------------------
// The content module's tables.

TEST(ContentSchema, EveryDefinitionTypeHasItsHeaderRecord) {
    // The types whose header goes from the name straight to the Uid; the others have a GUID
    // between the two.
    const std::u16string noGuid[] = {u"EmblemImageListDef", u"SurveyGroupDef", u"TableFloatDef"};
    for (uint32_t type = 0; type < CONTENT_TYPES_BASIC; ++type) {
        const FieldSpec* spec = s_fieldSpec[type];
        ASSERT_NE(spec, nullptr) << type;
        // The table is indexed by content type, so an entry's own number must equal its position.
        EXPECT_EQ(spec->type, type);
        const bool guid = std::find(std::begin(noGuid), std::end(noGuid), spec->typeName) == std::end(noGuid);
        // Checked with an assertion that stops the test, as the first two fields are read right
        // after it.
        ASSERT_GE(spec->fieldCount, guid ? 3u : 2u) << type;
        EXPECT_EQ(spec->fields[0].fieldType, FIELD_TYPE_NAME) << type;
        EXPECT_EQ(spec->fields[1].fieldType, guid ? FIELD_TYPE_GUID : FIELD_TYPE_UID) << type;
        // Type 30, the skill, is the one entry with the flag that tracks reference sources; the
        // rest must have no flags.
        EXPECT_EQ(spec->flags, type == 30 ? FIELD_SPEC_FLAG_TRACK_REF_SOURCES : 0u) << type;
    }
    EXPECT_EQ(g_specSequenceDef.type, CONTENT_TYPE_SEQUENCE);
    // The sequence's header has no GUID: its name, then its Uid.
    ASSERT_GE(g_specSequenceDef.fieldCount, 2u);
    EXPECT_EQ(g_specSequenceDef.fields[0].fieldType, FIELD_TYPE_NAME);
    EXPECT_EQ(g_specSequenceDef.fields[1].fieldType, FIELD_TYPE_UID);
    EXPECT_EQ(s_conditionSpec, &g_specCondition);
    // Ties two numbers to names. The loop above would not notice if types and positions had moved
    // together.
    EXPECT_EQ(ContentSchemaTestText(s_fieldSpec[59]->typeName), u"ConfigurationDef");
    EXPECT_EQ(ContentSchemaTestText(s_fieldSpec[30]->typeName), u"Skill");
}

TEST(ContentSchema, SpecCheckHoldsForTheTableAndFailsForAWrongOne) {
    {
        // The real table must pass without a single assertion, so a check that complains and still
        // returns true is caught too.
        CAssertCatcher asserts;
        EXPECT_TRUE(ContentFieldSpecCheck(s_fieldSpec, CONTENT_TYPES_BASIC));
        EXPECT_EQ(asserts.Count(), 0u);
    }
    // Entries 1 and 2 have changed places, so both are wrong, but one assertion is expected: the
    // check must not go on to report the second.
    const FieldSpec* swapped[] = {s_fieldSpec[0], s_fieldSpec[2], s_fieldSpec[1]};
    const FieldSpec* missing[] = {s_fieldSpec[0], nullptr, s_fieldSpec[2]};
    struct Case {
        const FieldSpec* const* table;
        const char* assertion;
    } cases[] = {{swapped, "CinematicDef"}, {missing, "fieldSpec"}};
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        // The count matches the three entries of the small tables, which is as far as the check
        // may read.
        EXPECT_FALSE(ContentFieldSpecCheck(c.table, 3));
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion});
    }
}

TEST(ContentSchema, RegistryFindsTheTablesByName) {
    struct Case {
        const char16_t* table;
        const char16_t* token;
        int value;
    } cases[] = {
        {u"ContentDomain", u"common", 2},
        {u"ContentDomain", u"SECTION", 8},
        {u"MapType", u"Instance", 4},
        {u"AiTargetType", u"FriendRandom", 10},
        {u"CharCreateConfigOption.AdjustmentType", u"Eyelid", 38},
        {u"KillFlags", u"Finisher", 1},
        {u"MissileFlags", u"LaunchFromCenter", 32},
        {u"TimeOfDayPeriod", u"Night", 3},
    };
    for (const Case& c : cases) {
        const CTokenTable* table = ContentTokenTableFind(c.table);
        ASSERT_NE(table, nullptr);
        // Starts at a number that no row expects, so a lookup that returns true without writing
        // the value fails.
        int value = -1;
        EXPECT_TRUE(table->Find(c.token, &value));
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(ContentTokenTableFind(u"contentdomain"), nullptr);  // names match exactly
    EXPECT_EQ(ContentTokenTableFind(u"NoSuchTable"), nullptr);
    EXPECT_EQ(ContentTokenTableFind(u""), nullptr);
    EXPECT_EQ(ContentTokenTableFind(nullptr), nullptr);
    int value = 0;
    // An unknown token in a known table is refused by the return value.
    EXPECT_FALSE(ContentTokenTableFind(u"ContentDomain")->Find(u"none", &value));
}

// ---------------------------------------------------------------------------
// The hand-written accessors.

TEST(ContentSchema, ParamValueReadsItsRepresentations) {
    std::vector<uint8_t> memory, skillMemory;
    CParamValue* param = ContentSchemaTestConstruct<CParamValue>(&memory, g_specParamValue);
    const CSkillDef* skill = ContentSchemaTestConstruct<CSkillDef>(&skillMemory, g_specSkill);
    // The type is held twice, in the parameter and in the value. The later parts change the
    // value's type alone and leave this one at time of day, so the typed getters have to go by the
    // value.
    param->m_Type = CONTENT_TYPE_TIME_OF_DAY;
    param->m_Value.m_type = CONTENT_TYPE_TIME_OF_DAY;
    // The hour fills the top byte and the minute bits 16 to 23, with bits 8 to 15 left zero: 20,
    // 15 and 42 pack to 0x140F002A.
    param->m_Value.m_value.u32 = (20u << 24) | (15u << 16) | 42u;  // the second in bits 0 to 7
    const TimeOfDay time = param->GetTimeOfDay();
    EXPECT_EQ(time.hour, 20);
    EXPECT_EQ(time.minute, 15);
    EXPECT_EQ(time.second, 42);
    EXPECT_EQ(param->GetValue(), &param->m_Value);
    EXPECT_EQ(param->GetType(), CONTENT_TYPE_TIME_OF_DAY);

    param->m_Value.m_type = CONTENT_TYPE_NUMBER_PAIR;
    param->m_Value.m_value.f32x2[0] = 2.0f;
    param->m_Value.m_value.f32x2[1] = -1.0f;
    EXPECT_EQ(param->GetNumberPair().v[1], -1.0f);

    // The content type of a skill, matching the record the reference points to.
    param->m_Value.m_type = 30;
    param->m_Value.m_value.ref = skill;
    EXPECT_EQ(param->GetSkill(), skill);
    EXPECT_EQ(param->GetItem(), nullptr);  // a value of another type
    Guid guid{1, 2, 3, {4}};
    {
        CAssertCatcher asserts;
        // The value still holds the skill's pointer, which is not null, so asking for a guild id
        // asserts. The caller's buffer comes back as the result, and its first part keeps the 1 it
        // was given.
        EXPECT_EQ(param->GetGuildId(&guid), &guid);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!m_value.valueContentRef.ptr[0]"});
    }
    EXPECT_EQ(guid.data1, 1u);
}

TEST(ContentSchema, ConditionsAnswerGroupsThenConditions) {
    std::vector<uint8_t> memory, groupMemory, conditionMemory;
    CConditions* conditions = ContentSchemaTestConstruct<CConditions>(&memory, g_specConditions);
    CConditions* group = ContentSchemaTestConstruct<CConditions>(&groupMemory, g_specConditions);
    CCondition* condition = ContentSchemaTestConstruct<CCondition>(&conditionMemory, g_specCondition);
    // Differs from the outer record's operator, which construction leaves at 0, so a mix-up of the
    // two levels would show.
    group->m_Operator = 2;
    const void* groups[] = {group};
    const void* entries[] = {condition};
    conditions->m_Group = {5, groups, 1, 1};
    conditions->m_Condition = {5, entries, 1, 1};
    EXPECT_EQ(conditions->GetOperator(), 0u);
    EXPECT_EQ(conditions->GetGroupCount(), 1u);
    EXPECT_EQ(conditions->GetGroup(0)->GetOperator(), 2u);
    EXPECT_EQ(conditions->GetConditionCount(), 1u);
    EXPECT_EQ(conditions->GetCondition(0), condition);
    EXPECT_EQ(condition->GetConditionDef(), nullptr);
    EXPECT_EQ(condition->GetParamCount(), 0u);
    // Lives to the end of the test, so it collects both failures below: one assertion for the
    // group index and one for the condition index, each with a null answer.
    CAssertCatcher asserts;
    EXPECT_EQ(conditions->GetGroup(1), nullptr);
    EXPECT_EQ(conditions->GetCondition(1), nullptr);
    EXPECT_EQ(asserts.Count(), 2u);
}

TEST(ContentSchema, MapFloorsFallBackToTheFixedList) {
    // Value-initialized, so the map's own floor list is empty and the accessors answer with three
    // fixed floors, the last of them 2.
    CMapDef map{};
    EXPECT_EQ(map.GetWorldMapFloorGroupCount(), 3u);
    EXPECT_EQ(map.GetWorldMapFloorGroup()[2], 2);
    int32_t floors[] = {4, 5};
    // A list of its own replaces the fixed one entirely: the count drops to 2 and the pointer is
    // that of the local array.
    map.m_WorldMapFloorGroup = {5, floors, 2, 2};
    EXPECT_EQ(map.GetWorldMapFloorGroupCount(), 2u);
    EXPECT_EQ(map.GetWorldMapFloorGroup(), floors);
}

// Tables that name a prefix give their tokens as constants.
static_assert(Content::MAP_TYPE_INSTANCE == 4 && Content::MAP_TYPE_WVW_RED_HOME == 12 && Content::MAP_TYPES == 13);
static_assert(ITEM_TYPE_ARMOR == 0 && ITEM_TYPE_MINI_DECK == 9 && ITEM_TYPE_UPGRADE_COMPONENT == 17);
// The plural constant is one past the last value, here 18 plus 1. The numbers are checked while
// compiling, so a token added or moved in the table stops the build.
static_assert(ITEM_TYPE_WEAPON == 18 && ITEM_TYPES == 19);

// Steps belong to goals; a goal names the map of its steps.
TEST(ContentSchema, QuestStepsFindTheirGoalAndMap) {
    CMapDef map{};
    map.m_DataId = 15;
    // The stranger is put in no goal, so searching for it must find nothing.
    CQuestStep first{}, second{}, third{}, stranger{};
    CQuestGoal onMap{}, empty{}, noMap{};
    const void* onMapSteps[] = {&first, &second};
    const void* noMapSteps[] = {&third};
    // Of the three goals, this one alone gets a map; the others keep a null reference.
    onMap.m_Map = {&map, 0};
    onMap.m_Step = {5, onMapSteps, 2, 2};
    noMap.m_Step = {5, noMapSteps, 1, 1};
    CQuestDef quest{};
    // The goal without steps comes last on purpose of the later checks: the search for the last
    // step's goal has to pass over it.
    const void* goals[] = {&onMap, &noMap, &empty};
    quest.m_Goal = {5, goals, 3, 3};

    struct Case {
        const IQuestStep* step;
        const IQuestGoal* goal;
        uint32_t mapId;
    } cases[] = {{&first, &onMap, 15}, {&second, &onMap, 15}, {&third, &noMap, 0}, {&stranger, nullptr, 0},
                 {nullptr, nullptr, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ContentQuestStepGoal(&quest, c.step), c.goal);
        // Feeds the found goal straight on, so a null goal must be accepted and give map 0, as a
        // goal without a map does. Steps of the first goal give 15, the map's m_DataId.
        EXPECT_EQ(ContentQuestGoalMapId(ContentQuestStepGoal(&quest, c.step)), c.mapId);
    }
    EXPECT_EQ(ContentQuestStepGoal(nullptr, &first), nullptr);
    EXPECT_EQ(ContentQuestLastStepGoal(&quest), &noMap);  // the last goal has no step
    // Lowering the count hides the later goals without rebuilding the array: with 1 the first goal
    // is the answer, and with 0 there is none.
    quest.m_Goal.m_count = 1;
    EXPECT_EQ(ContentQuestLastStepGoal(&quest), &onMap);
    quest.m_Goal.m_count = 0;
    EXPECT_EQ(ContentQuestLastStepGoal(&quest), nullptr);
    EXPECT_EQ(ContentQuestLastStepGoal(nullptr), nullptr);
}

}  // namespace
