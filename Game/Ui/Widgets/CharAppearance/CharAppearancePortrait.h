#pragma once
// Character portraits: an engine model drawn through the frame pipeline into
// a render target that the UI draws as a texture. The camera looks from one
// attach point (or bone) of the model to another, chosen by the framing,
// under a fixed rig of directional lights. The appearance dolls and the
// character select list both draw their portraits with it; any model will
// do (a merged composite model, a plain test model). Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrCamera;
class CIGrMaterial;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;
class IModel;

namespace Ui {

// Which part of the character fills the portrait.
enum : uint32_t {
    CHAR_APPEARANCE_FRAMING_BODY = 0,      // the whole body (full-body dolls)
    CHAR_APPEARANCE_FRAMING_HEAD = 1,      // the head (head dolls)
    CHAR_APPEARANCE_FRAMING_PORTRAIT = 2,  // the select list's portrait, its field of view from the model
    CHAR_APPEARANCE_FRAMINGS = 3,
};

// The eye and aim points of each framing ("facecam" / "faceaim" and so on):
// attach points of the model, else bones of the same token.
inline constexpr Token64 CHAR_APPEARANCE_BODY_EYE = 0x00000003423C91E2ull;
inline constexpr Token64 CHAR_APPEARANCE_BODY_TARGET = 0x00000003521C91E2ull;
inline constexpr Token64 CHAR_APPEARANCE_HEAD_EYE = 0x0000000342328C26ull;
inline constexpr Token64 CHAR_APPEARANCE_HEAD_TARGET = 0x0000000352128C26ull;
inline constexpr Token64 CHAR_APPEARANCE_PORTRAIT_EYE = 0x063423A2432A49F0ull;
inline constexpr Token64 CHAR_APPEARANCE_PORTRAIT_TARGET = 0x063521A2432A49F0ull;
// The float model property that gives the portrait framing's vertical field
// of view in radians ("portraitfov").
inline constexpr Token64 CHAR_APPEARANCE_PORTRAIT_FOV = 0x0059E6A2432A49F0ull;

inline constexpr float CHAR_APPEARANCE_PORTRAIT_DEFAULT_FOV = 0.52f;  // vertical, radians
inline constexpr float CHAR_APPEARANCE_PORTRAIT_FAR = 5000.0f;
// Without an eye point the camera stands here, in front of the model.
inline constexpr Vec3 CHAR_APPEARANCE_PORTRAIT_FALLBACK_EYE = {0, -250, 0};
// Transparent black, or a faint black when the model has no eye point.
inline constexpr uint32_t CHAR_APPEARANCE_PORTRAIT_CLEAR = 0x00000000;
inline constexpr uint32_t CHAR_APPEARANCE_PORTRAIT_CLEAR_NO_EYE = 0x50000000;

// One light of the rig: yaw and pitch in degrees, colour and intensity.
struct CharAppearanceLight {
    float yawDegrees;
    float pitchDegrees;
    Vec3 color;
    float intensity;
    bool enabled;
};

inline constexpr uint32_t CHAR_APPEARANCE_PORTRAIT_LIGHTS = 8;
// The portrait rig, in order.
const CharAppearanceLight* CharAppearancePortraitLights();

// The direction the light shines in: -(cos yaw cos pitch, sin yaw cos pitch,
// sin pitch).
Vec3 CharAppearanceLightDirection(const CharAppearanceLight& light);
// Adds the light to the rig as a directional light (disabled lights too:
// the caller chooses).
void CharAppearanceSetLight(IGrLightSh* lightRig, const CharAppearanceLight& light);

// Where the camera of a framing stands and looks, read from the model as it
// is posed now.
struct CharAppearancePortraitView {
    Vec3 eye;
    Vec3 target;
    float fov;        // vertical, radians
    bool eyeFound;    // false: the fallback eye, and the faint clear colour
};
CharAppearancePortraitView CharAppearancePortraitViewOf(const IModel* model, uint32_t framing);

// A framing its caller describes: the eye and aim points (attach points,
// else bones of the same token) and the float model property of the
// vertical field of view (TOKEN64_INVALID: always defaultFov; a value
// outside (0, 3.1) rad is ignored).
struct CharAppearanceFramingPoints {
    Token64 eye;
    Token64 target;
    Token64 fov;
    float defaultFov;
};
CharAppearancePortraitView CharAppearancePortraitViewFrom(const IModel* model,
                                                          const CharAppearanceFramingPoints& points);

// Draws the model into target: binds it, clears it, scales the model (1 for
// the head framing, else scale), sets the rig up from the enabled lights,
// renders the camera (which must see the model's scene) from the framing's
// eye to its target with up (0, 0, -1) and the aspect of rect, and gives the
// back buffer and the transforms back. The camera stands where the framing
// of the unturned model puts it; the model then turns by yawDegrees about
// its up axis (the character select doll). A framing past the known ones,
// or a scale that is not above 0, is asserted and nothing is drawn.
void CharAppearanceRenderPortrait(IModel* model, uint32_t framing, float scale, CIGrCamera* camera,
                                  IGrLightSh* lightRig, const GrViewport& rect, CIGrTexture* target,
                                  float yawDegrees = 0);

// Draws the model, unscaled and unturned, as CharAppearanceRenderPortrait
// does, from the described framing into the part area of target
// (fractions of its size: {0, 0, 1, 1} is all of it) with the aspect
// width / height; only that part is cleared. With a depth texture (at
// least the target's size) the draw keeps off the back buffer's depth,
// which may be smaller than the target. The viewport is the whole target
// again afterwards.
void CharAppearanceRenderPortraitArea(IModel* model, const CharAppearanceFramingPoints& points, CIGrCamera* camera,
                                      IGrLightSh* lightRig, const GrViewport& area, float aspect,
                                      CIGrTexture* target, CIGrTexture* depth);

// Binds target (and the depth texture, if any), clears the part area of it
// (all of it by default) to transparent black and gives the back buffer
// back.
void CharAppearanceClearPortrait(CIGrTexture* target, const GrViewport& area = {0, 0, 1, 1},
                                 CIGrTexture* depth = nullptr);

// What one portrait keeps: its scene (where the caller puts the model), a
// camera in it, the light rig in it and the render target. Update keeps
// the target in step with the model: cleared while there is nothing to
// show, drawn again when marked dirty or after the device was reset.
class CCharAppearancePortrait {
public:
    CCharAppearancePortrait(uint32_t width, uint32_t height);
    ~CCharAppearancePortrait();
    CCharAppearancePortrait(const CCharAppearancePortrait&) = delete;
    CCharAppearancePortrait& operator=(const CCharAppearancePortrait&) = delete;

