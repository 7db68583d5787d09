// The field readers of the record parse, one per field type.
#include "Game/Content/ContentParserInt.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentParserText.h"
#include "Services/Token/Token.h"
#include "Services/Xml/Xml.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace Content {

namespace {

// No check is made that the field really has type T; the case in ReadField and the spec's offset
// must agree with the record's declaration.
template <class T>
T* FieldAt(void* field) {
    return static_cast<T*>(field);
}

// The children of element named name exactly, in order.
unsigned CountChildrenNamed(IXmlNode* element, const char16_t* name) {
    // The array readers count with this first and then walk the children again by the same name,
    // so an array of this size is filled exactly.
    unsigned count = 0;
    for (unsigned index = 0; element->FindNextChild(name, &index);)
        ++count;
    return count;
}

// A null name finds nothing, which lets callers pass names from a spec that may leave them out.
IXmlNode* FirstChildNamed(IXmlNode* element, const char16_t* name) {
    int32_t index = -1;
    return name ? element->FindChild(name, &index) : nullptr;
}

bool GuidIsZero(const Guid& guid) {
    static const Guid s_zero{};
    return !memcmp(&guid, &s_zero, sizeof(Guid));
}

// Bytes of a colour: the text's red and blue swap places.
void ReadColor(const char16_t* text, unsigned components, uint8_t* out) {
    // Starts at zero, so components that the text leaves out are stored as 0. A text giving 10,
    // 20, 30 is stored as 30, 20, 10; a fourth component keeps its place.
    uint8_t bytes[4] = {};
    ContentReadBytes(text, bytes, components);
    const uint8_t red = bytes[0];
    bytes[0] = bytes[2];
    bytes[2] = red;
    MemCopy(out, bytes, components);
}

// The fixed groups of numbers: integers separated by commas or spaces,
// floats by commas; numbers beyond those given stay 0.
struct NumberGroup {
    uint32_t fieldType;
    // How many numbers are written, each 4 bytes wide; the field in the record must have room for
    // all of them.
    unsigned count;
    bool floats;
    // Used when neither the document nor the field spec gives a text, so that the field is written
    // in every case.
    const char16_t* defaultText;
};

const NumberGroup s_numberGroups[] = {
    {FIELD_TYPE_INTEGER4, 4, false, u"0,0,0,0"}, {FIELD_TYPE_INTEGER4B, 4, false, u"0,0,0,0"},
    {FIELD_TYPE_INTEGER_PAIR, 2, false, u"0,0"}, {FIELD_TYPE_INTEGER3, 3, false, u"0,0,0"},
    {FIELD_TYPE_NUMBER4, 4, true, u"0,0,0,0"},   {FIELD_TYPE_NUMBER_PAIR, 2, true, u"0,0"},
    {FIELD_TYPE_POINT3, 3, true, u"0,0,0"},
};

void ReadNumberGroup(const char16_t* text, uint32_t fieldType, void* field) {
    // Each field type has one row. A type without a row would leave the field unwritten, so a new
    // group case in ReadField needs a row here as well.
    for (const NumberGroup& group : s_numberGroups) {
        if (group.fieldType != fieldType)
            continue;
        const char16_t* source = text ? text : group.defaultText;
        if (group.floats)
            ContentReadFloats(source, u",", static_cast<float*>(field), group.count);
        else
            ContentReadIntegers(source, u", ", static_cast<int32_t*>(field), group.count);
    }
}

template <unsigned N>
struct Point {
    // N is 2 or 3 for plain points, and 4 for a point whose last component is its radius.
    float v[N];
};

const char16_t* Either(const char16_t* text, const char16_t* fallback) {
    return text ? text : fallback;
}

}  // namespace


