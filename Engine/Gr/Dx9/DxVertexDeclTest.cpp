/*
 * Tests the vertex codes and their declarations at two levels. The DxVertexCodeTest cases need no
 * device: they translate scene formats into codes, expand codes into elements and compare these
 * with tables or with the scene's own vertex size. The DxVertexDeclTest cases run on a recording
 * device and read its log to see when declarations are made, bound, reused, refused and released.
 * Both levels share a plain element record that can be compared and printed.
 */
#include "Engine/Gr/Dx9/DxVertexDecl.h"

#include "Engine/Gr/Dx9/DxBufferTestUtil.h"
#include "Engine/Gr/GrFvf.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One element as {stream, offset, type, usage, usage index}.
struct DxDeclTestElement {
    uint32_t stream, offset, type, usage, usageIndex;
    // Compares all five fields in order, which lets whole vectors of elements be checked with one
    // EXPECT_EQ.
    bool operator==(const DxDeclTestElement&) const = default;
};

// GoogleTest finds this function by its name and argument type and uses it in failure messages.
// Type and usage appear as the numbers of their D3DDECLTYPE and D3DDECLUSAGE values.
void PrintTo(const DxDeclTestElement& e, std::ostream* os) {
    *os << "{" << e.stream << ", " << e.offset << ", " << e.type << ", " << e.usage << ", "
        << e.usageIndex << "}";
}

// The list includes the terminator, so a comparison also proves where the declaration ends.
std::vector<DxDeclTestElement> DxDeclTestElements(uint32_t code) {
    D3DVERTEXELEMENT9 elements[DX_FVF_MAX_ELEMENTS];
    const uint32_t count = DxFvfBuildElements(code, elements);
    std::vector<DxDeclTestElement> list;
    for (uint32_t i = 0; i < count; ++i) {
        // The method has no field in the record, so it is checked here for each element, the
        // terminator included.
        EXPECT_EQ(elements[i].Method, D3DDECLMETHOD_DEFAULT);
        list.push_back({elements[i].Stream, elements[i].Offset, elements[i].Type,
                        elements[i].Usage, elements[i].UsageIndex});
    }
    return list;
}

// Sizes are stated here independently of the byte counts passed in DxFvfBuildElements, so a wrong
// count there shows up as a gap or an overlap. A type missing from this list counts as 0 bytes, so
// a new element type needs a case here too.
uint32_t DxDeclTestTypeBytes(uint32_t type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    default: return 0;
    }
}

// The fields of D3DDECL_END; its stream 0xFF keeps it out of sums over stream 0.
constexpr DxDeclTestElement kDxDeclEnd = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0};
// DxFvfBuildElements starts with this element whatever the code holds, so each expected list does
// too.
constexpr DxDeclTestElement kDxDeclPosition = {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0};

class DxVertexDeclTest : public CDxRecordingContextTest {
protected:
    // Releases the declarations a test left in the cache. A test that has already emptied the
    // cache is fine, since DxFvfDestroyCache returns at once when there is none.
    void ReleaseContext() override { DxFvfDestroyCache(&m_context); }
};

}  // namespace

TEST(DxVertexCodeTest, SceneFormatsTranslateToCodes) {
    // Codes can be read as sums: 0x152 is position 0x2, normal 0x10, diffuse 0x40 and one
    // coordinate pair 0x100. The pair count comes from the position of the highest set bit in its
    // field, so 0x0300 means two pairs, 0x0400 three and 0x8000 eight.
    const struct {
        uint32_t grFvf;
        uint32_t code;
    } cases[] = {
        {0, 0},
        {GR_FVF_POSITION, 0x2},
        {GR_FVF_POSITION | GR_FVF_GROUP, 0x8006},
        {GR_FVF_POSITION | GR_FVF_DIFFUSE, DX_FVF_POSITION_COLOR},
        {GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP, 0x88006},
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x0100, 0x152},
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT, 0x30012},
        {GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | 0x0300, 0x40202},
        {GR_FVF_POSITION | 0x0400, 0x302},            // the highest set bit counts
        {GR_FVF_POSITION | 0x060000, 0x03000002},     // three half-precision pairs
        {0x8000, 0x800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DxFvfFromGrFvf(c.grFvf), c.code) << std::hex << c.grFvf;
}

