/*
 * Tests the writing side of pack files: records are built in a record heap, serialized by
 * WriteChunk, saved to a byte vector, parsed again and compared field by field. SaveBuild and
 * SaveExpectRecords form a pair around the same two items, so a test varies just the flags and the
 * two strings. Later tests change locked records in place and save them through SaveResolved, then
 * strip whole images with PackFileStrip. Tests that expect an assertion or a logged error hold a
 * catcher from before the call until its texts are compared.
 */
#include "Services/Packfile/PackFileInt.h"
#include "Services/Packfile/PackRecordHeap.h"

#include "Services/File3/File.h"
#include "Services/TempHeap/TempHeap.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using NPackFile::CChunk;
using NPackFile::CPackFile;
using NPackFile::CRecordHeap;
using NPackFile::PackTypeDef;
using NPackFile::TPackArray;
using NPackFile::TPackPtr;

namespace {

constexpr uint32_t kSaveType = PackFourcc('s', 'a', 'v', 'e');
constexpr uint32_t kSaveA = PackFourcc('A', 'A', 'A', 'A');
constexpr uint32_t kSaveB = PackFourcc('B', 'B', 'B', 'B');

#pragma pack(push, 1)
// Packed, so that each field lies where the definition's field list puts it; a changed struct
// needs the same change in the definition and in its terminator size.
struct SaveTestItem {
    uint32_t id;
    float weight;
};
// Offsets are flags 0, item count 4, item pointer 8, name 12 and file 16. A pointer field holds
// the distance from itself to its target, so a plain copy of the root in another place would point
// elsewhere.
struct SaveTestRoot {
    uint32_t flags;
    TPackArray<SaveTestItem> items;
    TPackPtr<char16_t> name;
    TPackPtr<char16_t> file;
};
#pragma pack(pop)

const PackTypeDef kSaveItemDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "id", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "weight", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "SaveTestItem", nullptr, 8},
};
// The hint is or-ed into the type word of flags; WrittenChunksReadBack checks that it comes back
// with the type.
const PackTypeDef kSaveRootDef[] = {
    {uint32_t(NPackFile::PACK_TYPE_DWORD) | NPackFile::PACK_HINT_HEX, "flags", nullptr, 0},
    {NPackFile::PACK_TYPE_ARRAY, "items", kSaveItemDef, 0},
    {NPackFile::PACK_TYPE_WSTRING, "name", nullptr, 0},
    {NPackFile::PACK_TYPE_FILENAME, "file", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "SaveTestRoot", nullptr, 20},
};
static_assert(sizeof(SaveTestRoot) == 20);
// Just a terminator of size 0: in a stripped pack file it serializes to no bytes, which gives a
// chunk that is listed but has no data.
const PackTypeDef kSaveEmptyDef[] = {
    {NPackFile::PACK_TYPE_TERMINATOR, "SaveTestEmpty", nullptr, 0},
};

using Bytes = std::vector<uint8_t>;

// Pack files are reference counted, so the smart pointer gives its one reference back through
// Release instead of calling delete.
struct CSaveRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using SavePackFilePtr = std::unique_ptr<IPackFile, CSaveRelease>;

CPackFile* SaveImpl(const SavePackFilePtr& file) {
    return static_cast<CPackFile*>(file.get());
}

Bytes SaveImage(IPackFile* file) {
    TFArray<uint8_t> out;
    file->Save(&out);
    return Bytes(out.begin(), out.end());
}

// The image is copied unless flags ask for a transfer of ownership, so a temporary may be passed.
SavePackFilePtr SaveParse(const Bytes& image, uint32_t flags = 0) {
    return SavePackFilePtr(PackFileCreateDefault(flags, uint32_t(image.size()), image.data()));
}

uint32_t SaveU32(const Bytes& bytes, size_t at) {
    return NPackFile::PackReadU32(bytes.data() + at);
}

// A UTF-16 string of an image (strings are not aligned).
std::u16string SaveWide(const void* text) {
    std::u16string out;
    for (auto* at = static_cast<const uint8_t*>(text);; at += 2) {
        char16_t unit;
        // Copied by memcpy because a direct char16_t read at an odd address is undefined. The loop
        // has no length limit and relies on the terminating zero.
        std::memcpy(&unit, at, 2);
        if (!unit)
            return out;
        out.push_back(unit);
    }
}

