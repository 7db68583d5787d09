/*
 * Tests the submodel render data through its public functions: the initial values, the order of
 * constants, the round trip of each setter tested, null arguments and the hooks. The fixture gives
 * every test its own record and frees it afterwards. Where asserts are expected, a CAssertCatcher
 * gathers their texts, and the test compares them in call order.
 */
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so the initialiser of m_data runs each
// time and no constants carry over from one test to another.
class GrSubmodelWinTest : public ::testing::Test {
protected:
    void TearDown() override { GrSubmodelRenderDataFree(m_data); }

    // Copies the tokens, so the result outlives later insertions. It also refreshes m_values,
    // which is mutable because this method is const.
    std::vector<uint32_t> Tokens() const {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        GrSubmodelGetConstants(m_data, &count, &tokens, &m_values);
        return std::vector<uint32_t>(tokens, tokens + count);
    }
    // The first lane of each value.
    std::vector<float> Values() const {
        std::vector<float> lanes;
        // Calling Tokens() in the condition sets m_values before the body first reads it, so the
        // values are read through a current pointer.
        for (size_t i = 0; i < Tokens().size(); ++i)
            lanes.push_back(m_values[i].v[0]);
        return lanes;
    }

    mutable const GrVec4A* m_values = nullptr;
    GrSubmodelWin* m_data = GrSubmodelRenderDataCreate();
};

}  // namespace

TEST_F(GrSubmodelWinTest, ANewRecordHasTheInitialValues) {
    EXPECT_TRUE(Tokens().empty());
    uint8_t color[4] = {};
    GrSubmodelGetColor(m_data, color);
    EXPECT_EQ(std::memcmp(color, "\xFF\xFF\xFF\xFF", 4), 0);
    EXPECT_EQ(GrSubmodelGetShaderKey(m_data), 0x2CC22u);
    // Creation does not assign these fields one by one; their zeros come from the
    // value-initialisation of the record.
    EXPECT_EQ(GrSubmodelGetShaderFlags(m_data), 0u);
    EXPECT_EQ(GrSubmodelGetSortOrder(m_data), 0u);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(m_data), 0u);
    EXPECT_EQ(GrSubmodelGetLightMask(m_data), 0u);
}

TEST_F(GrSubmodelWinTest, ConstantsKeepTokenOrderAndOverwrite) {
    // The order 5, 3, 7 covers an insertion into empty arrays, one at the front and one at the
    // end.
    GrSubmodelSetConstant(m_data, 5, {{50, 0, 0, 0}});
    GrSubmodelSetConstant(m_data, 3, {{30, 0, 0, 0}});
    GrSubmodelSetConstant(m_data, 7, {{70, 0, 0, 0}});
    EXPECT_EQ(Tokens(), (std::vector<uint32_t>{3, 5, 7}));
    EXPECT_EQ(Values(), (std::vector<float>{30, 50, 70}));
    // Token 5 is already there, so the count stays at 3 and only its value changes.
    GrSubmodelSetConstant(m_data, 5, {{55, 1, 2, 3}});
    EXPECT_EQ(Tokens(), (std::vector<uint32_t>{3, 5, 7}));
    EXPECT_EQ(Values(), (std::vector<float>{30, 55, 70}));
    GrSubmodelSetConstant(m_data, 9, {{90, 0, 0, 0}});
    // Token 0 is an ordinary id that sorts to the front and shifts token 5 from index 1 to index
    // 2.
    GrSubmodelSetConstant(m_data, 0, {{0, 0, 0, 0}});
    EXPECT_EQ(Tokens(), (std::vector<uint32_t>{0, 3, 5, 7, 9}));
    EXPECT_EQ(Values(), (std::vector<float>{0, 30, 55, 70, 90}));
    // Checked after several insertions, when the storage may have been allocated anew and must
    // still be aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m_data->values.Ptr()) % 16, 0u);
    // Index 2 is token 5 by now; its last lane shows that the overwrite replaced the whole vector,
    // not just the first lane.
    EXPECT_EQ(m_data->values[2].v[3], 3.0f);
}

