#include "Core/Collections/TagList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class ITagTestNotify {
public:
    virtual void OnTold() = 0;

protected:
    ~ITagTestNotify() = default;
};

// A listener that writes its name when told and then runs its action.
class CTagTestListener final : public ITagTestNotify {
public:
    CTagTestListener(std::string* out, char name) : m_out(out), m_name(name) {}
    void OnTold() override {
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
        for (char name : std::string("abcd"))
            listeners.emplace_back(&told, name);
        for (CTagTestListener& listener : listeners)
            list.InsertAfter(&listener, nullptr);
    }
    void TearDown() override {
        while (!list.IsEmpty())
            list.Remove(list.Head());
    }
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
    for (const Case& c : cases) {
        TearDown();
        listeners.clear();
        SetUp();
        CTagTestListener extra(&told, 'e');
        bool acted = false;
        listeners[c.actor].action = [&, c] {
            if (acted)
                return;
            acted = true;
            if (c.removed >= 0) {
                EXPECT_TRUE(list.RemoveTag(&listeners[c.removed])) << c.what;
            }
            if (c.addsE) {
                EXPECT_TRUE(list.AddUnique(&extra)) << c.what;
            }
        };
        EXPECT_EQ(Walk(), c.first) << c.what;
        EXPECT_EQ(Walk(), c.second) << c.what;
        list.RemoveTag(&extra);
    }
}

TEST_F(TagListFixture, WalksMayNestAndSkipEachOthersMarkers) {
    std::string inner;
    bool acted = false;
    listeners[1].action = [&] {
        if (acted)
            return;
        acted = true;
        list.ForEach([&](ITagTestNotify* notify) {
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
    for (int round = 0; round < 3; ++round) {
        for (CTagTestListener& listener : many)
            list.InsertAfter(&listener, nullptr);
        list.ForEach([](ITagTestNotify* notify) { notify->OnTold(); });
        EXPECT_EQ(told.size(), 200u * (round + 1));
        while (!list.IsEmpty())
            list.Remove(list.Head());
    }
    list.FreeBlocks();
    EXPECT_TRUE(list.IsEmpty());
    CTagTestListener one(&told, 'z');
    EXPECT_TRUE(list.AddUnique(&one));
    EXPECT_TRUE(list.RemoveTag(&one));
}

TEST(TagList, InsertBeforeAndAfterPlaceTheNode) {
    TTagList<ITagTestNotify> list;
    std::string told;
    CTagTestListener a(&told, 'a'), b(&told, 'b'), c(&told, 'c'), d(&told, 'd');
    auto* nodeB = list.InsertAfter(&b, nullptr);
    list.InsertBefore(&a, nodeB);
    auto* nodeD = list.InsertAfter(&d, nullptr);
    list.InsertBefore(&c, nodeD);
    list.ForEach([](ITagTestNotify* notify) { notify->OnTold(); });
    EXPECT_EQ(told, "abcd");
    EXPECT_EQ(list.Remove(nodeB)->tag, &c) << "Remove answers the successor";
    while (!list.IsEmpty())
        list.Remove(list.Head());
}

}  // namespace
