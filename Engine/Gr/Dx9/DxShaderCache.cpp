/*
 * Stores shader code under ids and makes Direct3D shaders from it on first request. Equal
 * registrations share one counted record, which goes with its last reference. A pixel shader hangs
 * on its record, while vertex shaders sit in a list of their own, keyed by record id or, for id
 * -1, by the inputs of the generator. Lookups are linear searches in which a hash rules out most
 * of the comparing. A generator has to be in place before a vertex shader with id -1 is asked for.
 */
#include "Engine/Gr/Dx9/DxShaderCache.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxShaderState.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <new>

namespace {

enum : uint32_t {
    DX_SHADER_CACHE_CATEGORY = 41,
    // The first token of a pixel shader has 0xFFFF in its high half and that of a vertex shader
    // 0xFFFE, so 0xFFFF0300 passes this limit and 0xFFFE0300 does not.
    DX_PIXEL_SHADER_VERSION_MIN = 0xFFFF0000,
    DX_SHADER_OUTSIDE_CATEGORY = 50,
};

bool DxShaderCacheSameWords(const void* a, const void* b, uint32_t count) {
    // An empty list may come with a null pointer, which memcmp must not be given even for zero
    // bytes.
    return count == 0 || std::memcmp(a, b, count * sizeof(uint32_t)) == 0;
}

// With exclusive or, the order of the texGen entries does not count and two equal ones cancel out.
// Different keys can therefore share a hash, and DxShaderCacheSameVsKey has to decide.
uint32_t DxShaderCacheKeyHash(const VertexShaderKey& key) {
    uint32_t hash = key.keyBits ^ key.vertexDecl ^ uint32_t(key.dataId) ^ key.version;
    for (uint32_t i = 0; i < key.texGenCount; ++i)
        hash ^= key.texGen[i];
    return hash;
}

// The counts are compared before the words, so the word comparison has a length that fits both
// keys.
bool DxShaderCacheSameVsKey(const VertexShaderKey& a, const VertexShaderKey& b) {
    return a.keyBits == b.keyBits && a.vertexDecl == b.vertexDecl && a.dataId == b.dataId &&
           a.texGenCount == b.texGenCount && a.version == b.version &&
           DxShaderCacheSameWords(a.texGen, b.texGen, a.texGenCount);
}

void DxShaderCacheReleaseVs(VertexShaderEntry* entry) {
    if (entry->shader) {
        MemUntrack(entry->shader);
        DxShaderReleaseVertexShader(entry->shader);
    }
    // The entry was made by placement new in memory from the allocator, so it is destroyed by hand
    // and its memory freed separately.
    entry->~VertexShaderEntry();
    MemFree(entry);
}

// The (id, register word) pairs of a pack shader's constants, sorted by id.
void DxShaderCacheBuildBindings(const DxShaderData& data, TFArray<uint32_t>* list) {
    ASSERTMSG(data.constRegisterCount == data.constTokenCount,
              "shader.constRegisterCount == shader.constTokenCount");
    // The shorter count keeps the loop inside both lists. The output list must come in empty, as
    // the sort below runs over all of it.
    const uint32_t count = std::min(data.constRegisterCount, data.constTokenCount);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = DxConstGetId(data.ConstTokens()[i]);
        // The high half is the number of registers: 0x00040010 stands for four. The whole word
        // goes into the list.
        const uint32_t registers = data.ConstRegisters()[i] >> 16;
        ASSERTMSG((registers > 0 && registers <= 4) || id == DX_CONST_BONES,
                  "(count > 0 && count <= 4) || id == DX_CONST_BONES");
        list->Push(id);
        list->Push(data.ConstRegisters()[i]);
    }
    // Insertion sort of the pairs, by id as a signed number.
    uint32_t* words = list->Ptr();
    // Larger ids move up one pair until the gap fits: 7, 3, 5 becomes 3, 7, 5 and then 3, 5, 7.
    // The comparison is strict, so equal ids keep their order.
    for (uint32_t i = 1; i < list->Count() / 2; ++i) {
        const uint32_t id = words[2 * i];
        const uint32_t reg = words[2 * i + 1];
        uint32_t j = i;
        for (; j > 0 && int32_t(words[2 * j - 2]) > int32_t(id); --j) {
            words[2 * j] = words[2 * j - 2];
            words[2 * j + 1] = words[2 * j - 1];
        }
        words[2 * j] = id;
        words[2 * j + 1] = reg;
    }
}

