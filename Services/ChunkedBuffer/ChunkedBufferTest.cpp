/*
 * Checks the chunked buffer and the builder base on top of it, often by doing the same work on a
 * plain std::string and comparing the text. ChunkedExpect is the shared yardstick: it reads the
 * buffer through CopyOut and again through the gather list, so both ways out must agree. Many
 * tests use blocks of 16 data bytes, which lets a short literal reach a chosen border, and compare
 * block counts as well as contents. Others compare addresses, to tell whether bytes lie in memory
 * the caller gave or elsewhere.
 */
#include "Services/ChunkedBuffer/ChunkedBuffer.h"
#include "Services/ChunkedBuffer/ChunkedBuilder.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Blocks of 16 data bytes, so that short texts cross block borders.
constexpr unsigned CHUNKED_TEST_DATA = 16;
// The chunk size given to a buffer counts the block header too, so it is added here to leave
// exactly 16 bytes for text.
constexpr unsigned CHUNKED_TEST_CHUNK = CChunkedBuffer::BLOCK_HEADER_BYTES + CHUNKED_TEST_DATA;

// EXPECT_EQ is needed here: gtest's ASSERT macros return without a value and do not compile in a
// function that returns a string.
std::string ChunkedText(const CChunkedBuffer& buffer) {
    std::string text(buffer.Bytes(), '\0');
    EXPECT_EQ(buffer.CopyOut(text.data(), 0, buffer.Bytes()), buffer.Bytes());
    return text;
}

std::string ChunkedPieces(const ChunkedBufferPiece* pieces, unsigned count) {
    std::string text;
    for (unsigned i = 0; i < count; ++i)
        text.append(reinterpret_cast<const char*>(pieces[i].data), pieces[i].length);
    return text;
}

// The buffer holds `expected`, and its gather list over everything says so too.
void ChunkedExpect(CChunkedBuffer& buffer, const std::string& expected) {
    // A wrong count ends this helper but not the test that called it, since a gtest ASSERT leaves
    // only the current function.
    ASSERT_EQ(buffer.Bytes(), expected.size());
    EXPECT_EQ(ChunkedText(buffer), expected);
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = buffer.GetChunkList(&count, 0, buffer.Bytes());
    EXPECT_EQ(ChunkedPieces(pieces, count), expected);
    // GetChunkList is called on a buffer that is not const, so the count is compared again to show
    // that building the list added no bytes.
    EXPECT_EQ(buffer.Bytes(), expected.size());
}

