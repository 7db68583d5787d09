/*
 * Tests the notifier list with listeners that record each call, so that the order and the
 * arguments of a broadcast can be compared as plain values. One group of tests lets listeners
 * change the list or start another walk while they are being called. Others check node placement
 * and how node blocks grow and are freed. The last broadcasts through each notify method and shows
 * which arguments are read again for each listener. The list holds bare pointers and asserts if it
 * is destroyed non-empty, so every test empties it before it ends.
 */
#include "Core/Collections/TagList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class ITagTestNotify {
public:
    virtual void OnTold() = 0;

protected:
    // Protected and not virtual: listeners can't be deleted through the interface, and the list
    // doesn't own them.
    ~ITagTestNotify() = default;
};

// A listener that writes its name when told and then runs its action.
class CTagTestListener final : public ITagTestNotify {
public:
    CTagTestListener(std::string* out, char name) : m_out(out), m_name(name) {}
    void OnTold() override {
        // The name is written before the action runs, so a listener that removes itself still
        // shows up in that walk.
        m_out->push_back(m_name);
        if (action)
            action();
    }

    std::function<void()> action;

private:
    std::string* m_out;
    char m_name;
};

struct TagListFixture : testing::Test {
    void SetUp() override {
        // All listeners are created before any is linked. Growing the vector moves its elements,
        // which would leave the list with stale pointers.
        for (char name : std::string("abcd"))
            listeners.emplace_back(&told, name);
        for (CTagTestListener& listener : listeners)
            list.InsertAfter(&listener, nullptr);
    }
    // Also called by hand in the case loops, where the nodes must go before the listeners they
    // point to are cleared.
    void TearDown() override {
        while (!list.IsEmpty())
            list.Remove(list.Head());
    }
    // Starts from an empty record, so the result holds this walk alone. Tests that nest walks call
    // ForEach directly for the inner one, which keeps the outer record.
    std::string Walk() {
        told.clear();
        list.ForEach([](ITagTestNotify* notify) { notify->OnTold(); });
        return told;
    }

    std::string told;
    std::vector<CTagTestListener> listeners;
    TTagList<ITagTestNotify> list;
};

TEST_F(TagListFixture, AWalkTellsTheListenersInOrderWhileTheyChangeTheList) {
    struct Case {
        const char* what;
        int actor;          // the listener that acts (index into abcd)
        int removed;        // the listener it removes, -1 none
        bool addsE;         // it adds a fifth listener at the tail
        const char* first;  // the first walk
        const char* second; // the walk after it
    };
    const Case cases[] = {
        {"nothing changes", 0, -1, false, "abcd", "abcd"},
        {"a listener removes itself", 1, 1, false, "abcd", "acd"},
        {"a listener removes the next", 1, 2, false, "abd", "abd"},
        {"a listener removes an earlier one", 2, 0, false, "abcd", "bcd"},
        {"the last removes itself", 3, 3, false, "abcd", "abc"},
        {"a listener adds one at the tail", 0, -1, true, "abcde", "abcde"},
    };
    // The fixture is rebuilt for each case, the first included, because the case before it may
    // have removed or added listeners.
    for (const Case& c : cases) {
        TearDown();
        listeners.clear();
        SetUp();
        CTagTestListener extra(&told, 'e');
        // The change happens in the first walk only; the second walk then shows the list it left
        // behind.
        bool acted = false;
        listeners[c.actor].action = [&, c] {
            if (acted)
                return;
            acted = true;
            if (c.removed >= 0) {
                // When b removes c, the walk's far marker is already linked behind b. Unlinking c
                // joins that marker to d, so the walk goes on with d and the record reads abd.
                EXPECT_TRUE(list.RemoveTag(&listeners[c.removed])) << c.what;
            }
            if (c.addsE) {
                EXPECT_TRUE(list.AddUnique(&extra)) << c.what;
            }
        };
        EXPECT_EQ(Walk(), c.first) << c.what;
        EXPECT_EQ(Walk(), c.second) << c.what;
        // extra ends with this pass while the list lives on, so its node must not stay behind. In
        // the cases that never added it this finds nothing and returns false.
        list.RemoveTag(&extra);
    }
}

