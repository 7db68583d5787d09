/*
 * Checks shape weights, boxes, copies and triangle areas against values worked out by hand, and
 * the triangulation against Boost.Geometry on random outlines. Most tests run a table of named
 * cases through the IMapShape interface, and the name is printed with a failure so that the case
 * can be found. Shapes handed to a compound are made with new, because the compound deletes them;
 * the others live on the stack or in a smart pointer. The hand-worked weights mostly use radii 10
 * and 20, whose squares leave a band of 300.
 */
#include "Engine/Map/MapShape.h"

#include "Tests/AssertCatcher.h"
#include "Tests/PolygonReference.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// One row of a weight table: the point, the expected answer of GetWeight and the weight it must
// write. Outside points expect 0, because shapes write the weight in that case too.
struct MapShapeTestPoint {
    const char* name;
    Vec3 point;
    bool inside;
    float weight;
};

void MapShapeTestExpectWeights(const NMap::IMapShape& shape, std::initializer_list<MapShapeTestPoint> cases) {
    for (const MapShapeTestPoint& c : cases) {
        // Starts at a value outside [0, 1], so a shape that leaves the weight unwritten fails the
        // comparison below.
        float weight = -1.0f;
        EXPECT_EQ(shape.GetWeight(c.point, &weight), c.inside) << c.name;
        // The tolerance covers quotients such as 175 / 300 that a float cannot hold exactly.
        EXPECT_NEAR(weight, c.weight, 1e-4f) << c.name;
    }
}

// Compares exactly, so the expected coordinates must be values that the float arithmetic reaches
// without rounding, such as small whole numbers.
void MapShapeTestExpectBox(const Aabb& box, const Aabb& expected, const char* name) {
    EXPECT_EQ(box.min, expected.min) << name;
    EXPECT_EQ(box.max, expected.max) << name;
}

const std::vector<Vec2> MAP_SHAPE_TEST_SQUARE = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// The prism spans z 0 to 40, so at z 20 a point is 20 from both faces and a vertical fade of 20
// has just reached 1.
std::unique_ptr<NMap::CMapPoly> MapShapeTestSquare(float fadeHorizontal, float fadeVertical) {
    return std::make_unique<NMap::CMapPoly>(MAP_SHAPE_TEST_SQUARE.data(), unsigned(MAP_SHAPE_TEST_SQUARE.size()),
                                            fadeHorizontal, fadeVertical, NMap::MapShapeExtent{0, 40});
}

// A kind the program does not know.
class CMapShapeTestOther final : public NMap::IMapShape {
public:
    bool GetWeight(const Vec3&, float*) const override { return false; }
    void GetBounds(Aabb*) const override {}
    void GetBounds2d(MathRect*) const override {}
    void GetCenter(Vec3*) const override {}
    // The known kinds run from 0 to 3, so 7 matches none of them.
    uint32_t QueryType() const override { return 7; }
};

}  // namespace

// The squared radii are 100 and 400. Distance 14 comes from the offset (4, 6, 12), whose squares
// sum to 196, and gives 204 / 300 = 0.68; a fade linear in the plain distance would give 0.6.
TEST(MapShapeTest, SphereFadesInTheSquaredDistance) {
    const NMap::CMapSphere sphere({100, -50, 30}, 10, 20);
    // 2-3-6 is a right triangle's 7: the diagonal of distance 7 t.
    MapShapeTestExpectWeights(sphere, {
        {"distance 5", {100, -45, 30}, true, 1.0f},
        {"distance 7 on a diagonal", {102, -47, 36}, true, 1.0f},
        {"distance 15", {100, -50, 45}, true, (400.0f - 225.0f) / 300.0f},
        {"distance 14 on a diagonal", {104, -44, 42}, true, (400.0f - 196.0f) / 300.0f},
        {"distance 20 is inside with 0", {80, -50, 30}, true, 0.0f},
        {"distance 20.01", {100, -50, 50.01f}, false, 0.0f},
    });
}

