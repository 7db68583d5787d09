/*
 * Builds material packs in memory and turns the parsed records back into text. A neutral
 * AmatTestMaterial or AmatTestHeader is laid out by AmatTestDx9Chunk or AmatTestGrChunk in the
 * format of the version asked for, AmatTestPack joins the chunks into a file image, and
 * AmatTestOpen parses it. AmatTestReadDx9 makes that whole trip for the current DX9S version, and
 * the text functions print the result. While a chunk is being built, records refer to each other
 * by offset, since each Reserve may move the buffer; a record must be reserved before its fields
 * are written.
 */
#pragma once
// Test helpers of the material packs: pack files written byte by byte in
// the layout of any chunk version, and a text dump of the current records
// to compare with what is computed by hand.

#include "Engine/Gr/GrMaterialPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using AmatTestBytes = std::vector<uint8_t>;
using AmatTestWords = std::vector<uint32_t>;

// The data of one chunk with its pointer table: records are appended and
// filled in by offset.
class CAmatTestChunk {
public:
    // Appends zeroed bytes and returns their offset, which stays valid when the vector
    // reallocates. Fields that are never written therefore read as 0 or null. Nothing is aligned.
    uint32_t Reserve(size_t bytes) {
        const uint32_t at = uint32_t(m_data.size());
        m_data.resize(m_data.size() + bytes);
        return at;
    }
    void U8(uint32_t at, uint8_t value) { m_data[at] = value; }
    // The setters copy bytes because at may be unaligned, for example after a string of odd
    // length. They do not check that the range was reserved.
    void U16(uint32_t at, uint16_t value) { std::memcpy(&m_data[at], &value, 2); }
    void U32(uint32_t at, uint32_t value) { std::memcpy(&m_data[at], &value, 4); }
    void U64(uint32_t at, uint64_t value) { std::memcpy(&m_data[at], &value, 8); }
    void F32(uint32_t at, float value) { std::memcpy(&m_data[at], &value, 4); }
    // A pointer field at `at` designating the record at `target`.
    void Ptr(uint32_t at, uint32_t target) {
        // A pointer is stored as the distance from its own field: a field at 16 designating a
        // record at 40 holds 24. The field's offset is noted as well, because Image must list it
        // in the pointer table.
        U32(at, target - at);
        m_pointers.push_back(at);
    }
    // An array field {count, pointer}; null for an empty array.
    void Array(uint32_t at, uint32_t count, uint32_t target) {
        U32(at, count);
        // An empty array gets no pointer table entry; its pointer keeps the zero from Reserve.
        if (count)
            Ptr(at + 4, target);
    }
    // Appends the words and stores them as the array field at `at`.
    void Words(uint32_t at, const AmatTestWords& words) {
        const uint32_t target = Reserve(4 * words.size());
        for (size_t i = 0; i < words.size(); ++i)
            U32(target + uint32_t(4 * i), words[i]);
        Array(at, uint32_t(words.size()), target);
    }
    void Bytes(uint32_t at, const AmatTestBytes& bytes) {
        const uint32_t target = Reserve(bytes.size());
        std::copy(bytes.begin(), bytes.end(), m_data.begin() + target);
        Array(at, uint32_t(bytes.size()), target);
    }
    void String(uint32_t at, const char* text) {
        // The extra byte is the terminator, already zero from Reserve. text must not be null.
        const uint32_t target = Reserve(std::strlen(text) + 1);
        std::memcpy(&m_data[target], text, std::strlen(text));
        Ptr(at, target);
    }
    void WString(uint32_t at, const std::u16string& text) {
        // Two bytes per character and two for the terminator: u"ab" takes 6 bytes.
        const uint32_t target = Reserve(2 * (text.size() + 1));
        std::memcpy(&m_data[target], text.data(), 2 * text.size());
        Ptr(at, target);
    }
    // The chunk's data followed by its pointer table; *tableOffset is 0 when
    // it holds no pointers.
    AmatTestBytes Image(uint32_t* tableOffset) const {
        AmatTestBytes image = m_data;
        *tableOffset = 0;
        if (m_pointers.empty())
            return image;
        AmatTestWords pointers = m_pointers;
        // Pointers are noted in the order of the calls, not of their offsets. AmatTestDx9Chunk
        // with a non-empty sampler state notes 4, 32, 12 first, which must become 4, 12, 32.
        std::sort(pointers.begin(), pointers.end());
        *tableOffset = uint32_t(image.size());
        // The table is a count followed by the offsets, so two pointers after 36 bytes of data
        // give a table at 36 and an image of 48 bytes.
        AmatTestAppend(&image, uint32_t(pointers.size()));
        for (uint32_t at : pointers)
            AmatTestAppend(&image, at);
        return image;
    }
    // Static and public because AmatTestPack writes its chunk headers with it too.
    static void AmatTestAppend(AmatTestBytes* image, uint32_t value) {
        const size_t at = image->size();
        image->resize(at + 4);
        std::memcpy(image->data() + at, &value, 4);
    }

private:
    AmatTestBytes m_data;
    // Offsets of the non-null pointer fields, unsorted.
    AmatTestWords m_pointers;
};

