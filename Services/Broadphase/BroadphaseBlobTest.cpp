/*
 * Feeds hand-made blobs to the broadphase factories and checks which ones load. A blob is made
 * from a box count and the records of the two axes, each record a tag and a value; BpBlobAxis
 * gives a valid axis, and the bad cases are variations on it. A refused blob must leave a usable
 * empty broadphase, so the checks look at the log, at a search and at the saved size.
 */
#include "Services/Broadphase/BroadphaseTestUtil.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Broadphase::BroadphaseRecord;

namespace {

// The top bit of a tag marks a box's maximum and the rest is its identifier; all bits set is the
// tag of an end record.
enum : uint32_t { BP_BLOB_MAX = 0x80000000, BP_BLOB_END = 0xFFFFFFFF };

// The infinite values keep the end records outside every finite endpoint, one at each end of an
// axis.
const BroadphaseRecord BP_BLOB_LOW = {BP_BLOB_END, -INFINITY};
const BroadphaseRecord BP_BLOB_HIGH = {BP_BLOB_END, INFINITY};

// One box, id 1, over [0, 10] on both axes, as its blob's records.
std::vector<BroadphaseRecord> BpBlobAxis() {
    return {BP_BLOB_LOW, {1, 0}, {1 | BP_BLOB_MAX, 10}, BP_BLOB_HIGH};
}

struct BpBlobCase {
    const char* name;
    uint32_t n;
    std::vector<BroadphaseRecord> xs;
    std::vector<BroadphaseRecord> ys;
    uint32_t idLimit;
};

// Loads the blob into both kinds; each must be empty, and each load must
// give one Error line.
void BpBlobExpectRefused(const BpBlobCase& blobCase) {
    const std::vector<uint8_t> blob = BroadphaseTestBlob(blobCase.n, blobCase.xs, blobCase.ys);
    for (auto create : {BroadphaseCreateDynamicFromData, BroadphaseCreateStaticFromData}) {
        CLogCatcher log;
        IBroadphase* broadphase = create(uint32_t(blob.size()), blob.data(), blobCase.idLimit);
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        EXPECT_EQ(errors.size(), 1u) << blobCase.name << " " << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
        TFArray<uint32_t> ids;
        broadphase->QueryRect({-1e30f, -1e30f, 1e30f, 1e30f}, ids);
        EXPECT_EQ(ids.Count(), 0u) << blobCase.name;
        // 36 bytes is the size with no boxes: 4 for the count and two 8-byte end records on each
        // of two axes.
        EXPECT_EQ(BroadphaseTestSave(broadphase).size(), 36u) << blobCase.name;
        broadphase->Destroy();
    }
}

}  // namespace

TEST(BroadphaseBlob, AWellFormedBlobLoads) {
    const std::vector<uint8_t> blob = BroadphaseTestBlob(1, BpBlobAxis(), BpBlobAxis());
    CLogCatcher log;
    IBroadphase* broadphase = BroadphaseCreateStaticFromData(uint32_t(blob.size()), blob.data());
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    ASSERT_TRUE(broadphase->IsBoxValid(1));
    EXPECT_EQ(broadphase->GetBox(1)->maxY, 10.0f);
    broadphase->Destroy();
}

TEST(BroadphaseBlob, EmptyDataIsAnEmptyBroadphaseWithoutComplaint) {
    CLogCatcher log;
    // Size 0 counts as no data, not as a bad blob, and the null pointer is accepted with it.
    IBroadphase* broadphase = BroadphaseCreateDynamicFromData(0, nullptr);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_EQ(BroadphaseTestSave(broadphase).size(), 36u);
    broadphase->Destroy();
}