TEST(DxVertexCodeTest, FormatsWithoutACodeAssert) {
    // Each format breaks exactly one rule. The first two match no table entry and reach the final
    // check with a flag left over; the third mixes a tangent frame with a separate normal; the
    // last mixes full and half-precision coordinates.
    const uint32_t formats[] = {
        GR_FVF_GROUP,  // bone indices need a position
        0x1000000,     // a scene-only field
        GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | GR_FVF_NORMAL,
        GR_FVF_POSITION | 0x0100 | 0x010000,
    };
    for (uint32_t format : formats) {
        // A new catcher for each format, so the count of 1 is never a sum over several.
        CAssertCatcher asserts;
        DxFvfFromGrFvf(format);
        EXPECT_EQ(asserts.Count(), 1u) << std::hex << format;
    }
}

TEST(DxVertexCodeTest, DeclarationsOfCodes) {
    using E = DxDeclTestElement;
    // Offsets follow from the sizes before them. For 0x30052 they are position 0, normal 12,
    // colour 24 (12 + 12), tangent 28 (24 + 4) and bitangent 40 (28 + 12). The codes are given
    // directly, so they may combine what DxFvfFromGrFvf asserts against, such as both kinds of
    // coordinate pairs.
    const struct {
        uint32_t code;
        std::vector<E> elements;
    } cases[] = {
        {0x2, {kDxDeclPosition, kDxDeclEnd}},
        {0x8006, {kDxDeclPosition, {0, 12, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0}, kDxDeclEnd}},
        {0x88016,
         {kDxDeclPosition,
          {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDWEIGHT, 0},
          {0, 16, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0},
          {0, 20, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          kDxDeclEnd}},
        {0x30052,
         {kDxDeclPosition,
          {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
          {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {0, 28, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0},
          {0, 40, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0},
          kDxDeclEnd}},
        {0x40042,
         {kDxDeclPosition,
          {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
          {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_NORMAL, 0},
          {0, 20, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_TANGENT, 0},
          {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BINORMAL, 0},
          kDxDeclEnd}},
        // Three 32-bit and two half-precision pairs: indices 0 to 4.
        {0x02000302,
         {kDxDeclPosition,
          {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
          {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1},
          {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 2},
          {0, 36, D3DDECLTYPE_FLOAT16_2, D3DDECLUSAGE_TEXCOORD, 3},
          {0, 40, D3DDECLTYPE_FLOAT16_2, D3DDECLUSAGE_TEXCOORD, 4},
          kDxDeclEnd}},
        // Instanced with two pairs: the transform rows follow in stream 1.
        {0x200202,
         {kDxDeclPosition,
          {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
          {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1},
          {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 2},
          {1, 16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 3},
          {1, 32, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 4},
          kDxDeclEnd}},
        {0x600002,
         {kDxDeclPosition,
          {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 0},
          {1, 16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 1},
          {1, 32, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, 2},
          {1, 48, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1},
          kDxDeclEnd}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DxDeclTestElements(c.code), c.elements) << std::hex << c.code;
}

TEST(DxVertexCodeTest, DeclarationSpansTheSceneVertex) {
    // The declaration's stream 0 covers exactly the vertex the scene lays out.
    const uint32_t formats[] = {
        GR_FVF_POSITION,
        GR_FVF_POSITION | GR_FVF_GROUP,
        GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL | 0x0100,
        GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x0300,
        GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TANGENT_FRAME | 0x8000,
        GR_FVF_POSITION | GR_FVF_WEIGHTS | 0x800000,
    };
    for (uint32_t format : formats) {
        // Runs along stream 0 as the end of the last element seen. For position, diffuse, a
        // tangent frame and eight pairs it reaches 12 + 4 + 12 + 64 = 92.
        uint32_t end = 0;
        for (const DxDeclTestElement& e : DxDeclTestElements(DxFvfFromGrFvf(format))) {
            if (e.stream == 0) {
                // Each element must start where the one before it ended, with no gap and no
                // overlap.
                EXPECT_EQ(e.offset, end) << std::hex << format;
                end = e.offset + DxDeclTestTypeBytes(e.type);
            }
        }
        // The end must equal the size the scene computes for the same format; otherwise the
        // declaration and the vertex data would disagree on the stride.
        EXPECT_EQ(end, GrFvfVertexSize(format)) << std::hex << format;
    }
}

TEST_F(DxVertexDeclTest, DeclarationIsMadeOncePerCode) {
    EXPECT_EQ(DxDevSetVertexDecl(&m_context, DX_FVF_POSITION_COLOR), D3D_OK);
    EXPECT_EQ(DxDevSetVertexDecl(&m_context, DX_FVF_POSITION), D3D_OK);
    // The first code again: it is found in the cache, so the log gains a bind of decl3 but no
    // third creation. The bind itself is repeated, because DxDevSetVertexDecl does not look at the
    // bound code.
    EXPECT_EQ(DxDevSetVertexDecl(&m_context, DX_FVF_POSITION_COLOR), D3D_OK);
    const std::vector<std::string> expected = {
        "dev2.CreateVertexDeclaration({0:0 FLOAT3 POSITION0, 0:12 D3DCOLOR COLOR0, END}) -> D3D_OK decl3",
        "dev2.SetVertexDeclaration(decl3) -> D3D_OK",
        "dev2.CreateVertexDeclaration({0:0 FLOAT3 POSITION0, END}) -> D3D_OK decl4",
        "dev2.SetVertexDeclaration(decl4) -> D3D_OK",
        "dev2.SetVertexDeclaration(decl3) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestLines(), expected);
}

TEST_F(DxVertexDeclTest, BindingIsSkippedForTheBoundCode) {
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, 0x152));
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, 0x152));
    EXPECT_EQ(m_context.vertexCode, 0x152u);
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION));
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, 0x152));
    // Four calls give three binds, since the second repeats the bound code. Returning to 0x152
    // after another code needs a bind but no creation, which leaves two creations.
    EXPECT_EQ(D3dRecordTestLines("SetVertexDeclaration").size(), 3u);
    EXPECT_EQ(D3dRecordTestLines("CreateVertexDeclaration").size(), 2u);
}