// Records of kSaveRootDef built in a record heap.
SaveTestRoot* SaveBuild(CRecordHeap* heap, uint32_t flags, const char16_t* name,
                        const char16_t* file) {
    auto* root = static_cast<SaveTestRoot*>(heap->Alloc(sizeof(SaveTestRoot)));
    auto* items = static_cast<SaveTestItem*>(heap->Alloc(2 * sizeof(SaveTestItem)));
    items[0] = {11, 1.5f};
    items[1] = {22, -2.0f};
    root->flags = flags;
    // The pointer fields are set once the root has its final address, because their values depend
    // on it.
    root->items.Set(items, 2);
    root->name.Set(heap->StrDup(name));
    root->file.Set(heap->StrDup(file));
    return root;
}

// The records of a locked chunk, compared with what SaveBuild made.
void SaveExpectRecords(const void* data, uint32_t flags, const char16_t* name,
                       const char16_t* file) {
    // A failed ASSERT leaves this helper, not the calling test; here it keeps a null pointer from
    // being read.
    ASSERT_TRUE(data);
    const auto* root = static_cast<const SaveTestRoot*>(data);
    EXPECT_EQ(root->flags, flags);
    // The count must be 2 before the copy below, which fills a local array of that size.
    ASSERT_EQ(root->items.Count(), 2u);
    SaveTestItem items[2];
    std::memcpy(items, root->items.Data(), sizeof(items));
    EXPECT_EQ(items[0].id, 11u);
    EXPECT_EQ(items[0].weight, 1.5f);
    EXPECT_EQ(items[1].id, 22u);
    EXPECT_EQ(items[1].weight, -2.0f);
    EXPECT_EQ(SaveWide(root->name.Get()), name);
    EXPECT_EQ(SaveWide(root->file.Get()), file);
}

// A pack file with chunk A (version 3) written from records.
SavePackFilePtr SaveWritten(uint32_t flags = 0x10) {
    SavePackFilePtr file(PackFileCreateEmpty(kSaveType));
    // The records go away with this heap on return; the chunk holds a serialized image of its own.
    CRecordHeap heap;
    file->WriteChunk(kSaveA, 3, kSaveRootDef, SaveBuild(&heap, flags, u"hello", u"data/one.bin"));
    return file;
}

// Signature, flag word 1, reserved word 0, header size 12 and the file type. Parsing it gives an
// empty stripped pack file.
const Bytes kSaveStrippedHeader = {'P', 'F', 1, 0, 0, 0, 12, 0, 's', 'a', 'v', 'e'};

}  // namespace

// --- WriteChunk and Save --------------------------------------------------------------

TEST(PackFileSave, WrittenChunksReadBack) {
    SavePackFilePtr file(PackFileCreateEmpty(kSaveType));
    CRecordHeap heap;
    const uint32_t written = file->WriteChunk(kSaveA, 3, kSaveRootDef,
                                              SaveBuild(&heap, 0x10, u"hello", u"data/one.bin"));
    const CChunk* chunk = SaveImpl(file)->FindChunk(kSaveA);
    ASSERT_TRUE(chunk);
    // 16 is the chunk header, which both the return value and the running total include.
    EXPECT_EQ(written, chunk->bytes + 16);
    EXPECT_EQ(chunk->ptr, chunk->buffer.Ptr());
    EXPECT_EQ(chunk->version, 3u);
    EXPECT_NE(chunk->pointerTableOffset, 0u);
    EXPECT_EQ(SaveImpl(file)->Bytes(), 12 + written);

    const Bytes image = SaveImage(file.get());
    ASSERT_EQ(image.size(), 12 + written);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 12),
              (Bytes{'P', 'F', 0, 0, 0, 0, 12, 0, 's', 'a', 'v', 'e'}));
    EXPECT_EQ(SaveU32(image, 12), kSaveA);
    EXPECT_EQ(SaveU32(image, 16), chunk->bytes + 8);
    // One little-endian word over two fields: version 3 in the low half and header size 16 in the
    // high half, 0x00100003.
    EXPECT_EQ(SaveU32(image, 20), 3u | 16u << 16);
    EXPECT_EQ(SaveU32(image, 24), chunk->pointerTableOffset);
    // Type information follows the records and ends in this word; stripped chunks lack it.
    EXPECT_EQ(SaveU32(image, image.size() - 4), PackFourcc('F', 'O', 'O', 'T'));

    // Read, write, read: the same records and the same bytes.
    SavePackFilePtr parsed = SaveParse(image);
    uint32_t bytes = 0;
    SaveExpectRecords(parsed->LockChunk(kSaveA, 3, &bytes), 0x10, u"hello", u"data/one.bin");
    EXPECT_EQ(bytes, chunk->bytes);
    parsed->UnlockChunk(kSaveA);
    // Saved from a fresh parse: the lock above left its raw pointer flag on the chunk in parsed,
    // and Save asserts on that flag.
    SavePackFilePtr copy = SaveParse(image);
    EXPECT_EQ(SaveImage(copy.get()), image);

    // The chunk carries its own definition.
    CTempHeap temp(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    const PackTypeDef* def = copy->GetTypeInfo(kSaveA, &temp);
    ASSERT_TRUE(def);
    EXPECT_STREQ(def[0].name, "flags");
    EXPECT_EQ(def[0].type, kSaveRootDef[0].type);
    // Index 4 is the terminator after the four fields; it carries the name of the structure.
    EXPECT_STREQ(def[4].name, "SaveTestRoot");
    // Follows the reference of the items field to the definition of its elements, where index 1 is
    // weight.
    EXPECT_STREQ(NPackFile::PackDefReference(&def[1])[1].name, "weight");
    EXPECT_EQ(copy->GetTypeInfo(kSaveB, &temp), nullptr);
}

