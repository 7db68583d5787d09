// The pack builder: the bytes of every chunk version, field by field, and
// the faults of descriptions with their lines.

#include "Apps/MatPack/MatPack.h"
#include "Apps/MatPack/MatPackTestUtil.h"

#include "Engine/Gr/GrMaterialPack.h"
#include "Kits/D3d9/D3d9ShaderAsm.h"
#include "Services/Compress/CmpApi.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Reads the written file back by hand: chunks, fields, and the offset
// fields a check follows, to compare with the chunk's table.
class CMatPackTestImage {
public:
    // Only a reference is kept, so the vector must outlive the image; a temporary passed here
    // would dangle.
    explicit CMatPackTestImage(const std::vector<uint8_t>& file) : m_file(file) {}

    // Finds the chunk; the header fields are checked on the way.
    bool Chunk(const char* fourcc) {
        // The size test comes first because the Raw reads are unchecked. The header must give its
        // own size as 12, which is where the first chunk starts.
        if (m_file.size() < 12 || Raw32(8) != 0x54414D41 || Raw16(0) != 0x4650 || Raw16(6) != 12)
            return false;
        // A chunk's size field leaves out the first eight bytes of its header, hence the 8 in the
        // step. A chunk with 3 bytes of data stores 11 and takes 19 bytes, so one at 12 is
        // followed by the next at 31.
        for (size_t at = 12; at + 16 <= m_file.size(); at += 8 + Raw32(at + 4)) {
            if (memcmp(&m_file[at], fourcc, 4) != 0)
                continue;
            EXPECT_EQ(Raw16(at + 10), 16u);
            m_data = at + 16;
            // Turns the stored size into the size of the data alone: 8 for the bytes it leaves
            // out, less the 16 of the whole chunk header.
            m_bytes = Raw32(at + 4) + 8 - 16;
            m_version = Raw16(at + 8);
            m_table = Raw32(at + 12);
            // Followed fields are kept for one chunk only, so a second call of Chunk, even for the
            // same chunk, starts the record afresh.
            m_followed.clear();
            // A chunk that claims more data than the file holds counts as not found.
            return m_data + m_bytes <= m_file.size();
        }
        return false;
    }
    uint32_t Version() const { return m_version; }
    uint32_t Table() const { return m_table; }
    uint32_t Bytes() const { return m_bytes; }

    // Offsets are relative to the chunk's data. The bound checked by at() is the end of the file,
    // not of the chunk, so a wild offset throws and fails the test. The wider reads are built from
    // this one, low byte first, and work at odd offsets too.
    uint32_t U8(uint32_t at) const { return m_file.at(m_data + at); }
    uint32_t U16(uint32_t at) const { return U8(at) | U8(at + 1) << 8; }
    uint32_t U32(uint32_t at) const { return U16(at) | U16(at + 2) << 16; }
    uint64_t U64(uint32_t at) const { return U32(at) | uint64_t(U32(at + 4)) << 32; }

    // The target of the offset field at `field` (0 for null).
    uint32_t Follow(uint32_t field) {
        // The field is noted before its value is looked at, because the table lists null offset
        // fields as well.
        m_followed.insert(field);
        const int32_t value = int32_t(U32(field));
        // Offsets count from the field itself, not from the start of the data: a value of 20 in
        // the field at 4 leads to 24. They are signed, so a target may also lie before its field.
        return value ? uint32_t(int64_t(field) + value) : 0;
    }
    // The words of the array field at `field`.
    std::vector<uint32_t> Words(uint32_t field) {
        // An array field is eight bytes: the count, then the offset of the elements.
        std::vector<uint32_t> words(U32(field));
        const uint32_t at = Follow(field + 4);
        // An empty array must have a null offset, and a null offset must mean an empty array.
        EXPECT_EQ(at == 0, words.empty()) << field;
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = U32(at + 4 * uint32_t(i));
        return words;
    }
    std::string String(uint32_t field) {
        std::string text;
        for (uint32_t at = Follow(field); U8(at); ++at)
            text += char(U8(at));
        return text;
    }
    std::u16string Wide(uint32_t field) {
        std::u16string text;
        for (uint32_t at = Follow(field); U16(at); at += 2)
            text += char16_t(U16(at));
        return text;
    }
    // Every offset field the checks followed is in the table, and only they.
    void ExpectTableFollowed() const {
        // A zero table offset means the chunk has none, which is only right for chunks without
        // offset fields.
        ASSERT_NE(m_table, 0u);
        const uint32_t count = U32(m_table);
        // The table is a count and that many field offsets, and it must end exactly where the
        // chunk's data ends.
        ASSERT_EQ(m_table + 4 + 4 * count, m_bytes);
        std::set<uint32_t> listed;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t field = U32(m_table + 4 + 4 * i);
            // Entry i lies at m_table + 4 + 4 * i, so the one before it is at m_table + 4 * i. The
            // first entry is skipped, as that formula would give the count. Strictly rising
            // offsets also rule out duplicates.
            if (i) {
                EXPECT_GT(field, U32(m_table + 4 * i));
            }
            listed.insert(field);
        }
        // The comparison works both ways, so a test must follow all offset fields of the chunk,
        // empty arrays included, before it calls this. That is why some tests call Words or String
        // and drop the result.
        EXPECT_EQ(listed, m_followed);
    }

