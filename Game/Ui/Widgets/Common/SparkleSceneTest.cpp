// The gameplay scene binds the sparkle host while it lives: sparkles fly as
// its children on the sparkles' layer with the scene's advance, and leaving
// the scene unbinds the host.

#include "Game/Ui/Widgets/Common/Sparkle.h"

#include "Game/Movement/MvContext.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/UiRoot.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/View/ViewContext.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the sparkle host through a real gameplay scene instead of binding it by hand. The fixture
// enters the scene and listens for arrivals; the test then launches a sparkle, lets the scene's
// own advance carry it, and changes scene to see the next launch refused.
class CSparkleSceneTestListener final : public Ui::ISparklyContextNotify {
public:
    void OnSparkleArrived(uint32_t id) override { m_arrived.push_back(id); }
    std::vector<uint32_t> m_arrived;
};

class SparkleSceneTest : public CUiRootTestBase {
protected:
    void SetUp() override {
        CUiRootTestBase::SetUp();
        MovementContextGet()->StopAutoMove();
        MakeRoot();
        ChangeScene(VIEW_GAMEPLAY);
        AdvanceBy(0.05f);
        SparklyContextGet()->AddNotify(&m_listener);
    }
    void TearDown() override {
        // The listener is a member of the fixture, so it must leave the host's list before it is
        // destroyed.
        SparklyContextGet()->RemoveNotify(&m_listener);
        MovementContextGet()->StopAutoMove();
        CUiRootTestBase::TearDown();
    }
    // Start and target are the same point, so the sparkle arrives on its first advance without any
    // flight to wait for.
    static uint32_t Spawn() {
        const float at[2] = {300, 200};
        const float still[2] = {0, 0};
        return SparklyContextGet()->Spawn(at, at, still);
    }

    CSparkleSceneTestListener m_listener;
};

}  // namespace

TEST_F(SparkleSceneTest, TheGameplaySceneFliesTheSparkles) {
    const uint32_t scene = Child(UI_ROOT_CHILD_SCENE);
    ASSERT_TRUE(FrameHasClass(scene, UiScnGameplayProc));
    const uint32_t id = Spawn();
    EXPECT_EQ(id, uint32_t(GAMEPLAY_SPARKLE_CHILD_FIRST));
    const uint32_t sparkle = FrameGetChild(scene, id);
    ASSERT_NE(sparkle, 0u);
    EXPECT_EQ(FrameGetLayer(sparkle), int32_t(GAMEPLAY_SPARKLE_LAYER));
    AdvanceBy(0.05f);
    EXPECT_EQ(m_listener.m_arrived, std::vector<uint32_t>{id});
    ChangeScene(VIEW_CHAR_SELECT);
    // With no parent bound, Spawn asserts as well as refusing, and the catcher lets the test check
    // that assertion.
    CAssertCatcher asserts;
    EXPECT_EQ(Spawn(), Ui::SPARKLY_NO_SPARKLE);
    EXPECT_TRUE(asserts.Saw("m_parentFrameId"));
}
