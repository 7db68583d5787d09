#include "Engine/Frame/FrameInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Test classes 1 to 4: each logs what it gets as "class:msg:reserved",
// may act on it, names its base from s_bases and passes the rest on.
std::vector<std::string> s_log;
std::map<int, FFrameProc> s_bases;
// An action that answers true consumes the message.
std::map<std::pair<int, uint32_t>, std::function<bool(const FrameMsgHdr*, void*, void*)>> s_actions;

template <int N>
void TestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    s_log.push_back(std::to_string(N) + ":" + std::to_string(hdr->msgId) + ":" +
                    std::to_string(hdr->reserved));
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        auto base = s_bases.find(N);
        if (base != s_bases.end())
            *static_cast<FrameClassQuery*>(param)->baseProcOut = base->second;
        return;
    }
    auto action = s_actions.find({N, hdr->msgId});
    if (action != s_actions.end() && action->second(hdr, param, out))
        return;
    FrameDefProc(hdr, param, out);
}

class FrameTest : public testing::Test {
protected:
    void SetUp() override { FrameSystemStart(3); }
    void TearDown() override {
        FrameSystemStop();
        s_log.clear();
        s_bases.clear();
        s_actions.clear();
    }
    uint32_t Make(uint32_t parent = 0, uint32_t style = 0, uint32_t code = 0) {
        return FrameCreate(parent, style, code, TestProc<1>, nullptr);
    }
    // The log since the last call, without class set-up and base queries.
    std::vector<std::string> Take() {
        std::vector<std::string> seen;
        for (const std::string& entry : s_log) {
            if (entry.find(":4:") == std::string::npos && entry.find(":5:") == std::string::npos)
                seen.push_back(entry);
        }
        s_log.clear();
        return seen;
    }
};

using Log = std::vector<std::string>;

TEST_F(FrameTest, ChainRunsBaseFirstOnCreateTopFirstOnDestroyAndDefProcWalksDown) {
    s_bases = {{3, TestProc<2>}, {2, TestProc<1>}};
    const uint32_t id = FrameCreate(0, 0, 7, TestProc<3>, nullptr);
    EXPECT_EQ((Log{"1:10:0", "2:10:0", "3:10:0", "3:11:2", "2:11:1", "1:11:0"}), Take());
    s_actions[{3, 72}] = [](auto...) { return false; };
    FrameSendMsg(id, 72, nullptr, nullptr);
    EXPECT_EQ((Log{"3:72:2", "2:72:1", "1:72:0"}), Take());
    FrameDestroy(id);
    EXPECT_EQ((Log{"3:46:2", "2:46:1", "1:46:0", "3:12:0", "2:12:0", "1:12:0"}), Take());
    FrameSystemStop();
    // Class shutdown after the root, latest first-used first.
    EXPECT_EQ((Log{"1:6:0", "2:6:0", "3:6:0"}), Take());
    FrameSystemStart(3);
}

TEST_F(FrameTest, BaseCreatedFirstReachesItsOwnFrameAndKeepsTheFlagsItWasGiven) {
    std::vector<uint32_t> flags;
    s_bases = {{2, TestProc<1>}};
    s_actions[{1, FRAME_MSG_CREATE}] = [&](const FrameMsgHdr* hdr, void*, void*) {
        flags.push_back(hdr->classFlags);
        FrameSendMsg(hdr->frameId, 72, nullptr, nullptr);
        return true;
    };
    s_actions[{1, 72}] = [&](const FrameMsgHdr* hdr, void*, void*) {
        flags.push_back(hdr->classFlags);
        return true;
    };
    // The top class names its base's flags.
    const FFrameProc top = [](const FrameMsgHdr* hdr, void* param, void* out) {
        if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
            auto* query = static_cast<FrameClassQuery*>(param);
            *query->baseProcOut = TestProc<1>;
            *query->baseFlagsOut = 0x5;
            return;
        }
        TestProc<2>(hdr, param, out);
    };
    FrameCreate(0, 0, 0, top, nullptr);
    EXPECT_EQ((Log{"1:10:0", "1:72:0", "2:10:0", "2:11:1", "1:11:0"}), Take());
    EXPECT_EQ((std::vector<uint32_t>{0x5 | CLASS_FLAG_DISPATCHABLE, 0x5 | CLASS_FLAG_DISPATCHABLE}), flags);
}

