// The player's progress objects, made on the server's first message for
// their definition and kept sorted by the definition's data id.

#include "Game/Char/Cli/ChCliProgressMgr.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"

#include <bit>

namespace CharClient {

namespace {

// Holds the player's progress per definition and applies what the server sends to it. Each setter
// first checks that the message fits the definition's type and size, then finds or makes the
// progress object, writes the values and tells the listeners. The objects live in one array sorted
// by data id, which a binary search serves for both lookup and insertion. An object's variant
// holds the data for its type, and the value and completion queries branch on that variant,
// reading the targets from the definition.
enum : uint32_t { CH_PROGRESS_CONTENT_TYPE = 26 };

// The lifetime must stay below 32 for the shift to be defined; the callers loop below
// PROGRESS_LIFETIMES. Flags of 0x9, for example, keep lifetimes 0 and 3.
bool ChProgressKeeps(const Content::IProgressDef* progressDef, uint32_t lifetime) {
    return (progressDef->GetLifetime() >> lifetime) & 1u;
}

bool ChProgressIsCounter(uint32_t type) {
    return type == Content::PROGRESS_DATA_TYPE_COUNTER || type == Content::PROGRESS_DATA_TYPE_MAXIMUM;
}

}  // namespace

// The data objects.

bool CProgressBit::IsSet(uint32_t lifetime) const {
    // The range test comes first so that the shift is never made with a lifetime of 32 or more.
    return lifetime < PROGRESS_LIFETIMES && ((m_bits >> lifetime) & 1u);
}

uint32_t CProgressBitMask::CountBits(uint32_t lifetime) const {
    if (lifetime >= PROGRESS_LIFETIMES)
        return 0;
    const TBitArray<>& bits = m_bits[lifetime];
    uint32_t count = 0;
    for (unsigned bit = bits.FindNext(0, ~0u); bit != TBitArray<>::NONE; bit = bits.FindNextAfter(bit))
        ++count;
    return count;
}

bool CProgressBitMask::IsBitSet(uint32_t lifetime, uint32_t bit) const {
    return lifetime < PROGRESS_LIFETIMES && m_bits[lifetime].Test(bit);
}

// Unlike the readers, this does not check the lifetime: the caller must pass one below
// PROGRESS_LIFETIMES, as the loop in SetBitMask does.
void CProgressBitMask::SetWords(uint32_t lifetime, const uint32_t* words, uint32_t wordCount) {
    m_bits[lifetime].Assign(words, wordCount);
}

uint32_t CProgressCounter::GetCount(uint32_t lifetime) const {
    return lifetime < PROGRESS_LIFETIMES ? m_counts[lifetime] : 0;
}

// CProgress

namespace {

// Whatever is neither a bit nor a bit mask gets a counter, so the type has to be checked before a
// CProgress is made; the setters of CProgressMgr do so.
std::variant<CProgressBit, CProgressBitMask, CProgressCounter> ChProgressData(uint32_t type) {
    if (type == Content::PROGRESS_DATA_TYPE_BIT)
        return CProgressBit{};
    if (type == Content::PROGRESS_DATA_TYPE_BIT_MASK)
        return CProgressBitMask{};
    return CProgressCounter{};
}

}  // namespace

// The variant's alternative is chosen here and not changed later, so it can stand for the type in
// the queries below. The definition is kept by pointer and must outlive its use through this
// object.
CProgress::CProgress(const Content::IProgressDef* progressDef)
    : m_data(ChProgressData(progressDef->GetDataType())), m_progressDef(progressDef) {}

uint32_t CProgress::GetProgressType() const {
    return m_progressDef->GetDataType();
}

const IProgressBit* CProgress::GetBit() const {
    const CProgressBit* bit = std::get_if<CProgressBit>(&m_data);
    ASSERTMSG(bit, "GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT");
    return bit;
}

const IProgressBitMask* CProgress::GetBitMask() const {
    const CProgressBitMask* bitMask = std::get_if<CProgressBitMask>(&m_data);
    ASSERTMSG(bitMask, "GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT_MASK");
    return bitMask;
}

const IProgressCounter* CProgress::GetCounter() const {
    const CProgressCounter* counter = std::get_if<CProgressCounter>(&m_data);
    ASSERTMSG(counter, "GetProgressType() == Content::PROGRESS_DATA_TYPE_COUNTER || GetProgressType() == "
                       "Content::PROGRESS_DATA_TYPE_MAXIMUM");
    return counter;
}

uint32_t CProgress::GetValue(uint32_t lifetime) const {
    if (const CProgressBit* bit = std::get_if<CProgressBit>(&m_data))
        return bit->IsSet(lifetime) ? 1 : 0;
    if (const CProgressBitMask* bitMask = std::get_if<CProgressBitMask>(&m_data))
        return bitMask->CountBits(lifetime);
    // Only the counter alternative is left at this point, so std::get cannot throw.
    return std::get<CProgressCounter>(m_data).GetCount(lifetime);
}

bool CProgress::IsComplete(uint32_t lifetime) const {
    if (const CProgressBit* bit = std::get_if<CProgressBit>(&m_data))
        return bit->IsSet(lifetime);
    if (const CProgressBitMask* bitMask = std::get_if<CProgressBitMask>(&m_data)) {
        const Content::IProgressBitMask* def = m_progressDef->GetProgressBitMask();
        // Target and count are both widened to 64 bits, so a signed target is compared by its true
        // value. As an unsigned 32-bit number, a target of -1 would become 4294967295 and be
        // practically out of reach.
        const int64_t completeCount = def ? def->GetCompleteCount() : 0;
        return int64_t(bitMask->CountBits(lifetime)) >= completeCount;
    }
    const Content::IProgressCounter* def = m_progressDef->GetProgressCounter();
    const int64_t valueMax = def ? def->GetValueMax() : 0;
    return int64_t(std::get<CProgressCounter>(m_data).GetCount(lifetime)) >= valueMax;
}

// CProgressMgr

CProgressMgr::CProgressMgr() {
    m_progress.SetGrowSize(32);
}

CProgressMgr::~CProgressMgr() {
    // The array holds plain pointers that the manager owns; entries are not removed earlier, so
    // each object is deleted once, here.
    for (const ProgressEntry& entry : m_progress)
        delete entry.progress;
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_head");
    m_notifyList.ForEach([this](IProgressNotify* notify) { m_notifyList.RemoveTag(notify); });
}

// Finds the first entry whose id is not below the one asked for, or Count() when there is none.
// With ids 3, 17, 50, 900 and 49 asked for, the range goes from [0, 4) to [0, 2) to [2, 2), and
// the answer is 2, the place where 49 belongs.
unsigned CProgressMgr::LowerBound(uint32_t progressDataId) const {
    unsigned low = 0;
    unsigned high = m_progress.Count();
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if (m_progress[middle].progressDataId < progressDataId)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

IProgress* CProgressMgr::GetProgress(uint32_t progressDataId) {
    const unsigned index = LowerBound(progressDataId);
    // The lower bound may be one past the end or the next larger id, so both the index and the id
    // are tested before the entry is used.
    return index < m_progress.Count() && m_progress[index].progressDataId == progressDataId
               ? m_progress[index].progress
               : nullptr;
}

IProgress* CProgressMgr::GetProgressByName(const char16_t* fullName) {
    ASSERTMSG(fullName, "progressName");
    const Content::IProgressDef* progressDef = ChCliProgressFindDef(fullName);
    ASSERTMSG(progressDef, "progressDef");
    return progressDef ? GetProgress(progressDef->GetDataId()) : nullptr;
}

CProgress* CProgressMgr::GetOrCreate(const Content::IProgressDef* progressDef) {
    const uint32_t dataId = progressDef->GetDataId();
    const unsigned index = LowerBound(dataId);
    if (index < m_progress.Count() && m_progress[index].progressDataId == dataId)
        return m_progress[index].progress;
    // Inserting at the lower bound keeps the array sorted, which every later search relies on. The
    // object sits on the heap, so pointers given to listeners stay good when the array moves its
    // entries.
    const ProgressEntry entry{dataId, new CProgress(progressDef)};
    m_progress.Insert(index, entry);
    return entry.progress;
}

void CProgressMgr::Notify(CProgress* progress) {
    m_notifyList.Notify1Value(&IProgressNotify::OnProgressChanged, static_cast<IProgress*>(progress));
}

const char* CProgressMgr::SetBits(const Content::IProgressDef* progressDef, uint16_t bits) {
    if (progressDef->GetDataType() != Content::PROGRESS_DATA_TYPE_BIT)
        return "GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT";
    CProgress* progress = GetOrCreate(progressDef);
    // The whole set of flags is replaced, and the definition's kept lifetimes are not consulted.
    progress->Bit()->SetBits(bits);
    Notify(progress);
    return nullptr;
}

const char* CProgressMgr::SetBitMask(const Content::IProgressDef* progressDef, const uint32_t* words,
                                     uint32_t wordCount) {
    // The refusals come before GetOrCreate, so a refused message leaves no empty object behind
    // that GetProgress would then find.
    if (progressDef->GetDataType() != Content::PROGRESS_DATA_TYPE_BIT_MASK)
        return "GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT_MASK";
    const Content::IProgressBitMask* maskDef = progressDef->GetProgressBitMask();
    const uint32_t bitCount = maskDef ? maskDef->GetBitCount() : 0;
    // Rounds up to whole words: 40 bits take (40 + 31) / 32 = 2 words. A mask of 0 bits takes 0
    // words, which is why the remainder below is guarded against a zero divisor.
    const uint32_t wordsPerLifetime = (bitCount + 31) / 32;
    if (wordsPerLifetime && wordCount % wordsPerLifetime != 0)
        return "unsignedCount == 0 || count % unsignedCount == 0";
    CProgress* progress = GetOrCreate(progressDef);
    uint32_t used = 0;
    // Words are dealt out in blocks, skipping lifetimes that are not kept. With lifetimes 0 and 3
    // kept and 2 words each, 4 words fill 0 and then 3; 2 words fill only 0 and leave 3 as it was.
    // Blocks beyond the last kept lifetime are ignored.
    for (uint32_t lifetime = 0; lifetime < PROGRESS_LIFETIMES && used < wordCount; ++lifetime) {
        if (!ChProgressKeeps(progressDef, lifetime))
            continue;
        progress->BitMask()->SetWords(lifetime, words + used, wordsPerLifetime);
        used += wordsPerLifetime;
    }
    Notify(progress);
    return nullptr;
}

const char* CProgressMgr::SetCounters(const Content::IProgressDef* progressDef, const uint32_t* counts,
                                      uint32_t countCount) {
    if (!ChProgressIsCounter(progressDef->GetDataType()))
        return "GetProgressType() == Content::PROGRESS_DATA_TYPE_COUNTER || GetProgressType() == "
               "Content::PROGRESS_DATA_TYPE_MAXIMUM";
    // Only the low 11 flag bits are counted, since the loop below visits no others. Fewer counts
    // than kept lifetimes pass; more are refused.
    if (uint32_t(std::popcount(progressDef->GetLifetime() & ((1u << PROGRESS_LIFETIMES) - 1))) < countCount)
        return "lifetimesFound == countsSize";
    CProgress* progress = GetOrCreate(progressDef);
    uint32_t used = 0;
    for (uint32_t lifetime = 0; lifetime < PROGRESS_LIFETIMES && used < countCount; ++lifetime) {
        // The index into counts advances only for a kept lifetime. With lifetimes 0 and 2 kept,
        // counts {5, 7} put 5 in lifetime 0 and 7 in lifetime 2.
        if (ChProgressKeeps(progressDef, lifetime))
            progress->Counter()->SetCount(lifetime, counts[used++]);
    }
    Notify(progress);
    return nullptr;
}

const Content::IProgressDef* ChCliProgressFindDef(const char16_t* fullName) {
    const Content::CContext* content = CnContextGet();
    if (!fullName || !content)
        return nullptr;
    return static_cast<const Content::IProgressDef*>(
        content->FindTyped(CH_PROGRESS_CONTENT_TYPE, {fullName, CStrPtr::Hash(fullName)}));
}

}  // namespace CharClient
