/*
 * Drives TPriQ through adding, popping, changing priorities, removing by index and misuse, mostly
 * with numeric priorities and once with clock times that wrap. The objects carry their own link to
 * the queue, so the tests keep them in local variables and the queue only points at them.
 * ExpectHeap is the shared check of links and heap order, and the random test also compares the
 * queue with a sorted multiset.
 */
#include "Core/Collections/PriQ.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

struct NumItem : TPriorityNumeric<NumItem> {
    int id = 0;
};
struct TimeItem : TPriorityTime<TimeItem> {
    int id = 0;
};

using NumQueue = TPriQ<NumItem, TPriorityNumeric<NumItem>>;
using TimeQueue = TPriQ<TimeItem, TPriorityTime<TimeItem>>;

// The queue needs to know where the priority base lies within an item, so this offset goes to its
// constructor. A queue built without it asserts on Add, as the misuse test shows.
int NumOffset() {
    return PriQBaseOffset<NumItem, TPriorityNumeric<NumItem>>();
}
int TimeOffset() {
    return PriQBaseOffset<TimeItem, TPriorityTime<TimeItem>>();
}

// Every object knows its queue and index, and no child outranks its parent.
template <class Q, class P>
void ExpectHeap(const Q& queue) {
    for (unsigned i = 0; i < queue.Count(); ++i) {
        const auto* item = queue.Get(i);
        EXPECT_EQ(item->GetQueue(), &queue);
        EXPECT_EQ(item->GetIndex(), i);
        if (i) {
            // The parent of index i is (i - 1) / 2, so 5 and 6 both sit under 2, and the root is
            // skipped because it has none. Asking that the child is not higher lets equal
            // priorities pass.
            EXPECT_FALSE(P::IsHigher(*item, *queue.Get((i - 1) / 2))) << "index " << i;
        }
    }
}

TEST(PriQTest, NumericLeavesLargestFirst) {
    NumQueue queue(NumOffset());
    // The 9 appears twice to cover a tie. Only the values are compared below, so either of the two
    // may leave first.
    const unsigned values[] = {5, 1, 9, 3, 9, 0, 7, 2};
    NumItem items[arrsize(values)];
    for (unsigned i = 0; i < arrsize(values); ++i) {
        items[i].SetPriority(values[i]);
        queue.Add(&items[i]);
        ExpectHeap<NumQueue, TPriorityNumeric<NumItem>>(queue);
    }
    std::vector<unsigned> popped;
    // PopTop answers null on an empty queue, which ends the loop.
    while (NumItem* item = queue.PopTop()) {
        EXPECT_FALSE(item->IsLinked());
        popped.push_back(item->GetPriority());
    }
    EXPECT_EQ(popped, (std::vector<unsigned>{9, 9, 7, 5, 3, 2, 1, 0}));
    EXPECT_EQ(queue.PopTop(), nullptr);
    EXPECT_EQ(queue.Top(), nullptr);
}

// The last due time lies 0x7FFFFF00 after the first, less than half the 32-bit range, so the sign
// of a wrapped difference orders any two of them. A plain unsigned comparison would let 0 leave
// first.
TEST(PriQTest, TimeOrderSurvivesClockWrap) {
    TimeQueue queue(TimeOffset());
    // Due times around the wrap of the millisecond clock, earliest first.
    const uint32_t ordered[] = {0xFFFFFF00u, 0xFFFFFFF0u, 0xFFFFFFFFu, 0u, 5u, 0x10u, 0x7FFFFE00u};
    // Each index occurs once, in shuffled order, so the result can't come from insertion order.
    // The id keeps the expected rank.
    const unsigned addOrder[] = {4, 0, 6, 2, 5, 1, 3};
    TimeItem items[arrsize(ordered)];
    for (unsigned i : addOrder) {
        items[i].id = static_cast<int>(i);
        items[i].SetPriority(ordered[i]);
        queue.Add(&items[i]);
    }
    for (unsigned i = 0; i < arrsize(ordered); ++i) {
        TimeItem* item = queue.PopTop();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->id, static_cast<int>(i));
    }
}

TEST(PriQTest, RemovingAnyIndexKeepsTheHeap) {
    for (unsigned removeIndex = 0; removeIndex < 9; ++removeIndex) {
        // A fresh queue for each pass, so every removal starts from the same nine objects.
        NumQueue queue(NumOffset());
        NumItem items[9];
        const unsigned values[] = {50, 40, 30, 20, 10, 35, 25, 15, 5};
        for (unsigned i = 0; i < 9; ++i) {
            items[i].SetPriority(values[i]);
            queue.Add(&items[i]);
        }
        // The object is asked of the queue because the values are not in heap order as listed: 35
        // at index 5 outranks 30 at its parent index 2. So items[removeIndex] need not be the
        // object at that index.
        NumItem* removed = queue.Get(removeIndex);
        EXPECT_EQ(queue.Remove(removeIndex), removed);
        EXPECT_FALSE(removed->IsLinked());
        EXPECT_EQ(queue.Count(), 8u);
        ExpectHeap<NumQueue, TPriorityNumeric<NumItem>>(queue);
    }
}

