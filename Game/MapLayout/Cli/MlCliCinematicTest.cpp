// Map cinematics through the game channel's dispatch: the description of
// message 395 as the listeners see it, the state changes of message 26,
// the order of the stored ids, the refusals, and the closing message 9.

#include "Game/MapLayout/Cli/MlCliContextInt.h"
#include "Game/MapLayout/Cli/MlCliMsg.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MapLayoutClient {
namespace {

// The tests name sectors by DataId, 3 and 5 here; 99 is left undefined for the unknown-sector
// test.
const char* const s_mlCinematicContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public'/>"
    "<SectorDef Name='Quay' DataId='3' Map='Harbour'/>"
    "<SectorDef Name='Pier' DataId='5' Map='Harbour'/>";

// Plain input for one object, which Cinematic() turns into message bytes; the kind is a uint8_t
// because it is written as a single byte.
struct MlTestObject {
    uint32_t id;
    uint8_t kind;
    std::u16string name;
    float x, y;
};
struct MlTestGroup {
    std::u16string name;
    uint32_t value;
    std::vector<MlTestObject> objects;
};

// What a listener saw: the state and the description, one text per call.
class CMlCinematicListener final : public IContextNotify {
public:
    // The whole description is flattened to text during the call, so the result can still be
    // compared after the context has dropped the cinematic. State 8 with a group "a" of value 2,
    // holding object 1 of kind 0 named "x" at (1, 1), gives "state 8: [a 2 1/0/x@1,1] sectors".
    void OnMapCinematic(IMapCinematic* cinematic, uint32_t state) override {
        std::string text = "state " + std::to_string(state) + ":";
        for (unsigned g = 0; g < cinematic->GetCinematicGroupCount(); ++g) {
            const IMapCinematicGroup* group = cinematic->GetCinematicGroup(g);
            text += " [" + Narrow(group->GetName()) + " " + std::to_string(group->GetValue());
            for (unsigned o = 0; o < group->GetMapObjectCount(); ++o) {
                const IMapCinematicObject* object = group->GetMapObject(o);
                const Vec2& at = object->GetPosition();
                // Coordinates are cut to whole numbers, so the tests use whole coordinates to keep
                // the text exact.
                text += " " + std::to_string(object->GetId()) + "/" + std::to_string(object->GetKind()) + "/" +
                        Narrow(object->GetName()) + "@" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
            }
            text += "]";
        }
        text += " sectors";
        for (unsigned s = 0; s < cinematic->GetSectorCount(); ++s)
            text += " " + std::to_string(cinematic->GetSector(s)->GetDataId());
        seen.push_back(text);
        // A borrowed pointer, kept to compare identity between calls. It must not be followed
        // after Disconnect, which destroys the cinematic.
        cinematics.push_back(cinematic);
    }
    // Each UTF-16 unit is cut to one char, which is exact only for plain ASCII names such as those
    // used here. The text must not be null, since the loop reads it at once.
    static std::string Narrow(const char16_t* text) {
        std::string narrow;
        for (; *text; ++text)
            narrow += char(*text);
        return narrow;
    }

