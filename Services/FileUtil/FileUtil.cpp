#include "Services/FileUtil/FileUtil.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"

#include <new>

namespace {

enum : unsigned {
    FILE_TABLE_SLOTS = 8,
    FILE_TABLE_HEAP_GROWTH = 128,  // bytes per block of the string heap
};

char16_t s_artRoot[ENV_MAX_PATH];

// Letters folded to lower case and "/" to "\", for comparing paths.
char16_t ArtRootFoldChar(char16_t ch) {
    if (ch >= u'A' && ch <= u'Z')
        return char16_t(ch - u'A' + u'a');
    return ch == u'/' ? u'\\' : ch;
}

bool ArtRootHasPrefix(const char16_t* path, const char16_t* root, unsigned rootLength) {
    for (unsigned i = 0; i < rootLength; ++i) {
        if (!path[i] || ArtRootFoldChar(path[i]) != ArtRootFoldChar(root[i]))
            return false;
    }
    return true;
}

// The root named by "ArtRoot2" into root; false when there is none.
bool ArtRootReadVariable(char16_t* root) {
    char16_t value[ENV_MAX_PATH];
    EnvGetVariable(u"ArtRoot2", ENV_MAX_PATH, value);
    char16_t fullPath[ENV_MAX_PATH];
    if (!value[0] || !EnvGetFullPath(value, ENV_MAX_PATH, fullPath))
        return false;
    // Joining an empty name writes "\" separators and adds the trailing one;
    // a root cut short by it does not end in "\".
    PathCombine(root, fullPath, u"", ENV_MAX_PATH);
    const unsigned length = StrLen(root);
    return length && root[length - 1] == u'\\';
}

}  // namespace

// --- File table -----------------------------------------------------------------

CFileTable::CFileTable()
    : m_table(THashTable<FileEntry, FileKey>::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_DEFAULT),
      m_stringHeap(FILE_TABLE_HEAP_GROWTH, MEM_ARENA_DEFAULT, MEM_CATEGORY_IO) {
    m_table.Init(FILE_TABLE_SLOTS);
}

CFileTable::~CFileTable() {
    Clear();
    m_table.Destroy();
}

const char16_t* CFileTable::Intern(const char16_t* name) {
    if (!name)
        return nullptr;
    if (const FileEntry* entry = m_table.Find(FileKey(name)))
        return entry->GetString();
    const unsigned bytes = StrBytes(name);
    void* entryMemory = m_stringHeap.AllocAligned(sizeof(FileEntry), alignof(FileEntry));
    auto* copy = static_cast<char16_t*>(m_stringHeap.AllocAligned(bytes, alignof(char16_t)));
    if (!entryMemory || !copy)
        return nullptr;
    MemCopy(copy, name, bytes);
    m_table.Add(new (entryMemory) FileEntry(copy));
    return copy;
}

void CFileTable::Clear() {
    // The entries' memory belongs to the string heap: unlink and end each,
    // then free the heap at once.
    while (FileEntry* entry = m_table.Head()) {
        m_table.Remove(entry);
        entry->~FileEntry();
    }
    m_stringHeap.FreeAll();
}

IFileTable* FileTableCreate() {
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CFileTable), MEM_CATEGORY_FILE_SERVICE);
    return new (memory) CFileTable;
}

// --- Art root ------------------------------------------------------------------------

const char16_t* ArtRootGet() {
    if (!s_artRoot[0] && !ArtRootReadVariable(s_artRoot))
        StrCopy(s_artRoot, u"R:\\", ENV_MAX_PATH);
    return s_artRoot;
}

void ArtRootMakePath(const char16_t* name, unsigned capacity, char16_t* out) {
    PathCombine(out, ArtRootGet(), name, capacity);
}

void ArtRootStripPath(const char16_t* path, unsigned capacity, char16_t* out) {
    const char16_t* root = ArtRootGet();
    const unsigned rootLength = StrLen(root);
    if (rootLength >= capacity)
        return;
    StrCopy(out, ArtRootHasPrefix(path, root, rootLength) ? path + rootLength : path, capacity);
}

void ArtRootReset() {
    s_artRoot[0] = 0;
}
