// The terrain materials' constants and textures.

#include "Engine/Map/TerrainClient/TrnTexture.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/TerrainClient/TrnMaterialMgr.h"
#include "Engine/Services/PagedImage/PagedImage.h"

#include <bit>
#include <cstring>

namespace NTerrain {

namespace {

// A release past 0 is reported and changes nothing; true at the last one.
bool TrnTextureDropRef(uint32_t* count, const char* what) {
    // Tested before the decrement, since an unsigned count of 0 would wrap round. A count of 2
    // becomes 1 and answers false; 1 becomes 0 and answers true.
    if (!*count) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: A %s is released more often than it was referenced", what);
        return false;
    }
    return !--*count;
}

}  // namespace

void* TrnMaterialAlloc(size_t bytes) {
    return MemAlloc(TRN_MATERIAL_MEM_ARENA, unsigned(bytes), 0, false, __FILE__, __LINE__, TRN_MATERIAL_MEM_CATEGORY,
                    0);
}

void TrnMaterialFree(void* block) {
    MemFree(block);
}

uint32_t TrnConstKey(uint32_t token, const float value[4]) {
    uint32_t key = token;
    for (unsigned i = 0; i < 4; ++i)
        key ^= std::bit_cast<uint32_t>(value[i]);
    return key;
}

uint32_t TrnTexFileKey(uint32_t token, const char16_t* name) {
    return StrHash(name) ^ token;
}

// ---- Constants ----

CTrnConst::CTrnConst(CTrnMaterialMgr* mgr, uint32_t token, const float value[4])
    : THashKeyVal<uint32_t>(TrnConstKey(token, value)), m_mgr(mgr), m_token(token) {
    std::memcpy(m_value, value, sizeof(m_value));
}

// The count starts at 0, so a new constant needs an AddRef before its first Release. The last
// release hands the object to the manager, and no member is used after that.
void CTrnConst::Release() {
    if (TrnTextureDropRef(&m_refCount, "shader constant"))
        m_mgr->Forget(this);
}

// Bit for bit, so that -0 and 0 and each NaN stay apart as their keys do.
bool CTrnConst::Equals(uint32_t token, const float value[4]) const {
    return token == m_token && !std::memcmp(value, m_value, sizeof(m_value));
}

// ---- Textures ----

CTrnTexture::CTrnTexture(CTrnMaterialMgr* mgr, uint32_t key, uint32_t token, uint32_t kind)
    : THashKeyVal<uint32_t>(key), m_mgr(mgr), m_token(token), m_kind(kind) {}

// Counts the references to this object only; a texture file's use count, which governs loading, is
// kept separately.
void CTrnTexture::Release() {
    if (TrnTextureDropRef(&m_refCount, "texture"))
        m_mgr->Forget(this);
}

CTrnTexFile::CTrnTexFile(CTrnMaterialMgr* mgr, uint32_t token, const char16_t* name)
    : CTrnTexture(mgr, TrnTexFileKey(token, name), token, TRN_TEXTURE_KIND_FILE), m_name(name) {}

CTrnTexFile::~CTrnTexFile() {
    // Drops the renderer texture still held if the object goes while it is in use.
    GrTextureRelease(m_texture);
}

