#include "Engine/Gr/GrRenderer.h"

#include "Engine/Gr/Cloud/GrCloud.h"

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrTexture.h"

void CGrRenderer::ModelTextureLodUpdate(const Vec3& position) {
    GrModelTextureLodUpdate(position);
}

void CGrRenderer::Tex2dUpdate() {
    GrTex2dUpdate();
}

void CGrRenderer::ModelBoundsStartUpdate() {
    GrModelBoundsCalcStartUpdate();
}

void CGrRenderer::ModelBoundsSync() {
    GrModelBoundsCalcSync();
}

void CGrRenderer::CloudSync() {
    CloudAdvanceSync();
}

void CGrRenderer::FontFreeListRelease() {
    GrFontFreeListRelease();
}
