// Writing the chunk records field by field in the layout of each chunk
// version. A record is written in place; what an offset field designates
// is queued and written after the records before it, so records of one
// array stay together. Every offset field is listed in the chunk's table.

#include "Apps/MatPack/MatPack.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Turns a pack in memory into file bytes: a 12-byte header, then the chunks in the order the pack
// lists them. Each structured chunk is built in its own CMatPackChunk, where the write functions
// append fields and queue jobs for whatever the offset fields designate. Finish runs those jobs
// first in, first out, and appends the table of offset fields. Many jobs keep references into the
// pack, so it must stay alive and unchanged until Finish returns. The order of the calls is the
// file layout, so moving one changes the format.
constexpr uint32_t MATPACK_FILE_TYPE = 0x54414D41;  // 'AMAT'
constexpr uint32_t MATPACK_FOURCC_GRMT = 0x544D5247;
constexpr uint32_t MATPACK_FOURCC_DX9S = 0x53395844;
constexpr uint32_t MATPACK_FOURCC_TOOL = 0x4C4F4F54;
constexpr uint16_t MATPACK_SIGNATURE = 0x4650;  // "PF"
constexpr uint16_t MATPACK_CHUNK_HEADER_BYTES = 16;

// Appends the low bytes first, so 0x4650 in two bytes becomes 50 46. Bits above the requested
// width are dropped without an error.
void MatPackPut(std::vector<uint8_t>* out, uint64_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

// Overwrites four bytes already written; at + 4 must not exceed the size, which is not checked.
void MatPackPutAt(std::vector<uint8_t>* out, size_t at, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        (*out)[at + i] = uint8_t(value >> (8 * i));
}

uint32_t MatPackFloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Positions count from the start of this chunk's data, without the chunk header. Queued jobs hold
// the object's address, so it must not be copied or moved before Finish.
class CMatPackChunk {
public:
    using Job = std::function<void()>;

    std::vector<uint8_t>& Data() { return m_data; }
    size_t Offset() const { return m_data.size(); }

    void U8(uint32_t value) { MatPackPut(&m_data, value, 1); }
    void U16(uint32_t value) { MatPackPut(&m_data, value, 2); }
    void U32(uint32_t value) { MatPackPut(&m_data, value, 4); }
    void U64(uint64_t value) { MatPackPut(&m_data, value, 8); }
    void Align() {
        while (m_data.size() & 3)
            m_data.push_back(0);
    }

    // An offset field whose target `write` places later (at the current
    // offset once it runs, aligned to 4 bytes); null when write is empty.
    void Pointer(Job write) {
        // The field is reserved before the test, so a null offset still takes its four bytes and
        // is listed in the table.
        const size_t field = Field();
        if (!write)
            return;
        // The job keeps the field's position, not its address, because the data may be reallocated
        // as it grows. Align comes before Link so that the offset skips the padding.
        m_queue.push_back([this, field, write] {
            Align();
            Link(field, Offset());
            write();
        });
    }
    // An offset field designated later with Link.
    size_t Field() {
        const size_t field = Offset();
        m_pointers.push_back(uint32_t(field));
        U32(0);
        return field;
    }
    // Offsets are relative to the field itself: a field at 8 with its target at 24 stores 16. A
    // target before the field gives a negative value in two's complement.
    void Link(size_t field, size_t target) {
        MatPackPutAt(&m_data, field, uint32_t(int32_t(int64_t(target) - int64_t(field))));
    }
    // {count, offset} of count elements that `element` writes in order.
    void Array(size_t count, const std::function<void(size_t)>& element) {
        U32(uint32_t(count));
        if (!count) {
            Pointer(nullptr);
            return;
        }
        // One job writes all elements, so they follow each other without padding, and anything
        // they point to is queued behind them. The function is captured by value because the
        // caller's temporary is gone when the job runs.
        Pointer([count, element] {
            for (size_t i = 0; i < count; ++i)
                element(i);
        });
    }
    // Keeps a reference to the vector rather than a copy, so a local vector must not be passed
    // here.
    void Words(const std::vector<uint32_t>& words) {
        Array(words.size(), [this, &words](size_t i) { U32(words[i]); });
    }
    // The text is copied into the job. An empty string still gets a real offset, to a single zero
    // byte.
    void String(const std::string& text) {
        Pointer([this, text] {
            m_data.insert(m_data.end(), text.begin(), text.end());
            U8(0);
        });
    }
    void WideString(const std::u16string& text) {
        Pointer([this, text] {
            for (char16_t c : text)
                U16(c);
            U16(0);
        });
    }
    // A job that runs once everything queued so far has been written.
    void Later(Job job) { m_queue.push_back(std::move(job)); }

    // Runs the queue, then writes the sorted table of offset fields; the
    // table's offset, or 0 without offset fields.
    uint32_t Finish() {
        // Jobs append to the queue while it runs, so the size is read again on every turn and no
        // iterator is held.
        for (size_t i = 0; i < m_queue.size(); ++i) {
            // Runs a copy, since a push into the queue may reallocate it and destroy the function
            // being executed.
            Job job = m_queue[i];
            job();
        }
        // Without offset fields nothing is appended, not even padding; GRMT chunks end this way.
        if (m_pointers.empty())
            return 0;
        Align();
        const uint32_t table = uint32_t(Offset());
        std::sort(m_pointers.begin(), m_pointers.end());
        U32(uint32_t(m_pointers.size()));
        for (uint32_t field : m_pointers)
            U32(field);
        return table;
    }

private:
    std::vector<uint8_t> m_data;
    std::vector<uint32_t> m_pointers;
    std::vector<Job> m_queue;
};

// --- GRMT ---------------------------------------------------------------

void MatPackWriteGr(CMatPackChunk* c, const SMatPackGr& gr) {
    // Newer fields sit between older ones and nothing is padded. At version 4 six single bytes
    // come first, so debugFlags starts at 6, flags at 10, texType at 14 and the masks at 18.
    c->U8(gr.texArrayRange);
    c->U8(gr.texCount);
    c->U8(gr.texTransformRange);
    c->U8(gr.sortOrder);
    if (gr.version >= 2)
        c->U8(gr.sortTri);
    if (gr.version >= 4)
        c->U8(gr.procAnim);
    if (gr.version >= 3)
        c->U32(gr.debugFlags);
    c->U32(gr.flags);
    if (gr.version >= 1)
        c->U32(gr.texType);
    for (uint32_t mask : gr.textureMasks)
        c->U32(mask);
}

// --- DX9S ---------------------------------------------------------------

// Effect slots per pass of the versions with inline effects.
unsigned MatPackInlineEffects(uint32_t version) {
    // The 0 returned for all other versions also tells MatPackWritePass to use the pointer array.
    if (version >= 2 && version <= 5)
        return 7;
    return version == 6 || version == 7 ? 8 : 0;
}

// The 48 bytes every effect version shares (the token comes first in 9
// and 10).
void MatPackWriteEffectBody(CMatPackChunk* c, const SMatPackEffect& e) {
    // Four count and offset pairs of 8 bytes and four 32-bit values make up the 48 bytes.
    c->Words(e.renderStates);
    c->Words(e.samplerIndex);
    c->U32(e.pixelShader);
    c->U32(e.vertexShader);
    c->Words(e.texGen);
    c->Words(e.texTransform);
    c->U32(e.vsGenFlags);
    c->U32(e.passFlags);
}

// An unused slot: zero, its offset fields null.
const SMatPackEffect& MatPackZeroEffect() {
    static const SMatPackEffect zero = [] {
        SMatPackEffect effect;
        effect.vertexShader = 0;
        return effect;
    }();
    return zero;
}

// Version 1: five render-state records, five pixel shaders and pass flags;
// the other fields come from the first effect. Missing slots repeat it.
void MatPackWritePassV1(CMatPackChunk* c, const SMatPackPass& pass) {
    // Static because the jobs queued below read the effect after this function has returned.
    static const SMatPackEffect none;
    const SMatPackEffect* first = pass.effects.empty() ? &none : &pass.effects[0];
    // With two effects in the pass, slots 0 and 1 are their own and slots 2 to 4 repeat effect 0.
    auto slot = [&pass, first](size_t k) -> const SMatPackEffect& {
        return k < pass.effects.size() ? pass.effects[k] : *first;
    };
    // There are two levels here: five offset fields in a row, each leading to a count and offset
    // pair that in turn leads to the words.
    c->Array(5, [c, slot](size_t k) {
        const SMatPackEffect& e = slot(k);
        c->Pointer([c, &e] { c->Words(e.renderStates); });
    });
    c->Words(first->samplerIndex);
    for (size_t k = 0; k < 5; ++k)
        c->U32(slot(k).pixelShader);
    c->U32(first->vertexShader);
    c->Words(first->texGen);
    c->Words(first->texTransform);
    c->U32(first->vsGenFlags);
    for (size_t k = 0; k < 5; ++k)
        c->U32(slot(k).passFlags);
}

// Versions 8 to 10: a pointer array; null and shared entries are linked
// once every record is placed.
void MatPackWritePassEffects(CMatPackChunk* c, const SMatPackPass& pass, uint32_t version) {
    // Shared by the jobs below, which run after this function returns: record jobs fill in the
    // positions and the last job reads them.
    auto placed = std::make_shared<std::vector<size_t>>(pass.effects.size(), 0);
    c->U32(uint32_t(pass.effects.size()));
    c->Pointer([c, &pass, version, placed] {
        // All fields are reserved before any record is queued, which keeps the pointer array
        // contiguous.
        std::vector<size_t> fields;
        for (size_t k = 0; k < pass.effects.size(); ++k)
            fields.push_back(c->Field());
        for (size_t k = 0; k < pass.effects.size(); ++k) {
            const SMatPackEffect& e = pass.effects[k];
            if (e.kind != MATPACK_EFFECT_RECORD)
                continue;
            c->Later([c, &e, version, placed, k] {
                // Later does not align as Pointer does, so the job must do it before noting the
                // position.
                c->Align();
                (*placed)[k] = c->Offset();
                if (version >= 9)
                    c->U64(e.token);
                MatPackWriteEffectBody(c, e);
            });
        }
        // Queued behind the record jobs of this pass, so their positions are known and a shared
        // entry may even name a later record. With fields at 100, 104 and 108 and a record at 112
        // shared by the first two, they store 12 and 8, and a null third keeps its 0. The index in
        // same must name an entry that has a record of its own.
        c->Later([c, &pass, placed, fields] {
            for (size_t k = 0; k < pass.effects.size(); ++k) {
                const SMatPackEffect& e = pass.effects[k];
                if (e.kind == MATPACK_EFFECT_SAME)
                    c->Link(fields[k], (*placed)[e.same]);
                else if (e.kind == MATPACK_EFFECT_RECORD)
                    c->Link(fields[k], (*placed)[k]);
            }
        });
    });
}

void MatPackWritePass(CMatPackChunk* c, const SMatPackPass& pass, uint32_t version) {
    if (version == 0) {
        // Version 0 has room for one effect; further effects of the pass are not written.
        static const SMatPackEffect none;
        MatPackWriteEffectBody(c, pass.effects.empty() ? none : pass.effects[0]);
    } else if (version == 1) {
        MatPackWritePassV1(c, pass);
    } else if (const unsigned slots = MatPackInlineEffects(version)) {
        // At version 6 a pass with three effects gets those and five zero slots, 384 bytes in all;
        // effects beyond the slot count are left out.
        for (unsigned k = 0; k < slots; ++k)
            MatPackWriteEffectBody(c, k < pass.effects.size() ? pass.effects[k] : MatPackZeroEffect());
    } else {
        MatPackWritePassEffects(c, pass, version);
    }
}

void MatPackWriteTechnique(CMatPackChunk* c, const SMatPackTechnique& t, uint32_t version) {
    c->String(t.name);
    if (version <= 5)
        c->U32(t.sortTri);
    c->Array(t.passes.size(),
             [c, &t, version](size_t i) { MatPackWritePass(c, t.passes[i], version); });
    c->U16(t.maxPsVersion);
    c->U16(t.maxVsVersion);
}

void MatPackWriteDx9(CMatPackChunk* c, const SMatPackDx9& dx9) {
    // The three arrays are queued before any of their contents, so all sampler, shader and
    // technique records precede the words and names they point to.
    c->Array(dx9.samplers.size(), [c, &dx9](size_t i) {
        c->U32(dx9.samplers[i].textureIndex);
        c->Words(dx9.samplers[i].state);
    });
    c->Array(dx9.shaders.size(), [c, &dx9](size_t i) {
        const SMatPackShader& s = dx9.shaders[i];
        c->Words(s.tokens);
        c->Words(s.constRegisters);
        c->Words(s.constTokens);
        // This makes the record 26 bytes instead of 24, and the next one follows directly, without
        // padding.
        if (dx9.version >= 10)
            c->U16(s.instructionCount);
    });
    c->Array(dx9.techniques.size(), [c, &dx9](size_t i) {
        MatPackWriteTechnique(c, dx9.techniques[i], dx9.version);
    });
}

// --- TOOL ---------------------------------------------------------------

void MatPackWriteFloat4(CMatPackChunk* c, const float (&value)[4]) {
    for (float f : value)
        c->U32(MatPackFloatBits(f));
}

void MatPackWriteTool(CMatPackChunk* c, const SMatPackTool& tool) {
    c->WideString(tool.description);
    c->U32(tool.flags);
    // The text is stored either plain, up to version 2, or as compressed bytes with the
    // decompressed count from version 3 on, never both.
    if (tool.version <= 2)
        c->String(tool.text);
    c->U8(tool.texCoordCount);
    c->U8(tool.texTransformCount);
    if (tool.version >= 3) {
        c->U32(tool.decompressedTextCount);
        c->Array(tool.compressedText.size(),
                 [c, &tool](size_t i) { c->U8(tool.compressedText[i]); });
    }
    c->Array(tool.constants.size(), [c, &tool](size_t i) {
        const SMatPackToolConstant& k = tool.constants[i];
        c->U32(k.token);
        c->WideString(k.displayName);
        MatPackWriteFloat4(c, k.defaultValue);
        c->U32(k.flags);
        MatPackWriteFloat4(c, k.minValue);
        MatPackWriteFloat4(c, k.maxValue);
    });
    c->Array(tool.textures.size(), [c, &tool](size_t i) {
        const SMatPackToolTexture& t = tool.textures[i];
        c->WideString(t.texName);
        c->WideString(t.texDefaultFile);
        c->U32(t.flags);
        c->Words(t.texGen);
        if (tool.version <= 2)
            c->Words(t.texTransform);
    });
}

// --- File -----------------------------------------------------------------

void MatPackAppendChunk(std::vector<uint8_t>* out, uint32_t fourcc, uint32_t version,
                        const std::vector<uint8_t>& data, uint32_t table) {
    MatPackPut(out, fourcc, 4);
    // The size leaves out the fourcc and the size field itself: 100 bytes of data give 108.
    MatPackPut(out, data.size() + MATPACK_CHUNK_HEADER_BYTES - 8, 4);
    MatPackPut(out, version, 2);
    MatPackPut(out, MATPACK_CHUNK_HEADER_BYTES, 2);
    MatPackPut(out, table, 4);
    out->insert(out->end(), data.begin(), data.end());
}

template <typename TWrite>
void MatPackAppendRecords(std::vector<uint8_t>* out, uint32_t fourcc, uint32_t version,
                          TWrite write) {
    CMatPackChunk chunk;
    write(&chunk);
    // Must come before Data is read, because Finish writes everything still queued and the table
    // into that same buffer.
    const uint32_t table = chunk.Finish();
    MatPackAppendChunk(out, fourcc, version, chunk.Data(), table);
}

}  // namespace

