/*
 * Checks CArchiveSpace through its public calls, first on small layouts whose offsets can be
 * worked out by hand, then in a random run against CSpaceModel. The free ranges cannot be read
 * directly, so the tests allocate and judge by the offset returned and by GetEndOfData.
 * RebuildFrom sets up a layout whose gaps are free, and FreeAndCommit takes a range through all
 * three steps of freeing. Where an assertion is the expected result, a CAssertCatcher is asked for
 * its text.
 */
#include "Services/Btree/ArchiveSpace.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kBlock = 512;
constexpr uint64_t kGiB = uint64_t(1) << 30;

// Rebuilds space from the given ranges in use; the file ends at the last.
void RebuildFrom(CArchiveSpace& space, const std::vector<ArchiveSpaceRange>& used,
                 uint64_t fileSize = 1ull << 40) {
    // A fatal failure here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(space.Rebuild(kBlock, used.data(), unsigned(used.size()), fileSize));
}

// Ranges that were already pending or committing become free along with this one.
void FreeAndCommit(CArchiveSpace& space, uint64_t offset, uint32_t size) {
    space.FreeLater(offset, size);
    space.StartCommit();
    space.CommitDone();
}

TEST(ArchiveSpace, AllocationsTakeWholeBlocks) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    EXPECT_EQ(space.GetEndOfData(), 0u);
    EXPECT_EQ(space.Allocate(1), 0u);
    EXPECT_EQ(space.GetEndOfData(), 512u);
    // 513 bytes take two blocks, so the end moves from 512 to 1,536.
    EXPECT_EQ(space.Allocate(513), 512u);
    EXPECT_EQ(space.GetEndOfData(), 1536u);
    EXPECT_EQ(space.Allocate(512), 1536u);
    EXPECT_EQ(space.GetEndOfData(), 2048u);
}

TEST(ArchiveSpace, BestFitTakesTheSmallestSufficientRange) {
    struct Case {
        const char* name;
        std::vector<ArchiveSpaceRange> used;  // gaps between them are free
        uint32_t request;
        uint64_t expected;
    };
    // Requests are rounded before the search: 600 and 1,000 both look for 1,024.
    const Case cases[] = {
        // Free 1,024 at 2,048 and at 4,096: the lower one of the exact size.
        {"exact, lowest offset", {{0, 2048, 0}, {3072, 1024, 0}, {5120, 1024, 0}}, 600, 2048},
        // Free 2,048 at 512 and 1,024 at 4,096: the shorter one.
        {"smallest sufficient", {{0, 512, 0}, {2560, 1536, 0}, {5120, 512, 0}}, 1000, 4096},
        // Free 512 at 0 and 1,536 at 1,024: too short is skipped.
        {"too short skipped", {{512, 512, 0}, {2560, 512, 0}}, 1024, 1024},
        // Nothing large enough: the end of data.
        {"none fits", {{512, 512, 0}, {2048, 512, 0}}, 2048, 2560},
    };
    for (const Case& c : cases) {
        CArchiveSpace space;
        RebuildFrom(space, c.used);
        EXPECT_EQ(space.Allocate(c.request), c.expected) << c.name;
    }
}

TEST(ArchiveSpace, ExactFitLeavesTheOtherRange) {
    CArchiveSpace space;
    // Free are {2,048, 1,024} and {4,096, 1,024}. The first two requests use them up, and the
    // third starts at the end of data, 6,144.
    RebuildFrom(space, {{0, 2048, 0}, {3072, 1024, 0}, {5120, 1024, 0}});
    EXPECT_EQ(space.Allocate(600), 2048u);
    EXPECT_EQ(space.Allocate(1024), 4096u);
    EXPECT_EQ(space.Allocate(1024), 6144u);
    EXPECT_EQ(space.GetEndOfData(), 7168u);
}

