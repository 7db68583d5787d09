#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Marker/Cli/MkrCliContextTestUtil.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace MarkerClient {
namespace {

using Lines = std::vector<std::string>;

class MkrCliContextTest : public CMkrCliTest {
protected:
    // An agent the world does not hold: its markers keep their own place.
    ChCliTest::CChCliTestAgent m_agent{7, 0};
    ChCliTest::CChCliTestAgent m_other{8, 0};
};

// The displayed marker of an agent is its server marker of the lowest
// type, whatever the arrival order.
TEST_F(MkrCliContextTest, AnAgentShowsItsServerMarkerOfTheLowestType) {
    const struct {
        uint8_t firstType, secondType;
        const char* shown;
    } cases[] = {
        {5, 1, "B"},
        {1, 5, "A"},
        {3, 1, "B"},
        {1, 1, "B"},  // the later of a type goes in front
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .type = c.firstType, .name = "A"}));
        ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 2, .type = c.secondType, .name = "B"}));
        EXPECT_EQ(Shown(7), c.shown) << int(c.firstType) << "," << int(c.secondType);
        EXPECT_EQ(Markers(), Lines{c.shown}) << "the agent's displayed marker only";
        m_context->Disconnect();
    }
}

// Removing the displayed marker shows the next one; listeners hear of the
// displayed markers only.
TEST_F(MkrCliContextTest, RemovingTheDisplayedMarkerShowsTheNext) {
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .type = 3, .name = "A"}));
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 2, .type = 1, .name = "B"}));
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_PLAYER_REVIVE, 0);
    EXPECT_EQ(m_notify.Take(), (Lines{"added A", "removed A", "added B"}));
    ASSERT_TRUE(MkrTestRemove(7, 2));
    EXPECT_EQ(Shown(7), "A");
    EXPECT_EQ(m_notify.Take(), (Lines{"removed B", "added A"}));
    ASSERT_TRUE(MkrTestRemove(7, 1));
    EXPECT_EQ(Shown(7), "c3") << "then the client marker";
    EXPECT_EQ(m_notify.Take(), (Lines{"removed A", "added c3"}));
}

// A client marker of a lower client type takes the agent's display.
TEST_F(MkrCliContextTest, AClientMarkerOfALowerTypeTakesTheDisplay) {
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_WAYPOINT, 0);
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_PLAYER_REVIVE, 1);
    EXPECT_EQ(m_notify.Take(), (Lines{"added c5", "removed c5", "added c3"}));
    EXPECT_TRUE(m_context->HasAgentMarker(&m_agent, MARKER_CLIENT_WAYPOINT));
    EXPECT_TRUE(m_context->GetAgentMarker(7)->IsHidden()) << "the flag hides it";
    m_context->RemoveAgentMarker(&m_agent, MARKER_CLIENT_PLAYER_REVIVE);
    EXPECT_EQ(m_notify.Take(), (Lines{"removed c3", "added c5"}));
    EXPECT_FALSE(m_context->HasAgentMarker(&m_agent, MARKER_CLIENT_PLAYER_REVIVE));
    m_context->RemoveAgentMarkers(&m_agent);
    EXPECT_EQ(m_notify.Take(), (Lines{"removed c5"}));
    EXPECT_EQ(Shown(7), "-");
}

// A second marker of a client type on one agent is refused.
TEST_F(MkrCliContextTest, AnAgentHoldsOneClientMarkerOfEachType) {
    CAssertCatcher asserts;
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_WAYPOINT, 0);
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_WAYPOINT, 0);
    EXPECT_TRUE(asserts.Saw("!index || markerArray[index - 1]->GetClientMarkerType() != markerType"));
    EXPECT_EQ(m_notify.Take(), (Lines{"added c5"}));
    m_context->RemoveAgentMarker(&m_other, MARKER_CLIENT_WAYPOINT);
    EXPECT_TRUE(asserts.Saw("markerData")) << "an agent without client markers";
    m_context->RemoveAgentMarker(&m_agent, MARKER_CLIENT_PLAYER_REVIVE);
    EXPECT_TRUE(asserts.Saw("markerArray[index]->GetClientMarkerType() == markerType"));
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_GENERIC, 0);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'marker'")) << "no standard definition";
    EXPECT_EQ(Markers(), Lines{"c5"});
}

