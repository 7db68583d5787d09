// Collages: ordered texture lists shared by content.

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Engine/Gr/GrTexture.h"

#include <cstring>

namespace {

using GrCollageDictionary = TDictionary<GrCollageKey, CIGrCollage*>;

// This table maps content to live collages and holds plain pointers without references.
// GrCollageGet puts a collage in and the destructor takes it out.
GrCollageDictionary& GrCollages() {
    static TImmortal<GrCollageDictionary> s_collages;
    return s_collages.Get();
}

}  // namespace

// Order matters, so the lists {a, b} and {b, a} are different keys. Textures compare by address,
// and two empty lists are equal whatever their pointers, since memcmp is then skipped.
bool GrCollageKey::operator==(const GrCollageKey& other) const {
    return count == other.count && (!count || !memcmp(textures, other.textures, count * sizeof(CIGrTexture*)));
}

// The key borrows the caller's array, which is enough for a lookup. A key that stays in the table
// must point at the collage's own copy instead.
GrCollageKey GrCollageMakeKey(uint32_t count, CIGrTexture* const* textures) {
    return {HashBytes(textures, count * unsigned(sizeof(CIGrTexture*))), count, textures};
}

void* CIGrCollage::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, GR_MATERIAL_MEM_CATEGORY, 0);
}

void CIGrCollage::operator delete(void* object) {
    MemFree(object);
}

// The copied list, the driver ids and the device textures share one block.
CIGrCollage::CIGrCollage(const GrCollageKey& key) : CIGrIdObject(DDI_ID_COLLAGE), m_key(key) {
    const uint32_t count = key.count;
    if (count) {
        // With 8-byte pointers and 3 textures this is 3 * (16 + 4) = 60 bytes: the list at 0, the
        // device textures at 24 and the ids at 48. The ids go last so that both pointer arrays
        // stay aligned for odd counts.
        const size_t bytes = size_t(count) * (sizeof(CIGrTexture*) * 2 + sizeof(int32_t));
        auto* block = static_cast<uint8_t*>(
            MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, GR_MATERIAL_MEM_CATEGORY, 0));
        auto** textures = reinterpret_cast<CIGrTexture**>(block);
        m_deviceTextures = reinterpret_cast<GrDdiTexture**>(block + count * sizeof(CIGrTexture*));
        m_ddiIds = reinterpret_cast<int32_t*>(block + count * sizeof(CIGrTexture*) * 2);
        for (uint32_t i = 0; i < count; ++i) {
            textures[i] = key.textures[i];
            // The reference keeps the texture alive, so its address cannot pass to another texture
            // while it is part of a key.
            GrTextureAddRef(textures[i]);
            m_ddiIds[i] = GrTextureGetDdiId(textures[i]);
            m_deviceTextures[i] = GrTextureGetDeviceTexture(textures[i]);
        }
        m_key.textures = textures;
    } else {
        m_key.textures = nullptr;
    }
}

CIGrCollage::~CIGrCollage() {
    // This must come before the block is freed, because finding the entry compares keys through
    // m_key.textures.
    GrCollages().Remove(m_key);
    ASSERTMSG(!m_ddiCollage, "collage == NULL");
    for (uint32_t i = m_key.count; i-- > 0;)
        GrTextureRelease(m_key.textures[i]);
    // The list is the start of the shared block, so this frees the ids and device textures as
    // well. The loop above still reads the list and has to finish first.
    MemFree(const_cast<CIGrTexture**>(m_key.textures));
    ReleaseDdiId();
}

// The ids are the ones read at construction, and the pointer is valid as long as the collage
// lives.
uint32_t CIGrCollage::GetTextureIds(const int32_t** ids) const {
    *ids = m_ddiIds;
    return m_key.count;
}

uint32_t CIGrCollage::GetDeviceTextures(GrDdiTexture* const** textures) {
    // Each call reads the device textures again, so a change since construction reaches the
    // caller.
    for (uint32_t i = 0; i < m_key.count; ++i)
        m_deviceTextures[i] = GrTextureGetDeviceTexture(m_key.textures[i]);
    *textures = m_deviceTextures;
    return m_key.count;
}

uint32_t CIGrCollage::GetExtraMask() const {
    uint32_t mask = 0;
    // Bit i stands for texture i, so flagged textures 0 and 2 give 5. Textures from index 32 on
    // have no bit, and shifting that far would be undefined.
    for (uint32_t i = 0; i < m_key.count && i < 32; ++i) {
        if (GrTextureGetFlags(m_key.textures[i]) & GR_TEXTURE_VERTEX)
            mask |= 1u << i;
    }
    return mask;
}

bool CIGrCollage::IsReady() {
    if (m_ready)
        return true;
    // The first texture that isn't ready ends the check, and the next call starts over. Once all
    // are ready the answer is kept and the textures are not asked again.
    for (uint32_t i = 0; i < m_key.count; ++i) {
        if (!GrTextureIsReady(m_key.textures[i]))
            return false;
    }
    m_ready = true;
    return true;
}

// The result carries no reference for the caller; GrCollageSetFromTextures takes one itself. A
// null texture in a new list gives null before anything is allocated.
CIGrCollage* GrCollageGet(uint32_t count, CIGrTexture* const* textures) {
    const GrCollageKey key = GrCollageMakeKey(count, textures);
    GrCollageDictionary& collages = GrCollages();
    if (CIGrCollage** found = collages.Find(key))
        return *found;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERTMSG(textures[i], "textures[index]");
        if (!textures[i])
            return nullptr;
    }
    auto* collage = new CIGrCollage(key);
    // The collage's own key goes in, since the local one points at the caller's array, which may
    // be gone by the next lookup.
    collages.Set(collage->Key(), collage);
    return collage;
}

void GrCollageRelease(CIGrCollage* collage) {
    if (collage)
        collage->DecRef();
}

int32_t GrCollageGetDdiId(const CIGrCollage* collage) {
    return collage ? collage->DdiId() : DDI_INVALID_ID;
}

void GrCollageSetFromTextures(CIGrCollage** holder, uint32_t count, CIGrTexture* const* textures) {
    CIGrCollage* collage = GrCollageGet(count, textures);
    // The new reference is taken before the old one is dropped. If the holder already has this
    // collage, the other order could destroy it in between. When no collage could be made, the
    // holder ends up null.
    if (collage)
        collage->IncRef();
    GrCollageRelease(*holder);
    *holder = collage;
}

namespace {

CIGrCollage* GrCollageById(int32_t collageId) {
    CIGrIdObject* object = GrIdLookup(DDI_ID_COLLAGE, collageId);
    if (!object) {
        LogMsg(LOG_SEVERITY_ERROR, "Dereferenced id object of type %u is null.", unsigned(DDI_ID_COLLAGE));
        return nullptr;
    }
    return GrIdCast<CIGrCollage>(object, DDI_ID_COLLAGE);
}

}  // namespace

void* GrCollageGetDdiCollage(int32_t collageId) {
    (void)GrCollageById(collageId);
    return nullptr;
}

uint32_t GrCollageGetTextureHandles(int32_t collageId, GrDdiTexture* const** textures, uint32_t* extraMask) {
    CIGrCollage* collage = GrCollageById(collageId);
    *textures = nullptr;
    *extraMask = 0;
    // An unknown id has been logged by now and leaves a null list, a zero mask and a count of 0.
    if (!collage)
        return 0;
    *extraMask = collage->GetExtraMask();
    return collage->GetDeviceTextures(textures);
}
