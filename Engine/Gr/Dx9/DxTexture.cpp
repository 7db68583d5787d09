// Device textures: provisional bodies until the layer's textures are built.

#include "Engine/Gr/Dx9/DxTexture.h"

namespace {
FDdiTextureEndLock s_dxTextureEndLock = nullptr;
}  // namespace

void DdiTextureSetEndLockProc(FDdiTextureEndLock proc) { s_dxTextureEndLock = proc; }
D3DFORMAT DxTextureD3dFormat(uint32_t) { return D3DFMT_UNKNOWN; }
uint32_t DxFormatBitsPerPixel(D3DFORMAT) { return 0; }
void DxTextureProbeFormats(DxContext*) {}
uint32_t DxTextureChooseFormat(const DxContext*, uint32_t, uint32_t) { return GR_FORMATS; }
D3DFORMAT DxTextureGetDepthFormat() { return D3DFMT_UNKNOWN; }
uint64_t DxTextureCalcSize(uint32_t, DxTextureDims, uint32_t, uint32_t) { return 0; }
DxTexture* DxTextureCreate(DxContext*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                           uint32_t, uint32_t) { return nullptr; }
void DxTextureRegister(DxTexture*, int32_t) {}
void DxTextureFree(DxTexture*) {}
DxTexture* DxTextureGetPlaceholder(uint32_t) { return nullptr; }
void DxTextureGetDims(const DxTexture* texture, uint32_t* width, uint32_t* height) {
    *width = texture->m_dims.x;
    *height = texture->m_dims.y;
}
uint32_t DxTextureGetFlags(const DxTexture* texture) { return texture->m_flags; }
bool DxTextureIsStatic(const DxTexture* texture) { return texture->m_flags & DX_TEXTURE_STATIC; }
IDirect3DResource9* DxTextureGetResource(const DxTexture*) { return nullptr; }
uint32_t DxTextureGetSurface(DxContext*, DxTexture*, bool, bool, DxStateSurface*) { return GR_RESULT_NO_DEVICE_TEXTURE; }
bool DxTextureIsMultisampled(const DxTexture*) { return false; }
bool DxTextureLock(DxTexture*, uint32_t, GrDdiLock*) { return false; }
void DxTextureUnlock(DxTexture*, uint32_t, uint32_t, const GrDdiRect*) {}
bool DxTextureLockCubeFace(DxTexture*, uint32_t, uint32_t, GrDdiLock*) { return false; }
void DxTextureUnlockCubeFace(DxTexture*, uint32_t, uint32_t) {}
bool DxTextureLockVolumeLevel(DxTexture*, uint32_t, void**, uint32_t*, uint32_t*) { return false; }
void DxTextureUnlockVolumeLevel(DxTexture*, uint32_t) {}
bool DxTextureUploadLevels(DxTexture*, uint32_t, uint32_t, const uint8_t* const*) { return false; }
bool DxTextureUploadRect(DxTexture*, uint32_t, uint32_t, uint32_t, const uint8_t* const*, const uint32_t*, ImgDims,
                         ImgDims, const ImgRect&) { return false; }
bool DxTextureUploadCube(DxTexture*, uint32_t, uint32_t, const uint8_t* const* const*) { return false; }
bool DxTextureUploadVolume(DxTexture*, uint32_t, uint32_t, const uint8_t* const* const*) { return false; }
bool DxTextureDownRes(DxTexture*, uint32_t, uint32_t) { return false; }
bool DxTextureUpRes(DxTexture*, uint32_t, const void*, uint32_t, uint32_t) { return false; }
void DxTextureBind(DxTexture*, uint32_t) {}
void DxTextureSetSamplers(DxContext*, uint32_t, DxTexture* const*, uint32_t, DxTexture* const*) {}
void DxTextureUnbindAll(DxContext*) {}
uint32_t DxTextureSetTextureCommand(DxContext*, const GrCmdSetTexture&) { return GR_RESULT_OK; }
void DxTextureReleaseDefaultPool(DxContext*) {}
void DxTextureRestoreAll(DxContext*) {}
void DxTextureFreePlaceholders() {}
