// Texture handles, the data base and the free functions over handles of
// any kind.

#include "Engine/Gr/GrTexture.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Services/SpareList/SpareList.h"

namespace {

// Both operator new and operator delete of the handle must go through this one list, since a block
// has to return to the list it came from. The static is built on the first call.
CSpareList& GrTextureHandleSpares() {
    static TImmortal<CSpareList> s_spares(MEM_ARENA_DEFAULT, GR_TEXTURE_MEM_CATEGORY);
    return s_spares.Get();
}

}  // namespace

// ---- Handles ----

void* CIGrTexture::operator new(size_t bytes) {
    // The class is final, so no derived type can ask for a larger block than the fixed size passed
    // on below.
    ASSERT(bytes == sizeof(CIGrTexture));
    return GrTextureHandleSpares().Alloc(sizeof(CIGrTexture), __FILE__);
}

void CIGrTexture::operator delete(void* object) {
    GrTextureHandleSpares().Free(object);
}

CIGrTexture::CIGrTexture(CIGrTextureData* data, bool readOnly) : m_data(data) {
    // Pairs with RemoveOwner in the destructor. data is dereferenced unchecked here;
    // GrTextureHandleCreate filters out null beforehand.
    data->AddOwner(this, readOnly);
}

CIGrTexture::~CIGrTexture() {
    // Runs before the handle leaves its data, so the callback can still reach the data through
    // Data().
    if (m_destroyCallback)
        m_destroyCallback(this, m_userValue);
    // This may give up the last reference to the data, so m_data must not be used below.
    m_data->RemoveOwner(this);
    ASSERTMSG(!GetRefCount(), "!m_refCount");
}

CIGrTexture* GrTextureHandleCreate(CIGrTextureData* data, bool readOnly) {
    ASSERT(data);
    // Covers the case where execution continues past the assert: the caller gets null instead of a
    // handle without data.
    if (!data)
        return nullptr;
    return new CIGrTexture(data, readOnly);
}

void GrTextureAddRef(CIGrTexture* texture) {
    texture->IncRef();
}

void GrTextureRelease(CIGrTexture* texture) {
    if (texture)
        texture->DecRef();
}

// ---- Data objects ----

void* CIGrTextureData::operator new(size_t bytes, unsigned arena, unsigned category) {
    return MemAlloc(arena, unsigned(bytes), 16, false, __FILE__, __LINE__, category, 0);
}

void CIGrTextureData::operator delete(void* object) {
    MemFree(object);
}

// Matches the operator new that takes arena and category. C++ calls this form only when a
// constructor throws during such a new; a plain delete uses the one above.
void CIGrTextureData::operator delete(void* object, unsigned, unsigned) {
    MemFree(object);
}

// An owner counts twice, as a reference and in m_ownerCount. Two handles over one data object add
// 2 to each, while other holders may raise the reference count alone.
void CIGrTextureData::CountOwner(CIGrTexture* texture, bool readOnly) {
    IncRef();
    ++m_ownerCount;
    if (!readOnly)
        return;
    // There is room for one read-only handle; a second would replace the pointer to the first.
    ASSERTMSG(!m_readOnlyTexture, "!m_readOnlyTexture");
    m_readOnlyTexture = texture;
}

void CIGrTextureData::UncountOwner(CIGrTexture* texture) {
    ASSERTMSG(m_ownerCount, "m_ownerCount");
    // Without an owner there is no matching reference, so going on would drop one that somebody
    // else holds.
    if (!m_ownerCount)
        return;
    --m_ownerCount;
    // A handle that isn't the shared one leaves the pointer as it is.
    if (m_readOnlyTexture == texture)
        m_readOnlyTexture = nullptr;
    // Comes last because it may delete this object; no member may be touched afterwards.
    DecRef();
}

// ---- Free functions ----

bool GrTextureIsReady(const CIGrTexture* texture) {
    ASSERTMSG(texture, "texturePtr");
    return texture && texture->Data()->IsReady();
}

bool GrTextureGetDims(const CIGrTexture* texture, ImgDims* dims) {
    ASSERTMSG(texture, "texturePtr");
    if (!texture || !texture->Data()->IsReady()) {
        *dims = {0, 0};
        return false;
    }
    *dims = texture->Data()->GetDims();
    return true;
}

ImgDims GrTextureGetRenderDims(const CIGrTexture* texture, ImgDims screenDims) {
    const CIGrTextureData* data = texture->Data();
    return (data->GetFlags() & GR_TEXTURE_SCREEN_SIZED) ? screenDims : data->GetDims();
}