uint32_t DxShaderCacheFirstWord(const void* words) {
    uint32_t word = 0;
    std::memcpy(&word, words, sizeof(word));
    return word;
}

// Shows a stored record in the form of an incoming key without copying its words, so that Find can
// compare the two.
DxShaderDataKey DxShaderCacheKeyOf(const DxShaderData& data) {
    return {data.Tokens(), data.tokenCount, data.ConstRegisters(), data.constRegisterCount,
            data.ConstTokens(), data.constTokenCount};
}

bool DxShaderCacheSameKey(const DxShaderDataKey& a, const DxShaderDataKey& b) {
    return a.tokenCount == b.tokenCount && a.constRegisterCount == b.constRegisterCount &&
           a.constTokenCount == b.constTokenCount &&
           DxShaderCacheSameWords(a.tokens, b.tokens, a.tokenCount) &&
           DxShaderCacheSameWords(a.constRegisters, b.constRegisters, a.constRegisterCount) &&
           DxShaderCacheSameWords(a.constTokens, b.constTokens, a.constTokenCount);
}

void DxShaderCacheCopy(uint32_t* at, const void* words, uint32_t count) {
    if (count)
        std::memcpy(at, words, count * sizeof(uint32_t));
}

}  // namespace

// The counts are in 32-bit words, hence the factor 4: three tokens are hashed as 12 bytes.
uint32_t DxShaderDataHash(const DxShaderDataKey& key) {
    uint32_t hash = HashBytes(key.tokens, key.tokenCount * 4);
    hash = HashBytesContinue(hash, key.constRegisters, key.constRegisterCount * 4);
    return HashBytesContinue(hash, key.constTokens, key.constTokenCount * 4);
}

void* IDxShaderCache::operator new(size_t bytes) {
    return MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes), DX_SHADER_CACHE_CATEGORY);
}

void IDxShaderCache::operator delete(void* cache) {
    MemFree(cache);
}

int32_t IDxShaderCache::RegisterShader(const AmatDx9Shader* shader) {
    ASSERTMSG(shader && shader->shader.Count(), "shader && shader->tokenCount");
    // An empty token list is not turned away here; the overload taking a key answers -1 for it.
    if (!shader)
        return -1;
    DxShaderDataKey key;
    key.tokens = AmatRecords(shader->shader);
    key.tokenCount = shader->shader.Count();
    key.constRegisters = AmatRecords(shader->constRegisters);
    key.constRegisterCount = shader->constRegisters.Count();
    key.constTokens = AmatRecords(shader->constTokens);
    key.constTokenCount = shader->constTokens.Count();
    // The key only points into the pack's record. The words are copied by the other overload, and
    // only for a shader it does not hold yet.
    return RegisterShader(key);
}