TEST(PackFileSave, WritingAgainReplacesTheData) {
    SavePackFilePtr file = SaveWritten();
    CRecordHeap heap;
    file->WriteChunk(kSaveB, 1, kSaveRootDef, SaveBuild(&heap, 1, u"b", u"b.bin"));
    // A is found again and refilled, so it keeps its place before B, and its old bytes leave the
    // total.
    const uint32_t written =
        file->WriteChunk(kSaveA, 4, kSaveRootDef, SaveBuild(&heap, 2, u"longer name", u"c.bin"));
    TFArray<uint32_t> list;
    file->GetChunkList(&list);
    EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()),
              (std::vector<uint32_t>{kSaveA, kSaveB}));
    EXPECT_EQ(SaveImpl(file)->Bytes(),
              12 + written + SaveImpl(file)->FindChunk(kSaveB)->bytes + 16);

    SavePackFilePtr parsed = SaveParse(SaveImage(file.get()));
    uint32_t bytes;
    SaveExpectRecords(parsed->LockChunk(kSaveA, 4, &bytes), 2, u"longer name", u"c.bin");
    SaveExpectRecords(parsed->LockChunk(kSaveB, 1, &bytes), 1, u"b", u"b.bin");
}

TEST(PackFileSave, WritingMisuseIsAnAssertion) {
    CRecordHeap heap;
    const SaveTestRoot* records = SaveBuild(&heap, 1, u"x", u"y");
    SavePackFilePtr readOnly = SaveParse(SaveImage(SaveWritten().get()), PACKFILE_CREATE_READ_ONLY);
    SavePackFilePtr file = SaveWritten();
    uint32_t bytes;
    file->LockChunk(kSaveA, 3, &bytes);
    // Installed after the set-up, so that just the two refused writes can add texts.
    CAssertCatcher catcher;
    EXPECT_EQ(readOnly->WriteChunk(kSaveB, 0, kSaveRootDef, records), 0u);
    EXPECT_EQ(file->WriteChunk(kSaveA, 3, kSaveRootDef, records), 0u);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"!(m_flags & PACKFILE_CREATE_READ_ONLY)",
                                                         "!chunk->readLock"}));
    // No chunk record was made before the refusal: 0xFFFFFFFF is the answer for an absent fourcc.
    EXPECT_EQ(readOnly->GetChunkVersion(kSaveB), 0xFFFFFFFFu);
    SaveExpectRecords(file->LockChunk(kSaveA, 3, &bytes), 0x10, u"hello", u"data/one.bin");
}

