#include "Engine/Gr/Img/ImgCvt.h"

#include "Engine/Gr/Img/ImgBlt.h"

#include "Core/Platform/Common/Perf.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using CvtTestKey = std::array<uint32_t, 3>;

// Keys of every entry of a table, sorted.
template <class TTable, class Fields>
std::vector<CvtTestKey> CvtTestTableKeys(const TTable& table, Fields fields) {
    std::vector<CvtTestKey> keys;
    for (auto* entry = table.Head(); entry; entry = table.Next(entry))
        keys.push_back(fields(*entry));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<CvtTestKey> CvtTestSorted(std::vector<CvtTestKey> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Short format names for the key lists.
struct CvtTestFmt {
    enum : uint32_t {
    F16  = GR_FORMAT_ARGB_16161616F,
    A10  = GR_FORMAT_ARGB_2101010,
    A8R  = GR_FORMAT_ARGB_8888,
    X8R  = GR_FORMAT_XRGB_8888,
    A4R  = GR_FORMAT_ARGB_4444,
    A1R  = GR_FORMAT_ARGB_1555,
    R888 = GR_FORMAT_RGB_888,
    R565 = GR_FORMAT_RGB_565,
    R555 = GR_FORMAT_RGB_555,
    G16  = GR_FORMAT_RG_1616,
    G32F = GR_FORMAT_RG_3232F,
    R16F = GR_FORMAT_R_16F,
    R32F = GR_FORMAT_R_32F,
    AL88 = GR_FORMAT_AL_88,
    AL44 = GR_FORMAT_AL_44,
    AL8  = GR_FORMAT_AL_8,
    L8   = GR_FORMAT_L_8,
    A8   = GR_FORMAT_A_8,
    P8   = GR_FORMAT_P_8,
    VU   = GR_FORMAT_VU_88,
    D1   = GR_FORMAT_DXT1,
    D2   = GR_FORMAT_DXT2,
    D3   = GR_FORMAT_DXT3,
    D4   = GR_FORMAT_DXT4,
    D5   = GR_FORMAT_DXT5,
    DA   = GR_FORMAT_DXTA,
    DL   = GR_FORMAT_DXTL,
    DN   = GR_FORMAT_DXTN,
    C3   = GR_FORMAT_3DC,
    };
};

// (destination, source, flags) of every blitter the system registers.
struct CvtTestLists : CvtTestFmt {
    static std::vector<CvtTestKey> Blitters();
    static std::vector<CvtTestKey> Shrinkers();
    static std::vector<CvtTestKey> Adjusters();
    static std::vector<CvtTestKey> Flips();
};

std::vector<CvtTestKey> CvtTestLists::Blitters() {
    std::vector<CvtTestKey> keys;
    // Identity copies, and the copies that serve as blends.
    for (uint32_t f : {F16, A10, A8R, X8R, A4R, A1R, R888, R565, R555, G16, G32F, R16F, R32F, AL88, AL44, AL8, L8,
                       A8, P8, VU, D1, D2, D3, D4, D5, DA, DL, DN, C3})
        keys.push_back({f, f, 0});
    for (uint32_t f : {R888, R565, R555, L8, VU, DA, DL})
        keys.push_back({f, f, GR_BLT_BLEND});
    // To and from "ARGB 8888".
    for (uint32_t f : {A10, A4R, A1R, R888, R565, R555, AL88, AL44, AL8, L8, A8, R16F, F16, R32F, G32F, C3, VU, X8R,
                       D1, D2, D3, D4, D5, DL, DN, DA})
        keys.push_back({A8R, f, 0});
    for (uint32_t f : {X8R, A4R, A1R, R888, R565, R555, AL88, AL44, AL8, L8, A8, C3, R32F, VU, D1, D2, D3, D4, D5, DA,
                       DL, DN})
        keys.push_back({f, A8R, 0});
    // Direct pairs.
    const CvtTestKey direct[] = {
        {A4R, A8, 0},  {R565, L8, 0}, {R565, D1, 0}, {L8, D1, 0},   {A8, D1, 0},   {A1R, D1, 0},
        {A4R, D2, 0},  {A4R, D3, 0},  {A4R, D4, 0},  {A4R, D5, 0},  {R565, DL, 0}, {A4R, DA, 0},
        {D3, D3, 4},   {D5, D5, 4},   {D3, A8R, 4},  {D5, A8R, 4},  {D5, A4R, 0},  {D1, A8R, 4},
        {D1, A8R, 2},  {D5, D1, 0},   {D1, D3, 0},   {D3, D5, 0},   {D3, D1, 0},   {D1, DL, 0},
        {D1, D1, 4},   {D3, DA, 4},   {D5, DA, 4},   {D5, DA, 0},   {DN, C3, 0},
    };
    keys.insert(keys.end(), std::begin(direct), std::end(direct));
    // Blends.
    for (uint32_t f : {A8R, X8R, A4R, AL88, AL44, AL8, A8})
        keys.push_back({f, f, GR_BLT_BLEND});
    for (uint32_t f : {X8R, A4R, A1R, R888, R565, R555, AL88, AL44, AL8, L8, A8})
        keys.push_back({f, A8R, GR_BLT_BLEND});
    const CvtTestKey blends[] = {
        {A1R, A1R, 1}, {D1, D1, 1}, {D1, D1, 3}, {D2, D2, 1}, {D2, D2, 3}, {D3, D3, 1}, {D3, D3, 3},
        {D3, D2, 1},   {D3, D2, 3}, {D4, D4, 1}, {D4, D4, 3}, {D5, D5, 1}, {D5, D5, 5}, {D5, D5, 3},
        {D5, D5, 3},   {D5, A4R, 1}, {D1, D2, 1}, {D1, D3, 1}, {D1, D5, 3},
    };
    keys.insert(keys.end(), std::begin(blends), std::end(blends));
    for (uint32_t f : {D1, D2, D3, D4, D5, DA, DL}) {
        keys.push_back({f, A8R, 1});
        keys.push_back({f, A8R, 3});
    }
    return CvtTestSorted(keys);
}

TEST(ImgCvt, BlitterTableHoldsEveryRegisteredKey) {
    const std::vector<CvtTestKey> expected = CvtTestLists::Blitters();
    ASSERT_EQ(expected.size(), 164u);
    const std::vector<CvtTestKey> registered =
        CvtTestTableKeys(ImgCvtGetBltTable(), [](const CBltInterface& blt) {
            return CvtTestKey{blt.GetDestFormat(), blt.GetSourceFormat(), blt.GetBltFlags()};
        });
    EXPECT_EQ(registered, expected);
}

std::vector<CvtTestKey> CvtTestLists::Shrinkers() {
    std::vector<CvtTestKey> keys;
    for (uint32_t f : {A8R, X8R, A4R, A1R, R888, R565, R555, AL88, VU, AL44, AL8, L8, A8, D1, D2, D3, D4, D5, DL, DN,
                       DA, C3, R32F})
        keys.push_back({f, 0, 0});
    return CvtTestSorted(keys);
}

std::vector<CvtTestKey> CvtTestLists::Adjusters() {
    std::vector<CvtTestKey> keys;
    for (uint32_t f : {A8R, X8R, A4R, A1R, R888, R565, R555, AL88, AL44, AL8, L8, D1, D2, D3, D4, D5, DL})
        keys.push_back({f, 0, 0});
    return CvtTestSorted(keys);
}

std::vector<CvtTestKey> CvtTestLists::Flips() {
    std::vector<CvtTestKey> keys;
    for (uint32_t kind : {0u, 1u, 2u, 3u, 8u, 16u, 24u, 32u}) {
        keys.push_back({kind, 1, 0});
        keys.push_back({kind, 0, 1});
        keys.push_back({kind, 1, 1});
    }
    return CvtTestSorted(keys);
}

TEST(ImgCvt, OtherTablesHoldEveryRegisteredKey) {
    using F = CvtTestFmt;
    const std::vector<CvtTestKey> unpack = {{F::A8R, 1, 0}, {F::A8R, 0, 0}, {F::D5, 1, 0}, {F::D5, 0, 0}};
    EXPECT_EQ(CvtTestTableKeys(ImgCvtGetShrinkTable(),
                               [](const CShrinkInterface& e) { return CvtTestKey{e.GetFormat(), 0, 0}; }),
              CvtTestLists::Shrinkers());
    EXPECT_EQ(CvtTestTableKeys(ImgCvtGetAdjTable(),
                               [](const CAdjInterface& e) { return CvtTestKey{e.GetFormat(), 0, 0}; }),
              CvtTestLists::Adjusters());
    EXPECT_EQ(CvtTestTableKeys(ImgCvtGetUnpackAlphaTable(),
                               [](const CUnpackAlphaInterface& e) {
                                   return CvtTestKey{e.GetFormat(), e.GetHalf(), 0};
                               }),
              CvtTestSorted(unpack));
    EXPECT_EQ(CvtTestTableKeys(ImgCvtGetFlipTable(),
                               [](const CFlipInterface& e) {
                                   return CvtTestKey{e.GetKind(), e.GetHorizontal(), e.GetVertical()};
                               }),
              CvtTestLists::Flips());
}

TEST(ImgCvt, KeysHashByTheirFamilyRule) {
    // ((source << 3 | dest) << 3) | flags: DXT5 (25) and DXT5 share bits.
    EXPECT_EQ(CBltHashKey(GR_FORMAT_RGB_565, GR_FORMAT_DXT1, 0).GetHash(), 1400u);
    EXPECT_EQ(CBltHashKey(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, 3).GetHash(), 1619u);
    EXPECT_EQ(CBltHashKey(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5).GetHash(), 1741u);
    EXPECT_EQ(CShrinkHashKey(GR_FORMAT_DXTA).GetHash(), GR_FORMAT_DXTA);
    EXPECT_EQ(CAdjHashKey(GR_FORMAT_L_8).GetHash(), GR_FORMAT_L_8);
    EXPECT_EQ(CUnpackAlphaHashKey(GR_FORMAT_ARGB_8888, IMG_UNPACK_ALPHA_LOWER).GetHash(), 4u);
    EXPECT_EQ(CUnpackAlphaHashKey(GR_FORMAT_ARGB_8888, IMG_UNPACK_ALPHA_UPPER).GetHash(), 2u);
    struct {
        uint32_t kind, horizontal, vertical, hash;
    } const flips[] = {
        {0, 1, 0, 1},         {3, 0, 1, 13},          {2, 1, 1, 10},
        {8, 1, 0, 3 ^ 32 ^ 1}, {32, 1, 1, 5 ^ 128 ^ 2}, {24, 0, 1, 4 ^ 96 ^ 1},
    };
    for (const auto& flip : flips)
        EXPECT_EQ(CFlipHashKey(flip.kind, flip.horizontal, flip.vertical).GetHash(), flip.hash) << flip.kind;
}

// A converter for a key no format uses, so that tests may add and remove it.
class CCvtTestBlt final : public CBltInterface {
public:
    explicit CCvtTestBlt(uint8_t marker, bool registered = true)
        : CBltInterface(GR_FORMATS + 7, GR_FORMATS + 9, 0, registered), m_marker(marker) {}

    void Blt(uint8_t* dest, int, const uint8_t*, int, ImgDims) const override { *dest = m_marker; }

private:
    uint8_t m_marker;
};

TEST(ImgCvt, FirstRegisteredWinsAndDestroyedConvertersLeave) {
    const auto find = [] { return ImgCvtFindBlt(GR_FORMATS + 7, GR_FORMATS + 9, 0); };
    ASSERT_EQ(find(), nullptr);
    {
        const CCvtTestBlt unregistered(3, false);
        EXPECT_EQ(find(), nullptr);
        auto first = std::make_unique<CCvtTestBlt>(1);
        const CCvtTestBlt second(2);
        EXPECT_EQ(find(), first.get());
        first.reset();
        EXPECT_EQ(find(), &second);
    }
    EXPECT_EQ(find(), nullptr);
}

TEST(ImgCvt, SseBlendOfDxt5IsFoundBeforeThePlainOne) {
    // Both are registered on a processor with SSE2, the SSE2 one first.
    ASSERT_TRUE(CpuGetFeatures() & CPU_FEATURE_SSE2);
    std::vector<const CBltInterface*> found;
    const CBltTable& table = ImgCvtGetBltTable();
    for (const CBltInterface* blt = table.Head(); blt; blt = table.Next(blt)) {
        if (*blt == CBltHashKey(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA))
            found.push_back(blt);
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(ImgCvtFindBlt(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA), found[0]);
}

TEST(ImgCvt, MissingPairsFallBackToTwoPassesThroughArgb8888) {
    const CBltInterface* passOne = nullptr;
    const CBltInterface* passTwo = nullptr;
    ASSERT_TRUE(ImgBltFindConverter(GR_FORMAT_DXT1, GR_FORMAT_RGB_565, 0, &passOne, &passTwo));
    EXPECT_EQ(passOne, ImgCvtFindBlt(GR_FORMAT_RGB_565, GR_FORMAT_DXT1, 0));
    EXPECT_NE(passOne, nullptr);
    EXPECT_EQ(passTwo, nullptr);

    EXPECT_EQ(ImgCvtFindBlt(GR_FORMAT_RGB_565, GR_FORMAT_DXT3, 0), nullptr);
    ASSERT_TRUE(ImgBltFindConverter(GR_FORMAT_DXT3, GR_FORMAT_RGB_565, 0, &passOne, &passTwo));
    EXPECT_EQ(passOne, ImgCvtFindBlt(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT3, 0));
    EXPECT_EQ(passTwo, ImgCvtFindBlt(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, 0));
    EXPECT_NE(passOne, nullptr);
    EXPECT_NE(passTwo, nullptr);
}

TEST(ImgCvt, ImpossiblePairsAssertTheMissingPass) {
    struct {
        uint32_t source, dest;
        bool passOneMissing, passTwoMissing;
    } const cases[] = {
        {GR_FORMAT_RG_1616, GR_FORMAT_ARGB_8888, true, false},
        {GR_FORMAT_RG_1616F, GR_FORMAT_RG_1616F, true, true},
        {GR_FORMAT_ARGB_8888, GR_FORMAT_RG_1616, false, true},
    };
    for (const auto& test : cases) {
        CAssertCatcher catcher;
        const CBltInterface* passOne = nullptr;
        const CBltInterface* passTwo = nullptr;
        EXPECT_FALSE(ImgBltFindConverter(test.source, test.dest, 0, &passOne, &passTwo));
        EXPECT_EQ(catcher.Saw("*passOne"), test.passOneMissing) << test.source << " to " << test.dest;
        EXPECT_EQ(catcher.Saw("*passTwo"), test.passTwoMissing) << test.source << " to " << test.dest;
    }
}

}  // namespace