TEST(ArchiveSpace, LongerRangeLeavesItsRestFree) {
    CArchiveSpace space;
    RebuildFrom(space, {{1536, 512, 0}});  // free: 1,536 at 0
    EXPECT_EQ(space.Allocate(512), 0u);
    EXPECT_EQ(space.Allocate(1024), 512u);  // the rest {512, 1,024}
    // The end has not moved: both requests came out of the gap.
    EXPECT_EQ(space.GetEndOfData(), 2048u);
}

TEST(ArchiveSpace, FreedRangesWaitForTheirCommit) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    const uint64_t a = space.Allocate(1024);
    const uint64_t b = space.Allocate(1024);
    space.FreeLater(a, 1024);
    EXPECT_EQ(space.Allocate(1024), 2048u);  // pending: not reused
    space.StartCommit();
    // Freed after StartCommit, so b stays pending through the CommitDone below.
    space.FreeLater(b, 1024);
    EXPECT_EQ(space.Allocate(1024), 3072u);  // committing: not reused
    space.CommitDone();
    EXPECT_EQ(space.Allocate(1024), a);  // free now
    EXPECT_EQ(space.Allocate(1024), 4096u);  // b waits for the next commit
    space.StartCommit();
    space.CommitDone();
    EXPECT_EQ(space.Allocate(1024), b);
}

TEST(ArchiveSpace, FreedNeighboursMerge) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    for (int i = 0; i < 5; ++i)
        space.Allocate(512);
    // Free the middle three in the order middle, left, right: one range.
    space.FreeLater(1024, 512);
    space.FreeLater(512, 512);
    space.FreeLater(1536, 512);
    // The ranges are released in the order they were freed: {1,024, 512} goes in alone, {512, 512}
    // joins it as {512, 1,024}, and {1,536, 512} extends that to {512, 1,536}. The fifth block, at
    // 2,048, stays in use and keeps all this away from the end of data.
    space.StartCommit();
    space.CommitDone();
    EXPECT_EQ(space.Allocate(1536), 512u);
    EXPECT_EQ(space.GetEndOfData(), 2560u);
}

TEST(ArchiveSpace, FreeingTheLastRangeGivesBackTheEnd) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    space.Allocate(512);   // 0
    space.Allocate(1024);  // 512
    space.Allocate(512);   // 1,536
    FreeAndCommit(space, 512, 1024);
    // The block at 1,536 is still in use above the freed range, so the end stays.
    EXPECT_EQ(space.GetEndOfData(), 2048u);
    // The last range ends at the end of data and the free range below ends
    // where it begins: both are given back.
    FreeAndCommit(space, 1536, 512);
    // The end drops to 1,536 for the last range, then to 512 for {512, 1,024} below it.
    EXPECT_EQ(space.GetEndOfData(), 512u);
    EXPECT_EQ(space.Allocate(512), 512u);
}

TEST(ArchiveSpace, RebuildMakesGapsFreeAndChecksRanges) {
    struct Case {
        const char* name;
        std::vector<ArchiveSpaceRange> used;
        uint64_t fileSize;
        bool ok;
        uint64_t endOfData;
    };
    // Three of these turn on rounding or one byte. The range {2,048, 100} ends at 2,148, which is
    // taken up to 2,560. The range at 256 touches no byte of {0, 100}, but lies in the block that
    // range fills up to 512. 1,024 + 513 is 1,537, one byte beyond the file. In the last case
    // offset + size would wrap to 512, which a plain sum would find inside the file.
    const Case cases[] = {
        {"empty", {}, 0, true, 0},
        {"sizes rounded, any order", {{2048, 100, 0}, {0, 40, 0}}, 4096, true, 2560},
        {"size 0 skipped", {{0, 40, 0}, {999999, 0, 0}}, 512, true, 512},
        {"touching", {{0, 512, 0}, {512, 512, 0}}, 1024, true, 1024},
        {"overlapping", {{0, 1024, 0}, {512, 512, 0}}, 4096, false, 0},
        {"inside the rounded end", {{0, 100, 0}, {256, 100, 0}}, 4096, false, 0},
        {"beyond the file", {{0, 512, 0}, {1024, 513, 0}}, 1536, false, 0},
        {"wrapping end", {{~uint64_t(0) - 511, 1024, 0}}, 4096, false, 0},
    };
    for (const Case& c : cases) {
        CArchiveSpace space;
        CAssertCatcher catcher;
        EXPECT_EQ(space.Rebuild(kBlock, c.used.data(), unsigned(c.used.size()), c.fileSize), c.ok)
            << c.name;
        // A failed Rebuild promises no end of data, so the 0 of those cases is not compared.
        if (c.ok) {
            EXPECT_EQ(space.GetEndOfData(), c.endOfData) << c.name;
        }
    }
}