private:
    // Takes offsets from the start of the file and checks no bounds; Chunk tests the size before
    // it reads.
    uint32_t Raw16(size_t at) const { return m_file[at] | m_file[at + 1] << 8; }
    uint32_t Raw32(size_t at) const { return Raw16(at) | Raw16(at + 2) << 16; }

    const std::vector<uint8_t>& m_file;
    size_t m_data = 0;
    uint32_t m_bytes = 0;
    uint32_t m_version = 0;
    uint32_t m_table = 0;
    std::set<uint32_t> m_followed;
};

// Builds with no directory and no file reader, so the text must not name other files. A failed
// build is reported, but the bytes are still returned and the calling test runs on.
std::vector<uint8_t> MatPackTestBuild(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(MatPackBuild(text, "", nullptr, &bytes, &error)) << error;
    return bytes;
}

// Expected shader tokens come from the assembler instead of being spelled out, so the tests that
// use them check how shaders are stored, not how they are encoded.
std::vector<uint32_t> MatPackTestAsm(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(D3dShaderAssemble(text, strlen(text), &tokens, &error)) << error;
    return tokens;
}

using Words = std::vector<uint32_t>;

TEST(MatPackWrite, HeaderOfEveryVersion) {
    struct Case {
        // The numbers after the version are the size of the data and the offsets of fields in it;
        // -1 marks a field that version does not have.
        uint32_t version, bytes;
        int sortTri, procAnim, debugFlags, flags, texType, masks;
    };
    // The fields are packed without padding. In version 2 sortTri takes byte 4 and pushes flags to
    // 5, texType to 9 and the masks to 13, and four masks of four bytes then end at 29, the size
    // given.
    const Case cases[] = {
        {0, 24, -1, -1, -1, 4, -1, 8},  {1, 28, -1, -1, -1, 4, 8, 12},
        {2, 29, 4, -1, -1, 5, 9, 13},   {3, 33, 4, -1, 5, 9, 13, 17},
        {4, 34, 4, 5, 6, 10, 14, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The same text goes to all versions. A field the version cannot hold is accepted and left
        // out, which the exact data size below confirms.
        const std::vector<uint8_t> file = MatPackTestBuild(
            "grmt " + std::to_string(c.version) +
            "\n texArrayRange 1\n texCount 2\n texTransformRange 3\n sortOrder 4\n sortTri 5\n"
            " procAnim 6\n debugFlags 0x07000007\n flags 0x08000008\n texType 0x09000009\n"
            " textureMasks 10 11 12 0xFFFFFFFF\nend\n");
        CMatPackTestImage image(file);
        ASSERT_TRUE(image.Chunk("GRMT"));
        EXPECT_EQ(image.Version(), c.version);
        EXPECT_EQ(image.Bytes(), c.bytes);
        // The header has no offset fields, so its chunk carries no table.
        EXPECT_EQ(image.Table(), 0u);
        // The file header, one chunk header and the data, with no padding at the end even for odd
        // sizes: 57 bytes for version 2.
        EXPECT_EQ(file.size(), 12 + 16 + c.bytes);
        EXPECT_EQ(image.U8(0), 1u);
        EXPECT_EQ(image.U8(1), 2u);
        EXPECT_EQ(image.U8(2), 3u);
        EXPECT_EQ(image.U8(3), 4u);
        if (c.sortTri >= 0) {
            EXPECT_EQ(image.U8(c.sortTri), 5u);
        }
        if (c.procAnim >= 0) {
            EXPECT_EQ(image.U8(c.procAnim), 6u);
        }
        if (c.debugFlags >= 0) {
            // The large test values differ in their top and bottom bytes, so a read at a shifted
            // offset does not match by chance.
            EXPECT_EQ(image.U32(c.debugFlags), 0x07000007u);
        }
        EXPECT_EQ(image.U32(c.flags), 0x08000008u);
        if (c.texType >= 0) {
            EXPECT_EQ(image.U32(c.texType), 0x09000009u);
        }
        EXPECT_EQ(image.U32(c.masks), 10u);
        // The last of the four masks, twelve bytes after the first.
        EXPECT_EQ(image.U32(c.masks + 12), 0xFFFFFFFFu);
    }
}

// Two samplers, two shaders and one technique with one pass of two
// effects (one in version 0).
std::string MatPackTestDx9Text(uint32_t version) {
    // The text is the same for all versions apart from the number and the second effect. Fields a
    // version lacks, such as the technique's sortTri after version 5 or the token before version
    // 9, are simply not written. The expected values in the helpers below depend on this text, so
    // they have to change together.
    std::string text = "dx9s " + std::to_string(version) +
                       "\n"
                       "  sampler\n    texture 3\n    state magfilter=2 D3DSAMP_ADDRESSU=3\n  end\n"
                       "  sampler\n    texture -1\n  end\n"
                       "  shader p\n    asm\n    ps_3_0\n    mov oC0, c3\n    endasm\n"
                       "    const 0x30463360 c3 2\n  end\n"
                       "  shader q\n    asm\n    ps_3_0\n    def c0, 1, 0, 0, 1\n"
                       "    mov r0, c0\n    mov oC0, r0\n    endasm\n    instructions 7\n  end\n"
                       "  technique \"medium_base\" ps 0x300 vs 0x200 sortTri 2\n    pass\n"
                       "      effect 0x1122334455667788\n"
                       "        render fillmode=2 SRCBLEND=5 ALPHAREF=1 33=4\n"
                       "        samplers 1 0\n        ps q\n"
                       "        texGen 0 0x1F\n        texTransform 7\n"
                       "        vsGenFlags 0x10\n        passFlags 0x4001\n      end\n";
    // A pass of version 0 holds a single effect, and the parser refuses a second one.
    if (version > 0)
        text += "      effect 0x2CC22\n        ps 0\n        vs 1\n        passFlags 0x1\n"
                "        texGen 5\n      end\n";
    // Closes the pass, the technique and the chunk, which the text above leaves open.
    return text + "    end\n  end\nend\n";
}

// The 48 bytes every effect version shares.
void MatPackTestEffectBody(CMatPackTestImage* image, uint32_t at, int effect) {
    // The body has array fields at 0, 8, 24 and 32 and single words at 16, 20, 40 and 44. The
    // callers count effects from 0, and numbers above 1 stand for slots the text does not fill.
    SCOPED_TRACE(effect);
    if (effect == 0) {
        // Two mask words, then values in order of state and not of the text. States 8, 19 and 24
        // set bits in the first word, state 33 sets bit 1 of the second, and the values are 2, 5,
        // 1, 4.
        EXPECT_EQ(image->Words(at), (Words{1u << 8 | 1u << 19 | 1u << 24, 1u << 1, 2, 5, 1, 4}));
        EXPECT_EQ(image->Words(at + 8), (Words{1, 0}));
        // The text says "ps q", and q is the second shader, so the name is stored as index 1.
        EXPECT_EQ(image->U32(at + 16), 1u);
        // The first effect names no vertex shader, which is stored as all ones.
        EXPECT_EQ(image->U32(at + 20), 0xFFFFFFFFu);
        EXPECT_EQ(image->Words(at + 24), (Words{0, 0x1F}));
        EXPECT_EQ(image->Words(at + 32), (Words{7}));
        EXPECT_EQ(image->U32(at + 40), 0x10u);
        EXPECT_EQ(image->U32(at + 44), 0x4001u);
        return;
    }
    const bool second = effect == 1;
    // Empty arrays are read too, because their null offset fields must count as followed.
    EXPECT_EQ(image->Words(at), Words{});
    EXPECT_EQ(image->Words(at + 8), Words{});
    EXPECT_EQ(image->U32(at + 16), 0u);
    // An unfilled slot is zero throughout, so its vertex shader is 0 and not the all ones of an
    // effect that names none.
    EXPECT_EQ(image->U32(at + 20), second ? 1u : 0u);
    EXPECT_EQ(image->Words(at + 24), second ? Words{5} : Words{});
    EXPECT_EQ(image->Words(at + 32), Words{});
    EXPECT_EQ(image->U32(at + 40), 0u);
    EXPECT_EQ(image->U32(at + 44), second ? 0x1u : 0u);
}

void MatPackTestPass(CMatPackTestImage* image, uint32_t pass, uint32_t version) {
    // The pass of version 0 is the effect body itself, with no count or list around it.
    if (version == 0) {
        MatPackTestEffectBody(image, pass, 0);
    } else if (version == 1) {
        // Five render-state records (missing slots repeat the first
        // effect), the first effect's other fields, five shaders and flags.
        ASSERT_EQ(image->U32(pass), 5u);
        const uint32_t entries = image->Follow(pass + 4);
        for (uint32_t k = 0; k < 5; ++k) {
            // Two steps: the entry leads to a record, and the record starts with the array field
            // of the render states.
            const Words states = image->Words(image->Follow(entries + 4 * k));
            // Slot 1 is the second effect, which sets no states. The others hold the first
            // effect's block of two masks and four values, six words.
            EXPECT_EQ(states.size(), k == 1 ? 0u : 6u) << k;
        }
        EXPECT_EQ(image->Words(pass + 8), (Words{1, 0}));
        const uint32_t shaders[5] = {1, 0, 1, 1, 1};
        const uint32_t flags[5] = {0x4001, 0x1, 0x4001, 0x4001, 0x4001};
        // Five shaders fill bytes 16 to 35 of the pass and five flags bytes 60 to 79, which makes
        // up the 80 bytes of this version. The vertex shader, two arrays and vsGenFlags lie
        // between them and exist once for the whole pass.
        for (uint32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(image->U32(pass + 16 + 4 * k), shaders[k]) << k;
            EXPECT_EQ(image->U32(pass + 60 + 4 * k), flags[k]) << k;
        }
        EXPECT_EQ(image->U32(pass + 36), 0xFFFFFFFFu);
        EXPECT_EQ(image->Words(pass + 40), (Words{0, 0x1F}));
        EXPECT_EQ(image->Words(pass + 48), (Words{7}));
        EXPECT_EQ(image->U32(pass + 56), 0x10u);
    } else if (version <= 7) {
        // These versions store a fixed row of 48-byte bodies, 7 * 48 = 336 bytes up to version 5
        // and 8 * 48 = 384 after it. Slots from the third on must be zero.
        const int slots = version <= 5 ? 7 : 8;
        for (int k = 0; k < slots; ++k)
            MatPackTestEffectBody(image, pass + 48 * k, k);
    } else {
        // From version 8 the pass is only a count and the offset of a list, whose entries are
        // offsets of effects.
        ASSERT_EQ(image->U32(pass), 2u);
        const uint32_t entries = image->Follow(pass + 4);
        const uint64_t tokens[2] = {0x1122334455667788ull, 0x2CC22};
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t effect = image->Follow(entries + 4 * k);
            // From version 9 an eight-byte token stands before the body and moves all its fields
            // up by eight.
            if (version >= 9) {
                EXPECT_EQ(image->U64(effect), tokens[k]);
            }
            MatPackTestEffectBody(image, effect + (version >= 9 ? 8 : 0), int(k));
        }
    }
}

