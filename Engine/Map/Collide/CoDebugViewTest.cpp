// The collision debug view: no debugger is ever switched on, nothing is
// opened, and timed markers are drawn into the debug model until they
// expire.

#include "Engine/Map/Collide/CoDebugView.h"

#include "Engine/Gr/GrDebugModel.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace MapCollide;

namespace {

// Counts the lines drawn into it.
class CoDebugViewTestModel final : public IGrDebugModel {
public:
    // Only counts and deletes nothing, because the model lives on the test's stack and the count
    // is what the tests read.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return refs; }
    void DrawBox(const Vec3&, const Vec3&, uint32_t, const Transform*) override {}
    void DrawCylinder(const Vec3&, float, float, uint32_t, uint32_t, const Transform*, float) override {}
    void DrawCone(const Vec3&, float, uint32_t, uint32_t, const Transform*) override {}
    // Keeps the start point and the colour and drops the end point; the tests only ask how many
    // lines arrived.
    void DrawLine(const Vec3& from, const Vec3&, uint32_t color) override { lines.push_back({from, color}); }
    void DrawGrid(const Vec3&, float, float, uint32_t, uint32_t, uint32_t, const Transform*) override {}
    void DrawSphere(const Vec3&, float, uint32_t, uint32_t) override {}
    void DrawLobe(const Vec3&, float, uint32_t, const Vec4&) override {}
    void DrawTriangle(const Vec3&, const Vec3&, const Vec3&, uint32_t) override {}
    void Clear() override { lines.clear(); }
    CIGrModel* GetModel() const override { return nullptr; }
    void SetScene(CIGrScene*) override {}
    void SetVisible(bool) override {}
    void Update() override {}
    void SetSolidMaterial(bool) override {}

    struct Line {
        Vec3 from;
        uint32_t color;
    };
    std::vector<Line> lines;
    // Starts at 1 for the test's own hold, so a view attached to the model makes it 2.
    uint32_t refs = 1;
};

// Counts directory entries, which include "." and ".." and the descriptor opendir itself uses. The
// figure is therefore too high by a fixed amount and only means something when compared with
// another call. It is 0 when the directory cannot be opened.
unsigned CoDebugViewTestOpenFiles() {
    unsigned count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

CollideDebugMarker CoDebugViewTestMarker(uint32_t type, uint32_t id, uint32_t colour, float expiry) {
    return {type, id, colour, {1, 2, 3}, {4, 5, 6}, expiry};
}

TEST(CoDebugViewTest, NoModeTurnsOnAndNothingIsOpened) {
    CCollideDebugView view;
    const std::string file = ::testing::TempDir() + "collide_capture.hkm";
    // Clears a leftover from an earlier run, so the fopen check below can only find a file made by
    // this one.
    std::remove(file.c_str());
    const std::u16string wide(file.begin(), file.end());
    // An address with no object behind it: the world is not null, so the calls cannot return 0
    // merely for lack of one, and the view must not read through it.
    auto* world = reinterpret_cast<CPhysWorld*>(uintptr_t(16));
    const unsigned before = CoDebugViewTestOpenFiles();
    EXPECT_EQ(view.Enable(DEBUG_VIEW_CAPTURE, world, nullptr), 0u);
    EXPECT_EQ(view.StartCapture(wide.c_str(), world, nullptr), 0u);
    EXPECT_EQ(view.StartServer(0, world, nullptr), 0u);
    EXPECT_EQ(view.StartServer(25001, world, nullptr), 0u);
    EXPECT_EQ(CoDebugViewTestOpenFiles(), before);
    EXPECT_EQ(std::fopen(file.c_str(), "rb"), nullptr);
    EXPECT_EQ(view.GetModeBits(), 0u);
    // Nothing to switch off; the timer bit alone comes and goes.
    EXPECT_EQ(view.Disable(DEBUG_VIEW_CAPTURE), 0u);
    view.SetTimerCapture(true);
    EXPECT_EQ(view.GetModeBits(), uint32_t(DEBUG_VIEW_TIMER_CAPTURE));
    // A mask that also names a mode which is off gives 0 and has to leave the timer bit on, since
    // the next line still expects to switch that bit off and get 1.
    EXPECT_EQ(view.Disable(DEBUG_VIEW_TIMER_CAPTURE | DEBUG_VIEW_SERVE), 0u);
    EXPECT_EQ(view.Disable(DEBUG_VIEW_TIMER_CAPTURE), 1u);
    // Ending a capture and a server that never started must be harmless and leave the mode bits at
    // 0.
    view.EndCapture();
    view.EndServer();
    EXPECT_EQ(view.GetModeBits(), 0u);
}

TEST(CoDebugViewTest, MarkersAreDrawnUntilTheyExpire) {
    CoDebugViewTestModel model;
    {
        // The inner scope destroys the view before the last check, which shows that its reference
        // to the model was given back.
        CCollideDebugView view(&model);
        EXPECT_EQ(model.refs, 2u);
        view.AddMarker(CoDebugViewTestMarker(DEBUG_MARKER_STAR, 1, 0xFF0000FFu, 0.0f));
        view.AddMarker(CoDebugViewTestMarker(DEBUG_MARKER_LINE, 2, 0xFF00FF00u, 0.1f));
        // Expiry 0: drawn once (a star of three lines), then gone.
        struct Step {
            size_t markersAfter;
            size_t linesDrawn;
        };
        // At 0.04 s the star's 3 lines and the line marker's 1 make 4, and the star goes. At 0.08
        // s the line is still short of 0.1. At 0.12 s it is drawn one last time and removed, so
        // the fourth step draws nothing.
        const Step steps[] = {{1, 4}, {1, 1}, {0, 1}, {0, 0}};
        for (const Step& s : steps) {
            model.lines.clear();
            view.Step(0.04f);
            EXPECT_EQ(view.GetMarkers().size(), s.markersAfter) << view.GetElapsed();
            EXPECT_EQ(model.lines.size(), s.linesDrawn) << view.GetElapsed();
        }
    }
    EXPECT_EQ(model.refs, 1u);
}

TEST(CoDebugViewTest, RemoveMarkersByIdOrAll) {
    CCollideDebugView view;
    // Id 1 is added twice to show that removal by id takes every match, not just the first.
    for (uint32_t id : {1u, 2u, 1u, 3u})
        view.AddMarker(CoDebugViewTestMarker(DEBUG_MARKER_LINE, id, 0, 10.0f));
    view.RemoveMarkers(1);
    ASSERT_EQ(view.GetMarkers().size(), 2u);
    for (const CollideDebugMarker& marker : view.GetMarkers())
        EXPECT_NE(marker.id, 1u);
    // Id 0 stands for all markers, so it cannot be used to remove one marker alone.
    view.RemoveMarkers(0);
    EXPECT_TRUE(view.GetMarkers().empty());
}

TEST(CoDebugViewTest, CameraGoesToTheDebugModel) {
    CoDebugViewTestModel model;
    CCollideDebugView view(&model);
    view.ShowCamera({0, 0, 0}, {0, 10, 0}, {0, 0, -1});
    // The lines are there straight after the call; unlike markers, the camera needs no Step to be
    // drawn.
    EXPECT_EQ(model.lines.size(), 2u);
}

}  // namespace
