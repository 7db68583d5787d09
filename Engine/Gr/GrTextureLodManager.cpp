// The level-of-detail manager: one entry per streamed texture that has
// submitted a distance, and the per-frame pass that loads the high
// resolution of the near ones and drops it from the far ones.

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureFileInt.h"

#include <cmath>
#include <cstring>

namespace {

// Streams high-resolution texture files in and out by distance. GrTextureSetLodPriority gives a
// texture an entry on its first accepted submission and records the smallest value of the frame;
// GrTextureLodUpdate then compares the entries with the quality threshold and loads or drops.
// Entry state sits in parallel bit words and arrays, indexed by the number kept in m_lodEntry. The
// table holds plain pointers without a reference, so GrTextureLodFreeEntry must run before a
// texture's data goes away.
enum : uint32_t {
    GR_TEX_LOD_WORD_BITS = 32,
    // The division rounds down, so the capacity must be a multiple of 32 for the words to cover
    // every entry.
    GR_TEX_LOD_WORDS = GR_TEX_LOD_CAPACITY / GR_TEX_LOD_WORD_BITS,
};

// Entry 37, for example, is bit 5 of word 1.
bool GrTexLodTest(const uint32_t* words, uint32_t entry) {
    return words[entry / GR_TEX_LOD_WORD_BITS] & (1u << (entry % GR_TEX_LOD_WORD_BITS));
}

void GrTexLodSet(uint32_t* words, uint32_t entry, bool value) {
    const uint32_t bit = 1u << (entry % GR_TEX_LOD_WORD_BITS);
    if (value)
        words[entry / GR_TEX_LOD_WORD_BITS] |= bit;
    else
        words[entry / GR_TEX_LOD_WORD_BITS] &= ~bit;
}

}  // namespace

class CIGrTexture2dLodManager {
public:
    CIGrTexture2dLodManager() {
        for (float& priority : m_priority)
            priority = INFINITY;
    }
    ~CIGrTexture2dLodManager() { ASSERTMSG(m_entryCount == 0, "m_entryCount == 0"); }
    CIGrTexture2dLodManager(const CIGrTexture2dLodManager&) = delete;
    CIGrTexture2dLodManager& operator=(const CIGrTexture2dLodManager&) = delete;

    // The lowest free entry for data, or -1 when all are in use.
    int32_t Allocate(CIGrTexture2dData* data) {
        for (uint32_t word = 0; word < GR_TEX_LOD_WORDS; ++word) {
            // A full word has to be skipped: its complement is 0, for which __builtin_ctz is
            // undefined.
            if (m_allocated[word] == ~0u)
                continue;
            // The lowest set bit of the complement is the lowest free entry: word 1 holding 0x7
            // gives 32 + 3 = 35.
            const uint32_t entry = word * GR_TEX_LOD_WORD_BITS + uint32_t(__builtin_ctz(~m_allocated[word]));
            GrTexLodSet(m_allocated, entry, true);
            m_priority[entry] = INFINITY;
            m_textureLodEntryTexture[entry] = data;
            ++m_entryCount;
            return int32_t(entry);
        }
        return -1;
    }

    void Free(int32_t entry, const CIGrTexture2dData* data) {
        ASSERTMSG(uint32_t(entry) < m_entryCapacity, "entry < m_entryCapacity");
        // A negative entry turns into a huge unsigned value and is rejected here too.
        if (uint32_t(entry) >= m_entryCapacity)
            return;
        ASSERTMSG(m_textureLodEntryTexture[entry] == data, "m_textureLodEntryTexture[entry] == data");
        if (m_textureLodEntryTexture[entry] != data)
            return;
        // All four bits are cleared so that the next texture given this entry does not inherit a
        // loaded or reloading state.
        for (uint32_t* words : {m_allocated, m_reload, m_submitted, m_highLoaded})
            GrTexLodSet(words, uint32_t(entry), false);
        m_priority[entry] = INFINITY;
        m_textureLodEntryTexture[entry] = nullptr;
        --m_entryCount;
    }