TEST(ChunkedBuffer, ChunkSizeFollowsTheFirstBlock) {
    // A chunk size of 0 lets the caller's memory decide: 300 bytes give 4000, while 6000 bytes
    // raise it to 6000. A size that is given wins, as 1000 does, but 1 is lifted to one byte more
    // than MIN_FIRST_BLOCK_BYTES.
    const struct {
        unsigned initialBytes;
        unsigned chunkSize;
        unsigned expected;
    } cases[] = {
        {300, 0, 4000},
        {6000, 0, 6000},
        {300, 1000, 1000},
        {300, 1, CChunkedBuffer::MIN_FIRST_BLOCK_BYTES + 1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> memory(c.initialBytes);
        CChunkedBuffer buffer(c.initialBytes, memory.data(), c.chunkSize);
        EXPECT_EQ(buffer.ChunkSize(), c.expected) << c.initialBytes << " " << c.chunkSize;
        // The caller's memory becomes the first block whatever the chunk size is, so the room is
        // its size less one header.
        EXPECT_EQ(buffer.Capacity(), c.initialBytes - CChunkedBuffer::BLOCK_HEADER_BYTES);
    }
}

TEST(ChunkedBuffer, SmallOrMissingCallerMemoryIsNotUsed) {
    // Exactly MIN_FIRST_BLOCK_BYTES is still too small; a first block needs at least one byte
    // more.
    alignas(8) uint8_t memory[CChunkedBuffer::MIN_FIRST_BLOCK_BYTES];
    for (void* initial : {static_cast<void*>(memory), static_cast<void*>(nullptr)}) {
        CChunkedBuffer buffer(sizeof(memory), initial, 100);
        EXPECT_EQ(buffer.Capacity(), 100 - CChunkedBuffer::BLOCK_HEADER_BYTES);
        buffer.AppendString("abc");
        const uint8_t* data = buffer.Linearize();
        EXPECT_TRUE(data < memory || data >= memory + sizeof(memory));
    }
}

TEST(ChunkedBuffer, TextThatOverfillsTheLastBlockTakesExactlyOneMore) {
    CChunkedBuffer buffer(0, nullptr, CHUNKED_TEST_CHUNK);
    buffer.AppendString("0123456789");
    const std::string more = "abcdef" "ghijklmnop";  // 6 fill the block, 10 go on
    buffer.AppendString(more.c_str());
    // The first 10 bytes leave 6 free. The 16 added fill those and put 10 in a second block, whose
    // 6 free bytes then take "qrstuv" without a third.
    EXPECT_EQ(buffer.BlockCount(), 2u);
    ChunkedExpect(buffer, "0123456789" + more);
    buffer.AppendString("qrstuv");
    EXPECT_EQ(buffer.BlockCount(), 2u);
    // Both blocks are full with 32 bytes, so this single byte has to open a block.
    buffer.AppendByte('!');
    EXPECT_EQ(buffer.BlockCount(), 3u);
    ChunkedExpect(buffer, "0123456789" + more + "qrstuv!");
}

// Each step runs on the buffer and on a plain string.
struct ChunkedStep {
    // The kind decides which fields count: TRUNCATE reads offset as the new length, APPEND uses
    // the text alone, and ERASE, REPLACE and RANGE take offset and bytes as a range.
    enum Kind { APPEND, INSERT, ERASE, REPLACE, RANGE, TRUNCATE } kind;
    unsigned offset;
    unsigned bytes;
    // Borrowed and zero-terminated: the string behind it must outlive the step. Null stands for an
    // empty text.
    const char* text;
};

// Steps must stay inside the text: std::string throws on an insert or erase that starts past its
// end, and resize would lengthen the model with zeros where TRUNCATE is meant to cut.
void ChunkedApply(CChunkedBuffer& buffer, std::string& model, const ChunkedStep& step) {
    const std::string text = step.text ? step.text : "";
    switch (step.kind) {
    case ChunkedStep::APPEND:
        buffer.Append(text.data(), int(text.size()));
        model += text;
        break;
    case ChunkedStep::INSERT:
        buffer.Insert(step.offset, text.data(), unsigned(text.size()));
        model.insert(step.offset, text);
        break;
    case ChunkedStep::ERASE:
        buffer.Erase(step.offset, step.bytes);
        model.erase(step.offset, step.bytes);
        break;
    case ChunkedStep::REPLACE:
        buffer.Replace(step.offset, step.bytes, text.data(), unsigned(text.size()));
        model.replace(step.offset, step.bytes, text);
        break;
    case ChunkedStep::RANGE:
        buffer.AppendRange(step.offset, step.bytes);
        // substr throws when its offset lies past the end, so the offset is held to the size
        // first; the length is cut by substr itself. With 46 bytes, offset 40 and length 100 add
        // 6.
        model += model.substr(std::min<size_t>(step.offset, model.size()), step.bytes);
        break;
    case ChunkedStep::TRUNCATE:
        buffer.Truncate(step.offset);
        model.resize(step.offset);
        break;
    }
}

TEST(ChunkedBuffer, EditsAcrossBlockBordersMatchAPlainString) {
    const std::string abc = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";  // 46: three blocks
    // The 46 bytes lie as 16, 16 and 14. Inserting 2 at the end fills the last block, but "@" at
    // offset 16 costs a fourth, as the free bytes of the last block do not help there. Erasing 30
    // at 10 leaves 10 and 6 bytes in two blocks. Replacing 20 at 14 by "--" drops the middle
    // block, and a range of 25 makes 71 bytes, hence five blocks. Erasing everything still leaves
    // one block.
    const struct {
        const char* name;
        std::vector<ChunkedStep> steps;
        unsigned blocks;  // expected block count at the end
    } cases[] = {
        {"insert with room", {{ChunkedStep::APPEND, 0, 0, "0123456789"}, {ChunkedStep::INSERT, 3, 0, "xy"}}, 1},
        {"insert splits a full block",
         {{ChunkedStep::APPEND, 0, 0, "0123456789ABCDEF"}, {ChunkedStep::INSERT, 5, 0, "xyz"}}, 2},
        {"large insert splits into a bigger block",
         {{ChunkedStep::APPEND, 0, 0, "0123456789"},
          {ChunkedStep::INSERT, 4, 0, "<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<>>>"}}, 2},
        {"insert at the very end", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::INSERT, 46, 0, "en"}}, 3},
        {"insert at a block border", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::INSERT, 16, 0, "@"}}, 4},
        {"erase a whole middle block", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::ERASE, 16, 16, nullptr}}, 2},
        {"erase across two borders", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::ERASE, 10, 30, nullptr}}, 2},
        {"erase everything", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::ERASE, 0, 46, nullptr}}, 1},
        {"replace with longer text",
         {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::REPLACE, 14, 4, "0123456789"}}, 4},
        {"replace with shorter text",
         {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::REPLACE, 14, 20, "--"}}, 2},
        {"replace with as long a text",
         {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::REPLACE, 12, 8, "ABCDEFGH"}}, 3},
        {"range across blocks", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::RANGE, 10, 25, nullptr}}, 5},
        {"range clamped to the end", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::RANGE, 40, 100, nullptr}}, 4},
        {"truncate frees trailing blocks", {{ChunkedStep::APPEND, 0, 0, abc.c_str()}, {ChunkedStep::TRUNCATE, 17, 0, nullptr}}, 2},
        {"edits after edits",
         {{ChunkedStep::APPEND, 0, 0, abc.c_str()},
          {ChunkedStep::INSERT, 20, 0, "0123456789ABCDEFGHIJ"},
          {ChunkedStep::ERASE, 3, 9, nullptr},
          {ChunkedStep::REPLACE, 30, 2, "------"},
          {ChunkedStep::RANGE, 0, 12, nullptr},
          {ChunkedStep::APPEND, 0, 0, "tail"}}, 0},
    };
    for (const auto& c : cases) {
        // Names the case in failures reported from inside ChunkedExpect, which would otherwise
        // look alike for every case.
        SCOPED_TRACE(c.name);
        CChunkedBuffer buffer(0, nullptr, CHUNKED_TEST_CHUNK);
        std::string model;
        for (const ChunkedStep& step : c.steps)
            ChunkedApply(buffer, model, step);
        ChunkedExpect(buffer, model);
        // A 0 in the table leaves the number of blocks open, and the text alone is compared.
        if (c.blocks) {
            EXPECT_EQ(buffer.BlockCount(), c.blocks);
        }
    }
}