TEST(PackFileSave, StrippedPackFilesWriteNoTypeInformation) {
    SavePackFilePtr file = SaveParse(kSaveStrippedHeader);
    ASSERT_EQ(SaveImpl(file)->Flags(), uint32_t(PACKFILE_FLAG_STRIPPED));
    CRecordHeap heap;
    const uint32_t written =
        file->WriteChunk(kSaveA, 0, kSaveRootDef, SaveBuild(&heap, 5, u"s", u"t.bin"));
    ASSERT_NE(written, 0u);
    EXPECT_EQ(written % 4, 0u);
    // An empty definition writes nothing: the chunk stays listed without data.
    EXPECT_EQ(file->WriteChunk(kSaveB, 0, kSaveEmptyDef, heap.Alloc(4)), 0u);
    // Version 0 means that the chunk is there; an absent one would give 0xFFFFFFFF.
    EXPECT_EQ(file->GetChunkVersion(kSaveB), 0u);

    const Bytes image = SaveImage(file.get());
    ASSERT_EQ(image.size(), 12 + written);
    EXPECT_EQ(image[2], 1);  // header flag: stripped
    EXPECT_NE(SaveU32(image, image.size() - 4), PackFourcc('F', 'O', 'O', 'T'));
    SavePackFilePtr parsed = SaveParse(image);
    uint32_t bytes;
    SaveExpectRecords(parsed->LockChunk(kSaveA, 0, &bytes), 5, u"s", u"t.bin");
    CTempHeap temp(MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    EXPECT_EQ(parsed->GetTypeInfo(kSaveA, &temp), nullptr);

    // Unstripped, an empty definition still writes its type information.
    SavePackFilePtr full(PackFileCreateEmpty(kSaveType));
    EXPECT_NE(full->WriteChunk(kSaveB, 0, kSaveEmptyDef, heap.Alloc(4)), 0u);
}

TEST(PackFileSave, BigEndianPlatformsReverseTheHeaders) {
    SavePackFilePtr file(PackFileCreateEmpty(kSaveType, 4));
    CRecordHeap heap;
    const uint32_t written =
        file->WriteChunk(kSaveA, 3, kSaveRootDef, SaveBuild(&heap, 1, u"x", u"y"));
    const CChunk* chunk = SaveImpl(file)->FindChunk(kSaveA);
    const Bytes image = SaveImage(file.get());
    ASSERT_EQ(image.size(), 12 + written);
    // Each word is reversed by itself: the signature reads 'F', 'P', the header size 12 becomes 0,
    // 12 and the type 's', 'a', 'v', 'e' becomes 'e', 'v', 'a', 's'.
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 12),
              (Bytes{'F', 'P', 0, 0, 0, 0, 0, 12, 'e', 'v', 'a', 's'}));
    EXPECT_EQ(SaveU32(image, 12), __builtin_bswap32(kSaveA));
    EXPECT_EQ(SaveU32(image, 16), __builtin_bswap32(chunk->bytes + 8));
    EXPECT_EQ(Bytes(image.begin() + 20, image.begin() + 24), (Bytes{0, 3, 0, 16}));
    EXPECT_EQ(SaveU32(image, 24), __builtin_bswap32(chunk->pointerTableOffset));
    // The data follows the platform as well, since PackSerialize is given it: the closing word is
    // reversed too.
    EXPECT_EQ(SaveU32(image, image.size() - 4), PackFourcc('T', 'O', 'O', 'F'));
}

// --- SaveResolved ------------------------------------------------------------------------

TEST(PackFileSave, SaveResolvedWritesLockedRecordsAgain) {
    CRecordHeap heap;
    SavePackFilePtr writer = SaveWritten(7);
    writer->WriteChunk(kSaveB, 1, kSaveRootDef, SaveBuild(&heap, 8, u"b", u"b.bin"));
    SavePackFilePtr file = SaveParse(SaveImage(writer.get()));
    uint32_t bytes;
    auto* root = static_cast<SaveTestRoot*>(file->LockChunk(kSaveA, 3, &bytes));
    ASSERT_TRUE(root);
    // LockChunk hands out the stored image itself, so this changes the chunk's bytes. The flag set
    // by the lock outlives the unlock and tells SaveResolved to write the chunk again.
    root->flags = 0x77;
    file->UnlockChunk(kSaveA);
    EXPECT_TRUE(SaveImpl(file)->FindChunk(kSaveA)->flags & NPackFile::CHUNK_FLAG_RAW_POINTERS);

    // Save alone asserts on the locked chunk but keeps its bytes.
    {
        CAssertCatcher catcher;
        SavePackFilePtr plain = SaveParse(SaveImage(file.get()));
        EXPECT_EQ(catcher.Texts(),
                  std::vector<std::string>{"!(chunk->flags & CHUNK_FLAG_RAW_POINTERS)"});
        SaveExpectRecords(plain->LockChunk(kSaveA, 3, &bytes), 0x77, u"hello", u"data/one.bin");
    }

    // B was not locked in this file, so it has no raw pointer flag and keeps its stored bytes.
    const PackSaveRoot roots[] = {{kSaveA, 3, kSaveRootDef}, {kSaveB, 1, kSaveRootDef}};
    TFArray<uint8_t> out;
    file->SaveResolved(&out, 2, roots);
    EXPECT_EQ(SaveImpl(file)->FindChunk(kSaveA)->flags, 0u);
    SavePackFilePtr saved = SaveParse(Bytes(out.begin(), out.end()));
    SaveExpectRecords(saved->LockChunk(kSaveA, 3, &bytes), 0x77, u"hello", u"data/one.bin");
    SaveExpectRecords(saved->LockChunk(kSaveB, 1, &bytes), 8, u"b", u"b.bin");
    // The chunk written again goes to the end of the list.
    TFArray<uint32_t> list;
    saved->GetChunkList(&list);
    EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()),
              (std::vector<uint32_t>{kSaveB, kSaveA}));
}