struct AmatTestChunkEntry {
    uint32_t fourcc;
    uint16_t version;
    // Not owned; the chunk must live until AmatTestPack returns.
    const CAmatTestChunk* chunk;
};

// A pack file of type AMAT: the 12-byte header, then each chunk with a
// 16-byte chunk header.
inline AmatTestBytes AmatTestPack(const std::vector<AmatTestChunkEntry>& chunks,
                                  uint32_t fileType = AMAT_FILE_TYPE) {
    AmatTestBytes pack(12);
    const uint16_t header[4] = {PACKFILE_SIGNATURE, 0, 0, 12};
    std::memcpy(pack.data(), header, 8);
    std::memcpy(pack.data() + 8, &fileType, 4);
    for (const AmatTestChunkEntry& entry : chunks) {
        uint32_t tableOffset = 0;
        const AmatTestBytes data = entry.chunk->Image(&tableOffset);
        CAmatTestChunk::AmatTestAppend(&pack, entry.fourcc);
        // The size counts what follows this field: the remaining 8 header bytes and the data with
        // its pointer table. An image of 48 bytes stores 56 and takes 64 in the file.
        CAmatTestChunk::AmatTestAppend(&pack, uint32_t(8 + data.size()));
        // Two 16-bit fields in one word, the version low and the header size 16 high: version 10
        // gives 0x10000A.
        CAmatTestChunk::AmatTestAppend(&pack, uint32_t(entry.version) | 16u << 16);
        CAmatTestChunk::AmatTestAppend(&pack, tableOffset);
        pack.insert(pack.end(), data.begin(), data.end());
    }
    return pack;
}

struct CAmatTestPackRelease {
    void operator()(IPackFile* packFile) const {
        if (packFile)
            packFile->Release();
    }
};
using AmatTestPackPtr = std::unique_ptr<IPackFile, CAmatTestPackRelease>;

inline AmatTestPackPtr AmatTestOpen(const AmatTestBytes& image) {
    return AmatTestPackPtr(PackFileCreateDefault(0, uint32_t(image.size()), image.data()));
}

// --- A material in neutral form, written in any DX9S version -------------------------

struct AmatTestEffect {
    // Written from version 9 on.
    uint64_t token = 0;
    AmatTestWords renderStates;
    // AmatTestDx9Chunk writes a single sampler, so 0 is the only index that designates one.
    AmatTestWords samplerIndex;
    uint32_t pixelShader = 0;
    uint32_t vertexShader = 0;
    AmatTestWords texGen;
    AmatTestWords texTransform;
    uint32_t vsGenFlags = 0;
    uint32_t passFlags = 0;
};

struct AmatTestShader {
    AmatTestWords shader;
    AmatTestWords constRegisters;
    AmatTestWords constTokens;
    // Written from version 10 on.
    uint16_t instructionCount = 0;
};