int32_t IDxShaderCache::RegisterShader(const DxShaderDataKey& key) {
    ASSERTMSG(key.tokens && key.tokenCount, "shader && shader->tokenCount");
    if (!key.tokens || !key.tokenCount)
        return -1;
    const bool isPixelShader = DxShaderCacheFirstWord(key.tokens) >= DX_PIXEL_SHADER_VERSION_MIN;
    const uint32_t hash = DxShaderDataHash(key);
    DxShaderData* data = Find(key, hash, isPixelShader);
    if (!data) {
        void* memory = MemAllocDefaultAlign(MEM_ARENA_DEFAULT, sizeof(DxShaderData), true, __FILE__,
                                            __LINE__, DX_SHADER_CACHE_CATEGORY, 0);
        data = new (memory) DxShaderData;
        data->hash = hash;
        data->isPixelShader = isPixelShader;
        data->tokenCount = key.tokenCount;
        data->constRegisterCount = key.constRegisterCount;
        data->constTokenCount = key.constTokenCount;
        // One block holds the registers, the constant tokens and the shader tokens, in that order.
        // Counts of 2, 2 and 10 make 14 words, with the lists at 0, 2 and 4. Find reads them back
        // through the record's accessors, so the order must agree with those.
        data->shaderData.SetCount(key.constRegisterCount + key.constTokenCount + key.tokenCount);
        uint32_t* curr = data->shaderData.Ptr();
        DxShaderCacheCopy(curr, key.constRegisters, key.constRegisterCount);
        curr += key.constRegisterCount;
        DxShaderCacheCopy(curr, key.constTokens, key.constTokenCount);
        curr += key.constTokenCount;
        DxShaderCacheCopy(curr, key.tokens, key.tokenCount);
        curr += key.tokenCount;
        ASSERTMSG(curr == data->shaderData.end(), "curr = ptr->shaderData.Term()");
        // TakeId may grow m_shaderData, so the slot is looked up only after it has returned.
        data->id = TakeId();
        m_shaderData[unsigned(data->id)] = data;
    }
    // Found and new records alike gain a reference, so each successful registration needs its own
    // ReleaseShader.
    ++data->refs;
    return data->id;
}

void IDxShaderCache::ReleaseShader(int32_t id) {
    ASSERTMSG(GetData(id), "m_shaderData[id]");
    auto* data = const_cast<DxShaderData*>(GetData(id));
    // Only the call that takes the count to zero goes on to free the record.
    if (!data || --data->refs)
        return;
    m_shaderData[unsigned(id)] = nullptr;
    m_freeIds.Push(id);
    // The id can be handed out again, so vertex shaders keyed by it must go now; otherwise the
    // next shader with this id would be given the old ones.
    if (!data->isPixelShader)
        DestroyVertexShaders(id, false);
    FreeData(data);
}

const DxShaderData* IDxShaderCache::GetData(int32_t id) const {
    // The id -1 and ids past the end give null, as does the emptied slot of a released shader.
    if (id < 0 || unsigned(id) >= m_shaderData.Count())
        return nullptr;
    return m_shaderData[unsigned(id)];
}

// Frees everything whatever the reference counts say, so ids, shaders and binding lists handed out
// earlier are no longer valid. The -1 plays no part, as the second argument selects all entries.
void IDxShaderCache::Destroy() {
    DestroyVertexShaders(-1, true);
    m_vertexShaders.Free();
    m_tokens.Free();
    for (DxShaderData* data : m_shaderData) {
        if (data)
            FreeData(data);
    }
    m_shaderData.Free();
    m_freeIds.Free();
}

DxShaderData* IDxShaderCache::Find(const DxShaderDataKey& key, uint32_t hash,
                                   bool isPixelShader) const {
    for (DxShaderData* data : m_shaderData) {
        // Null slots belong to released ids. The cheap tests come first, and the words are
        // compared only when hash and kind agree.
        if (data && data->hash == hash && data->isPixelShader == isPixelShader &&
            DxShaderCacheSameKey(DxShaderCacheKeyOf(*data), key))
            return data;
    }
    return nullptr;
}

// Released ids are used before the array grows: with 0, 1 and 2 taken and 1 released, the next
// calls give 1 and then 3. The slot is null until the caller fills it.
int32_t IDxShaderCache::TakeId() {
    if (m_freeIds.Count())
        return m_freeIds.Pop();
    const unsigned id = m_shaderData.Count();
    m_shaderData.Push(nullptr);
    return int32_t(id);
}

// Does not clear the record's slot in m_shaderData; ReleaseShader empties it beforehand, and
// Destroy frees the whole array afterwards.
void IDxShaderCache::FreeData(DxShaderData* data) {
    if (data->pixelShader) {
        MemUntrack(data->pixelShader);
        DxShaderReleasePixelShader(data->pixelShader);
    }
    data->~DxShaderData();
    MemFree(data);
}