TEST(MatPackWrite, ShadersOfEveryVersion) {
    const Words p = MatPackTestAsm("ps_3_0\nmov oC0, c3\n");
    const Words q = MatPackTestAsm("ps_3_0\ndef c0, 1, 0, 0, 1\nmov r0, c0\nmov oC0, r0\n");
    // The smallest size of a pass by version, checked against the start of the table further down.
    const uint32_t passBytes[11] = {48, 80, 336, 336, 336, 336, 384, 384, 8, 8, 8};
    for (uint32_t version = 0; version <= 10; ++version) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> file = MatPackTestBuild(MatPackTestDx9Text(version));
        CMatPackTestImage image(file);
        ASSERT_TRUE(image.Chunk("DX9S"));
        EXPECT_EQ(image.Version(), version);

        // The chunk starts with three array fields: samplers at 0, shaders at 8 and techniques at
        // 16.
        ASSERT_EQ(image.U32(0), 2u);
        const uint32_t samplers = image.Follow(4);
        EXPECT_EQ(image.U32(samplers), 3u);
        // The text gives magfilter before D3DSAMP_ADDRESSU, but values are stored by state number:
        // state 1 has the 3 and state 5 the 2.
        EXPECT_EQ(image.Words(samplers + 4), (Words{1u << 1 | 1u << 5, 3, 2}));
        EXPECT_EQ(image.U32(samplers + 12), 0xFFFFFFFFu);
        // A sampler without states still stores its mask word, unlike an effect without render
        // states, whose array is empty.
        EXPECT_EQ(image.Words(samplers + 16), (Words{0}));

        ASSERT_EQ(image.U32(8), 2u);
        const uint32_t shaders = image.Follow(12);
        // Version 10 appends a two-byte instruction count to the shader record, so the second
        // record starts at 26 instead of 24.
        const uint32_t shaderBytes = version >= 10 ? 26 : 24;
        EXPECT_EQ(image.Words(shaders), p);
        // One word holds the first register in its low half and the number of registers in its
        // high half: c3 for 2 registers is 0x00020003.
        EXPECT_EQ(image.Words(shaders + 8), (Words{3 | 2 << 16}));
        EXPECT_EQ(image.Words(shaders + 16), (Words{0x30463360}));
        EXPECT_EQ(image.Words(shaders + shaderBytes), q);
        EXPECT_EQ(image.Words(shaders + shaderBytes + 8), Words{});
        EXPECT_EQ(image.Words(shaders + shaderBytes + 16), Words{});
        if (version >= 10) {
            EXPECT_EQ(image.U16(shaders + 24), 1u);  // counted: mov
            // The text gives 7 for q, and that number is stored instead of a count of its
            // instructions.
            EXPECT_EQ(image.U16(shaders + 26 + 24), 7u);
        }

        ASSERT_EQ(image.U32(16), 1u);
        const uint32_t technique = image.Follow(20);
        EXPECT_EQ(image.String(technique), "medium_base");
        // Up to version 5 the technique keeps sortTri between its name and its passes, which moves
        // the later fields by four bytes.
        const uint32_t passes = version <= 5 ? 8 : 4;
        if (version <= 5) {
            EXPECT_EQ(image.U32(technique + 4), 2u);
        }
        EXPECT_EQ(image.U16(technique + passes + 8), 0x300u);
        EXPECT_EQ(image.U16(technique + passes + 10), 0x200u);
        ASSERT_EQ(image.U32(technique + passes), 1u);
        const uint32_t pass = image.Follow(technique + passes + 4);
        MatPackTestPass(&image, pass, version);
        // The record after the pass starts no earlier than its size.
        EXPECT_GE(image.Table(), pass + passBytes[version]);
        // Must come last: the reads above, with those in MatPackTestPass, have by now followed all
        // offset fields of the chunk.
        image.ExpectTableFollowed();
    }
}