    CIGrScene* GetScene() const { return m_scene; }
    CIGrTexture* GetTexture() const { return m_target; }
    // The target as a UI material (clamped, blended over the UI).
    CIGrMaterial* GetMaterial() const { return m_material; }
    // While a frame paints: the portrait over rect on the layer.
    void Draw(uint32_t frameId, const FrameRect& rect, uint32_t layer) const;
    // Whether a draw has succeeded since the last clear.
    bool HasRendered() const { return m_rendered; }
    void MarkDirty() { m_dirty = true; }
    // The model's turn in degrees for the next draws; a change draws again.
    void SetYaw(float degrees);

    // model null: nothing to show (hidden, no model, not loaded): the target
    // is cleared and the next model shown is drawn. A model not ready keeps
    // a drawn picture and otherwise clears. A ready model is drawn when
    // dirty or when the device's reset count moved. True when it drew.
    bool Update(IModel* model, bool ready, uint32_t framing, float scale);

private:
    void Clear();

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    IGrLightSh* m_lightRig = nullptr;
    CIGrTexture* m_target = nullptr;
    CIGrMaterial* m_material = nullptr;
    GrViewport m_rect = {};
    uint32_t m_deviceSerial = 0;
    float m_yawDegrees = 0;
    bool m_dirty = true;
    bool m_rendered = false;
    bool m_cleared = false;
};

}  // namespace Ui