TEST(ChunkedBuffer, CallerFirstBlockStaysThroughClearAndErase) {
    alignas(8) uint8_t memory[64];
    const uint8_t* end = memory + sizeof(memory);
    CChunkedBuffer buffer(sizeof(memory), memory, CHUNKED_TEST_CHUNK);
    // Taken while the buffer is empty, so this is the room of the caller's block alone. It serves
    // below as the erase length and as the capacity to return to.
    const unsigned firstRoom = buffer.Capacity();
    buffer.AppendString("0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghij");
    EXPECT_GT(buffer.BlockCount(), 1u);
    // Empties exactly the caller's block, so the remaining text starts at offset firstRoom of the
    // original and comes from the later blocks.
    buffer.Erase(0, firstRoom);
    EXPECT_EQ(ChunkedText(buffer).substr(0, 4), std::string("0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghij").substr(firstRoom, 4));
    buffer.Clear();
    EXPECT_EQ(buffer.Bytes(), 0u);
    EXPECT_EQ(buffer.BlockCount(), 1u);
    EXPECT_EQ(buffer.Capacity(), firstRoom);
    const uint8_t* data = buffer.Linearize();
    EXPECT_TRUE(data >= memory && data < end);
}

TEST(ChunkedBuffer, InsertBufferInsertsEveryBlockInOrder) {
    CChunkedBuffer target(0, nullptr, CHUNKED_TEST_CHUNK);
    CChunkedBuffer source(0, nullptr, CHUNKED_TEST_CHUNK);
    target.AppendString("[0123456789abcdefghij]");
    source.AppendString("ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghij");
    // Offset 11 falls inside the target's first block, right after the '9', and the 37 source
    // bytes take three blocks. Inserting each of them at 11 without moving on would reverse their
    // order.
    target.InsertBuffer(11, source);
    ChunkedExpect(target, "[0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghijabcdefghij]");
}

TEST(ChunkedBuffer, GatherListsCoverTheRangeOnly) {
    CChunkedBuffer buffer(0, nullptr, CHUNKED_TEST_CHUNK);
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    buffer.AppendString(text.c_str());
    // An empty range gives no piece at all. A range starting on the border at 16 gives one, with
    // no empty piece for the block that ends there; 30 bytes from 10 give 6, 16 and 8. The last
    // case is cut to the 6 bytes present, just as substr cuts it.
    const struct {
        unsigned offset;
        unsigned bytes;
        unsigned pieces;
    } cases[] = {{0, 0, 0}, {2, 5, 1}, {16, 16, 1}, {10, 30, 3}, {0, 46, 3}, {40, 100, 1}};
    for (const auto& c : cases) {
        // A value that no case expects, so a call that left the count unwritten would show, even
        // for the empty range.
        unsigned count = 99;
        const ChunkedBufferPiece* pieces = buffer.GetChunkList(&count, c.offset, c.bytes);
        EXPECT_EQ(count, c.pieces) << c.offset << "+" << c.bytes;
        EXPECT_EQ(ChunkedPieces(pieces, count), text.substr(c.offset, c.bytes));
        EXPECT_EQ(buffer.Bytes(), text.size());
    }
    EXPECT_EQ(ChunkedText(buffer), text);
}

