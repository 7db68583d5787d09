/*
 * Drives a CContext with a loader that only records its calls and a timer heap whose time the
 * tests move by hand. Each test adds and removes preloads, lets agent time pass with Wait, then
 * compares the recorded events, the pending timers and the log or assertion texts. The fixture
 * installs the heap before a test and empties the context before taking the heap away.
 */
#include "Game/Preload/PreloadContext.h"

#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Preload {
namespace {

// Records what the entries load and unload.
class CPreloadTestLoader final : public ILoader {
public:
    PreloadComposite LoadComposite(uint64_t token1, uint64_t token2, uint64_t token3) override {
        events.push_back("load composite " + std::to_string(token1) + " " + std::to_string(token2) + " " +
                         std::to_string(token3));
        // The null pointers are enough here, because the entry tracks loading with its own flag
        // and not by the pointers.
        return {};
    }
    void UnloadComposite(const PreloadComposite&) override { events.push_back("unload composite"); }
    void LoadModel(const char16_t* path, uint32_t value) override {
        events.push_back("load model " + Narrow(path) + " " + std::to_string(value));
    }
    void UnloadModel(const char16_t* path) override { events.push_back("unload model " + Narrow(path)); }

    size_t CountStarting(const std::string& prefix) const {
        size_t count = 0;
        for (const std::string& event : events)
            count += event.rfind(prefix, 0) == 0;
        return count;
    }

    std::vector<std::string> events;

private:
    static std::string Narrow(const char16_t* text) {
        return std::string(text, text + std::char_traits<char16_t>::length(text));
    }
};

class PreloadContextTest : public ::testing::Test {
protected:
    void SetUp() override { Agent::AgentTimerHeapSet(&m_heap); }
    void TearDown() override {
        // The entries cancel their timers here while the heap is still installed. A test that
        // leaves a count above 0 would raise the assertion in Discard at this point.
        m_context.ReleaseAll();
        Agent::AgentTimerHeapSet(nullptr);
    }

    // Agent time passes.
    void Wait(uint32_t ms) { m_heap.FireUntil(m_heap.GetTime() + ms); }

    // Members are destroyed in reverse order, so the context goes first, while the loader and the
    // heap it uses still exist.
    Agent::CAgentTimerHeap m_heap;
    CPreloadTestLoader m_loader;
    CContext m_context{&m_loader};
};

// The two waits lie on either side of the release delay: 1999 ms must keep the resource and 2000
// ms must release it.
enum EPreloadStep { ADD, REMOVE, WAIT_1999, WAIT_2000 };

TEST_F(PreloadContextTest, CountsAndTheDelayedRelease) {
    // Each case lists its steps and the state expected after the last one. In the final case 3998
    // ms pass in all, yet the timer is still pending, because the second remove started a new
    // delay of 2000 ms and only 1999 ms of it have gone by.
    const struct {
        const char* name;
        std::vector<EPreloadStep> steps;
        size_t loads, unloads;
        bool timerPending;
    } cases[] = {
        {"add, remove and add again within two seconds", {ADD, REMOVE, WAIT_1999, ADD}, 1, 0, false},
        {"add, remove, two seconds", {ADD, REMOVE, WAIT_2000}, 1, 1, false},
        {"after the release an add loads again", {ADD, REMOVE, WAIT_2000, ADD}, 2, 1, false},
        {"two adds, one remove", {ADD, ADD, REMOVE, WAIT_2000}, 1, 0, false},
        {"the last remove waits", {ADD, ADD, REMOVE, REMOVE, WAIT_1999}, 1, 0, true},
        {"the timer starts again at the next last remove",
         {ADD, REMOVE, WAIT_1999, ADD, REMOVE, WAIT_1999},
         1,
         0,
         true},
    };
    // Both kinds of entry share the counting in CPreloadEntry, so the same cases must hold for
    // composites and models.
    for (const bool composite : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (composite ? " (composite)" : " (model)"));
            // The ReleaseAll that ends the previous case may have recorded unloads, which must not
            // count for this one.
            m_loader.events.clear();
            for (const EPreloadStep step : c.steps) {
                if (step == ADD && composite)
                    m_context.PreloadCompositeAdd(1, 2, 3);
                else if (step == ADD)
                    m_context.PreloadModelAdd(u"Tree.model", 141);
                else if (step == REMOVE && composite)
                    m_context.PreloadCompositeRemove(1, 2, 3);
                else if (step == REMOVE)
                    m_context.PreloadModelRemove(u"Tree.model");
                else
                    Wait(step == WAIT_2000 ? PRELOAD_RELEASE_DELAY_MS : PRELOAD_RELEASE_DELAY_MS - 1);
            }
            // The events are counted before ReleaseAll, which would add unloads of its own.
            EXPECT_EQ(m_loader.CountStarting("load"), c.loads);
            EXPECT_EQ(m_loader.CountStarting("unload"), c.unloads);
            EXPECT_EQ(m_heap.Count(), c.timerPending ? 1u : 0u);
            // Some cases end with a count of 1, such as two adds with one remove, and ReleaseAll
            // asserts on those. The catcher takes the assertion so that the loop can go on.
            CAssertCatcher countedAtTheEnd;
            m_context.ReleaseAll();
        }
    }
}