TEST(ArchiveSpace, RebuildStartsOver) {
    CArchiveSpace space;
    RebuildFrom(space, {{1024, 512, 0}});
    // This range is still committing when the second Rebuild runs.
    space.FreeLater(1024, 512);
    space.StartCommit();
    RebuildFrom(space, {{2048, 512, 0}});
    EXPECT_EQ(space.GetEndOfData(), 2560u);
    EXPECT_EQ(space.Allocate(2048), 0u);
    space.CommitDone();  // the old committing range is gone
    // Had the old range survived, CommitDone would have made {1,024, 512} free and this request
    // would get 1,024.
    EXPECT_EQ(space.Allocate(512), 2560u);
}

TEST(ArchiveSpace, RebuildOfABadBlockSizeFails) {
    struct Case {
        uint32_t blockSize;
        const char* assertion;
    };
    // The strings must match the asserted expressions in Rebuild letter for letter. 768 is 512 +
    // 256, not zero but no power of two, so it passes the first assertion and fails the second.
    const Case cases[] = {{0, "blockSize"}, {768, "MathIsPow2(blockSize)"}};
    for (const Case& c : cases) {
        CArchiveSpace space;
        CAssertCatcher catcher;
        const ArchiveSpaceRange used = {0, 100, 0};
        EXPECT_FALSE(space.Rebuild(c.blockSize, &used, 1, 4096)) << c.blockSize;
        EXPECT_TRUE(catcher.Saw(c.assertion)) << c.blockSize;
    }
}

TEST(ArchiveSpace, RebuildOfAnUnalignedRangeFails) {
    CArchiveSpace space;
    CAssertCatcher catcher;
    // The gap is 700 - 512 = 188 bytes, not a whole number of blocks.
    const ArchiveSpaceRange used[] = {{0, 512, 0}, {700, 100, 0}};
    EXPECT_FALSE(space.Rebuild(kBlock, used, 2, 4096));
    EXPECT_TRUE(catcher.Saw("!(gap & (blockSize - 1))"));
}

TEST(ArchiveSpace, AllocationBeforeRebuildAsserts) {
    CArchiveSpace space;
    CAssertCatcher catcher;
    // Without a block size the request goes through unrounded, and with nothing free the result is
    // the end of data, 0.
    EXPECT_EQ(space.Allocate(100), 0u);
    EXPECT_TRUE(catcher.Saw("m_blockSize"));
    // This one comes from the rounding helper, which gets the block size 0 as its multiple.
    EXPECT_TRUE(catcher.Saw("multiple"));
}

TEST(ArchiveSpace, ZeroByteAllocationAsserts) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    CAssertCatcher catcher;
    space.Allocate(0);
    EXPECT_TRUE(catcher.Saw("size"));
    // 0 bytes round to 0, so the end does not move.
    EXPECT_EQ(space.GetEndOfData(), 0u);
}

TEST(ArchiveSpace, FreeingAFreeRangeAgainAsserts) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    space.Allocate(2048);
    // Stays in use at 2,048, so that the frees below go into the trees instead of lowering the end
    // of data.
    space.Allocate(512);
    FreeAndCommit(space, 0, 2048);
    CAssertCatcher catcher;
    FreeAndCommit(space, 512, 512);  // inside the free range
    // Which text appears depends on the order in which the tree passes the two ranges to the
    // comparison.
    EXPECT_TRUE(catcher.Saw("end <= f1.offset") || catcher.Saw("end <= f2.offset"));
}