TEST_F(DxVertexDeclTest, RefusedDeclarationIsNotCachedAndTriedAgain) {
    // The failure applies to one call only; the second attempt below succeeds.
    D3dRecordFailCall("CreateVertexDeclaration", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION_COLOR));
    EXPECT_EQ(m_context.vertexCode, 0u);
    // With no declaration there is nothing to bind, so the function must return before it reaches
    // the device's SetVertexDeclaration.
    EXPECT_TRUE(D3dRecordTestLines("SetVertexDeclaration").empty());
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION_COLOR));
    EXPECT_EQ(m_context.vertexCode, DX_FVF_POSITION_COLOR);
    const std::vector<std::string> expected = {
        "dev2.CreateVertexDeclaration({0:0 FLOAT3 POSITION0, 0:12 D3DCOLOR COLOR0, END}) -> "
        "D3DERR_OUTOFVIDEOMEMORY",
        "dev2.CreateVertexDeclaration({0:0 FLOAT3 POSITION0, 0:12 D3DCOLOR COLOR0, END}) -> D3D_OK decl3",
        "dev2.SetVertexDeclaration(decl3) -> D3D_OK",
    };
    EXPECT_EQ(D3dRecordTestLines(), expected);
}

TEST_F(DxVertexDeclTest, FailedBindIsReportedAndNotRemembered) {
    D3dRecordFailCall("SetVertexDeclaration", D3DERR_INVALIDCALL);
    CAssertCatcher asserts;
    EXPECT_FALSE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION));
    // The number is D3DERR_INVALIDCALL, the result forced above, so the report carries the
    // device's own error.
    EXPECT_TRUE(asserts.Saw("!FAILED(result), result = 0x8876086c"));
    EXPECT_EQ(m_context.vertexCode, 0u);
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION));
    // The declaration made before the failed bind stayed in the cache, and the second attempt
    // binds that one.
    EXPECT_EQ(D3dRecordTestLines("CreateVertexDeclaration").size(), 1u);
}

TEST_F(DxVertexDeclTest, ReleaseOfTheDeviceResourcesEmptiesTheCache) {
    // A baseline, as the fixture's own objects are counted too; only the difference belongs to the
    // declarations.
    const uint32_t before = D3dRecordLiveObjects();
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION));
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, 0x40202));
    EXPECT_EQ(D3dRecordLiveObjects(), before + 2);
    // The device runs the cache's release with its own.
    const FDxContextProc release = DxDevSetHook(DX_HOOK_RELEASE_VERTEX_DECLS, nullptr);
    // Put back before the ASSERT, which would leave the test early and the hook empty for the
    // tests after it.
    DxDevSetHook(DX_HOOK_RELEASE_VERTEX_DECLS, release);
    ASSERT_EQ(release, &DxFvfDestroyCache);
    release(&m_context);
    EXPECT_EQ(D3dRecordLiveObjects(), before);
    EXPECT_EQ(m_context.vertexDecls, nullptr);
    EXPECT_EQ(m_context.vertexCode, 0u);
    D3dRecordClearLog();
    // The same code as before the release. Its creation shows that neither the cache nor
    // vertexCode still remembers it.
    EXPECT_TRUE(DxDevUseVertexDecl(&m_context, DX_FVF_POSITION));
    EXPECT_EQ(D3dRecordTestLines("CreateVertexDeclaration").size(), 1u);
}