// The pack over the file's bytes, converted to the current versions.
IPackFile* MatPackTestOpen(const std::vector<uint8_t>& file) {
    IPackFile* pack = PackFileCreateDefault(0, uint32_t(file.size()), file.data());
    // The filter's result is ignored here, and the tests judge the converted records instead. The
    // caller owns the pack and has to release it.
    if (pack)
        AmatPackFilter(pack);
    return pack;
}

template <class T>
const T* MatPackTestLock(IPackFile* pack, uint32_t fourcc, uint32_t version,
                         const NPackFile::PackTypeDef* def) {
    // The cast is unchecked, so T has to be the record that def and version describe. The caller
    // unlocks the chunk with the same fourcc when it is done.
    return static_cast<const T*>(PackFileLockChunkChecked(pack, fourcc, version, def));
}

// What the reader makes of the builder's packs: every version converts to
// the current records with the fields written.
TEST(MatPackWrite, EveryVersionReadsBackAsTheCurrentRecords) {
    for (uint32_t version = 0; version <= 10; ++version) {
        SCOPED_TRACE(version);
        // The header is written in version 1, which has no sortTri, so a value read back for it
        // can only have come from the technique.
        const std::vector<uint8_t> file =
            MatPackTestBuild("grmt 1\n  sortOrder 3\nend\n" + MatPackTestDx9Text(version));
        IPackFile* pack = MatPackTestOpen(file);
        ASSERT_NE(pack, nullptr);
        const auto* gr = MatPackTestLock<AmatGr>(pack, AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef);
        ASSERT_NE(gr, nullptr);
        EXPECT_EQ(gr->sortOrder, 3);
        // Versions up to 5 store the technique's sortTri and conversion moves it into the header.
        // Later versions have no place for it, so the 2 in the text is lost and 0 is read.
        EXPECT_EQ(gr->sortTri, version <= 5 ? 2 : 0);  // from the technique
        pack->UnlockChunk(AMAT_CHUNK_GR);
        const auto* m = MatPackTestLock<AmatDx9Material>(pack, AMAT_CHUNK_DX9, AMAT_DX9_VERSION,
                                                         AmatDx9MaterialDef);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->shaders.Count(), 2u);
        const AmatDx9Shader& p = AmatRecords(m->shaders)[0];
        EXPECT_EQ(MatPackTestWords(p.shader), MatPackTestAsm("ps_3_0\nmov oC0, c3\n"));
        EXPECT_EQ(MatPackTestWords(p.constRegisters), (Words{3 | 2 << 16}));
        // Older versions store no count, and conversion leaves it at 0 instead of counting the
        // instructions.
        EXPECT_EQ(uint32_t(p.instructionCount), version >= 10 ? 1u : 0u);
        const AmatDx9Technique& technique = AmatRecords(m->techniques)[0];
        EXPECT_EQ(uint32_t(technique.maxVsVersion), 0x200u);
        const AmatDx9Pass& pass = AmatRecords(technique.passes)[0];
        // Versions with fixed slots end up with eight effects, even those that stored one, five or
        // seven. From version 8 the list keeps its own length.
        ASSERT_EQ(pass.effects.Count(), version <= 7 ? 8u : 2u);
        const AmatDx9Effect& e0 = *AmatRecords(pass.effects)[0].Get();
        // Before version 9 no tokens are stored, so the one in the text is dropped and conversion
        // assigns one by slot: the default to the first and 0x1081 to the second.
        EXPECT_EQ(uint64_t(e0.token), version >= 9 ? 0x1122334455667788ull : AMAT_TOKEN_DEFAULT);
        EXPECT_EQ(MatPackTestWords(e0.renderStates),
                  (Words{1u << 8 | 1u << 19 | 1u << 24, 1u << 1, 2, 5, 1, 4}));
        EXPECT_EQ(MatPackTestWords(e0.samplerIndex), (Words{1, 0}));
        EXPECT_EQ(uint32_t(e0.pixelShader), 1u);
        EXPECT_EQ(uint32_t(e0.vertexShader), 0xFFFFFFFFu);
        EXPECT_EQ(MatPackTestWords(e0.texGen), (Words{0, 0x1F}));
        EXPECT_EQ(MatPackTestWords(e0.texTransform), (Words{7}));
        // Conversion sets bit 0x2 for versions below 7, which turns 0x10 into 0x12; from version 7
        // the value stays as written.
        EXPECT_EQ(uint32_t(e0.vsGenFlags), version < 7 ? 0x12u : 0x10u);
        EXPECT_EQ(uint32_t(e0.passFlags), 0x4001u);
        // Version 0 holds one effect, which the steps copy into every slot.
        const AmatDx9Effect& e1 = *AmatRecords(pass.effects)[1].Get();
        EXPECT_EQ(uint64_t(e1.token), version >= 9 ? AMAT_TOKEN_DEFAULT : 0x1081ull);
        EXPECT_EQ(uint32_t(e1.pixelShader), version == 0 ? 1u : 0u);
        EXPECT_EQ(uint32_t(e1.passFlags), version == 0 ? 0x4001u : 0x1u);
        // Version 1 has one texGen array for the whole pass, so the second effect reads back the
        // first one's words. From version 2 it has its own.
        EXPECT_EQ(MatPackTestWords(e1.texGen), version <= 1 ? (Words{0, 0x1F}) : (Words{5}));
        pack->UnlockChunk(AMAT_CHUNK_DX9);
        pack->Release();
    }
}