// Each blob would once have grown the box array to its largest identifier
// plus one, or left records that no box owns.
TEST(BroadphaseBlob, BadBlobsGiveAnEmptyBroadphase) {
    auto with = [](unsigned index, BroadphaseRecord record) {
        std::vector<BroadphaseRecord> axis = BpBlobAxis();
        axis[index] = record;
        return axis;
    };
    const std::vector<BroadphaseRecord> good = BpBlobAxis();
    // With an idLimit of 1 even the valid blob fails, as identifiers must lie below the limit. In
    // the case with the minimum above the maximum, the values 3 and 5 ascend, so only pairing the
    // records shows that box 1 ends before it starts. NAN compares false with every number, so an
    // order check has to be written to refuse it.
    const BpBlobCase cases[] = {
        {"huge identifier", 1, with(1, {0x7FFFFFF0, 0}), with(1, {0x7FFFFFF0, 0}), BROADPHASE_ID_LIMIT_16},
        {"identifier at the 16-bit limit", 1,
         {BP_BLOB_LOW, {0x10000, 0}, {0x10000 | BP_BLOB_MAX, 10}, BP_BLOB_HIGH},
         {BP_BLOB_LOW, {0x10000, 0}, {0x10000 | BP_BLOB_MAX, 10}, BP_BLOB_HIGH}, BROADPHASE_ID_LIMIT_16},
        {"identifier at the owner's limit", 1, good, good, 1},
        {"identifier 0", 1, {BP_BLOB_LOW, {0, 0}, {BP_BLOB_MAX, 10}, BP_BLOB_HIGH},
         {BP_BLOB_LOW, {0, 0}, {BP_BLOB_MAX, 10}, BP_BLOB_HIGH}, BROADPHASE_ID_LIMIT_16},
        {"low end record", 1, with(0, {BP_BLOB_END, -5}), good, BROADPHASE_ID_LIMIT_16},
        {"high end record", 1, good, with(3, {7, INFINITY}), BROADPHASE_ID_LIMIT_16},
        {"order", 1, good, with(2, {1 | BP_BLOB_MAX, -3}), BROADPHASE_ID_LIMIT_16},
        {"two minima", 1, good, with(2, {1, 10}), BROADPHASE_ID_LIMIT_16},
        {"records of two boxes", 1, good, with(2, {2 | BP_BLOB_MAX, 10}), BROADPHASE_ID_LIMIT_16},
        {"minimum above maximum", 1, {BP_BLOB_LOW, {1 | BP_BLOB_MAX, 3}, {1, 5}, BP_BLOB_HIGH}, good,
         BROADPHASE_ID_LIMIT_16},
        {"not a number", 1, good, with(2, {1 | BP_BLOB_MAX, NAN}), BROADPHASE_ID_LIMIT_16},
        {"end tag inside", 1, good, with(1, {BP_BLOB_END, 0}), BROADPHASE_ID_LIMIT_16},
    };
    for (const BpBlobCase& blobCase : cases)
        BpBlobExpectRefused(blobCase);
}

TEST(BroadphaseBlob, SizeThatDoesNotMatchIsRefused) {
    std::vector<uint8_t> blob = BroadphaseTestBlob(1, BpBlobAxis(), BpBlobAxis());
    // The count now claims two boxes, which need 2 * 32 + 36 = 100 bytes, while one box gave 68;
    // this relies on the low byte coming first.
    blob[0] = 2;
    CLogCatcher log;
    IBroadphase* broadphase = BroadphaseCreateDynamicFromData(uint32_t(blob.size()), blob.data());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_FALSE(broadphase->IsBoxValid(1));
    broadphase->Destroy();
}

TEST(BroadphaseBlob, OwnersLimitAdmitsLargerIdentifiers) {
    const std::vector<BroadphaseRecord> axis = {BP_BLOB_LOW, {70000, 0}, {70000 | BP_BLOB_MAX, 10}, BP_BLOB_HIGH};
    const std::vector<uint8_t> blob = BroadphaseTestBlob(1, axis, axis);
    // The limit is exclusive: 70001 lets 70000 in, which the default of 65536 would refuse.
    IBroadphase* broadphase = BroadphaseCreateDynamicFromData(uint32_t(blob.size()), blob.data(), 70001);
    EXPECT_TRUE(broadphase->IsBoxValid(70000));
    EXPECT_EQ(BroadphaseTestSave(broadphase), blob);
    broadphase->Destroy();
}
