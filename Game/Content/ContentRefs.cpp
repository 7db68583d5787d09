// References, composite names and typed values: read while the documents
// are parsed, resolved by the passes at the end of the run.
#include "Game/Content/ContentParserInt.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentParserText.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Services/Xml/Xml.h"

#include <cstdarg>
#include <cstring>

namespace Content {

namespace {

// The first and last values also bound a range check in ParseTypedValue, which handles 142 to 151
// together as texts.
enum : uint32_t {
    CONTENT_TYPE_CHARACTER = 142,
    CONTENT_TYPE_EVENT_OBJECTIVE = 143,
    CONTENT_TYPE_GADGET = 144,
    CONTENT_TYPE_TASK_SUB_REGION = 151,
};

// Null counts as no variable, so the result of ContentFieldText can be passed in unchecked.
bool IsVariable(const char16_t* text) {
    return text && text[0] == u'$';
}

// A text that is no GUID and the zero GUID give the same answer, so a caller cannot tell them
// apart.
bool IsNonZeroGuidText(const char16_t* text) {
    Guid guid;
    static const Guid s_zero{};
    return GuidFromStr(text, &guid) && memcmp(&guid, &s_zero, sizeof(Guid));
}

// The text form of the GUID that the record's GUID field gives, or null.
const char16_t* RecordGuidText(IXmlNode* element, const FieldSpec* spec, char16_t* buffer,
                               unsigned chars) {
    // The first GUID field of the spec decides. If the element lacks it, the text is that of the
    // zero GUID; null means that the spec has no such field. The result points into the caller's
    // buffer and has to be interned to outlive it.
    for (unsigned index = 0; index < spec->fieldCount; ++index) {
        const FieldSpecEntry& entry = spec->fields[index];
        if (entry.fieldType != FIELD_TYPE_GUID)
            continue;
        Guid guid{};
        const char16_t* text = ContentFieldText(element, entry.name);
        if (text)
            GuidFromStr(text, &guid);
        GuidFormat(buffer, chars, guid);
        return buffer;
    }
    return nullptr;
}

}  // namespace

// Tries a variable, then a text, then an inline record. A false result means that the reference is
// not acceptable here. A text is only queued, because its target may stand in a later document;
// the field stays null until RunReferencePass.
bool CParser::ReadRef(IXmlNode* node, const char16_t* textName, const FieldSpec* target,
                      uint32_t flags, ContentRef* field, const void* referrer) {
    *field = {nullptr, 0};
    const char16_t* text = ContentFieldText(node, textName);
    if (IsVariable(text)) {
        if (!(flags & FIELD_REF_FLAG_VARIABLE))
            return false;
        // The name is kept without its '$', and its hash goes beside it. Resolved definitions get
        // 0 there, which tells the two uses of the pointer apart.
        const CStrPtr name = m_poolCurr->Intern(text + 1);
        *field = {name.m_str, name.m_hash};
        return true;
    }
    if (!StrIsNullOrEmpty(text)) {
        // The namespace is stored along with the text because m_namespace may have moved on when
        // the pass runs. The queue keeps the field's address, so the record must stay where it is
        // until then.
        m_pendingRefs.Add({target, CopyText(text), m_namespace, field, referrer});
        return true;
    }
    const bool optional = (flags & FIELD_REF_FLAG_OPTIONAL) != 0;
    // An empty text gets here just like a missing one.
    if (!(flags & FIELD_REF_FLAG_INLINE))
        return optional;
    int32_t index = -1;
    IXmlNode* child = node->FindChild(textName, &index);
    if (!child)
        return optional;
    if (!target)
        return false;
    // The inline record is built in place and not registered here. It is parsed with the same
    // referrer, so a reference inside it is credited to that referrer and not to the inline
    // record.
    void* object = NewRecord(target);
    if (!object || !ParseRecord(child, target, object, referrer))
        return false;
    field->m_ptr = object;
    // This also raises the depth that ReadCompositeName checks for the fields read after it: a
    // task sub region name, which needs exactly one name, would then be refused.
    m_nameStack.Add(u"(local)");  // until the enclosing record ends
    return true;
}

// Counts the elements first and allocates once. ReadRef queues the address of each entry, so an
// array that grew while being filled would leave those addresses dangling.
bool CParser::ReadRefArray(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                           const void* referrer) {
    const auto* data = static_cast<const FieldRefArrayData*>(entry.typeData);
    auto* array = static_cast<TContentArray<ContentRef>*>(field);
    unsigned count = 0;
    for (unsigned cursor = 0; element->FindNextChild(entry.name, &cursor);)
        ++count;
    ContentRef* refs = NewArray(array, count);
    // No elements is a valid empty array, even when nothing was allocated or the entry has no type
    // data.
    if (count && (!refs || !data))
        return false;
    unsigned index = 0;
    for (unsigned cursor = 0; IXmlNode* child = element->FindNextChild(entry.name, &cursor); ++index) {
        if (!ReadRef(child, data->keyName, data->target, data->flags, &refs[index], referrer))
            return false;
    }
    return true;
}

// Index 0 is the name pushed first, the outermost. Past the end the answer is an empty text, so
// formats and log lines need no check of their own.
const char16_t* CParser::StackName(unsigned index) const {
    return index < m_nameStack.Count() ? m_nameStack[index] : u"";
}

// A name that is too long is cut to the buffer. Interning gives it storage that outlives this
// call.
CStrPtr CParser::Composite(const char16_t* format, ...) {
    char16_t buffer[CONTENT_COMPOSITE_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(buffer, CONTENT_COMPOSITE_CHARS, format, args);
    va_end(args);
    return m_poolCurr->Intern(buffer);
}

// Composite names never fail the record: a name that cannot be built is
// null and logged.
void CParser::ReadCompositeName(IXmlNode* element, const FieldSpec* spec,
                                const FieldSpecEntry& entry, void* field) {
    CStrPtr* name = static_cast<CStrPtr*>(field);
    *name = {};
    const char16_t* text = ContentFieldText(element, entry.name);
    if (!text)
        return;
    const unsigned depth = m_nameStack.Count();
    const char16_t* ns = m_namespace.m_str;
    switch (entry.fieldType) {
    case FIELD_TYPE_EVENT_OBJECTIVE_NAME:
    case FIELD_TYPE_QUEST_STEP_NAME: {
        const bool step = entry.fieldType == FIELD_TYPE_QUEST_STEP_NAME;
        // Both kinds need two names on the stack, although an objective uses just the first. In
        // Test.Q with Hunt and First stacked, step "Go" becomes Test.Q.Hunt:First:Go and objective
        // "Kill" becomes Test.Q.Hunt:Kill.
        if (depth < 2) {
            LogMsg(LOG_SEVERITY_ERROR,
                   step ? u"Content: Quest step name could not be parsed '%s' '%s' (ns='%s')"
                        : u"Content: Event objective name could not be parsed '%s' '%s' (ns='%s')",
                   StackName(0), text, ns);
            return;
        }
        *name = step ? Composite(u"%s.%s:%s:%s", ns, StackName(0), StackName(1), text)
                     : Composite(u"%s.%s:%s", ns, StackName(0), text);
        // The composite stands for the record's GUID in its text form.
        char16_t guidText[64];
        // Without a GUID field the text is null, which interns to null, so the composite is then
        // stored with a null value.
        m_poolCurr->SetComposite(
            *name, m_poolCurr->Intern(RecordGuidText(element, spec, guidText, unsigned(std::size(guidText)))));
        return;
    }
    // Here the field keeps its text as written, and the composite made from the stack becomes the
    // key that leads to it. A gadget Door in Test.Q is thus found as Test.Q.Door. With too few
    // names on the stack the field is still set, but no composite is stored.
    case FIELD_TYPE_SPAWN_NAME:
    case FIELD_TYPE_PLACED_NAME:
        *name = m_poolCurr->Intern(text);
        if (entry.fieldType == FIELD_TYPE_SPAWN_NAME && depth >= 2)
            m_poolCurr->SetComposite(Composite(u"%s.%s:%s", ns, StackName(0), StackName(1)), *name);
        else if (entry.fieldType == FIELD_TYPE_PLACED_NAME && depth >= 1)
            m_poolCurr->SetComposite(Composite(u"%s.%s", ns, StackName(0)), *name);
        return;
    case FIELD_TYPE_TASK_SUB_REGION_NAME:
        if (depth != 1) {
            LogMsg(LOG_SEVERITY_ERROR,
                   u"Content: Task sub region name could not be parsed '%s' '%s' (ns='%s')",
                   StackName(0), text, ns);
            return;
        }
        *name = Composite(u"%s.%s:%s", ns, StackName(0), text);
        return;
    default:  // goal, handler and spawn entry names
        *name = Composite(u"%s.%s:%s", ns, StackName(0), text);
        // Pushed only after the composite is built, or the name could become part of itself. The
        // stack keeps bare pointers, hence the interned copy.
        m_nameStack.Add(m_poolCurr->Intern(text).m_str);
        return;
    }
}

// Fails the record for a missing or unknown type name only. A bad value shows up later, in
// RunTypedValuePass, and leaves the definition in place.
bool CParser::ReadTypedValue(IXmlNode* element, const FieldSpecEntry& entry, void* field) {
    const auto* data = static_cast<const FieldValueData*>(entry.typeData);
    auto* value = static_cast<ContentValue*>(field);
    *value = {};
    const char16_t* typeName = data ? ContentFieldText(element, data->typeFieldName) : nullptr;
    if (!typeName)
        return false;
    const CnTypeName* row =
        ContentTypeTableGet().Find(!StrCmp(typeName, u"TextData") ? u"Text" : typeName);
    if (!row)
        return false;
    const char16_t* text = ContentFieldText(element, entry.name);
    // A missing value is queued as an empty text, so ParseTypedValue can read the first character
    // without a null check.
    m_pendingValues.Add({row, CopyText(text ? text : u""), m_namespace, value});
    return true;
}

void CParser::RunTypedValuePass() {
    for (const ContentPendingValue& pending : m_pendingValues) {
        if (!ParseTypedValue(pending)) {
            LogMsg(LOG_SEVERITY_ERROR, u"Content: Failed parsing variant value '%s' (active ns='%s')",
                   pending.text, pending.nameSpace.m_str);
        }
    }
    m_pendingValues.Free();
}

bool CParser::ParseTypedValue(const ContentPendingValue& pending) {
    ContentValue& value = *pending.value;
    const char16_t* text = pending.text;
    // A leading '$' overrides the declared type, so an Integer row with "$Count" ends up as a
    // variable.
    const uint32_t type = IsVariable(text) ? CONTENT_TYPE_VARIABLE : pending.row->type;
    // Set before anything is parsed, so a value that fails still carries its type.
    value = ContentValueInitType(type);
    auto& payload = value.m_value;
    // Types below this bound are definitions. Looking them up needs the registered definitions of
    // the whole run, which is why values wait for a pass of their own.
    if (type < CONTENT_TYPES_BASIC) {
        payload.ref = ContentPoolFindRefText(*m_poolCurr, m_poolCommon, type, text, pending.nameSpace);
        return payload.ref != nullptr;
    }
    switch (type) {
    case CONTENT_TYPE_VARIABLE:
        payload.str = m_poolCurr->Intern(text + 1);
        return true;
    case CONTENT_TYPE_BOOLEAN:
        // The first character alone decides: "true" and "1" give 1, while "no" and an empty text
        // give 0. Nothing is refused.
        payload.u32 = text[0] == u'1' || text[0] == u'T' || text[0] == u't';
        return true;
    case CONTENT_TYPE_ENUM:
        // A row whose table the schema lacks fails like a word that is no token.
        payload.u32 = 0xFFFFFFFF;
        return pending.row->tokenTable &&
               ContentTokenParseEnum(*pending.row->tokenTable, text, &payload.u32);
    case CONTENT_TYPE_FLAGS:
        return pending.row->tokenTable &&
               ContentTokenParseFlags(*pending.row->tokenTable, text, &payload.u32);
    case CONTENT_TYPE_INTEGER:
        // Base 0 lets the prefix choose the base, so "0x10" is 16.
        payload.i32 = StrToInt(text, nullptr, 0);
        return true;
    case CONTENT_TYPE_INTEGER_PAIR:
        return ContentReadIntegerPair(text, payload.i32x2);
    case CONTENT_TYPE_INTEGER_RANGE:
        return ContentReadIntegerRange(text, payload.i32x2);
    case CONTENT_TYPE_NUMBER:
        payload.f32 = StrToFloat(text);
        return true;
    case CONTENT_TYPE_NUMBER_PAIR:
        return ContentReadNumberPair(text, payload.f32x2);
    case CONTENT_TYPE_NUMBER_RANGE:
        return ContentReadNumberRange(text, payload.f32x2);
    case CONTENT_TYPE_POINT3D:
        ContentReadFloats(text, u",", payload.f32x3, 3);
        return true;
    case CONTENT_TYPE_STRING:
        payload.str = m_poolCurr->Intern(text);
        return true;
    case CONTENT_TYPE_TEXT:
        payload.u32 = StrToUnsigned(text, nullptr, 0);
        return true;
    case CONTENT_TYPE_TIME:
        return ContentReadTime(text, &payload.time);
    case CONTENT_TYPE_TIME_OF_DAY: {
        TimeOfDay time;
        const bool read = ContentReadTimeOfDay(text, &time);
        payload.u32 = read ? TimeOfDayPack(time) : 0;
        return read;
    }
    case CONTENT_TYPE_TOKEN32:
        payload.u32 = Token32FromStr(text);
        return true;
    case CONTENT_TYPE_TOKEN64:
        payload.u64 = Token64FromStr(text);
        return true;
    default:
        break;
    }
    if (type >= CONTENT_TYPE_CHARACTER && type <= CONTENT_TYPE_TASK_SUB_REGION) {
        // Characters and gadgets may be named by composite. A GUID text other than zero is stored
        // as it is, without checking that anything has it; other texts must be known composites.
        // The remaining types of the range are stored unchecked.
        const bool composite = (type == CONTENT_TYPE_CHARACTER || type == CONTENT_TYPE_GADGET) &&
                               !IsNonZeroGuidText(text);
        if (!composite) {
            payload.str = m_poolCurr->Intern(text);
            return true;
        }
        // The name serves just as a search key, so it is not interned. The current pool is asked
        // before the common one.
        const CStrPtr name = CStrPtr::Make(text);
        payload.str = m_poolCurr->FindComposite(name);
        if (!payload.str.m_str && m_poolCommon)
            payload.str = m_poolCommon->FindComposite(name);
        return payload.str.m_str != nullptr;
    }
    // The caller logs the failed value as well, so a type without a case leaves two lines in the
    // log.
    LogMsg(LOG_SEVERITY_ERROR, u"Content: Invalid value for variant type: %d - \"%s\"", int(type), text);
    return false;
}

// Every reference is looked up; a missing one is logged and stays null, and
// the pass goes on with the next.
void CParser::RunReferencePass() {
    for (const ContentPendingRef& pending : m_pendingRefs) {
        const uint32_t type = pending.target ? pending.target->type : CONTENT_TYPE_SUBRECORD;
        const IContentDef* def =
            ContentPoolFindRefText(*m_poolCurr, m_poolCommon, type, pending.text, pending.nameSpace);
        if (!def) {
            LogMsg(LOG_SEVERITY_ERROR, u"Content: Can't find referenced object '%s' (ns=%s)",
                   pending.text, pending.nameSpace.m_str);
            continue;
        }
        *pending.field = {def, 0};
        if (pending.target->flags & FIELD_SPEC_FLAG_TRACK_REF_SOURCES) {
            // The index stores Uids and not pointers: the type and Uid of the referring definition
            // against the Uid of the target.
            const ContentDefHeader* source = ContentDefHeaderOf(pending.referrer);
            m_poolCurr->AddRefSource(source->m_contentType, source->m_uid,
                                     ContentDefHeaderOf(def)->m_uid);
        }
    }
    m_pendingRefs.Free();
}

}  // namespace Content