TEST(MatPackWrite, HeaderAndToolOfEveryVersionReadBackAsTheCurrentRecords) {
    for (uint32_t version = 0; version <= 4; ++version) {
        SCOPED_TRACE(version);
        // The tool chunk ends at version 3, so the last header version is paired with that one
        // again.
        const uint32_t tool = version <= 3 ? version : 3;
        const std::vector<uint8_t> file = MatPackTestBuild(
            "grmt " + std::to_string(version) +
            "\n texArrayRange 1\n texCount 2\n sortOrder 4\n sortTri 5\n procAnim 6\n"
            " debugFlags 7\n flags 8\n texType 9\n textureMasks 10 11 12 13\nend\n"
            "tool " + std::to_string(tool) +
            "\n  flags 5\n  text \"material text, material text\"\n  texCoordCount 2\n"
            "  texture\n    name \"Diffuse\"\n    texGen 0x11\n  end\nend\n");
        IPackFile* pack = MatPackTestOpen(file);
        ASSERT_NE(pack, nullptr);
        const auto* gr = MatPackTestLock<AmatGr>(pack, AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef);
        ASSERT_NE(gr, nullptr);
        EXPECT_EQ(gr->texCount, 2);
        EXPECT_EQ(gr->sortOrder, 4);
        // A field the written version lacks reads back as 0. The checks here and below show where
        // each one starts: texType with version 1, sortTri with 2, debugFlags with 3, procAnim
        // with 4.
        EXPECT_EQ(gr->sortTri, version >= 2 ? 5 : 0);
        EXPECT_EQ(gr->procAnim, version >= 4 ? 6 : 0);
        EXPECT_EQ(uint32_t(gr->debugFlags), version >= 3 ? 7u : 0u);
        EXPECT_EQ(uint32_t(gr->flags), 8u);
        EXPECT_EQ(uint32_t(gr->texType), version >= 1 ? 9u : 0u);
        // In version 4 this mask is at byte 30 of the data, off a four-byte boundary, so it is
        // read through PackReadU32.
        EXPECT_EQ(NPackFile::PackReadU32(&gr->textureMasks[3]), 13u);
        pack->UnlockChunk(AMAT_CHUNK_GR);
        const auto* t = MatPackTestLock<AmatToolParams>(pack, AMAT_CHUNK_TOOL, AMAT_TOOL_VERSION,
                                                        AmatToolParamsDef);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(uint32_t(t->flags), 5u);
        EXPECT_EQ(t->texCoordCount, 2);
        const std::string text = "material text, material text";
        // The count is the length of the text without a terminator. Versions before 3 store the
        // text plain, so for them this also checks that conversion compressed it.
        ASSERT_EQ(uint32_t(t->decompressedTextCount), text.size());
        // The buffer must have its full size beforehand, as the unpacked text is written straight
        // into it.
        std::string unpacked(text.size(), '\0');
        EXPECT_TRUE(CmpDecompress(unpacked.data(), unsigned(text.size()),
                                  AmatRecords(t->compressedText), t->compressedText.Count(), nullptr,
                                  0));
        EXPECT_EQ(unpacked, text);
        ASSERT_EQ(t->textures.Count(), 1u);
        // 0x11: bits 4 to 6 move up one into version 1 (0x21), low five bits
        // 15 or more become 46 - v into version 2 (0x11 -> 0x1D).
        const AmatToolTexture& texture = AmatRecords(t->textures)[0];
        // Version 0 passes through both steps, but the low five bits of 0x21 are 1, below 15, so
        // the second leaves it alone. For version 1 they are 17, and 46 - 17 is 29, or 0x1D. From
        // version 2 nothing changes.
        EXPECT_EQ(MatPackTestWords(texture.texGen),
                  tool == 0 ? (Words{0x21}) : tool == 1 ? (Words{0x1D}) : (Words{0x11}));
        pack->UnlockChunk(AMAT_CHUNK_TOOL);
        pack->Release();
    }
}