TEST_F(FrameTest, ClassInitOncePerProcAndCreateParamsFollowTheChain) {
    static int top = 1, base = 2;
    s_bases = {{2, TestProc<1>}};
    std::vector<void*> seen;
    s_actions[{1, FRAME_MSG_CREATE}] = [&](const FrameMsgHdr*, void* param, void*) {
        seen.push_back(*static_cast<void**>(param));
        return true;
    };
    s_actions[{2, FRAME_MSG_CREATE}] = [&](const FrameMsgHdr*, void* param, void*) {
        seen.push_back(*static_cast<void**>(param));
        return true;
    };
    FrameCreate(0, 0, 0, TestProc<2>, &top);
    FrameCreate(0, 0, 0, TestProc<2>, &base);
    // The base class keeps the create parameter it was given unless named.
    EXPECT_EQ((std::vector<void*>{&top, &top, &base, &base}), seen);
    unsigned inits = 0;
    for (const std::string& entry : s_log)
        inits += entry.find(":5:") != std::string::npos;
    EXPECT_EQ(2u, inits);
}

TEST_F(FrameTest, AddedClassIsCreatedWithNullParamAndGetsMessagesFirst) {
    const uint32_t id = Make();
    void* createParam = &createParam;
    s_actions[{2, FRAME_MSG_CREATE}] = [&](const FrameMsgHdr*, void* param, void*) {
        createParam = *static_cast<void**>(param);
        return true;
    };
    Take();
    EXPECT_EQ(1u, FrameAddClass(id, TestProc<2>, 5));
    EXPECT_EQ(nullptr, createParam);
    EXPECT_TRUE(FrameHasClass(id, TestProc<2>));
    EXPECT_FALSE(FrameHasClass(id, TestProc<3>));
    Take();
    FrameSendMsg(id, 80, nullptr, nullptr);
    EXPECT_EQ((Log{"2:80:1", "1:80:0"}), Take());
}

TEST_F(FrameTest, SelfNamedBaseIsAssertedAndEndsTheChain) {
    s_bases = {{1, TestProc<1>}};
    CAssertCatcher catcher;
    const uint32_t id = Make();
    EXPECT_TRUE(catcher.Saw("baseProc != proc"));
    EXPECT_TRUE(FrameIsValid(id));
    EXPECT_EQ((Log{"1:10:0", "1:11:0"}), Take());
}

TEST_F(FrameTest, IdsStayRetiredUntilTheAdvanceThenReturnLastReleasedFirst) {
    const uint32_t a = Make(), b = Make(), c = Make();
    EXPECT_EQ(2u, a);  // the root is 1
    FrameDestroy(b);
    FrameDestroy(c);
    EXPECT_FALSE(FrameIsValid(b));
    EXPECT_FALSE(FrameIsValid(c));
    const uint32_t d = Make();
    EXPECT_NE(b, d);
    EXPECT_NE(c, d);
    FrameSystemAdvance(0, 0, 0);
    EXPECT_EQ(c, Make());
    EXPECT_EQ(b, Make());
    EXPECT_EQ(d + 1, Make());
}