TEST_F(TagListFixture, WalksMayNestAndSkipEachOthersMarkers) {
    std::string inner;
    bool acted = false;
    // While b is called, the outer walk has a marker on each side of it. The inner walk therefore
    // meets a, marker, b, marker, c, d and calls only the four with tags.
    listeners[1].action = [&] {
        if (acted)
            return;
        acted = true;
        list.ForEach([&](ITagTestNotify* notify) {
            // The downcast holds because every listener linked here is a CTagTestListener.
            inner.push_back(static_cast<CTagTestListener*>(notify) == &listeners[0] ? 'A' : 'x');
        });
    };
    EXPECT_EQ(Walk(), "abcd");
    EXPECT_EQ(inner, "Axxx") << "the inner walk sees the four listeners and no markers";
}

TEST_F(TagListFixture, ListenersAreAddedOnceAndRemovedByTag) {
    EXPECT_FALSE(list.AddUnique(&listeners[0]));
    EXPECT_TRUE(list.Contains(&listeners[2]));
    EXPECT_TRUE(list.RemoveTag(&listeners[2]));
    EXPECT_FALSE(list.RemoveTag(&listeners[2]));
    EXPECT_FALSE(list.Contains(&listeners[2]));
    EXPECT_EQ(Walk(), "abd");
}

TEST(TagList, NodesAreReusedAndBlocksGrowAndGoWhenEmpty) {
    TTagList<ITagTestNotify> list;
    std::string told;
    std::vector<CTagTestListener> many;
    many.reserve(200);
    for (int i = 0; i < 200; ++i)
        many.emplace_back(&told, char('0' + i % 10));
    // A round needs 200 nodes and at most two markers. Blocks of 21, 42, 84 and 168 give 315, so
    // the later rounds run on nodes from the free chain.
    for (int round = 0; round < 3; ++round) {
        for (CTagTestListener& listener : many)
            list.InsertAfter(&listener, nullptr);
        list.ForEach([](ITagTestNotify* notify) { notify->OnTold(); });
        // told is not cleared between rounds, so it grows to 200, 400 and 600.
        EXPECT_EQ(told.size(), 200u * (round + 1));
        while (!list.IsEmpty())
            list.Remove(list.Head());
    }
    list.FreeBlocks();
    EXPECT_TRUE(list.IsEmpty());
    // After FreeBlocks the free chain is empty, so this add has to allocate a first block again.
    CTagTestListener one(&told, 'z');
    EXPECT_TRUE(list.AddUnique(&one));
    EXPECT_TRUE(list.RemoveTag(&one));
}

TEST(TagList, InsertBeforeAndAfterPlaceTheNode) {
    TTagList<ITagTestNotify> list;
    std::string told;
    CTagTestListener a(&told, 'a'), b(&told, 'b'), c(&told, 'c'), d(&told, 'd');
    // The list grows as b, ab, abd, abcd, which covers both ends and an insertion in the middle.
    auto* nodeB = list.InsertAfter(&b, nullptr);
    list.InsertBefore(&a, nodeB);
    auto* nodeD = list.InsertAfter(&d, nullptr);
    list.InsertBefore(&c, nodeD);
    list.ForEach([](ITagTestNotify* notify) { notify->OnTold(); });
    EXPECT_EQ(told, "abcd");
    // nodeB is still valid after the walk, which links and unlinks only its own markers.
    EXPECT_EQ(list.Remove(nodeB)->tag, &c) << "Remove answers the successor";
    while (!list.IsEmpty())
        list.Remove(list.Head());
}