TEST(MatPackWrite, NullAndSharedEffectEntries) {
    const std::vector<uint8_t> file = MatPackTestBuild(
        "dx9s 8\n  technique \"t\"\n    pass\n      effect 1\n        ps 4\n      end\n"
        "      effect null\n      effect same 0\n      effect 2\n        ps 5\n      end\n"
        "    end\n  end\nend\n");
    CMatPackTestImage image(file);
    ASSERT_TRUE(image.Chunk("DX9S"));
    const uint32_t technique = image.Follow(20);
    // Version 8 has no sortTri in the technique, so the passes follow the name directly.
    ASSERT_EQ(image.U32(technique + 4), 1u);
    const uint32_t pass = image.Follow(technique + 8);
    ASSERT_EQ(image.U32(pass), 4u);
    const uint32_t entries = image.Follow(pass + 4);
    const uint32_t first = image.Follow(entries);
    // Shader numbers may be given without any shader in the text, and the 4 and 5 here only tell
    // the two records apart. Without a token in this version, the pixel shader is at 16.
    EXPECT_EQ(image.U32(first + 16), 4u);
    // A null effect keeps its place in the list as a null offset.
    EXPECT_EQ(image.Follow(entries + 4), 0u);
    // "same 0" stores no second record: both entries lead to the same one.
    EXPECT_EQ(image.Follow(entries + 8), first);
    EXPECT_EQ(image.U32(image.Follow(entries + 12) + 16), 5u);
    // The shared record is visited once, as following its fields again would add nothing to the
    // set.
    for (uint32_t effect : {first, image.Follow(entries + 12)}) {
        for (uint32_t array : {0u, 8u, 24u, 32u})
            image.Words(effect + array);
    }
    // The sampler and shader arrays are empty here, but the table lists their offset fields too,
    // so they are read for that alone.
    image.Words(0);
    image.Words(8);
    image.String(technique);
    image.ExpectTableFollowed();
}