TEST_F(FrameTest, DeadAndZeroIdsAssertAndTouchNothing) {
    const uint32_t id = Make();
    FrameDestroy(id);
    Take();
    struct Case {
        const char* name;
        uint32_t id;
        const char* text;
    } cases[] = {{"zero", 0, "frameId"}, {"retired", id, "Validate(id)"},
                 {"beyond the table", 9999, "Validate(id)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher catcher;
        FrameSendMsg(c.id, 72, nullptr, nullptr);
        FrameSetUserData(c.id, &catcher);
        EXPECT_EQ(nullptr, FrameGetUserData(c.id));
        EXPECT_EQ(0u, FrameAddClass(c.id, TestProc<2>, 0));
        EXPECT_TRUE(catcher.Saw(c.text));
    }
    EXPECT_EQ(Log{}, Take());
}

TEST_F(FrameTest, BuiltInIdsCannotBeSentOrBroadcast) {
    const uint32_t id = Make();
    FrameRegisterMsg(id, FRAME_MSG_CHAR);
    Take();
    CAssertCatcher catcher;
    FrameSendMsg(id, FRAME_MSG_CHAR, nullptr, nullptr);
    FrameBroadcastMsg(FRAME_MSG_CHAR, nullptr, nullptr);
    FrameNotify(id, FRAME_NOTIFY_DESTROY, 0, nullptr);
    EXPECT_EQ(3u, catcher.Count());
    EXPECT_TRUE(catcher.Saw("msgId >= FRAME_MSG_EX"));
    EXPECT_TRUE(catcher.Saw("notifyId >= FRAME_NOTIFY_EX"));
    EXPECT_EQ(Log{}, Take());
}

TEST_F(FrameTest, DestroyedDuringASendStopsTheChain) {
    s_bases = {{2, TestProc<1>}};
    const uint32_t id = FrameCreate(0, 0, 0, TestProc<2>, nullptr);
    s_actions[{2, 72}] = [](const FrameMsgHdr* hdr, void* param, void* out) {
        FrameDestroy(hdr->frameId);
        FrameDefProc(hdr, param, out);
        return true;
    };
    Take();
    FrameSendMsg(id, 72, nullptr, nullptr);
    EXPECT_EQ((Log{"2:72:1", "2:46:1", "1:46:0", "2:12:0", "1:12:0"}), Take());
    EXPECT_FALSE(FrameIsValid(id));
}

TEST_F(FrameTest, ChildrenDieLastCreatedFirstBeforeTheParentLosesClasses) {
    const uint32_t parent = FrameCreate(0, 0, 0, TestProc<3>, nullptr);
    FrameCreate(parent, 0, 0, TestProc<1>, nullptr);
    FrameCreate(parent, 0, 0, TestProc<2>, nullptr);
    Take();
    FrameDestroy(parent);
    EXPECT_EQ((Log{"3:46:0", "2:46:0", "3:45:0", "2:12:0", "1:46:0", "3:45:0", "1:12:0",
                   "3:12:0"}),
              Take());
}

TEST_F(FrameTest, ChildStillBeingCreatedKeepsItsParentAlive) {
    const uint32_t parent = Make();
    s_actions[{2, FRAME_MSG_CREATE}] = [parent](auto...) {
        FrameDestroy(parent);
        return true;
    };
    CAssertCatcher catcher;
    const uint32_t child = FrameCreate(parent, 0, 0, TestProc<2>, nullptr);
    EXPECT_TRUE(catcher.Saw("frame->state.Test(FRAME_STATE_CREATED)"));
    EXPECT_TRUE(FrameIsValid(parent));
    EXPECT_TRUE(FrameIsDestroying(parent));
    EXPECT_EQ(parent, FrameGetParent(child));
    s_actions.clear();
    FrameDestroy(parent);
    EXPECT_FALSE(FrameIsValid(child));
}

TEST_F(FrameTest, TheRootCannotBeDestroyedOrClosedFromOutside) {
    const uint32_t child = Make();
    CAssertCatcher catcher;
    FrameDestroy(1);
    EXPECT_FALSE(FrameClose(1));
    EXPECT_EQ(2u, catcher.Count());
    EXPECT_TRUE(FrameIsValid(1));
    EXPECT_TRUE(FrameIsValid(child));
}

TEST_F(FrameTest, DestroyChildrenEmptiesTheFrameAndSkipsDeadIds) {
    const uint32_t parent = Make(), a = Make(parent), b = Make(parent);
    FrameDestroy(a);
    FrameDestroy(a);  // already dead: nothing
    FrameDestroyChildren(parent);
    EXPECT_FALSE(FrameIsValid(b));
    EXPECT_TRUE(FrameIsValid(parent));
    EXPECT_EQ(0u, FrameGetRelated(parent, FRAME_REL_FIRST_CHILD, 0));
}

TEST_F(FrameTest, CloseAsksTheFrameThenItsParent) {
    struct Case {
        const char* name;
        int closer;  // the class that acts on close: 1 the frame, 2 its parent
        uint32_t msgId;
        bool destroySelf;
        bool gone;
        Log log;
    } cases[] = {
        {"nobody objects", 0, 0, false, true, {"1:7:0", "1:46:0", "2:45:0", "1:46:0", "2:45:0", "1:12:0"}},
        {"the frame vetoes", 1, FRAME_MSG_CLOSE, false, false, {"1:7:0"}},
        {"the parent vetoes", 2, FRAME_MSG_CHILD_NOTIFY, false, false, {"1:7:0", "1:46:0", "2:45:0"}},
        {"the frame destroys itself", 1, FRAME_MSG_CLOSE, true, true,
         {"1:7:0", "1:46:0", "2:45:0", "1:12:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_actions.clear();
        const uint32_t parent = FrameCreate(0, 0, 0, TestProc<2>, nullptr);
        const uint32_t id = Make(parent);
        if (c.closer) {
            const bool destroySelf = c.destroySelf;
            s_actions[{c.closer, c.msgId}] = [destroySelf](const FrameMsgHdr* hdr, void* param, void* out) {
                if (destroySelf)
                    FrameDestroy(hdr->frameId);
                else if (hdr->msgId == FRAME_MSG_CLOSE)
                    *static_cast<void**>(out) = out;
                else
                    *static_cast<void**>(static_cast<FrameNotifyMsg*>(param)->data) = param;
                return true;
            };
        }
        Take();
        EXPECT_EQ(c.gone, FrameClose(id));
        EXPECT_EQ(!c.gone, FrameIsValid(id));
        EXPECT_EQ(c.log, Take());
        s_actions.clear();
        FrameDestroy(parent);
    }
}

TEST_F(FrameTest, NotifySelfHandlerKeepsTheNotificationFromTheParent) {
    const uint32_t parent = FrameCreate(0, 0, 0, TestProc<2>, nullptr);
    const uint32_t id = FrameCreate(parent, 0, 9, TestProc<1>, nullptr);
    FrameNotifyMsg got{};
    s_actions[{2, FRAME_MSG_CHILD_NOTIFY}] = [&](const FrameMsgHdr*, void* param, void*) {
        got = *static_cast<FrameNotifyMsg*>(param);
        return true;
    };
    int data;
    Take();
    FrameNotify(id, 5, 77, &data);
    EXPECT_EQ((Log{"1:46:0", "2:45:0"}), Take());
    EXPECT_EQ(id, got.childId);
    EXPECT_EQ(9u, got.childCode);
    EXPECT_EQ(5u, got.notifyId);
    EXPECT_EQ(77u, got.param);
    EXPECT_EQ(&data, got.data);
    s_actions[{1, FRAME_MSG_NOTIFY_SELF}] = [](const FrameMsgHdr*, void*, void* out) {
        *static_cast<uint32_t*>(out) = 1;
        return true;
    };
    FrameNotify(id, 5, 0, nullptr);
    EXPECT_EQ((Log{"1:46:0"}), Take());
}

TEST_F(FrameTest, BroadcastSkipsLeaversAndLateJoiners) {
    const uint32_t a = Make(), b = Make(), c = Make();
    static uint32_t s_late;
    s_late = Make();
    FrameRegisterMsg(a, 90);
    FrameRegisterMsg(b, 90);
    FrameRegisterMsg(b, 90);  // once only
    FrameRegisterMsg(c, 90);
    std::vector<uint32_t> order;
    s_actions[{1, 90}] = [&, c](const FrameMsgHdr* hdr, void*, void*) {
        order.push_back(hdr->frameId);
        if (order.size() == 1) {
            FrameUnregisterMsg(c, 90);
            FrameRegisterMsg(s_late, 90);
        }
        return true;
    };
    FrameBroadcastMsg(90, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{a, b}), order);
    order.clear();
    FrameDestroy(a);
    FrameBroadcastMsg(90, nullptr, nullptr);
    // A frame that joined during a broadcast stands before those not yet called.
    EXPECT_EQ((std::vector<uint32_t>{s_late, b}), order);
}

TEST_F(FrameTest, AdvanceReachesOnlySubscribers) {
    const uint32_t listener = Make(), other = Make();
    FrameRegisterMsg(listener, FRAME_MSG_ADVANCE);
    FrameAdvanceMsg got{};
    std::vector<uint32_t> seen;
    s_actions[{1, FRAME_MSG_ADVANCE}] = [&](const FrameMsgHdr* hdr, void* param, void*) {
        seen.push_back(hdr->frameId);
        got = *static_cast<FrameAdvanceMsg*>(param);
        return true;
    };
    FrameSystemAdvance(0.5f, 0.25f, 0.125f);
    EXPECT_EQ(std::vector<uint32_t>{listener}, seen);
    EXPECT_NE(other, listener);
    EXPECT_EQ(0.5f, got.elapsed);
    EXPECT_EQ(0.25f, got.unscaled);
    EXPECT_EQ(0.125f, got.real);
}

TEST_F(FrameTest, ShowAndEnableSendTheNewStateOnlyOnChange) {
    const uint32_t id = Make();
    struct Case {
        const char* name;
        std::function<void()> call;
        Log log;
    } cases[] = {
        {"enable an enabled frame", [id] { FrameEnable(id, true); }, {}},
        {"disable", [id] { FrameEnable(id, false); }, {"1:13:0"}},
        {"hide", [id] { FrameShow(id, false); }, {"1:60:0", "1:50:0"}},
        {"hide again", [id] { FrameShow(id, false); }, {}},
        {"show", [id] { FrameShow(id, true); }, {"1:60:0", "1:50:0"}},
    };
    std::vector<uintptr_t> params;
    for (uint32_t msg : {FRAME_MSG_ENABLE, FRAME_MSG_SHOW, FRAME_MSG_VISIBLE})
        s_actions[{1, msg}] = [&](const FrameMsgHdr*, void* param, void*) {
            params.push_back(reinterpret_cast<uintptr_t>(param));
            return true;
        };
    Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(c.log, Take());
    }
    EXPECT_EQ((std::vector<uintptr_t>{0, 0, 0, 1, 1}), params);
    EXPECT_FALSE(FrameIsEnabled(id));
}

TEST_F(FrameTest, VisibilityStopsClippingAtTopLevelFrames) {
    const uint32_t hiddenParent = Make(), below = Make(hiddenParent);
    const uint32_t clippedParent = Make(), popup = Make(clippedParent, FRAME_STYLE_POPUP),
                   inside = Make(popup);
    FrameShow(hiddenParent, false);
    FrameStateChange(FrameIdGet(clippedParent), FRAME_STATE_CLIPPED, 0, 0);
    FrameStateChange(FrameIdGet(popup), FRAME_STATE_CLIPPED, 0, 0);
    EXPECT_FALSE(FrameIsVisible(below));
    EXPECT_TRUE(FrameIsVisible(popup));
    EXPECT_TRUE(FrameIsVisible(inside));
    FrameStateChange(FrameIdGet(inside), FRAME_STATE_CLIPPED, 0, 0);
    EXPECT_FALSE(FrameIsVisible(inside));
}

TEST_F(FrameTest, RootChildStyleOnlyForParentZero) {
    const uint32_t a = Make();
    const uint32_t b = Make(1);
    const uint32_t tip = Make(0, FRAME_STYLE_TOOLTIP);
    EXPECT_TRUE(FrameTestStyles(a, FRAME_STYLE_ROOT_CHILD));
    EXPECT_FALSE(FrameTestStyles(b, FRAME_STYLE_ROOT_CHILD));
    EXPECT_TRUE(FrameTestStyles(tip, FRAME_STYLE_SIZE_TO_PARENT));
    EXPECT_EQ(1u, FrameGetParent(a));
    EXPECT_EQ(0u, FrameGetParent(1));
}

// A walk from sibling to sibling stays right while the siblings change
// under it: a sibling destroyed, one made, layers moved, another list
// walked in between.
TEST_F(FrameTest, AWalkOfSiblingsFollowsChangesMadeDuringIt) {
    const uint32_t p = Make();
    const uint32_t other = Make();
    std::vector<uint32_t> kids;
    for (uint32_t code = 1; code <= 6; ++code)
        kids.push_back(Make(p, 0, code));
    const uint32_t x = Make(other, 0, 1), y = Make(other, 0, 2);
    std::vector<uint32_t> seen;
    for (uint32_t child = FrameGetRelated(p, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(p, FRAME_REL_NEXT_CHILD, child)) {
        seen.push_back(child);
        if (child == kids[1])
            FrameDestroy(kids[2]);  // the next one goes
        if (child == kids[3]) {
            EXPECT_EQ(FrameGetRelated(other, FRAME_REL_NEXT_CHILD, x), y);
            FrameSetLayer(kids[0], 9);
        }
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{kids[0], kids[1], kids[3], kids[4], kids[5]}));
    std::vector<uint32_t> depth;
    for (uint32_t child = FrameGetRelated(p, FRAME_REL_LAST_DEPTH, 0); child;
         child = FrameGetRelated(p, FRAME_REL_PREV_DEPTH, child))
        depth.push_back(child);
    EXPECT_EQ(depth, (std::vector<uint32_t>{kids[0], kids[5], kids[4], kids[3], kids[1]}));
}

TEST_F(FrameTest, RelationsFollowCreationAndLayerOrder) {
    const uint32_t p = Make();
    const uint32_t a = Make(p, 0, 1), b = Make(p, 0, 2), c = Make(p, 0, 3);
    FrameSetLayer(a, 5);
    FrameSetLayer(c, -1);
    struct Case {
        uint32_t relation, reference, expected;
    } cases[] = {
        {FRAME_REL_FIRST_DEPTH, 0, c}, {FRAME_REL_FIRST_CHILD, 0, a}, {FRAME_REL_NEXT_DEPTH, c, b},
        {FRAME_REL_LAST_CHILD, 0, c},  {FRAME_REL_PREV_DEPTH, a, b},  {FRAME_REL_NEXT_CHILD, a, b},
        {FRAME_REL_PREV_CHILD, a, 0},  {FRAME_REL_LAST_DEPTH, 0, a},  {FRAME_REL_NEXT_DEPTH, a, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.relation);
        EXPECT_EQ(k.expected, FrameGetRelated(p, k.relation, k.reference));
    }
    FrameSetChildOrder(c, FRAME_ORDER_AFTER, 0);
    FrameSetChildOrder(a, FRAME_ORDER_BEFORE, 0);
    EXPECT_EQ(c, FrameGetRelated(p, FRAME_REL_FIRST_CHILD, 0));
    EXPECT_EQ(a, FrameGetRelated(p, FRAME_REL_LAST_CHILD, 0));
    EXPECT_EQ(b, FrameGetChild(p, 2));
    EXPECT_EQ(0u, FrameGetChild(p, 4));
    EXPECT_TRUE(FrameIsAncestor(p, b));
    EXPECT_FALSE(FrameIsAncestor(b, p));
    CAssertCatcher catcher;
    EXPECT_EQ(0u, FrameGetRelated(p, 8, 0));
    FrameSetChildOrder(a, FRAME_ORDER_AFTER, p);
    EXPECT_EQ(2u, catcher.Count());
}

TEST_F(FrameTest, FocusMovedByTheOldFocusStaysWhereItWasPut) {
    const uint32_t a = Make(), b = Make(), c = Make();
    FrameSetFocus(a);
    s_actions[{1, FRAME_MSG_FOCUS}] = [a, c](const FrameMsgHdr* hdr, void* param, void*) {
        if (hdr->frameId == a && !param)
            FrameSetFocus(c);
        return true;
    };
    FrameSetFocus(b);
    EXPECT_EQ(c, FrameGetFocus());
    EXPECT_TRUE(FrameHasFocus(c));
    EXPECT_FALSE(FrameHasFocus(a));
    FrameClearFocusWithin(c);
    EXPECT_EQ(0u, FrameGetFocus());
}

TEST_F(FrameTest, FocusChangedBroadcastAndFocusLostOnDestroy) {
    const uint32_t watcher = Make(), a = Make(), b = Make();
    FrameRegisterMsg(watcher, FRAME_MSG_FOCUS_CHANGED);
    std::vector<std::pair<uint32_t, uint32_t>> changes;
    s_actions[{1, FRAME_MSG_FOCUS_CHANGED}] = [&](const FrameMsgHdr*, void* param, void*) {
        const auto* msg = static_cast<FramePairMsg*>(param);
        changes.emplace_back(msg->first, msg->second);
        return true;
    };
    FrameSetFocus(a);
    FrameSetFocus(b);
    FrameDestroy(b);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{a, 0}, {b, a}, {0, b}}), changes);
    EXPECT_EQ(0u, FrameGetFocus());
}