// At z 49 and distance 15 the point would be far outside a sphere, so the row shows that z is left
// out of the distance. The offsets 3-4 and 12-16 give exactly 5 and 20, which puts the latter
// right on the border.
TEST(MapShapeTest, CylinderTestsHeightThenHorizontalDistance) {
    const NMap::CMapCylinder cylinder({0, 0, 0}, 50, 10, 20);
    MapShapeTestExpectWeights(cylinder, {
        {"z 49, distance 15", {15, 0, 49}, true, (400.0f - 225.0f) / 300.0f},
        {"z -49, distance 5", {3, 4, -49}, true, 1.0f},
        {"z 50 is still in", {0, 0, 50}, true, 1.0f},
        {"z 51", {0, 0, 51}, false, 0.0f},
        {"z -51", {0, 0, -51}, false, 0.0f},
        {"distance 20", {12, 16, 10}, true, 0.0f},
        {"distance 20.01", {20.01f, 0, 10}, false, 0.0f},
    });
}

// Equal radii leave no band: the weight is 1 up to and on the border, not 0 / 0.
TEST(MapShapeTest, EqualRadiiGiveAHardBorder) {
    const NMap::CMapSphere sphere({0, 0, 0}, 20, 20);
    const NMap::CMapCylinder cylinder({0, 0, 0}, 5, 20, 20);
    // The casts give both entries one type; a braced list of two different pointer types could not
    // be deduced in the loop.
    for (const NMap::IMapShape* shape : {static_cast<const NMap::IMapShape*>(&sphere),
                                         static_cast<const NMap::IMapShape*>(&cylinder)}) {
        MapShapeTestExpectWeights(*shape, {
            {"centre", {0, 0, 0}, true, 1.0f},
            {"near the border", {19.9f, 0, 0}, true, 1.0f},
            {"on the border", {0, 20, 0}, true, 1.0f},
            {"past the border", {0, 20.01f, 0}, false, 0.0f},
        });
    }
}

TEST(MapShapeTest, PolygonFadesTowardEdgesAndFaces) {
    // The temporary prism lives until the end of the whole call, so passing a reference to it is
    // fine. Near the corner both edges are 2 away, which gives 4 / 100 = 0.04. At (3, 50, 38) the
    // edge gives 0.09 and the face 2 / 20 = 0.1, and the smaller one counts.
    MapShapeTestExpectWeights(*MapShapeTestSquare(10, 20), {
        {"deep inside", {50, 50, 20}, true, 1.0f},
        {"5 from an edge", {5, 50, 20}, true, 0.25f},
        {"5 from the top face", {50, 50, 5}, true, 0.25f},
        {"2 from a corner's both edges", {2, 98, 20}, true, 0.04f},
        {"edge and face: the smaller", {3, 50, 38}, true, 0.09f},
        {"on the bottom face", {50, 50, 0}, true, 0.0f},
        {"above", {50, 50, -0.5f}, false, 0.0f},
        {"below", {50, 50, 40.5f}, false, 0.0f},
        {"beside", {150, 50, 20}, false, 0.0f},
    });
}

TEST(MapShapeTest, PolygonWithoutFadesHasHardBorders) {
    // No horizontal fade: inside and between the faces is 1.
    MapShapeTestExpectWeights(*MapShapeTestSquare(0, 20), {
        {"near an edge", {1, 50, 20}, true, 1.0f},
        {"near a face", {50, 50, 0.5f}, true, 1.0f},
        {"on a face the vertical fade holds", {50, 50, 40}, true, 0.0f},
    });
    // No vertical fade: the horizontal one alone, and no 0 / 0 on a face.
    MapShapeTestExpectWeights(*MapShapeTestSquare(10, 0), {
        {"near a face", {50, 50, 0.5f}, true, 1.0f},
        {"on a face", {50, 50, 0}, true, 1.0f},
        {"on a face near an edge", {5, 50, 40}, true, 0.25f},
    });
    // With both fades 0, a point on a face gets past the early return and must still come out as 1
    // on both axes.
    MapShapeTestExpectWeights(*MapShapeTestSquare(0, 0), {
        {"on a face", {50, 50, 40}, true, 1.0f},
    });
}