// Reads one field into the record at the entry's offset. False makes ParseRecord log the field and
// give up the whole record, so an absent optional field must return true and leave a defined value
// behind.
bool CParser::ReadField(IXmlNode* element, const FieldSpec* spec, const FieldSpecEntry& entry,
                        void* object, const void* referrer) {
    void* field = static_cast<uint8_t*>(object) + entry.offset;
    const char16_t* text = ContentFieldText(element, entry.name);
    // preset falls back to the spec's default text, while text is null whenever the document lacks
    // the field. Cases that use text therefore ignore a default in the spec, and changing one for
    // the other changes what an absent field means.
    const char16_t* preset = Either(text, entry.defaultText);
    switch (entry.fieldType) {
    case FIELD_TYPE_STRUCT_ARRAY:
        return ReadStructArray(element, entry, field, referrer);
    case FIELD_TYPE_REF_ARRAY:
        return ReadRefArray(element, entry, field, referrer);
    case FIELD_TYPE_STRING_ARRAY:
        return ReadStringArray(element, entry, field);
    // Only the first character counts: "1", "True" and "t" give 1, while "yes", an empty text and
    // an absent field without a default give 0.
    case FIELD_TYPE_BOOL:
        *FieldAt<uint32_t>(field) = preset && (preset[0] == u'1' || preset[0] == u'T' || preset[0] == u't');
        return true;
    case FIELD_TYPE_COLOR_RGB:
        // The fallback may list fewer components than are stored, because ReadColor starts from
        // zeros.
        ReadColor(Either(preset, u"0,0"), 3, FieldAt<uint8_t>(field));
        return true;
    case FIELD_TYPE_COLOR_RGBA:
        ReadColor(Either(preset, u"0,0,0"), 4, FieldAt<uint8_t>(field));
        return true;
    case FIELD_TYPE_CHAR:
        *FieldAt<char16_t>(field) = text ? text[0] : 0;
        return true;
    // These two check only that the name is present, or that its absence is allowed by the
    // optional flag; the record's field is not written.
    case FIELD_TYPE_CHARACTER_NAME:
    case FIELD_TYPE_GADGET_NAME: {
        const auto* data = static_cast<const FieldNameData*>(entry.typeData);
        return text || (data && (data->flags & FIELD_OPTIONAL_FLAG));
    }
    case FIELD_TYPE_CONDITIONS: {
        const auto* data = static_cast<const FieldConditionsData*>(entry.typeData);
        // The conditions are looked for directly under this element, without a wrapping child
        // named by the entry.
        return data && ReadConditions(element, *data, field, referrer);
    }
    case FIELD_TYPE_DATA_ID:
        return ReadDataId(text, field);
    case FIELD_TYPE_ENUM:
        return ReadEnum(text, entry, field);
    case FIELD_TYPE_FILE:
    case FIELD_TYPE_MAP_FILE:
        return ReadFile(text, field);
    case FIELD_TYPE_FLAGS:
        return ReadFlags(text, entry, field);
    case FIELD_TYPE_GUID:
        ReadGuid(text, object, field, referrer);
        return true;
    case FIELD_TYPE_INTEGER: {
        // The word "Random" is stored as a reserved number, so code that uses the field must test
        // for that constant before it treats the value as a quantity. The float case below does
        // the same.
        const char16_t* value = Either(preset, u"0");
        *FieldAt<int32_t>(field) =
            !StrCmp(value, u"Random") ? CONTENT_INTEGER_RANDOM : StrToInt(value, nullptr, 0);
        return true;
    }
    case FIELD_TYPE_NUMBER: {
        const char16_t* value = Either(preset, u"0");
        *FieldAt<float>(field) =
            !StrCmp(value, u"Random") ? CONTENT_NUMBER_RANDOM : StrToFloat(value);
        return true;
    }
    case FIELD_TYPE_INTEGER_ARRAY:
        ReadValueArray<int32_t>(element, entry.name, field);
        return true;
    case FIELD_TYPE_NUMBER_ARRAY:
        ReadValueArray<float>(element, entry.name, field);
        return true;
    case FIELD_TYPE_INTEGER_RANGE:
        // Unlike the plain pairs further down, a range can be refused by its reader, and the
        // record then fails.
        return ContentReadIntegerRange(Either(preset, u"0,0"), FieldAt<int32_t>(field));
    case FIELD_TYPE_NUMBER_RANGE:
        return ContentReadNumberRange(Either(preset, u"0,0"), FieldAt<float>(field));
    case FIELD_TYPE_INTEGER4:
    case FIELD_TYPE_INTEGER4B:
    case FIELD_TYPE_INTEGER_PAIR:
    case FIELD_TYPE_INTEGER3:
    case FIELD_TYPE_NUMBER4:
    case FIELD_TYPE_NUMBER_PAIR:
    case FIELD_TYPE_POINT3:
        ReadNumberGroup(preset, entry.fieldType, field);
        return true;
    case FIELD_TYPE_NAME:
        return ReadName(text, field);
    case FIELD_TYPE_REF: {
        const auto* data = static_cast<const FieldRefData*>(entry.typeData);
        // A reference without type data has no target type to look for, so it fails before the
        // document is consulted.
        return data && ReadRef(element, entry.name, data->target, data->flags,
                               FieldAt<ContentRef>(field), referrer);
    }
    case FIELD_TYPE_POINT2_ARRAY:
        return ReadPointArray<2>(text, field);
    case FIELD_TYPE_POINT3_ARRAY:
        return ReadPointArray<3>(text, field);
    case FIELD_TYPE_POINT3_RADIUS:
        // Uses text, so a default in the spec has no effect here; without a text the fallback of
        // three zeros is read.
        return ContentReadPoint3Radius(Either(text, u"0,0,0"), FieldAt<float>(field));
    case FIELD_TYPE_POINT3_RADIUS_ARRAY:
        return ReadPointArray<4>(text, field);
    case FIELD_TYPE_STRUCT:
        return ReadStruct(element, entry, field, referrer);
    case FIELD_TYPE_VARIANT:
        return ReadVariant(element, entry, field, referrer);
    // A default text in the spec is not used for strings.
    case FIELD_TYPE_STRING:
        *FieldAt<CStrPtr>(field) = m_poolCurr->Intern(text);
        return true;
    case FIELD_TYPE_STRING_LIST:
        ReadStringList(text, field);
        return true;
    case FIELD_TYPE_EVENT_OBJECTIVE_NAME:
    case FIELD_TYPE_SPAWN_NAME:
    case FIELD_TYPE_PLACED_NAME:
    case FIELD_TYPE_GOAL_NAME:
    case FIELD_TYPE_QUEST_STEP_NAME:
    case FIELD_TYPE_HANDLER_NAME:
    case FIELD_TYPE_SPAWN_ENTRY_NAME:
    case FIELD_TYPE_TASK_SUB_REGION_NAME:
        ReadCompositeName(element, spec, entry, field);
        return true;
    // The number is taken from the "Id" of a child element, so an attribute with the field's own
    // name has no effect. A missing child or Id gives 0.
    case FIELD_TYPE_TEXT: {
        IXmlNode* child = FirstChildNamed(element, entry.name);
        const char16_t* id = child ? ContentFieldText(child, u"Id") : nullptr;
        *FieldAt<uint32_t>(field) = id ? StrToUnsigned(id, nullptr, 0) : 0;
        return true;
    }
    case FIELD_TYPE_TIME: {
        Time64 time;
        // The result is kept until the value has been copied, so the field is written before a
        // failure is reported.
        const bool read = ContentReadTime(Either(preset, u"0"), &time);
        MemCopy(field, &time, sizeof(time));
        return read;
    }
    case FIELD_TYPE_TIME_OF_DAY:
        return ContentReadTimeOfDay(Either(text, u"0:00"), FieldAt<TimeOfDay>(field));
    case FIELD_TYPE_TOKEN64:
        *FieldAt<Token64>(field) = text ? Token64FromStr(text) : 0;
        return true;
    case FIELD_TYPE_TOKEN32:
        *FieldAt<Token32>(field) = text ? Token32FromStr(text) : 0;
        return true;
    case FIELD_TYPE_UID:
        *FieldAt<uint32_t>(field) = text ? StrToUnsigned(text, nullptr, 0) : 0;
        return true;
    case FIELD_TYPE_UINT64:
        *FieldAt<uint64_t>(field) = StrToUnsigned64(Either(preset, u"0"), nullptr, 0);
        return true;
    case FIELD_TYPE_VALUE_TYPE:
        return ReadValueType(text, field);
    case FIELD_TYPE_VALUE:
        return ReadTypedValue(element, entry, field);
    case 42:
    case 43:
        return true;  // no field uses these
    // An unknown field type fails the record instead of leaving its field silently unread.
    default:
        return false;
    }
}