TEST_F(FrameTest, NewPopupDeactivatesTheOldAndLaterActivationSendsNothing) {
    const uint32_t first = Make(0, FRAME_STYLE_POPUP);
    Take();
    const uint32_t second = Make(0, FRAME_STYLE_POPUP);
    // The new popup's classes do not exist yet when it becomes active.
    EXPECT_EQ((Log{"1:2:0", "1:10:0", "1:11:0"}), Take());
    FrameActivate(Make(second));
    Take();
    FrameActivate(first);
    EXPECT_EQ((Log{"1:2:0", "1:2:0"}), Take());
}

TEST_F(FrameTest, SecondToolTipClosesTheFirstEvenWhenItVetoes) {
    const uint32_t first = Make(0, FRAME_STYLE_TOOLTIP);
    s_actions[{1, FRAME_MSG_CLOSE}] = [](const FrameMsgHdr*, void*, void* out) {
        *static_cast<void**>(out) = out;
        return true;
    };
    const uint32_t second = Make(0, FRAME_STYLE_TOOLTIP);
    EXPECT_TRUE(FrameIsValid(first));
    s_actions.clear();
    Make(0, FRAME_STYLE_TOOLTIP);
    EXPECT_TRUE(FrameIsValid(first));
    EXPECT_FALSE(FrameIsValid(second));
}

