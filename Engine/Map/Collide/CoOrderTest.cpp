// Orders given to colliders outside a step, in a scene over the real kit: a
// listener that destroys its collider (or a rider that of its platform)
// while the order still runs gets the destruction when the order is done,
// once; and every collider kind refuses values that are not numbers,
// infinite, off the world or not positive where they must be, changing
// nothing, so that the next step stays sound.

#include "Engine/Map/Collide/CoOrder.h"

#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoCharacterTestScene.h"
#include "Engine/Map/Collide/CoCreateCheck.h"
#include "Engine/Map/Collide/CoDynamic.h"
#include "Engine/Map/Collide/CoKeyframed.h"
#include "Engine/Map/Collide/CoSimpleClient.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace MapCollide;

namespace {

// Values that get past careless range checks: every ordered comparison with a NaN is false, so a
// test such as value < 0 does not catch it. The tests feed these to each collider kind one
// argument at a time.
constexpr float kCoOrderNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kCoOrderInf = std::numeric_limits<float>::infinity();
// Game units: where the colliders stand (kit 10, 10, 1) and a point far
// outside the broad-phase box.
constexpr Point3f kCoOrderAt = {320.0f, 320.0f, -32.0f, 0};
// Kit 15, 10, 1: inside the world and 5 kit units from the start, so an order that was wrongly
// taken shows up as movement along x.
constexpr Point3f kCoOrderThere = {480.0f, 320.0f, -32.0f, 0};
// 1e6 game units are 31250 kit units, while the world ends at 100. The value is finite, so a check
// for NaN and infinity alone lets it through.
constexpr Point3f kCoOrderOffWorld = {1e6f, 320.0f, -32.0f, 0};
// NewPlatform ties this section to the platform id below; points tagged with the section then
// refer to that platform.
constexpr uint32_t kCoOrderSection = 3;
constexpr uint64_t kCoOrderPlatformId = 42;

// What a listener heard, in order; on the chosen notification it runs its
// destroy action once, and it tells onHear of each.
class CCoOrderListener final : public IColliderNotify {
public:
    void OnColliderDestroyed() override { Hear("Destroyed"); }
    void OnColliderEnteredScene() override { Hear("EnteredScene"); }
    void OnColliderLeftScene() override { Hear("LeftScene"); }
    void OnColliderWake() override { Hear("Wake"); }
    void OnColliderSleep() override { Hear("Sleep"); }
    void OnVisibleEntered(ICollider*) override { Hear("VisibleEntered"); }
    void OnVisibleLeft(ICollider*) override { Hear("VisibleLeft"); }
    void OnBorderCrossed() override { Hear("BorderCrossed"); }
    void OnTargetReached() override { Hear("TargetReached"); }
    void OnDynamicContact(const CollideHit&) override { Hear("DynamicContact"); }
    void OnRailProgress(const CollideRailRecord&, uint32_t, uint32_t) override { Hear("RailProgress"); }
    void OnRailEnd() override { Hear("RailEnd"); }

    // Arms one destruction. The name has to match the text passed to Hear exactly, and a second
    // call replaces the first.
    void DestroyOn(std::string notification, std::function<void()> destroy) {
        m_destroyOn = std::move(notification);
        m_destroy = std::move(destroy);
    }
    size_t Heard(const std::string& notification) const {
        return size_t(std::count(heard.begin(), heard.end(), notification));
    }

    std::vector<std::string> heard;
    std::function<void(const std::string&)> onHear;

private:
    void Hear(const std::string& notification) {
        // Recorded before anything reacts to it, so notifications caused by onHear or by the
        // destruction land after this one and the list keeps the true order.
        heard.push_back(notification);
        if (onHear)
            onHear(notification);
        if (notification != m_destroyOn || !m_destroy)
            return;
        // Destroying can bring further notifications back into Hear before it returns. Moving the
        // action to a local first means it cannot start twice, and nothing replaces the function
        // object while it runs.
        const std::function<void()> destroy = std::move(m_destroy);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
        // for the check above to hold.
        m_destroy = nullptr;
        destroy();
    }