// Makes one separately allocated record for each child and stores the pointers in document order.
// The referrer is passed on unchanged, so records at any depth still know the top-level
// definition.
bool CParser::ReadStructArray(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                              const void* referrer) {
    const auto* spec = static_cast<const FieldSpec*>(entry.typeData);
    auto* array = FieldAt<TContentArray<void*>>(field);
    const unsigned count = CountChildrenNamed(element, entry.name);
    // Without a spec the children cannot be read; that is accepted only when there are none.
    if (!spec)
        return !count;
    void** records = NewArray(array, count);
    if (count && !records)
        return false;
    unsigned index = 0;
    for (unsigned cursor = 0; IXmlNode* child = element->FindNextChild(entry.name, &cursor); ++index) {
        records[index] = NewRecord(spec);
        // One bad element fails the whole array, and with it the record that holds it; elements
        // are not skipped.
        if (!records[index] || !ParseRecord(child, spec, records[index], referrer))
            return false;
    }
    return true;
}

// Each child gives one string, taken from its field named by keyName and not from the child's own
// text.
bool CParser::ReadStringArray(IXmlNode* element, const FieldSpecEntry& entry, void* field) {
    const auto* data = static_cast<const FieldStringArrayData*>(entry.typeData);
    auto* array = FieldAt<TContentArray<CStrPtr>>(field);
    const unsigned count = CountChildrenNamed(element, entry.name);
    CStrPtr* strings = NewArray(array, count);
    // A null result is normal for an empty array, so it counts as a failure only when there are
    // elements to store. Missing type data likewise matters only then.
    if (count && (!strings || !data))
        return false;
    unsigned index = 0;
    for (unsigned cursor = 0; IXmlNode* child = element->FindNextChild(entry.name, &cursor); ++index) {
        const char16_t* key = ContentFieldText(child, data->keyName);
        // An element without its key keeps its slot when the optional flag is set, so positions in
        // the array still match the children.
        if (!key && !(data->flags & FIELD_OPTIONAL_FLAG))
            return false;
        strings[index] = m_poolCurr->Intern(key);
    }
    return true;
}

