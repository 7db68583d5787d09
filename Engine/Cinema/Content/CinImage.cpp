/*
 * Loads an image's textures, material and quad step by step, then places and draws the quad each
 * frame. Update and IsReady both drive the same loading state, and Draw does nothing until the
 * quad exists. Placement and intensity climb the chain of parent images, which is looked up anew
 * through the sequence on each call. The textures come from one source shared by all images, which
 * tests can replace.
 */
#include "Engine/Cinema/Content/CinImage.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AuUtil.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinScreenDraw.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <cmath>
#include <string>

namespace Cinema {

namespace {

constexpr float kDegrees = 3.1415927f / 180.0f;
constexpr float kSmallestScale = 1e-6f;
constexpr float kFarthestPosition = 1000000.0f;
// Entry i names the property for m_texture[i], so the order here fixes the texture slots.
constexpr uint8_t kTextureProps[IMAGE_TEXTURES] = {IMAGE_PROP_TEXTURE_0, IMAGE_PROP_TEXTURE_1,
                                                   IMAGE_PROP_TEXTURE_2};

CIGrTexture* CinImageLoadFile(const char16_t* path) {
    return GrTextureCreateFromFile(path, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

const SImageTextureSource kFileSource = {CinImageLoadFile, GrTextureIsReady};
const SImageTextureSource* s_source = &kFileSource;

CScreen* CinImageScreen() {
    return CinemaContextGet()->GetScreen();
}

// A file of the image's from the scene data: a name that would leave the
// game data (absolute, a drive, a ".." part) reads as none.
std::u16string CinImageDataPath(const CContent& content, uint8_t id) {
    const std::u16string path = content.GetStaticPath(id);
    return AudioFileNameStaysInData(path.c_str()) ? path : std::u16string();
}

ImgDims CinImageTextureDims(const CIGrTexture* texture) {
    ImgDims dims = {0, 0};
    if (texture)
        GrTextureGetDims(texture, &dims);
    return dims;
}

GrVec4A CinImageSizeConstant(const CIGrTexture* texture) {
    const ImgDims dims = CinImageTextureDims(texture);
    return {{float(dims.x), float(dims.y), 0.0f, 0.0f}};
}

}  // namespace

void CinImageSetTextureSource(const SImageTextureSource* source) {
    // The pointer is kept, not the struct, so a source must outlive its use here.
    s_source = source ? source : &kFileSource;
}

// The qualified call names this class's own Unload, as virtual dispatch in a destructor goes no
// further down than the class being destroyed.
CImage::~CImage() {
    CImage::Unload();
}

void CImage::Unload() {
    if (m_quad)
        GrModelRelease(m_quad);
    if (m_material)
        GrMaterialRelease(m_material);
    // Each filled slot holds one reference of its own, including slots that share the white
    // texture, so each is released separately.
    for (CIGrTexture*& texture : m_texture) {
        if (texture)
            GrTextureRelease(texture);
        texture = nullptr;
    }
    m_quad = nullptr;
    m_material = nullptr;
    // Back to the first state, so a later Update or IsReady asks for the textures again.
    m_load = EImageLoad::TEXTURES;
}

void CImage::Update(float, float) {
    RunLoading();
}

uint32_t CImage::IsReady() {
    if (m_quad)
        return 1;
    RunLoading();
    // An image without a first texture will never get a quad, so it reports ready rather than hold
    // up its caller.
    return m_quad || !m_wantsTexture ? 1 : 0;
}

void CImage::RunLoading() {
    if (m_load == EImageLoad::TEXTURES)
        RequestTextures();
    // A second test rather than an else: textures that are ready at once can lead to the quad in
    // the same call that requested them.
    if (m_load == EImageLoad::WAITING && TexturesReady())
        BuildQuad();
}

void CImage::RequestTextures() {
    CScreen* screen = CinImageScreen();
    CIGrTexture* white = screen ? screen->UseWhiteTexture() : nullptr;
    for (unsigned i = 0; i < IMAGE_TEXTURES; ++i) {
        const std::u16string path = CinImageDataPath(*this, kTextureProps[i]);
        if (!path.empty()) {
            m_texture[i] = s_source->load(path.c_str());
        } else if (i > 0 && white) {
            // Slots 1 and 2 fall back to white, but slot 0 stays null. The added reference
            // balances the release in Unload.
            m_texture[i] = white;
            GrTextureAddRef(m_texture[i]);
        }
    }
    m_wantsTexture = !CinImageDataPath(*this, IMAGE_PROP_TEXTURE_0).empty();
    // With no path for slot 0 loading ends here without a quad, and Draw then skips the image.
    m_load = m_wantsTexture ? EImageLoad::WAITING : EImageLoad::READY;
}

bool CImage::TexturesReady() const {
    for (const CIGrTexture* texture : m_texture) {
        // Empty slots are passed over here; only slot 0 has to be filled.
        if (texture && !s_source->isReady(texture))
            return false;
    }
    // A wanted texture that could not be made keeps the image waiting.
    return m_texture[0] != nullptr;
}

void CImage::BuildQuad() {
    // The material is kept between calls, so a call that finds it not ready yet creates nothing
    // twice. The state stays WAITING on each early return, and the next Update or IsReady tries
    // again.
    if (!m_material) {
        const std::u16string path = CinImageDataPath(*this, IMAGE_PROP_MATERIAL);
        m_material = path.empty() ? GrMaterialCreateOpaque(m_texture[0], 0, 0)
                                  : GrMaterialCreateFromFile(path.c_str(), IMAGE_TEXTURES, m_texture, 0, 0);
    }
    if (!m_material || !GrMaterialIsValid(m_material) || !GrMaterialIsReady(m_material))
        return;
    const float x = GetStaticFloat(IMAGE_PROP_OFFSET_X);
    const float y = GetStaticFloat(IMAGE_PROP_OFFSET_Y);
    m_quad = CinScreenQuadCreate(x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f, m_material);
    if (!m_quad)
        return;
    GrModelSetConstant(m_quad, IMAGE_CONSTANT_TEXTURE_0_SIZE, CinImageSizeConstant(m_texture[0]));
    GrModelSetConstant(m_quad, IMAGE_CONSTANT_TEXTURE_1_SIZE, CinImageSizeConstant(m_texture[1]));
    const ImgDims dims = CinImageTextureDims(m_texture[0]);
    const int32_t width = GetStaticInt(IMAGE_PROP_WIDTH);
    const int32_t height = GetStaticInt(IMAGE_PROP_HEIGHT);
    // A width or height of 0 takes that side from the first texture's size.
    const float w = width ? float(width) : float(dims.x);
    const float h = height ? float(height) : float(dims.y);
    const float percent = GetStaticFloat(IMAGE_PROP_SIZE_SCALE);
    const float scale = percent == 0.0f ? 1.0f : percent / 100.0f;
    m_quadFactor[0] = scale;
    // The width factor is the scale alone and the height factor carries the shape. A 200 by 100
    // image at 50 percent gets 0.5 and 0.25; a width that is not positive falls back to a square.
    m_quadFactor[1] = (w > 0.0f ? h / w : 1.0f) * scale;
    m_load = EImageLoad::READY;
}

CImage* CImage::Parent() const {
    const Token64 parent = GetStaticToken(IMAGE_PROP_PARENT);
    CContent* content = parent && GetSequence() ? GetSequence()->FindContent(parent) : nullptr;
    // The type is checked before the cast, since a token can name any content of the sequence. An
    // image naming itself counts as having no parent.
    if (!content || content == this || content->GetType() != CONTENT_IMAGE)
        return nullptr;
    return static_cast<CImage*>(content);
}

SImagePlacement CImage::Place(unsigned depth) const {
    // Depths 0 to 15 look for a parent and depth 16 does not, so two images that are each other's
    // parent end after 17 calls.
    const CImage* parent = depth < IMAGE_MAX_PARENT_DEPTH ? Parent() : nullptr;
    const SImagePlacement parentPlacement = parent ? parent->Place(depth + 1) : IMAGE_PLACEMENT_IDENTITY;
    SImagePlacementInput input;
    input.rotationMode = uint32_t(GetStaticInt(IMAGE_PROP_ROTATION_MODE));
    input.positionMode = uint32_t(GetStaticInt(IMAGE_PROP_POSITION_MODE));
    input.weight = GetStaticFloat(IMAGE_PROP_POSITION_WEIGHT) / 100.0f;
    input.trackRotation = GetValue(TRACK_SCREEN_ROTATION) * kDegrees;
    input.trackScale[0] = GetValue(IMAGE_TRACK_SCALE_X);
    input.trackScale[1] = GetValue(IMAGE_TRACK_SCALE_Y);
    input.trackPosition[0] = GetValue(TRACK_POSITION_X);
    input.trackPosition[1] = GetValue(TRACK_POSITION_Y);
    input.script = m_script;
    return CinImagePlace(parent ? &parentPlacement : nullptr, input);
}

float CImage::GetOpacity() const {
    const CImage* parent = Parent();
    const bool inherit = parent && GetStaticInt(IMAGE_PROP_INHERIT_OPACITY) != 0;
    // Takes the parent's effective opacity, not its GetOpacity, so this step goes up one level
    // only.
    return GetEffectiveOpacity() * (inherit ? parent->GetEffectiveOpacity() : 1.0f);
}

float CImage::GetIntensity(unsigned depth) {
    CImage* parent = depth < IMAGE_MAX_PARENT_DEPTH ? Parent() : nullptr;
    const bool inherit = parent && GetStaticInt(IMAGE_PROP_INHERIT_INTENSITY) != 0;
    const float own = GetValue(IMAGE_TRACK_INTENSITY) / 100.0f * IntensityFade().Value();
    // Intensity multiplies up the whole chain while each image inherits: 50 percent under a parent
    // at 50 percent gives 0.25 when both fades are at 1.
    return own * (inherit ? parent->GetIntensity(depth + 1) : 1.0f);
}

bool CImage::GetScreenPosition(float* x, float* y) const {
    // The outputs are left untouched when no position has been stored.
    if (!m_hasScreenPosition)
        return false;
    *x = m_screenPosition[0];
    *y = m_screenPosition[1];
    return true;
}

void CImage::StoreScreenPosition(float x, float y, float aspect) {
    const CScreen* screen = CinImageScreen();
    const float u = (x + 1.0f) / 2.0f;
    // Screen y points up and spans 1 / aspect each way, while pixel rows count down. At aspect 2,
    // y = 0.5 gives v = 0, the top row.
    const float v = (1.0f - y * aspect) / 2.0f;
    // Written as a negated range test so that NaN fails too; the last position inside the picture
    // is then kept.
    if (!screen || !(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return;
    m_screenPosition[0] = u * float(screen->GetWidth());
    m_screenPosition[1] = v * float(screen->GetHeight());
    m_hasScreenPosition = true;
}

void CImage::SetTextureTransform() {
    const float rotation = GetValue(IMAGE_TRACK_TEXTURE_ROTATION);
    const float su = GetValue(IMAGE_TRACK_TEXTURE_SCALE_U);
    const float sv = GetValue(IMAGE_TRACK_TEXTURE_SCALE_V);
    const float ou = GetValue(IMAGE_TRACK_TEXTURE_OFFSET_U);
    const float ov = GetValue(IMAGE_TRACK_TEXTURE_OFFSET_V);
    if (rotation == 0.0f && su == 1.0f && sv == 1.0f && ou == 0.0f && ov == 0.0f)
        return;
    // Rotated and scaled about the texture's centre, then offset.
    const float c = std::cos(rotation * kDegrees);
    const float s = std::sin(rotation * kDegrees);
    const float a = c * su, b = -s * sv, d = s * su, e = c * sv;
    // The fourth value of each row holds the texture's centre in place before the offset. With su
    // = 2 and no rotation or offset the first row is 2, 0, 0, -0.5, so u = 0.5 stays 0.5.
    const float rows[8] = {a, b, 0.0f, 0.5f - 0.5f * (a + b) + ou, d, e, 0.0f, 0.5f - 0.5f * (d + e) + ov};
    GrModelSetTextureTransform(m_quad, uint32_t(GetStaticInt(IMAGE_PROP_TEXTURE_SLOT)), rows);
}

void CImage::Draw(uint32_t pass) {
    const CScreen* screen = CinImageScreen();
    if (!m_quad || !screen || !IsVisible() || IsHidden() || IsSkipped())
        return;
    const float aspect = screen->GetAspect();
    const bool fullScreen = GetStaticInt(IMAGE_PROP_FULL_SCREEN) != 0;
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    float x = 0.0f, y = 0.0f;
    // Full screen ignores the placement, the size factors and the bars; x and y stay 0, so the
    // stored position is the picture's centre.
    if (fullScreen) {
        CinScreenLoadOrtho(-1.0f, -1.0f, 1.0f, 1.0f);
    } else {
        const SImagePlacement placement = Place();
        const float fraction = screen->GetPictureFraction();
        x = placement.position[0] * fraction;
        // Equal bars cancel out; a larger bottom bar moves the image up.
        y = placement.position[1] * fraction +
            (screen->GetBarSize(CIN_BAR_BOTTOM) - screen->GetBarSize(CIN_BAR_TOP)) / aspect;
        const float sx = placement.scale[0] * fraction * m_quadFactor[0];
        const float sy = placement.scale[1] * fraction * m_quadFactor[1];
        // The negated comparisons also turn away NaN, along with zero and negative scales, before
        // any of them reaches the world transform.
        if (!(sx >= kSmallestScale && sy >= kSmallestScale) || !(std::fabs(x) <= kFarthestPosition) ||
            !(std::fabs(y) <= kFarthestPosition))
            return;
        CinScreenLoadOrtho(-1.0f, -1.0f / aspect, 1.0f, 1.0f / aspect);
        GrTransTranslate(GR_TRANSFORM_WORLD, {x, y, 0.0f});
        GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, 0.0f, 1.0f}, placement.rotation);
        GrTransScale(GR_TRANSFORM_WORLD, {sx, sy, 1.0f});
    }
    // Full screen uses a square -1..1 projection, hence the aspect of 1.
    StoreScreenPosition(x, y, fullScreen ? 1.0f : aspect);
    SetTextureTransform();
    const float intensity = GetIntensity();
    GrModelSetConstant(m_quad, IMAGE_CONSTANT_INTENSITY, {{intensity, intensity, intensity, intensity}});
    const uint32_t rgba = CinScreenRgba(CinScreenColorByte(GetValue(IMAGE_TRACK_TINT_RED)),
                                        CinScreenColorByte(GetValue(IMAGE_TRACK_TINT_GREEN)),
                                        CinScreenColorByte(GetValue(IMAGE_TRACK_TINT_BLUE)),
                                        CinScreenColorByte(GetOpacity() * 255.0f));
    GrPerfBegin("CinRenderModels");
    CinScreenDrawModel(m_quad, rgba, pass == 0);
    GrPerfEnd();
}

}  // namespace Cinema