// A client marker with a bang picture is the agent's bang even while a
// server marker is displayed.
TEST_F(MkrCliContextTest, AClientBangOutranksTheDisplayedServerMarker) {
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .def = u"Bang", .type = 1, .name = "S"}));
    EXPECT_EQ(m_notify.Take(), (Lines{"added S", "bang S"}));
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_PLAYER_FINISH, 0);
    EXPECT_EQ(Shown(7), "S");
    EXPECT_EQ(Bang(7), "c2");
    EXPECT_EQ(m_notify.Take(), (Lines{"unbang S", "bang c2"}));
    uint32_t iterator = 0;
    IMarker* bang = m_context->EnumAgentBangs(&iterator);
    ASSERT_NE(bang, nullptr);
    EXPECT_EQ(MkrTestLabel(bang), "c2");
    EXPECT_EQ(m_context->EnumAgentBangs(&iterator), nullptr) << "each agent's bang once";
}

// Every visible marker once: agents' displayed markers (server entries,
// then client entries without a server marker), server position markers,
// client position markers.
TEST_F(MkrCliContextTest, EnumMarkersWalksEveryVisibleMarkerOnce) {
    m_context->AddAgentMarker(&m_agent, MARKER_CLIENT_PLAYER_REVIVE, 0);
    m_context->AddAgentMarker(&m_other, MARKER_CLIENT_WAYPOINT, 0);
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .name = "S"}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P3"}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 2, .name = "P2"}));
    CMkrTestMarkerDef def;
    ASSERT_NE(m_context->CreateMarker({1, 2, 3}, &def, MarkerCommon::MARKER_COORD_WORLD, 17), nullptr);
    EXPECT_EQ(Markers(), (Lines{"S", "c5", "P2", "P3", "c17"}));
}

// RemoveMarker takes client position markers only.
TEST_F(MkrCliContextTest, RemoveMarkerTakesClientPositionMarkersOnly) {
    CAssertCatcher asserts;
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P"}));
    CMkrTestMarkerDef def;
    IMarker* own = m_context->CreateMarker({1, 2, 3}, &def, MarkerCommon::MARKER_COORD_WORLD, 17);
    m_notify.Take();
    uint32_t iterator = 0;
    m_context->RemoveMarker(m_context->EnumMarkers(&iterator));
    EXPECT_TRUE(asserts.Saw("marker->GetClientMarkerType() != MARKER_CLIENT_TYPES"));
    EXPECT_EQ(Markers(), (Lines{"P", "c17"}));
    EXPECT_EQ(m_notify.Take(), Lines{});
    m_context->RemoveMarker(own);
    EXPECT_EQ(m_notify.Take(), Lines{"removed c17"});
    EXPECT_EQ(Markers(), Lines{"P"});
    asserts.Clear();
    m_context->RemoveMarker(own);
    EXPECT_EQ(asserts.Count(), 0u) << "a marker no longer held is ignored";
}

// Disconnect drops every marker without a word to the listeners.
TEST_F(MkrCliContextTest, DisconnectDropsEveryMarkerSilently) {
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .name = "S"}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P"}));
    m_context->AddAgentMarker(&m_other, MARKER_CLIENT_WAYPOINT, 0);
    ASSERT_NE(m_context->CreateStandardMarker({1, 2, 3}, MARKER_CLIENT_WAYPOINT), nullptr);
    m_notify.Take();
    m_context->Connect();
    m_context->Disconnect();
    EXPECT_EQ(Markers(), Lines{});
    EXPECT_EQ(m_notify.Take(), Lines{});
    EXPECT_EQ(Shown(7), "-");
}