// A conditions record: its "Condition" children, then its nested "Or",
// "And" and "Not" groups (operators 0, 1 and 2), each read recursively. A
// nested group is a copy of the constructed record it is read into, with
// its own operator and arrays.
bool CParser::ReadConditions(IXmlNode* element, const FieldConditionsData& data, void* record,
                             const void* referrer) {
    // The record is reached through byte offsets from the type data, because different classes
    // hold their operator and two arrays at different places.
    auto* bytes = static_cast<uint8_t*>(record);
    *reinterpret_cast<uint32_t*>(bytes + data.operatorOffset) = 0;
    auto* conditions = reinterpret_cast<TContentArray<void*>*>(bytes + data.conditionsOffset);
    const unsigned conditionCount = CountChildrenNamed(element, u"Condition");
    void** items = NewArray(conditions, conditionCount);
    // A parse with its own spec table and no condition spec can still read groups, but fails at
    // the first "Condition" child.
    if (conditionCount && (!items || !m_conditionSpec))
        return false;
    unsigned index = 0;
    for (unsigned cursor = 0; IXmlNode* child = element->FindNextChild(u"Condition", &cursor); ++index) {
        items[index] = NewRecord(m_conditionSpec);
        if (!items[index] || !ParseRecord(child, m_conditionSpec, items[index], referrer))
            return false;
    }
    static const char16_t* const s_groupNames[] = {u"Or", u"And", u"Not"};
    unsigned groupCount = 0;
    for (const char16_t* name : s_groupNames)
        groupCount += CountChildrenNamed(element, name);
    auto* groups = reinterpret_cast<TContentArray<void*>*>(bytes + data.groupsOffset);
    void** nested = NewArray(groups, groupCount);
    if (groupCount && !nested)
        return false;
    // Finds the end of whichever of the three members lies last. With offsets 8, 16 and 32 for
    // operator, conditions and groups, the size is 32 plus the size of the array. Members of the
    // class beyond that point would not be part of a nested group.
    const uint32_t recordBytes = std::max({data.operatorOffset + uint32_t(sizeof(uint32_t)),
                                           data.conditionsOffset + uint32_t(sizeof(*conditions)),
                                           data.groupsOffset + uint32_t(sizeof(*groups))});
    index = 0;
    // Groups recurse without going through ParseRecord, so their depth is counted here against the
    // same limit. One entry covers all groups of this level.
    if (!EnterRecord())
        return false;
    bool read = true;
    // Groups are gathered by operator and not in document order: a "Not" followed by an "Or" is
    // stored with the "Or" first. index runs on across the three operators and ends at groupCount.
    for (uint32_t op = 0; op < 3 && read; ++op) {
        for (unsigned cursor = 0; IXmlNode* child = element->FindNextChild(s_groupNames[op], &cursor);) {
            void* group = m_poolCurr->AllocObject(recordBytes);
            if (!group) {
                read = false;
                break;
            }
            // The new group is not constructed, so its leading interface pointer comes from the
            // record. It must be in place before the recursion, which copies it from this group
            // into deeper ones.
            MemCopy(group, record, sizeof(void*));  // the record's interface
            nested[index++] = group;
            // The call sets the group's operator to 0 at its start, so the real operator has to be
            // written after it returns.
            read = ReadConditions(child, data, group, referrer);
            *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(group) + data.operatorOffset) = op;
            // Leaves only the inner loop; the outer one stops on read, and LeaveRecord below is
            // still reached to balance the depth.
            if (!read)
                break;
        }
    }
    LeaveRecord();
    return read;
}

