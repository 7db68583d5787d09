/*
 * Keeps the map from file ids to MFT indices in three linked forms: a flat array of pairs that
 * Encode writes out, hash chains for lookup by id, and a list per MFT index of the ids naming it.
 * One node per hashed id sits in both a bucket chain and an MFT list and remembers its pair slot,
 * so Remove can undo all three. Stored pairs arrive through SetPairs and become findable only once
 * Link hashes them, while Add does both at once. Nodes come from blocks and are recycled through
 * an unused list.
 */
#include "Services/Archive3/ArchiveInt.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr unsigned ARCHIVE_DIR_MIN_BUCKETS = 16;
constexpr unsigned ARCHIVE_DIR_BUCKET_SLACK = 512;

}  // namespace

CArchiveDirectory::~CArchiveDirectory() {
    FreeBlocks();
}

// Nodes are never freed singly. Buckets and MFT lists still point into the blocks afterwards, so
// Clear has to drop those as well.
void CArchiveDirectory::FreeBlocks() {
    for (ArchiveHashNode* block : m_nodeBlocks)
        MemFree(block);
    m_nodeBlocks.Free();
    m_nodeCount = 0;
    m_hashUnusedList = nullptr;
}

void CArchiveDirectory::Clear() {
    FreeBlocks();
    m_pairs.Free();
    m_freePairs.Free();
    m_buckets.Free();
    m_bucketMask = 0;
    m_mftArray.Free();
}

// Needs a bucket array: a zero mask means there is none, which is why lookups test m_bucketMask
// first. The count is a power of two, so the mask picks the low bits of the id.
ArchiveHashNode** CArchiveDirectory::Bucket(uint32_t fileId) const {
    return const_cast<ArchiveHashNode**>(m_buckets.Ptr()) + (fileId & m_bucketMask);
}

void CArchiveDirectory::Size(unsigned capacity) {
    if (capacity < m_pairs.Count())
        capacity = m_pairs.Count();
    // The sum is rounded down to a power of two: capacity 1000 gives 1512, hence 1024 buckets, and
    // capacity 3000 gives 3512, hence 2048. The 64-bit sum keeps a huge capacity from wrapping.
    const uint64_t wanted = uint64_t(capacity) + ARCHIVE_DIR_BUCKET_SLACK;
    unsigned hashBuckets =
        1u << MathHighBitPos(wanted > UINT32_MAX ? UINT32_MAX : uint32_t(wanted));
    if (hashBuckets < ARCHIVE_DIR_MIN_BUCKETS)
        hashBuckets = ARCHIVE_DIR_MIN_BUCKETS;
    ASSERT(MathIsPow2(hashBuckets));
    if (hashBuckets > m_buckets.Count())
        Rehash(hashBuckets);
    // At least capacity nodes exist after this, so asking for m_nodeCount + 1 always yields a
    // fresh one.
    const unsigned nodes = hashBuckets > capacity ? hashBuckets : capacity;
    if (nodes > m_nodeCount)
        AddNodes(nodes - m_nodeCount);
}

// Nodes stay where they are and only their bucket links change, so the MFT lists remain valid.
// With the mask going from 511 to 1023, id 600 moves from bucket 88 to bucket 600.
void CArchiveDirectory::Rehash(unsigned buckets) {
    TFArray<ArchiveHashNode*> old;
    old.Set(m_buckets.Ptr(), m_buckets.Count());
    m_buckets.SetAlloc(buckets, buckets);
    MemZero(m_buckets.Ptr(), size_t(buckets) * sizeof(ArchiveHashNode*));
    m_bucketMask = buckets - 1;
    for (ArchiveHashNode* head : old) {
        while (ArchiveHashNode* hash = head) {
            // Step on before hash->next is overwritten, or the rest of the old chain would be
            // lost.
            head = hash->next;
            ArchiveHashNode** bucket = Bucket(hash->fileId);
            hash->next = *bucket;
            *bucket = hash;
        }
    }
}

