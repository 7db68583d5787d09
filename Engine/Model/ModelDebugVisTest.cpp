/*
 * Tests what a model's debug visualisation collects and draws. The fixture builds a small two-bone
 * model from a text description and gives its visualisation a recorder in place of a real debug
 * model. A test sets display flags, draws, and then reads back the shared line lists, the
 * recorder's lines and spheres, or the texts put into a recording 2D renderer. The line lists, the
 * collected bounds and the registered 2D renderer belong to the process rather than to a model, so
 * a result has to be read before the next drawing replaces it. Tests that swap data inside a model
 * file put the old pointer back at their end.
 */
#include "Engine/Model/ModelDebugVis.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDebugModelTestUtil.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrDebugRender2d.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKArm.h"
#include "Engine/Model/ModelIKTerrain.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace NModel {
namespace {

// Root at the origin, Arm one unit up the y axis, both unturned; a rigid
// triangle on Root.
const char* const kDebugVisStickMesh = R"(
skeleton Stick
bone Root - 0 0 0
bone Arm Root 0 1 0
mesh Steel rigid material 0
bind Root
vertex 0 0 0   0 0 1  0 0
vertex 1 0 0   0 0 1  1 0
vertex 0 1 0   0 0 1  0 1
tri 0 1 2
)";
// Its material and a clip that lifts Arm to (0, 2, 0).
const char* const kDebugVisStickRest = R"(
permutation Default
material Steel - id 0 sort 1
texture -
animation Lift 1
pos Arm 0   0 2 0
pos Arm 1   0 2 0
)";

// One line read back from a list. It keeps a colour for each end because root-motion paths change
// colour along a segment, while boxes and bones use the same colour at both ends.
struct SDebugVisSegment {
    Vec3 from, to;
    uint32_t fromColor, toColor;
};

// Turns a vertex list back into segments. The list stores three vertices per line, the far end
// twice, so 36 vertices give 12 segments. The loop condition keeps an incomplete last triple from
// being read, and the remainder check after it reports one.
std::vector<SDebugVisSegment> DebugVisSegments(uint32_t list) {
    const TFArray<ModelDebugVisVertex>& lines = ModelDebugVisGetLines(list);
    std::vector<SDebugVisSegment> out;
    for (uint32_t i = 0; i + 2 < lines.Count(); i += 3) {
        const ModelDebugVisVertex& a = lines[i];
        const ModelDebugVisVertex& b = lines[i + 1];
        const ModelDebugVisVertex& c = lines[i + 2];
        EXPECT_TRUE(b.x == c.x && b.y == c.y && b.z == c.z && b.color == c.color) << "end twice";
        out.push_back({{a.x, a.y, a.z}, {b.x, b.y, b.z}, a.color, b.color});
    }
    EXPECT_EQ(lines.Count() % 3, 0u);
    return out;
}

