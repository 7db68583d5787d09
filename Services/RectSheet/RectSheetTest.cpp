/*
 * Checks where the packer places rectangles, how freed ones merge and how it answers bad frees.
 * Scripted runs on a 64x64 sheet compare each placement with a rectangle worked out by hand. A
 * long random run then compares the packer with a plain search of the same tree and recomputes the
 * free bounds after each step. The internal header is needed because these checks read the nodes
 * directly.
 */
#include "Services/RectSheet/RectSheetInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using NRectSheet::Node;
using NRectSheet::Rect;

namespace {

// One step of a packing run: allocate width x height (expecting rect, or a
// failure when fails is set), or free the node of an earlier step.
struct RectSheetStep {
    enum { ALLOC, FREE } op;
    uint32_t width;  // for FREE: the index of the step whose node is freed
    uint32_t height;
    Rect rect;
    bool fails;
};

RectSheetStep RectSheetAlloc(uint32_t width, uint32_t height, Rect rect) {
    return {RectSheetStep::ALLOC, width, height, rect, false};
}
// The expected rectangle is all zero, because a failed Allocate must clear its output.
RectSheetStep RectSheetAllocFails(uint32_t width, uint32_t height) {
    return {RectSheetStep::ALLOC, width, height, {}, true};
}
RectSheetStep RectSheetFree(uint32_t step) {
    return {RectSheetStep::FREE, step, 0, {}, false};
}

struct RectSheetCase {
    const char* name;
    std::vector<RectSheetStep> steps;
    bool fullAtEnd;
};

// Being outside NRectSheet, this operator is not found from inside the gtest templates, so the
// tests compare within EXPECT_TRUE instead of using EXPECT_EQ.
bool operator==(const Rect& a, const Rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// gtest finds this through the argument's namespace and prints the case name instead of the raw
// bytes of the object.
void PrintTo(const RectSheetCase& c, std::ostream* os) {
    *os << c.name;
}

class RectSheetSplitMerge : public testing::TestWithParam<RectSheetCase> {};

}  // namespace

TEST_P(RectSheetSplitMerge, PlacesEachStep) {
    IRectSheet* sheet = RectSheetCreate(64, 64);
    const RectSheetCase& c = GetParam();
    std::vector<Node*> nodes;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const RectSheetStep& step = c.steps[i];
        if (step.op == RectSheetStep::FREE) {
            sheet->Free(nodes[step.width]);
            // A free step takes a slot too, so that the index of a node stays equal to the index
            // of its step.
            nodes.push_back(nullptr);
            continue;
        }
        // Starts as something other than zero, so a failed Allocate that leaves it alone is
        // noticed.
        Rect rect = {1, 1, 1, 1};
        nodes.push_back(sheet->Allocate({step.width, step.height}, &rect));
        EXPECT_EQ(nodes.back() == nullptr, step.fails) << "step " << i;
        EXPECT_TRUE(rect == step.rect) << "step " << i << ": " << rect.x0 << "," << rect.y0 << " "
                                       << rect.x1 << "," << rect.y1;
    }
    EXPECT_EQ(sheet->IsFull(), c.fullAtEnd);
    sheet->Release();
}