// A point or a radius that is not a number is outside every kind.
TEST(MapShapeTest, NotANumberIsOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const NMap::CMapSphere sphere({0, 0, 0}, 10, 20);
    // Only the outer radius is NaN here. The case tests the centre, where the distance is 0 and
    // just the radius can push the point outside.
    const NMap::CMapSphere nanSphere({0, 0, 0}, 10, nan);
    const NMap::CMapCylinder cylinder({0, 0, 0}, 50, 10, 20);
    const auto square = MapShapeTestSquare(10, 20);
    NMap::CMapCompound compound;
    // The child answers false for the NaN point, so the compound's best weight stays 0.
    compound.Add(new NMap::CMapSphere({0, 0, 0}, 10, 20));
    const struct {
        const char* name;
        const NMap::IMapShape* shape;
        Vec3 point;
    } cases[] = {
        {"sphere, x", &sphere, {nan, 0, 0}},
        {"sphere, radius", &nanSphere, {0, 0, 0}},
        {"cylinder, z", &cylinder, {0, 0, nan}},
        {"cylinder, y", &cylinder, {0, nan, 0}},
        {"polygon, z", square.get(), {50, 50, nan}},
        {"polygon, x", square.get(), {nan, 50, 20}},
        {"compound", &compound, {0, nan, 0}},
    };
    for (const auto& c : cases) {
        float weight = -1;
        EXPECT_FALSE(c.shape->GetWeight(c.point, &weight)) << c.name;
        // The weight must be overwritten with exactly 0, not merely left alone or set to NaN.
        EXPECT_EQ(weight, 0.0f) << c.name;
    }
}

TEST(MapShapeTest, PolygonFollowsAConcaveOutline) {
    // An L: the notch at 50..100 x 50..100 is outside; its inner corner's
    // edges are the nearest there.
    const std::vector<Vec2> outline = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}};
    // The z range is -10 to 10, so at z 0 both faces are 10 away and the vertical fade of 20 caps
    // the weight at 0.5. That is what the point deep in a leg gets, while the points near the
    // notch are held lower by their edges. From (47, 46) the nearest outline point is the corner
    // (50, 50), at 3-4-5, so the weight is 25 / 100; this needs the projection clamped to the
    // segment's end.
    const NMap::CMapPoly poly(outline.data(), unsigned(outline.size()), 10, 20, {-10, 10});
    MapShapeTestExpectWeights(poly, {
        {"in the notch", {75, 75, 0}, false, 0.0f},
        {"4 below the notch", {75, 46, 0}, true, 0.16f},
        {"5 from the inner corner", {47, 46, 0}, true, 0.25f},
        {"deep in a leg", {25, 75, 0}, true, 0.5f},
    });
}

