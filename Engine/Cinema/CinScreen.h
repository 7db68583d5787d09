#pragma once
// The cinema's one screen: the picture's pixel size, aspect and viewport,
// the letterbox and pillarbox bars of the framing modes, and the renderer's
// view and projection loaded from a camera pose.

#include <cstdint>

class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace Cinema {

// A normalised rectangle of the output (0..1).
struct CinRect {
    float left;
    float top;
    float right;
    float bottom;
};

enum : uint32_t {
    CIN_FRAMING_NONE = 0,
    CIN_FRAMING_LETTERBOX = 1,
    CIN_FRAMING_WIDE = 2,
    CIN_FRAMING_PILLARBOX = 3,
    CIN_FRAMING_MODES = 4,
};

// The bars, in the order of the bar quads.
enum : unsigned {
    CIN_BAR_LEFT = 0,
    CIN_BAR_TOP = 1,
    CIN_BAR_RIGHT = 2,
    CIN_BAR_BOTTOM = 3,
    CIN_BARS = 4,
};

// The global shader constant the first pass sets.
inline constexpr uint32_t CIN_SCREEN_PASS_CONSTANT = 0xBE40D849;

class CScreen {
public:
    CScreen();
    virtual ~CScreen();
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    void Init();
    void SetFramingMode(uint32_t mode);
    // Counts a loaded framing content up (true) or down (false).
    void AddFraming(bool add);
    void SetViewport(float left, float top, float right, float bottom);
    void SetOverride(bool on);
    void SetInWorld(bool on);
    void PreparePass(uint32_t pass);
    // The bars in the colour (ARGB), at most once per frame.
    void DrawFraming(uint32_t color);
    void ApplyCamera(float nearPlane, float farPlane);
    void ApplyPortraitCamera(float fov);
    void Advance(float seconds);
    void ResetEffects();
    void EndEffects();

    const CinRect& GetViewport() const { return m_viewport; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    float GetAspect() const { return m_aspect; }
    float GetFramedAspect() const { return m_framedAspect; }
    float GetInterfaceScale() const { return m_interfaceScale; }
    float GetPictureFraction() const { return m_pictureFraction; }
    float GetBarSize(unsigned bar) const { return bar < CIN_BARS ? m_barSize[bar] : 0.0f; }
    float GetHorizontalScale() const { return m_horizontalScale; }
    CIGrTexture* GetWhiteTexture() const { return m_whiteTexture; }
    // The white texture, made at the first need (null without a device).
    CIGrTexture* UseWhiteTexture();
    bool GetOverride() const { return m_override; }
    bool GetInWorld() const { return m_inWorld; }
    // The scene the world renderer draws while in-world (the map's), which
    // models seen through the scene camera join; null otherwise.
    CIGrScene* GetWorldScene() const;
    uint32_t GetFramingMode() const { return m_framingMode; }
    int32_t GetFramingCount() const { return m_framingCount; }

private:
    void ApplyFramingRules();
    // The bar quads over the white texture, made at the first bars drawn.
    bool MakeBarQuads();
    // The picture's size from the display metrics and sub-rectangle.
    void UpdatePictureSize();
    // A perspective of the diagonal field of view over the viewport; false,
    // leaving the projection, when the viewport has no area or the field of
    // view is negative.
    bool LoadProjection(float fov, float nearPlane, float farPlane) const;

    CIGrModel* m_barQuad[CIN_BARS] = {};
    float m_barSize[CIN_BARS] = {};
    float m_horizontalScale = 1.0f;
    float m_aspect = 1.3f;
    float m_framedAspect = 1.3f;
    uint32_t m_height = 0;
    uint32_t m_width = 0;
    float m_pictureFraction = 1.0f;
    float m_interfaceScale = 1.0f;
    CinRect m_viewport = {0.0f, 0.0f, 1.0f, 1.0f};
    bool m_viewportFromDisplay = false;
    uint32_t m_framingMode = CIN_FRAMING_NONE;
    int32_t m_framingCount = 0;
    CIGrTexture* m_whiteTexture = nullptr;
    bool m_postProcStarted = false;
    float m_minBarBase = 0.0f;
    float m_minBarOffset = 0.0f;
    float m_minTop = 0.0f;
    float m_minBottom = 0.0f;
    float m_targetAspect = 4.0f / 3.0f;
    bool m_override = false;
    bool m_framedThisFrame = false;
    bool m_inWorld = false;
};

}  // namespace Cinema