// Compares axis by axis with a strict tolerance of 1e-4, enough for rounding in the transforms but
// far below the smallest axis length tested, about 0.025.
bool DebugVisNear(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

// Direction counts: a segment stored from B to A does not match a search from A to B. Both ends
// must carry the colour, so a fading path segment is not found here.
bool DebugVisHasSegment(const std::vector<SDebugVisSegment>& segments, const Vec3& from, const Vec3& to,
                        uint32_t color) {
    for (const SDebugVisSegment& s : segments)
        if (DebugVisNear(s.from, from) && DebugVisNear(s.to, to) && s.fromColor == color && s.toColor == color)
            return true;
    return false;
}

// Remembers the texts the labels draw.
class CDebugVisTextRecorder final : public TRefCounted<IGrDebugRender2d> {
public:
    // A label as it reached the renderer, with its position in the pixels of the 200 x 100 screen.
    struct Text {
        int32_t x, y;
        std::string text;
        uint32_t color;
    };
    void Begin(uint32_t, uint32_t, const float*) override { ++begun; }
    void Unused(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void DrawLine(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
    void DrawPie(int32_t, int32_t, float, uint32_t, const float*, const uint32_t*) override {}
    void DrawRect(int32_t, int32_t, int32_t, int32_t, uint32_t, bool) override {}
    // Narrows each UTF-16 unit to a char by a plain cast, which keeps the ASCII names and digits
    // used in these tests intact and would garble anything else.
    void DrawText(int32_t x, int32_t y, const char16_t* text, uint32_t color) override {
        std::string narrow;
        for (; *text; ++text)
            narrow += char(*text);
        texts.push_back({x, y, narrow, color});
    }
    void Render() override { ++rendered; }
    // These sizes fix the expected label positions. With the unit screen, x = 0 lands on pixel 100
    // and y = 0 on pixel 50. Every text is reported as 0 wide, so its width cannot shift an
    // expected position.
    uint32_t GetHeight() const override { return 100; }
    uint32_t GetLineHeight() const override { return 10; }
    uint32_t GetTextWidth(const char16_t*) const override { return 0; }
    uint32_t GetWidth() const override { return 200; }

    std::vector<Text> texts;
    // Counters for checking that one round of labels is wrapped in exactly one Begin and one
    // Render.
    int begun = 0, rendered = 0;
};

// View and projection that map x and y as they are: the unit square fills
// the recorder's 200 x 100 screen.
class CDebugVisUnitScreen {
public:
    // Saves both matrices before replacing them. With the range -1 to 1 on each axis, the point
    // (1, 0) lands at pixel (200, 50) and (0, 1) at pixel (100, 0), since y runs downwards on the
    // screen.
    CDebugVisUnitScreen() {
        GrTransPush(GR_TRANSFORM_VIEW);
        GrTransPush(GR_TRANSFORM_PROJECTION);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransOrtho(GR_TRANSFORM_PROJECTION, GrRect{-1, -1, 1, 1}, 0.1f, 10.0f);
    }
    // Gives back one level of each stack, so the transforms of the surrounding code return even
    // when an assertion leaves the test early.
    ~CDebugVisUnitScreen() {
        GrTransPop(GR_TRANSFORM_PROJECTION, 1);
        GrTransPop(GR_TRANSFORM_VIEW, 1);
    }
    // Not copyable, because the destructor of a copy would pop levels that it had not pushed.
    CDebugVisUnitScreen(const CDebugVisUnitScreen&) = delete;
    CDebugVisUnitScreen& operator=(const CDebugVisUnitScreen&) = delete;
};

// Base fixture: a finalised model from Description(), with a visualisation that draws into
// m_recorder. Derived fixtures replace the description to get other meshes and clips.
class ModelDebugVisTest : public CModelTest {
protected:
    // Called from SetUp and not from a constructor, so the override of a derived fixture takes
    // effect.
    virtual std::string Description() const { return std::string(kDebugVisStickMesh) + kDebugVisStickRest; }
    void SetUp() override {
        CModelTest::SetUp();
        m_model = Finalized(Put(u"Models/DebugVisStick.modl", Description()));
        m_recorder = new CGrDebugModelRecorder;
        // The fixture's own reference, given back in TearDown, so tests may read the recorder
        // until then.
        m_recorder->AddRef();
        m_model->m_debugVis = ModelDebugVisCreate(m_model, m_recorder);
    }
    void TearDown() override {
        // Label tests register their recorder for the whole process and then release it. Clearing
        // the registration here keeps later label drawing away from it.
        ModelDebugVisSetRender2d(nullptr);
        // The model goes before the recorder, since its visualisation was created with that
        // recorder.
        m_model->Release();
        m_recorder->Release();
        CModelTest::TearDown();
    }
    // Replaces the display flags instead of adding to them, so Draw(0) switches off whatever an
    // earlier call had switched on.
    void Draw(uint32_t flags) {
        m_model->m_debugVis->SetDisplayFlags(flags);
        m_model->DebugVisDraw();
    }

    CModel* m_model = nullptr;
    CGrDebugModelRecorder* m_recorder = nullptr;
};

// Checks the plain skeleton with both axis lengths. The second case also shows that a drawing
// starts from empty lists: the count is 7 again and not 14.
TEST_F(ModelDebugVisTest, SkeletonJoinsBonesToParentsAndDrawsAxes) {
    struct Case {
        uint32_t flags;
        float axis;
    };
    for (const Case& c : {Case{MODEL_DEBUG_VIS_SKELETON, 1.0f},
                          Case{MODEL_DEBUG_VIS_SKELETON | MODEL_DEBUG_VIS_SHORT_AXES, 0.025400052f}}) {
        Draw(c.flags);
        const std::vector<SDebugVisSegment> segments = DebugVisSegments(MODEL_DEBUG_VIS_LINES);
        const Vec3 arm = {0, 1, 0};
        // The bone's line to its parent and its z axis are both blue and differ in alpha, 255
        // against 160, so the exact colour tells them apart.
        EXPECT_TRUE(DebugVisHasSegment(segments, arm, {0, 0, 0}, ModelDebugVisColor(0, 0, 255, 255)));
        // An axis runs from the bone's position along its own direction. Arm is unturned at (0, 1,
        // 0), so its x axis ends at (1, 1, 0), or at about (0.025, 1, 0) with short axes.
        EXPECT_TRUE(DebugVisHasSegment(segments, arm, {c.axis, 1, 0}, ModelDebugVisColor(255, 0, 0, 160)));
        EXPECT_TRUE(DebugVisHasSegment(segments, arm, {0, 1 + c.axis, 0}, ModelDebugVisColor(0, 255, 0, 160)));
        EXPECT_TRUE(DebugVisHasSegment(segments, {0, 0, 0}, {0, 0, c.axis}, ModelDebugVisColor(0, 0, 255, 160)));
        // One parent segment and six axes.
        EXPECT_EQ(segments.size(), 7u) << c.flags;
        // Skeleton lines go into the ordinary list and leave the path list empty.
        EXPECT_TRUE(ModelDebugVisGetLines(MODEL_DEBUG_VIS_PATH_LINES).Count() == 0);
    }
}

// Plays the same clip on two layers, so the model's pose and both layer poses coincide and the
// colour alone separates the three skeletons.
TEST_F(ModelDebugVisTest, EachLayerPoseDrawsInTheNextColour) {
    for (uint32_t layer : {4u, 5u}) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr("Lift"));
        m_model->PlayAnimation(layer, &request);
    }
    Draw(MODEL_DEBUG_VIS_SKELETON | MODEL_DEBUG_VIS_LAYER_SKELETONS);
    // Layer poses are numbered by their place among the playing layers: layers 4 and 5 give poses
    // 0 and 1, and there is no pose 2.
    ASSERT_NE(m_model->m_debugVis->GetLayerPose(1), nullptr);
    EXPECT_EQ(m_model->m_debugVis->GetLayerPose(2), nullptr);
    const std::vector<SDebugVisSegment> segments = DebugVisSegments(MODEL_DEBUG_VIS_LINES);
    // Lift holds Arm at (0, 2, 0), so each skeleton has the same parent line, once in blue, once
    // in green and once in red.
    for (uint32_t color : {ModelDebugVisColor(0, 0, 255, 255), ModelDebugVisColor(0, 255, 0, 255),
                           ModelDebugVisColor(255, 0, 0, 255)})
        EXPECT_TRUE(DebugVisHasSegment(segments, {0, 2, 0}, {0, 0, 0}, color)) << std::hex << color;
    // Three skeletons of one parent line and six axes, 21 segments in all.
    EXPECT_EQ(segments.size(), 3 * 7u);

    // Without the layer flag the count falls back to a single skeleton, although both clips are
    // still playing.
    Draw(MODEL_DEBUG_VIS_SKELETON);
    EXPECT_EQ(DebugVisSegments(MODEL_DEBUG_VIS_LINES).size(), 7u);
    // Takes the model off the list its animate link is on before TearDown releases it.
    m_model->m_animateLink.Unlink();
}

// Checks the path from collected lines to the render model: the compute of the line model collects
// the lines when called and fills the dynamic vertex sets.
TEST_F(ModelDebugVisTest, LineModelHoldsTheListsAndDrawsThroughItsCompute) {
    CModelDebugVis* vis = m_model->m_debugVis;
    ASSERT_NE(vis->GetLineModel(), nullptr);
    TFArray<CIGrModel*> models;
    vis->AppendRenderModels(&models);
    ASSERT_EQ(models.Count(), 1u) << "the recorder has no model of its own";
    EXPECT_EQ(models[0], vis->GetLineModel());

    // Sets the flags without drawing, so the lines compared below come from the compute callback.
    vis->SetDisplayFlags(MODEL_DEBUG_VIS_BOUNDS);
    // The reference obtained here is given back by DecRef once the callback has run.
    CIGrCompute* compute = GrModelGetCompute(vis->GetLineModel());
    ASSERT_NE(compute, nullptr);
    // Calls the callback directly, in the place of the renderer, with the user data stored beside
    // it.
    compute->m_callback(compute->m_userData);
    compute->DecRef();
    const GrAppDynasetWin* lines = vis->GetLineSet(MODEL_DEBUG_VIS_LINES)->m_data;
    // A box has 12 edges of three vertices each, which makes 36. ASSERT ends the test on another
    // count, before the memcmp reads that many vertices.
    ASSERT_EQ(lines->vertexCount, 36u);
    const TFArray<ModelDebugVisVertex>& collected = ModelDebugVisGetLines(MODEL_DEBUG_VIS_LINES);
    EXPECT_EQ(std::memcmp(lines->vertices, collected.Ptr(), 36 * sizeof(ModelDebugVisVertex)), 0);
    EXPECT_EQ(vis->GetLineSet(MODEL_DEBUG_VIS_PATH_LINES)->m_data->vertexCount, 0u);
}

// An empty list (no root-motion paths) leaves its set unlocked, so the next
// drawing uploads again.
TEST_F(ModelDebugVisTest, DrawingAgainUploadsTheListsAgain) {
    CAssertCatcher asserts;
    Draw(MODEL_DEBUG_VIS_SKELETON);
    Draw(MODEL_DEBUG_VIS_BOUNDS);
    // Compared with an empty list rather than tested for emptiness, so a failure prints the texts
    // of the asserts that were raised.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{});
    // The skeleton would leave 7 * 3 = 21 vertices and the box leaves 36, so this count shows that
    // the second upload replaced the first.
    EXPECT_EQ(m_model->m_debugVis->GetLineSet(MODEL_DEBUG_VIS_LINES)->m_data->vertexCount, 36u);
    EXPECT_EQ(m_model->m_debugVis->GetLineSet(MODEL_DEBUG_VIS_PATH_LINES)->m_data->vertexCount, 0u);
}

// Follows a visualisation through its life on the model: no flags destroy it and leave a null
// pointer, and flags create a new one that already holds them.
TEST_F(ModelDebugVisTest, SetDebugVisCreatesDrawsAndDestroys) {
    m_model->SetDebugVis(0);
    EXPECT_EQ(m_model->m_debugVis, nullptr);
    m_model->SetDebugVis(MODEL_DEBUG_VIS_BOUNDS);
    ASSERT_NE(m_model->m_debugVis, nullptr);
    EXPECT_EQ(m_model->m_debugVis->GetDisplayFlags(), MODEL_DEBUG_VIS_BOUNDS);
    // The test makes no Draw call of its own before counting the twelve box edges.
    EXPECT_EQ(DebugVisSegments(MODEL_DEBUG_VIS_LINES).size(), 12u);
    m_model->DebugVisSet(42);
    EXPECT_EQ(m_model->m_debugVis->GetMode(), 42u);
}

// A model without bones must get through the skeleton and sphere drawing without giving the
// recorder a sphere.
TEST_F(ModelDebugVisTest, ModelWithoutSkeletonDrawsNothing) {
    CModel* empty = ModelTestNewEmpty();
    CGrDebugModelRecorder* recorder = new CGrDebugModelRecorder;
    recorder->AddRef();
    // This visualisation is not stored in the model's m_debugVis, so the test destroys it itself,
    // before releasing the recorder and the model it was created with.
    CModelDebugVis* vis = ModelDebugVisCreate(empty, recorder);
    vis->SetDisplayFlags(MODEL_DEBUG_VIS_SKELETON | MODEL_DEBUG_VIS_SPHERE);
    vis->Draw();
    EXPECT_TRUE(recorder->spheres.empty());
    ModelDebugVisDestroy(vis);
    recorder->Release();
    empty->Release();
}

// The sphere is handed to the debug model and adds nothing to the line lists, which is why the
// test looks in the recorder.
TEST_F(ModelDebugVisTest, SphereGoesThroughTheDebugModel) {
    Draw(MODEL_DEBUG_VIS_SPHERE);
    Vec3 centre;
    float radius = 0;
    m_model->GetBoundingSphere(&centre, &radius);
    ASSERT_EQ(m_recorder->spheres.size(), 1u);
    EXPECT_TRUE(DebugVisNear(m_recorder->spheres[0].centre, centre));
    // The radius is compared exactly, since it should arrive just as GetBoundingSphere reported
    // it.
    EXPECT_EQ(m_recorder->spheres[0].radius, radius);
    EXPECT_EQ(m_recorder->spheres[0].color, ModelDebugVisColor(0, 0, 255, 64));
    EXPECT_EQ(ModelDebugVisGetLines(MODEL_DEBUG_VIS_LINES).Count(), 0u);
}

// Besides the 12 edges, the bounds collected while drawing must equal the model's own, as the box
// is the sole thing drawn.
TEST_F(ModelDebugVisTest, BoundsFlagDrawsTheModelBoundsBox) {
    Draw(MODEL_DEBUG_VIS_BOUNDS);
    Vec3 min, max;
    m_model->GetBounds(&min, &max);
    EXPECT_EQ(DebugVisSegments(MODEL_DEBUG_VIS_LINES).size(), 12u);
    EXPECT_TRUE(DebugVisNear(ModelDebugVisGetBounds().min, min));
    EXPECT_TRUE(DebugVisNear(ModelDebugVisGetBounds().max, max));
}

// The render model has a compute in both rounds, so the second box depends on MODEL_FLAG_COMPUTE:
// 12 edges without the flag, 24 with it.
TEST_F(ModelDebugVisTest, BoundsFlagAddsTheRendererBoundsWithACompute) {
    CIGrCompute* compute = GrComputeCreate(CModel::AnimateCallback, m_model, 0);
    GrModelSetCompute(m_model->m_model, compute);
    compute->DecRef();
    // Larger than the model's own box, so an edge at -2 can come from nowhere but the renderer's
    // bounds.
    GrModelSetComputeBounds(m_model->m_model, {-2, -2, -2}, {3, 3, 3});
    for (bool flagged : {false, true}) {
        if (flagged)
            m_model->m_flags |= MODEL_FLAG_COMPUTE;
        Draw(MODEL_DEBUG_VIS_BOUNDS);
        const std::vector<SDebugVisSegment> segments = DebugVisSegments(MODEL_DEBUG_VIS_LINES);
        EXPECT_EQ(segments.size(), flagged ? 24u : 12u);
        // One bottom edge along x stands for the second box. It must be there with the flag and
        // absent without it.
        EXPECT_EQ(DebugVisHasSegment(segments, {-2, -2, -2}, {3, -2, -2}, ModelDebugVisColor(175, 175, 255, 96)),
                  flagged);
    }
    // Undoes the setup before TearDown, as the compute carries the model as its user data.
    GrModelSetCompute(m_model->m_model, nullptr);
    m_model->m_flags &= ~MODEL_FLAG_COMPUTE;
    m_model->m_animateLink.Unlink();
}

// Adds a box of 1 x 2 x 3 directly to a list, moved by (10, 20, 30). It needs no model and
// therefore no fixture.
TEST(ModelDebugVisBoxTest, BoxEdgesFollowTheTransform) {
    Transform moved;
    MathTransformTranslation(&moved, {10, 20, 30});
    // The lines and bounds an earlier test of the process collected stay
    // until the next draw: the box adds to them.
    const uint32_t before = ModelDebugVisGetLines(MODEL_DEBUG_VIS_PATH_LINES).Count();
    // Taken before the box is added, because adding can grow the collected bounds and the
    // comparison at the end needs the old maximum.
    const Vec3 grown = ModelDebugVisGetBounds().max;
    ModelDebugVisAddBox(MODEL_DEBUG_VIS_PATH_LINES, {0, 0, 0}, {1, 2, 3}, 7, &moved);
    const std::vector<SDebugVisSegment> all = DebugVisSegments(MODEL_DEBUG_VIS_PATH_LINES);
    // Skips the segments that were there before. The earlier count is in vertices, three to a
    // segment, so 36 old vertices mean skipping 12 segments.
    const std::vector<SDebugVisSegment> box(all.begin() + before / 3, all.end());
    ASSERT_EQ(box.size(), 12u);
    float length = 0;
    for (const SDebugVisSegment& s : box) {
        const Vec3 d = s.to - s.from;
        length += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The colour is passed on as a plain number and must reach each vertex unchanged.
        EXPECT_EQ(s.fromColor, 7u);
    }
    // Four edges of each side length.
    EXPECT_NEAR(length, 4.0f * (1 + 2 + 3), 1e-4f);
    EXPECT_TRUE(DebugVisHasSegment(box, {10, 20, 30}, {11, 20, 30}, 7));
    // The corner (1, 2, 0) moves to (11, 22, 30), and the edge to (1, 2, 3) rises from there to z
    // = 33.
    EXPECT_TRUE(DebugVisHasSegment(box, {11, 22, 30}, {11, 22, 33}, 7));
    // The bounds are a running union. Each axis ends at the larger of the old maximum and the
    // moved corner (11, 22, 33).
    EXPECT_TRUE(DebugVisNear(ModelDebugVisGetBounds().max,
                             {std::max(grown.x, 11.0f), std::max(grown.y, 22.0f), std::max(grown.z, 33.0f)}));
}

// A collision mesh of two faces over four vertices: the first good, the
// second naming vertex 9.
class ModelDebugVisCollisionTest : public ModelDebugVisTest {
protected:
    // Builds the collision data inside m_heap, with or without one surface number per face.
    const ModelFileCollisionV10* MakeCollision(bool withSurfaces) {
        auto* collision = ModelFileNew<ModelFileCollisionV10>(&m_heap);
        ModelCollisionMeshV10* mesh = ModelFileNewArray(&m_heap, &collision->meshes, 1);
        const float vertices[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        ModelFileCopyArray(&m_heap, &mesh->vertices, vertices, 4);
        // Two triangles of three indices. Index 9 lies past the four vertices, so the second face
        // must be rejected as a whole.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 9};
        ModelFileCopyArray(&m_heap, &mesh->indices, indices, 6);
        if (withSurfaces) {
            // One entry per face: 7 belongs to the good face and decides the colour that is
            // checked.
            const uint8_t surfaces[2] = {7, 0};
            ModelFileCopyArray(&m_heap, &mesh->surfaces, surfaces, 2);
        }
        return collision;
    }

    // A member rather than a local, because the model's file points into it while the test runs.
    // It also outlives TearDown when an assertion ends a test early.
    NPackFile::CRecordHeap m_heap;
};

// The good face comes out yellow with its surface number 7 and red when the mesh stores no
// surfaces.
TEST_F(ModelDebugVisCollisionTest, FacesAreColouredBySurfaceAndBadFacesSkipped) {
    struct Case {
        bool withSurfaces;
        uint32_t color;
    };
    Transform moved;
    MathTransformTranslation(&moved, {5, 0, 0});
    m_model->SetTransform(moved);
    CModelFile* file = m_model->m_geomFiles[0];
    const ModelFileCollisionV10* saved = file->m_collisionData;
    for (const Case& c : {Case{true, ModelDebugVisColor(255, 255, 0, 255)}, Case{false, ModelDebugVisColor(255, 0, 0, 255)}}) {
        file->m_collisionData = MakeCollision(c.withSurfaces);
        // A new catcher for each case, so each drawing has to raise the assert about the bad index
        // itself.
        CAssertCatcher asserts;
        Draw(MODEL_DEBUG_VIS_COLLISION);
        EXPECT_TRUE(asserts.Saw("c < mesh.vertexCount"));
        const std::vector<SDebugVisSegment> segments = DebugVisSegments(MODEL_DEBUG_VIS_LINES);
        // Three edges of the good face. The bad one adds none, not even the edge between its two
        // valid corners.
        ASSERT_EQ(segments.size(), 3u);
        // The model stands at (5, 0, 0), so the edge from (0, 0, 0) to (1, 0, 0) is expected from
        // x = 5 to x = 6.
        EXPECT_TRUE(DebugVisHasSegment(segments, {5, 0, 0}, {6, 0, 0}, c.color));
        EXPECT_TRUE(DebugVisHasSegment(segments, {6, 0, 0}, {5, 1, 0}, c.color));
        EXPECT_TRUE(DebugVisHasSegment(segments, {5, 1, 0}, {5, 0, 0}, c.color));
    }
    file->m_collisionData = saved;
}

// Root motion of the playing clip in its bank file: three positions over
// keys 0, 0.5 and 1, a record of another clip, and one of two keys but a
// single position.
TEST_F(ModelDebugVisTest, RootMotionPathsFollowThePlayingClip) {
    ASSERT_NE(m_model->m_animationBanks, nullptr);
    CModelFile* bankFile = m_model->m_animationBanks->bankModelFile;
    ASSERT_NE(bankFile, nullptr);
    NPackFile::CRecordHeap heap;
    auto* data = ModelFileNew<ModelFileRootMotion>(&heap);
    // One record that fits the clip, one for another clip, and one that fits but has fewer
    // positions than keys. Just the first may be drawn.
    ModelRootMotion* records = ModelFileNewArray(&heap, &data->rootMotions, 3);
    const Token64 lift = Token64FromStr("Lift");
    const Token64 other = Token64FromStr("Other");
    const float keys[3] = {0, 0.5f, 1};
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    std::memcpy(&records[0].sequence, &lift, sizeof(lift));
    ModelFileCopyArray(&heap, &records[0].keys, keys, 3);
    ModelFileCopyArray(&heap, &records[0].posValues, positions, 3);
    std::memcpy(&records[1].sequence, &other, sizeof(other));
    ModelFileCopyArray(&heap, &records[1].keys, keys, 3);
    ModelFileCopyArray(&heap, &records[1].posValues, positions, 3);
    std::memcpy(&records[2].sequence, &lift, sizeof(lift));
    ModelFileCopyArray(&heap, &records[2].keys, keys, 2);
    ModelFileCopyArray(&heap, &records[2].posValues, positions, 1);
    const ModelFileRootMotion* saved = bankFile->m_rootMotionData;
    bankFile->m_rootMotionData = data;

    // With no clip playing there is no sequence to look up, so the path list stays empty although
    // the records are in place.
    Draw(MODEL_DEBUG_VIS_ROOT_MOTION);
    EXPECT_TRUE(DebugVisSegments(MODEL_DEBUG_VIS_PATH_LINES).empty()) << "nothing plays";
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, lift);
    m_model->PlayAnimation(0, &request);
    Draw(MODEL_DEBUG_VIS_ROOT_MOTION);
    const std::vector<SDebugVisSegment> path = DebugVisSegments(MODEL_DEBUG_VIS_PATH_LINES);
    // Three positions make two segments. The other clip's record would have added two more.
    ASSERT_EQ(path.size(), 2u);
    const uint32_t white = ModelDebugVisColor(255, 255, 255, 255), red = ModelDebugVisColor(255, 0, 0, 255);
    // The path is spread out along z as it advances: the position (1, 0, 0) at key 0.5 appears at
    // z = -6, and (1, 2, 0) at key 1 at z = -12.
    EXPECT_TRUE(DebugVisNear(path[0].from, {0, 0, 0}) && DebugVisNear(path[0].to, {1, 0, -6}));
    EXPECT_TRUE(DebugVisNear(path[1].from, {1, 0, -6}) && DebugVisNear(path[1].to, {1, 2, -12}));
    // The last segment fades from white to red, so the colour shows which end of the path is the
    // finish.
    EXPECT_EQ(path[1].fromColor, white);
    EXPECT_EQ(path[1].toColor, red);
    EXPECT_TRUE(ModelDebugVisGetLines(MODEL_DEBUG_VIS_LINES).Count() == 0);
    // The records live in a heap local to this test, so the file must get its old pointer back
    // before the heap goes out of scope.
    bankFile->m_rootMotionData = saved;
    m_model->m_animateLink.Unlink();
}

// Covers bone labels called directly with a filter, bone labels drawn through the registered
// renderer, and vertex labels.
TEST_F(ModelDebugVisTest, ScreenLabelsFollowTheFilterAndRegistration) {
    const CDebugVisUnitScreen screen;
    CDebugVisTextRecorder* texts = new CDebugVisTextRecorder;
    texts->AddRef();
    // The filter ignores case: "AR" finds "arm" but not "root". The flag before it adds the bone's
    // index in brackets.
    m_model->DebugVisCall2(texts, true, "AR");
    ASSERT_EQ(texts->texts.size(), 1u);
    EXPECT_EQ(texts->texts[0].text, "arm[1]");
    EXPECT_EQ(texts->texts[0].color, ModelDebugVisColor(255, 255, 255, 128));

    ModelDebugVisSetRender2d(texts);
    texts->texts.clear();
    // Drawing with the label flag registers the model, and the labels themselves appear in the
    // separate call that follows.
    Draw(MODEL_DEBUG_VIS_BONE_LABELS);
    ModelDebugVisDrawLabels();
    EXPECT_EQ(texts->begun, 1);
    EXPECT_EQ(texts->rendered, 1);
    std::vector<std::string> drawn;
    // Joins text and position into one string, so a single comparison checks names, places and
    // drawing order.
    for (const auto& t : texts->texts)
        drawn.push_back(t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y));
    // Tokens read back in lower case; Arm's cell (row 0) comes first in the column.
    EXPECT_EQ(drawn, (std::vector<std::string>{"arm@100,0", "root@100,50"}));

    // The stick's triangle: (0, 0), (1, 0) and (0, 1), with its first
    // corner on the root's cell.
    texts->texts.clear();
    // Labels the mesh's vertices. Vertex 2 at (0, 1, 0) is in the top row and comes first,
    // followed by vertices 0 and 1 in the row at y = 50.
    m_model->DebugVisCall1(texts);
    drawn.clear();
    for (const auto& t : texts->texts)
        drawn.push_back(t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y));
    EXPECT_EQ(drawn, (std::vector<std::string>{"2[0]@100,0", "0[0]@100,50", "1[0]@200,50"}));
    // A vertex count past the stored bytes labels only what is stored.
    const ModelMeshGeometry* geometry = m_model->m_geomFiles[0]->m_geomData->meshes.Data()[0].Get()->geometry.Get();
    // Overwrites the count inside the loaded file data, so the labelling has to limit itself by
    // the bytes really stored.
    auto* storedCount = const_cast<uint32_t*>(&geometry->verts.vertexCount);
    uint32_t savedCount;
    std::memcpy(&savedCount, storedCount, sizeof(savedCount));
    const uint32_t tooMany = 1000;
    std::memcpy(storedCount, &tooMany, sizeof(tooMany));
    texts->texts.clear();
    m_model->DebugVisCall1(texts);
    // The true count goes back straight after the drawing and before the check, so nothing later
    // sees the count of 1000.
    std::memcpy(storedCount, &savedCount, sizeof(savedCount));
    EXPECT_EQ(texts->texts.size(), 3u);

    texts->texts.clear();
    // Drawing without the label flag takes the model out of the registration, so the next round of
    // labels is empty.
    Draw(0);
    ModelDebugVisDrawLabels();
    EXPECT_TRUE(texts->texts.empty());
    texts->Release();
}

