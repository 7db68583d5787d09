#include "Engine/Gr/Dx9/DxShaderCache.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxContext.h"

#include <cstring>
#include <new>

namespace {

enum : uint32_t {
    DX_SHADER_CACHE_CATEGORY = 41,
    DX_PIXEL_SHADER_VERSION_MIN = 0xFFFF0000,
};

uint32_t DxShaderCacheFirstWord(const void* words) {
    uint32_t word = 0;
    std::memcpy(&word, words, sizeof(word));
    return word;
}

bool DxShaderCacheSameWords(const void* a, const void* b, uint32_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(uint32_t)) == 0;
}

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

uint32_t DxShaderDataHash(const DxShaderDataKey& key) {
    uint32_t hash = HashBytes(key.tokens, key.tokenCount * 4);
    hash = HashBytesContinue(hash, key.constRegisters, key.constRegisterCount * 4);
    return HashBytesContinue(hash, key.constTokens, key.constTokenCount * 4);
}

int32_t IDxShaderCache::RegisterShader(const AmatDx9Shader* shader) {
    ASSERTMSG(shader && shader->shader.Count(), "shader && shader->tokenCount");
    DxShaderDataKey key;
    key.tokens = AmatRecords(shader->shader);
    key.tokenCount = shader->shader.Count();
    key.constRegisters = AmatRecords(shader->constRegisters);
    key.constRegisterCount = shader->constRegisters.Count();
    key.constTokens = AmatRecords(shader->constTokens);
    key.constTokenCount = shader->constTokens.Count();
    return RegisterShader(key);
}

int32_t IDxShaderCache::RegisterShader(const DxShaderDataKey& key) {
    ASSERTMSG(key.tokens && key.tokenCount, "shader && shader->tokenCount");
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
        data->shaderData.SetCount(key.constRegisterCount + key.constTokenCount + key.tokenCount);
        uint32_t* curr = data->shaderData.Ptr();
        DxShaderCacheCopy(curr, key.constRegisters, key.constRegisterCount);
        curr += key.constRegisterCount;
        DxShaderCacheCopy(curr, key.constTokens, key.constTokenCount);
        curr += key.constTokenCount;
        DxShaderCacheCopy(curr, key.tokens, key.tokenCount);
        curr += key.tokenCount;
        ASSERTMSG(curr == data->shaderData.end(), "curr = ptr->shaderData.Term()");
        data->id = TakeId();
        m_shaderData[unsigned(data->id)] = data;
    }
    ++data->refs;
    return data->id;
}

void IDxShaderCache::ReleaseShader(int32_t id) {
    ASSERTMSG(GetData(id), "m_shaderData[id]");
    auto* data = const_cast<DxShaderData*>(GetData(id));
    if (!data || --data->refs)
        return;
    m_shaderData[unsigned(id)] = nullptr;
    m_freeIds.Push(id);
    FreeData(data);
}

const DxShaderData* IDxShaderCache::GetData(int32_t id) const {
    if (id < 0 || unsigned(id) >= m_shaderData.Count())
        return nullptr;
    return m_shaderData[unsigned(id)];
}

void IDxShaderCache::Destroy() {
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
        if (data && data->hash == hash && data->isPixelShader == isPixelShader &&
            DxShaderCacheSameKey(DxShaderCacheKeyOf(*data), key))
            return data;
    }
    return nullptr;
}

int32_t IDxShaderCache::TakeId() {
    if (m_freeIds.Count())
        return m_freeIds.Pop();
    const unsigned id = m_shaderData.Count();
    m_shaderData.Push(nullptr);
    return int32_t(id);
}

void IDxShaderCache::FreeData(DxShaderData* data) {
    if (data->pixelShader)
        data->pixelShader->Release();
    data->~DxShaderData();
    MemFree(data);
}
