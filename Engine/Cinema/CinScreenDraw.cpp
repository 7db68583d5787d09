#include "Engine/Cinema/CinScreenDraw.h"

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrBuildShape.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/PostProc/PostProc.h"

#include <algorithm>

namespace Cinema {

namespace {

// Quads carry the unit texture coordinates: a picture spans its quad once,
// its first row at the top (the signed ones would repeat it four times,
// upside down).
constexpr unsigned kQuadTexCoords = GR_BUILD_QUAD_UNIT;
constexpr float kQuadDepth = 0.5f;

}  // namespace

uint32_t CinScreenColorByte(float value) {
    return value > 0.0f ? uint32_t(std::min(value, 255.0f)) : 0;
}

uint32_t CinScreenRgba(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16 | (alpha & 0xFF) << 24;
}

CIGrModel* CinScreenQuadCreate(float x0, float y0, float x1, float y1, CIGrMaterial* material) {
    if (!material)
        return nullptr;
    const float rect[4] = {x0, y0, x1, y1};
    return GrBuildQuadModel(rect, kQuadTexCoords, kQuadDepth, material);
}

CIGrModel* CinScreenUnitQuadCreate(CIGrTexture* texture) {
    CIGrMaterial* material = GrMaterialCreateOpaque(texture, 0, 0);
    CIGrModel* model = CinScreenQuadCreate(0.0f, 0.0f, 1.0f, 1.0f, material);
    GrMaterialRelease(material);
    return model;
}

void CinScreenLoadOrtho(float x0, float y0, float x1, float y1) {
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {x0, y0, x1, y1}, GR_TRANS_BASE_DEPTH.nearDepth,
                 GR_TRANS_BASE_DEPTH.farDepth);
}

void CinScreenDrawRect(CIGrModel* unitQuad, const CinRect& rect, uint32_t rgba) {
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    if (!unitQuad || !(width > 0.0f) || !(height > 0.0f))
        return;
    // The picture from (0, 0) at its bottom left to (1, 1) at its top right
    // (a mirrored projection would turn the quad's back to the eye).
    CinScreenLoadOrtho(0.0f, 0.0f, 1.0f, 1.0f);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {rect.left, 1.0f - rect.bottom, 0.0f});
    GrTransScale(GR_TRANSFORM_WORLD, {width, height, 1.0f});
    CinScreenDrawModel(unitQuad, rgba);
}

void CinScreenDrawModel(CIGrModel* model, uint32_t rgba, bool throughPostProcessing) {
    GrModelSetTransform(model, 0);
    GrModelSetFrustum(model);
    GrModelSetColor(model, rgba);
    if (throughPostProcessing && PostProcIsStarted())
        PostProcDrawModelsInto(PostProcGetSceneSurface(), 1, &model);
    else
        GrDevDrawModels(1, &model, nullptr, 0);
}

}  // namespace Cinema