// The view's model service draws the registered models' bone labels once a
// frame into the shared 2D renderer.
TEST_F(ModelDebugVisTest, TheModelServiceDrawsTheBoneLabels) {
    const CDebugVisUnitScreen screen;
    CDebugVisTextRecorder* texts = new CDebugVisTextRecorder;
    texts->AddRef();
    ModelDebugVisSetRender2d(texts);
    // Registers the model. The service call below then has to produce one Begin, one Render and
    // both bone names.
    Draw(MODEL_DEBUG_VIS_BONE_LABELS);
    ModelServiceGet()->DrawDebugLabels();
    EXPECT_EQ(texts->begun, 1);
    EXPECT_EQ(texts->rendered, 1);
    EXPECT_EQ(texts->texts.size(), 2u) << "root and arm";
    texts->Release();
}

// The filter is matched against the entry as drawn: with the index shown,
// its "[index]" suffix is part of what the filter may match.
TEST_F(ModelDebugVisTest, TheLabelFilterSeesTheIndexSuffix) {
    const CDebugVisUnitScreen screen;
    // "M[1" spans the end of the name and the start of the suffix, so it finds arm[1] with the
    // index shown and nothing without it. "]" fits both labels, which come out from the top row
    // down.
    const struct {
        bool showIndex;
        const char* filter;
        std::vector<std::string> drawn;
    } kCases[] = {
        {true, "M[1", {"arm[1]"}},
        {true, "[0]", {"root[0]"}},
        {true, "]", {"arm[1]", "root[0]"}},
        {false, "M[1", {}},
        {false, "ROO", {"root"}},
    };
    CDebugVisTextRecorder* texts = new CDebugVisTextRecorder;
    texts->AddRef();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.filter);
        // One recorder serves all cases, so the texts of the case before are dropped first.
        texts->texts.clear();
        m_model->DebugVisCall2(texts, c.showIndex, c.filter);
        std::vector<std::string> drawn;
        for (const auto& t : texts->texts)
            drawn.push_back(t.text);
        EXPECT_EQ(drawn, c.drawn);
    }
    texts->Release();
}