TEST(PackFileSave, SaveResolvedMisuseLeavesTheChunk) {
    SavePackFilePtr file = SaveParse(SaveImage(SaveWritten().get()));
    SavePackFilePtr readOnly = SaveParse(SaveImage(SaveWritten().get()), PACKFILE_CREATE_READ_ONLY);
    uint32_t bytes;
    // Locking once sets the raw pointer flag, without which SaveResolved would pass over the chunk
    // before reaching its assertions.
    for (IPackFile* locked : {file.get(), readOnly.get()}) {
        locked->LockChunk(kSaveA, 3, &bytes);
        locked->UnlockChunk(kSaveA);
    }
    const PackSaveRoot wrongVersion[] = {{kSaveA, 2, kSaveRootDef}};
    const PackSaveRoot good[] = {{kSaveA, 3, kSaveRootDef}};
    CAssertCatcher catcher;
    TFArray<uint8_t> out;
    file->SaveResolved(&out, 1, wrongVersion);
    file->LockChunk(kSaveA, 3, &bytes);
    file->SaveResolved(&out, 1, good);
    readOnly->SaveResolved(&out, 1, good);
    // The texts come in pairs: each call first refuses the chunk for its own reason (wrong
    // version, held lock, read-only file), and then Save asserts on the flag that is still set.
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"chunk->version == root.version",
                                        "!(chunk->flags & CHUNK_FLAG_RAW_POINTERS)",
                                        "!chunk->readLock",
                                        "!(chunk->flags & CHUNK_FLAG_RAW_POINTERS)",
                                        "!(m_flags & PACKFILE_CREATE_READ_ONLY)",
                                        "!(chunk->flags & CHUNK_FLAG_RAW_POINTERS)"}));
    EXPECT_EQ(SaveImpl(file)->FindChunk(kSaveA)->readLock, 1u);
    EXPECT_TRUE(SaveImpl(readOnly)->FindChunk(kSaveA)->flags & NPackFile::CHUNK_FLAG_RAW_POINTERS);
    file->UnlockChunk(kSaveA);
}

// Locked records are read back as a checked image: a count that passes the
// data loses the chunk's data instead of reading beyond it.
TEST(PackFileSave, SaveResolvedChecksTheRecords) {
    Bytes image = SaveImage(SaveWritten().get());
    // 12 bytes of file header, 16 of chunk header and 4 of flags lead to offset 32. Setting the
    // count's third byte turns 2 into 0x7F0002, which is 8323074 items of 8 bytes.
    const size_t itemCount = 12 + 16 + 4;
    image[itemCount + 2] = 0x7F;  // the item count
    SavePackFilePtr file = SaveParse(image);
    uint32_t bytes;
    // The lock checks the pointer table, not the counts, so the bad chunk is still handed out.
    ASSERT_TRUE(file->LockChunk(kSaveA, 3, &bytes));
    file->UnlockChunk(kSaveA);
    CLogCatcher log;
    const PackSaveRoot roots[] = {{kSaveA, 3, kSaveRootDef}};
    TFArray<uint8_t> out;
    file->SaveResolved(&out, 1, roots);
    EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
    // The chunk stays listed at version 3 without data, and Save skips such chunks, which leaves
    // the bare header.
    EXPECT_EQ(file->GetChunkVersion(kSaveA), 3u);
    EXPECT_EQ(Bytes(out.begin(), out.end()),
              (Bytes{'P', 'F', 0, 0, 0, 0, 12, 0, 's', 'a', 'v', 'e'}));
}

