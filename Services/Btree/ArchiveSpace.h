#pragma once
// Free space of an archive file. Ranges are handed out best fit in whole
// blocks; a freed range becomes reusable only when the commit that stops
// using it has completed; free neighbours merge, and free space at the end
// of the file is given back.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Services/Btree/Btree.h"

#include <cstddef>
#include <cstdint>

// A range of the archive file.
struct ArchiveSpaceRange {
    uint64_t offset;
    uint32_t size;
    uint32_t unused;
};
static_assert(sizeof(ArchiveSpaceRange) == 16);

// A freed range waiting for its commit.
struct ArchiveSpaceNode {
    uint64_t offset;
    uint32_t size;  // a multiple of the block size
    uint32_t unused;
    TLink<ArchiveSpaceNode> link;
};

class CArchiveSpace {
public:
    enum : unsigned { MAX_SPARE_NODES = 16 };

    CArchiveSpace();
    ~CArchiveSpace();
    CArchiveSpace(const CArchiveSpace&) = delete;
    CArchiveSpace& operator=(const CArchiveSpace&) = delete;

    // Starts over from the ranges in use (any order; those of size 0 are
    // skipped): the gaps between them become free. False when two ranges
    // overlap or one ends beyond the file.
    bool Rebuild(uint32_t blockSize, const ArchiveSpaceRange* used, unsigned count,
                 uint64_t fileSize);
    // Offset of a new range of size bytes taken up to whole blocks.
    uint64_t Allocate(uint32_t size);
    // The range becomes free after the next commit has completed.
    void FreeLater(uint64_t offset, uint32_t size);
    // The ranges freed so far belong to the commit that starts now.
    void StartCommit();
    // The commit has completed: its ranges are free.
    void CommitDone();
    // End of the highest range in use or free.
    uint64_t GetEndOfData() const { return m_endOfData; }

private:
    void Reset();
    void QueueFree(uint64_t offset, uint64_t bytes);
    void Release(uint64_t offset, uint32_t size);
    void InsertFree(const ArchiveSpaceRange& range);
    void RemoveFree(const ArchiveSpaceRange& range);
    bool TakeHighestAtEnd();
    uint64_t MaxRange() const;
    ArchiveSpaceNode* NewNode();
    void RecycleNode(ArchiveSpaceNode* node);
    static void FreeNodes(TList<ArchiveSpaceNode>* list);

    uint32_t m_blockSize = 0;
    uint32_t m_spareCount = 0;
    uint64_t m_endOfData = 0;
    TList<ArchiveSpaceNode> m_pending{offsetof(ArchiveSpaceNode, link)};
    TList<ArchiveSpaceNode> m_committing{offsetof(ArchiveSpaceNode, link)};
    TList<ArchiveSpaceNode> m_spare{offsetof(ArchiveSpaceNode, link)};
    CBTree m_sizeTree;
    CBTree m_offsetTree;
};