// The stick with a sleeve skinned to Arm (its box from (0, 1, 0) to (1, 1.5,
// 1) at rest) and a clip Wave01, whose token carries a number.
const char* const kDebugVisSleeve = R"(
mesh Sleeve skinned material 0
bind Arm
vertex 0 1 0     0 0 1  0 0   0 1
vertex 1 1 0     0 0 1  1 0   0 1
vertex 0 1.5 1   0 0 1  0 1   0 1
tri 0 1 2
)";
// Wave01 keeps Arm at its rest position (0, 1, 0), so playing it changes the collision test's
// result through the collision keys and not through the bones.
const char* const kDebugVisWave = R"(
animation Wave01 1
pos Arm 0   0 1 0
)";

// The same fixture on a model with a second, skinned mesh and a second clip.
class ModelDebugVisSleeveTest : public ModelDebugVisTest {
protected:
    std::string Description() const override {
        // The sleeve goes between the two halves of the stick's text: after the skeleton that
        // names Arm, and before the permutation and material.
        return std::string(kDebugVisStickMesh) + kDebugVisSleeve + kDebugVisStickRest + kDebugVisWave;
    }

    // Starts a clip on layer 0 and places it at the given time. It returns null after reporting a
    // failure when no control came back, so callers must check before using the result.
    IAnimationControl* Play(const char* clip, float localTime) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr(clip));
        IAnimationControl* control = nullptr;
        m_model->PlayAnimation(0, &request, &control);
        EXPECT_NE(control, nullptr) << clip;
        if (control)
            control->SetLocalTime(localTime);
        return control;
    }
};

