/*
 * Checks the occlusion module's reference counting and its handling of the tome chunk.
 * COcclusionTestData raises a flag in its destructor, so a test can see when the last reference
 * went without touching the dead object. The chunk tests build their pack files from map pack text
 * and read the record back through the same checked lock that the module uses.
 */
#include "Engine/Map/Occlusion/Occlusion.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Occlusion/OcclusionFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A data object that counts its references and notes its end.
class COcclusionTestData final : public IRefCount {
public:
    explicit COcclusionTestData(bool* ended) : m_ended(ended) {}
    void Release() override {
        if (!--m_count)
            delete this;
    }
    void AddRef() override { ++m_count; }
    uint32_t GetRefCount() const override { return m_count; }

private:
    // Private, so the object must live on the heap and can end only through Release.
    ~COcclusionTestData() override { *m_ended = true; }
    uint32_t m_count = 1;
    bool* m_ended;
};

// Casts down by way of IOcclusion, the branch of COcclusion that derives from IMapModule.
COcclusion* OcclusionTestCreate(IPackFile* packFile) {
    return static_cast<COcclusion*>(static_cast<IOcclusion*>(OcclusionCreate(nullptr, nullptr, packFile)));
}

// The statement's first number is the query switch and the rest are the tome's bytes: "1 7 0 255"
// gives enableTomeQueries 1 and a tome of 7, 0, 255.
TEST(OcclusionTest, TheMapPackWritesTheTomeAndTheModuleLetsItsChunkGo) {
    const SMapPackDesc tome = MapPackTestParse("type mapc\nocclusiontome 1 7 0 255\n");
    MapPackTestFile file = MapPackTestOpen(tome);
    ASSERT_TRUE(file);
    IMapModule* module = OcclusionCreate(nullptr, nullptr, file.get());
    ASSERT_NE(module, nullptr);
    // Released: the chunk locks again.
    const auto* root = static_cast<const MapOcclusionTome*>(
        PackFileLockChunkChecked(file.get(), OCCLUSION_TOME_FOURCC, OCCLUSION_TOME_VERSION, g_mapOcclusionTomeDef));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->enableTomeQueries, 1u);
    EXPECT_EQ(std::vector<uint8_t>(root->tome.Data(), root->tome.Data() + root->tome.Count()), (std::vector<uint8_t>{7, 0, 255}));
    EXPECT_EQ(root->propIDMap.Count(), 0u);
    file->UnlockChunk(OCCLUSION_TOME_FOURCC);
    OcclusionDestroy(module, MAP_MODULE_OCCLUSION);
}

TEST(OcclusionTest, AMapWithoutTheTomeOrWithoutAPackFileGetsTheModuleAllTheSame) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
    for (IPackFile* packFile : {file.get(), static_cast<IPackFile*>(nullptr)}) {
        COcclusion* occlusion = OcclusionTestCreate(packFile);
        ASSERT_NE(occlusion, nullptr);
        EXPECT_EQ(occlusion->GetRefCount(), 1u);
        EXPECT_EQ(occlusion->GetLoadProgress(), 1.0f);
        EXPECT_EQ(occlusion->GetOcclusionData(), nullptr);
        EXPECT_EQ(occlusion->GetMap(), nullptr);
        OcclusionDestroy(occlusion, MAP_MODULE_OCCLUSION);
    }
}

TEST(OcclusionTest, TheModuleHoldsOneReferenceOnItsDataObjectUntilReplacedOrDestroyed) {
    bool firstEnded = false, secondEnded = false;
    auto* first = new COcclusionTestData(&firstEnded);
    auto* second = new COcclusionTestData(&secondEnded);
    COcclusion* occlusion = OcclusionTestCreate(nullptr);
    occlusion->SetOcclusionData(first);
    // One reference from the creation and one from the module.
    EXPECT_EQ(first->GetRefCount(), 2u);
    // The object it already holds: alive and held once.
    occlusion->SetOcclusionData(first);
    EXPECT_FALSE(firstEnded);
    EXPECT_EQ(first->GetRefCount(), 2u);
    // Gives up the test's own reference, so from here the module alone keeps the object alive and
    // replacing it must end it.
    first->Release();
    EXPECT_FALSE(firstEnded);
    occlusion->SetOcclusionData(second);
    EXPECT_TRUE(firstEnded);
    EXPECT_EQ(occlusion->GetOcclusionData(), second);
    second->Release();
    EXPECT_FALSE(secondEnded);
    // With a second reference on the module, the first destroy only lowers its count from 2 to 1
    // and the data stays held; the second destroy ends both.
    occlusion->AddRef();
    OcclusionDestroy(occlusion, MAP_MODULE_OCCLUSION);
    EXPECT_FALSE(secondEnded);
    OcclusionDestroy(occlusion, MAP_MODULE_OCCLUSION);
    EXPECT_TRUE(secondEnded);
}

// The cases are a repeated statement, a byte of 256 and a statement without its switch; all three
// report the same message.
TEST(OcclusionTest, TheTomeStatementIsRefusedTwiceOrWithBytesPast255) {
    const MapPackTestFaultCase cases[] = {
        {"occlusiontome 1\nocclusiontome 0\n", "occlusiontome is given once"},
        {"occlusiontome 1 256\n", "occlusiontome is given once"},
        {"occlusiontome\n", "occlusiontome is given once"},
    };
    MapPackTestExpectFaults("type mapc\n", cases);
}

}  // namespace