struct AmatTestMaterial {
    uint32_t textureIndex = 0;
    AmatTestWords samplerState;
    std::vector<AmatTestShader> shaders;
    // Borrowed, and never null, since its length is taken when the chunk is written.
    const char* techniqueName = "medium_base";
    uint32_t sortTri = 0;  // versions 0 to 5
    uint16_t maxPsVersion = 0x300;
    uint16_t maxVsVersion = 0;
    // Version 0 needs at least one effect and version 1 at least five, as those are read without a
    // test.
    std::vector<AmatTestEffect> effects;  // of the one pass
    // Versions 8 to 10: the pass's pointer entries as indices into effects
    // (-1: null); empty for one entry per effect.
    std::vector<int> entries;
    // Version 1: entries of the slot array (five in the program's packs).
    uint32_t slotCountV1 = 5;
};

// Fills a reserved record of 48 bytes, or 56 with the token, which comes first and moves the other
// fields by 8. The array contents go to the end of the chunk.
inline void AmatTestWriteEffect(CAmatTestChunk* c, uint32_t at, const AmatTestEffect& e,
                                bool withToken) {
    if (withToken) {
        c->U64(at, e.token);
        at += 8;
    }
    c->Words(at, e.renderStates);
    c->Words(at + 8, e.samplerIndex);
    c->U32(at + 16, e.pixelShader);
    c->U32(at + 20, e.vertexShader);
    c->Words(at + 24, e.texGen);
    c->Words(at + 32, e.texTransform);
    c->U32(at + 40, e.vsGenFlags);
    c->U32(at + 44, e.passFlags);
}

// Version 1: five slots from effects 0 to 4, the pass's arrays from effect 0.
inline void AmatTestWritePassV1(CAmatTestChunk* c, uint32_t at, const AmatTestMaterial& m) {
    const uint32_t entries = c->Reserve(4 * m.slotCountV1);
    c->Array(at, m.slotCountV1, entries);
    // Pixel shaders and pass flags are inline arrays of five and are always written, while only
    // the first slotCountV1 slots get a record. With slotCountV1 3, slots 3 and 4 keep their
    // shader and flags but have no entry; with 6, the sixth entry stays null.
    for (uint32_t k = 0; k < 5; ++k) {
        if (k < m.slotCountV1) {
            const uint32_t record = c->Reserve(8);
            c->Words(record, m.effects[k].renderStates);
            c->Ptr(entries + 4 * k, record);
        }
        c->U32(at + 16 + 4 * k, m.effects[k].pixelShader);
        c->U32(at + 60 + 4 * k, m.effects[k].passFlags);
    }
    const AmatTestEffect& e = m.effects[0];
    c->Words(at + 8, e.samplerIndex);
    c->U32(at + 36, e.vertexShader);
    c->Words(at + 40, e.texGen);
    c->Words(at + 48, e.texTransform);
    c->U32(at + 56, e.vsGenFlags);
}

inline void AmatTestWritePass(CAmatTestChunk* c, uint32_t at, const AmatTestMaterial& m,
                              unsigned version) {
    if (version == 0)
        return AmatTestWriteEffect(c, at, m.effects[0], false);
    if (version == 1)
        return AmatTestWritePassV1(c, at, m);
    if (version <= 7) {
        // Effects lie inline here, 48 bytes each: 7 make the 336 bytes and 8 the 384 bytes of
        // AmatTestPassBytes. Missing effects stay zero and surplus ones are left out.
        const unsigned inlineCount = version <= 5 ? 7 : 8;
        for (unsigned k = 0; k < inlineCount && k < m.effects.size(); ++k)
            AmatTestWriteEffect(c, at + 48 * k, m.effects[k], false);
        return;
    }
    std::vector<int> indices = m.entries;
    if (indices.empty())
        for (size_t i = 0; i < m.effects.size(); ++i)
            indices.push_back(int(i));
    const uint32_t entries = c->Reserve(4 * indices.size());
    c->Array(at, uint32_t(indices.size()), entries);
    const uint32_t effectBytes = version >= 9 ? 56 : 48;
    // Offset of each effect's record, 0 while it has none; 0 is free as a mark because the root
    // record lies there. Entries {0, -1, 0} thus write one record, shared by the first and third
    // pointer, and leave the second null.
    std::vector<uint32_t> placed(m.effects.size(), 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0)
            continue;
        uint32_t& record = placed[size_t(indices[i])];
        if (!record) {
            record = c->Reserve(effectBytes);
            AmatTestWriteEffect(c, record, m.effects[size_t(indices[i])], version >= 9);
        }
        c->Ptr(entries + uint32_t(4 * i), record);
    }
}

