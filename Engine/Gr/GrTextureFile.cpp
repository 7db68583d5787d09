// Texture files: the file records that fill 2D data, the cache and the
// level-of-detail manager.

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgMem.h"

class CIGrTexture2dFile {};

void GrTexture2dFileDataDestroyed(CIGrTexture2dData*) {}

uint8_t** GrTexture2dFileDecodedBits(const CIGrTexture2dFile*, ImgDims*, unsigned*) {
    return nullptr;
}

void GrTexture2dFileFreeBits(CIGrTexture2dFile*) {}

ImgDims GrTexture2dFileDims(const CIGrTexture2dFile*) {
    return {0, 0};
}

unsigned GrTexture2dFileName(const CIGrTexture2dFile*, char16_t*, unsigned) {
    return 0;
}

void GrTextureLodLeaveReload(CIGrTexture2dData*) {}

bool CIGrTexture2dData::CompleteRead(unsigned) {
    return false;
}


void GrTextureCheckPending() {
    GrTextureOpExecuteInFlight();
    GrTextureCubeCheckPending();
}

void GrTextureReloadAll() {}

uint32_t GrTextureGetPendingCount() {
    return 0;
}

void GrTextureLodUpdate() {}