TEST(ChunkedBuffer, AlignFillsToTheNextMultiple) {
    CChunkedBuffer buffer(0, nullptr, 200);
    buffer.Align(4);
    // What counts is the address of the next byte, not the byte count, so even an empty buffer may
    // get fill here.
    const unsigned startFill = buffer.Bytes();
    buffer.Align(4);
    EXPECT_EQ(buffer.Bytes(), startFill);  // already aligned: nothing appended
    buffer.AppendString("abc");
    buffer.Align(8);
    const unsigned count = buffer.Bytes();
    const uint8_t* data = buffer.Linearize();
    // The address was a multiple of 4 before "abc", so it then stood at 3 or 7 modulo 8, and 5 or
    // 1 fill bytes bring it to a multiple of 8.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data + count) % 8, 0u);
    for (unsigned i = startFill + 3; i < count; ++i)
        EXPECT_EQ(data[i], CChunkedBuffer::FILL_BYTE);
}

TEST(ChunkedBuffer, ContiguousBytesComeFromTheBlockOrTheGatherArea) {
    CChunkedBuffer buffer(0, nullptr, CHUNKED_TEST_CHUNK);
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    buffer.AppendString(text.c_str());
    const uint8_t* inBlock = buffer.GetContiguous(17, 4, buffer.Bytes());
    const uint8_t* again = buffer.GetContiguous(16, 4, buffer.Bytes());
    // Addresses one byte apart, like the offsets, show that both ranges are read in place.
    EXPECT_EQ(inBlock, again + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(inBlock), 4), "hijk");
    const uint8_t* gathered = buffer.GetContiguous(17, 4, 16);  // its block starts at 16
    EXPECT_NE(gathered, inBlock);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gathered), 4), "hijk");
    // Takes 6 bytes from the first block and 14 from the second, so no single block could supply
    // them.
    const uint8_t* spanning = buffer.GetContiguous(10, 20, buffer.Bytes());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(spanning), 20), text.substr(10, 20));
}

TEST(ChunkedBuffer, LinearizeKeepsTheCallerBlockAheadAndEmpty) {
    alignas(8) uint8_t memory[48];
    CChunkedBuffer buffer(sizeof(memory), memory, CHUNKED_TEST_CHUNK);
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz-0123456789";
    buffer.AppendString(text.c_str());
    const uint8_t* data = buffer.Linearize();
    EXPECT_TRUE(data < memory || data >= memory + sizeof(memory));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), text.size()), text);
    // The emptied caller block still counts, ahead of one block that holds all 47 bytes although
    // the chunk size allows only 16.
    EXPECT_EQ(buffer.BlockCount(), 2u);
    // With the text already in one run, a second call must not move it, or pointers from the first
    // would go stale.
    EXPECT_EQ(buffer.Linearize(), data);
    ChunkedExpect(buffer, text);
    buffer.Clear();
    EXPECT_EQ(buffer.BlockCount(), 1u);
    EXPECT_TRUE(buffer.Linearize() >= memory && buffer.Linearize() < memory + sizeof(memory));
}

TEST(ChunkedBuffer, CreateInPlacesTheObjectInTheCallerMemory) {
    alignas(8) uint8_t tooSmall[sizeof(CChunkedBuffer) - 1];
    EXPECT_EQ(ChunkedBufferCreateIn(sizeof(tooSmall), tooSmall, 0), nullptr);
    EXPECT_EQ(ChunkedBufferCreateIn(100, nullptr, 0), nullptr);

    alignas(8) uint8_t memory[sizeof(CChunkedBuffer) + 200];
    // The start is odd on purpose: the object moves up to the next multiple of 8, which costs 7
    // bytes. Its first block is what follows the object, 192 bytes with the header.
    CChunkedBuffer* buffer = ChunkedBufferCreateIn(sizeof(memory) - 1, memory + 1, 1000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(buffer), memory + 8);
    EXPECT_EQ(buffer->Capacity(), sizeof(memory) - 1 - 7 - sizeof(CChunkedBuffer) - CChunkedBuffer::BLOCK_HEADER_BYTES);
    buffer->AppendString("inline");
    const uint8_t* data = buffer->Linearize();
    EXPECT_TRUE(data > reinterpret_cast<uint8_t*>(buffer) && data < memory + sizeof(memory));
    buffer->AppendString(std::string(300, 'x').c_str());
    EXPECT_EQ(buffer->BlockCount(), 2u);
    // The long text no longer fits in the array, so the buffer has a block elsewhere and must be
    // destroyed although the object itself sits in local memory.
    ChunkedBufferDestroy(buffer);
}