inline unsigned AmatTestPassBytes(unsigned version) {
    // Indexed by version, 0 to 10: one effect, the slot layout, seven or eight inline effects, and
    // from version 8 just an array field.
    static const unsigned kBytes[] = {48, 80, 336, 336, 336, 336, 384, 384, 8, 8, 8};
    return kBytes[version];
}

// The DX9S chunk of the material in the layout of version.
inline CAmatTestChunk AmatTestDx9Chunk(const AmatTestMaterial& m, unsigned version) {
    CAmatTestChunk c;
    // Three array fields of 8 bytes: samplers at 0, shaders at 8, techniques at 16.
    const uint32_t root = c.Reserve(24);
    const uint32_t sampler = c.Reserve(12);
    c.Array(root, 1, sampler);
    c.U32(sampler, m.textureIndex);
    c.Words(sampler + 4, m.samplerState);
    // Version 10 adds the 2-byte instruction count without padding, so the second shader record
    // starts 26 bytes after the first.
    const uint32_t shaderBytes = version >= 10 ? 26 : 24;
    const uint32_t shaders = c.Reserve(shaderBytes * m.shaders.size());
    c.Array(root + 8, uint32_t(m.shaders.size()), shaders);
    for (size_t i = 0; i < m.shaders.size(); ++i) {
        const uint32_t at = shaders + uint32_t(shaderBytes * i);
        c.Words(at, m.shaders[i].shader);
        c.Words(at + 8, m.shaders[i].constRegisters);
        c.Words(at + 16, m.shaders[i].constTokens);
        if (version >= 10)
            c.U16(at + 24, m.shaders[i].instructionCount);
    }
    const bool sortTri = version <= 5;
    const uint32_t technique = c.Reserve(sortTri ? 20 : 16);
    c.Array(root + 16, 1, technique);
    c.String(technique, m.techniqueName);
    uint32_t at = technique + 4;
    // Up to version 5 sortTri sits between name and passes, so the pass array moves from offset 4
    // to 8 and the versions behind it move along.
    if (sortTri) {
        c.U32(at, m.sortTri);
        at += 4;
    }
    const uint32_t pass = c.Reserve(AmatTestPassBytes(version));
    c.Array(at, 1, pass);
    c.U16(at + 8, m.maxPsVersion);
    c.U16(at + 10, m.maxVsVersion);
    AmatTestWritePass(&c, pass, m, version);
    return c;
}

// --- GRMT in any version ----------------------------------------------------------

struct AmatTestHeader {
    uint8_t texArrayRange = 1;
    uint8_t texCount = 1;
    uint8_t texTransformRange = 0;
    uint8_t sortOrder = 8;
    uint8_t sortTri = 0;
    uint8_t procAnim = 0;
    uint32_t debugFlags = 0;
    uint32_t flags = 0x940;
    uint32_t texType = 0;
    uint32_t textureMasks[4] = {0, 0, 1, 1};
};

