/*
 * Stacks small test classes on a hand-written logging base and checks which of them a frame
 * message reaches, in what order, and how long the object behind a frame lives. The classes append
 * tagged strings to one shared log; many tests empty it with Take after set-up, so that a
 * comparison sees only what the step under test caused. CCtlProbe serves routing and lifetime,
 * CCtlThing the public interface and the notify target, CCtlMeasured the size taken from a child.
 * File-level flags make the classes destroy or send at chosen moments, and TearDown clears them
 * between tests.
 */
#include "Engine/Controls/CtlInstance.h"

#include "Engine/Frame/FrameInt.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CtlLog = std::vector<std::string>;

// What reached the test classes, as "who:msg".
CtlLog s_ctlLog;
// Probes constructed less probes destroyed; TearDown expects 0 once the frame system has stopped.
int s_ctlLive;
// Runs of the probe's destructor. Tests that measure it zero it just before the step they count.
int s_ctlDestroyed;
// Actions of the probe, set by the tests.
bool s_ctlDestroyOnCreate;
// Makes the base destroy the frame from inside its native size answer, before the probe's handler
// gets its turn.
bool s_ctlBaseDestroysOnNativeSize;
// Message the probe sends to its own frame from its destructor. 0 sends none, so message 0 itself
// cannot be tried this way.
uint32_t s_ctlSendWhileDying;

void CtlLogMsg(const char* who, uint32_t msgId) {
    s_ctlLog.push_back(std::string(who) + ":" + std::to_string(msgId));
}

// A hand-written bottom class: logs what is passed down to it and answers
// the native size {5, 6}.
void CtlTestBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    const uint32_t msgId = hdr->msgId;
    // Class set-up, creation and destruction are not logged.
    if (msgId <= FRAME_MSG_CLASS_SHUTDOWN && msgId >= FRAME_MSG_GET_BASE_CLASS)
        return;
    if (msgId == FRAME_MSG_CREATE || msgId == FRAME_MSG_DESTROY)
        return;
    CtlLogMsg("base", msgId);
    if (msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = 5;
        answer[1] = 6;
        // The answer is already written here and belongs to the sender, so it outlives the frame.
        if (s_ctlBaseDestroysOnNativeSize)
            FrameDestroy(hdr->frameId);
    }
}

// A class without a public interface that handles a few messages.
class CCtlProbe final : public TCtlInstance<CCtlProbe> {
public:
    struct Record {
        // Neither 0 nor a value the tests pass, so a created value of 0 can only mean that
        // OnCreate got no record.
        uint32_t value = 9;
    };

    CCtlProbe() { ++s_ctlLive; }
    ~CCtlProbe() {
        --s_ctlLive;
        ++s_ctlDestroyed;
        // ThisFrame still works here: m_frameId lives in the base class part, which is destroyed
        // after this body. The frame's slot is already null by now, because Destroy empties it
        // before it calls the destructor.
        if (s_ctlSendWhileDying)
            FrameDeliver(FrameIdGet(ThisFrame()), s_ctlSendWhileDying, nullptr, nullptr);
    }

    uint32_t m_created = 0;

private:
    // The handlers below are private. Without this line the requires checks in TCtlInstance would
    // find them inaccessible and count them as absent, so the messages would skip them with no
    // compile error.
    friend class TCtlInstance<CCtlProbe>;

    void OnCreate(const Record* param) {
        m_created = param ? param->value : 0;
        s_ctlLog.push_back("create:" + std::to_string(m_created));
        // Nothing may touch the object after this call, since destroying the frame can free it.
        // Create keeps the same rule by calling OnCreate last.
        if (s_ctlDestroyOnCreate)
            FrameDestroy(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void*, void*) {
        CtlLogMsg("probe", hdr.msgId);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void*, void*) {
        CtlLogMsg("probe", hdr.msgId);
    }
    // This id and the language id lie in the range from FRAME_MSG_ADVANCE up to
    // FRAME_MSG_FOCUS_CHANGED that Create walks, so having a handler is enough to subscribe the
    // frame. Paint and sized lie below it and subscribe nothing.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void*, void*) {
        CtlLogMsg("probe", hdr.msgId);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr& hdr, void*, void*) {
        CtlLogMsg("probe", hdr.msgId);
    }
    // Doubles the default answer's width.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        CtlLogMsg("probe", hdr.msgId);
        // Relies on the base having answered first: its 5 becomes 10 and the height stays 6. Run
        // before the base, the doubled value would be overwritten.
        static_cast<FrameNativeSizeMsg*>(param)->answer[0] *= 2;
    }
    // Does not pass the message on itself; RouteControl calls FrameDefProc after it, which gives
    // the order ctl, then base.
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) { CtlLogMsg("ctl", hdr.msgId); }
};

