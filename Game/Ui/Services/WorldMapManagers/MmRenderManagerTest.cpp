#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"

#include <gtest/gtest.h>

namespace {

class CMmTestHost final : public Ui::WorldMapManagers::IRendererParentFrame {
public:
    uint32_t GetFrameId() const override { return 42; }
    bool IsFullMap() const override { return false; }
    Vec2 GetIconSize() const override { return {32, 32}; }
    void OnInteriorShown(uint32_t) override {}
    void OnInteriorHidden() override {}
    FFrameProc GetObjectFrameParams(WorldMapModel::IWorldMapModel&, uint32_t*, uint32_t*, uint32_t*) const override {
        return nullptr;
    }
    bool WantsObject(WorldMapModel::IWorldMapModel&) const override { return true; }
};

Ui::WorldMapManagers::IRendererManager* MmTestCreate(Ui::WorldMapManagers::IRendererParentFrame*) {
    return nullptr;
}

}  // namespace

// Until the renderer exists the manager keeps the view's state, answers
// its host's questions and the centre for every pixel.
TEST(MmRenderManagerTest, TheEmptyManagerKeepsTheViewsState) {
    CMmTestHost host;
    Ui::WorldMapManagers::IRendererManager* manager = MmRenderManagerCreate(&host);
    ASSERT_NE(manager, nullptr);
    manager->Initialize({100, 200}, 0, {256, 256}, {33, 33, 223, 223}, 200, 1);
    EXPECT_EQ(manager->GetCenter(), (Vec2{100, 200}));
    manager->SetCenterMap({5, 6}, true);
    manager->SetZoom(0.75f, {0, 0}, false);
    manager->SetRotation(1.5f);
    manager->SetFloor(2);
    EXPECT_EQ(manager->ParentPixelsToMap({10, 10}), (Vec2{5, 6}));
    EXPECT_FLOAT_EQ(manager->GetZoom(), 0.75f);
    EXPECT_FLOAT_EQ(manager->GetRotation(), 1.5f);
    EXPECT_EQ(manager->GetFloorId(), 2);
    EXPECT_EQ(manager->GetParentFrameId(), 42u);
    EXPECT_EQ(manager->GetIconSize(), (Vec2{32, 32}));
    EXPECT_FALSE(manager->IsFullMap());
    MmRenderManagerFree(manager);
}

// A test's procedure makes the managers until null restores the program's.
TEST(MmRenderManagerTest, TestsMakeTheirOwnManagers) {
    CMmTestHost host;
    MmRenderManagerSetCreate(MmTestCreate);
    EXPECT_EQ(MmRenderManagerCreate(&host), nullptr);
    MmRenderManagerSetCreate(nullptr);
    Ui::WorldMapManagers::IRendererManager* manager = MmRenderManagerCreate(&host);
    EXPECT_NE(manager, nullptr);
    MmRenderManagerFree(manager);
}