TEST_F(TagListFixture, ListenersMayRejoinOrBroadcastAgainDuringTheirCall) {
    struct Case {
        const char* what;
        bool rejoins;  // b removes itself and subscribes again
        const char* told;
    };
    // In the first case b's new node lies behind d, so the walk reaches it last. In the second the
    // outer walk has told a and b, the inner one tells abcd, and the outer one ends with cd.
    const Case cases[] = {
        {"b subscribes again: called again at the tail", true, "abcdb"},
        {"b broadcasts again: the inner walk ends first", false, "ababcdcd"},
    };
    for (const Case& c : cases) {
        TearDown();
        listeners.clear();
        SetUp();
        // Without this flag b would rejoin the tail at each call and the walk would never end, or
        // it would broadcast within its own broadcast without limit.
        bool acted = false;
        listeners[1].action = [&, c] {
            if (acted)
                return;
            acted = true;
            if (c.rejoins) {
                list.RemoveTag(&listeners[1]);
                list.AddUnique(&listeners[1]);
            } else {
                list.ForEach([](ITagTestNotify* notify) { notify->OnTold(); });
            }
        };
        EXPECT_EQ(Walk(), c.told) << c.what;
    }
}

TEST(TagList, ABroadcastOnAnEmptyListCallsNobodyAndLeavesItEmpty) {
    TTagList<ITagTestNotify> list;
    EXPECT_EQ(list.GetBlockSize(), 1u);
    EXPECT_EQ(list.CountBlocks(), 0u);
    int calls = 0;
    list.ForEach([&calls](ITagTestNotify*) { ++calls; });
    // The marker node of the walk before is back on the free chain and is used again, so the block
    // count below stays at one.
    TagListForEach(list, &ITagTestNotify::OnTold);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetBlockSize(), 21u) << "the walk's marker takes the first block";
    EXPECT_EQ(list.CountBlocks(), 1u);
}

// The size starts at 1, and the first doubling to 2 is raised to 21. After the eighth block, 2688
// would double to 5376 and is held at 2730. A new block is taken only when no free node is left,
// so node 22 brings the second block and node 64 the third.
TEST(TagList, BlocksDoubleFrom21UpTo2730Nodes) {
    struct Case {
        unsigned nodes;  // live at once
        unsigned blockSize;
        unsigned blocks;
    };
    // 21 + 42 + ... + 2688 = 5355 nodes fill the first eight blocks.
    const Case cases[] = {
        {1, 21, 1}, {21, 21, 1}, {22, 42, 2}, {63, 42, 2}, {64, 84, 3},
        {5355, 2688, 8}, {5356, 2730, 9}, {5355 + 2730, 2730, 9}, {5356 + 2730, 2730, 10},
    };
    TTagList<ITagTestNotify> list;
    std::string told;
    CTagTestListener listener(&told, 'x');
    // Carried over from case to case, so the cases must be listed with rising node counts.
    unsigned nodes = 0;
    for (const Case& c : cases) {
        // InsertAfter doesn't look for duplicates, so one listener can fill thousands of nodes.
        for (; nodes < c.nodes; ++nodes)
            list.InsertAfter(&listener, nullptr);
        EXPECT_EQ(list.GetBlockSize(), c.blockSize) << c.nodes;
        EXPECT_EQ(list.CountBlocks(), c.blocks) << c.nodes;
    }
    while (!list.IsEmpty())
        list.Remove(list.Head());
    list.FreeBlocks();
    EXPECT_EQ(list.CountBlocks(), 0u);
    EXPECT_EQ(list.GetBlockSize(), 1u);
}