// Makes a key one step simpler: first the field in bits 0 to 2 counts down, then the one in bits 3
// to 7, and last bits 12 and 13 are cleared together. 0x300A goes through 0x3009, 0x3008 and
// 0x3000 to 0, where the answer is false. A field is lowered only when it is not zero, so no
// borrow reaches other bits.
bool DxShaderReduceKey(uint32_t keyBits, uint32_t* reduced) {
    if (keyBits & 0x7)
        *reduced = keyBits - 0x1;
    else if (keyBits & 0xF8)
        *reduced = keyBits - 0x8;
    else if (keyBits & 0x3000)
        *reduced = keyBits & ~0x3000u;
    else
        return false;
    return true;
}

IDirect3DPixelShader9* IDxShaderCache::GetPixelShader(int32_t id,
                                                      const TFArray<uint32_t>** bindings) {
    ASSERTMSG(id >= 0 && unsigned(id) < m_shaderData.Count(),
              "pixelShaderId < m_shaderData.Count()");
    auto* data = const_cast<DxShaderData*>(GetData(id));
    ASSERTMSG(data && data->id == id, "ptr->id == pixelShaderId");
    ASSERTMSG(data && data->isPixelShader, "ptr->isPixelShader");
    if (!data || !data->isPixelShader) {
        *bindings = nullptr;
        return nullptr;
    }
    // A flag marks the list as built, because a shader without constants has an empty list that
    // would otherwise look unbuilt.
    if (!data->bound) {
        DxShaderCacheBuildBindings(*data, &data->bindings);
        data->bound = true;
    }
    IDirect3DPixelShader9* shader = nullptr;
    // The shader is made at the first request. After a failure the pointer stays null and the next
    // call tries again; the bindings are handed out either way.
    if (!data->pixelShader && m_device &&
        SUCCEEDED(m_device->CreatePixelShader(data->Tokens(), &shader)) && shader) {
        data->pixelShader = shader;
        MemTrack(shader, MEM_ARENA_DEFAULT_DX, data->tokenCount * 4, __FILE__, __LINE__,
                 DX_SHADER_OUTSIDE_CATEGORY);
    }
    *bindings = &data->bindings;
    // No reference is added for the caller; the cache releases the shader together with its
    // record.
    return data->pixelShader;
}

// Answers the former generator so that a caller can put it back. Entries already generated stay in
// the list, as the key does not tell generators apart.
FDxShaderGenerate IDxShaderCache::SetGenerator(FDxShaderGenerate generate) {
    return std::exchange(m_generate, generate);
}

IDirect3DVertexShader9* IDxShaderCache::GetVertexShader(int32_t dataId, uint32_t keyBits,
                                                        uint32_t vertexDecl, uint32_t texGenCount,
                                                        const TexGenEntry* texGen,
                                                        uint32_t generatorArg, uint32_t fileId,
                                                        uint32_t version,
                                                        const TFArray<uint32_t>** bindings) {
    VertexShaderKey key;
    key.dataId = dataId;
    key.version = version;
    // Only generated shaders put the key bits, declaration and texGen entries in the key. For a
    // pack shader they stay at their defaults, so requests that differ only in these share one
    // entry. Neither generatorArg nor fileId is in the key: just the first request's values reach
    // the generator.
    if (dataId == -1) {
        ASSERTMSG(texGenCount <= DX_VS_TEXGEN_MAX, "texGenCount <= arrsize(key.texGen)");
        key.keyBits = keyBits;
        key.vertexDecl = vertexDecl;
        key.texGenCount = std::min(texGenCount, DX_VS_TEXGEN_MAX);
        if (key.texGenCount)
            std::memcpy(key.texGen, texGen, key.texGenCount * sizeof(TexGenEntry));
    }
    const uint32_t hash = DxShaderCacheKeyHash(key);
    VertexShaderEntry* entry = FindVertexShader(key, hash);
    if (!entry) {
        void* memory = MemAllocDefaultAlign(MEM_ARENA_DEFAULT, sizeof(VertexShaderEntry), true,
                                            __FILE__, __LINE__, DX_SHADER_CACHE_CATEGORY, 0);
        entry = new (memory) VertexShaderEntry;
        entry->key = key;
        entry->hash = hash;
        entry->bindings.SetGrowSize(64);
        // The entry is listed before its shader is made and stays there if that fails. Later
        // requests then get the null shader at once instead of repeating the attempt, unlike in
        // GetPixelShader.
        m_vertexShaders.Push(entry);
        if (dataId == -1)
            Generate(entry, generatorArg, fileId);
        else
            CreateFromData(entry);
    }
    *bindings = &entry->bindings;
    // Entries are allocated one by one and the list holds only pointers, so the bindings address
    // stays good while the list grows, until the entry is destroyed.
    return entry->shader;
}

