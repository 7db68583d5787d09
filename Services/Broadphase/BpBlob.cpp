/*
 * Checks a saved blob before use and swaps its byte order. A blob is a 4-byte box count followed
 * by the x records and then the y records, each axis sorted and enclosed by sentinels at minus and
 * plus infinity. One table indexed by identifier is carried through both axis passes, so a box
 * missing a record can only be found after the second.
 */
#include "Services/Broadphase/BpInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>

namespace Broadphase {

namespace {

BroadphaseRecord BpBlobRecord(const uint8_t* records, unsigned index) {
    BroadphaseRecord record;
    MemCopy(&record, records + size_t(index) * sizeof(BroadphaseRecord), sizeof(record));
    return record;
}

bool BpBlobIsSentinel(const BroadphaseRecord& record, float value) {
    return record.tag == RECORD_SENTINEL && record.value == value;
}

// What the check met of one identifier: bits of its records (minimum and
// maximum per axis) and the maxima met.
struct BpBlobSeen {
    uint8_t bits;
    float max[2];
};

// Gives 1 and 2 for the x minimum and maximum, 4 and 8 for y, so a complete box adds up to 0xF.
uint8_t BpBlobRecordBit(unsigned axis, const BroadphaseRecord& record) {
    return uint8_t(1u << (axis * 2 + ((record.tag & RECORD_MAX_BIT) ? 1 : 0)));
}

// The fault of one axis's records, or null; seen collects what they hold.
const char* BpBlobAxisFault(const uint8_t* records, unsigned recordCount, unsigned axis, uint32_t idLimit,
                            TFArray<BpBlobSeen>& seen) {
    if (!BpBlobIsSentinel(BpBlobRecord(records, 0), -INFINITY) ||
        !BpBlobIsSentinel(BpBlobRecord(records, recordCount - 1), INFINITY))
        return "an axis lacks its end records";
    for (unsigned i = 1; i < recordCount; ++i) {
        const BroadphaseRecord record = BpBlobRecord(records, i);
        if (!BroadphaseRecordLess(BpBlobRecord(records, i - 1), record))
            return "the records are out of order";
        // The closing sentinel needs its place in the order checked, but has no box to look up.
        if (i + 1 == recordCount)
            break;
        const uint32_t id = record.tag & RECORD_ID_MASK;
        if (record.tag == RECORD_SENTINEL || !id || id >= idLimit)
            return "an identifier lies outside the owner's range";
        // NaN has already failed the order test, since it compares neither less nor equal; this
        // catches infinities.
        if (!std::isfinite(record.value))
            return "a coordinate is not finite";
        // The table grows only to the highest identifier met, which idLimit bounds. New entries
        // must be zeroed, or a first record could pass for a duplicate.
        if (id >= seen.Count()) {
            const unsigned old = seen.Count();
            seen.SetCount(id + 1);
            MemZero(seen.Ptr() + old, size_t(id + 1 - old) * sizeof(BpBlobSeen));
        }
        BpBlobSeen& box = seen[id];
        const uint8_t bit = BpBlobRecordBit(axis, record);
        if (box.bits & bit)
            return "an identifier has two records of one kind";
        box.bits |= bit;
        // A maximum before its minimum is only right for a box without extent.
        if (record.tag & RECORD_MAX_BIT)
            box.max[axis] = record.value;
        else if ((box.bits & (bit << 1)) && box.max[axis] != record.value)
            return "a box's minimum lies above its maximum";
    }
    return nullptr;
}

}  // namespace

const char* BroadphaseBlobFault(uint32_t size, const uint8_t* data, uint32_t idLimit) {
    if (!size || !data)
        return "no data";
    if (size < 4)
        return "too short for its box count";
    uint32_t boxCount;
    MemCopy(&boxCount, data, 4);
    // Two axes of 2n + 2 records at 8 bytes, plus the count, make 32n + 36: one box takes 68
    // bytes. The 64-bit product keeps a huge count from wrapping round to a matching size.
    if (uint64_t(boxCount) * 32 + 36 != size)
        return "its size does not match its box count";
    // Identifiers run from 1 to idLimit - 1, so there can be at most idLimit - 1 boxes.
    if (boxCount >= idLimit)
        return "more boxes than the owner's identifiers";
    const unsigned recordCount = 2 * boxCount + 2;
    TFArray<BpBlobSeen> seen;
    for (unsigned axis = 0; axis < 2; ++axis) {
        const uint8_t* records = data + 4 + size_t(axis) * recordCount * sizeof(BroadphaseRecord);
        if (const char* fault = BpBlobAxisFault(records, recordCount, axis, idLimit, seen))
            return fault;
    }
    for (const BpBlobSeen& box : seen) {
        // Zero bits mean an unused identifier, which is allowed.
        if (box.bits && box.bits != 0xF)
            return "an identifier lacks a record";
    }
    return nullptr;
}

}  // namespace Broadphase

void BroadphaseBlobSwapBytes(unsigned kind, uint32_t size, uint8_t* data) {
    if ((kind != 4 && kind != 5) || !data || size < 4)
        return;
    // The count is read before any word changes.
    uint32_t boxCount;
    MemCopy(&boxCount, data, 4);
    const uint8_t* term = data + size;
    const bool whole = uint64_t(boxCount) * 32 + 36 == size;
    uint8_t* end = whole ? data + size : data + 4;
    ASSERTMSG(end <= term, "ptr <= term");
    for (uint8_t* ptr = data; ptr + 4 <= end; ptr += 4) {
        uint32_t word;
        MemCopy(&word, ptr, 4);
        word = __builtin_bswap32(word);
        MemCopy(ptr, &word, 4);
    }
}