TEST(MapShapeTest, BoundsAndCentres) {
    const NMap::CMapSphere sphere({10, 20, 30}, 5, 8);
    const NMap::CMapCylinder cylinder({10, 20, 30}, 100, 5, 8);
    const std::vector<Vec2> outline = {{-5, 2}, {7, -3}, {4, 9}};
    // The centre is the middle of the box, not the mean of the corners: x is (-5 + 7) / 2 = 1,
    // while the corners average 2.
    const NMap::CMapPoly poly(outline.data(), 3, 1, 1, {-20, 60});
    const struct {
        const char* name;
        const NMap::IMapShape* shape;
        uint32_t type;
        Aabb box;
        Vec3 centre;
    } cases[] = {
        {"sphere", &sphere, NMap::MAP_SHAPE_SPHERE, {{2, 12, 22}, {18, 28, 38}}, {10, 20, 30}},
        {"cylinder: z by the radius, not the height", &cylinder, NMap::MAP_SHAPE_CYLINDER,
         {{2, 12, 22}, {18, 28, 38}}, {10, 20, 30}},
        {"polygon", &poly, NMap::MAP_SHAPE_POLYGON, {{-5, -3, -20}, {7, 9, 60}}, {1, 3, 20}},
    };
    for (const auto& c : cases) {
        Aabb box = {};
        c.shape->GetBounds(&box);
        MapShapeTestExpectBox(box, c.box, c.name);
        MathRect rect = {};
        c.shape->GetBounds2d(&rect);
        // The expected rectangle is the expected box without z, so each row checks both bounds
        // from one set of numbers.
        EXPECT_EQ(rect, (MathRect{c.box.min.x, c.box.min.y, c.box.max.x, c.box.max.y})) << c.name;
        Vec3 centre = {};
        c.shape->GetCenter(&centre);
        EXPECT_EQ(centre, c.centre) << c.name;
        EXPECT_EQ(c.shape->QueryType(), c.type) << c.name;
    }
}

// The right sphere has inner radius 0, so its band is the full 400. At (15, 0, 5) it is 10 away
// and gives 300 / 400 = 0.75, against 150 / 300 = 0.5 from the left one. At (12, 0, 0) the left
// gives about 0.85 and the right 206 / 400, about 0.52.
TEST(MapShapeTest, CompoundTakesTheLargestWeightAndUnitesBoxes) {
    NMap::CMapCompound compound;
    Aabb box = {};
    compound.GetBounds(&box);
    // An empty compound reports the inverted box, which the first added child then replaces
    // completely.
    MapShapeTestExpectBox(box, {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}}, "empty");
    auto* left = new NMap::CMapSphere({0, 0, 0}, 10, 20);
    auto* right = new NMap::CMapSphere({25, 0, 5}, 0, 20);
    compound.Add(left);
    compound.Add(right);
    compound.Add(left);  // held already
    compound.Add(nullptr);
    // The repeated and the null child must not count; a second entry for the left sphere would
    // also be deleted twice at the end of the test.
    EXPECT_EQ(compound.Count(), 2u);
    compound.GetBounds(&box);
    MapShapeTestExpectBox(box, {{-20, -20, -20}, {45, 20, 25}}, "two spheres");
    Vec3 centre = {};
    compound.GetCenter(&centre);
    EXPECT_EQ(centre, (Vec3{12.5f, 0, 2.5f}));
    MapShapeTestExpectWeights(compound, {
        {"inside the left's core", {5, 0, 0}, true, 1.0f},
        {"both: the right's larger", {15, 0, 5}, true, 0.75f},
        {"both: the left's larger", {12, 0, 0}, true, (400.0f - 144.0f) / 300.0f},
        {"neither", {60, 0, 0}, false, 0.0f},
    });
}

// The spheres touch at (0, 20, 0), where each answers inside with weight 0, and the compound turns
// that into outside. At (0, 28, 0) the point is 12 from the second centre, so its weight decides.
TEST(MapShapeTest, CompoundOnBordersOnlyIsOutside) {
    NMap::CMapCompound compound;
    compound.Add(new NMap::CMapSphere({0, 0, 0}, 10, 20));
    compound.Add(new NMap::CMapSphere({0, 40, 0}, 10, 20));
    MapShapeTestExpectWeights(compound, {
        {"on the borders of both", {0, 20, 0}, false, 0.0f},
        {"inside one", {0, 28, 0}, true, (400.0f - 144.0f) / 300.0f},
    });
}