void CArchiveDirectory::AddNodes(unsigned count) {
    auto* block = static_cast<ArchiveHashNode*>(MEM_ALLOC(
        MEM_ARENA_DEFAULT, ArrayBytes(count, sizeof(ArchiveHashNode)), MEM_CATEGORY_ARCHIVE));
    m_nodeBlocks.Push(block);
    m_nodeCount += count;
    // Only next is set here; Insert fills the other fields when a node is taken.
    for (unsigned i = 0; i < count; ++i) {
        block[i].next = m_hashUnusedList;
        m_hashUnusedList = &block[i];
    }
}

void CArchiveDirectory::SetPairs(const uint8_t* bytes, unsigned count) {
    m_pairs.SetAlloc(count, count);
    for (unsigned i = 0; i < count; ++i) {
        m_pairs[i].fileId = ArchiveLoadU32(bytes + i * ARCHIVE_DIR_PAIR_BYTES);
        m_pairs[i].mftIndex = ArchiveLoadU32(bytes + i * ARCHIVE_DIR_PAIR_BYTES + 4);
    }
}

void CArchiveDirectory::FreeSlot(uint32_t pairIndex) {
    m_pairs[pairIndex] = {};
    m_freePairs.Push(pairIndex);
}

// Unlike Add, this checks neither for an unused id nor for a duplicate, so the caller must have
// settled both.
void CArchiveDirectory::Link(uint32_t pairIndex) {
    const ArchiveDirPair pair = m_pairs[pairIndex];
    if (!m_hashUnusedList)
        Size(m_nodeCount + 1);
    ArchiveHashNode* hash = m_hashUnusedList;
    m_hashUnusedList = hash->next;
    Insert(hash, pair.fileId, pair.mftIndex, pairIndex);
}

void CArchiveDirectory::Insert(ArchiveHashNode* hash, uint32_t fileId, uint32_t mftIndex,
                               uint32_t pairIndex) {
    hash->fileId = fileId;
    hash->mftIndex = mftIndex;
    hash->pairIndex = pairIndex;
    ArchiveHashNode** bucket = Bucket(fileId);
    hash->next = *bucket;
    *bucket = hash;
    if (mftIndex >= m_mftArray.Count()) {
        const unsigned oldCount = m_mftArray.Count();
        // Growing may move the array, which is harmless because nodes refer to it by index. The
        // new entries are zeroed so that indices without names read as an empty list with count 0.
        m_mftArray.SetCount(mftIndex + 1);
        MemZero(m_mftArray.Ptr() + oldCount,
                size_t(mftIndex + 1 - oldCount) * sizeof(ArchiveMftRef));
    }
    ArchiveMftRef& mft = m_mftArray[mftIndex];
    hash->prevInMft = nullptr;
    hash->nextInMft = mft.head;
    if (mft.head)
        mft.head->prevInMft = hash;
    mft.head = hash;
    ++mft.refCount;
}

const ArchiveHashNode* CArchiveDirectory::Find(uint32_t fileId) const {
    if (!m_bucketMask)
        return nullptr;
    for (const ArchiveHashNode* curr = *Bucket(fileId); curr; curr = curr->next) {
        if (curr->fileId == fileId)
            return curr;
    }
    return nullptr;
}

uint32_t CArchiveDirectory::FindMftIndex(uint32_t fileId) const {
    const ArchiveHashNode* hash = Find(fileId);
    return hash ? hash->mftIndex : 0;
}

const ArchiveHashNode* CArchiveDirectory::Names(uint32_t mftIndex) const {
    return mftIndex < m_mftArray.Count() ? m_mftArray[mftIndex].head : nullptr;
}

uint32_t CArchiveDirectory::NameCount(uint32_t mftIndex) const {
    return mftIndex < m_mftArray.Count() ? m_mftArray[mftIndex].refCount : 0;
}

