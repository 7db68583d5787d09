#pragma once
// The parser of one run: the documents of a list of namespaces into a new
// pool, then the typed-value and reference passes.

#include "Core/Collections/Array.h"
#include "Game/Content/ContentParser.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTypes.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstdint>

class IXmlNode;

namespace Content {

enum : unsigned {
    CONTENT_RECORD_DEPTH_MAX = 64,     // records nested deeper fail
    CONTENT_COMPOSITE_CHARS = 512,     // composite names are cut to 511 characters
    CONTENT_STRING_LIST_CHARS = 256,   // string-list tokens count up to 255 characters
};

// A reference read from a document, resolved by the reference pass.
struct ContentPendingRef {
    const FieldSpec* target;
    const char16_t* text;  // scratch copy
    CStrPtr nameSpace;
    ContentRef* field;
    const void* referrer;  // the top-level definition
};

// A typed value read from a document, parsed by the typed-value pass.
struct ContentPendingValue {
    const CnTypeName* row;
    const char16_t* text;  // scratch copy
    CStrPtr nameSpace;
    ContentValue* value;
};

class CParser {
public:
    CParser(const ContentParseInput& input, CPool* pool);
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    void ParseDocument(IXmlNode* root);
    // The typed-value pass, the reference pass and the sort of the
    // reference-source index.
    void RunPasses();

    // One record of spec from element into object; referrer is the
    // enclosing top-level definition.
    bool ParseRecord(IXmlNode* element, const FieldSpec* spec, void* object, const void* referrer);

private:
    bool ReadField(IXmlNode* element, const FieldSpec* spec, const FieldSpecEntry& entry,
                   void* object, const void* referrer);
    void LogFieldFailure(const FieldSpecEntry& entry) const;
    // One level deeper in the records of a definition; false (logged) past
    // CONTENT_RECORD_DEPTH_MAX.
    bool EnterRecord();
    void LeaveRecord() { --m_depth; }
    const char16_t* CurrentName() const;
    void* NewRecord(const FieldSpec* spec);
    template <class T>
    T* NewArray(TContentArray<T>* array, unsigned count);

    // Field readers (ContentParserFields.cpp).
    bool ReadStructArray(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                         const void* referrer);
    bool ReadStringArray(IXmlNode* element, const FieldSpecEntry& entry, void* field);
    bool ReadConditions(IXmlNode* element, const FieldConditionsData& data, void* record,
                        const void* referrer);
    bool ReadDataId(const char16_t* text, void* field);
    bool ReadEnum(const char16_t* text, const FieldSpecEntry& entry, void* field);
    bool ReadFlags(const char16_t* text, const FieldSpecEntry& entry, void* field);
    bool ReadFile(const char16_t* text, void* field);
    void ReadGuid(const char16_t* text, void* object, void* field, const void* referrer);
    bool ReadName(const char16_t* text, void* field);
    template <class T>
    void ReadValueArray(IXmlNode* element, const char16_t* name, void* field);
    template <unsigned N>
    bool ReadPointArray(const char16_t* text, void* field);
    void ReadStringList(const char16_t* text, void* field);
    bool ReadStruct(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                    const void* referrer);
    bool ReadVariant(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                     const void* referrer);
    bool ReadValueType(const char16_t* text, void* field);

    // References, composite names and typed values (ContentRefs.cpp).
    bool ReadRef(IXmlNode* node, const char16_t* textName, const FieldSpec* target, uint32_t flags,
                 ContentRef* field, const void* referrer);
    bool ReadRefArray(IXmlNode* element, const FieldSpecEntry& entry, void* field,
                      const void* referrer);
    void ReadCompositeName(IXmlNode* element, const FieldSpec* spec, const FieldSpecEntry& entry,
                           void* field);
    bool ReadTypedValue(IXmlNode* element, const FieldSpecEntry& entry, void* field);
    void RunTypedValuePass();
    bool ParseTypedValue(const ContentPendingValue& pending);
    void RunReferencePass();
    CStrPtr Composite(const char16_t* format, ...);
    const char16_t* StackName(unsigned index) const;
    const char16_t* CopyText(const char16_t* text);

    const FieldSpec* const* m_specs;
    const FieldSpec* m_conditionSpec;
    const ContentName* m_defName = nullptr;
    CStrPtr m_namespace;
    const char16_t* m_typeName = nullptr;
    uint32_t m_dataId = 0;
    bool m_hasDataId = false;
    unsigned m_fileRefCount;
    const char16_t* const* m_fileRefs;
    TFArray<ContentPendingRef> m_pendingRefs;
    TFArray<ContentPendingValue> m_pendingValues;
    CTempHeap m_scratch;
    TFArray<const char16_t*> m_nameStack;
    CContentElementTypes m_elementTypes;
    unsigned m_depth = 0;
    CPool* m_poolCurr;
    const CPool* m_poolCommon;
};

// The text of field name of element: its attribute, else the text of its
// first child of that name (empty when the child has none), else null.
const char16_t* ContentFieldText(IXmlNode* element, const char16_t* name);

// An array of count elements from the current pool (the array stays empty
// when the pool has no room); every field reader's file uses it.
template <class T>
T* CParser::NewArray(TContentArray<T>* array, unsigned count) {
    array->m_allocator = TContentArray<T>::CONTENT_ARRAY_ALLOCATOR;
    array->m_data = nullptr;
    array->m_capacity = array->m_count = 0;
    if (!count)
        return nullptr;
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    T* data = bytes <= UINT32_MAX ? static_cast<T*>(m_poolCurr->AllocArray(unsigned(bytes))) : nullptr;
    if (data) {
        array->m_data = data;
        array->m_capacity = array->m_count = count;
    }
    return data;
}

}  // namespace Content
