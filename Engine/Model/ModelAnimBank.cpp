/*
 * Turns a loaded bank file into one table of tokens and durations, sorted so that a lookup is a
 * binary search. OnModelFileReady sizes the table, writes the animations, appends compounds whose
 * durations are summed from those animations, and sorts last, because the sums depend on file
 * order. Find reads that table or, for an import, a borrowed list of sequences; count belongs to
 * whichever of the two is set. The directory owns its name and table, and its destructor gives
 * back one file reference.
 */
#include "Engine/Model/ModelAnimBank.h"

#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <utility>

namespace NModel {

namespace {

// Compound parts: start, loop and end.
constexpr unsigned MODEL_ANIM_BANK_COMPOUND_PARTS = 3;

void* ModelAnimBankAlloc(unsigned bytes, bool zeroFill) {
    return MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, zeroFill, __FILE__, __LINE__, MODEL_MEM_CATEGORY_PROGRAMMER, 0);
}

char16_t* ModelAnimBankCopyName(const char16_t* name) {
    if (!name)
        return nullptr;
    const unsigned bytes = unsigned(StrLen(name) + 1) * unsigned(sizeof(char16_t));
    auto* copy = static_cast<char16_t*>(ModelAnimBankAlloc(bytes, false));
    MemCopy(copy, name, bytes);
    return copy;
}

// The bank's animation records in file order (null records skipped), each
// with the duration of its kit animation; the number written.
uint32_t ModelAnimBankGatherAnimations(const ModelFileAnimationBank* bank, ModelAnimBankEntry* out) {
    // Skipped null records make this smaller than the bank's count, so callers must go on with the
    // returned number. Records with an empty token are written like the others.
    uint32_t written = 0;
    for (uint32_t i = 0; i < bank->animations.Count(); ++i) {
        const ModelAnimationData* animation = bank->animations.Data()[i].Get();
        if (animation)
            out[written++] = {animation->token, ModelGetAnimDuration(animation)};
    }
    return written;
}

// The summed durations of the animations (in file order) whose tokens are
// the compound's parts, up to the third match; an empty part names none.
float ModelAnimBankCompoundDuration(const ModelCompoundAnimationData& compound, const ModelAnimBankEntry* animations,
                                    uint32_t animationCount) {
    const Token64 start = compound.start;
    const Token64 loop = compound.loop;
    const Token64 end = compound.end;
    float duration = 0.0f;
    unsigned matches = 0;
    // Matches count records, not distinct parts. With records A 1, A 2, B 4, C 8 and the parts A,
    // B, C, the sum is 1 + 2 + 4 = 7 and C is never reached.
    for (uint32_t i = 0; i < animationCount && matches < MODEL_ANIM_BANK_COMPOUND_PARTS; ++i) {
        const Token64 token = animations[i].token;
        // Without the test for an empty token, a compound with an unused part would also add the
        // durations of nameless animations.
        if (token && (token == start || token == loop || token == end)) {
            duration += animations[i].duration;
            ++matches;
        }
    }
    return duration;
}

// Reads the animations while they are still in file order, so it must run before the sort. It sees
// only the animation records, so a compound never adds up another compound.
uint32_t ModelAnimBankGatherCompounds(const ModelFileAnimationBank* bank, const ModelAnimBankEntry* animations,
                                      uint32_t animationCount, ModelAnimBankEntry* out) {
    const ModelCompoundAnimationData* compounds = bank->compoundAnimations.Data();
    const uint32_t compoundCount = bank->compoundAnimations.Count();
    for (uint32_t i = 0; i < compoundCount; ++i)
        out[i] = {compounds[i].token, ModelAnimBankCompoundDuration(compounds[i], animations, animationCount)};
    return compoundCount;
}

// The first of count records whose key is not below token.
template <class TRecord, class FKey>
uint32_t ModelAnimBankLowerBound(const TRecord* records, uint32_t count, Token64 token, FKey key) {
    // Records before low are below the token and those from high on are not; the search ends when
    // the two meet. If every record is below the token the result is count, which is no valid
    // index.
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (key(records[middle]) < token)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Hoare partition of [low, high] around the middle record's token; the
// parts are [low, *leftEnd] and [*rightBegin, high], each smaller than the
// whole.
void ModelAnimBankPartition(ModelAnimBankEntry* entries, int64_t low, int64_t high, int64_t* leftEnd,
                            int64_t* rightBegin) {
    // Held by value, since the swaps may move the pivot's record.
    const Token64 pivot = entries[low + (high - low) / 2].token;
    int64_t i = low;
    int64_t j = high;
    // Both scans stop at tokens equal to the pivot, which keeps them inside the range and splits
    // runs of equal tokens evenly. Tokens 3, 1, 2 have pivot 1: 3 and 1 swap, giving 1, 3, 2 with
    // the parts [0, 0] and [1, 2].
    while (i <= j) {
        while (entries[i].token < pivot)
            ++i;
        while (entries[j].token > pivot)
            --j;
        if (i <= j)
            std::swap(entries[i++], entries[j--]);
    }
    *leftEnd = j;
    *rightBegin = i;
}

}  // namespace

bool ModelAnimBankTableBytes(uint64_t count, unsigned* bytes) {
    // Dividing the limit keeps the check itself from overflowing, whatever the count. On false,
    // bytes is left unwritten.
    if (count > MAX_ALLOC / sizeof(ModelAnimBankEntry))
        return false;
    *bytes = unsigned(count * sizeof(ModelAnimBankEntry));
    return true;
}

void ModelAnimBankSortEntries(ModelAnimBankEntry* entries, uint32_t count) {
    struct SRange {
        int64_t low, high;
    };
    // The smaller part is sorted first and the larger waits, so each waiting
    // range is at most half of the one below it: 32 cover any 32-bit count.
    SRange pending[MODEL_ANIM_BANK_SORT_RANGES];
    unsigned depth = 0;
    // Signed bounds let a range be empty: a count of 0 gives [0, -1], and a partition at the front
    // can also end its left part at -1.
    SRange range = {0, int64_t(count) - 1};
    for (;;) {
        while (range.low < range.high) {
            int64_t leftEnd = 0;
            int64_t rightBegin = 0;
            ModelAnimBankPartition(entries, range.low, range.high, &leftEnd, &rightBegin);
            SRange left = {range.low, leftEnd};
            SRange right = {rightBegin, range.high};
            if (left.high - left.low > right.high - right.low)
                std::swap(left, right);
            // Parts of one record or none are pushed too; the inner loop drops them once they are
            // popped.
            pending[depth++] = right;
            range = left;
        }
        if (!depth)
            return;
        range = pending[--depth];
    }
}

ModelAnimBankDirectory::ModelAnimBankDirectory(const char16_t* name) : name(ModelAnimBankCopyName(name)) {}

ModelAnimBankDirectory::~ModelAnimBankDirectory() {
    if (bankModelFile) {
        // Comes before Release, which may give up the last reference and with it the file.
        bankModelFile->RemoveNotifier(this);
        bankModelFile->Release();
    }
    MemFree(name);
    MemFree(entries);
}

void* ModelAnimBankDirectory::operator new(size_t bytes) {
    return ModelAnimBankAlloc(unsigned(bytes), true);
}

void ModelAnimBankDirectory::operator delete(void* memory) {
    MemFree(memory);
}

// The sequences are not copied, so they must outlive their use here. Call this before any table is
// built: Find prefers entries, and count would then no longer be theirs.
void ModelAnimBankDirectory::SetImportSequences(uint32_t sequenceCount, const ModelAnimationImportSequence* sequences) {
    count = sequenceCount;
    importSequences = sequences;
}

void ModelAnimBankDirectory::OnModelFileReady(CModelFile* file) {
    // A table is built once, and an import's directory keeps its sequences.
    const ModelFileAnimationBank* bank = file ? file->m_animBank : nullptr;
    if (!bank || entries || importSequences)
        return;
    const uint32_t animationCount = bank->animations.Count();
    const uint32_t compoundCount = bank->compoundAnimations.Count();
    const char16_t* shownName = name ? name : u"";
    unsigned bytes = 0;
    // Widened before the addition, so two large 32-bit counts cannot wrap to a small table.
    if (!ModelAnimBankTableBytes(uint64_t(animationCount) + compoundCount, &bytes)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Animation file %s holds too many animations (%u and %u compound animations).",
               shownName, animationCount, compoundCount);
        return;
    }
    // An empty bank leaves entries null, and Find then answers false.
    if (!bytes)
        return;
    auto* table = static_cast<ModelAnimBankEntry*>(ModelAnimBankAlloc(bytes, false));
    const uint32_t animations = ModelAnimBankGatherAnimations(bank, table);
    // Compounds start right behind the animations actually written, so null records leave their
    // unused space at the end of the table, outside total.
    const uint32_t total = animations + ModelAnimBankGatherCompounds(bank, table, animations, table + animations);
    for (uint32_t i = 0; i < total; ++i)
        if (!table[i].token)
            LogMsg(LOG_SEVERITY_ERROR, u"Animation file %s contains empty animation names.", shownName);
    ModelAnimBankSortEntries(table, total);
    entries = table;
    count = total;
}

bool ModelAnimBankDirectory::Find(Token64 token, float* outDuration) const {
    float duration = 0.0f;
    if (entries) {
        const uint32_t i = ModelAnimBankLowerBound(entries, count, token,
                                                   [](const ModelAnimBankEntry& entry) { return entry.token; });
        // The index is tested first because a token above all others yields count. Among records
        // with the same token, the first in the table answers; the sort does not keep their file
        // order.
        if (i == count || entries[i].token != token)
            return false;
        duration = entries[i].duration;
    } else if (importSequences) {
        // Relies on the sequences arriving sorted by name; nothing here sorts or checks them.
        const uint32_t i = ModelAnimBankLowerBound(importSequences, count, token,
                                                   [](const ModelAnimationImportSequence& s) { return Token64(s.name); });
        if (i == count || importSequences[i].name != token)
            return false;
        duration = importSequences[i].duration;
    } else {
        return false;
    }
    // Reached only on a hit, so a miss leaves the caller's value untouched.
    if (outDuration)
        *outDuration = duration;
    return true;
}

}  // namespace NModel