TEST_F(FrameTest, FocusEventsReachOnlyAnEnabledFocusFrame) {
    const uint32_t window = Make(), edit = Make(window);
    std::vector<uint32_t> chars;
    s_actions[{1, FRAME_MSG_CHAR}] = [&](const FrameMsgHdr*, void* param, void*) {
        chars.push_back(static_cast<FrameCharMsg*>(param)->character);
        return true;
    };
    const uint32_t words[4] = {'a', 0, 0, 0};
    EvtRecord record{0, EVENT_CHAR, sizeof(words), nullptr, nullptr};
    FrameOnCharEvent(&record, words);  // no focus
    FrameSetFocus(edit);
    FrameOnCharEvent(&record, words);
    FrameEnable(window, false);
    FrameOnCharEvent(&record, words);
    FrameEnable(window, true);
    record.bytes = 12;  // short record
    FrameOnCharEvent(&record, words);
    EXPECT_EQ(std::vector<uint32_t>{'a'}, chars);
}

TEST_F(FrameTest, CompositionTextMustLieInsideTheRecord) {
    const uint32_t edit = Make();
    FrameSetFocus(edit);
    std::vector<uint32_t> lengths;
    s_actions[{1, FRAME_MSG_IME_COMPOSITION}] = [&](const FrameMsgHdr*, void* param, void*) {
        lengths.push_back(static_cast<FrameImeCompositionMsg*>(param)->textLength);
        return true;
    };
    uint32_t words[12] = {1, 2, 3, 4, 5, 0, 8};
    EvtRecord record{0, 18, 36 + 8, nullptr, nullptr};
    FrameOnImeEvent(&record, words);
    words[6] = 12;
    FrameOnImeEvent(&record, words);
    EXPECT_EQ(std::vector<uint32_t>{4}, lengths);
}