bool CParser::ReadDataId(const char16_t* text, void* field) {
    // The id is mandatory where the spec lists it, and a definition may have just one, counting
    // its nested records.
    if (!text || m_hasDataId)
        return false;
    // Kept in the parser as well, because ParseDocument passes it to Register once the record is
    // complete.
    m_dataId = StrToUnsigned(text, nullptr, 0);
    m_hasDataId = true;
    *FieldAt<uint32_t>(field) = m_dataId;
    return true;
}

bool CParser::ReadEnum(const char16_t* text, const FieldSpecEntry& entry, void* field) {
    const auto* data = static_cast<const FieldEnumData*>(entry.typeData);
    uint32_t* value = FieldAt<uint32_t>(field);
    if (!data)
        return false;
    // An absent enum takes the spec's default. The reserved value FIELD_ENUM_REQUIRED as the
    // default turns absence into a failure, though it is still stored.
    if (!text) {
        *value = data->defaultValue;
        return data->defaultValue != FIELD_ENUM_REQUIRED;
    }
    // Without a token table no text can be matched, so the reserved value is stored and the field
    // fails.
    if (!data->tokens) {
        *value = FIELD_ENUM_REQUIRED;
        return false;
    }
    return ContentTokenParseEnum(*data->tokens, text, value);
}

bool CParser::ReadFlags(const char16_t* text, const FieldSpecEntry& entry, void* field) {
    const auto* data = static_cast<const FieldFlagsData*>(entry.typeData);
    uint32_t* value = FieldAt<uint32_t>(field);
    *value = 0;
    // Absence is accepted before the token table is looked at: no text means no flags, even for a
    // field without a table.
    if (!text)
        return true;
    if (!data || !data->tokens)
        return false;
    return ContentTokenParseFlags(*data->tokens, text, value);
}