VertexShaderEntry* IDxShaderCache::FindVertexShader(const VertexShaderKey& key,
                                                    uint32_t hash) const {
    for (VertexShaderEntry* entry : m_vertexShaders) {
        if (entry->hash == hash && DxShaderCacheSameVsKey(entry->key, key))
            return entry;
    }
    return nullptr;
}

void IDxShaderCache::Generate(VertexShaderEntry* entry, uint32_t generatorArg, uint32_t fileId) {
    const VertexShaderKey& key = entry->key;
    // A local copy is reduced while the entry keeps the bits asked for, so the next equal request
    // finds this entry with its simpler shader.
    uint32_t keyBits = key.keyBits;
    for (;;) {
        // Both lists are emptied for each attempt, so nothing from a failed one is mixed into the
        // next. The token list is a member used again by every generation.
        m_tokens.SetCount(0);
        entry->bindings.SetCount(0);
        HRESULT result = E_FAIL;
        // A generator that answers false, an empty token list and a missing device all leave
        // E_FAIL, and so lead to a simpler key just as a refusal by Direct3D does.
        if (m_generate(&m_tokens, &entry->bindings, keyBits, key.vertexDecl, key.texGenCount,
                       key.texGen, generatorArg, fileId, key.version) &&
            m_tokens.Count() && m_device)
            result = m_device->CreateVertexShader(m_tokens.Ptr(), &entry->shader);
        if (SUCCEEDED(result) && entry->shader)
            break;
        entry->shader = nullptr;
        LogMsg(LOG_SEVERITY_ERROR, "Failed to create vertex shader, reducing complexity.\n");
        if (!DxShaderReduceKey(keyBits, &keyBits)) {
            // Nothing is left to simplify: the entry ends with a null shader and no bindings.
            entry->bindings.SetCount(0);
            return;
        }
    }
    entry->trackedBytes = m_tokens.Count() * 4;
    MemTrack(entry->shader, MEM_ARENA_DEFAULT_DX, entry->trackedBytes, __FILE__, __LINE__,
             DX_SHADER_OUTSIDE_CATEGORY);
}

void IDxShaderCache::CreateFromData(VertexShaderEntry* entry) {
    const DxShaderData* data = GetData(entry->key.dataId);
    ASSERTMSG(data, "data");
    if (!data)
        return;
    ASSERTMSG(data->id == entry->key.dataId, "data->id == vertexShaderId");
    ASSERTMSG(!data->isPixelShader, "!vsData->isPixelShader");
    if (data->isPixelShader)
        return;
    // The bindings are built before the device is needed, so they are there even when no shader
    // can be made. A pack shader gets a single attempt, without simpler variants.
    DxShaderCacheBuildBindings(*data, &entry->bindings);
    if (!m_device)
        return;
    const HRESULT result = m_device->CreateVertexShader(data->Tokens(), &entry->shader);
    DX_CHECK(result);
    if (FAILED(result)) {
        entry->shader = nullptr;
        return;
    }
    entry->trackedBytes = data->tokenCount * 4;
    MemTrack(entry->shader, MEM_ARENA_DEFAULT_DX, entry->trackedBytes, __FILE__, __LINE__,
             DX_SHADER_OUTSIDE_CATEGORY);
}

void IDxShaderCache::DestroyVertexShaders(int32_t dataId, bool all) {
    // Counting down means that an entry DeleteUnordered moves from the end into slot i has already
    // been looked at. The test before the decrement also ends the loop at once for an empty list.
    for (unsigned i = m_vertexShaders.Count(); i-- > 0;) {
        VertexShaderEntry* entry = m_vertexShaders[i];
        if (!all && entry->key.dataId != dataId)
            continue;
        DxShaderCacheReleaseVs(entry);
        m_vertexShaders.DeleteUnordered(i);
    }
}
