// The flat file dependency table: little-endian 32-bit words, the version
// 0, then per file its file id, its base id, the base ids it depends on and
// a 0.

#include "Services/FileDeps/FileDepsInt.h"

#include "Core/Platform/Common/Mem.h"

#include <new>

namespace {

enum : unsigned {
    FC_DEPS_MAX_FILE_SLOTS = 0x20000,
    FC_DEPS_SAVE_RESERVE   = 0x20000,  // bytes
};

const char16_t FC_DEPS_GROUP_NAME[] = u"DEFAULT";

uint32_t FcDepsReadWord(const uint8_t* data, uint32_t index) {
    return NPackFile::PackReadU32(data + size_t(index) * sizeof(uint32_t));
}

void FcDepsAppendWord(TFArray<uint8_t>* out, uint32_t word) {
    uint8_t bytes[sizeof(word)];
    NPackFile::PackWriteU32(bytes, word);
    out->Add(bytes, sizeof(bytes));
}

}  // namespace

CFcDeps::CFcDeps()
    : m_spareList(MEM_ARENA_DEFAULT, MEM_CATEGORY_FILE_SERVICE),
      m_fileDeps(FC_DEPS_MAX_FILE_SLOTS) {
    m_fileDeps.Init();
}

// A refused file is dropped with nothing returned to tell of it, so LoadRecords checks base ids
// itself before calling.
void CFcDeps::AddFile(unsigned groupIndex, uint32_t baseId, uint32_t fileId, unsigned depCount,
                      const uint32_t* deps) {
    CCritSectScope hold(m_lock);
    ASSERT(groupIndex == 0);
    if (groupIndex != 0 || !BaseIdFits(baseId))
        return;
    // A base id is held once and the first record wins; execution can go on past the assertion,
    // hence the repeated test.
    ASSERT(!m_fileDeps.Find(THashKeyVal<unsigned>(baseId)));
    if (m_fileDeps.Find(THashKeyVal<unsigned>(baseId)))
        return;
    void* memory = m_spareList.Alloc(sizeof(FileRec), __FILE__);
    if (!memory)
        return;
    auto* rec = new (memory) FileRec;
    rec->SetKey(baseId);
    rec->fileId = fileId;
    rec->depCount = depCount;
    // The record keeps an index and not a pointer, because m_deps may move as it grows. With 5
    // words held, a file with 2 dependencies gets depIndex 5 and the next file 7.
    rec->depIndex = m_deps.Add(deps, depCount);
    m_fileDeps.Add(rec);
    m_baseIds.Set(baseId);
}

unsigned CFcDeps::AddGroup(const char16_t*, uint32_t) {
    return 0;
}

void CFcDeps::GetAllFiles(TFArray<FcDepsPair>* pairs) {
    CCritSectScope hold(m_lock);
    for (const FileRec* rec = m_fileDeps.Head(); rec; rec = m_fileDeps.Next(rec))
        pairs->Add(FcDepsPair{rec->fileId, rec->GetKey()});
}

unsigned CFcDeps::GetGroupCount() {
    return 1;
}

uint32_t CFcDeps::GetGroupFlags(unsigned) {
    return 0;
}

bool CFcDeps::FindGroup(const char16_t*, unsigned*) {
    return false;
}

const char16_t* CFcDeps::GetGroupName(unsigned) {
    return FC_DEPS_GROUP_NAME;
}

// The view borrows its dependencies from m_deps and so holds only until that array next grows or
// is reallocated.
bool CFcDeps::FindFile(uint32_t baseId, FcDepsFileView* view) {
    const FileRec* rec = m_fileDeps.Find(THashKeyVal<unsigned>(baseId));
    if (!rec)
        return false;
    *view = FcDepsFileView{baseId, rec->fileId, 0, rec->depCount, m_deps.Ptr() + rec->depIndex};
    return true;
}