// --- PackFileStrip ------------------------------------------------------------------------

namespace {

// Distinct ids tell the two names apart, and 1 would betray an unexpected text.
uint32_t SaveResolveId(const char16_t* name) {
    const std::u16string text(name);
    if (text == u"data/one.bin")
        return 1234;
    return text == u"data/two.bin" ? 70000 : 1;
}

// Versions 0 to 2 cannot be read; chunk A is at version 3.
const PackFilterVersion kSaveVersions[] = {{nullptr, nullptr, 0},
                                           {nullptr, nullptr, 0},
                                           {nullptr, nullptr, 0},
                                           {kSaveRootDef, nullptr, 0}};
// The array index is the chunk version, so 4 entries end at version 3, the one SaveWritten writes.
const PackFilter kSaveFilters[] = {{kSaveA, 4, kSaveVersions}};

std::u16string SaveIdPath(uint32_t id) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(id, path);
    return path;
}

}  // namespace

TEST(PackFileStrip, RefusesMissingAndInvalidImages) {
    // Each has 12 bytes and one wrong field: the reserved word is 1 in notPack, and the file type
    // is 0 in noType.
    const Bytes notPack = {'P', 'F', 0, 0, 1, 0, 12, 0, 's', 'a', 'v', 'e'};
    const Bytes noType = {'P', 'F', 0, 0, 0, 0, 12, 0, 0, 0, 0, 0};
    CLogCatcher log;
    TFArray<uint8_t> out;
    // The first two calls fail on the missing size or data before the header is looked at.
    EXPECT_EQ(PackFileStrip(u"a.pf", 0, notPack.data(), &out, 0, nullptr, 0, nullptr, 1), 0u);
    EXPECT_EQ(PackFileStrip(u"b.pf", 12, nullptr, &out, 0, nullptr, 0, nullptr, 1), 0u);
    EXPECT_EQ(PackFileStrip(u"c.pf", 12, notPack.data(), &out, 0, nullptr, 0, nullptr, 1), 0u);
    EXPECT_EQ(PackFileStrip(u"d.pf", 12, noType.data(), &out, 0, nullptr, 0, nullptr, 1), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"No data for a.pf\n", u"No data for b.pf\n",
                                           u"File 'c.pf' is not a valid PackFile.",
                                           u"File 'd.pf' is not a valid PackFile."}));
    EXPECT_EQ(out.Count(), 0u);
}

TEST(PackFileStrip, StripsChunksAndResolvesFileNames) {
    SavePackFilePtr writer = SaveWritten();
    CRecordHeap heap;
    writer->WriteChunk(kSaveB, 0, kSaveRootDef, SaveBuild(&heap, 1, u"b", u"data/two.bin"));
    const Bytes image = SaveImage(writer.get());

    TFArray<uint8_t> out;
    // A byte already in the array shows that the image is appended behind it.
    out.Add(0xEE);
    EXPECT_EQ(PackFileStrip(u"/base/file.pf", uint32_t(image.size()), image.data(), &out,
                            PackFourcc('n', 'e', 'w', ' '), SaveResolveId, 1, kSaveFilters, 1),
              1u);
    ASSERT_GT(out.Count(), 1u);
    EXPECT_EQ(out[0], 0xEE);
    const Bytes stripped(out.begin() + 1, out.end());
    EXPECT_EQ(Bytes(stripped.begin(), stripped.begin() + 12),
              (Bytes{'P', 'F', 1, 0, 0, 0, 12, 0, 'n', 'e', 'w', ' '}));

    // Chunk B is not in the table: its data is dropped and it is not saved.
    SavePackFilePtr parsed = SaveParse(stripped);
    TFArray<uint32_t> list;
    parsed->GetChunkList(&list);
    EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()), std::vector<uint32_t>{kSaveA});
    uint32_t bytes;
    // The resolver gave 1234 for data/one.bin, so the stored name is now the path made from that
    // id.
    SaveExpectRecords(parsed->LockChunk(kSaveA, 3, &bytes), 0x10, u"hello",
                      SaveIdPath(1234).c_str());
    const uint8_t* data = static_cast<const uint8_t*>(parsed->LockChunk(kSaveA, 3, &bytes));
    EXPECT_NE(NPackFile::PackReadU32(data + bytes - 4), PackFourcc('F', 'O', 'O', 'T'));
}