    std::string m_destroyOn;
    std::function<void()> m_destroy;
};

// Kit units: ground at z 0 over 0..100.
class CoOrderTest : public ::testing::Test {
public:
    CoOrderTest()
        : m_world({CoShapeTest::TestBlock(COLLIDE_LAYER_TERRAIN, {0, 0, -1}, {100, 100, 0})},
                  {{0.0f, 0.0f, 3200.0f, 3200.0f}, {0.0f, 0.0f, 3200.0f, 3200.0f}, {0.0f, 0.0f, -10.0f},
                   {100.0f, 100.0f, 10.0f}}) {}

    CCollideScene* Scene() const { return m_world.Scene(); }
    CColliderCharacter* NewCharacter() {
        // The collider is not in the scene yet; tests that need it there call EnterScene or use
        // the helpers below.
        return new CColliderCharacter(Scene(), &m_listener, CollideCharacterSetup(0, kCoOrderAt, 96, 32, 45));
    }
    CColliderCharacterSimpleClient* NewSimple() {
        return CollideCreateCharacterSimpleClient(Scene(), 0, kCoOrderAt, 96, 32, 45, &m_listener);
    }
    IColliderDynamic* NewDynamic() { return CollideCreateDynamic(Scene(), kCoOrderAt, &m_listener, 16, 1); }
    CColliderKeyframed* NewKeyframed(IColliderNotify* listener) {
        return static_cast<CColliderKeyframed*>(CollideCreateKeyframedBox(
            Scene(), kCoOrderAt, {0, 0, 0}, kCoOrderPlatformId, 32, 32, 0, KEYFRAMED_CREATE_MOVABLE, listener));
    }
    // Entered and registered as the platform of the section.
    CColliderKeyframed* NewPlatform() {
        // Made without a listener, so what the platform does never mixes with what m_listener
        // hears from the collider under test.
        CColliderKeyframed* platform = NewKeyframed(nullptr);
        platform->EnterScene();
        Scene()->Platforms().Register(platform);
        // Lookups by section go from the section to this object id and from there to the
        // registered platform, so both calls are needed. Whoever makes a platform has to
        // unregister and destroy it.
        Scene()->SetObjectSection(kCoOrderSection, kCoOrderPlatformId);
        return platform;
    }
    // Characters in the scene, awake or asleep, before the listener hears
    // anything of the test's order.
    CColliderCharacter* Awake() {
        CColliderCharacter* character = NewCharacter();
        character->EnterScene();
        // Drops what entering the scene told, so the test's expected list starts with its own
        // order.
        m_listener.heard.clear();
        return character;
    }
    CColliderCharacter* Asleep() {
        CColliderCharacter* character = Awake();
        // Sleeping here makes Wake the first thing heard when an order rouses the character, which
        // gives the destroy cases a notification in the middle of the order.
        character->Sleep();
        m_listener.heard.clear();
        return character;
    }
    CColliderCharacterSimpleClient* SimpleAsleep() {
        CColliderCharacterSimpleClient* simple = NewSimple();
        simple->EnterScene();
        simple->Sleep();
        m_listener.heard.clear();
        return simple;
    }
    // The listener's notifications end with one Destroyed, after all else.
    void ExpectDestroyedLast() const {
        EXPECT_EQ(m_listener.Heard("Destroyed"), 1u);
        // Guards the back() below, which must not be called on an empty list. A failure here
        // leaves this helper only; the calling test goes on.
        ASSERT_FALSE(m_listener.heard.empty());
        EXPECT_EQ(m_listener.heard.back(), "Destroyed");
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            Scene()->Advance(COLLIDE_STEP_SECONDS);
    }