// A remove or move of a marker the context does not hold is dropped with
// its assertion and an Error line; every marker stays as it was.
TEST_F(MkrCliContextTest, RemovesAndMovesOfUnknownMarkersAreDropped) {
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .name = "S"}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P", .position = {5, 5, 5}}));
    m_notify.Take();
    const struct {
        bool move;
        uint32_t agentId, markerId;
        const char* assertion;
    } cases[] = {
        {false, 9, 1, "agentMarkerData"},
        {false, 7, 2, "Unable to find marker to delete"},
        {false, 0, 4, "markerData"},
        {true, 9, 1, "agentMarkerData"},
        {true, 7, 2, "iter != term"},
        {true, 0, 4, "markerData"},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        CLogCatcher log;
        ASSERT_TRUE(c.move ? MkrTestMove(c.markerId, c.agentId, {1, 1, 1}, 1) : MkrTestRemove(c.agentId, c.markerId));
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion}) << c.assertion;
        EXPECT_EQ(log.Count(), 1u) << c.assertion;
        EXPECT_EQ(Markers(), (Lines{"S", "P"})) << c.assertion;
        EXPECT_EQ(m_notify.Take(), Lines{}) << c.assertion;
    }
    EXPECT_EQ(MkrCliPositionOf(m_context->FindServerMarker(3)), (Vec3{5, 5, 5}));
}

// A move of a position marker glides there unless it snaps; one of an
// agent always snaps.
TEST_F(MkrCliContextTest, MovesGlideUnlessTheySnap) {
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .name = "S"}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P"}));
    const struct {
        uint32_t markerId, agentId;
        uint8_t snap;
        Vec3 expected;
    } cases[] = {
        {3, 0, 0, {0, 0, 0}},
        {3, 0, 1, {10, 0, 0}},
        {1, 7, 0, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        CMarker* marker = m_context->FindServerMarker(c.markerId);
        marker->SetPosition({0, 0, 0});
        ASSERT_TRUE(MkrTestMove(c.markerId, c.agentId, {10, 0, 0}, c.snap));
        EXPECT_EQ(MkrCliPositionOf(marker), c.expected) << c.markerId << " " << int(c.snap);
        EXPECT_EQ(marker->GetTarget(), (Vec3{10, 0, 0}));
    }
    m_context->Advance(0.5f);
    EXPECT_FLOAT_EQ(MkrCliPositionOf(m_context->FindServerMarker(3)).x, 10.0f) << "a snapped marker rests";
}

// Rename, floor and colour by marker id: the listeners hear of floor and
// colour changes; the white of a new marker or an unchanged colour is
// no change; an empty name keeps the name; an unknown id changes nothing.
TEST_F(MkrCliContextTest, RenameFloorAndColourMessages) {
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P", .color = 0xFF00FF00}));
    EXPECT_EQ(m_notify.Take(), (Lines{"color P 255", "added P"}));
    ASSERT_TRUE(MkrTestSend(MARKER_MSG_RECV_COLOR, CMkrTestBody().Id(3).Id(0xFF00FF00)));
    EXPECT_EQ(m_notify.Take(), Lines{}) << "the same colour";
    ASSERT_TRUE(MkrTestSend(MARKER_MSG_RECV_COLOR, CMkrTestBody().Id(3).Id(0xFF0000FF)));
    EXPECT_EQ(m_notify.Take(), Lines{"color P 0"});
    EXPECT_EQ(MkrCliColorWord(m_context->FindServerMarker(3)), 0xFF0000FFu);
    ASSERT_TRUE(MkrTestSend(MARKER_MSG_RECV_FLOOR, CMkrTestBody().Id(3).Id(2)));
    EXPECT_EQ(m_notify.Take(), Lines{"floor P 0"});
    EXPECT_EQ(m_context->FindServerMarker(3)->GetFloor(), 2);
    ASSERT_TRUE(MkrTestSend(MARKER_MSG_RECV_RENAME, CMkrTestBody().Id(3).Text("")));
    EXPECT_EQ(MkrTestLabel(m_context->FindServerMarker(3)), "P");
    ASSERT_TRUE(MkrTestSend(MARKER_MSG_RECV_RENAME, CMkrTestBody().Id(3).Text("Q")));
    EXPECT_EQ(MkrTestLabel(m_context->FindServerMarker(3)), "Q");
    CAssertCatcher asserts;
    CLogCatcher log;
    for (uint16_t msgId : {MARKER_MSG_RECV_RENAME, MARKER_MSG_RECV_FLOOR, MARKER_MSG_RECV_COLOR}) {
        const CMkrTestBody body = msgId == MARKER_MSG_RECV_RENAME ? CMkrTestBody().Id(4).Text("R")
                                                                   : CMkrTestBody().Id(4).Id(1);
        ASSERT_TRUE(MkrTestSend(msgId, body));
    }
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_EQ(m_notify.Take(), Lines{});
}