void CTrnTexFile::Activate() {
    ++m_useCount;
    // Only the first use normally loads. If creation gave null, the next Activate tries again.
    if (!m_texture)
        m_texture = GrTextureCreateFromFile(m_name, 0, TRN_TEXTURE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
}

void CTrnTexFile::Deactivate() {
    // Uses that remain keep the texture loaded, and a surplus call is logged without releasing
    // anything.
    if (!TrnTextureDropRef(&m_useCount, "texture file's use"))
        return;
    GrTextureRelease(m_texture);
    // Lets a later Activate load the file again and keeps the destructor from releasing the same
    // texture twice.
    m_texture = nullptr;
}

void CTrnTexFile::GetPosition(int32_t position[2]) const {
    position[0] = -1;
    position[1] = -1;
}

CIGrTexture* CTrnTexFile::GetTexture() {
    // This reference is the caller's to release; the object keeps its own until the last
    // Deactivate.
    if (m_texture)
        GrTextureAddRef(m_texture);
    return m_texture;
}

bool CTrnTexFile::IsLoaded() {
    // False while the file is not in use, since no texture is held then.
    return m_texture && GrTextureIsReady(m_texture);
}

bool CTrnTexFile::Equals(uint32_t token, const char16_t* name) const {
    // Compares the text, so an equal name at another address matches too.
    return token == GetToken() && !StrCmp(name, m_name);
}

CTrnTexEmb::CTrnTexEmb(CTrnMaterialMgr* mgr, uint32_t key, uint32_t token, const uint32_t position[2],
                       uint32_t layer)
    : CTrnTexture(mgr, key, token, TRN_TEXTURE_KIND_EMBEDDED), m_position{position[0], position[1]},
      m_layer(layer) {}

IPagedImage* CTrnTexEmb::Image() const {
    // Asked of the manager each time rather than stored, so callers must handle a null image on
    // each use.
    return m_mgr->GetPagedImage();
}

uint32_t CTrnTexEmb::GetPageX() const {
    // A page spans 512 / 128 = 4 chunks, so positions 4 to 7 fall on page 1. The product is taken
    // in 64 bits because it would overflow 32 bits from position 2^25 on.
    return uint32_t(uint64_t(m_position[0]) * TRN_TEXELS_PER_CHUNK / TRN_TEXELS_PER_PAGE);
}

uint32_t CTrnTexEmb::GetPageY() const {
    return uint32_t(uint64_t(m_position[1]) * TRN_TEXELS_PER_CHUNK / TRN_TEXELS_PER_PAGE);
}

// A page the image lacks asks nothing (the image would assert on it).
void CTrnTexEmb::Activate() {
    IPagedImage* image = Image();
    if (!image || !image->IsReady()) {
        // Records an activation that came too early to ask for the page; Deactivate or a
        // GetTexture on a ready image clears it.
        m_pending = true;
        return;
    }
    const ImgDims page = {GetPageX(), GetPageY()};
    if (image->HasPage(m_layer, page))
        image->IsPageLoaded(m_layer, page, true);
}

void CTrnTexEmb::Deactivate() {
    m_pending = false;
}

void CTrnTexEmb::GetPosition(int32_t position[2]) const {
    position[0] = int32_t(m_position[0]);
    position[1] = int32_t(m_position[1]);
}

// Without a paged image there is nothing to show (the build fills in the
// missing-texture colour).
CIGrTexture* CTrnTexEmb::GetTexture() {
    IPagedImage* image = Image();
    if (!image)
        return nullptr;
    ASSERTMSG(image->IsReady(), "pImage->IsReady()");
    // Repeats the assertion's condition so that an image that is not ready gives null even where
    // the assertion does not stop execution.
    if (!image->IsReady())
        return nullptr;
    m_pending = false;
    return image->GetPageTexture(m_layer, {GetPageX(), GetPageY()});
}

// A page the image lacks has nothing to wait for.
bool CTrnTexEmb::IsLoaded() {
    IPagedImage* image = Image();
    // Answers true so that nobody waits for a page that cannot come; GetTexture returns null in
    // the same case.
    if (!image)
        return true;
    // Unlike a missing image, one that is not ready yet is worth waiting for.
    if (!image->IsReady())
        return false;
    const ImgDims page = {GetPageX(), GetPageY()};
    if (!image->HasPage(m_layer, page))
        return true;
    // A page with a solid colour counts as loaded even without its texels. The colour is asked for
    // only when the page itself is not loaded.
    return image->IsPageLoaded(m_layer, page, true) || image->GetPageSolidColor(m_layer, page, nullptr);
}

}  // namespace NTerrain