// The probe stacked on the logging base.
void CtlProbeOnBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // Answers which class lies below the probe. The query ends here, while the other messages go
    // to the generated procedure.
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlTestBaseProc;
        return;
    }
    TCtlInstance<CCtlProbe>::FrameProc(hdr, param, out);
}

// A class with a public interface and a notify target.
class ICtlTestThingNotify {
public:
    // The child code is not an argument of the sender: NotifyTarget looks it up from the frame and
    // puts it in front of the others.
    virtual void OnPoke(uint32_t childCode, uint32_t value) = 0;

protected:
    ~ICtlTestThingNotify() = default;
};

// TFrame finds the target's type through the nested Notify name. Without it the type would be void
// and the call in NotifyTarget would not compile.
class ICtlTestThing {
public:
    using Notify = ICtlTestThingNotify;
    virtual uint32_t Value() const = 0;

protected:
    ~ICtlTestThing() = default;
};

// Tells its owner at creation and on message 72 {value}.
class CCtlThing final : public TFrame<CCtlThing, ICtlTestThing> {
public:
    struct Record {
        uint32_t value = 7;
    };

    uint32_t Value() const override { return m_value; }

    void OnCreate(const Record* param) {
        m_value = param ? param->value : 0;
        // The 100 tells a notification sent at creation from one sent by message 72: a record of 1
        // gives 101, no record gives 100. The frame id and the notify target are already set, as
        // Create stores both before OnCreate.
        Poke(100 + m_value);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // Message 0 and the ids from 71 up arrive here too; all but 72 are ignored, as is a 72
        // without a value.
        if (hdr.msgId == FRAME_MSG_EX && param)
            Poke(*static_cast<uint32_t*>(param));
    }

private:
    void Poke(uint32_t value) {
        // Exactly one side hears each value: the target when there is one, else the parent.
        if (!NotifyTarget(&ICtlTestThingNotify::OnPoke, value))
            NotifyParent(FRAME_NOTIFY_EX, value, nullptr);
    }

    uint32_t m_value = 0;
};

struct CCtlTestOwner final : ICtlTestThingNotify {
    void OnPoke(uint32_t childCode, uint32_t value) override {
        s_ctlLog.push_back("owner:" + std::to_string(childCode) + ":" + std::to_string(value));
    }
};

// A parent that logs its children's notifications as
// "notify:childCode:notifyId:param".
void CtlTestParentProc(const FrameMsgHdr* hdr, void* param, void*) {
    if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
        return;
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // Lower ids are not among those a control sends through NotifyParent, so they are kept out of
    // the expected logs.
    if (msg->notifyId >= FRAME_NOTIFY_EX)
        s_ctlLog.push_back("notify:" + std::to_string(msg->childCode) + ":" +
                           std::to_string(msg->notifyId) + ":" + std::to_string(msg->param));
}

// The thing stacked on the logging base.
void CtlThingOnBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlTestBaseProc;
        return;
    }
    // This is TFrame's FrameProc, which hides the one of TCtlInstance. It answers the object and
    // notify target messages before anything is routed.
    CCtlThing::FrameProc(hdr, param, out);
}

// A hand-written class stacked on that: handles 88 instead of the thing,
// acts on 72 before it, and passes the rest on.
void CtlThingLayerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlThingOnBaseProc;
        return;
    }
    // The bound keeps messages such as 16 and 46 out of the log, though they pass through this
    // class as well.
    if (hdr->msgId >= FRAME_MSG_EX)
        CtlLogMsg("layer", hdr->msgId);
    // Returning without FrameDefProc ends the message: neither the thing nor the base sees it.
    if (hdr->msgId == 88)
        return;
    FrameDefProc(hdr, param, out);
}