TEST_F(FrameTest, InputMethodBlocksMustLieInsideTheRecord) {
    const uint32_t edit = Make();
    FrameSetFocus(edit);
    std::vector<uint32_t> delivered;
    for (const uint32_t msgId : {FRAME_MSG_IME_CANDIDATES_OPENED, FRAME_MSG_IME_READING, FRAME_MSG_IME_COMPOSITION}) {
        s_actions[{1, msgId}] = [&delivered, msgId](const FrameMsgHdr*, void*, void*) {
            delivered.push_back(msgId);
            return true;
        };
    }
    struct Case {
        uint32_t event;
        uint32_t countWord;  // the header word that sizes the block
        uint32_t blockBytes;
        uint32_t recordBytes;
        bool delivered;
    } cases[] = {
        {12, 7, 8, 32 + 8, true},   // candidates: strings inside
        {12, 7, 12, 32 + 8, false},  // strings past the record
        {15, 3, 8, 16 + 8, true},   // reading cells inside
        {15, 3, 9, 16 + 8, false},
        {18, 5, 1, 36 + 12, true},  // composition: one clause, no text
        {18, 5, 2, 36 + 12, false},  // two clauses announced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.event << " " << c.blockBytes);
        delivered.clear();
        uint32_t words[16] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
        words[c.countWord] = c.blockBytes;
        EvtRecord record{0, c.event, c.recordBytes, nullptr, nullptr};
        FrameOnImeEvent(&record, words);
        EXPECT_EQ(c.delivered, delivered.size() == 1);
    }
}

