#include "Kits/Occlusion/OcclusionKit.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

const Umbra::Model s_unitBox({0, 0, 0}, {1, 1, 1});

TEST(OcclusionKitTest, PropertiesByIndexRefuseIndicesPastTheWord) {
    Umbra::Object object(&s_unitBox);
    const struct {
        uint32_t index;
        bool set;
        bool read;
        size_t asserts;
    } cases[] = {{0, true, true, 0}, {8, true, true, 0}, {31, true, true, 0}, {32, true, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        CAssertCatcher asserts;
        object.SetProperty(c.index, c.set);
        EXPECT_EQ(object.GetProperty(c.index), c.read);
        EXPECT_EQ(asserts.Count(), c.asserts);
    }
    object.SetProperty(8, false);
    EXPECT_FALSE(object.GetProperty(8));
    EXPECT_TRUE(object.GetProperty(0));
}

TEST(OcclusionKitTest, ObjectsAndCamerasKeepTheirCellAlive) {
    Umbra::Cell* cell = new Umbra::Cell;
    cell->IncRef();
    Umbra::Object a(&s_unitBox);
    Umbra::Object b(&s_unitBox);
    Umbra::Camera camera;
    a.SetCell(cell);
    b.SetCell(cell);
    a.SetCell(cell);
    camera.SetCell(cell);
    EXPECT_EQ(cell->GetRefCount(), 4u);
    EXPECT_EQ(cell->Objects().Head(), &a);
    EXPECT_EQ(cell->Objects().Tail(), &b);
    cell->DecRef();
    a.SetCell(nullptr);
    EXPECT_EQ(cell->Objects().Head(), &b);
    EXPECT_EQ(cell->GetRefCount(), 2u);
    b.SetCell(nullptr);
    EXPECT_TRUE(cell->Objects().IsEmpty());
    camera.SetCell(nullptr);  // the last reference frees it
}

}  // namespace