    // The smallest value submitted in a frame counts.
    void Submit(int32_t entry, float value) {
        // The first submission after an Update replaces the old value even when it is larger;
        // later ones can only lower it. Submitting 500, 300 and 400 leaves 300, and 900 in the
        // next frame replaces that.
        if (!GrTexLodTest(m_submitted, uint32_t(entry)) || value < m_priority[entry])
            m_priority[entry] = value;
        GrTexLodSet(m_submitted, uint32_t(entry), true);
    }

    void SetReload(int32_t entry, bool reload) {
        GrTexLodSet(m_reload, uint32_t(entry), reload);
        // Joining a reload forgets the loaded state, so Update can ask for the high resolution
        // again once the reload is left.
        if (reload)
            GrTexLodSet(m_highLoaded, uint32_t(entry), false);
    }

    void Update();

    uint32_t m_entryCount = 0;
    const uint32_t m_entryCapacity = GR_TEX_LOD_CAPACITY;

private:
    void LoadHighRes(uint32_t entry, CIGrTexture2dData* data);
    void DropHighRes(uint32_t entry, CIGrTexture2dData* data);

    uint32_t m_allocated[GR_TEX_LOD_WORDS] = {};
    uint32_t m_reload[GR_TEX_LOD_WORDS] = {};
    uint32_t m_submitted[GR_TEX_LOD_WORDS] = {};
    uint32_t m_highLoaded[GR_TEX_LOD_WORDS] = {};
    float m_priority[GR_TEX_LOD_CAPACITY];
    CIGrTexture2dData* m_textureLodEntryTexture[GR_TEX_LOD_CAPACITY] = {};
};

namespace {

CIGrTexture2dLodManager& GrTexLodManager() {
    static CIGrTexture2dLodManager s_manager;
    return s_manager;
}

// Whether the data's device texture holds the top level that the
// high-resolution file added: twice the low-resolution file's size.
bool GrTexLodHoldsHighLevel(const CIGrTexture2dData& data) {
    const ImgDims low = GrTexture2dFileDims(data.m_fileLowRes);
    return data.m_deviceTexture && data.m_resState == GR_TEX_RES_HIGH && low.x && data.m_dims.x == low.x * 2 &&
           data.m_dims.y == low.y * 2;
}

// The value a texture submits: its distance while it is larger than the
// minimum dimension (or half of it before its high resolution is asked
// for), else 0: small textures always want their high resolution.
float GrTexLodSubmittedValue(const CIGrTexture2dData& data, float distance) {
    const uint32_t minDim = GrTextureGetMinDimension();
    const ImgDims dims = data.m_dims;
    // Both sides must exceed the limit. With a minimum of 128, 256 x 256 submits its distance and
    // 512 x 64 submits 0; 128 x 128 submits its distance without a high-resolution file and 0 with
    // one.
    if (dims.x > minDim && dims.y > minDim)
        return distance;
    if (!data.m_fileHighRes && dims.x > minDim / 2 && dims.y > minDim / 2)
        return distance;
    return 0.0f;
}

}  // namespace

void CIGrTexture2dLodManager::Update() {
    // Only the marks are cleared, not the priorities: a texture that submits nothing in a frame is
    // judged by its last value.
    memset(m_submitted, 0, sizeof(m_submitted));
    if (!GrTextureIsLodEnabled())
        return;
    const float threshold = GrTextureGetLodThreshold();
    for (uint32_t entry = 0; entry < m_entryCapacity; ++entry) {
        if (!GrTexLodTest(m_allocated, entry) || GrTexLodTest(m_reload, entry))
            continue;
        CIGrTexture2dData* data = m_textureLodEntryTexture[entry];
        const bool loaded = GrTexLodTest(m_highLoaded, entry);
        // Equality counts as near: with a threshold of 1080, a value of 1080 loads and 1081 drops.
        // A fresh entry at INFINITY does not load.
        if (threshold >= m_priority[entry] && !loaded)
            LoadHighRes(entry, data);
        else if (threshold < m_priority[entry] && loaded)
            DropHighRes(entry, data);
    }
}