TEST(PriQTest, ChangedPriorityMovesAQueuedObject) {
    NumQueue queue(NumOffset());
    NumItem a, b, c;
    a.SetPriority(1);
    b.SetPriority(2);
    c.SetPriority(3);
    queue.Add(&a);
    queue.Add(&b);
    queue.Add(&c);
    EXPECT_EQ(queue.Top(), &c);
    // SetPriority on a linked object moves it in the queue by itself; no Update call follows here.
    a.SetPriority(10);
    EXPECT_EQ(queue.Top(), &a);
    a.SetPriority(0);
    EXPECT_EQ(queue.Top(), &c);
    ExpectHeap<NumQueue, TPriorityNumeric<NumItem>>(queue);

    // Unlinked: only the value changes.
    NumItem d;
    d.SetPriority(7);
    queue.Update(&d);
    EXPECT_FALSE(d.IsLinked());
    EXPECT_EQ(queue.Count(), 3u);
}

TEST(PriQTest, ObjectsLeaveOnUnlinkDestructionAndQueueEnd) {
    // Held by pointer so that the queue can end while kept is still alive.
    auto queue = std::make_unique<NumQueue>(NumOffset());
    NumItem kept;
    kept.SetPriority(1);
    queue->Add(&kept);
    {
        NumItem temporary;
        temporary.SetPriority(5);
        queue->Add(&temporary);
        EXPECT_EQ(queue->Top(), &temporary);
    }
    EXPECT_EQ(queue->Count(), 1u);
    EXPECT_EQ(queue->Top(), &kept);

    kept.Unlink();
    EXPECT_EQ(queue->Count(), 0u);
    queue->Add(&kept);
    // kept is linked again at this point. The queue has to clear the link as it ends, or kept
    // would go on pointing at a destroyed queue.
    queue.reset();
    EXPECT_FALSE(kept.IsLinked());
    EXPECT_EQ(kept.GetQueue(), nullptr);
}

TEST(PriQTest, MatchesAReferenceUnderRandomOperations) {
    // The fixed seed gives the same sequence of operations on every run, so a failure can be
    // repeated.
    std::mt19937 random(1234);
    NumQueue queue(NumOffset());
    std::vector<NumItem> items(200);
    // Priority comes first in the pair, so the last element always has the highest priority.
    std::multiset<std::pair<unsigned, int>> reference;  // (priority, id)
    for (int i = 0; i < 200; ++i)
        items[i].id = i;
    for (int step = 0; step < 5000; ++step) {
        NumItem& item = items[random() % items.size()];
        const unsigned value = random() % 64;
        switch (random() % 4) {
            case 0:
                if (!item.IsLinked()) {
                    item.SetPriority(value);
                    queue.Add(&item);
                    reference.emplace(value, item.id);
                }
                break;
            case 1:
                if (item.IsLinked()) {
                    // The old pair must go before SetPriority, because the lookup key is read from
                    // the object's current priority.
                    reference.erase(reference.find({item.GetPriority(), item.id}));
                    item.SetPriority(value);
                    reference.emplace(value, item.id);
                }
                break;
            case 2:
                if (item.IsLinked()) {
                    reference.erase(reference.find({item.GetPriority(), item.id}));
                    EXPECT_EQ(queue.Remove(item.GetIndex()), &item);
                }
                break;
            default:
                if (NumItem* top = queue.PopTop()) {
                    ASSERT_FALSE(reference.empty());
                    // With 64 priorities for 200 objects ties are common, and the queue may pop
                    // any of the tied ones. So only the priority is compared, and the popped
                    // object's own id picks the pair to erase.
                    EXPECT_EQ(top->GetPriority(), reference.rbegin()->first);
                    reference.erase(reference.find({top->GetPriority(), top->id}));
                } else {
                    EXPECT_TRUE(reference.empty());
                }
                break;
        }
        ASSERT_EQ(queue.Count(), reference.size());
    }
    ExpectHeap<NumQueue, TPriorityNumeric<NumItem>>(queue);
}

TEST(PriQTest, MisuseAssertsAndChangesNothing) {
    CAssertCatcher catcher;
    NumQueue queue(NumOffset());
    NumItem item;
    queue.Add(&item);
    queue.Add(&item);
    EXPECT_TRUE(catcher.Saw("!priority->IsLinked()"));
    EXPECT_EQ(queue.Count(), 1u);

    catcher.Clear();
    // One object is queued, so index 1 is the first one out of range.
    EXPECT_EQ(queue.Remove(1), nullptr);
    EXPECT_EQ(queue.Get(1), nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"index < m_count", "index < m_count"}));
    EXPECT_EQ(queue.Count(), 1u);

    catcher.Clear();
    NumQueue unset;
    NumItem other;
    unset.Add(&other);
    EXPECT_TRUE(catcher.Saw("m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT)"));
    EXPECT_EQ(unset.Count(), 0u);
    EXPECT_FALSE(other.IsLinked());
}

}  // namespace