inline CAmatTestChunk AmatTestGrChunk(const AmatTestHeader& h, unsigned version) {
    // Record sizes for versions 0 to 4: texType adds 4 bytes, sortTri 1, debugFlags 4 and procAnim
    // 1.
    static const unsigned kBytes[] = {24, 28, 29, 33, 34};
    CAmatTestChunk c;
    uint32_t at = c.Reserve(kBytes[version]);
    for (uint8_t value : {h.texArrayRange, h.texCount, h.texTransformRange, h.sortOrder})
        c.U8(at++, value);
    // Newer fields are inserted rather than appended, so later ones shift: flags lies at 4 in
    // versions 0 and 1, at 5 in version 2, 9 in version 3 and 10 in version 4.
    if (version >= 2)
        c.U8(at++, h.sortTri);
    if (version >= 4)
        c.U8(at++, h.procAnim);
    if (version >= 3) {
        c.U32(at, h.debugFlags);
        at += 4;
    }
    c.U32(at, h.flags);
    at += 4;
    if (version >= 1) {
        c.U32(at, h.texType);
        at += 4;
    }
    for (uint32_t mask : h.textureMasks) {
        c.U32(at, mask);
        at += 4;
    }
    return c;
}

// --- Dumps of the current records ---------------------------------------------------

inline std::string AmatTestWordsText(const NPackFile::TPackArray<uint32_t>& words) {
    // Words are printed in hex without a prefix: {16, 255} gives "[10 ff]", an empty array "[]".
    std::string text = "[";
    for (uint32_t i = 0; i < words.Count(); ++i) {
        char item[16];
        std::snprintf(item, sizeof(item), i ? " %x" : "%x", AmatArrayWord(words, i));
        text += item;
    }
    return text + "]";
}

// The arrays come in the order render states, sampler indices, texGen, texTransform. Token 0x1f,
// states {7}, sampler {0} and shaders 1 and 2 give "1f:[7][0][][] ps1 vs2 g0 f0"; shader indices
// are decimal, the rest hex.
inline std::string AmatTestEffectText(const AmatDx9Effect& e) {
    char head[64];
    std::snprintf(head, sizeof(head), "%llx:", static_cast<unsigned long long>(e.token));
    char tail[96];
    std::snprintf(tail, sizeof(tail), " ps%u vs%u g%x f%x", e.pixelShader, e.vertexShader,
                  e.vsGenFlags, e.passFlags);
    return head + AmatTestWordsText(e.renderStates) + AmatTestWordsText(e.samplerIndex) +
           AmatTestWordsText(e.texGen) + AmatTestWordsText(e.texTransform) + tail;
}

// The effects of each pass, "; " between effects and " | " between passes.
inline std::string AmatTestPassesText(const AmatDx9Technique& technique) {
    std::string text;
    for (uint32_t p = 0; p < technique.passes.Count(); ++p) {
        const AmatDx9Pass& pass = AmatRecords(technique.passes)[p];
        if (p)
            text += " | ";
        for (uint32_t i = 0; i < pass.effects.Count(); ++i) {
            // A null entry is printed as "null", so a test can see its place in the list.
            const AmatDx9Effect* effect = AmatRecords(pass.effects)[i].Get();
            text += (i ? "; " : "") + (effect ? AmatTestEffectText(*effect) : std::string("null"));
        }
    }
    return text;
}

// The material of a pack of one DX9S chunk built from m, read back and left
// locked; the caller keeps the pack open and unlocks the chunk.
inline AmatDx9Material* AmatTestReadDx9(const AmatTestMaterial& m, AmatTestPackPtr* pack) {
    const CAmatTestChunk dx9 = AmatTestDx9Chunk(m, AMAT_DX9_VERSION);
    *pack = AmatTestOpen(AmatTestPack({{AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &dx9}}));
    // On failure nothing is left for the caller to unlock: either there is no pack or the checked
    // lock gave none.
    if (!*pack)
        return nullptr;
    AmatPackFilter(pack->get());
    // This lock only verifies the data and is given back at once; the one taken below is the
    // single lock the caller has to release.
    if (!PackFileLockChunkChecked(pack->get(), AMAT_CHUNK_DX9, AMAT_DX9_VERSION,
                                  AmatDx9MaterialDef))
        return nullptr;
    (*pack)->UnlockChunk(AMAT_CHUNK_DX9);
    uint32_t bytes = 0;
    return static_cast<AmatDx9Material*>(
        (*pack)->LockChunk(AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &bytes));
}
