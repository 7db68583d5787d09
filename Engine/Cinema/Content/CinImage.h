#pragma once
// Image content (type 8): a textured quad in screen space, loaded over
// frames (its textures, then its material, then the quad), placed by its
// tracks, the values scripts set and its parent image, and drawn between
// the framing bars or over the whole picture.

#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinImageTransform.h"

#include <cstdint>

class CIGrMaterial;
class CIGrModel;
class CIGrTexture;

namespace Cinema {

enum : uint8_t {
    IMAGE_PROP_OFFSET_X = 21,
    IMAGE_PROP_OFFSET_Y = 22,
    IMAGE_PROP_WIDTH = 23,
    IMAGE_PROP_HEIGHT = 24,
    IMAGE_PROP_SIZE_SCALE = 25,
    IMAGE_PROP_FULL_SCREEN = 26,
    IMAGE_PROP_MATERIAL = 32,
    IMAGE_PROP_POSITION_MODE = 55,
    IMAGE_PROP_ROTATION_MODE = 56,
    IMAGE_PROP_POSITION_WEIGHT = 58,
    IMAGE_PROP_PARENT = 59,
    IMAGE_PROP_TEXTURE_0 = 61,
    IMAGE_PROP_TEXTURE_1 = 62,
    IMAGE_PROP_TEXTURE_2 = 63,
    IMAGE_PROP_TEXTURE_SLOT = 64,
    IMAGE_PROP_INHERIT_INTENSITY = 65,
    IMAGE_PROP_INHERIT_OPACITY = 66,
};

enum : uint8_t {
    IMAGE_TRACK_INTENSITY = 16,
    IMAGE_TRACK_TINT_BLUE = 17,
    IMAGE_TRACK_TINT_GREEN = 18,
    IMAGE_TRACK_TINT_RED = 19,
    IMAGE_TRACK_SCALE_X = 31,
    IMAGE_TRACK_SCALE_Y = 32,
    IMAGE_TRACK_TEXTURE_OFFSET_U = 41,
    IMAGE_TRACK_TEXTURE_OFFSET_V = 42,
    IMAGE_TRACK_TEXTURE_ROTATION = 43,
    IMAGE_TRACK_TEXTURE_SCALE_U = 44,
    IMAGE_TRACK_TEXTURE_SCALE_V = 45,
};

// Model constants of the image's quad.
inline constexpr uint32_t IMAGE_CONSTANT_INTENSITY = 0x30501E42;
inline constexpr uint32_t IMAGE_CONSTANT_TEXTURE_0_SIZE = 0x4ED3C0A0;
inline constexpr uint32_t IMAGE_CONSTANT_TEXTURE_1_SIZE = 0x956A8A28;
inline constexpr unsigned IMAGE_TEXTURES = 3;
// Parents beyond this depth (a chain that loops) are not followed.
inline constexpr unsigned IMAGE_MAX_PARENT_DEPTH = 16;

enum class EImageLoad : uint8_t {
    TEXTURES,  // the textures are to be asked for
    WAITING,   // for the textures, then the material
    READY,     // the quad exists
};

// Where image textures come from: files by default; tests give their own.
struct SImageTextureSource {
    CIGrTexture* (*load)(const char16_t* path);  // with one reference, or null
    bool (*isReady)(const CIGrTexture* texture);
};
void CinImageSetTextureSource(const SImageTextureSource* source);  // null: files

class CImage final : public CContent {
public:
    using CContent::CContent;
    ~CImage() override;

    void Unload() override;
    void Update(float previous, float time) override;
    uint32_t IsReady() override;
    void Draw(uint32_t pass) override;

    // What the scripts set.
    void SetScriptRotation(float radians) { m_script.rotation = radians; }
    void SetScriptScale(float x, float y) { m_script.scale[0] = x, m_script.scale[1] = y; }
    void SetScriptPosition(float x, float y) { m_script.position[0] = x, m_script.position[1] = y; }
    const SImagePlacement& GetScriptPlacement() const { return m_script; }

    // The placement after the parent's.
    SImagePlacement Place(unsigned depth = 0) const;
    // The opacity and intensity that children inherit.
    float GetOpacity() const;
    float GetIntensity(unsigned depth = 0);
    EImageLoad GetLoadState() const { return m_load; }
    CIGrModel* GetQuad() const { return m_quad; }
    // The pixel position of the quad's centre at the last draw that put it
    // inside the picture.
    bool GetScreenPosition(float* x, float* y) const;

private:
    void RunLoading();
    void RequestTextures();
    bool TexturesReady() const;
    void BuildQuad();
    CImage* Parent() const;
    void SetTextureTransform();
    void StoreScreenPosition(float x, float y, float aspect);

    EImageLoad m_load = EImageLoad::TEXTURES;
    CIGrTexture* m_texture[IMAGE_TEXTURES] = {};
    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_quad = nullptr;
    bool m_wantsTexture = false;
    float m_quadFactor[2] = {1.0f, 1.0f};
    SImagePlacement m_script = IMAGE_PLACEMENT_IDENTITY;
    bool m_hasScreenPosition = false;
    float m_screenPosition[2] = {};
};

}  // namespace Cinema