TEST(MatPackWrite, ToolOfEveryVersion) {
    for (uint32_t version = 0; version <= 3; ++version) {
        SCOPED_TRACE(version);
        // The text field and the compressed bytes are both given. Versions up to 2 store the
        // first, version 3 the second, and the bytes and the count of 9 are stored exactly as
        // written.
        const std::vector<uint8_t> file = MatPackTestBuild(
            "tool " + std::to_string(version) +
            "\n  description \"D\xC3\xA9sc\"\n  flags 5\n  text \"abc\"\n  texCoordCount 2\n"
            "  texTransformCount 1\n  decompressedTextCount 9\n  compressedText 1 2 0xFF\n"
            "  constant 0x31F2C092\n    displayName \"Tint\"\n    default 1 2 3 4.5\n"
            "    flags 6\n    min 0 0 0 -1\n    max 9 9 9 9\n  end\n"
            "  texture\n    name \"Diffuse\"\n    defaultFile \"white.dds\"\n    flags 7\n"
            "    texGen 0x11\n    texTransform 3\n  end\nend\n");
        CMatPackTestImage image(file);
        ASSERT_TRUE(image.Chunk("TOOL"));
        const bool old = version <= 2;
        // The description arrives as UTF-8 and is stored as UTF-16, so the two bytes C3 A9 become
        // one unit, 00E9.
        EXPECT_EQ(image.Wide(0), u"D\u00E9sc");
        EXPECT_EQ(image.U32(4), 5u);
        uint32_t at = 8;
        // The offset of the plain text takes four bytes here, which puts the two count bytes at 12
        // instead of 8.
        if (old) {
            EXPECT_EQ(image.String(8), "abc");
            at = 12;
        }
        EXPECT_EQ(image.U8(at), 2u);
        EXPECT_EQ(image.U8(at + 1), 1u);
        at += 2;
        // Version 3 has the unpacked size and an array of bytes instead. The array is read by
        // hand, because Words would take its count as a number of four-byte words.
        if (!old) {
            EXPECT_EQ(image.U32(at), 9u);
            ASSERT_EQ(image.U32(at + 4), 3u);
            const uint32_t bytes = image.Follow(at + 8);
            EXPECT_EQ(image.U8(bytes) | image.U8(bytes + 1) << 8 | image.U8(bytes + 2) << 16,
                      0xFF0201u);
            at += 12;
        }
        // The constants and textures follow as two array fields, at 14 in the old versions and at
        // 22 in version 3.
        ASSERT_EQ(image.U32(at), 1u);
        const uint32_t constant = image.Follow(at + 4);
        // A constant is its token, the offset of its name, four floats of default at 8, the flags
        // at 24, then four floats each of min at 28 and max at 44.
        EXPECT_EQ(image.U32(constant), 0x31F2C092u);
        EXPECT_EQ(image.Wide(constant + 4), u"Tint");
        EXPECT_EQ(image.U32(constant + 8), 0x3F800000u);   // 1
        EXPECT_EQ(image.U32(constant + 20), 0x40900000u);  // 4.5
        EXPECT_EQ(image.U32(constant + 24), 6u);
        EXPECT_EQ(image.U32(constant + 40), 0xBF800000u);  // -1
        EXPECT_EQ(image.U32(constant + 44), 0x41100000u);  // 9
        ASSERT_EQ(image.U32(at + 8), 1u);
        const uint32_t texture = image.Follow(at + 12);
        EXPECT_EQ(image.Wide(texture), u"Diffuse");
        EXPECT_EQ(image.Wide(texture + 4), u"white.dds");
        EXPECT_EQ(image.U32(texture + 8), 7u);
        EXPECT_EQ(image.Words(texture + 12), (Words{0x11}));
        // Version 3 textures have no texTransform array, so the one in the text is dropped. If its
        // offset field were still listed, the table check below would fail.
        if (old) {
            EXPECT_EQ(image.Words(texture + 20), (Words{3}));
        }
        image.ExpectTableFollowed();
    }
}

TEST(MatPackWrite, ChunksInTheirOrderAndRawChunks) {
    // The "bytes" lines of a raw chunk add up, three bytes in all, and its version is taken as
    // given.
    const std::vector<uint8_t> file = MatPackTestBuild(
        "chunk PS3S 2\n  bytes 1 2\n  bytes 3\nend\ntool 3\nend\ngrmt 4\nend\n");
    CMatPackTestImage image(file);
    ASSERT_TRUE(image.Chunk("PS3S"));
    EXPECT_EQ(image.Version(), 2u);
    EXPECT_EQ(image.Bytes(), 3u);
    EXPECT_EQ(image.Table(), 0u);
    EXPECT_EQ(image.U8(2), 3u);
    // Each search starts again from the front of the file, so the order of these calls proves
    // nothing; the two comparisons at the end do that.
    ASSERT_TRUE(image.Chunk("TOOL"));
    ASSERT_TRUE(image.Chunk("GRMT"));
    EXPECT_FALSE(image.Chunk("DX9S"));
    EXPECT_EQ(memcmp(&file[12], "PS3S", 4), 0);
    // The first chunk takes 16 bytes of header and 3 of data, and the next follows at once without
    // alignment.
    EXPECT_EQ(memcmp(&file[12 + 19], "TOOL", 4), 0);
}