std::vector<uint8_t> MatPackWrite(const SMatPack& pack) {
    std::vector<uint8_t> out;
    MatPackPut(&out, MATPACK_SIGNATURE, 2);
    MatPackPut(&out, 0, 2);   // flags
    MatPackPut(&out, 0, 2);   // reserved
    MatPackPut(&out, 12, 2);  // header size
    MatPackPut(&out, MATPACK_FILE_TYPE, 4);
    // Counts the raw chunks used so far: every letter other than G, D and T takes the next one,
    // and is skipped once none are left.
    size_t raw = 0;
    for (char chunk : pack.order) {
        if (chunk == 'G') {
            MatPackAppendRecords(&out, MATPACK_FOURCC_GRMT, pack.gr.version,
                                 [&pack](CMatPackChunk* c) { MatPackWriteGr(c, pack.gr); });
        } else if (chunk == 'D') {
            MatPackAppendRecords(&out, MATPACK_FOURCC_DX9S, pack.dx9.version,
                                 [&pack](CMatPackChunk* c) { MatPackWriteDx9(c, pack.dx9); });
        } else if (chunk == 'T') {
            MatPackAppendRecords(&out, MATPACK_FOURCC_TOOL, pack.tool.version,
                                 [&pack](CMatPackChunk* c) { MatPackWriteTool(c, pack.tool); });
        } else if (raw < pack.raw.size()) {
            const SMatPackRawChunk& r = pack.raw[raw++];
            // Raw bytes are copied as they are, with 0 for the table since no offset fields were
            // recorded for them.
            MatPackAppendChunk(&out, r.fourcc, r.version, r.bytes, 0);
        }
    }
    return out;
}