// Each group of the other table keeps its index; AddFile refuses all but 0.
void CFcDeps::MapGroups(IFcDeps* other, TFArray<unsigned>* map) {
    const unsigned count = other->GetGroupCount();
    for (unsigned i = 0; i < count; ++i)
        map->Add(i);
}

uint32_t CFcDeps::Load(uint32_t bytes, const void* data) {
    // AddFile takes m_lock again under this hold, so the lock must allow re-entry by the same
    // thread.
    CCritSectScope hold(m_lock);
    if (!data || bytes < sizeof(uint32_t))
        return FC_DEPS_LOAD_TRUNCATED;
    const auto* words = static_cast<const uint8_t*>(data);
    if (FcDepsReadWord(words, 0) != 0)
        return FC_DEPS_LOAD_BAD_FORMAT;
    // An upper bound, as ids and terminators are counted along with the dependencies: 24 bytes
    // give room for 5 words.
    const unsigned depRoom = (bytes - sizeof(uint32_t)) / sizeof(uint32_t);
    m_deps.SetAlloc(m_deps.Count() + depRoom, m_deps.Count());
    // The result is held back so that the spare room is given up on failure too; records added
    // before a bad one stay in the table.
    const uint32_t result = LoadRecords(words, bytes);
    m_deps.SetAlloc(m_deps.Count(), m_deps.Count());
    return result;
}

uint32_t CFcDeps::LoadRecords(const uint8_t* data, uint32_t bytes) {
    const uint32_t wordCount = bytes / sizeof(uint32_t);
    // Word 0 is the version. For the words 0, 0x201, 0x20, 0x10, 0x30, 0 the first record has
    // first 3 and end 5, so 2 dependencies, and at becomes 6, which ends the loop.
    uint32_t at = 1;
    // Measured in bytes so that a trailing part of a word is not ignored: with 26 bytes and at 6
    // the loop runs once more and reports truncation.
    while (uint64_t(at) * sizeof(uint32_t) < bytes) {
        // A record needs at least two words from here; testing wordCount first keeps the
        // subtraction from wrapping.
        if (wordCount < 2 || at > wordCount - 2)
            return FC_DEPS_LOAD_TRUNCATED;
        const uint32_t fileId = FcDepsReadWord(data, at);
        const uint32_t baseId = FcDepsReadWord(data, at + 1);
        if (!fileId)
            return FC_DEPS_LOAD_ZERO_FILE_ID;
        if (!baseId || baseId >= FC_DEPS_BASE_ID_LIMIT)
            return FC_DEPS_LOAD_BAD_BASE_ID;
        const uint32_t first = at + 2;
        uint32_t end = first;
        // The bound is tested before the read. A dependency of 0 cannot be stored, since it would
        // end the list.
        while (end < wordCount && FcDepsReadWord(data, end))
            ++end;
        if (end == wordCount)
            return FC_DEPS_LOAD_UNTERMINATED;
        AddFile(0, baseId, fileId, end - first,
                reinterpret_cast<const uint32_t*>(data + size_t(first) * sizeof(uint32_t)));
        at = end + 1;
    }
    return FC_DEPS_LOAD_OK;
}

void CFcDeps::Save(TFArray<uint8_t>* out, uint32_t) {
    CCritSectScope hold(m_lock);
    out->Trim(0);
    if (out->Capacity() < FC_DEPS_SAVE_RESERVE)
        out->SetAlloc(FC_DEPS_SAVE_RESERVE, 0);
    FcDepsAppendWord(out, 0);
    // Files go out by walking the bits AddFile set, not in the order they were added.
    for (unsigned baseId = m_baseIds.FindNext(0, ~0u); baseId != TBitArray<>::NONE;
         baseId = m_baseIds.FindNextAfter(baseId)) {
        FcDepsFileView file;
        if (!FindFile(baseId, &file))
            continue;
        FcDepsAppendWord(out, file.fileId);
        FcDepsAppendWord(out, file.baseId);
        for (unsigned i = 0; i < file.depCount; ++i)
            FcDepsAppendWord(out, file.deps[i]);
        FcDepsAppendWord(out, 0);
    }
}