TEST(ChunkedBuffer, MisuseIsCaughtByAssertions) {
    // Records the text of failed assertions and lets the calls return, so one test can collect
    // several in order.
    CAssertCatcher asserts;
    CChunkedBuffer buffer(0, nullptr, CHUNKED_TEST_CHUNK);
    buffer.AppendString("0123456789");
    // With 10 bytes held, this offset and the ranges and length below reach 11, one past the end.
    buffer.Insert(11, "x", 1);
    buffer.Erase(8, 3);
    buffer.Truncate(11);
    buffer.Align(CHUNKED_TEST_DATA);
    EXPECT_EQ(buffer.GetContiguous(5, 6, 100), nullptr);
    // These are the asserted expressions word for word, so rewording a condition or renaming
    // m_count in the buffer changes this list too.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{
                                   "off <= m_count",
                                   "off + count <= m_count",
                                   "count <= m_count",
                                   "2 * align < Block::ReservedSize(m_chunkSize)",
                                   "off + count <= m_count",
                               }));
    ChunkedExpect(buffer, "0123456789");
}

// A writer whose own state Clear resets.
class CChunkedTestWriter : public IChunkedBuilder {
public:
    unsigned m_cleared = 0;

protected:
    // The builder base calls this by name through its template argument, so it need not be
    // virtual.
    void ClearWriterState() { ++m_cleared; }
};

TEST(ChunkedBuilder, WriterAndReaderSlotsServeOneBuffer) {
    alignas(8) uint8_t memory[400];
    CChunkedBuilderBase<CChunkedTestWriter> builder(sizeof(memory), memory, CHUNKED_TEST_CHUNK);
    // Both interfaces declare Clear and Bytes, and one override in the builder serves both, so
    // text put in through the writer is seen by the reader.
    IChunkedBuilder& writer = builder;
    IChunkedBuilderBase& reader = builder;
    writer.PutText("name", -1);
    writer.PutChar('=');
    writer.PutText("value-and-more", 5);
    // Copies "name" from the start of the output: 4 + 1 + 5 + 4 makes the 14 bytes expected below.
    writer.PutBytes(0, 4);
    EXPECT_EQ(writer.Bytes(), 14u);
    EXPECT_GE(writer.Capacity(), writer.Bytes());

    char out[32] = {};
    EXPECT_EQ(reader.ReadAll(out, sizeof(out)), 14u);
    EXPECT_STREQ(out, "name=valuename");
    char part[4] = {};
    EXPECT_EQ(reader.Read(part, 5, 3), 3u);
    EXPECT_EQ(std::string(part, 3), "val");
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = reader.GetFirstChunk(&count);
    EXPECT_EQ(ChunkedPieces(pieces, count), "name=valuename");
    pieces = reader.GetChunk(&count, 5, 5);
    EXPECT_EQ(ChunkedPieces(pieces, count), "value");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.Data()), 14), "name=valuename");

    reader.Clear();
    EXPECT_EQ(builder.m_cleared, 1u);
    EXPECT_EQ(reader.Bytes(), 0u);
}

TEST(ChunkedBuilder, WithoutUsableMemoryTheBufferComesFromTheHeap) {
    // Null memory makes ChunkedBufferCreateIn answer null, and the constructor then turns to
    // ChunkedBufferNew.
    CChunkedBuilderBase<CChunkedTestWriter> builder(8, nullptr, 0);
    builder.PutText("heap", -1);
    EXPECT_EQ(builder.Buffer()->ChunkSize(), unsigned(CChunkedBuffer::DEFAULT_CHUNK_SIZE));
    EXPECT_EQ(builder.Bytes(), 4u);

    CChunkedBuffer own(0, nullptr, 0);
    {
        // The inner scope ends the builder before the text is read, which shows that a borrowed
        // buffer outlives it.
        CChunkedBuilderBase<CChunkedTestWriter> borrowed(&own);
        borrowed.PutText("kept", -1);
    }
    EXPECT_EQ(ChunkedText(own), "kept");
}

}  // namespace