// Each bone binding's box through its bone: the rigid mesh's on Root (a
// point: its vertices weigh on no bone) stays, the sleeve's follows Arm up
// by one when Lift lifts it.
TEST_F(ModelDebugVisSleeveTest, BindingBoxesFollowTheirBones) {
    const uint32_t box = ModelDebugVisColor(255, 255, 255, 64);
    Draw(MODEL_DEBUG_VIS_BONE_BOXES);
    std::vector<SDebugVisSegment> segments = DebugVisSegments(MODEL_DEBUG_VIS_LINES);
    // Two bindings of 12 edges each. The box on Root has shrunk to a point but still adds its 12
    // edges, each of zero length.
    EXPECT_EQ(segments.size(), 24u);
    EXPECT_TRUE(DebugVisHasSegment(segments, {0, 0, 0}, {0, 0, 0}, box));
    EXPECT_TRUE(DebugVisHasSegment(segments, {0, 1, 0}, {1, 1, 0}, box));
    EXPECT_TRUE(DebugVisHasSegment(segments, {0, 1, 1}, {0, 1.5f, 1}, box));

    // Lift has the same position in both of its frames, so the exact time does not matter here.
    Play("Lift", 0.5f);
    Draw(MODEL_DEBUG_VIS_BONE_BOXES);
    segments = DebugVisSegments(MODEL_DEBUG_VIS_LINES);
    EXPECT_EQ(segments.size(), 24u);
    EXPECT_TRUE(DebugVisHasSegment(segments, {0, 0, 0}, {0, 0, 0}, box)) << "Root stays";
    // Arm rises from y = 1 to y = 2 and the sleeve's box goes with it: its bottom edge moves to y
    // = 2 and its top from 1.5 to 2.5.
    EXPECT_TRUE(DebugVisHasSegment(segments, {0, 2, 0}, {1, 2, 0}, box));
    EXPECT_TRUE(DebugVisHasSegment(segments, {0, 2, 1}, {0, 2.5f, 1}, box));
    // The box must have moved, not been drawn a second time beside its old place.
    EXPECT_FALSE(DebugVisHasSegment(segments, {0, 1, 0}, {1, 1, 0}, box));

    Draw(MODEL_DEBUG_VIS_SKELETON);
    for (const SDebugVisSegment& s : DebugVisSegments(MODEL_DEBUG_VIS_LINES))
        EXPECT_NE(s.fromColor, box) << "no boxes without the flag";
    m_model->m_animateLink.Unlink();
}