// As large as its child of code 0.
class CCtlMeasured final : public TCtlInstance<CCtlMeasured> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }
};

class CtlInstanceTest : public testing::Test {
protected:
    void SetUp() override { FrameSystemStart(3); }
    void TearDown() override {
        // Comes first, because frames a test left alive die here; their probes still add to the
        // log and lower the live count that is checked below.
        FrameSystemStop();
        s_ctlLog.clear();
        s_ctlDestroyOnCreate = false;
        s_ctlBaseDestroysOnNativeSize = false;
        s_ctlSendWhileDying = 0;
        EXPECT_EQ(0, s_ctlLive);
        // Zeroed even after a failed check, so that one leaked object does not fail the tests that
        // follow.
        s_ctlLive = 0;
        s_ctlDestroyed = 0;
    }
    static CtlLog Take() {
        CtlLog log;
        log.swap(s_ctlLog);
        return log;
    }
    // Makes a frame under the root with child code 0. Its creation leaves entries in the log,
    // which callers drop with Take when they compare later ones.
    static uint32_t MakeProbe(uint32_t style = 0, void* createParam = nullptr) {
        return FrameCreate(0, style, 0, CtlProbeOnBaseProc, createParam);
    }
    static void Deliver(uint32_t id, uint32_t msgId, void* param, void* out) {
        FrameDeliver(FrameIdGet(id), msgId, param, out);
    }
};