TEST(MapShapeTest, CompoundChildrenDetachAndIndex) {
    NMap::CMapCompound compound;
    auto* a = new NMap::CMapSphere({0, 0, 0}, 1, 2);
    auto* b = new NMap::CMapSphere({10, 0, 0}, 1, 2);
    auto* c = new NMap::CMapSphere({20, 0, 0}, 1, 2);
    compound.Add(a);
    compound.Add(b);
    compound.Add(c);
    EXPECT_TRUE(compound.Detach(a));
    // The last child takes the detached one's place; the box stays.
    EXPECT_EQ(compound.Count(), 2u);
    // The order goes from a, b, c to c, b, since the last child fills the gap at index 0.
    EXPECT_EQ(compound.GetChild(0), c);
    EXPECT_EQ(compound.GetChild(1), b);
    EXPECT_EQ(compound.GetChild(2), nullptr);
    EXPECT_EQ(compound.GetChild(0xFFFFFFFFu), nullptr);
    EXPECT_FALSE(compound.Detach(a));
    Aabb box = {};
    compound.GetBounds(&box);
    // The left edge is still that of the detached sphere, 0 - 2; the children that remain start at
    // 8.
    EXPECT_EQ(box.min.x, -2.0f);
    float weight = 0;
    // The weight follows the children and not the box: the origin is inside the kept box, but no
    // remaining child reaches it.
    EXPECT_FALSE(compound.GetWeight({0, 0, 0}, &weight));
    delete a;  // detached: the caller's
}

// The tree holds all four kinds, with one compound inside another, so the clone has to recurse.
// The inner compound has a sphere and a polygon, and a cylinder sits beside it.
TEST(MapShapeTest, CloneCopiesEveryKindDeeply) {
    const std::vector<Vec2> outline = {{0, 0}, {10, 0}, {0, 10}};
    auto* compound = new NMap::CMapCompound;
    compound->Add(new NMap::CMapSphere({1, 2, 3}, 4, 5));
    compound->Add(new NMap::CMapPoly(outline.data(), 3, 1, 2, {0, 5}));
    NMap::CMapCompound source;
    source.Add(compound);
    source.Add(new NMap::CMapCylinder({7, 8, 9}, 10, 11, 12));

    NMap::IMapShape* clone = NMap::MapShapeClone(&source);
    const NMap::CMapCompound* copy = NMap::AsCompound(clone);
    // An ASSERT ends the test at once, which keeps the lines below from reading through a null
    // pointer.
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Count(), 2u);
    const NMap::CMapCompound* inner = NMap::AsCompound(copy->GetChild(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, compound);
    const NMap::CMapSphere* sphere = NMap::AsSphere(inner->GetChild(0));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->m_center, (Vec3{1, 2, 3}));
    EXPECT_EQ(sphere->m_innerRadius, 4.0f);
    EXPECT_EQ(sphere->m_outerRadius, 5.0f);
    const NMap::CMapPoly* poly = NMap::AsPolygon(inner->GetChild(1));
    ASSERT_NE(poly, nullptr);
    // Different storage with equal contents shows that the outline was copied and is not shared.
    EXPECT_NE(poly->m_points.Ptr(), NMap::AsPolygon(compound->GetChild(1))->m_points.Ptr());
    EXPECT_EQ(std::vector<Vec2>(poly->m_points.begin(), poly->m_points.end()), outline);
    const NMap::CMapCylinder* cylinder = NMap::AsCylinder(copy->GetChild(1));
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->m_height, 10.0f);
    Aabb box = {};
    clone->GetBounds(&box);
    // The cylinder's box, 12 around (7, 8, 9), already encloses the inner compound's, which spans
    // (-4, -3, -2) to (10, 10, 8), so the union equals it.
    MapShapeTestExpectBox(box, {{-5, -4, -3}, {19, 20, 21}}, "clone");

    // The clone goes first and the source is queried afterwards; a child shared by both would
    // already be deleted by then.
    delete clone;
    float weight = 0;
    EXPECT_TRUE(source.GetWeight({1, 2, 3}, &weight));
    EXPECT_EQ(weight, 1.0f);
    EXPECT_TRUE(source.GetWeight({2, 2, 1}, &weight));
}