bool CParser::ReadFile(const char16_t* text, void* field) {
    CStrPtr* file = FieldAt<CStrPtr>(field);
    *file = {};
    if (!text)
        return true;
    // The document holds an index into the file references, not a path. With three references "2"
    // names the last one and "3" fails, as does an entry that is empty.
    const unsigned index = StrToUnsigned(text, nullptr, 0);
    if (index >= m_fileRefCount || StrIsNullOrEmpty(m_fileRefs[index]))
        return false;
    *file = m_poolCurr->Intern(m_fileRefs[index]);
    return true;
}

// An absent guid is stored as zeros and never registered.
void CParser::ReadGuid(const char16_t* text, void* object, void* field, const void* referrer) {
    Guid guid{};
    if (text)
        GuidFromStr(text, &guid);
    MemCopy(field, &guid, sizeof(guid));
    // Only a guid inside a nested record gets an owner, which is the top-level definition around
    // it. In a top-level record object and referrer are the same pointer, and no owner is added.
    if (object != referrer && !GuidIsZero(guid))
        m_poolCurr->AddOwner(guid, ContentDefOf(referrer));
}

// A full name joins its namespace and name at a dot, and a lookup splits
// it at the last one: a name holding a dot could never be found by it.
bool CParser::ReadName(const char16_t* text, void* field) {
    ContentName* name = FieldAt<ContentName>(field);
    *name = {};
    // A record may be unnamed; it then gets an empty name and pushes nothing onto the name stack.
    if (!text)
        return true;
    if (StrChr(text, u'.'))
        return false;
    *name = m_poolCurr->MakeName(m_namespace, text);
    // Stays on the stack while the rest of this record and its nested ones are read; ParseRecord
    // trims it afterwards.
    m_nameStack.Add(name->m_short.m_str);
    // The first name read becomes the definition's name for messages, and names of nested records
    // do not replace it. The pointer leads into the record itself, which stays in the pool.
    if (!m_defName)
        m_defName = name;
    return true;
}

template <class T>
void CParser::ReadValueArray(IXmlNode* element, const char16_t* name, void* field) {
    // The list is one child element, and all of its children count as values whatever their names.
    // Texts "4", none and "7" give 4, 0, 7, so a value without text keeps its position.
    auto* array = FieldAt<TContentArray<T>>(field);
    IXmlNode* list = FirstChildNamed(element, name);
    const unsigned count = list ? list->GetChildCount() : 0;
    // A failed allocation skips the loop without failing the record, as this reader has no result
    // to return.
    T* values = NewArray(array, count);
    for (unsigned index = 0; values && index < count; ++index) {
        const char16_t* text = list->GetChild(index)->GetText();
        if constexpr (std::is_floating_point_v<T>)
            values[index] = text ? StrToFloat(text) : 0.0f;
        else
            values[index] = text ? StrToInt(text, nullptr, 0) : 0;
    }
}

// Points separated by spaces; two or three components by commas, or a
// point with its radius.
template <unsigned N>
bool CParser::ReadPointArray(const char16_t* text, void* field) {
    // The text "1,2 3,4" with N = 2 gives two tokens and so the points (1, 2) and (3, 4).
    auto* array = FieldAt<TContentArray<Point<N>>>(field);
    // Sets an empty array first, so that an absent text leaves a defined field.
    NewArray(array, 0);
    if (!text)
        return true;
    char16_t token[CONTENT_TOKEN_CHARS];
    unsigned count = 0;
    // The first walk only counts. The second must use the same separators and token size, or it
    // would give another number of tokens than the array has room for.
    for (const char16_t* cursor = text; StrToken(&cursor, token, CONTENT_TOKEN_CHARS, u" ");)
        ++count;
    Point<N>* points = NewArray(array, count);
    if (count && !points)
        return false;
    unsigned index = 0;
    for (const char16_t* cursor = text; StrToken(&cursor, token, CONTENT_TOKEN_CHARS, u" "); ++index) {
        // Only the form with a radius can refuse a token; plain points are read without a check.
        if constexpr (N == 4) {
            if (!ContentReadPoint3Radius(token, points[index].v))
                return false;
        } else {
            ContentReadFloats(token, u",", points[index].v, N);
        }
    }
    return true;
}

