// The environments' report of their shapes to the cube-map context of the
// thread's map.
#include "Engine/Map/CubeMap/CubeMap.h"

#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes each script operation as a line of text.
class CCubeShapeTestContext final : public ICubeMapContext {
public:
    // The operations that are not about script shapes do nothing here and leave no line.
    void Advance(const Vec3&, float, float, float) override {}
    CIGrTexture* GetCubeTexture() override { return nullptr; }
    bool Load(IPackFile*) override { return true; }
    uint32_t AddSample(const CubeMapSampleDesc&, uint32_t id) override { return id; }
    void Clear() override {}
    void SetScriptInSphere(const Vec3& c, float radius, bool flag) override {
        Note() << "sphere " << c.x << "," << c.y << "," << c.z << " r " << radius << " " << flag;
    }
    void SetScriptInCylinder(const Vec3& c, float radius, float height, bool flag) override {
        Note() << "cylinder " << c.x << "," << c.y << "," << c.z << " r " << radius << " h " << height << " "
               << flag;
    }
    bool SetScriptInPolygon(const Vec2* points, unsigned count, const NMap::MapShapeExtent& z, bool flag) override {
        // The reference is taken once for the whole polygon, because each call of Note starts a
        // new line.
        std::ostringstream& line = Note();
        line << "polygon";
        for (unsigned i = 0; i < count; ++i)
            line << " " << points[i].x << "," << points[i].y;
        line << " z " << z.zMin << ".." << z.zMax << " " << flag;
        // Refuses an empty polygon, as the real manager does.
        return count > 0;
    }

    // The last operation's text is still in the stream, so it is moved to the list first.
    std::vector<std::string> Lines() {
        Flush();
        return m_lines;
    }

private:
    // Stores the line before and returns the emptied stream, which lets callers write a line in
    // pieces with no closing call.
    std::ostringstream& Note() {
        Flush();
        return m_line;
    }
    void Flush() {
        // Skips an empty stream, so the first Note, or a second call of Lines, adds no blank
        // entry.
        if (!m_line.str().empty())
            m_lines.push_back(m_line.str());
        m_line.str("");
    }
    std::ostringstream m_line;
    std::vector<std::string> m_lines;
};

class CubeMapShapeTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        MapTestFillRegistry(&m_registry);
        auto* map = new NMap::CMap(u"maps/cube", MAP_TYPE_CLIENT, 0, &m_registry);
        map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_cubes = new CCubeShapeTestContext();
        // From here the code under test finds the recorder through the map's module slot.
        map->SetModule(MAP_MODULE_CUBE_MAP, m_cubes);
        MapThunkSetMap(map);
    }
    void TearDown() override {
        // In the blend test this runs a second time, since that test has already ended the map.
        MapThunkDestroyMap();
        CTestPropContext::TearDown();
    }

    CMapModuleRegistry m_registry;
    // Read this only while the map stands; the fixture itself never deletes it.
    CCubeShapeTestContext* m_cubes = nullptr;
};

TEST_F(CubeMapShapeTest, EachShapeKindReachesItsOperation) {
    const Vec2 triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
    // Passes to a unique_ptr in the array below, so it must not be deleted by hand.
    auto* compound = new NMap::CMapCompound();
    compound->Add(new NMap::CMapSphere({5, 5, 5}, 1.0f, 3.0f));
    compound->Add(new NMap::CMapCylinder({1, 2, 3}, 4.0f, 1.0f, 6.0f));
    // The two radii differ in each sphere and cylinder, so the expected lines show that the outer
    // one is sent: 8 and not 4, 7 and not 2.
    const std::unique_ptr<NMap::IMapShape> shapes[] = {
        std::unique_ptr<NMap::IMapShape>(new NMap::CMapSphere({1, 2, 3}, 4.0f, 8.0f)),
        std::unique_ptr<NMap::IMapShape>(new NMap::CMapCylinder({1, 2, 3}, 5.0f, 2.0f, 7.0f)),
        std::unique_ptr<NMap::IMapShape>(new NMap::CMapPoly(triangle, 3, 0.0f, 0.0f, {-1.0f, 9.0f})),
        std::unique_ptr<NMap::IMapShape>(compound),
    };
    ICubeMapContext* context = CubeMapFindContext();
    ASSERT_EQ(context, m_cubes);
    for (const auto& shape : shapes)
        CubeMapSetScriptInShape(context, shape.get(), true);
    // A null shape is ignored, so the list below has no line for it.
    CubeMapSetScriptInShape(context, nullptr, true);
    EXPECT_EQ(m_cubes->Lines(), (std::vector<std::string>{
                                    "sphere 1,2,3 r 8 1",
                                    "cylinder 1,2,3 r 7 h 10 1",
                                    "polygon 0,0 10,0 0,10 z -1..9 1",
                                    "sphere 5,5,5 r 3 1",
                                    "cylinder 1,2,3 r 6 h 8 1",
                                }));
}

// The flag is set while the goal rises and cleared when it stays or falls.
TEST_F(CubeMapShapeTest, BindBlendReportsTheShapeWithARisingGoal) {
    NMap::IEnv::CEnvShape environment;
    environment.SetShape(new NMap::CMapSphere({0, 0, 0}, 1.0f, 2.0f), true);
    // Each goal is compared with the one before: 1 rises from the start, 1 stays, 0 falls, 0.5 and
    // 7 rise. The flags are therefore 1, 0, 0, 1, 1.
    for (const float goal : {1.0f, 1.0f, 0.0f, 0.5f, 7.0f})
        environment.SetBindBlend(1.0f, goal);
    // The lines are read before the map is destroyed below, because the recorder must not be used
    // after that.
    EXPECT_EQ(m_cubes->Lines(), (std::vector<std::string>{
                                    "sphere 0,0,0 r 2 1",
                                    "sphere 0,0,0 r 2 0",
                                    "sphere 0,0,0 r 2 0",
                                    "sphere 0,0,0 r 2 1",
                                    "sphere 0,0,0 r 2 1",
                                }));
    MapThunkDestroyMap();
    environment.SetBindBlend(1.0f, 0.0f);  // no map: nothing to tell
}

}  // namespace