TEST_F(PreloadContextTest, EntriesAreKeyedByTokensAndByPathWithoutCase) {
    m_context.PreloadCompositeAdd(1, 2, 3);
    m_context.PreloadCompositeAdd(3, 2, 1);  // the same sum, another key
    m_context.PreloadModelAdd(u"Foo.model", 7);
    m_context.PreloadModelAdd(u"FOO.MODEL", 7);
    // The second spelling only raised the count. The loader sees the path as the first add spelled
    // it, and the unload below uses that spelling too.
    EXPECT_EQ(m_loader.events, (std::vector<std::string>{"load composite 1 2 3", "load composite 3 2 1",
                                                         "load model Foo.model 7"}));
    // Two adds need two removes, in whatever case they are written; only the second one starts the
    // delay.
    m_context.PreloadModelRemove(u"foo.MODEL");
    m_context.PreloadModelRemove(u"FOO.MODEL");
    Wait(PRELOAD_RELEASE_DELAY_MS);
    EXPECT_EQ(m_loader.events.back(), "unload model Foo.model");
    // The entry outlives its resource: it is still found in the table, but is no longer loaded.
    ASSERT_NE(m_context.FindModel(u"FOO.model"), nullptr);
    EXPECT_FALSE(m_context.FindModel(u"FOO.model")->IsLoaded());
    // These removes bring the composite counts to 0, so the ReleaseAll in TearDown has nothing to
    // assert.
    m_context.PreloadCompositeRemove(1, 2, 3);
    m_context.PreloadCompositeRemove(3, 2, 1);
}

TEST_F(PreloadContextTest, UnbalancedRemovesAreLoggedNotCounted) {
    const Token64 abc = Token64FromStr("abc");
    const Token64 def = Token64FromStr("def");
    const struct {
        const char* name;
        bool addFirst;
        uint64_t token3;
        std::u16string line;
    } cases[] = {
        {"never added", false, 0, u"PreloadCompositeRemove called for (abc, def, ), but the file is not preloaded"},
        {"removed once too often", true, abc,
         u"PreloadCompositeRemove called for (abc, def, abc), but the file is not preloaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        if (c.addFirst) {
            m_context.PreloadCompositeAdd(abc, def, c.token3);
            // This remove matches the add and logs nothing, so the single line expected below
            // comes from the next one.
            m_context.PreloadCompositeRemove(abc, def, c.token3);
        }
        m_context.PreloadCompositeRemove(abc, def, c.token3);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_DEBUG), std::vector<std::u16string>{c.line});
        const CPreloadEntry* entry = m_context.FindComposite(abc, def, c.token3);
        // No entry at all is fine for the case that was never added. In the other case the count
        // must stay at 0 and not wrap to 4294967295.
        EXPECT_EQ(entry ? entry->GetCount() : 0u, 0u);
    }
    CLogCatcher log;
    m_context.PreloadModelRemove(u"Rock.model");
    EXPECT_TRUE(
        log.Saw(LOG_SEVERITY_DEBUG, u"PreloadModelRemove called for Rock.model, but the file is not preloaded"));
    // A remove looks the path up without inserting it, so no entry may appear.
    EXPECT_EQ(m_context.FindModel(u"Rock.model"), nullptr);
}

// An entry whose release is pending still holds its resource: releasing
// everything unloads it, and its timer never fires afterwards.
TEST_F(PreloadContextTest, ReleaseAllUnloadsEntriesWhoseReleaseIsPending) {
    m_context.PreloadModelAdd(u"Rock.model", 141);
    m_context.PreloadModelRemove(u"Rock.model");
    // Its entry stays in the table with nothing loaded, so ReleaseAll must not unload it a second
    // time.
    Wait(PRELOAD_RELEASE_DELAY_MS);  // Rock is unloaded already
    m_context.PreloadCompositeAdd(1, 2, 3);
    m_context.PreloadCompositeRemove(1, 2, 3);
    m_context.PreloadModelAdd(u"Tree.model", 141);
    m_context.PreloadModelRemove(u"Tree.model");
    m_context.PreloadModelAdd(u"Bush.model", 141);
    m_context.PreloadModelRemove(u"Bush.model");
    m_loader.events.clear();
    m_context.ReleaseAll();
    // The tables are unordered, so the order of the unloads is not fixed and is sorted away before
    // the comparison.
    std::sort(m_loader.events.begin(), m_loader.events.end());
    EXPECT_EQ(m_loader.events,
              (std::vector<std::string>{"unload composite", "unload model Bush.model", "unload model Tree.model"}));
    EXPECT_EQ(m_heap.Count(), 0u);
    EXPECT_EQ(m_context.FindComposite(1, 2, 3), nullptr);
    EXPECT_EQ(m_context.FindModel(u"Tree.model"), nullptr);
    // A timer left behind would fire within this wait and record a fourth event.
    Wait(PRELOAD_RELEASE_DELAY_MS);
    EXPECT_EQ(m_loader.events.size(), 3u);
}

TEST_F(PreloadContextTest, ReleaseAllOfACountedEntryReportsItAndUnloads) {
    m_context.PreloadModelAdd(u"Tree.model", 141);
    CAssertCatcher asserts;
    m_context.ReleaseAll();
    // The assertion reports the count that is still held, but does not stop the unload or the
    // deletion of the entry.
    EXPECT_TRUE(asserts.Saw("!m_preloadCount"));
    EXPECT_EQ(m_loader.events.back(), "unload model Tree.model");
    EXPECT_EQ(m_context.FindModel(u"Tree.model"), nullptr);
}

}  // namespace
}  // namespace Preload
