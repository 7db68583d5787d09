/*
 * Turns the XML documents of the requested namespaces into a new pool of definitions.
 * ContentParseRun finds each namespace's record, deciphers its data when a key is given, loads the
 * XML and hands the root to one CParser that serves the whole run. ParseDocument then creates a
 * record for each known element, and ParseRecord fills it by calling ReadField for the entries of
 * its field spec, recursing for nested records. The parser carries the current namespace,
 * definition, name stack and depth between these calls. RunPasses must come after the last
 * document.
 */
#include "Game/Content/ContentParserInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentMapLayout.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Xml/Xml.h"

#include <memory>

namespace Content {

namespace {

enum : unsigned { SCRATCH_BLOCK_BYTES = 32768 };

// Compares by unit value, with no regard to case or locale. A prefix sorts first: "Ab" against
// "Abc" meets 0 against 'c' and gives -1. The order of the records must be this same one for the
// search below to work.
int CompareUnits(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (!*a)
            return 0;
    }
}

}  // namespace

// A null name counts as empty while searching and so sorts first. Among equal names the first
// record is found. With A, C, E, G and the name E, the range goes from 0..4 to 0..2 to 2..2, and
// record 2 matches.
const ContentNamespaceRecord* ContentFindNamespaceRecord(const ContentNamespaceRecord* records,
                                                         unsigned count, const char16_t* name) {
    if (!records || !name)
        return nullptr;
    unsigned low = 0;
    unsigned high = count;
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if (CompareUnits(records[middle].name ? records[middle].name : u"", name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // The search ends at count when every name is smaller, so the bound is tested before the
    // record is read. A record with a null name is never a match, even for an empty name.
    if (low < count && records[low].name && !CompareUnits(records[low].name, name))
        return &records[low];
    return nullptr;
}

// Each call builds its own cipher, so documents can be deciphered in any order and a skipped one
// does not disturb the next.
void ContentDecipher(const uint8_t* key, unsigned keyBytes, const uint8_t* src, unsigned bytes,
                     uint8_t* dst) {
    uint8_t cipherKey[CRYPT_SHA1_BYTES];
    CryptRc4KeyScramble(key, keyBytes, cipherKey);
    std::unique_ptr<ICrypt> rc4(CryptKeyCreateRc4(CRYPT_SHA1_BYTES, cipherKey));
    // The derived key is cleared as soon as the cipher has been built from it, and the plain copy
    // after it has reached dst.
    MemZero(cipherKey, sizeof(cipherKey));
    TFArray<uint8_t> plain;
    rc4->Decrypt(plain, bytes, src);
    if (bytes)
        MemCopy(dst, plain.Ptr(), bytes);
    MemZero(plain.Ptr(), plain.Count());
}

// An attribute wins over a child element: with an attribute "A" and a child text "B" the result is
// "A". A child without text gives an empty text, so null means that the field is absent.
const char16_t* ContentFieldText(IXmlNode* element, const char16_t* name) {
    if (!element || !name)
        return nullptr;
    if (const char16_t* value = element->GetAttributeValue(name, nullptr))
        return value;
    int32_t index = -1;
    if (IXmlNode* child = element->FindChild(name, &index)) {
        const char16_t* text = child->GetText();
        return text ? text : u"";
    }
    return nullptr;
}

// A caller's own spec table brings its own condition spec, even a null one, and is never mixed
// with the schema's. Without file references the count is forced to 0, so that the index test in
// ReadFile rejects every index.
CParser::CParser(const ContentParseInput& input, CPool* pool)
    : m_specs(input.specs ? input.specs : s_fieldSpec),
      m_conditionSpec(input.specs ? input.conditionSpec : s_conditionSpec),
      m_fileRefCount(input.fileRefs ? input.fileRefCount : 0),
      m_fileRefs(input.fileRefs),
      m_scratch(SCRATCH_BLOCK_BYTES, MEM_ARENA_DEFAULT, MEM_CATEGORY_PROGRAMMER_DATA),
      m_poolCurr(pool),
      m_poolCommon(input.common) {}

// The memory belongs to the pool; a record whose parse fails later is left there and simply not
// registered.
void* CParser::NewRecord(const FieldSpec* spec) {
    void* object = m_poolCurr->AllocObject(spec->size);
    if (object && spec->construct)
        spec->construct(object);
    return object;
}

// A document without a name adds nothing, since its definitions could not be given full names.
void CParser::ParseDocument(IXmlNode* root) {
    ASSERT(m_poolCurr);
    const char16_t* name = ContentFieldText(root, u"Name");
    if (StrIsNullOrEmpty(name))
        return;
    m_namespace = m_poolCurr->Intern(name);
    m_poolCurr->AddNamespace(m_namespace);
    for (unsigned index = 0; index < root->GetChildCount(); ++index) {
        IXmlNode* element = root->GetChild(index);
        m_nameStack.Trim(0);
        const uint32_t type = m_elementTypes.Get(element->GetName());
        if (type >= CONTENT_TYPES_BASIC || !m_specs[type])
            continue;
        const FieldSpec* spec = m_specs[type];
        // This state belongs to one definition. Without the reset, ReadDataId would reject the
        // next definition's id and log messages would show the previous name.
        m_dataId = 0;
        m_hasDataId = false;
        m_typeName = spec->typeName;
        m_defName = nullptr;
        void* object = NewRecord(spec);
        // A top-level record is its own referrer, while nested records receive it as theirs;
        // ReadGuid tells the two apart by this. Only a completely parsed record is registered.
        if (object && ParseRecord(element, spec, object, object))
            m_poolCurr->Register(type, ContentDefOf(object), m_dataId);
    }
}

// The first failing field ends the record. A failure in a nested record returns through the outer
// ReadField, so it is logged once for each level on the way out.
bool CParser::ParseRecord(IXmlNode* element, const FieldSpec* spec, void* object,
                          const void* referrer) {
    if (!EnterRecord())
        return false;
    const unsigned depth = m_nameStack.Count();
    bool parsed = true;
    for (unsigned index = 0; index < spec->fieldCount && parsed; ++index) {
        const FieldSpecEntry& entry = spec->fields[index];
        if (!ReadField(element, spec, entry, object, referrer)) {
            LogFieldFailure(entry);
            parsed = false;
        }
    }
    // Subrecords have no definition header to fill. A Uid read from the document is kept; 0 counts
    // as none and takes the next one of the type.
    if (parsed && spec->type < CONTENT_TYPE_SUBRECORD) {
        ContentDefHeader* header = ContentDefHeaderOf(object);
        header->m_contentType = spec->type;
        if (!header->m_uid)
            header->m_uid = m_poolCurr->NextUid(spec->type);
    }
    // Drops the names pushed by this record, on failure too, so that a sibling does not see them.
    m_nameStack.Trim(depth);
    LeaveRecord();
    return parsed;
}

// Bounds the recursion that the nesting of a document drives. A refusal leaves the depth
// unchanged, so the caller must not call LeaveRecord after it.
bool CParser::EnterRecord() {
    if (m_depth >= CONTENT_RECORD_DEPTH_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, u"Content: Records nested deeper than %u levels in '%s'",
               unsigned(CONTENT_RECORD_DEPTH_MAX), CurrentName());
        return false;
    }
    ++m_depth;
    return true;
}

// The current definition's full name, or before its name the namespace.
const char16_t* CParser::CurrentName() const {
    const char16_t* name = m_defName ? m_defName->m_full.m_str : m_namespace.m_str;
    return name ? name : u"";
}

void CParser::LogFieldFailure(const FieldSpecEntry& entry) const {
    LogMsg(LOG_SEVERITY_ERROR, u"Content: Failure parsing %s: '%s' field: %s",
           m_typeName ? m_typeName : u"<unknown>", CurrentName(),
           entry.name ? entry.name : u"NULL");
}

// The passes wait until all documents are in the pool, so that a reference can name a definition
// from a later one. The scratch texts made by CopyText are freed only after both passes.
void CParser::RunPasses() {
    RunTypedValuePass();
    RunReferencePass();
    m_poolCurr->SortRefSources();
    m_scratch.FreeAll();
}

const char16_t* CParser::CopyText(const char16_t* text) {
    const unsigned bytes = StrBytes(text);
    auto* copy = static_cast<char16_t*>(m_scratch.AllocAligned(bytes, alignof(char16_t)));
    if (copy)
        MemCopy(copy, text, bytes);
    return copy;
}

CPool* ContentParseRun(const ContentParseInput& input) {
    auto* pool = new CPool(input.uidCounters);
    CParser parser(input, pool);
    TFArray<uint8_t> plain;
    for (unsigned index = 0; index < input.namespaceCount; ++index) {
        const char16_t* name = input.namespaces[index];
        const ContentNamespaceRecord* record =
            ContentFindNamespaceRecord(input.records, input.recordCount, name);
        // A namespace that the packs do not hold is passed over without a message.
        if (!record)
            continue;
        const uint8_t* data = record->data;
        if (input.key && record->dataBytes) {
            // The buffer is reused from document to document, so a tree must be parsed and freed
            // before the next round overwrites it.
            plain.SetCount(record->dataBytes);
            if (plain.Count() != record->dataBytes)
                continue;
            ContentDecipher(input.key, input.keyBytes, record->data, record->dataBytes, plain.Ptr());
            data = plain.Ptr();
        }
        IXmlNode* root = data ? XmlLoadMemory(record->dataBytes, data) : nullptr;
        if (!root) {
            // The other documents are still read and resolved.
            LogMsg(LOG_SEVERITY_ERROR, u"Content: Failure to read content file: %s", name);
            continue;
        }
        parser.ParseDocument(root);
        // The tree goes away before the passes run. Text that is needed later must have been
        // copied, by Intern or CopyText.
        XmlFree(root);
    }
    parser.RunPasses();
    // The layout check applies to the schema's own records; a caller's spec table may describe
    // quite different ones.
    if (!input.specs)
        ContentMapLayoutCheck(*pool);
    return pool;
}

}  // namespace Content