TEST(MapShapeTest, PolygonCopyRecomputesItsBox) {
    const std::vector<Vec2> outline = {{-1, -2}, {3, 0}, {0, 4}};
    NMap::CMapPoly source(outline.data(), 3, 1, 1, {5, 6});
    // Spoils the source's box on purpose. A copy that merely took the box over would answer zeros
    // instead of the outline's bounds.
    source.m_box = {{0, 0, 0}, {0, 0, 0}};
    std::unique_ptr<NMap::IMapShape> clone(NMap::MapShapeClone(&source));
    Aabb box = {};
    clone->GetBounds(&box);
    MapShapeTestExpectBox(box, {{-1, -2, 5}, {3, 4, 6}}, "copy");
}

TEST(MapShapeTest, CloneOfNullOrAnUnknownKindIsNull) {
    EXPECT_EQ(NMap::MapShapeClone(nullptr), nullptr);
    // Must exist before the clone of the unknown kind, so that the assert raised there is caught
    // and can be looked up afterwards.
    CAssertCatcher asserts;
    const CMapShapeTestOther other;
    EXPECT_EQ(NMap::MapShapeClone(&other), nullptr);
    EXPECT_TRUE(asserts.Saw("false"));
}

TEST(MapShapeTest, AsAnswersOnlyItsKind) {
    NMap::CMapSphere sphere({0, 0, 0}, 1, 2);
    NMap::CMapCylinder cylinder({0, 0, 0}, 1, 1, 2);
    NMap::CMapPoly poly(nullptr, 0, 0, 0, {0, 0});
    NMap::CMapCompound compound;
    CMapShapeTestOther other;
    // Each conversion is tried on every kind, on the unknown one and on null, so a wrong match
    // shows up as well as a missing one.
    NMap::IMapShape* shapes[] = {&sphere, &cylinder, &poly, &compound, &other, nullptr};
    for (NMap::IMapShape* shape : shapes) {
        EXPECT_EQ(NMap::AsSphere(shape), shape == &sphere ? &sphere : nullptr);
        EXPECT_EQ(NMap::AsCylinder(shape), shape == &cylinder ? &cylinder : nullptr);
        EXPECT_EQ(NMap::AsPolygon(shape), shape == &poly ? &poly : nullptr);
        EXPECT_EQ(NMap::AsCompound(shape), shape == &compound ? &compound : nullptr);
        const NMap::IMapShape* constant = shape;
        EXPECT_EQ(NMap::AsPolygon(constant), shape == &poly ? &poly : nullptr);
    }
    // An outline without points holds nothing.
    float weight = 1;
    // The z of 0 lies within the prism's range of 0 to 0, so it is the empty outline that makes
    // the point outside.
    EXPECT_FALSE(poly.GetWeight({0, 0, 0}, &weight));
}