TEST(ArchiveSpace, ManyFreesAtOnce) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    for (int i = 0; i < 100; ++i)
        space.Allocate(512);
    // No two even blocks touch, so the first commit leaves 50 separate ranges.
    for (int i = 0; i < 100; i += 2)
        space.FreeLater(uint64_t(i) * 512, 512);
    space.StartCommit();
    space.CommitDone();
    // Each odd block up to 97 closes the hole between two free ranges. Block 99 is left in use,
    // since releasing it would give everything back to the end of data.
    for (int i = 1; i < 99; i += 2)
        space.FreeLater(uint64_t(i) * 512, 512);
    space.StartCommit();
    space.CommitDone();
    // Everything but the last block merged into one range.
    EXPECT_EQ(space.Allocate(99 * 512), 0u);
    EXPECT_EQ(space.GetEndOfData(), 100u * 512);
}

TEST(ArchiveSpace, LargeRangesKeepTheirSizes) {
    CArchiveSpace space;
    // A gap of 6 GiB - 512 cannot be one 32-bit range.
    RebuildFrom(space, {{0, 512, 0}, {6 * kGiB, 512, 0}});
    // The gap is queued as 0xFFFFFE00 bytes at 512 and the remaining 2 GiB at 4 GiB. This request
    // fits the first piece exactly; the next takes all but one block of the second.
    EXPECT_EQ(space.Allocate(0xFFFFFE00), 512u);
    EXPECT_EQ(space.Allocate(0x7FFFFE00), uint64_t(512) + 0xFFFFFE00);
    EXPECT_EQ(space.GetEndOfData(), 6 * kGiB + 512);

    // Two neighbours of 3 GiB each stay separate ranges instead of one range
    // whose size does not fit.
    CArchiveSpace split;
    RebuildFrom(split, {});
    const uint64_t a = split.Allocate(3 * 0x40000000u);
    const uint64_t b = split.Allocate(3 * 0x40000000u);
    // Lies above both ranges, so that freeing b reaches the merge test instead of lowering the end
    // of data.
    split.Allocate(512);
    FreeAndCommit(split, a, 3 * 0x40000000u);
    FreeAndCommit(split, b, 3 * 0x40000000u);
    // Both ranges fit exactly, so the lower offset comes first.
    EXPECT_EQ(split.Allocate(3 * 0x40000000u), a);
    EXPECT_EQ(split.Allocate(3 * 0x40000000u), b);
}

TEST(ArchiveSpace, SizeNearFourGiBIsNotCutShort) {
    CArchiveSpace space;
    RebuildFrom(space, {});
    // Rounding adds 511, which would wrap in 32 bits; in 64 bits the result is 4 GiB.
    EXPECT_EQ(space.Allocate(0xFFFFFFFF), 0u);
    EXPECT_EQ(space.GetEndOfData(), uint64_t(1) << 32);
    EXPECT_EQ(space.Allocate(1), uint64_t(1) << 32);
}

// The same rules over std::map, for a random run.
class CSpaceModel {
public:
    uint64_t endOfData = 0;
    // Merging has no size limit here. The run allocates less than 20,000 x 6,144 bytes in all, far
    // below 4 GiB, so the limit in CArchiveSpace never makes the two differ.
    std::map<uint64_t, uint64_t> free;  // offset -> size
    std::vector<std::pair<uint64_t, uint64_t>> pending;
    std::vector<std::pair<uint64_t, uint64_t>> committing;

    static uint64_t Round(uint64_t bytes) { return (bytes + kBlock - 1) & ~uint64_t(kBlock - 1); }