// In the last case the left half is free but stays split off, as its sibling is used. It is a
// first child, so 16x16 cuts it at x = 16 and then the left strip at y = 16. The 16x48 request
// matches no first child's height, so it tries the second strip, from x = 16 to 32, before the
// rest of the first one and cuts that at y = 48. The names become part of the test names, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectSheetSplitMerge,
    testing::Values(
        RectSheetCase{"ExactFitTakesTheRoot",
                      {RectSheetAlloc(64, 64, {0, 0, 64, 64}),
                       RectSheetAllocFails(1, 1)},
                      true},
        RectSheetCase{"HalvesSplitAcrossTheWidth",
                      {RectSheetAlloc(32, 64, {0, 0, 32, 64}),
                       RectSheetAlloc(32, 64, {32, 0, 64, 64}),
                       RectSheetAllocFails(1, 1)},
                      true},
        RectSheetCase{"FreedHalvesMergeIntoTheRoot",
                      {RectSheetAlloc(32, 64, {0, 0, 32, 64}),
                       RectSheetAlloc(32, 64, {32, 0, 64, 64}),
                       RectSheetFree(0),
                       RectSheetFree(1),
                       RectSheetAlloc(64, 64, {0, 0, 64, 64})},
                      true},
        RectSheetCase{"FreedQuarterMergesUpToTheRoot",
                      {RectSheetAlloc(32, 32, {0, 0, 32, 32}),
                       RectSheetFree(0),
                       RectSheetAlloc(64, 64, {0, 0, 64, 64})},
                      true},
        RectSheetCase{"UsedSiblingKeepsTheSplit",
                      {RectSheetAlloc(32, 64, {0, 0, 32, 64}),
                       RectSheetAlloc(32, 64, {32, 0, 64, 64}),
                       RectSheetFree(0),
                       RectSheetAllocFails(64, 64),
                       RectSheetAlloc(32, 64, {0, 0, 32, 64})},
                      true},
        RectSheetCase{"LowRequestSplitsAcrossTheHeightFirst",
                      {RectSheetAlloc(64, 16, {0, 0, 64, 16}),
                       RectSheetAlloc(16, 16, {0, 16, 16, 32}),
                       RectSheetAlloc(48, 16, {16, 16, 64, 32})},
                      false},
        RectSheetCase{"FailedSearchLeavesTheTree",
                      {RectSheetAlloc(32, 32, {0, 0, 32, 32}),
                       RectSheetAllocFails(40, 40),
                       RectSheetAlloc(32, 32, {32, 0, 64, 32}),
                       RectSheetAlloc(64, 32, {0, 32, 64, 64})},
                      true},
        RectSheetCase{"FreeLeftChildSplitsAcrossItsWidth",
                      {RectSheetAlloc(32, 64, {0, 0, 32, 64}),
                       RectSheetAlloc(32, 64, {32, 0, 64, 64}),
                       RectSheetFree(0),
                       RectSheetAlloc(16, 16, {0, 0, 16, 16}),
                       RectSheetAlloc(16, 48, {16, 0, 32, 48})},
                      false}),
    [](const testing::TestParamInfo<RectSheetCase>& info) { return std::string(info.param.name); });

TEST(RectSheet, SizeIsTheSheets) {
    IRectSheet* sheet = RectSheetCreate(256, 128);
    NRectSheet::Size size = {};
    sheet->GetSize(&size);
    EXPECT_EQ(size.width, 256u);
    EXPECT_EQ(size.height, 128u);
    EXPECT_EQ(sheet->GetRefCount(), 1u);
    sheet->Release();
}

TEST(RectSheet, SheetOfFourBillionTexelsIsNotFull) {
    IRectSheet* sheet = RectSheetCreate(65536, 65536);
    // The area is 2^32, whose low 32 bits are all zero; a 32-bit count would call this empty sheet
    // full.
    EXPECT_FALSE(sheet->IsFull());
    Rect rect = {};
    EXPECT_NE(sheet->Allocate({1, 1}, &rect), nullptr);
    sheet->Release();
}

namespace {

// A 64 x 64 sheet filled by its two halves.
class RectSheetHalves : public testing::Test {
protected:
    void SetUp() override {
        // The first request splits the root, so m_left->parent is the root and m_right is the
        // other child. With both used, the sheet has no free texel.
        m_left = m_sheet->Allocate({32, 64}, &m_rect);
        m_right = m_sheet->Allocate({32, 64}, &m_rect);
        ASSERT_NE(m_right, nullptr);
    }
    void TearDown() override { m_sheet->Release(); }

    // Declared before m_sheet, so it is constructed before the sheet is created.
    CAssertCatcher m_asserts;
    IRectSheet* m_sheet = RectSheetCreate(64, 64);
    Rect m_rect = {};
    Node* m_left = nullptr;
    Node* m_right = nullptr;
};

}  // namespace

TEST_F(RectSheetHalves, FreeingABadNodeAssertsAndChangesNothing) {
    m_sheet->Free(nullptr);
    EXPECT_EQ(m_asserts.Count(), 1u);
    // The parent is the root, an inner node with an intact guard, so only the check for children
    // fires.
    m_sheet->Free(m_left->parent);
    EXPECT_TRUE(m_asserts.Saw("!node->child[0] && !node->child[1]"));
    m_left->guardValue = 0;
    m_sheet->Free(m_left);
    EXPECT_TRUE(m_asserts.Saw("node->guardValue == Node::GUARD_VALUE"));
    // Put back before TearDown, because destroying the sheet checks the guard of the nodes it
    // frees.
    m_left->guardValue = Node::GUARD_VALUE;
    EXPECT_TRUE(m_sheet->IsFull());
    EXPECT_EQ(m_asserts.Count(), 3u);
}

TEST_F(RectSheetHalves, FreeingTwiceCountsTheTexelsOnce) {
    m_sheet->Free(m_left);
    // The node is still valid here only because the used right half kept the first Free from
    // merging it away.
    m_sheet->Free(m_left);
    EXPECT_NE(m_sheet->Allocate({32, 64}, &m_rect), nullptr);
    // Each half has 2048 texels. Counting the free twice would give 4096, and 2048 would remain
    // after the new allocation, so the sheet would not be full.
    EXPECT_TRUE(m_sheet->IsFull());
    EXPECT_EQ(m_asserts.Count(), 0u);
}