void CIGrTexture2dLodManager::LoadHighRes(uint32_t entry, CIGrTexture2dData* data) {
    if (data->m_deviceTexture && DdiTextureIsStatic(data->m_deviceTexture))
        return;
    ASSERTMSG(data->m_fileLowRes, "lowResFile");
    // On failure the bit stays clear, so a later Update tries again while the texture is still
    // near.
    if (GrTex2dFileCreateHighRes(data))
        GrTexLodSet(m_highLoaded, entry, true);
}

void CIGrTexture2dLodManager::DropHighRes(uint32_t entry, CIGrTexture2dData* data) {
    ASSERTMSG(data->m_fileHighRes, "m_fileHighRes");
    CIGrTexture2dFile* high = data->m_fileHighRes;
    // Detached first, so the data does not point at the file while it is being deleted.
    data->m_fileHighRes = nullptr;
    GrTex2dFileDelete(high);
    // This check needs m_resState as it was, so it must come before the state is set to low. With
    // a 256 x 256 low-resolution file and 512 x 512 data, the device texture is reduced to 256 x
    // 256.
    if (GrTexLodHoldsHighLevel(*data)) {
        const ImgDims half = {data->m_dims.x / 2, data->m_dims.y / 2};
        if (DdiTextureDownRes(data->m_deviceTexture, half.x, half.y)) {
            data->m_dims = half;
            data->m_levels = DdiTextureGetLevels(data->m_deviceTexture);
        }
    }
    data->m_resState = GR_TEX_RES_LOW;
    GrTexLodSet(m_highLoaded, entry, false);
}

void GrTextureSetLodPriority(CIGrTexture* texture, float distance) {
    ASSERTMSG(texture, "texturePtr");
    // The type test must precede the cast below, which is valid only for 2D data.
    if (!texture || texture->Data()->GetType() != DDI_TEXTURE_2D)
        return;
    auto* data = static_cast<CIGrTexture2dData*>(texture->Data());
    // Single-source and CPU textures, and textures without a file, are
    // never streamed.
    if (GrTex2dFileIsSingleSource(data->m_flags) || data->IsCpuData() || !data->m_fileLowRes)
        return;
    CIGrTexture2dLodManager& manager = GrTexLodManager();
    // When the table is full the entry stays -1, nothing is submitted, and the next call tries to
    // allocate again.
    if (data->m_lodEntry < 0)
        data->m_lodEntry = manager.Allocate(data);
    if (data->m_lodEntry >= 0)
        manager.Submit(data->m_lodEntry, GrTexLodSubmittedValue(*data, distance));
}

void GrTextureLodUpdate() {
    GrPerfBegin("GrTextureLodUpdate");
    GrTexLodManager().Update();
    GrPerfEnd();
}

void GrTextureLodFreeEntry(CIGrTexture2dData* data) {
    if (data->m_lodEntry < 0)
        return;
    GrTexLodManager().Free(data->m_lodEntry, data);
    // Makes a second call harmless and lets a later submission allocate a new entry.
    data->m_lodEntry = -1;
}

void GrTextureLodJoinReload(CIGrTexture2dData* data) {
    if (data->m_lodEntry >= 0)
        GrTexLodManager().SetReload(data->m_lodEntry, true);
}

void GrTextureLodLeaveReload(CIGrTexture2dData* data) {
    if (data->m_lodEntry >= 0)
        GrTexLodManager().SetReload(data->m_lodEntry, false);
}

uint32_t GrTextureLodGetEntryCount() {
    return GrTexLodManager().m_entryCount;
}