TEST(MatPackParse, VariablesAndIncludes) {
    SMatPack pack;
    std::string error;
    // Answers to one path only, so the parse succeeds only if the directory is put in front of the
    // name in the include line.
    const FMatPackReadFile read = [](const std::string& path, std::string* text) {
        if (path != "dir/body.inc")
            return false;
        *text = "grmt 4\n  flags $FLAGS\n  textureMasks 0 $MASKS\nend\n";
        return true;
    };
    // Variables set before the include are seen inside it. $MASKS stands for three values, which
    // with the 0 before it fill the four masks.
    ASSERT_TRUE(MatPackParse("set FLAGS 0x42\nset MASKS 1 2 3\ninclude body.inc\n", "dir/", read,
                             &pack, &error))
        << error;
    EXPECT_EQ(pack.gr.flags, 0x42u);
    EXPECT_EQ(pack.gr.textureMasks[3], 3u);
    // FLAGS was set in the parse before, and its absence here shows that variables do not carry
    // over. The error names the included file as written, without the directory, and the line
    // within it.
    EXPECT_FALSE(MatPackParse("set X 1\ninclude body.inc\n", "dir/", read, &pack, &error));
    EXPECT_EQ(error, "body.inc line 2: unknown variable $FLAGS");
}

TEST(MatPackParse, FaultsWithTheirLines) {
    const std::string shader = "dx9s 10\n  shader p\n    asm\n    ps_3_0\n";
    const std::string effect = "dx9s 10\n  technique \"t\"\n    pass\n      effect 1\n";
    // The messages are compared in full. Most faults carry the line they stand on; a missing end
    // carries the last line, and a shader that fails validation the line where it begins.
    const struct {
        std::string text, error;
    } cases[] = {
        {"pack\n", "line 1: unknown block pack"},
        {"grmt 5\nend\n", "line 1: grmt has no version 5"},
        {"grmt 4\nend\n\ngrmt 4\nend\n", "line 4: second grmt chunk"},
        {"grmt 4\n  texCount 300\nend\n", "line 2: bad number 300"},
        {"grmt 4\n  texCount 1 2\nend\n", "line 2: texCount needs 1 value"},
        {"grmt 4\n  colour 1\nend\n", "line 2: unknown field colour"},
        {"grmt 4\n  flags 1\n", "line 2: missing end"},
        {"grmt 4\n  flags $NOPE\nend\n", "line 2: unknown variable $NOPE"},
        {"include other.inc\n", "line 1: cannot read other.inc"},
        {"tool 3\n  description \"abc\nend\n", "line 2: unterminated string"},
        {"tool 3\n  description abc\nend\n", "line 2: description needs a quoted text"},
        {"chunk PS3 0\nend\n", "line 1: a fourcc has four characters"},
        {"dx9s 10\n  sampler\n    state colour=1\n  end\nend\n", "line 3: unknown state colour"},
        {"dx9s 10\n  sampler\n    state magfilter\n  end\nend\n",
         "line 3: state magfilter needs =value"},
        {shader + "    mov oC0, c0\n    bogus r0\n    endasm\n  end\nend\n",
         "line 6: shader p: unknown instruction 'bogus'"},
        {shader + "    mov oC0, v0\n    endasm\n  end\nend\n", "line 2: shader p does not validate"},
        {shader + "    mov oC0, c0\n    endasm\n  end\n  shader p\n", "line 8: second shader p"},
        {"dx9s 10\n  shader p file p.psh\n", "line 2: cannot read p.psh"},
        {"dx9s 10\n  asm\n", "line 2: unknown field asm"},
        {effect + "        ps nothing\n", "line 5: unknown shader nothing"},
        {effect + "        texGen 0 x\n", "line 5: bad number x"},
        {"dx9s 0\n  technique \"t\"\n    pass\n      effect 1\n      end\n      effect 2\n",
         "line 6: a pass of version 0 holds 1 effects"},
        {"dx9s 7\n  technique \"t\"\n    pass\n      effect null\n",
         "line 4: effect null needs version 8 or later"},
        {"dx9s 8\n  technique \"t\"\n    pass\n      effect null\n      effect same 0\n",
         "line 5: effect same names no earlier effect"},
        {"dx9s 10\n  technique t\n", "line 2: technique needs a quoted text"},
        {"dx9s 10\n  technique \"t\" ps\n", "line 2: technique needs a name and pairs of field and value"},
    };
    for (const auto& c : cases) {
        SMatPack pack;
        std::string error;
        // With a null reader no file can be read, which is what the include and shader file cases
        // rely on.
        EXPECT_FALSE(MatPackParse(c.text, "", nullptr, &pack, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