// For 3-4-5 the squared sides are 9, 16 and 25: the root of 50 * 50 - 2 * 962 = 576 is 24, and a
// quarter of it is 6. The formula is symmetric in the sides, so the winding does not change the
// sign.
TEST(MapShapeTest, TriangleAreaFromSquaredSides) {
    const struct {
        const char* name;
        Vec2 a, b, c;
        float area;
    } cases[] = {
        {"3-4-5", {0, 0}, {3, 0}, {0, 4}, 6.0f},
        {"clockwise", {0, 0}, {0, 4}, {3, 0}, 6.0f},
        {"far from the origin", {1000, 1000}, {1010, 1000}, {1000, 1002}, 10.0f},
        {"collinear", {0, 0}, {1, 1}, {3, 3}, 0.0f},
        {"one point", {2, 2}, {2, 2}, {2, 2}, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(NMap::MapShapeTriangleArea(c.a, c.b, c.c), c.area, 1e-3f) << c.name;
}

// Random simple outlines of both windings: the triangles cover the outline's
// area (Boost.Geometry's), each lies inside it counter-clockwise, and the
// running sums climb to the total.
TEST(MapShapeTest, TrianglesCoverRandomOutlines) {
    // The fixed seed makes the engine give the same sequence on each run, so a failing round can
    // be repeated.
    std::mt19937 random(8317);
    for (int round = 0; round < 60; ++round) {
        std::vector<Vec2> outline =
            PolygonReferenceStar(random, 4 + unsigned(round % 40), {500, -300}, 5.0f + float(round), 400.0f);
        const bool clockwise = round % 2 == 1;
        // Odd rounds reverse the points, so both windings are tested while the expected triangles
        // stay counter-clockwise.
        if (clockwise)
            std::reverse(outline.begin(), outline.end());
        const std::string name = "round " + std::to_string(round) + (clockwise ? " clockwise" : "");
        const NMap::CMapPoly poly(outline.data(), unsigned(outline.size()), 1, 1, {0, 1});
        TFArray<NMap::MapShapeTriangle> triangles;
        bool complete = false;
        const float total = poly.GetTriangles(&triangles, &complete);
        EXPECT_TRUE(complete) << name;
        // Cutting a simple outline of n corners at its corners gives n - 2 triangles.
        EXPECT_EQ(triangles.Count(), outline.size() - 2) << name;
        const PolygonReferencePolygon reference = PolygonReferenceToPolygon(outline);
        const double area = boost::geometry::area(reference);
        // The tolerance scales with the area, because the total is a float and the reference a
        // double.
        EXPECT_NEAR(total, area, area * 1e-5) << name;
        float previous = 0;
        for (const NMap::MapShapeTriangle& t : triangles) {
            const std::vector<Vec2> corners(std::begin(t.corners), std::end(t.corners));
            // A positive signed area means counter-clockwise and also rules out triangles without
            // any area.
            EXPECT_GT(PolygonReferenceSignedArea(corners), 0.0) << name;
            const PolygonReferencePoint centroid = {(double(t.corners[0].x) + t.corners[1].x + t.corners[2].x) / 3,
                                                    (double(t.corners[0].y) + t.corners[1].y + t.corners[2].y) / 3};
            // The centroid is computed in double to keep rounding small, and covered_by accepts a
            // point on the border too.
            EXPECT_TRUE(boost::geometry::covered_by(centroid, reference)) << name;
            EXPECT_GE(t.areaSum, previous) << name;
            previous = t.areaSum;
        }
        // Exact equality holds because the last running sum and the returned total are to be the
        // same number, not two separate additions.
        EXPECT_EQ(previous, total) << name;
    }
}

TEST(MapShapeTest, TrianglesAppendAndStopOnADegenerateOutline) {
    const std::vector<Vec2> square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};  // clockwise
    const NMap::CMapPoly poly(square.data(), 4, 1, 1, {0, 1});
    TFArray<NMap::MapShapeTriangle> triangles;
    // An entry already in the array must survive. Its sum of 9 must not leak into the new ones
    // either: they run 50, 100 and not 59, 109.
    triangles.Add({{{9, 9}, {9, 9}, {9, 9}}, 9});
    // Leaves out the second argument, so the call also covers a null complete pointer.
    EXPECT_EQ(poly.GetTriangles(&triangles), 100.0f);
    ASSERT_EQ(triangles.Count(), 3u);
    EXPECT_EQ(triangles[0].areaSum, 9.0f);
    EXPECT_EQ(triangles[1].areaSum, 50.0f);
    EXPECT_EQ(triangles[2].areaSum, 100.0f);

    // No corner of a line turns: no ears, and the walk ends.
    const std::vector<Vec2> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const NMap::CMapPoly flat(line.data(), 4, 1, 1, {0, 1});
    TFArray<NMap::MapShapeTriangle> none;
    // Starts as true, so the expectation below holds only if the call really writes false.
    bool complete = true;
    EXPECT_EQ(flat.GetTriangles(&none, &complete), 0.0f);
    EXPECT_FALSE(complete);
    EXPECT_EQ(none.Count(), 0u);
}