    std::vector<std::string> seen;
    std::vector<IMapCinematic*> cinematics;
};

// The records sent by the client, one entry per call. It lives outside the fixture because the
// sender lambda captures nothing, and SetUp empties it so that no test sees another's records.
std::vector<std::vector<uint8_t>> s_mlSent;

class MlCliCinematicTest : public CTestPropContext {
protected:
    // The base class goes first, since the map layout context lives in a slot of the thread's
    // property context. The content is loaded before a message is sent because sector ids are
    // resolved against it.
    void SetUp() override {
        CTestPropContext::SetUp();
        m_packs.Write(ContentTestCommonSource(s_mlCinematicContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        MlCliContextOwn()->AddNotify(&m_listener);
        s_mlSent.clear();
        MlCliMsgSetSender([](const void* record, unsigned bytes) {
            const auto* at = static_cast<const uint8_t*>(record);
            s_mlSent.emplace_back(at, at + bytes);
        });
    }
    // The listener is a member of the fixture, so it leaves the context before it is destroyed.
    // The base teardown comes last because the lines before it still reach the context through its
    // slot.
    void TearDown() override {
        MlCliMsgSetSender(nullptr);
        MlCliContextOwn()->RemoveNotify(&m_listener);
        MlCliContextOwn()->Disconnect();
        CTestPropContext::TearDown();
    }
    // Writes the body in the order the message is read: id, state, group count, the groups with
    // their objects nested inside, then sector count and sector ids. The counts are single bytes,
    // so a list of 256 would be written as 0; over-limit cases must stay below that.
    static CMsgTestBody Cinematic(uint32_t id, uint32_t state, const std::vector<MlTestGroup>& groups,
                                  const std::vector<uint16_t>& sectors) {
        CMsgTestBody body;
        body.Varint(id).Varint(state).Byte(uint8_t(groups.size()));
        for (const MlTestGroup& group : groups) {
            body.Text(group.name).Varint(group.value).Byte(uint8_t(group.objects.size()));
            for (const MlTestObject& object : group.objects)
                body.Varint(object.id).Byte(object.kind).Text(object.name).Float(object.x).Float(object.y);
        }
        body.Byte(uint8_t(sectors.size()));
        for (const uint16_t sector : sectors)
            body.Word(sector);
        return body;
    }
    // The answer is the dispatcher's, not the context's: a well-formed message gives true even
    // when the context refuses its content, as with a repeated id.
    static bool Send(uint16_t msgId, const CMsgTestBody& body) {
        return MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.Bytes().data(), body.Bytes().size());
    }
    static bool SendCinematic(uint32_t id, uint32_t state, const std::vector<MlTestGroup>& groups = {},
                              const std::vector<uint16_t>& sectors = {}) {
        return Send(MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC, Cinematic(id, state, groups, sectors));
    }
    static bool SendState(uint32_t id, uint32_t state) {
        return Send(MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE, CMsgTestBody().Varint(id).Varint(state));
    }
    // Goes through the concrete context and copies the ids in stored order without sorting them,
    // so the order itself can be tested.
    static std::vector<uint32_t> StoredIds() {
        std::vector<uint32_t> ids;
        const CMapCinematicList& list = MlCliContextOwn()->GetMapCinematics();
        for (unsigned i = 0; i < list.Count(); ++i)
            ids.push_back(list.GetIdAt(i));
        return ids;
    }

    CContentTestPacks m_packs;
    CMlCinematicListener m_listener;
};

TEST_F(MlCliCinematicTest, TheListenersSeeTheDescriptionInMessageOrder) {
    const std::vector<MlTestGroup> groups = {
        {u"tour", 61600, {{4, 35, u"", 100, -200}, {9, 2, u"well", -5, 7}}},
        {u"", 0, {}},  // a group without objects is valid
    };
    // The sectors are sent as 5, 3 and expected as 5, 3: they keep the message's order, unlike the
    // stored cinematic ids, which are sorted.
    ASSERT_TRUE(SendCinematic(12, 1, groups, {5, 3}));
    EXPECT_EQ(m_listener.seen,
              (std::vector<std::string>{"state 1: [tour 61600 4/35/@100,-200 9/2/well@-5,7] [ 0] sectors 5 3"}));
}

TEST_F(MlCliCinematicTest, ACinematicWithoutSectorsOrGroupsIsValid) {
    ASSERT_TRUE(SendCinematic(1, 0));
    EXPECT_EQ(m_listener.seen, (std::vector<std::string>{"state 0: sectors"}));
}

TEST_F(MlCliCinematicTest, IdsAreStoredAscending) {
    // As a signed number 0xFFFFFFF0 would be -16 and sort before 0; its place at the end shows
    // that the comparison is unsigned. 0 is an ordinary id here.
    for (const uint32_t id : {7u, 3u, 5u, 0xFFFFFFF0u, 0u})
        ASSERT_TRUE(SendCinematic(id, id));
    EXPECT_EQ(StoredIds(), (std::vector<uint32_t>{0, 3, 5, 7, 0xFFFFFFF0u}));
}

// The state message reuses the stored description; an id never described
// tells nobody.
TEST_F(MlCliCinematicTest, AStateChangeReusesTheStoredDescription) {
    ASSERT_TRUE(SendCinematic(3, 1, {{u"a", 2, {{1, 0, u"x", 1, 1}}}}));
    ASSERT_TRUE(SendCinematic(5, 1));
    ASSERT_TRUE(SendState(3, 8));
    ASSERT_EQ(m_listener.seen.size(), 3u);
    EXPECT_EQ(m_listener.seen[2], "state 8: [a 2 1/0/x@1,1] sectors");
    // The same pointer in both calls shows that the state change did not build a second cinematic.
    EXPECT_EQ(m_listener.cinematics[2], m_listener.cinematics[0]);
    CAssertCatcher asserts;
    // Id 4 falls between the stored 3 and 5, so the binary search stops at the entry for 5 and has
    // to reject it by comparing ids.
    ASSERT_TRUE(SendState(4, 9));
    EXPECT_TRUE(asserts.Saw("cinematic"));
    EXPECT_EQ(m_listener.seen.size(), 3u);
}

TEST_F(MlCliCinematicTest, ASecondDescriptionOfAnIdIsRefused) {
    ASSERT_TRUE(SendCinematic(3, 1, {{u"first", 1, {}}}));
    CAssertCatcher asserts;
    ASSERT_TRUE(SendCinematic(3, 2, {{u"second", 2, {}}}));
    EXPECT_TRUE(asserts.Saw("!cinematic"));
    // The state change reveals which description was kept. State 2 does not appear in the texts
    // because a refused description is not announced either.
    ASSERT_TRUE(SendState(3, 4));
    EXPECT_EQ(m_listener.seen, (std::vector<std::string>{"state 1: [first 1] sectors", "state 4: [first 1] sectors"}));
}

// A sector the content does not hold is reported and left out, so the
// cinematic never answers a missing sector.
TEST_F(MlCliCinematicTest, AnUnknownSectorIsLeftOut) {
    CAssertCatcher asserts;
    // The unknown id stands in the middle to show that the sectors after it are still read and
    // close the gap.
    ASSERT_TRUE(SendCinematic(2, 0, {}, {3, 99, 5}));
    EXPECT_TRUE(asserts.Saw("sectorDef"));
    EXPECT_EQ(m_listener.seen, (std::vector<std::string>{"state 0: sectors 3 5"}));
}

TEST_F(MlCliCinematicTest, RecordsThatDoNotMatchAreDropped) {
    // One above the limit in each list, taken from the message's constants so that the cases
    // follow if a limit changes.
    std::vector<MlTestGroup> sixGroups(MAP_LAYOUT_MSG_CINEMATIC_GROUPS_MAX + 1, MlTestGroup{u"g", 0, {}});
    MlTestGroup crowded{u"g", 0, {}};
    crowded.objects.assign(MAP_LAYOUT_MSG_CINEMATIC_OBJECTS_MAX + 1, MlTestObject{1, 0, u"", 0, 0});
    CMsgTestBody shortObject;
    // One group "g" with one object that ends after its id and kind, so the name and both
    // coordinates are absent though the count promises an object.
    shortObject.Varint(7).Varint(0).Byte(1).Text(u"g").Varint(0).Byte(1).Varint(1).Byte(0);
    const CMsgTestBody bodies[] = {
        Cinematic(1, 0, sixGroups, {}),
        Cinematic(2, 0, {crowded}, {}),
        Cinematic(3, 0, {{u"toolongname", 0, {}}}, {}),
        Cinematic(4, 0, {}, std::vector<uint16_t>(MAP_LAYOUT_MSG_CINEMATIC_SECTORS_MAX + 1, 3)),
        shortObject,
    };
    // The dispatch results are left unchecked; what counts is that neither the listener nor the
    // stored list sees anything of these records.
    for (const CMsgTestBody& body : bodies)
        Send(MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC, body);
    // A state message with the id alone, cut off before the state.
    Send(MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE, CMsgTestBody().Varint(1));
    EXPECT_TRUE(m_listener.seen.empty());
    EXPECT_TRUE(StoredIds().empty());
    // The most the message may hold.
    MlTestGroup full{u"seven77", 0, {}};
    // Names of seven units are accepted here, while the eleven of "toolongname" were refused
    // above.
    full.objects.assign(MAP_LAYOUT_MSG_CINEMATIC_OBJECTS_MAX, MlTestObject{1, 0, u"seven77", 0, 0});
    ASSERT_TRUE(SendCinematic(9, 0, std::vector<MlTestGroup>(MAP_LAYOUT_MSG_CINEMATIC_GROUPS_MAX, full),
                              std::vector<uint16_t>(MAP_LAYOUT_MSG_CINEMATIC_SECTORS_MAX, 3)));
    ASSERT_EQ(m_listener.cinematics.size(), 1u);
    EXPECT_EQ(m_listener.cinematics[0]->GetCinematicGroupCount(), unsigned(MAP_LAYOUT_MSG_CINEMATIC_GROUPS_MAX));
    // Index 4 asks for the fifth group, so this line relies on the group limit being at least
    // five.
    EXPECT_EQ(m_listener.cinematics[0]->GetCinematicGroup(4)->GetMapObjectCount(),
              unsigned(MAP_LAYOUT_MSG_CINEMATIC_OBJECTS_MAX));
}

TEST_F(MlCliCinematicTest, IndexesPastTheCountAnswerNull) {
    ASSERT_TRUE(SendCinematic(1, 0, {{u"a", 0, {{1, 0, u"", 0, 0}}}}, {3}));
    IMapCinematic* cinematic = m_listener.cinematics.at(0);
    CAssertCatcher asserts;
    // Each list holds one element, so index 1 equals the count and is the first invalid one.
    EXPECT_EQ(cinematic->GetCinematicGroup(1), nullptr);
    EXPECT_EQ(cinematic->GetSector(1), nullptr);
    EXPECT_EQ(cinematic->GetCinematicGroup(0)->GetMapObject(1), nullptr);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
}

TEST_F(MlCliCinematicTest, TheEndOfTheConnectionDropsEveryCinematic) {
    ASSERT_TRUE(SendCinematic(1, 0, {{u"a", 0, {{1, 0, u"", 0, 0}}}}, {3}));
    ASSERT_TRUE(SendCinematic(2, 0));
    MlCliContextOwn()->Disconnect();
    EXPECT_TRUE(StoredIds().empty());
    CAssertCatcher asserts;
    ASSERT_TRUE(SendState(1, 5));
    // Disconnect leaves the listener registered, so a count still at 2, from the two descriptions,
    // means that no call was made and not that nobody was there to receive it.
    EXPECT_EQ(m_listener.seen.size(), 2u);
}

TEST_F(MlCliCinematicTest, TheLastCinematicToldIsKeptUntilTheReset) {
    uint32_t state = 99;
    EXPECT_EQ(MlCliContextGet()->GetLastMapCinematic(&state), nullptr);
    ASSERT_TRUE(SendCinematic(4, 1));
    ASSERT_TRUE(SendCinematic(2, 3));
    ASSERT_TRUE(SendState(4, 7));
    // The last one told is not the last one stored: 4 is described, then 2, then the state of 4
    // changes, so the answer is the first cinematic with state 7.
    EXPECT_EQ(MlCliContextGet()->GetLastMapCinematic(&state), m_listener.cinematics.at(0));
    EXPECT_EQ(state, 7u);
    MlCliContextOwn()->Disconnect();
    EXPECT_EQ(MlCliContextGet()->GetLastMapCinematic(&state), nullptr);
}

TEST_F(MlCliCinematicTest, ClosingSendsMessage9) {
    MlCliContextGet()->CloseMapCinematic();
    ASSERT_EQ(s_mlSent.size(), 1u);
    // The record is the 16-bit message id alone, low byte first, with no fields after it.
    EXPECT_EQ(s_mlSent[0], (std::vector<uint8_t>{9, 0}));
}

// Needs no fixture, as it only reads the table of received ids. The comparison is exact and
// ordered, so a handler added to the table must be added here too.
TEST(MlCliCinematicIdsTest, TheTableHoldsTheCinematicMessages) {
    const auto ids = MlCliMsgRecvIds();
    EXPECT_EQ(std::vector<uint16_t>(ids.begin(), ids.end()),
              (std::vector<uint16_t>{MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS, MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC,
                                     MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE}));
}

}  // namespace
}  // namespace MapLayoutClient