// Additions of an unknown definition and records cut short change nothing.
TEST_F(MkrCliContextTest, BadAdditionsAreDropped) {
    CAssertCatcher asserts;
    CLogCatcher log;
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .def = u"Missing", .name = "P"}));
    EXPECT_TRUE(asserts.Saw("markerDef"));
    EXPECT_FALSE(MkrTestSend(MARKER_MSG_RECV_ADD_AGENT, MkrTestMarkerBody({.markerId = 1, .name = "S"})))
        << "the message layer refuses a record without its agent id";
    EXPECT_EQ(Markers(), Lines{});
    EXPECT_EQ(m_notify.Take(), Lines{});
}

// A name-plate definition tells the name plates too.
TEST_F(MkrCliContextTest, NamePlateMarkersTellTheNamePlates) {
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .def = u"Plate", .name = "N"}));
    ASSERT_TRUE(MkrTestRemove(7, 1));
    EXPECT_EQ(m_notify.Take(), (Lines{"added N", "plate N", "removed N", "unplate N"}));
}

// Standard markers take their definitions by name; kinds 5 to 8 are in
// continent coordinates.
TEST_F(MkrCliContextTest, StandardMarkersTakeTheirDefinitionsByName) {
    const struct {
        uint32_t kind;
        uint32_t coordType, markerType;
    } cases[] = {
        {MARKER_CLIENT_PLAYER_REVIVE, MarkerCommon::MARKER_COORD_WORLD, MarkerCommon::MARKER_TYPE_CLIENT},
        {MARKER_CLIENT_WAYPOINT, MarkerCommon::MARKER_COORD_CONTINENT, MarkerCommon::MARKER_TYPE_0},
    };
    for (const auto& c : cases) {
        IMarker* marker = m_context->CreateStandardMarker({1, 2, 3}, c.kind);
        ASSERT_NE(marker, nullptr) << c.kind;
        EXPECT_EQ(marker->GetCoordType(), c.coordType);
        EXPECT_EQ(marker->GetMarkerType(), c.markerType);
        EXPECT_EQ(marker->GetClientMarkerType(), c.kind);
        EXPECT_EQ(marker->GetMarkerDef()->GetContentDef()->GetUid(),
                  MkrTestDefUid(MkrCliStandardMarkerName(c.kind) + 18));
    }
    CAssertCatcher asserts;
    EXPECT_EQ(m_context->CreateStandardMarker({1, 2, 3}, MARKER_CLIENT_GENERIC), nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'marker'"));
    EXPECT_EQ(m_context->CreateStandardMarker({1, 2, 3}, MARKER_CLIENT_SQUAD_ATTACK), nullptr)
        << "content has no such definition";
    EXPECT_TRUE(asserts.Saw("markerDef"));
}

// The players' waypoints by handle: a handle of a marker the context
// dropped since, and one never given, change nothing.
TEST_F(MkrCliContextTest, PointMarkersAreHeldByHandle) {
    const uint32_t handle = m_context->AddPointMarker({1, 2, 0}, MARKER_CLIENT_WAYPOINT);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Markers(), Lines{"c5"});
    EXPECT_EQ(m_context->GetPointMarker(handle)->GetCoordType(), MarkerCommon::MARKER_COORD_CONTINENT);
    m_context->RemovePointMarker(handle);
    EXPECT_EQ(m_notify.Take(), (Lines{"added c5", "removed c5"}));
    const uint32_t second = m_context->AddPointMarker({1, 2, 0}, MARKER_CLIENT_WAYPOINT);
    EXPECT_NE(second, handle);
    m_context->Disconnect();
    m_context->AddPointMarker({1, 2, 0}, MARKER_CLIENT_WAYPOINT);
    m_notify.Take();
    m_context->RemovePointMarker(second);
    m_context->RemovePointMarker(99);
    EXPECT_EQ(m_notify.Take(), Lines{});
    EXPECT_EQ(Markers(), Lines{"c5"});
}

