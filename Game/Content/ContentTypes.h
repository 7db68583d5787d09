#pragma once
// Content types by name: the type-name table through which documents name
// definition types ("<Type>Def" elements), and the content type table
// through which typed values and value-type fields name the type of a value.

#include "Game/Content/ContentTokens.h"

#include <cstdint>

namespace Content {

// A row of the content type table. The token table is set for enumeration
// and flag rows whose table the schema has; else null.
struct CnTypeName {
    const char16_t* typeStr;
    uint32_t hash;  // CStrPtr::Hash of typeStr, dots skipped
    uint32_t type;
    const CTokenTable* tokenTable;
};

enum : unsigned {
    CONTENT_TYPE_NAME_COUNT = 146,
    CONTENT_TYPE_ROW_COUNT = 188,
    CONTENT_ELEMENT_NAME_CHARS = 40,  // element names count up to 39 characters
};

class CTypeTableData;

// The content type table by name (ASCII case ignored). One static object,
// read-only once built.
class CTypeTable {
public:
    CTypeTable();
    ~CTypeTable();
    CTypeTable(const CTypeTable&) = delete;
    CTypeTable& operator=(const CTypeTable&) = delete;

    // The row of the name, or null.
    const CnTypeName* Find(const char16_t* name) const;
    unsigned GetRowCount() const;
    const CnTypeName& GetRow(unsigned index) const;

private:
    CTypeTableData* m_data;
};

const CTypeTable& ContentTypeTableGet();

// The type-name table (146 names; "Def" not included).
const CTokenTable& ContentTypeNameTableGet();

// The content type of a document element "<Type>Def": the type name looked
// up without regard to ASCII case, the suffix "Def" exact; 152
// (CONTENT_TYPE_SUBRECORD) for any other name, also for null and names
// under three characters. Only the first 39 characters count.
uint32_t ContentTypeFromElementName(const char16_t* elementName);

// ContentTypeFromElementName with a memory of the last eight names met
// (compared exactly, case and all): a document's definitions are of few
// types. One per parser.
class CContentElementTypes {
public:
    uint32_t Get(const char16_t* elementName);

private:
    enum : unsigned { KEPT = 8 };
    struct Entry {
        char16_t name[CONTENT_ELEMENT_NAME_CHARS];
        uint32_t type;
    };

    Entry m_entries[KEPT];
    unsigned m_count = 0;
    unsigned m_next = 0;  // the entry the next new name replaces
};

}  // namespace Content
