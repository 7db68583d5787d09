#include "Services/StringTable/StringTable.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <new>

namespace {

using StringTableKey = THashKeyStrPtr<char16_t, THashKeyStrCmp<char16_t>>;

enum : unsigned {
    STRING_TABLE_INITIAL_SLOTS = 8,
    STRING_TABLE_MAX_SLOTS = 1024,
};

// One interned text: a single block holding the entry and, after it, the
// terminated text that the entry's key points at. The last reference
// deletes the entry, which leaves the table by itself.
class CStringObj final : public StringTableKey, public CRefObject {
public:
    static CStringObj* Create(const char16_t* text, const char* file, unsigned line);

    const char16_t* Text() const { return reinterpret_cast<const char16_t*>(this + 1); }
    const char* File() const { return m_file; }
    unsigned Line() const { return m_line; }

    // Public for the table's deletion of entries left over.
    ~CStringObj() override { MemFree(m_file); }

    static void operator delete(void* block) { MemFree(block); }

private:
    CStringObj(char* file, unsigned line) : m_file(file), m_line(line) {}

    char16_t* TextData() { return reinterpret_cast<char16_t*>(this + 1); }

    char* m_file;  // own copy, or null
    unsigned m_line;
};

CStringObj* CStringObj::Create(const char16_t* text, const char* file, unsigned line) {
    const uint64_t textBytes = (uint64_t(StrLen(text)) + 1) * sizeof(char16_t);
    const uint64_t bytes = sizeof(CStringObj) + textBytes;
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, bytes > UINT32_MAX ? UINT32_MAX : unsigned(bytes),
                            MEM_CATEGORY_STRING);
    auto* stringObj = ::new (block) CStringObj(file ? StrDup(file) : nullptr, line);
    MemCopy(stringObj->TextData(), text, size_t(textBytes));
    stringObj->SetString(stringObj->Text());
    return stringObj;
}

class CIStringTable final : public IStringTable {
public:
    CIStringTable() : m_table(STRING_TABLE_MAX_SLOTS, MEM_ARENA_DEFAULT) {
        m_table.Init(STRING_TABLE_INITIAL_SLOTS);
    }

    // IRefCount
    void Release() override;
    void AddRef() override { ++m_refCount.count; }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    // IStringTable
    const char16_t* Intern(const char16_t* text, const char* file, unsigned line) override;
    const char16_t* Find(const char16_t* text) override;
    void ReleaseString(const char16_t* text) override;

private:
    struct RefCount {
        uint32_t count;
    };

    ~CIStringTable() override;
    CStringObj* Lookup(const char16_t* text) const { return m_table.Find(StringTableKey(text)); }

    RefCount m_refCount{1};
    THashTable<CStringObj, StringTableKey> m_table;
};

void CIStringTable::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count || --m_refCount.count)
        return;
    this->~CIStringTable();
    MemFree(this);
}

CIStringTable::~CIStringTable() {
    CStringObj* next;
    for (CStringObj* stringObj = m_table.Head(); stringObj; stringObj = next) {
        next = m_table.Next(stringObj);
        const uint32_t refs = stringObj->GetRefCount();
        if (stringObj->File()) {
            LogMsg(LOG_SEVERITY_ERROR,
                   u"%s leaked with %u references remaining.  Originally created by %S at line %u",
                   stringObj->Text(), refs, stringObj->File(), stringObj->Line());
        } else {
            LogMsg(LOG_SEVERITY_ERROR, u"%s leaked with %u references remaining", stringObj->Text(),
                   refs);
        }
        for (uint32_t i = 0; i < refs; ++i)
            stringObj->DecRef();
    }
    m_table.Destroy();
}

const char16_t* CIStringTable::Intern(const char16_t* text, const char* file, unsigned line) {
    if (!text)
        return nullptr;
    CStringObj* stringObj = Lookup(text);
    if (!stringObj) {
        stringObj = CStringObj::Create(text, file, line);
        m_table.Add(stringObj);
    }
    stringObj->IncRef();
    return stringObj->Text();
}

const char16_t* CIStringTable::Find(const char16_t* text) {
    if (!text)
        return nullptr;
    const CStringObj* stringObj = Lookup(text);
    return stringObj ? stringObj->Text() : nullptr;
}

void CIStringTable::ReleaseString(const char16_t* text) {
    if (!text)
        return;
    CStringObj* stringObj = Lookup(text);
    ASSERT(stringObj);
    if (stringObj)
        stringObj->DecRef();
}

}  // namespace

IStringTable* StringTableCreate() {
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CIStringTable), MEM_CATEGORY_STRING);
    return new (block) CIStringTable;
}
