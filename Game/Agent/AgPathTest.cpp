// Agent paths: their references, the index rules and the assertions that
// leave the path as it was.

#include "Game/Agent/AgPath.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace Agent {
namespace {

// A path of three points (x = 0, 10, 20) with one reference.
CAgentPath* AgPathTestNew() {
    TFArray<Point3f> points;
    for (float x : {0.0f, 10.0f, 20.0f})
        points.Add({x, 0.0f, 0.0f, 0});
    // The path swaps the points out, so the local array is left empty.
    auto* path = new CAgentPath(&points);
    // A new path counts 0; without this, the caller's Release would assert and delete nothing.
    path->AddRef();
    return path;
}

TEST(AgPathTest, IndexRules) {
    struct Case {
        uint32_t index;
        bool accepted;
        bool atLast;
        float currentX;
    };
    // The count itself is one past the last point and accepted.
    const Case cases[] = {
        {0, true, false, 0.0f},
        {2, true, true, 20.0f},
        {3, true, true, 0.0f},
        {4, false, false, 10.0f},
    };
    for (const Case& c : cases) {
        CAgentPath* path = AgPathTestNew();
        // Starting at 1 makes a refusal visible: index 4 leaves 1 in place, and the current x
        // stays 10.
        path->SetCurrentIndex(1);
        CAssertCatcher asserts;
        path->SetCurrentIndex(c.index);
        // At index 3 this asserts as well and gives the origin, but with the text "index <", not
        // the "index <=" looked for below.
        const Point3f current = path->GetCurrentPoint();
        EXPECT_EQ(path->GetCurrentIndex(), c.accepted ? c.index : 1u) << c.index;
        EXPECT_EQ(path->IsAtLastPoint(), c.atLast) << c.index;
        EXPECT_EQ(current.x, c.currentX) << c.index;
        EXPECT_EQ(asserts.Saw("index <= m_path.points.Count()"), !c.accepted) << c.index;
        path->Release();
    }
}

TEST(AgPathTest, NextPointStopsAtTheLast) {
    CAgentPath* path = AgPathTestNew();
    EXPECT_EQ(path->NextPoint().x, 10.0f);
    EXPECT_EQ(path->NextPoint().x, 20.0f);
    CAssertCatcher asserts;
    // The third call has no next point, so it asserts and answers the point it is on.
    EXPECT_EQ(path->NextPoint().x, 20.0f);
    EXPECT_EQ(path->GetCurrentIndex(), 2u);
    EXPECT_TRUE(asserts.Saw("(m_pointIndexCurr + 1) < m_path.points.Count()"));
    path->Release();
}

TEST(AgPathTest, PointsOutsideThePathAssertAndChangeNothing) {
    CAgentPath* path = AgPathTestNew();
    CAssertCatcher asserts;
    path->SetPoint(3, {99.0f, 0, 0, 0});
    EXPECT_EQ(path->GetPoint(3).x, 0.0f);
    // One assertion from SetPoint and one from GetPoint, which answers the origin for index 3. The
    // valid calls below must add none.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(path->GetPointCount(), 3u);
    path->SetPoint(2, {99.0f, 0, 0, 0});
    EXPECT_EQ(path->GetPoint(2).x, 99.0f);
    EXPECT_EQ(asserts.Count(), 2u);
    path->Release();
}

TEST(AgPathTest, ReferencesAndCopies) {
    CAgentPath* path = AgPathTestNew();
    path->AddRef();
    EXPECT_EQ(path->GetRefCount(), 2u);
    path->Release();
    EXPECT_EQ(path->GetRefCount(), 1u);
    EXPECT_EQ(path->GetMark(), 1u);

    TFArray<Point3f> copy;
    path->CopyPoints(&copy);
    ASSERT_EQ(copy.Count(), 3u);
    EXPECT_EQ(copy[2].x, 20.0f);
    path->Clear();
    EXPECT_EQ(path->GetPointCount(), 0u);
    EXPECT_EQ(path->GetCurrentIndex(), 0u);
    path->Release();

    // Released without a reference, a path asserts and stays.
    auto* fresh = new CAgentPath();
    CAssertCatcher asserts;
    fresh->Release();
    EXPECT_TRUE(asserts.Saw("m_refCount.count"));
    // The refused Release left the count at 0, so a reference has to be taken before the path can
    // be deleted. The destructor is private, which makes Release the only way.
    fresh->AddRef();
    EXPECT_EQ(fresh->GetRefCount(), 1u);
    fresh->Release();
}

}  // namespace
}  // namespace Agent