int32_t GrTextureGetDdiId(const CIGrTexture* texture) {
    return texture->Data()->DdiId();
}

GrDdiTexture* GrTextureGetDeviceTexture(const CIGrTexture* texture) {
    const CIGrTextureData* data = texture->Data();
    // The type decides the cast: m_deviceTexture is read through the 2D class, so other kinds must
    // branch off first.
    if (data->GetType() != DDI_TEXTURE_2D)
        return GrTextureCubeKindDeviceTexture(data);
    return static_cast<const CIGrTexture2dData*>(data)->m_deviceTexture;
}

bool GrTextureIsPlaceholder(const CIGrTexture* texture) {
    const GrDdiTexture* device = GrTextureGetDeviceTexture(texture);
    // The null test comes first, so the driver layer is asked only about an existing texture.
    return !device || DdiTextureIsStatic(device);
}

uint32_t GrTextureGetFlags(const CIGrTexture* texture) {
    return texture->Data()->GetFlags();
}

unsigned GrTextureGetFormat(const CIGrTexture* texture) {
    return texture->Data()->GetFormat();
}

uint32_t GrTextureGetType(const CIGrTexture* texture) {
    return texture->Data()->GetType();
}

unsigned GrTextureGetFileName(const CIGrTexture* texture, char16_t* buffer, unsigned chars) {
    return texture->Data()->GetFileName(buffer, chars);
}

void* GrTextureLock(CIGrTexture* texture, uint32_t* pitch, FGrTextureLockRelease release, void* context) {
    ASSERTMSG(texture, "texturePtr");
    // With a null texture, pitch is left unwritten.
    return texture ? texture->Data()->Lock(pitch, release, context) : nullptr;
}

void GrTextureUnlock(CIGrTexture* texture, uint32_t flags, const ImgRect* rect) {
    ASSERTMSG(texture, "texturePtr");
    if (texture)
        texture->Data()->Unlock(flags, rect);
}

void GrTextureUnlockRects(CIGrTexture* texture, unsigned rectCount, const ImgRect* rects) {
    ASSERTMSG(texture, "texturePtr");
    if (texture)
        texture->Data()->UnlockRects(rectCount, rects);
}

GrDdiTexture* GrTextureFindDeviceTexture(int32_t ddiId) {
    CIGrIdObject* object = GrIdLookup(DDI_ID_TEXTURE_DATA, ddiId);
    // An unknown id is an ordinary answer here, without the log entry and assert of
    // GrTextureEndLockById.
    if (!object)
        return nullptr;
    if (static_cast<CIGrTextureData*>(object)->GetType() != DDI_TEXTURE_2D)
        return GrTextureCubeKindDeviceTexture(static_cast<CIGrTextureData*>(object));
    return static_cast<CIGrTexture2dData*>(object)->m_deviceTexture;
}

uint32_t GrTextureEndLockById(int32_t ddiId) {
    CIGrIdObject* object = GrIdLookup(DDI_ID_TEXTURE_DATA, ddiId);
    if (!object) {
        LogMsg(LOG_SEVERITY_ERROR, "Dereferenced id object of type %u is null.\n", unsigned(DDI_ID_TEXTURE_DATA));
        ASSERTMSG(object, "ptr");
        // 0 is ambiguous for the caller: it can also be the result of a lock that ended normally.
        return 0;
    }
    // static_cast checks nothing at run time, so the object's own type tag is compared before the
    // downcast.
    if (object->IdType() != DDI_ID_TEXTURE_DATA) {
        ASSERTMSG(false, "ptr->m_type == type");
        return 0;
    }
    return static_cast<CIGrTextureData*>(object)->EndLock();
}

void GrTextureSetDestroyCallback(CIGrTexture* texture, FGrTextureDestroy callback, uintptr_t userValue) {
    // A handle has one callback: a later call replaces both values, and null turns it off. It
    // belongs to the handle, so other handles over the same data don't trigger it.
    texture->m_destroyCallback = callback;
    texture->m_userValue = userValue;
}

bool GrTextureSaveToFile(CIGrTexture* texture, const char16_t* path) {
    return texture->Data()->SaveToFile(path);
}

CIGrTexture2dData* GrTexture2dDataOf(const CIGrTexture* texture) {
    ASSERTMSG(texture && texture->Data()->GetType() == DDI_TEXTURE_2D,
              "IGrTextureGetType(*texturePtr) == DDI_TEXTURE_2D");
    if (!texture || texture->Data()->GetType() != DDI_TEXTURE_2D)
        return nullptr;
    // No reference is added, so the pointer is good only while something keeps the data alive.
    return static_cast<CIGrTexture2dData*>(texture->Data());
}