bool CArchiveDirectory::Add(uint32_t fileId, uint32_t mftIndex) {
    ASSERT(fileId != FILE_ID_UNUSED);
    if (fileId == FILE_ID_UNUSED)
        return false;
    if (m_bucketMask) {
        for (const ArchiveHashNode* curr = *Bucket(fileId); curr; curr = curr->next) {
            ASSERT(curr->fileId != fileId);
            if (curr->fileId == fileId)
                return false;
        }
    }
    if (!m_hashUnusedList)
        Size(m_nodeCount + 1);
    ASSERT(m_hashUnusedList);
    if (!m_hashUnusedList)
        return false;
    // Reusing a freed slot fills gaps in the stored array before it grows.
    const uint32_t pairIndex =
        m_freePairs.Count() ? m_freePairs.Pop() : m_pairs.Add(ArchiveDirPair{});
    m_pairs[pairIndex] = {fileId, mftIndex};
    ArchiveHashNode* hash = m_hashUnusedList;
    m_hashUnusedList = hash->next;
    Insert(hash, fileId, mftIndex, pairIndex);
    return true;
}

bool CArchiveDirectory::Remove(uint32_t fileId, uint32_t* deleteMftIndexOut) {
    *deleteMftIndexOut = 0;
    if (!m_bucketMask)
        return false;
    // Walking the address of each link lets the head of a chain be removed like any other node.
    ArchiveHashNode** link = Bucket(fileId);
    while (*link && (*link)->fileId != fileId)
        link = &(*link)->next;
    if (!*link)
        return false;
    ArchiveHashNode& hash = **link;
    *link = hash.next;
    *deleteMftIndexOut = Unlink(hash);

    const uint32_t pairIndex = hash.pairIndex;
    m_pairs[pairIndex] = {};
    // Only a last slot can be cut off, since other nodes hold their pair indices. Of three pairs,
    // removing slot 1 leaves a zeroed gap on the free list; removing slot 2 then trims the array
    // to two, and slot 1 stays reusable.
    if (pairIndex + 1 == m_pairs.Count())
        m_pairs.Trim(pairIndex);
    else
        m_freePairs.Push(pairIndex);
    hash.next = m_hashUnusedList;
    m_hashUnusedList = &hash;
    return true;
}

uint32_t CArchiveDirectory::Unlink(ArchiveHashNode& hash) {
    const uint32_t mftIndex = hash.mftIndex;
    ASSERT(mftIndex < m_mftArray.Count());
    if (mftIndex >= m_mftArray.Count())
        return 0;
    ArchiveMftRef& mft = m_mftArray[mftIndex];
    ASSERT(mft.head);
    ASSERT(mft.refCount);
    ASSERT((mft.head == &hash) == !hash.prevInMft);
    if (hash.prevInMft)
        hash.prevInMft->nextInMft = hash.nextInMft;
    else
        mft.head = hash.nextInMft;
    if (hash.nextInMft)
        hash.nextInMft->prevInMft = hash.prevInMft;
    if (mft.refCount)
        --mft.refCount;
    // Zero tells the caller that other ids still name the content, so its streams must stay.
    uint32_t deleteMftIndex = 0;
    if (!mft.refCount) {
        ASSERT(!mft.head);
        deleteMftIndex = mftIndex;
    }
    ASSERT((deleteMftIndex != 0) == !mft.refCount);
    return deleteMftIndex;
}

// Freed slots are written too, as zero pairs, so a pair's position in the output equals its
// pairIndex.
void CArchiveDirectory::Encode(TFArray<uint8_t>* buffer) const {
    const unsigned count = m_pairs.Count();
    buffer->SetCount(count * ARCHIVE_DIR_PAIR_BYTES);
    for (unsigned i = 0; i < count; ++i) {
        uint8_t* bytes = buffer->Ptr() + i * ARCHIVE_DIR_PAIR_BYTES;
        ArchiveStoreU32(bytes, m_pairs[i].fileId);
        ArchiveStoreU32(bytes + 4, m_pairs[i].mftIndex);
    }
}