TEST_F(FrameTest, WindowEventsSetTheActiveFlag) {
    EXPECT_TRUE(FrameSystemIsActive());
    struct Case {
        uint32_t event;
        bool active;
    } cases[] = {{22, false}, {32, false}, {31, true}, {32, true}, {22, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const EvtRecord record{0, c.event, 0, nullptr, nullptr};
        FrameOnWindowEvent(&record, nullptr);
        EXPECT_EQ(c.active, FrameSystemIsActive());
    }
}

TEST_F(FrameTest, InputLanguageChangesAreBroadcastOnce) {
    const uint32_t edit = Make(), watcher = Make();
    FrameSetFocus(edit);
    FrameRegisterMsg(watcher, FRAME_MSG_INPUT_LANGUAGE);
    std::vector<std::string> seen;
    s_actions[{1, FRAME_MSG_IME_STATUS}] = [&](const FrameMsgHdr*, void* param, void*) {
        const auto* msg = static_cast<FrameImeStatusMsg*>(param);
        seen.push_back("status " + std::to_string(msg->status) + " " + std::to_string(msg->language));
        return true;
    };
    s_actions[{1, FRAME_MSG_INPUT_LANGUAGE}] = [&](const FrameMsgHdr*, void* param, void*) {
        const auto* msg = static_cast<FramePairMsg*>(param);
        seen.push_back("language " + std::to_string(msg->first) + " " + std::to_string(msg->second));
        return true;
    };
    const uint32_t words[3] = {1, 1, 7};
    const EvtRecord record{0, EVENT_IME_STATUS, sizeof(words), nullptr, nullptr};
    FrameOnImeStatusEvent(&record, words);
    FrameOnImeStatusEvent(&record, words);
    EXPECT_EQ((std::vector<std::string>{"status 1 7", "language 0 7", "status 1 7"}), seen);
    EXPECT_EQ(7u, FrameGetInputLanguage());
}

// A stop forgets both languages: the next start begins with none.
TEST_F(FrameTest, AStopForgetsTheLanguages) {
    const uint32_t words[3] = {1, 1, 7};
    const EvtRecord record{0, EVENT_IME_STATUS, sizeof(words), nullptr, nullptr};
    FrameOnImeStatusEvent(&record, words);
    FrameSetLanguage(2, FRAME_LANG_KEEP_LAYOUT);
    ASSERT_EQ(FrameGetInputLanguage(), 7u);
    FrameSystemStop();
    FrameSystemStart(3);
    EXPECT_EQ(FrameGetInputLanguage(), 0u);
    const uint32_t listener = Make();
    FrameRegisterMsg(listener, FRAME_MSG_LANGUAGE);
    std::vector<uint32_t> seen;
    s_actions[{1, FRAME_MSG_LANGUAGE}] = [&](const FrameMsgHdr*, void* param, void*) {
        seen.push_back(static_cast<FramePairMsg*>(param)->first);
        return true;
    };
    FrameRefreshLanguage();
    EXPECT_EQ(seen, std::vector<uint32_t>{0});
}

TEST_F(FrameTest, LanguageBroadcastCarriesTheForwardFlag) {
    const uint32_t listener = Make();
    FrameRegisterMsg(listener, FRAME_MSG_LANGUAGE);
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    s_actions[{1, FRAME_MSG_LANGUAGE}] = [&](const FrameMsgHdr*, void* param, void*) {
        const auto* msg = static_cast<FramePairMsg*>(param);
        seen.emplace_back(msg->first, msg->second);
        return true;
    };
    FrameSetLanguage(2, FRAME_LANG_KEEP_LAYOUT);
    FrameSetLanguage(3, FRAME_LANG_KEEP_LAYOUT | FRAME_LANG_FORWARD);
    FrameRefreshLanguage();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{2, 0}, {3, 1}, {3, 1}}), seen);
}

TEST_F(FrameTest, CacheEnableCountsDownAndUp) {
    struct Case {
        bool enable;
        bool enabled;
    } cases[] = {{false, false}, {false, false}, {true, false}, {true, true}, {true, true}, {false, true}};
    for (const Case& c : cases) {
        FrameSetCacheEnabled(c.enable);
        EXPECT_EQ(c.enabled, FrameIsCacheEnabled());
    }
}

TEST_F(FrameTest, InitRefusesASecondStartAndAMissingDevice) {
    CAssertCatcher catcher;
    FrameSystemInit(nullptr, 3);
    EXPECT_TRUE(catcher.Saw("!(s_flags & FLAG_INITIALIZED)"));
    EXPECT_TRUE(catcher.Saw("device"));
    EXPECT_TRUE(FrameSystemIsInitialized());
    FrameSystemShutdown();
    EXPECT_FALSE(FrameSystemIsInitialized());
    FrameSystemShutdown();  // not running: nothing
    FrameSystemStart(3);
}

}  // namespace