// A collision face moved by the animated object of the clip that plays: its
// keys (2, 0, 0) unturned at 0.25 s and (6, 0, 0) turned a quarter about z
// at 0.75 s, held outside them; a numbered clip without an animation of its
// own takes its base token's ("Wave", (0, 0, 20)). The model stands at
// (0, 100, 0).
TEST_F(ModelDebugVisSleeveTest, AnimatedCollisionFollowsThePlayingClipsKeys) {
    NPackFile::CRecordHeap heap;
    auto* collision = ModelFileNew<ModelFileCollisionV10>(&heap);
    ModelCollisionMeshV10* mesh = ModelFileNewArray(&heap, &collision->meshes, 1);
    const float vertices[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ModelFileCopyArray(&heap, &mesh->vertices, vertices, 3);
    const uint16_t indices[3] = {0, 1, 2};
    ModelFileCopyArray(&heap, &mesh->indices, indices, 3);
    // The sine and cosine of 45 degrees. As z and w of a quaternion they give a turn of 90 degrees
    // about z.
    const float turn = std::sqrt(0.5f);
    struct Animation {
        const char* clip;
        std::vector<ModelCollisionKeyFrameV10> keys;
    };
    std::vector<Animation> animations = {
        {"Lift", {{0.25f, {2, 0, 0}, {0, 0, 0, 1}}, {0.75f, {6, 0, 0}, {0, 0, turn, turn}}}},
        {"Wave", {{0.0f, {0, 0, 20}, {0, 0, 0, 1}}}},
    };
    // Puts the records in the order of their tokens, which need not be the order of the clip
    // names.
    std::sort(animations.begin(), animations.end(), [](const Animation& a, const Animation& b) {
        return Token64FromStr(a.clip) < Token64FromStr(b.clip);
    });
    ModelCollisionAnimationV10* records = ModelFileNewArray(&heap, &collision->animations, 2);
    for (uint32_t i = 0; i < 2; ++i) {
        records[i].animation = Token64FromStr(animations[i].clip);
        ModelCollisionAnimatedObjectV10* object = ModelFileNewArray(&heap, &records[i].objects, 1);
        // The valid shape 0 is listed beside one that does not exist, and the drawing must still
        // give exactly the three edges of shape 0.
        const uint32_t shapes[] = {0, 5};  // shape 5 is no mesh
        ModelFileCopyArray(&heap, &object->shapeIndices, shapes, 2);
        ModelFileCopyArray(&heap, &object->keyFrames, animations[i].keys.data(),
                           uint32_t(animations[i].keys.size()));
    }
    CModelFile* file = m_model->m_geomFiles[0];
    const ModelFileCollisionV10* saved = file->m_collisionData;
    file->m_collisionData = collision;
    Transform placed;
    MathTransformTranslation(&placed, {0, 100, 0});
    // The key's movement comes first and the model's transform after it, so 100 is added to each
    // expected y.
    m_model->SetTransform(placed);
    const uint32_t red = ModelDebugVisColor(255, 0, 0, 255);
    // At 0.5 s Lift is halfway between its keys: position (4, 0, 0) and a turn of 45 degrees, so
    // the corner (1, 0, 0) goes to about (4.707, 100.707, 0). At 0.1 s the first key holds, and at
    // 0.9 s the last, where the same corner is turned to (6, 101, 0).
    struct Case {
        const char* clip;  // null: nothing plays
        float time;
        Vec3 a, b;  // where the face's first two corners go
    } kCases[] = {
        {nullptr, 0.0f, {0, 100, 0}, {1, 100, 0}},
        {"Lift", 0.1f, {2, 100, 0}, {3, 100, 0}},
        {"Lift", 0.5f, {4, 100, 0}, {4 + std::sqrt(0.5f), 100 + std::sqrt(0.5f), 0}},
        {"Lift", 0.9f, {6, 100, 0}, {6, 101, 0}},
        {"Wave01", 0.5f, {0, 100, 20}, {1, 100, 20}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.clip ? c.clip : "nothing");
        SCOPED_TRACE(c.time);
        IAnimationControl* control = c.clip ? Play(c.clip, c.time) : nullptr;
        Draw(MODEL_DEBUG_VIS_COLLISION);
        const std::vector<SDebugVisSegment> segments = DebugVisSegments(MODEL_DEBUG_VIS_LINES);
        ASSERT_EQ(segments.size(), 3u);
        EXPECT_TRUE(DebugVisHasSegment(segments, c.a, c.b, red))
            << segments[0].from.x << "," << segments[0].from.y << "," << segments[0].from.z << " -> "
            << segments[0].to.x << "," << segments[0].to.y << "," << segments[0].to.z;
        // Stops the clip with a time of zero and advances by no time, so the next case starts
        // without it.
        if (control)
            control->Stop(0.0f);
        m_model->AdvanceAnimation(0.0f, false);
    }
    // The collision data is in a local heap, so the file's pointer is restored before that heap is
    // destroyed.
    file->m_collisionData = saved;
    m_model->m_animateLink.Unlink();
}

// The inverse-kinematics state through the debug model: the terrain
// orientation's probe ray and ground normal with flag 0, the aim chain, its
// line to the target and the target with flag 1, and an enabled arm's
// chain, target and palm direction.
TEST_F(ModelDebugVisTest, InverseKinematicsDrawThroughTheDebugModel) {
    // Fills the state by hand instead of running the solvers, so each expected line follows from
    // the values set here and the structures' initial ones.
    ModelIKComponent* ikc = m_model->EnsureIKComponent();
    ikc->m_terrainOrientData = new ModelIKTerrainOrientData;
    ModelIKTerrainOrientData& terrain = *ikc->m_terrainOrientData;
    terrain.state = TERRAIN_ORIENT_ON;
    terrain.probeOffsets.Add(Vec3{1, 0, 0});
    terrain.probeWeights.Add(1.0f);
    ikc->ikData = ModelIKDataCreate(m_model);
    ModelIKData& ik = *ikc->ikData;
    // The foot flag stays off, so no leg lines or ankle probe spheres are expected.
    ik.flags = IK_FLAG_AIM;
    // Bone 1 is Arm, so the line to the aim target starts at (0, 1, 0) and not at the head bone.
    ik.aim.eyeBone = 1;
    ik.aim.smoothedTarget = {3, 4, 5};
    for (const int32_t bone : {0, 1}) {
        ModelIKAimJoint joint{};
        joint.bone = bone;
        ik.aim.aimJoints.Add(joint);
    }
    ikc->armData = ModelIKArmDataCreate(m_model);
    // The second arm differs in being disabled and must add nothing. For the first, the end bone
    // Arm has Root as its elbow and no shoulder above that, so its chain is the single line from
    // Root to Arm.
    for (const bool enabled : {true, false}) {
        ModelIKArm arm;
        arm.endBone = 1;
        arm.enabled = enabled;
        arm.smoothedTarget = {1, 1, 1};
        arm.smoothedNormal = {0, 0, 1};
        ikc->armData->arms.Add(arm);
    }
    using Line = CGrDebugModelRecorder::Line;
    using Sphere = CGrDebugModelRecorder::Sphere;
    // The probe line is moved to x = 1 by its offset, while the normal starts at the model's
    // origin. Up is negative z here: the ray starts 19.685 above the probe point and ends 39.37
    // below it.
    const std::vector<Line> terrainLines = {
        {{1, 0, -19.685f}, {1, 0, 39.37f}, ModelDebugVisColor(0, 255, 255, 255)},
        {{0, 0, 0}, {0, 0, -19.685f}, ModelDebugVisColor(255, 255, 0, 255)},
    };
    const uint32_t green = ModelDebugVisColor(0, 255, 0, 255), red = ModelDebugVisColor(255, 0, 0, 255);
    // Listed in drawing order, aim before arm. The palm line is the target (1, 1, 1) plus six
    // times the normal (0, 0, 1), which ends at (1, 1, 7).
    const std::vector<Line> chainLines = {
        {{0, 0, 0}, {0, 1, 0}, green},
        {{0, 1, 0}, {3, 4, 5}, red},
        {{0, 0, 0}, {0, 1, 0}, green},
        {{1, 1, 1}, {1, 1, 7}, ModelDebugVisColor(255, 0, 255, 255)},
    };
    const std::vector<Sphere> targets = {{{3, 4, 5}, 2.0f, red, 8}, {{1, 1, 1}, 2.0f, red, 8}};
    // The first case has no flags and expects nothing, although all the state is in place.
    const struct {
        uint32_t flags;
        std::vector<Line> lines;
        std::vector<Sphere> spheres;
    } kCases[] = {
        {0, {}, {}},
        {MODEL_DEBUG_VIS_IK_TERRAIN, terrainLines, {}},
        {MODEL_DEBUG_VIS_IK_CHAINS, chainLines, targets},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.flags);
        // The recorder keeps adding to its lists, so they are emptied before each case.
        m_recorder->lines.clear();
        m_recorder->spheres.clear();
        Draw(c.flags);
        // ASSERT rather than EXPECT, because the loop below indexes both lists by the expected
        // length.
        ASSERT_EQ(m_recorder->lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(DebugVisNear(m_recorder->lines[i].from, c.lines[i].from));
            EXPECT_TRUE(DebugVisNear(m_recorder->lines[i].to, c.lines[i].to));
            EXPECT_EQ(m_recorder->lines[i].color, c.lines[i].color);
        }
        EXPECT_EQ(m_recorder->spheres, c.spheres);
    }
}

}  // namespace
}  // namespace NModel