    // Members are destroyed in reverse order, so the listener goes before the world. Colliders
    // that tell it therefore have to be destroyed within the test.
    CollideTest::CCoCharTestScene m_world;
    CCoOrderListener m_listener;
};

// ---------------------------------------------------------------------------
// Destruction from a listener inside an order

struct CoOrderDestroyCase {
    const char* name;
    // The notification whose listener destroys the collider.
    const char* destroyOn;
    // Makes the collider; answers the order and the destruction.
    std::function<void(CoOrderTest&, std::function<void()>*, std::function<void()>*)> make;
    // What the listener hears before Destroyed (the order ran to its end).
    std::vector<std::string> before;
};

class CoOrderDestroyTest : public CoOrderTest, public ::testing::WithParamInterface<CoOrderDestroyCase> {};

// Each list is what has to be heard when the destruction waits. In the first case Destroy is asked
// for at EnteredScene, yet the order goes on to Wake; only then does the destruction add Sleep and
// LeftScene, and the test appends Destroyed. LeftScene is absent where the collider never entered
// the scene.
const CoOrderDestroyCase kCoOrderDestroyCases[] = {
    {"CharacterEnterScene", "EnteredScene",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         CColliderCharacter* c = t.NewCharacter();
         *order = [c] { c->EnterScene(); };
         *destroy = [c] { c->Destroy(); };
     },
     {"EnteredScene", "Wake", "Sleep", "LeftScene"}},
    {"CharacterJump", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         CColliderCharacter* c = t.Asleep();
         *order = [c] { c->Jump(); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Wake", "Sleep", "LeftScene"}},
    {"CharacterMoveDirection", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         CColliderCharacter* c = t.Asleep();
         *order = [c] { c->SetMoveDirection({1, 0, 0}, CHARACTER_MOVE_TURN); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Wake", "Sleep", "LeftScene"}},
    {"CharacterTeleport", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         CColliderCharacter* c = t.Asleep();
         *order = [c] { c->TeleportAndAdvance(kCoOrderThere); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Wake", "Sleep", "LeftScene"}},
    {"CharacterLeaveScene", "Sleep",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         // Starts awake, so leaving tells Sleep first. The destruction is asked for there, before
         // the collider has finished leaving, and LeftScene must still come only once.
         CColliderCharacter* c = t.Awake();
         *order = [c] { c->LeaveScene(); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Sleep", "LeftScene"}},
    {"CharacterDestroyAgainWhileDestroyed", "LeftScene",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         // The order is itself a Destroy, and the listener asks for a second one while the first
         // is under way. The two together must give a single Destroyed.
         CColliderCharacter* c = t.Awake();
         *order = [c] { c->Destroy(); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Sleep", "LeftScene"}},
    {"SimpleClientMoveTo", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         CColliderCharacterSimpleClient* c = t.SimpleAsleep();
         *order = [c] { c->MoveTo(kCoOrderThere, 0); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Wake", "Sleep", "LeftScene"}},
    {"SimpleClientTeleport", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         CColliderCharacterSimpleClient* c = t.SimpleAsleep();
         *order = [c] { c->Teleport(kCoOrderThere); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Wake", "Sleep", "LeftScene"}},
    {"DynamicEnterScene", "EnteredScene",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         // Not entered beforehand, because entering is the order under test.
         IColliderDynamic* c = t.NewDynamic();
         *order = [c] { c->EnterScene(); };
         *destroy = [c] { c->DestroyCollider(); };
     },
     {"EnteredScene", "Wake", "Sleep", "LeftScene"}},
    {"DynamicRidesOnTeleport", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         // The teleport target is tagged with this section, so the platform has to be registered
         // before the order runs. The test body cleans it up afterwards.
         t.NewPlatform();
         // This collider is never entered into the scene, yet the teleport still wakes it; that is
         // why its list has no LeftScene.
         IColliderDynamic* c = t.NewDynamic();
         *order = [c] { c->Teleport({0, 0, 0, Point3f::TAG_SECTION | Point3f::TAG_LOCAL | kCoOrderSection}); };
         *destroy = [c] { c->DestroyCollider(); };
     },
     {"Wake", "Sleep"}},
    {"KeyframedMoveOnRail", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         CColliderKeyframed* c = t.NewKeyframed(&t.m_listener);
         *order = [c] {
             // Two stops, from where the collider stands to 160 game units further along x. Like
             // the dynamic collider above, it has not entered the scene.
             const KeyframedRailPoint rail[] = {{kCoOrderAt, {0, 0, 0}, 0, 0}, {kCoOrderThere, {0, 0, 0}, 320, 0}};
             c->MoveOnRail({0, rail, 2});
         };
         *destroy = [c] { c->Destroy(); };
     },
     {"Wake", "Sleep"}},
    // The platform's order tells its riders; a rider's listener destroys
    // the rider in the middle of it.
    {"RiderOfAMovedPlatform", "Wake",
     [](CoOrderTest& t, std::function<void()>* order, std::function<void()>* destroy) {
         // The order is given to the platform while the listener belongs to the rider, so the
         // rider's destruction is asked for during another collider's order.
         CColliderKeyframed* platform = t.NewPlatform();
         CColliderCharacter* c = t.Asleep();
         c->SetParentPlatform(int32_t(kCoOrderSection));
         // Put to sleep again after being tied to the platform, so that moving the platform is
         // what wakes it. The notifications of this setup are then dropped.
         c->Sleep();
         t.m_listener.heard.clear();
         *order = [platform] { platform->SetPosition(kCoOrderThere); };
         *destroy = [c] { c->Destroy(); };
     },
     {"Wake", "Sleep", "LeftScene"}},
};

TEST_P(CoOrderDestroyTest, ListenersDestroyingTheirColliderWaitForTheOrder) {
    const CoOrderDestroyCase& c = GetParam();
    std::function<void()> order;
    std::function<void()> destroy;
    // The setup runs before the destroy action is armed; otherwise a Wake or EnteredScene during
    // setup could destroy the collider too early.
    c.make(*this, &order, &destroy);
    m_listener.DestroyOn(c.destroyOn, destroy);
    order();
    // Every order scope has closed by the time the call returns, the nested ones included, so the
    // waiting destruction must already have been carried out.
    EXPECT_FALSE(Scene()->IsInOrder());
    std::vector<std::string> expected = c.before;
    expected.push_back("Destroyed");
    // The whole list is compared, so a missing, repeated or misplaced notification fails the case
    // and not just a wrong ending.
    EXPECT_EQ(m_listener.heard, expected);
    ExpectDestroyedLast();
    // Later steps must not find the collider still queued and destroy it a second time.
    Steps(3);
    EXPECT_EQ(m_listener.Heard("Destroyed"), 1u);
    // Finds a platform only in the cases whose setup registered one; the others skip this block.
    if (IMovingPlatform* platform = Scene()->GetSectionCollider(int32_t(kCoOrderSection))) {
        // A destroyed rider has to be off the platform's list, or the platform would keep a
        // pointer to a deleted collider.
        EXPECT_TRUE(static_cast<CColliderKeyframed*>(platform)->GetRiders().empty());
        // Unregistered first, so the scene no longer holds the platform when it is destroyed.
        Scene()->Platforms().Unregister(static_cast<CColliderKeyframed*>(platform));
        static_cast<CColliderKeyframed*>(platform)->Destroy();
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Orders, CoOrderDestroyTest, ::testing::ValuesIn(kCoOrderDestroyCases),
                         [](const ::testing::TestParamInfo<CoOrderDestroyCase>& info) { return info.param.name; });

// Leaving asked for while the step's notifications are delivered happens in
// the cleanup pass; a listener that destroys the collider when it hears it
// left gets it destroyed once, after the pass is done with it.
TEST_F(CoOrderTest, DestroyedWhileLeavingInTheCleanupPass) {
    IColliderDynamic* dynamic = NewDynamic();
    dynamic->EnterScene();
    // Down onto the ground.
    dynamic->SetVelocity({0, 0, 320});
    // The collider starts 1 kit unit above the ground and falls at 10 units a second, so it lands
    // well within the steps below and the contact starts the chain: leave on contact, destroy on
    // having left.
    m_listener.onHear = [this, dynamic](const std::string& notification) {
        // Leaving is asked for only inside a step, where it has to wait, and only until the
        // collider has left, since further contacts may be told before that.
        if (notification == "DynamicContact" && !m_listener.Heard("LeftScene") && Scene()->IsAdvancing())
            dynamic->LeaveScene();
        // After this the captured pointer is used no more: the one notification still to come is
        // Destroyed, which matches neither test.
        if (notification == "LeftScene")
            dynamic->DestroyCollider();
    };
    Steps(25);
    // The destruction finds the collider already out of the scene, so it must not tell a second
    // leaving.
    EXPECT_EQ(m_listener.Heard("LeftScene"), 1u);
    ExpectDestroyedLast();
}

// The agents' step runs the colliders one by one: a listener destroying one
// (its own or the next) while they run gets it destroyed when all have run.
TEST_F(CoOrderTest, DestroyedWhileTheCollidersStep) {
    IColliderDynamic* dynamic = NewDynamic();
    dynamic->EnterScene();
    // The second collider gets its own listener, so each destruction can be counted separately. It
    // is declared in the test and has to outlive the character, which the steps below destroy.
    CCoOrderListener next;
    CColliderCharacter* character =
        new CColliderCharacter(Scene(), &next, CollideCharacterSetup(0, kCoOrderThere, 96, 32, 45));
    character->EnterScene();
    // Off the world's box: the dynamic collider leaves the scene in its step.
    dynamic->SetVelocity({0, 0, -3200});
    m_listener.DestroyOn("LeftScene", [dynamic, character] {
        // The character was made after the dynamic collider and may still be waiting for its turn
        // in this step, so deleting it at once could leave the loop with a dead pointer.
        character->Destroy();
        dynamic->DestroyCollider();
    });
    // Enough steps for the collider to leave and for any further ones to show a destruction that
    // happens twice.
    Steps(25);
    ExpectDestroyedLast();
    EXPECT_EQ(next.Heard("Destroyed"), 1u);
    EXPECT_EQ(next.heard.back(), "Destroyed");
}

// ---------------------------------------------------------------------------
// Bad values

struct CoOrderBadCase {
    std::string name;
    std::function<void()> order;
};

// Every order refused with an assertion, the state as it was, and a step
// afterwards that keeps the collider where it stood.
template <class Dump>
void CoOrderExpectRefused(CoOrderTest* test, const std::vector<CoOrderBadCase>& cases, Dump dump) {
    for (const CoOrderBadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is compared as text, which lets one helper serve every collider kind; each
        // test decides through dump what counts as state.
        const std::string before = dump();
        {
            // Lives only around the order, so an assertion raised by the dump or by the steps
            // below is not caught here and counted as a refusal.
            CAssertCatcher asserts;
            c.order();
            EXPECT_GT(asserts.Count(), 0u);
        }
        EXPECT_EQ(dump(), before);
    }
    // A bad value that slipped into the collider without showing in the dump would spread through
    // its position here; the callers check the position afterwards.
    for (int i = 0; i < 3; ++i)
        test->Scene()->Advance(COLLIDE_STEP_SECONDS);
}

std::string CoOrderText(const Vec3& v) {
    char text[96];
    // Hexadecimal floats are exact, so a change in the last bit shows; decimal output with few
    // digits would hide it. As text a NaN also equals itself, which it does not as a float. Three
    // floats fit well within the buffer.
    snprintf(text, sizeof(text), "(%a %a %a)", double(v.x), double(v.y), double(v.z));
    return text;
}

std::string CoOrderText(const Point3f& p) {
    // The tag is included because a refused order must not change what the coordinates are
    // relative to.
    return CoOrderText(Vec3{p.x, p.y, p.z}) + " " + std::to_string(p.tag);
}

std::string CoOrderText(float value) {
    return CoOrderText(Vec3{value, 0, 0});
}

// A point, a direction and a velocity for each bad value.
struct CoOrderBadValue {
    const char* name;
    float value;
};
const CoOrderBadValue kCoOrderBadValues[] = {{"nan", kCoOrderNan}, {"+inf", kCoOrderInf}, {"-inf", -kCoOrderInf}};

Point3f CoOrderPoint(float bad) {
    // Only y is bad while x and z are good, so a check that looks at the first coordinate alone
    // does not pass the test.
    return {kCoOrderAt.x, bad, kCoOrderAt.z, 0};
}

TEST_F(CoOrderTest, CharacterRefusesBadValues) {
    CColliderCharacter* character = NewCharacter();
    character->EnterScene();
    Steps(2);
    std::vector<CoOrderBadCase> cases;
    for (const CoOrderBadValue& bad : kCoOrderBadValues) {
        const std::string n = bad.name;
        const float v = bad.value;
        // Captured by value: the cases run after this loop has ended, when references to n and v
        // would be dangling.
        cases.push_back({"direction " + n, [=] { character->SetMoveDirection({v, 0, 0}, CHARACTER_MOVE_TURN); }});
        cases.push_back({"move to " + n, [=] { character->MoveTo(CoOrderPoint(v), 0); }});
        // The position is a good one away from the start, so refusing the velocity has to refuse
        // the position with it; a half-applied state would move the character.
        cases.push_back({"state velocity " + n,
                         [=] { character->SetMoveState({{kCoOrderThere.x, kCoOrderThere.y, kCoOrderThere.z}, 0, {0, v, 0}}); }});
        cases.push_back({"gravity " + n, [=] { character->SetGravity(v); }});
        cases.push_back({"move speed " + n, [=] { character->SetMoveSpeed(v); }});
        cases.push_back({"facing " + n, [=] { character->SetFacing({0, 0, v}); }});
        cases.push_back({"world facing " + n, [=] { character->SetFacingWorld({v, 0, 0}); }});
    }
    // Finite but of length 3: a direction is not normalised for the caller, it is refused.
    cases.push_back({"direction not unit", [=] { character->SetMoveDirection({3, 0, 0}, CHARACTER_MOVE_TURN); }});
    cases.push_back({"move to off the world", [=] { character->MoveTo(kCoOrderOffWorld, 0); }});
    cases.push_back({"negative move speed", [=] { character->SetMoveSpeed(-1); }});
    cases.push_back({"timed jump of 0 ms", [=] { character->JumpTimed(0); }});
    // Flags and the idle state are part of the text, so an order that started a move without yet
    // changing the position is noticed too.
    CoOrderExpectRefused(this, cases, [character] {
        return CoOrderText(character->GetPosition()) + CoOrderText(character->GetKitWorldPosition()) +
               CoOrderText(character->GetFacing()) + CoOrderText(character->GetMoveSpeed()) +
               CoOrderText(character->GetGravity()) + std::to_string(character->GetFlags()) +
               std::to_string(character->IsIdle());
    });
    EXPECT_TRUE(CollidePointInside(*Scene(), character->GetPosition()));
    // Game 320 is kit 10. Had one of the refused moves started, the steps would have carried the
    // character away from it.
    EXPECT_NEAR(character->GetKitWorldPosition().x, 10.0f, 1e-3f);
    character->Destroy();
}

TEST_F(CoOrderTest, SimpleClientRefusesBadValues) {
    CColliderCharacterSimpleClient* simple = NewSimple();
    simple->EnterScene();
    Steps(2);
    std::vector<CoOrderBadCase> cases;
    for (const CoOrderBadValue& bad : kCoOrderBadValues) {
        const std::string n = bad.name;
        const float v = bad.value;
        cases.push_back({"move to " + n, [=] { simple->MoveTo(CoOrderPoint(v), 0); }});
        // The first point is good and the second bad. The path must be refused as a whole; the
        // path count in the dump would show a first point that had been kept.
        cases.push_back({"path " + n, [=] { simple->SetPath({kCoOrderThere, CoOrderPoint(v)}, 0); }});
        cases.push_back({"state " + n, [=] { simple->SetMoveState({{v, 320, -32}, 0, {0, 0, 0}}); }});
        cases.push_back({"teleport " + n, [=] { simple->Teleport(CoOrderPoint(v)); }});
        cases.push_back({"move speed " + n, [=] { simple->SetMoveSpeed(v); }});
        cases.push_back({"facing " + n, [=] { simple->SetFacing({v, 0, 0}); }});
        cases.push_back({"world facing " + n, [=] { simple->SetFacingWorld({0, v, 0}); }});
    }
    cases.push_back({"teleport off the world", [=] { simple->Teleport(kCoOrderOffWorld); }});
    // A path of a single point, finite but outside the world, has to be refused like a teleport
    // there.
    cases.push_back({"path off the world", [=] { simple->SetPath({kCoOrderOffWorld}, 0); }});
    cases.push_back({"negative move speed", [=] { simple->SetMoveSpeed(-1); }});
    CoOrderExpectRefused(this, cases, [simple] {
        return CoOrderText(simple->GetPosition()) + CoOrderText(simple->GetKitWorldCentre()) +
               CoOrderText(simple->GetFacing()) + CoOrderText(simple->GetMoveSpeed()) +
               std::to_string(simple->GetPathCount()) + std::to_string(simple->GetFlags());
    });
    // The centre is still at kit 10 after the steps, so neither a path nor a teleport to x 480,
    // which is kit 15, was taken.
    EXPECT_NEAR(simple->GetKitWorldCentre().x, 10.0f, 1e-3f);
    simple->Destroy();
}

TEST_F(CoOrderTest, DynamicRefusesBadValues) {
    IColliderDynamic* dynamic = NewDynamic();
    dynamic->EnterScene();
    // Under way, so that a retarget is an order it takes.
    dynamic->MoveTo(kCoOrderThere, 32);
    std::vector<CoOrderBadCase> cases;
    for (const CoOrderBadValue& bad : kCoOrderBadValues) {
        const std::string n = bad.name;
        const float v = bad.value;
        cases.push_back({"launch to " + n, [=] { dynamic->LaunchTo(CoOrderPoint(v), 32); }});
        cases.push_back({"launch speed " + n, [=] { dynamic->LaunchTo(kCoOrderThere, v); }});
        cases.push_back({"run to " + n, [=] { dynamic->RunTo(CoOrderPoint(v), 32); }});
        cases.push_back({"move speed " + n, [=] { dynamic->MoveTo(kCoOrderThere, v); }});
        cases.push_back({"velocity " + n, [=] { dynamic->SetVelocity({0, 0, v}); }});
        cases.push_back({"retarget " + n, [=] { dynamic->Retarget(CoOrderPoint(v)); }});
        cases.push_back({"teleport " + n, [=] { dynamic->Teleport(CoOrderPoint(v)); }});
        // Position, target and speed are good here and only the velocity is bad; the next case
        // spoils just one coordinate of the target. Each part of the state has to be checked
        // before any of it is applied.
        cases.push_back({"state velocity " + n, [=] {
                             dynamic->SetDynamicState({{320, 320, -32}, 0, {480, 320, -32}, 0, {v, 0, 0}, 32, 0});
                         }});
        cases.push_back({"state target " + n, [=] {
                             dynamic->SetDynamicState({{320, 320, -32}, 0, {480, v, -32}, 0, {0, 0, 0}, 32, 0});
                         }});
    }
    // Zero is finite and not negative, yet a launch needs a speed above it.
    cases.push_back({"launch at speed 0", [=] { dynamic->LaunchTo(kCoOrderThere, 0); }});
    cases.push_back({"run at a negative speed", [=] { dynamic->RunTo(kCoOrderThere, -1); }});
    cases.push_back({"teleport off the world", [=] { dynamic->Teleport(kCoOrderOffWorld); }});
    cases.push_back({"state off the world", [=] {
                         dynamic->SetDynamicState({{1e6f, 320, -32}, 0, {480, 320, -32}, 0, {0, 0, 0}, 32, 0});
                     }});
    cases.push_back({"state speed negative", [=] {
                         dynamic->SetDynamicState({{320, 320, -32}, 0, {480, 320, -32}, 0, {0, 0, 0}, -1, 0});
                     }});
    // Target, speed and mode are compared besides the position, because the collider is already
    // moving to the same point: a launch or run taken by mistake could differ in those alone.
    CoOrderExpectRefused(this, cases, [dynamic] {
        CollideDynamicState state;
        dynamic->GetDynamicState(&state);
        return CoOrderText(state.position) + CoOrderText(state.target) + CoOrderText(state.velocity) +
               CoOrderText(state.speed) + std::to_string(state.mode) + std::to_string(state.targetTag);
    });
    // This collider goes on with its first move during the steps, so it is checked for being
    // finite and inside the world, not for standing at its start as the others are.
    EXPECT_TRUE(CollideFiniteVector(dynamic->GetWorldPosition()));
    EXPECT_TRUE(CollidePointInside(*Scene(), dynamic->GetColliderPosition()));
    dynamic->DestroyCollider();
}

TEST_F(CoOrderTest, KeyframedRefusesBadValues) {
    CColliderKeyframed* keyframed = NewKeyframed(&m_listener);
    keyframed->EnterScene();
    std::vector<CoOrderBadCase> cases;
    for (const CoOrderBadValue& bad : kCoOrderBadValues) {
        const std::string n = bad.name;
        const float v = bad.value;
        cases.push_back({"move to " + n, [=] { keyframed->MoveTo(CoOrderPoint(v), {0, 0, 0}, 400); }});
        // The target point is good, so only a check of the angles can refuse this move.
        cases.push_back({"move angles " + n, [=] { keyframed->MoveTo(kCoOrderThere, {0, v, 0}, 400); }});
        cases.push_back({"rail point " + n, [=] {
                             // The bad point is the second, after a good one, so the rail has to
                             // be checked to its end before the collider starts on it.
                             const KeyframedRailPoint rail[] = {{kCoOrderAt, {0, 0, 0}, 0, 0},
                                                                {CoOrderPoint(v), {0, 0, 0}, 320, 0}};
                             keyframed->MoveOnRail({0, rail, 2});
                         }});
        cases.push_back({"rail angles " + n, [=] {
                             // Here the bad value is in the angles of the first stop, where the
                             // collider already stands.
                             const KeyframedRailPoint rail[] = {{kCoOrderAt, {v, 0, 0}, 0, 0},
                                                                {kCoOrderThere, {0, 0, 0}, 320, 0}};
                             keyframed->MoveOnRail({0, rail, 2});
                         }});
        cases.push_back({"rail speed " + n, [=] {
                             const KeyframedRailPoint rail[] = {{kCoOrderAt, {0, 0, 0}, 0, 0},
                                                                {kCoOrderThere, {0, 0, 0}, v, 0}};
                             keyframed->MoveOnRail({0, rail, 2});
                         }});
        cases.push_back({"rail default speed " + n, [=] {
                             // Both points leave their own speed at 0, so the bad value reaches
                             // the collider through the rail's default speed alone.
                             const KeyframedRailPoint rail[] = {{kCoOrderAt, {0, 0, 0}, 0, 0},
                                                                {kCoOrderThere, {0, 0, 0}, 0, 0}};
                             keyframed->MoveOnRail({v, rail, 2});
                         }});
        cases.push_back({"transform " + n, [=] { keyframed->SetTransform(CoOrderPoint(v), {0, 0, 0}); }});
        cases.push_back({"position " + n, [=] { keyframed->SetPosition(CoOrderPoint(v)); }});
        cases.push_back({"rotation " + n, [=] { keyframed->SetRotation({0, 0, v}); }});
    }
    // A timed move has to cover its distance in the time given, so a time of 0 is refused; the
    // point and angles are good.
    cases.push_back({"timed move of 0 ms", [=] { keyframed->MoveTo(kCoOrderThere, {0, 0, 0}, 0); }});
    cases.push_back({"position off the world", [=] { keyframed->SetPosition(kCoOrderOffWorld); }});
    cases.push_back({"rail negative speed", [=] {
                         // A negative speed is refused and not taken as a wish to run the rail
                         // backwards.
                         const KeyframedRailPoint rail[] = {{kCoOrderAt, {0, 0, 0}, 0, 0},
                                                            {kCoOrderThere, {0, 0, 0}, -320, 0}};
                         keyframed->MoveOnRail({0, rail, 2});
                     }});
    // The number of rail stops is compared as well, so a refused rail must not leave any of its
    // points behind.
    CoOrderExpectRefused(this, cases, [keyframed] {
        Vec3 position;
        Vec3 angles;
        keyframed->GetTransform(&position, &angles);
        return CoOrderText(position) + CoOrderText(angles) + std::to_string(keyframed->GetRailStops().size()) +
               std::to_string(keyframed->GetFlags());
    });
    Vec3 position;
    Vec3 angles;
    keyframed->GetTransform(&position, &angles);
    // Still at x 320 after the steps; the good points used in these cases lie at 480, so a move
    // that had been taken would show here.
    EXPECT_NEAR(position.x, kCoOrderAt.x, 1e-2f);
    keyframed->Destroy();
}

}  // namespace
