/*
 * Lets a test play the server: a builder writes one message, PoiTestSend hands its bytes to the
 * dispatcher for the game protocol, and the notices that follow collect as text lines in the
 * listener until Take fetches them. The fixture loads the content before it registers the message
 * tables, installs the site and adds the listener. What the site answers comes from the global
 * s_poiTestWorld, which a test may change at any time and TearDown sets back to its defaults.
 */
#pragma once
// The point-of-interest tests: a small content set (maps, points of
// interest, teams, the travel cost's configuration), the six messages as a
// game server writes them, a listener that writes each notice as one line,
// and a fixture with a client context of its own that looks outward
// through a test site.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Game/PointOfInterest/Cli/PoiCliContextInt.h"
#include "Game/PointOfInterest/Cli/PoiCliMsg.h"
#include "Game/PointOfInterest/Cli/PoiCliTestContent.h"
#include "Game/PointOfInterest/Cli/PoiInt.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
#include <vector>

namespace PointOfInterestClient {

// Messages.
inline bool PoiTestSend(const CDemoMsgWriter& message) {
    return MsgTestDispatchWire(GC_PROTOCOL_GAME, message.Bytes().data(), message.Bytes().size());
}

inline CDemoMsgWriter PoiTestAddShrine(uint32_t dataId, const Vec3& position, uint32_t teamId, uint8_t flags) {
    CDemoMsgWriter message(POI_MSG_RECV_ADD_SHRINE);
    // Each coordinate travels as the bit pattern of its float, so nothing is lost in text or
    // rounding: 1.0f goes out as 0x3F800000.
    message.Varint(dataId)
        .Dword(std::bit_cast<uint32_t>(position.x))
        .Dword(std::bit_cast<uint32_t>(position.y))
        .Dword(std::bit_cast<uint32_t>(position.z))
        .Varint(teamId)
        .Byte(flags);
    return message;
}

inline CDemoMsgWriter PoiTestRevealBits(const std::vector<uint32_t>& words) {
    CDemoMsgWriter message(POI_MSG_RECV_REVEAL_BITS);
    // The 16-bit count gives the number of words, not of bits, so the list may hold at most 65535
    // words.
    message.Word(uint16_t(words.size()));
    for (uint32_t word : words)
        message.Varint(word);
    return message;
}

// The flag is a raw byte, so a test can send values other than 0 and 1 too.
inline CDemoMsgWriter PoiTestShrineState(uint32_t dataId, uint8_t flagA) {
    CDemoMsgWriter message(POI_MSG_RECV_SHRINE_STATE);
    message.Varint(dataId).Byte(flagA);
    return message;
}

inline CDemoMsgWriter PoiTestReveal(uint32_t dataId, uint8_t value) {
    CDemoMsgWriter message(POI_MSG_RECV_REVEAL);
    // Here the value comes before the id; the shrine messages begin with the id.
    message.Byte(value).Varint(dataId);
    return message;
}

inline CDemoMsgWriter PoiTestShrineOwner(uint32_t dataId, uint32_t teamId, uint8_t flagB, uint8_t force) {
    CDemoMsgWriter message(POI_MSG_RECV_SHRINE_OWNER);
    message.Varint(dataId).Varint(teamId).Byte(flagB).Byte(force);
    return message;
}

inline CDemoMsgWriter PoiTestClear() {
    return CDemoMsgWriter(POI_MSG_RECV_CLEAR);
}

// The bytes after the message's id.
inline std::vector<uint8_t> PoiTestBody(const CDemoMsgWriter& message) {
    // Skips the two-byte id, so the message must hold at least those two bytes.
    return {message.Bytes().begin() + sizeof(uint16_t), message.Bytes().end()};
}

inline std::string PoiTestTeamName(const Content::ITeamDef* team) {
    if (!team)
        return "none";
    // Compares addresses, so the team must come from the content of the calling thread. Any team
    // other than Red reads as "blue", which fits content with just these two teams.
    return team == CnContextGet()->FindByUid(POI_CONTENT_TYPE_TEAM, POI_TEST_TEAM_RED) ? "red" : "blue";
}

inline uint32_t PoiTestId(const IPointOfInterest* pointOfInterest) {
    return pointOfInterest->GetDef()->GetDataId();
}

// Writes each notice as one line ("added 3", "owner 3 red>blue").
class CPoiTestListener final : public IPointOfInterestNotify {
public:
    void OnPointOfInterestAdded(IPointOfInterest* pointOfInterest) override {
        lines.push_back("added " + std::to_string(PoiTestId(pointOfInterest)));
    }
    void OnShrineOwnerChanged(IPointOfInterest* pointOfInterest, const Content::ITeamDef* previous) override {
        // The new owner is read from the point itself, so the line shows "red>blue" only if the
        // record was updated before the notice went out.
        lines.push_back("owner " + std::to_string(PoiTestId(pointOfInterest)) + " " + PoiTestTeamName(previous) +
                        ">" + PoiTestTeamName(pointOfInterest->GetResurrectionShrine()->GetOwnerTeam()));
    }
    void OnRevealBitsChanged() override { lines.push_back("reveal bits"); }
    void OnShrineStateChanged(IPointOfInterest* pointOfInterest) override {
        lines.push_back("state " + std::to_string(PoiTestId(pointOfInterest)));
    }
    void OnPointOfInterestRevealed(const Content::IPointOfInterestDef* def, uint8_t value) override {
        lines.push_back("revealed " + std::to_string(def->GetDataId()) + " " + std::to_string(value));
    }