// The controlled character's colour (the context follows the controlled
// character): every listener sees every marker go and come again.
TEST_F(MkrCliContextTest, TheCharactersColourShowsEveryMarkerAgain) {
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 1, .def = u"Bang", .name = "S"}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P"}));
    m_notify.Take();
    {
        ChCliTest::CChCliTestControlled controlled;
        controlled.Get()->UpdateColor(nullptr, 5);
        EXPECT_EQ(m_notify.Take(), (Lines{"removed S", "unbang S", "added S", "bang S", "removed P", "added P"}));
    }
    EXPECT_EQ(m_notify.Take(), Lines{}) << "the character went; nothing heard of it";
}

// Event and sub-region lookups over the server markers.
TEST_F(MkrCliContextTest, EventAndSubRegionMarkersAreFoundByTheirIds) {
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 1, .type = 3, .name = "E1", .contentId = 9}));
    ASSERT_TRUE(MkrTestAddAgent(7, {.markerId = 2, .type = 3, .name = "E2", .contentId = 9}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .type = 3, .name = "E3", .contentId = 8}));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 4, .type = 5, .name = "S1", .contentId = 4}, 12));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 5, .type = 17, .name = "X", .contentId = 4}, 13));
    const auto labels = [](const TFArray<IMarker*>& markers) {
        Lines out;
        for (IMarker* marker : markers)
            out.push_back(MkrTestLabel(marker));
        return out;
    };
    TFArray<IMarker*> events;
    m_context->CollectEventMarkers(9, &events);
    EXPECT_EQ(labels(events), (Lines{"E1", "E2"}));
    TFArray<IMarker*> subRegions;
    m_context->CollectSubRegionMarkers(4, &subRegions);
    EXPECT_EQ(labels(subRegions), Lines{"S1"}) << "type 5 only";
    IMarker* found = m_context->FindSubRegionMarker(12);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(MkrTestLabel(found), "S1");
    EXPECT_EQ(found->GetSubRegionContentId(), 4u);
    EXPECT_EQ(m_context->FindSubRegionMarker(13), nullptr) << "not a sub-region marker";
    CAssertCatcher asserts;
    m_context->CollectEventMarkers(9, nullptr);
    EXPECT_TRUE(asserts.Saw("markerArray"));
}

// Listeners: one added twice is kept once; each hears the context go.
TEST_F(MkrCliContextTest, ListenersAreKeptOnceAndHearTheContextGo) {
    CAssertCatcher asserts;
    m_context->AddNotify(&m_notify);
    EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    ASSERT_TRUE(MkrTestAddPosition({.markerId = 3, .name = "P"}));
    EXPECT_EQ(m_notify.Take(), Lines{"added P"});
    CMkrTestNotify absent;
    m_context->RemoveNotify(&absent);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
    CMkrTestNotify first, second;
    auto* context = new CContext;
    context->AddNotify(&first);
    context->AddNotify(&second);
    delete context;
    EXPECT_EQ(first.Take(), Lines{"destroyed"});
    EXPECT_EQ(second.Take(), Lines{"destroyed"}) << "dropped by the context, nothing left to remove";
}

}  // namespace
}  // namespace MarkerClient