class ITagTestValues {
public:
    virtual void OnNone() = 0;
    virtual void OnOne(uint32_t a) = 0;
    virtual void OnFloat(float a) = 0;
    virtual void OnTwo(uint32_t a, uint32_t b) = 0;
    virtual void OnThree(uint32_t a, uint32_t b, uint32_t c) = 0;
    virtual void OnFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
    virtual void OnFive(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;

protected:
    ~ITagTestValues() = default;
};

// The values a broadcast passes; the first listener raises each by 100
// after it has seen them.
struct TagTestValues {
    // Element i starts as i + 1, and the broadcast test computes its expected values from that.
    uint32_t v[5] = {1, 2, 3, 4, 5};
    float f = 0.5f;
    void Raise() {
        for (uint32_t& value : v)
            value += 100;
        f += 100;
    }
};

// Logs the arguments of each call it gets.
class CTagTestValueListener final : public ITagTestValues {
public:
    explicit CTagTestValueListener(TagTestValues* raise) : m_raise(raise) {}
    void OnNone() override { Log({}); }
    void OnOne(uint32_t a) override { Log({double(a)}); }
    void OnFloat(float a) override { Log({double(a)}); }
    void OnTwo(uint32_t a, uint32_t b) override { Log({double(a), double(b)}); }
    void OnThree(uint32_t a, uint32_t b, uint32_t c) override { Log({double(a), double(b), double(c)}); }
    void OnFour(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override {
        Log({double(a), double(b), double(c), double(d)});
    }
    void OnFive(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override {
        Log({double(a), double(b), double(c), double(d), double(e)});
    }

    std::vector<std::vector<double>> calls;

private:
    // A double holds every uint32_t and float exactly, so one log type serves all operations and
    // can be compared for equality.
    void Log(std::vector<double> values) {
        calls.push_back(std::move(values));
        // The raise comes after logging, so this listener records the original values and only
        // later ones can see the change.
        if (m_raise)
            m_raise->Raise();
    }
    TagTestValues* m_raise;
};

TEST(TagList, BroadcastsReadReferencedValuesAtEachCall) {
    using List = TTagList<ITagTestValues>;
    using I = ITagTestValues;
    struct Case {
        const char* what;
        std::function<void(List&, TagTestValues&)> broadcast;
        std::vector<bool> byReference;  // per argument
        bool isFloat;
    };
    // The lambdas pass the fields of x themselves, so a reference parameter stays bound to the
    // value that Raise changes, while a value parameter is a copy made before the first call.
    const Case cases[] = {
        {"TagListForEach", [](List& l, TagTestValues&) { TagListForEach(l, &I::OnNone); }, {}, false},
        {"Notify1", [](List& l, TagTestValues& x) { l.Notify1(&I::OnOne, x.v[0]); }, {true}, false},
        {"Notify1Value", [](List& l, TagTestValues& x) { l.Notify1Value(&I::OnOne, x.v[0]); }, {false}, false},
        {"Notify1Float", [](List& l, TagTestValues& x) { l.Notify1Float(&I::OnFloat, x.f); }, {true}, true},
        {"Notify2", [](List& l, TagTestValues& x) { l.Notify2(&I::OnTwo, x.v[0], x.v[1]); }, {true, true}, false},
        {"Notify2Value", [](List& l, TagTestValues& x) { l.Notify2Value(&I::OnTwo, x.v[0], x.v[1]); },
         {true, false}, false},
        {"Notify3", [](List& l, TagTestValues& x) { l.Notify3(&I::OnThree, x.v[0], x.v[1], x.v[2]); },
         {true, true, true}, false},
        {"Notify4", [](List& l, TagTestValues& x) { l.Notify4(&I::OnFour, x.v[0], x.v[1], x.v[2], x.v[3]); },
         {true, true, true, true}, false},
        {"Notify5",
         [](List& l, TagTestValues& x) { l.Notify5(&I::OnFive, x.v[0], x.v[1], x.v[2], x.v[3], x.v[4]); },
         {true, true, true, true, true}, false},
    };
    for (const Case& c : cases) {
        TagTestValues values;
        // first is linked ahead of second and alone raises the values; second has no target and
        // only logs.
        CTagTestValueListener first(&values), second(nullptr);
        List list;
        list.InsertAfter(&first, nullptr);
        list.InsertAfter(&second, nullptr);
        c.broadcast(list, values);
        std::vector<double> expectFirst, expectSecond;
        for (size_t i = 0; i < c.byReference.size(); ++i) {
            const double original = c.isFloat ? 0.5 : double(i + 1);
            expectFirst.push_back(original);
            // For Notify2Value the second listener should get 101 and 2: the first argument is
            // read again after the raise, the second is the copy.
            expectSecond.push_back(c.byReference[i] ? original + 100 : original);
        }
        // The expected log has exactly one entry, so a listener called twice or not at all fails
        // as well. For TagListForEach that entry is an empty list of arguments.
        EXPECT_EQ(first.calls, std::vector<std::vector<double>>{expectFirst}) << c.what;
        EXPECT_EQ(second.calls, std::vector<std::vector<double>>{expectSecond}) << c.what;
        while (!list.IsEmpty())
            list.Remove(list.Head());
    }
}

}  // namespace