    // The lines since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    std::vector<std::string> lines;
};

// What the test site answers.
struct PoiTestWorld {
    uint32_t currentMapId = POI_TEST_MAP_HARBOUR;
    // An empty value makes the site return false and leave the caller's output untouched; the
    // purse works the same way and starts out empty.
    std::optional<Vec3> position = Vec3{0.0f, 0.0f, 0.0f};
    std::optional<PoiPurse> purse;
    uint32_t travelCost = 0;
};

inline PoiTestWorld s_poiTestWorld;

// The functions capture nothing and read s_poiTestWorld at the moment of the call, so a change
// between two calls takes effect at once. The travel cost is the number set there, whatever the
// three arguments are.
inline const PoiCliSite POI_TEST_SITE{
    [] { return CnContextGet()->GetMap(s_poiTestWorld.currentMapId); },
    [](Vec3* position) {
        if (s_poiTestWorld.position)
            *position = *s_poiTestWorld.position;
        return s_poiTestWorld.position.has_value();
    },
    [](PoiPurse* purse) {
        if (s_poiTestWorld.purse)
            *purse = *s_poiTestWorld.purse;
        return s_poiTestWorld.purse.has_value();
    },
    [](uint32_t, uint32_t, bool) { return s_poiTestWorld.travelCost; },
};

// The content loaded into a client context of the test's own, the
// messages registered, the test site installed and a listener added.
class CPoiTestFixture : public ::testing::Test {
protected:
    void SetUp() override { Load(s_poiTestConfiguration); }
    void TearDown() override {
        // The listener is a member and ends with the fixture, so it is taken off the context while
        // it still exists.
        Context()->RemoveNotify(&m_listener);
        PoiCliSiteSet(nullptr);
        s_poiTestWorld = PoiTestWorld{};
    }
    void Load(const std::string& configuration) {
        m_packs.Write(PoiTestSource(configuration));
        // A failed load leaves only this function, before the site and the listener are set.
        // Called from SetUp, it keeps the test body from running; called from a test body, the
        // rest of that body still runs.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        PoiCliMsgRegisterTables();
        PoiCliSiteSet(&POI_TEST_SITE);
        Context()->AddNotify(&m_listener);
    }

    static CContext* Context() { return PoiCliContextOwn(); }
    static const Content::IPointOfInterestDef* Def(uint32_t dataId) {
        return CnContextGet()->GetPointOfInterest(dataId);
    }
    static const Content::IMapDef* Map(uint32_t mapId) { return CnContextGet()->GetMap(mapId); }

    // Members are built in this order and destroyed in reverse, so the thread context exists
    // before the packs and outlasts them.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CPoiTestListener m_listener;
};

}  // namespace PointOfInterestClient