    // The smallest sufficient size, or 0; for that size the acceptable
    // offsets (the lowest one only when the size is exact).
    uint64_t BestSize(uint64_t bytes) const {
        // 0 can stand for none found because no free range has size 0.
        uint64_t best = 0;
        for (const auto& [offset, size] : free) {
            if (size >= bytes && (!best || size < best))
                best = size;
        }
        return best;
    }
    // Takes the range at the offset that CArchiveSpace chose; at throws if the model has none
    // there.
    void Take(uint64_t offset, uint64_t bytes) {
        const uint64_t size = free.at(offset);
        free.erase(offset);
        if (size > bytes)
            free[offset + bytes] = size - bytes;
    }
    void Release(uint64_t offset, uint64_t size) {
        const uint64_t end = offset + size;
        if (end >= endOfData) {
            endOfData = offset;
            // One step is enough: neighbours always merge in the model, so no second free range
            // can end where this one began.
            if (!free.empty()) {
                auto last = std::prev(free.end());
                if (last->first + last->second == endOfData) {
                    endOfData = last->first;
                    free.erase(last);
                }
            }
            return;
        }
        // Erasing below leaves this iterator valid, since std::map only invalidates iterators to
        // the erased element.
        auto above = free.lower_bound(offset);
        if (above != free.begin()) {
            auto below = std::prev(above);
            if (below->first + below->second == offset) {
                offset = below->first;
                size += below->second;
                free.erase(below);
            }
        }
        if (above != free.end() && above->first == end) {
            size += above->second;
            free.erase(above);
        }
        free[offset] = size;
    }
};

TEST(ArchiveSpace, RandomRunMatchesModel) {
    // The fixed seed repeats the same steps on each run, so the step number in a failure message
    // can be found again.
    std::mt19937 rng(77);
    CArchiveSpace space;
    RebuildFrom(space, {});
    CSpaceModel model;
    std::map<uint64_t, uint64_t> live;  // offset -> rounded size
    for (int step = 0; step < 20000; ++step) {
        // Half the steps allocate, three in ten free a range, and one in ten each starts or
        // completes a commit. Several starts can therefore come before one completion, and a
        // completion may find nothing to release.
        const unsigned op = rng() % 10;
        if (op < 5 || live.empty()) {
            const uint32_t bytes = 1 + rng() % 6000;
            const uint64_t rounded = CSpaceModel::Round(bytes);
            const uint64_t offset = space.Allocate(bytes);
            const uint64_t best = model.BestSize(rounded);
            if (!best) {
                ASSERT_EQ(offset, model.endOfData) << step;
                model.endOfData += rounded;
            } else {
                ASSERT_TRUE(model.free.count(offset)) << step;
                // Only the size is compared: among longer ranges of equal size the choice depends
                // on the shape of the tree, so the model follows the offset returned.
                ASSERT_EQ(model.free[offset], best) << step;
                if (best == rounded) {
                    // The map runs by offset, so the first range of this size is the lowest.
                    for (const auto& [other, size] : model.free) {
                        if (size == best) {
                            ASSERT_EQ(offset, other) << "lowest exact range, step " << step;
                            break;
                        }
                    }
                }
                model.Take(offset, rounded);
            }
            // Never overlaps a live range.
            auto next = live.lower_bound(offset);
            // next is the first live range at or after the offset, so checking it and the one
            // before it covers all the others.
            if (next != live.end()) {
                ASSERT_LE(offset + rounded, next->first) << step;
            }
            if (next != live.begin()) {
                ASSERT_LE(std::prev(next)->first + std::prev(next)->second, offset) << step;
            }
            live[offset] = rounded;
        } else if (op < 8) {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            // The size is already rounded, and rounding it again changes nothing.
            space.FreeLater(it->first, uint32_t(it->second));
            model.pending.push_back(*it);
            live.erase(it);
        } else if (op == 8) {
            space.StartCommit();
            // Appended, because an earlier commit may not have completed yet.
            model.committing.insert(model.committing.end(), model.pending.begin(),
                                    model.pending.end());
            model.pending.clear();
        } else {
            space.CommitDone();
            for (const auto& [offset, size] : model.committing)
                model.Release(offset, size);
            model.committing.clear();
        }
        // The end of data can be read without changing anything; a wrong free range shows up in a
        // later allocation.
        ASSERT_EQ(space.GetEndOfData(), model.endOfData) << step;
    }
}

}  // namespace