namespace {

uint32_t RectSheetTestHeight(const Node* node) {
    return node->rect.y1 - node->rect.y0;
}

// Where the search without free bounds places size: the first free leaf
// large enough, in the search's order, holds it at its corner.
const Node* RectSheetPlainFind(const Node* node, NRectSheet::Size size) {
    if (!node->child[0]) {
        const bool fits = node->rect.x1 - node->rect.x0 >= size.width && RectSheetTestHeight(node) >= size.height;
        // Returns the leaf before it is cut. Splits keep child[0] at the leaf's x0 and y0, so its
        // corner is where the request will land.
        return !node->used && fits ? node : nullptr;
    }
    // Must follow the same order as FindPlace, or the two searches would pick different leaves.
    const unsigned first = size.height == RectSheetTestHeight(node->child[0]) ? 0 : 1;
    if (const Node* found = RectSheetPlainFind(node->child[first], size))
        return found;
    return RectSheetPlainFind(node->child[1 - first], size);
}

// The largest free width and height below node, each node's free bound
// checked against them.
NRectSheet::Size RectSheetCheckBounds(const Node* node) {
    // A used leaf keeps this zero bound, so it adds nothing to its parent's maximum.
    NRectSheet::Size bound = {0, 0};
    if (!node->child[0]) {
        if (!node->used)
            bound = {node->rect.x1 - node->rect.x0, RectSheetTestHeight(node)};
    } else {
        for (const Node* child : node->child) {
            // The recursion also checks the child's own bound, so one call on the root covers the
            // whole tree.
            const NRectSheet::Size below = RectSheetCheckBounds(child);
            bound = {std::max(bound.width, below.width), std::max(bound.height, below.height)};
        }
    }
    EXPECT_EQ(node->freeBound.width, bound.width) << node->rect.x0 << "," << node->rect.y0;
    EXPECT_EQ(node->freeBound.height, bound.height) << node->rect.x0 << "," << node->rect.y0;
    return bound;
}

}  // namespace

// Glyph-sized requests and frees in a random order: every placement is the
// plain search's, and every free bound is exact after each step.
TEST(RectSheet, BoundedSearchPlacesAsThePlainSearch) {
    IRectSheet* sheet = RectSheetCreate(128, 128);
    // The cast relies on RectSheetCreate making this class. The root is a member of the sheet, so
    // the pointer stays good through all splits and merges.
    const Node* root = static_cast<NRectSheet::CIGrRectangleSheet*>(sheet)->Root();
    // The fixed seed repeats the same sequence in each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<Node*> live;
    unsigned placed = 0, refused = 0;
    // EXPECT failures do not end the test, so the loop stops itself at the first bad step.
    for (unsigned step = 0; step < 3000 && !testing::Test::HasFailure(); ++step) {
        // About three steps in ten free something while anything is live, so the sheet tends to
        // fill up.
        if (!live.empty() && random() % 10 < 3) {
            const size_t index = random() % live.size();
            sheet->Free(live[index]);
            live.erase(live.begin() + ptrdiff_t(index));
        } else {
            static const uint32_t s_heights[] = {6, 9, 11, 14, 18, 24};
            const uint32_t height = s_heights[random() % 6];
            // Widths run from 1 to twice the height, for example 1 to 48 for a height of 24.
            const NRectSheet::Size size = {1 + uint32_t(random() % (2 * height)), height};
            // Has to run before Allocate, which changes the tree it searches. The leaf's corner is
            // still readable afterwards, since splitting a leaf keeps its rectangle.
            const Node* expected = RectSheetPlainFind(root, size);
            Rect rect = {};
            Node* node = sheet->Allocate(size, &rect);
            ASSERT_EQ(node != nullptr, expected != nullptr) << "step " << step;
            if (node) {
                const Rect want = {expected->rect.x0, expected->rect.y0, expected->rect.x0 + size.width,
                                   expected->rect.y0 + size.height};
                EXPECT_TRUE(rect == want) << "step " << step;
                live.push_back(node);
            }
            ++(node ? placed : refused);
        }
        RectSheetCheckBounds(root);
    }
    EXPECT_GT(placed, 0u);
    // Without a refusal the run would never have compared the two searches on a request that does
    // not fit.
    EXPECT_GT(refused, 0u);  // the sheet filled up along the way
    sheet->Release();
}