void CParser::ReadStringList(const char16_t* text, void* field) {
    auto* array = FieldAt<TContentArray<CStrPtr>>(field);
    // The array is emptied before the text is looked at, so an absent list is an empty one.
    NewArray(array, 0);
    if (!text)
        return;
    char16_t token[CONTENT_STRING_LIST_CHARS];
    unsigned count = 0;
    // Commas and semicolons separate alike: "Red, Blue;Green" counts three strings. Both walks
    // have to cut the text in the same way.
    for (const char16_t* cursor = text; StrToken(&cursor, token, CONTENT_STRING_LIST_CHARS, u",;");)
        ++count;
    CStrPtr* strings = NewArray(array, count);
    unsigned index = 0;
    for (const char16_t* cursor = text;
         strings && StrToken(&cursor, token, CONTENT_STRING_LIST_CHARS, u",;"); ++index) {
        // Spaces in front of a string are dropped, so " Blue" is stored as "Blue"; spaces behind
        // it stay.
        const char16_t* start = token;
        while (*start == u' ')
            ++start;
        // A token of nothing but spaces keeps its slot as an empty string, so later strings do not
        // move up.
        strings[index] = *start ? m_poolCurr->Intern(start) : CStrPtr{};
    }
}

// An absent child is no failure: the pointer stays null, and code that uses the field must expect
// that. Of several children with the name only the first is read.
bool CParser::ReadStruct(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                         const void* referrer) {
    const auto* spec = static_cast<const FieldSpec*>(entry.typeData);
    void** record = FieldAt<void*>(field);
    *record = nullptr;
    IXmlNode* child = FirstChildNamed(element, entry.name);
    if (!child)
        return true;
    if (!spec)
        return false;
    *record = NewRecord(spec);
    // The pointer is stored before the parse, so after a failure it leads to a partly filled
    // record; the false result keeps the enclosing definition from being registered.
    return *record && ParseRecord(child, spec, *record, referrer);
}

// The tag field of the element chooses which record type is created. An absent tag or one that no
// alternative carries fails, since the type would be unknown.
bool CParser::ReadVariant(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                          const void* referrer) {
    const auto* data = static_cast<const FieldVariantData*>(entry.typeData);
    void** record = FieldAt<void*>(field);
    *record = nullptr;
    const char16_t* tag = data ? ContentFieldText(element, data->tagName) : nullptr;
    if (!tag)
        return false;
    const FieldVariantAlternative* chosen = nullptr;
    for (unsigned index = 0; index < data->alternativeCount && !chosen; ++index) {
        if (data->alternatives[index].name && !StrCmp(data->alternatives[index].name, tag))
            chosen = &data->alternatives[index];
    }
    if (!chosen)
        return false;
    const FieldSpec* spec = chosen->spec;
    // An alternative may have no data of its own: the tag is accepted and the pointer stays null.
    if (!spec)
        return true;
    // The data is looked for in three places: a child named like the tag, then a child named like
    // the record type, then the element itself. A tag "Sphere" whose fields are attributes beside
    // it thus still works, with the element as source.
    IXmlNode* source = FirstChildNamed(element, tag);
    if (!source)
        source = FirstChildNamed(element, spec->typeName);
    if (!source)
        source = element;
    *record = NewRecord(spec);
    return *record && ParseRecord(source, spec, *record, referrer);
}

// The content type of the row that the text names.
bool CParser::ReadValueType(const char16_t* text, void* field) {
    // Type 0 is also a real content type, so only the false result, and not the stored 0, shows
    // that the text named no row.
    uint32_t* type = FieldAt<uint32_t>(field);
    *type = 0;
    // "TextData" is accepted as another name for the row "Text"; every other text must match a row
    // by itself.
    const CnTypeName* row =
        text ? ContentTypeTableGet().Find(!StrCmp(text, u"TextData") ? u"Text" : text) : nullptr;
    if (!row)
        return false;
    *type = row->type;
    return true;
}

}  // namespace Content
