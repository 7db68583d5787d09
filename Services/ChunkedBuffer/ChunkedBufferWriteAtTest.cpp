/*
 * Tests ChunkedBufferWriteAt, which overwrites bytes already in a chunked buffer, cuts the write
 * at the end of the text and never makes the buffer longer. The expected text comes from literals
 * for chosen borders and from a flat array for random edits. WriteAtBlockSizes supplies the second
 * half of the check: the fill of the blocks must be the same after a write as before it.
 */
#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string WriteAtText(const CChunkedBuffer& buffer) {
    std::string text(buffer.Bytes(), '\0');
    buffer.CopyOut(text.data(), 0, buffer.Bytes());
    return text;
}

// The used count of every non-empty block, in chain order.
std::vector<unsigned> WriteAtBlockSizes(CChunkedBuffer& buffer) {
    // The gather list over everything has one piece for each block with data, so its lengths give
    // the layout without access to the blocks themselves.
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = buffer.GetChunkList(&count, 0, buffer.Bytes());
    std::vector<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i)
        sizes.push_back(pieces[i].length);
    return sizes;
}

TEST(ChunkedBufferWriteAt, WritesAcrossTwoEightByteBlocks) {
    const struct {
        unsigned offset;
        unsigned count;
        const char* expected;
    } cases[] = {
        {16, 4, "01234567" "89abcdef"},   // at the end: nothing
        {6, 4, "012345WX" "YZabcdef"},    // 2 bytes at the end of the first, 2 at the start of the second
        {8, 3, "01234567" "WXYbcdef"},     // a block ending at the offset is passed over
        {12, 10, "01234567" "89abWXYZ"},  // cut at the end: 4 bytes
        {3, 0, "01234567" "89abcdef"},    // nothing to write
        {0, 16, "WXYZWXYZ" "WXYZWXYZ"},   // everything
        {2, 3, "01WXY567" "89abcdef"},    // inside one block
        {40, 2, "01234567" "89abcdef"},   // far past the end
    };
    const std::string source = "WXYZWXYZWXYZWXYZWXYZ";
    for (const auto& c : cases) {
        CChunkedBuffer buffer(0, nullptr, CChunkedBuffer::BLOCK_HEADER_BYTES + 8);
        buffer.AppendString("0123456789abcdef");
        // The cases are built around a border at offset 8, so the test stops if the text is laid
        // out otherwise.
        ASSERT_EQ(WriteAtBlockSizes(buffer), (std::vector<unsigned>{8, 8}));
        ChunkedBufferWriteAt(&buffer, c.offset, c.count, source.data());
        EXPECT_EQ(WriteAtText(buffer), c.expected) << c.offset << " " << c.count;
        EXPECT_EQ(buffer.Bytes(), 16u);
        EXPECT_EQ(WriteAtBlockSizes(buffer), (std::vector<unsigned>{8, 8}));
    }
}

TEST(ChunkedBufferWriteAt, PassesOverAnEmptyCallerBlock) {
    alignas(8) uint8_t memory[CChunkedBuffer::BLOCK_HEADER_BYTES + 8];
    // Header plus 8 bytes for the caller's block and for later ones alike, so the 20 bytes lie as
    // 8, 8 and 4.
    CChunkedBuffer buffer(sizeof(memory), memory, CChunkedBuffer::BLOCK_HEADER_BYTES + 8);
    buffer.AppendString("01234567" "89abcdef" "ghij");
    buffer.Erase(0, 8);  // the caller's block stays in the chain, empty
    ASSERT_EQ(buffer.BlockCount(), 3u);
    // Offset 0 must land in the second block, since the empty one holds no offsets. Offset 7
    // writes one byte there and two in the block after it.
    for (unsigned offset : {0u, 7u}) {
        ChunkedBufferWriteAt(&buffer, offset, 3, "XYZ");
        std::string expected = "89abcdef" "ghij";
        expected.replace(offset, 3, "XYZ");
        EXPECT_EQ(WriteAtText(buffer), expected) << offset;
        // Puts the original 12 bytes back, so the next offset starts from the same text.
        ChunkedBufferWriteAt(&buffer, 0, 12, "89abcdef" "ghij");
    }
    EXPECT_EQ(buffer.BlockCount(), 3u);
}

TEST(ChunkedBufferWriteAt, MatchesAFlatArrayOnRandomBlocksAndRanges) {
    // A fixed seed repeats the same trials on each run, so a reported trial number can be found
    // again.
    std::mt19937 random(0x5eed);
    // Gives 0 to n - 1, so n must not be 0; callers add at least 1 where a size may be empty.
    auto below = [&random](unsigned n) { return unsigned(random() % n); };
    for (unsigned trial = 0; trial < 200; ++trial) {
        const unsigned dataBytes = 1 + below(60);
        CChunkedBuffer buffer(0, nullptr, CChunkedBuffer::BLOCK_HEADER_BYTES + dataBytes);
        std::vector<uint8_t> flat;
        // Appends, inserts and erases leave blocks of uneven fill.
        for (unsigned edit = below(12); edit-- > 0;) {
            // Up to three blocks' worth and one byte more, or nothing at all.
            std::vector<uint8_t> piece(below(3 * dataBytes + 2));
            for (uint8_t& byte : piece)
                byte = uint8_t(random());
            const unsigned at = below(unsigned(flat.size()) + 1);
            if (below(3) == 0 && !flat.empty()) {
                // At most what lies behind the offset, so the erase stays in range; at the very
                // end it is 0.
                const unsigned bytes = below(unsigned(flat.size()) - at + 1);
                buffer.Erase(at, bytes);
                flat.erase(flat.begin() + at, flat.begin() + at + bytes);
            } else {
                buffer.Insert(at, piece.data(), unsigned(piece.size()));
                flat.insert(flat.begin() + at, piece.begin(), piece.end());
            }
        }
        const std::vector<unsigned> blocks = WriteAtBlockSizes(buffer);
        const unsigned total = unsigned(flat.size());
        for (unsigned write = 0; write < 20; ++write) {
            // Reaches up to 7 past the end, to cover writes that start or run beyond the text.
            const unsigned offset = below(total + 8);
            const unsigned count = below(total + 8);
            std::vector<uint8_t> source(count);
            for (uint8_t& byte : source)
                byte = uint8_t(random());
            ChunkedBufferWriteAt(&buffer, offset, count, source.data());
            // The guard keeps total - offset from wrapping below zero; a write starting at or past
            // the end changes nothing.
            if (offset < total)
                std::copy_n(source.begin(), std::min(count, total - offset), flat.begin() + offset);
            std::vector<uint8_t> held(total);
            buffer.CopyOut(held.data(), 0, total);
            ASSERT_EQ(held, flat) << "trial " << trial << " offset " << offset << " count " << count;
        }
        EXPECT_EQ(buffer.Bytes(), total);
        // Compared after all 20 writes: none of them may split, join or resize a block.
        EXPECT_EQ(WriteAtBlockSizes(buffer), blocks);
    }
}

}  // namespace