TEST_F(GrSubmodelWinTest, SettersAndGettersKeepTheirFields) {
    GrSubmodelSetMaterialFlags(m_data, 0x4000001);
    GrSubmodelSetShaderFlags(m_data, 0x22);
    GrSubmodelSetSortOrder(m_data, 14);
    GrSubmodelSetTextureTransformCount(m_data, 4);
    GrSubmodelSetShaderKey(m_data, 0x0051C59061370654ull);
    // Each mask sets one bit in the upper and one in the lower 32 bits, so a cut to 32 bits would
    // show. The two masks differ, so a mix-up of the fields would show too.
    GrSubmodelSetLightMask(m_data, 0x8000000000000001ull);
    GrSubmodelSetWindMask(m_data, 0x4000000000000002ull);
    const uint8_t color[4] = {1, 2, 3, 4};
    GrSubmodelSetColor(m_data, color);
    EXPECT_EQ(GrSubmodelGetMaterialFlags(m_data), 0x4000001u);
    EXPECT_EQ(GrSubmodelGetShaderFlags(m_data), 0x22u);
    EXPECT_EQ(GrSubmodelGetSortOrder(m_data), 14u);
    EXPECT_EQ(GrSubmodelGetTextureTransformCount(m_data), 4u);
    EXPECT_EQ(GrSubmodelGetShaderKey(m_data), 0x0051C59061370654ull);
    EXPECT_EQ(GrSubmodelGetLightMask(m_data), 0x8000000000000001ull);
    EXPECT_EQ(GrSubmodelGetWindMask(m_data), 0x4000000000000002ull);
    // Starts at zero so that a getter that wrote nothing would fail the comparison.
    uint8_t read[4] = {};
    GrSubmodelGetColor(m_data, read);
    EXPECT_EQ(std::memcmp(read, color, 4), 0);
}

TEST_F(GrSubmodelWinTest, NullArgumentsAssertAndChangeNothing) {
    CAssertCatcher catcher;
    GrSubmodelSetSortOrder(nullptr, 3);
    EXPECT_EQ(GrSubmodelGetShaderKey(nullptr), 0u);
    GrSubmodelSetConstant(nullptr, 1, {});
    GrSubmodelGetColor(m_data, nullptr);
    // The 99 is a marker: with values null, the getter must return before it writes any output,
    // count included.
    uint32_t count = 99;
    const uint32_t* tokens = nullptr;
    GrSubmodelGetConstants(m_data, &count, &tokens, nullptr);
    EXPECT_EQ(count, 99u);
    GrSubmodelRenderDataFree(nullptr);
    // Six calls give six texts, each the asserted expression of the one argument that was null.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"renderData", "renderData", "renderData", "value",
                                                         "values", "renderData"}));
}

TEST_F(GrSubmodelWinTest, HooksOnlyCheckTheirArguments) {
    int object = 0;
    const void* some = &object;
    // The hook only compares this pointer with null, so it need not lead to a real Transform.
    const auto* transforms = reinterpret_cast<const Transform*>(some);
    // Lambdas without captures convert to a plain function pointer, which lets hooks with
    // different parameter types share one table.
    const struct {
        void (*call)(GrSubmodelWin*, const void*);
        const void* argument;
        std::vector<std::string> expected;
    } cases[] = {
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetGeoset(r, a); }, some, {"!geoset"}},
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetGeoset(r, a); }, nullptr, {}},
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetShaderData(r, a); }, some, {"!shaderData"}},
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetCollage(r, a); }, some, {"!collage"}},
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetAppDynaset(r, static_cast<const CIGrAppDynaset*>(a)); },
         nullptr, {"appDynaset"}},
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetLightning(r, static_cast<const CGrLightningSystem*>(a)); },
         nullptr, {"lightning"}},
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetStreak(r, static_cast<const CGrStreak*>(a)); }, nullptr,
         {"streak"}},
        {[](GrSubmodelWin* r, const void* a) { GrSubmodelSetCloud(r, static_cast<const CIGrCloud*>(a)); }, nullptr,
         {}},
    };
    for (const auto& c : cases) {
        // A catcher per case keeps the texts of one row out of the next.
        CAssertCatcher catcher;
        c.call(m_data, c.argument);
        EXPECT_EQ(catcher.Texts(), c.expected);
    }
    CAssertCatcher catcher;
    GrSubmodelSetInstances(m_data, 4, transforms, 2);
    EXPECT_EQ(catcher.Count(), 0u);
    // Three bad arguments give three texts, and the two null records below add one each. The user
    // flags hook adds none.
    GrSubmodelSetInstances(m_data, 0, nullptr, 0);
    GrSubmodelEnableChanged(nullptr);
    GrSubmodelBoundChanged(nullptr);
    GrSubmodelUserFlagsChanged(nullptr, 0xFF);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"geosetId", "transforms", "transformCount", "renderData",
                                                         "renderData"}));
}