TEST_F(CtlInstanceTest, GeneratedProcedureRoutesEachIdToItsHandlerAndThenTheBase) {
    const uint32_t id = MakeProbe();
    Take();
    // The object and notify messages expect the base alone, since TCtlInstance passes them down
    // without looking for a handler. The ids 0 and 71 up go through OnControlMsg instead of the
    // handler table.
    struct Case {
        uint32_t msgId;
        CtlLog expected;
    } cases[] = {
        {FRAME_MSG_PAINT, {"probe:8", "base:8"}},
        {FRAME_MSG_SIZED, {"probe:51", "base:51"}},
        {FRAME_MSG_ENABLE, {"base:13"}},  // not handled
        {FRAME_MSG_GET_OBJECT, {"base:16"}},
        {FRAME_MSG_SET_NOTIFY, {"base:49"}},
        {FRAME_MSG_GET_NATIVE_SIZE, {"base:52", "probe:52"}},  // the default first
        {FRAME_MSG_ADVANCE, {"probe:61", "base:61"}},
        {FRAME_MSG_FOCUS_CHANGED, {"ctl:71", "base:71"}},
        {0, {"ctl:0", "base:0"}},
        {FRAME_MSG_EX, {"ctl:72", "base:72"}},
        {90, {"ctl:90", "base:90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        float answer[2] = {};
        // Every case gets this record as its parameter, but only the native size handlers read it.
        FrameNativeSizeMsg native{100000, 100000, answer};
        Deliver(id, c.msgId, &native, nullptr);
        EXPECT_EQ(c.expected, Take());
    }
}

TEST_F(CtlInstanceTest, NativeSizeHandlerReplacesTheDefaultAnswer) {
    const uint32_t id = MakeProbe();
    // The base answers {5, 6} and the probe then doubles the width, 5 * 2 = 10.
    EXPECT_EQ((Vec2{10, 6}), FrameGetNativeSize(id));
}

TEST_F(CtlInstanceTest, NativeSizeHandlerSkippedWhenTheDefaultDestroyedTheFrame) {
    const uint32_t id = MakeProbe();
    Take();
    s_ctlBaseDestroysOnNativeSize = true;
    float answer[2] = {};
    FrameNativeSizeMsg native{100000, 100000, answer};
    Deliver(id, FRAME_MSG_GET_NATIVE_SIZE, &native, nullptr);
    EXPECT_FALSE(FrameIsValid(id));
    // The 46 comes from the destruction itself, which runs inside the base's answer. A probe:52
    // would mean that the handler ran on an object already freed; RouteNativeSize prevents it by
    // checking the frame id again after the default.
    EXPECT_EQ((CtlLog{"base:52", "base:46"}), Take());
}

TEST_F(CtlInstanceTest, HandledBroadcastsAreSubscribedInIdOrder) {
    const uint32_t probe = MakeProbe();
    const uint32_t thing = FrameCreate(0, 0, 0, CCtlThing::FrameProc, nullptr);
    std::vector<uint32_t> subscribed;
    for (const FrameSubNode* node : FrameIdGet(probe)->subs)
        subscribed.push_back(node->msgId);
    // The order follows from Create, which walks the ids upwards, not from the order in which the
    // handlers are declared.
    EXPECT_EQ((std::vector<uint32_t>{FRAME_MSG_ADVANCE, FRAME_MSG_LANGUAGE}), subscribed);
    EXPECT_TRUE(FrameIdGet(thing)->subs.empty());
    Take();
    FrameAdvanceMsg advance{0.1f, 0.1f, 0.1f};
    FrameBroadcast(FRAME_MSG_ADVANCE, &advance, nullptr);
    // Neither class handles this one, so no frame is subscribed and the log gains nothing.
    FrameBroadcast(FRAME_MSG_MOUSE_MOVED, nullptr, nullptr);
    EXPECT_EQ((CtlLog{"probe:61", "base:61"}), Take());
}

TEST_F(CtlInstanceTest, ObjectLivesExactlyAsLongAsItsFrame) {
    // A first frame warms the record pools up.
    FrameDestroy(MakeProbe());
    // Taken after the warm-up, so that blocks the pools keep are not mistaken for a leak.
    const unsigned blocks = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    CCtlProbe::Record record{4};
    const uint32_t id = MakeProbe(0, &record);
    EXPECT_EQ(1, s_ctlLive);
    // Entry 1, because the base that the probe names takes the entry below it.
    auto* object = static_cast<CCtlProbe*>(FrameIdGet(id)->classes[1].instance);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(id, object->ThisFrame());
    EXPECT_EQ(4u, object->m_created);
    // The warm-up frame has already counted one destruction.
    s_ctlDestroyed = 0;
    FrameDestroy(id);
    EXPECT_EQ(0, s_ctlLive);
    EXPECT_EQ(1, s_ctlDestroyed);
    EXPECT_EQ(blocks, TestArenaLiveBlocks(MEM_ARENA_DEFAULT));
}

// Frames whose probe destroys them from its OnCreate.
void CtlDieDuringCreate() {
    s_ctlDestroyOnCreate = true;
    {
        // While its classes are being made the frame cannot die.
        CAssertCatcher catcher;
        const uint32_t id = FrameCreate(0, 0, 0, CtlProbeOnBaseProc, nullptr);
        // The destruction asked for in OnCreate is asserted and refused, so the frame and its
        // probe live on until the explicit destroy below.
        EXPECT_TRUE(catcher.Saw("frame->state.Test(FRAME_STATE_CREATED)"));
        EXPECT_TRUE(FrameIsValid(id));
        EXPECT_EQ(1, s_ctlLive);
        s_ctlDestroyOnCreate = false;
        FrameDestroy(id);
    }
    // A class added to a made frame takes it down from its own create.
    const uint32_t id = FrameCreate(0, 0, 0, CtlTestBaseProc, nullptr);
    s_ctlDestroyOnCreate = true;
    FrameAddClass(id, TCtlInstance<CCtlProbe>::FrameProc, 0);
    s_ctlDestroyOnCreate = false;
    EXPECT_FALSE(FrameIsValid(id));
    // Released ids are reused, so the id table stays as it is.
    FrameSystemAdvance(0, 0, 0);
}

TEST_F(CtlInstanceTest, FrameThatDiesDuringCreateFreesItsObjectOnce) {
    // The first run warms the pools up.
    CtlDieDuringCreate();
    const unsigned blocks = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    s_ctlDestroyed = 0;
    CtlDieDuringCreate();
    EXPECT_EQ(0, s_ctlLive);
    // Each half of CtlDieDuringCreate destroys one probe, the first by the explicit destroy and
    // the second from OnCreate. A third would be an object destroyed twice.
    EXPECT_EQ(2, s_ctlDestroyed);
    EXPECT_EQ(blocks, TestArenaLiveBlocks(MEM_ARENA_DEFAULT));
}

TEST_F(CtlInstanceTest, MessagesSentByTheDyingObjectFindNoObject) {
    struct Case {
        // One message for each way to the object: RouteControl, Route and RouteNativeSize each
        // meet the empty slot, and none may pass the message down to the base.
        uint32_t msgId;
        const char* text;
    } cases[] = {
        {FRAME_MSG_EX, "hdr.param == NULL || *hdr.param != NULL"},
        {FRAME_MSG_PAINT, "*hdr.param"},
        {FRAME_MSG_GET_NATIVE_SIZE, "*hdr.param"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        const uint32_t id = MakeProbe();
        Take();
        // Set only after creation, and cleared again after the destroy, so that just this one
        // destructor sends.
        s_ctlSendWhileDying = c.msgId;
        CAssertCatcher catcher;
        FrameDestroy(id);
        s_ctlSendWhileDying = 0;
        EXPECT_TRUE(catcher.Saw(c.text));
        // Only the destruction's own notification reached the classes.
        EXPECT_EQ((CtlLog{"base:46"}), Take());
    }
}

TEST_F(CtlInstanceTest, SecondCreateForAFullSlotIsRefused) {
    CCtlProbe::Record record{1};
    // Create expects a pointer to the create parameter, not the parameter itself, hence the extra
    // level.
    void* createParam = &record;
    int other = 0;
    // Any non-null content makes the slot count as full; Create only tests it and must leave it as
    // it is.
    void* slot = &other;
    const FrameMsgHdr hdr{0, FRAME_MSG_CREATE, &slot, 0, 0, 0};
    CAssertCatcher catcher;
    TCtlInstance<CCtlProbe>::FrameProc(&hdr, &createParam, nullptr);
    EXPECT_TRUE(catcher.Saw("!*hdr.param"));
    EXPECT_EQ(&other, slot);
    EXPECT_EQ(0, s_ctlLive);
    EXPECT_EQ(CtlLog{}, Take());
}

TEST_F(CtlInstanceTest, HeadersWithoutAnObjectAreAssertedAndGoNoFurther) {
    void* empty = nullptr;
    struct Case {
        const char* name;
        uint32_t msgId;
        void** slot;
        // The last case expects none: RouteControl accepts a header without a slot and merely
        // skips OnControlMsg, while a slot that is there but empty is asserted.
        const char* text;  // null: no assertion
    } cases[] = {
        {"no slot", FRAME_MSG_PAINT, nullptr, "hdr.param"},
        {"empty slot", FRAME_MSG_PAINT, &empty, "*hdr.param"},
        {"destroy of an empty slot", FRAME_MSG_DESTROY, &empty, "*hdr.param"},
        {"control message without a slot", FRAME_MSG_EX, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameMsgHdr hdr{0, c.msgId, c.slot, 0, 0, 0};
        CAssertCatcher catcher;
        TCtlInstance<CCtlProbe>::FrameProc(&hdr, nullptr, nullptr);
        // Compares the whole list, so a second assertion fails too. With no slot GetInstance has
        // to return after its first check, as the next one reads through the pointer.
        EXPECT_EQ(c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{},
                  catcher.Texts());
        EXPECT_EQ(CtlLog{}, Take());
        EXPECT_EQ(0, s_ctlDestroyed);
    }
}

TEST_F(CtlInstanceTest, FreeingNoObjectIsAsserted) {
    CAssertCatcher catcher;
    FrameFreeObjectData(nullptr, 0);
    // Both texts are expected from one call, so the second argument is checked even after the
    // first has failed.
    EXPECT_EQ((std::vector<std::string>{"objectData", "objectByteCount"}), catcher.Texts());
}

TEST_F(CtlInstanceTest, GetObjectAnswersTheInterfaceWithoutTheBase) {
    CCtlThing::Record record{3};
    const uint32_t parent = FrameCreate(0, 0, 0, CtlTestParentProc, nullptr);
    const uint32_t id = FrameCreate(parent, 0, 0, CtlThingLayerProc, &record);
    Take();
    ICtlTestThing* thing = CtlInstanceFromFrame<ICtlTestThing>(id);
    ASSERT_NE(nullptr, thing);
    EXPECT_EQ(3u, thing->Value());
    EXPECT_EQ(thing, static_cast<ICtlTestThing*>(FrameGetObject(id)));
    // The query passed the layer, which logs only from 72 up, and stopped at the thing; otherwise
    // base:16 would be here.
    EXPECT_EQ(CtlLog{}, Take());
}

TEST_F(CtlInstanceTest, FrameWithoutAnInterfaceAnswersNoObject) {
    const uint32_t id = MakeProbe();
    Take();
    CAssertCatcher catcher;
    EXPECT_EQ(nullptr, CtlInstanceFromFrame<ICtlTestThing>(id));
    EXPECT_TRUE(catcher.Saw("ptr"));
    // The probe has no interface to offer, so the query runs down to the base, which logs it and
    // writes no object.
    EXPECT_EQ((CtlLog{"base:16"}), Take());
    catcher.Clear();
    EXPECT_EQ(nullptr, CtlInstanceFromFrame<ICtlTestThing>(0));
    EXPECT_TRUE(catcher.Saw("frameId"));
    // No out record to write the object to.
    catcher.Clear();
    Deliver(FrameCreate(0, 0, 0, CCtlThing::FrameProc, nullptr), FRAME_MSG_GET_OBJECT, nullptr,
            nullptr);
    EXPECT_TRUE(catcher.Saw("out"));
}

TEST_F(CtlInstanceTest, NotifyTargetTakesNotificationsFromTheParentUntilCleared) {
    const uint32_t parent = FrameCreate(0, 0, 0, CtlTestParentProc, nullptr);
    CCtlThing::Record record{1};
    const uint32_t id = FrameCreate(parent, 0, 5, CCtlThing::FrameProc, &record);
    // Read as child code 5, notify id 3 and value 100 + 1.
    EXPECT_EQ((CtlLog{"notify:5:3:101"}), Take());
    CCtlTestOwner first, second;
    uint32_t value = 20;
    // The target travels as a void pointer and is cast back to the notify interface, so it has to
    // be converted to exactly that type before it goes in.
    FrameSetNotifyTarget(id, static_cast<ICtlTestThingNotify*>(&first));
    FrameSendMsg(id, FRAME_MSG_EX, &value, nullptr);
    FrameSetNotifyTarget(id, static_cast<ICtlTestThingNotify*>(&second));
    value = 21;
    FrameSendMsg(id, FRAME_MSG_EX, &value, nullptr);
    FrameSetNotifyTarget(id, nullptr);
    value = 22;
    FrameSendMsg(id, FRAME_MSG_EX, &value, nullptr);
    // Setting a target replaces the one before, and null brings the parent back, so each value
    // appears once.
    EXPECT_EQ((CtlLog{"owner:5:20", "owner:5:21", "notify:5:3:22"}), Take());
    EXPECT_EQ(nullptr, static_cast<CCtlThing*>(CtlInstanceFromFrame<ICtlTestThing>(id))
                           ->GetNotifyTarget());
}

TEST_F(CtlInstanceTest, CreateParameterWithAndWithoutNotifyStyle) {
    CCtlTestOwner owner;
    CCtlThing::Record record{2};
    struct Case {
        const char* name;
        uint32_t style;
        void* createParam;
        // The value is 0 wherever OnCreate gets no record, and the expected notification is always
        // 100 plus this value.
        uint32_t value;
        CtlLog expected;
    } cases[] = {
        {"record", 0, &record, 2, {"notify:4:3:102"}},
        {"no record", 0, nullptr, 0, {"notify:4:3:100"}},
        // The create parameter is the target, set before OnCreate, which
        // then sees no create parameter.
        {"notify target", FRAME_STYLE_NOTIFY, static_cast<ICtlTestThingNotify*>(&owner), 0,
         {"owner:4:100"}},
        // No target: the thing tells its parent.
        {"notify style without a target", FRAME_STYLE_NOTIFY, nullptr, 0, {"notify:4:3:100"}},
    };
    const uint32_t parent = FrameCreate(0, 0, 0, CtlTestParentProc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = FrameCreate(parent, c.style, 4, CCtlThing::FrameProc, c.createParam);
        EXPECT_EQ(c.value, CtlInstanceFromFrame<ICtlTestThing>(id)->Value());
        EXPECT_EQ(c.expected, Take());
        FrameDestroy(id);
    }
}

TEST_F(CtlInstanceTest, NotifyStyleOnAClassWithoutANotifyTargetIsAsserted) {
    CCtlTestOwner owner;
    CAssertCatcher catcher;
    const uint32_t id = FrameCreate(0, FRAME_STYLE_NOTIFY, 0, CtlProbeOnBaseProc,
                                    static_cast<ICtlTestThingNotify*>(&owner));
    // The probe keeps TCtlInstance's TakeNotifyTarget, which asserts and drops the target;
    // creation still goes on to OnCreate.
    EXPECT_EQ((std::vector<std::string>{"0"}), catcher.Texts());
    EXPECT_TRUE(FrameIsValid(id));
    // The probe's create handler saw no create parameter.
    EXPECT_EQ((CtlLog{"create:0", "base:11"}), Take());
}

TEST_F(CtlInstanceTest, StackedClassActsBeforeOrInsteadOfTheControl) {
    const uint32_t parent = FrameCreate(0, 0, 0, CtlTestParentProc, nullptr);
    CCtlThing::Record record{0};
    const uint32_t id = FrameCreate(parent, 0, 2, CtlThingLayerProc, &record);
    Take();
    uint32_t value = 30;
    FrameSendMsg(id, FRAME_MSG_EX, &value, nullptr);
    FrameSendMsg(id, 88, &value, nullptr);
    // The thing's notification passes the frame itself first (46).
    EXPECT_EQ((CtlLog{"layer:72", "base:46", "notify:2:3:30", "base:72", "layer:88"}), Take());
}

TEST_F(CtlInstanceTest, FrameNotifySlotsAssertOrAnswerNothing) {
    const uint32_t id = FrameCreate(0, 0, 0, CCtlThing::FrameProc, nullptr);
    // Goes through the class itself, since the notify interface is a second base at its own
    // offset; the static casts adjust the pointer.
    ITFrameNotify* notify = static_cast<CCtlThing*>(CtlInstanceFromFrame<ICtlTestThing>(id));
    void (ITFrameNotify::*const slots[])() = {
        &ITFrameNotify::NotImplemented0, &ITFrameNotify::NotImplemented1,
        &ITFrameNotify::NotImplemented2, &ITFrameNotify::NotImplemented3,
        &ITFrameNotify::NotImplemented4,
    };
    for (auto slot : slots) {
        // A fresh catcher for each slot shows that every one asserts by itself, and just once.
        CAssertCatcher catcher;
        (notify->*slot)();
        EXPECT_EQ((std::vector<std::string>{"0"}), catcher.Texts());
    }
    CAssertCatcher catcher;
    EXPECT_EQ(nullptr, notify->QueryDefault(&catcher));
    notify->NotifyDefault(&catcher);
    EXPECT_EQ(0u, catcher.Count());
}

TEST_F(CtlInstanceTest, MeasureFromContentAnswersTheFirstChildsSize) {
    const uint32_t id = FrameCreate(0, 0, 0, TCtlInstance<CCtlMeasured>::FrameProc, nullptr);
    EXPECT_EQ((Vec2{0, 0}), FrameGetNativeSize(id));
    FrameCreate(id, 0, 1, CtlTestBaseProc, nullptr);
    FrameInvalidateNativeSize(id);
    // A child of code 1 is not the content, so the answer is still the default {0, 0}.
    EXPECT_EQ((Vec2{0, 0}), FrameGetNativeSize(id));
    FrameCreate(id, 0, 0, CtlTestBaseProc, nullptr);
    FrameInvalidateNativeSize(id);
    EXPECT_EQ((Vec2{5, 6}), FrameGetNativeSize(id));
    CAssertCatcher catcher;
    FrameNativeSizeMsg noAnswer{100, 100, nullptr};
    // Sent directly to reach the handler with no place to write to; it must return before it looks
    // for the child.
    Deliver(id, FRAME_MSG_GET_NATIVE_SIZE, &noAnswer, nullptr);
    EXPECT_TRUE(catcher.Saw("msg && msg->answer"));
}

}  // namespace
