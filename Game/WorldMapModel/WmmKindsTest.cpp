// Characters on the map and their icons, the floor they follow, party
// members' visibility, and height arrows.

#include "Game/WorldMapModel/WmmAgent.h"
#include "Game/WorldMapModel/WmmHeightArrow.h"
#include "Game/WorldMapModel/WmmParty.h"

#include "Game/Content/ContentContext.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/WorldMapModel/WmmContextTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace WorldMapModel {
namespace {

using WmmKindsTest = CWmmContextTestBase;

// Every second the object looks at the agent's area once the agent moved
// 60 units: 59 units into another area keep the floor.
TEST_F(WmmKindsTest, ACharacterFollowsItsAgentToAnotherFloorAfter60Units) {
    CMlTestCharacter other(2);
    // The distance counts from the last place where the floor was looked up, here 980.
    other.agent.position = {980.0f, 0.0f, 0.0f};
    CWorldMapAgent* shown = m_context->AddAgentObject(&other.agent);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(m_context->AddAgentObject(&other.agent), shown) << "one object per agent";
    EXPECT_EQ(shown->GetFloor(), 1);
    const struct {
        float x;
        // 1039 is 59 units from 980 and keeps floor 1. 1040 is 60 away, so floor 2 is taken and
        // 1040 becomes the new reference. 1099 is 59 from that and keeps floor 2; 970 is 70 away
        // and returns to floor 1. Had the look at 1039 moved the reference, the step to 1040 would
        // be one unit and change nothing.
        int32_t floor;
    } steps[] = {{1039.0f, 1}, {1040.0f, 2}, {1099.0f, 2}, {970.0f, 1}};
    for (const auto& step : steps) {
        other.agent.position.x = step.x;
        // The floor changes on the object's own timer, not when the agent moves, so one full
        // period has to pass before each check.
        Wait(WMM_FOLLOW_PERIOD_MS);
        EXPECT_EQ(shown->GetFloor(), step.floor) << step.x;
        EXPECT_TRUE(shown->IsOnFloor(step.floor));
        // 3 minus the floor swaps 1 and 2, which gives the floor the character is not on.
        EXPECT_FALSE(shown->IsOnFloor(3 - step.floor));
    }
    // Removed while the agent still exists, because `other` is destroyed at the end of the test,
    // before the fixture and its context.
    m_context->RemoveAgentObject(&other.agent);
    EXPECT_EQ(m_context->FindAgentObject(&other.agent), nullptr);
}

TEST_F(WmmKindsTest, CharactersShowTheirAttitudeAndTheControlledOneItsArrow) {
    CMlTestCharacter other(2);
    // Attitudes 2 and 3 share one icon, so four attitudes give three icons.
    const struct {
        uint32_t attitude, icon;
    } cases[] = {{0, WMM_ICON_ATTITUDE_0}, {1, WMM_ICON_ATTITUDE_1}, {2, WMM_ICON_ATTITUDE_2_3}, {3, WMM_ICON_ATTITUDE_2_3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(other.Get()->SetAttitudeTowardControlled(c.attitude));
        EXPECT_EQ(WmmAgentIconFor(&other.agent), c.icon) << c.attitude;
    }
    EXPECT_EQ(WmmAgentIconFor(&m_player->agent), WMM_ICON_CONTROLLED);
    // An agent with no character behind it: the icon is 0 and a report naming "character" is made,
    // which the catcher has to be in place to collect.
    CMlTestAgent unknown(77);
    CAssertCatcher asserts;
    EXPECT_EQ(WmmAgentIconFor(&unknown), 0u);
    EXPECT_TRUE(asserts.Saw("character"));
}

TEST_F(WmmKindsTest, TheControlledCharacterDrawsAtTheRenderersScale) {
    CMlTestCharacter other(2);
    CWmmTestRenderer renderer;
    // The scale and zoom differ so that the two rules give different results: the controlled
    // character takes the 3 as it is, the other one gets 2 from the zoom rule.
    renderer.scale = 3.0f;
    renderer.zoom = 1.0f;
    CWorldMapAgent* controlled = m_context->AddAgentObject(&m_player->agent);
    CWorldMapAgent* shown = m_context->AddAgentObject(&other.agent);
    EXPECT_TRUE(controlled->IsControlled());
    EXPECT_FALSE(shown->IsControlled());
    EXPECT_FLOAT_EQ(controlled->GetScale(&renderer), 3.0f);
    // 96 at scale 3 is an icon 32 wide, and the other character's 16 at scale 2 is one 8 wide.
    EXPECT_EQ(controlled->GetSize(&renderer), (Vec2{96.0f, 96.0f}));
    EXPECT_FLOAT_EQ(shown->GetScale(&renderer), 2.0f) << "twice the default rule";
    EXPECT_EQ(shown->GetSize(&renderer), (Vec2{16.0f, 16.0f}));
    // Zooming out to -0.5 raises the default rule from 1 to 3, and the doubling makes it 6.
    renderer.zoom = -0.5f;
    EXPECT_FLOAT_EQ(shown->GetScale(&renderer), 6.0f);
    // No wait is needed here: the position is read from the agent at the call, with z dropped,
    // unlike the floor, which waits for the timer.
    other.agent.position = {12.0f, 34.0f, 5.0f};
    EXPECT_EQ(shown->GetPosition(&renderer), (Vec2{12.0f, 34.0f}));
    EXPECT_EQ(shown->GetCoordType(), WORLD_MAP_COORD_MAP);
    m_context->RemoveAgentObject(&other.agent);
    m_context->RemoveAgentObject(&m_player->agent);
}

// An owner 101 units above the character and 100 units away shows the
// arrow, 50 units away too, 200 units away (a slope of 0.505) not.
TEST(WmmHeightArrowTest, TheArrowShowsOnlyForASteepEnoughHeightDifference) {
    // The character stands at the origin, so dz is the owner's z with its sign turned. An owner at
    // z 101 and distance 50 gives -101 / 50 = -2.02, which is below -0.75 and so higher. With
    // distance 0 the division is skipped and dz itself serves as the slope, 500 for the owner at z
    // -500.
    const struct {
        Vec3 owner;
        uint32_t state;
    } cases[] = {
        {{100, 0, 101}, WMM_HEIGHT_OWNER_HIGHER},
        {{50, 0, 101}, WMM_HEIGHT_OWNER_HIGHER},
        {{200, 0, 101}, WMM_HEIGHT_LEVEL},
        {{0, 100, -101}, WMM_HEIGHT_OWNER_LOWER},
        {{0, 0, 100}, WMM_HEIGHT_LEVEL},  // within 100 units of height
        {{0, 0, -500}, WMM_HEIGHT_OWNER_LOWER},  // straight below
        {{0, 0, 500}, WMM_HEIGHT_OWNER_HIGHER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WmmHeightArrowState({0, 0, 0}, c.owner), c.state) << c.owner.x << " " << c.owner.y << " " << c.owner.z;
}

// Maps of each type the rule names, on the default floors 2 to 7.
const char* const s_wmmPartyContent =
    "<MapDef Name='Town' DataId='15' Type='Public' WorldMapFloorDefault='2'/>"
    "<MapDef Name='Vault' DataId='16' Type='Instance' WorldMapFloorDefault='3'/>"
    "<MapDef Name='School' DataId='17' Type='Tutorial' WorldMapFloorDefault='4'/>"
    "<MapDef Name='Keep' DataId='18' Type='WvwBlueHome' WorldMapFloorDefault='5'/>"
    "<MapDef Name='Arena' DataId='19' Type='CompetitivePvp' WorldMapFloorDefault='6'/>"
    "<MapDef Name='Isle' DataId='20' Type='Public' WorldMapFloorDefault='7'/>";

// Loads only map definitions; the rule is a plain function, so most checks need no portal client
// or model context.
class WmmPartyTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_packs.Write(ContentTestCommonSource(s_wmmPartyContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    static const Content::IMapDef* Map(uint32_t id) { return CnContextGet()->GetMap(id); }

    CContentTestPacks m_packs;
};

// In the world a member always shows; elsewhere only on a public or
// world-versus-world map of the local instance, never from an instance or a
// tutorial.
TEST_F(WmmPartyTest, MembersShowInTheWorldOrOnAnInstanceOfTheLocalPlayers) {
    // The local instance key is 7 in every row, so a memberKey of 7 means the same instance. The
    // first row has key 1 and an instance map, both of which would hide the member off the world,
    // and still expects it shown. Each hidden row breaks one condition and keeps the others.
    const struct {
        const char* name;
        bool inWorld;
        uint32_t memberMap, localMap, memberKey;
        bool visible;
    } cases[] = {
        {"in the world", true, 16, 16, 1, true},
        {"public map, same instance", false, 20, 15, 7, true},
        {"public map, other instance", false, 20, 15, 8, false},
        {"world-versus-world, same instance", false, 18, 15, 7, true},
        {"member in an instance", false, 16, 15, 7, false},
        {"member on a competitive map", false, 19, 15, 7, false},
        {"local map an instance", false, 20, 16, 7, false},
        {"local map a tutorial", false, 20, 17, 7, false},
    };
    for (const auto& c : cases) {
        WmmPartyMember member;
        member.present = true;
        member.inWorld = c.inWorld;
        member.mapId = c.memberMap;
        member.instanceKey = c.memberKey;
        EXPECT_EQ(WmmPartyIsVisible(member, Map(c.memberMap), Map(c.localMap), 7), c.visible) << c.name;
    }
    // A member not marked present stays hidden even though both maps are public.
    WmmPartyMember gone;
    EXPECT_FALSE(WmmPartyIsVisible(gone, Map(15), Map(15), 0));
    WmmPartyMember nowhere;
    nowhere.present = true;
    EXPECT_FALSE(WmmPartyIsVisible(nowhere, nullptr, Map(15), 0)) << "no map definition";
    // A member without a map definition is simply hidden, but a missing local map is also
    // reported, so the catcher is set up just for this last call.
    CAssertCatcher asserts;
    nowhere.mapId = 20;
    EXPECT_FALSE(WmmPartyIsVisible(nowhere, Map(20), nullptr, 0));
    EXPECT_TRUE(asserts.Saw("localMapDef"));
}

// A member off the world on a map and instance the test sets.
class CWmmTestMember final : public PortalClient::CTestUser {
public:
    uint32_t GetM() override { return mapId; }
    uint32_t GetIE() override { return instanceKey; }
    const char16_t* GetDisplayName() override { return u"Brann"; }

    // The test changes these fields in place, and the shown object takes them up at its next
    // Check. Map 20 is public with default floor 7.
    uint32_t mapId = 20;
    // 0 matches the local instance in this test; any other key puts the member elsewhere.
    uint32_t instanceKey = 0;
};

// Hidden until its first check, then shown on its map's default floor
// while the instance is the local one, in continent coordinates.
TEST_F(WmmPartyTest, AMemberOffTheWorldShowsOnItsMapsDefaultFloor) {
    CMlTestCurrentMap current(15);
    CWmmTestMember member;
    // Declared after the member, so it is destroyed first and does not outlive the user it points
    // to.
    CWorldMapParty shown(&member);
    EXPECT_FALSE(shown.IsMemberPresent());
    EXPECT_TRUE(shown.IsPinnedToEdge());
    // The floor is already right before the first check; only the visibility waits for it.
    EXPECT_EQ(shown.GetFloor(), 7);
    CWmmTestRenderer renderer;
    EXPECT_EQ(shown.ComputeOpacity(&renderer), 0.0f) << "hidden until the first check";
    // All three floors are set to the member's, so that the opacity of 1 below depends on the
    // check alone and not on a floor being hidden or faded.
    renderer.floor = renderer.previousFloor = renderer.requestedFloor = 7;
    shown.Check();
    EXPECT_TRUE(shown.IsMemberPresent());
    EXPECT_EQ(shown.ComputeOpacity(&renderer), 1.0f);
    EXPECT_EQ(shown.GetCoordType(), WORLD_MAP_COORD_CONTINENT);
    EXPECT_EQ(std::u16string(shown.GetMemberName()), u"Brann");

    member.mapId = 17;  // moves to a tutorial
    shown.Check();
    EXPECT_FALSE(shown.IsMemberPresent());
    // Map 15 is the current map, so the member returns on floor 2 and its coordinates change from
    // continent to map space.
    member.mapId = 15;
    shown.Check();
    EXPECT_TRUE(shown.IsMemberPresent());
    EXPECT_EQ(shown.GetFloor(), 2);
    EXPECT_EQ(shown.GetCoordType(), WORLD_MAP_COORD_MAP) << "on the current map";
    // The map stays public and current; the differing instance key alone hides the member.
    member.instanceKey = 3;
    shown.Check();
    EXPECT_FALSE(shown.IsMemberPresent());
    // After the drop the object itself remains and has to answer null for the name instead of
    // asking the member.
    shown.DropMember();
    EXPECT_EQ(shown.GetMemberName(), nullptr);
}

}  // namespace
}  // namespace WorldMapModel
