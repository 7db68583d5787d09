#pragma once
// The paper doll's parts below its frame: the camera values by race, the
// bones a held item links to, and the stage (scene, camera, light, render
// target) it draws its model copy in. Client context thread only.

#include "Core/Basics/Math.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrCamera;
class CIGrMaterial;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;
class IModel;

namespace ItemClient {
class IItem;
}

// The camera of one race: the eye's lift in front of the model, the share
// of the picture below the eye's line and the model's height.
struct EqpPaperDollCamera {
    float lift;
    float verticalShare;
    float height;
};

// The camera before a character is shown.
inline constexpr EqpPaperDollCamera EQP_PAPER_DOLL_DEFAULT_CAMERA = {70.0f, 0.75f, 0.0f};

struct EqpPaperDollRace {
    float nativeWidth;
    EqpPaperDollCamera camera;
};

// The values of a race (CHAR_RACE_*). A race the table does not know (the
// server's word) is logged at Error and answers the human's values, so the
// doll keeps the height every race has.
EqpPaperDollRace EqpPaperDollRaceOf(uint32_t race);

// Where a held item links to the character's model, and the bone of the
// item's own model that sits there (0: its origin). equipSlot: the slot
// the item is worn in (its hand).
Token64 EqpPaperDollAttachToken(const ItemClient::IItem& item, uint32_t equipSlot);
Token64 EqpPaperDollHoldToken(Token64 attachToken);

// The turn a pixel of drag gives the doll, in radians.
inline constexpr float EQP_PAPER_DOLL_TURN_PER_PIXEL = 0.003f;

// The turn of a host's doll in radians (0 without one) and whether a drag
// with the left button holds it.
float EqpPaperDollGetRotation(uint32_t hostFrame);
bool EqpPaperDollIsDragging(uint32_t hostFrame);

// The scene, camera and light the doll draws in and the render target it
// draws into, sized to the frame and clamped to the device's largest
// texture.
class CEqpPaperDollStage {
public:
    CEqpPaperDollStage();
    ~CEqpPaperDollStage();
    CEqpPaperDollStage(const CEqpPaperDollStage&) = delete;
    CEqpPaperDollStage& operator=(const CEqpPaperDollStage&) = delete;

    CIGrScene* GetScene() const { return m_scene; }
    CIGrTexture* GetTexture() const { return m_target; }
    CIGrMaterial* GetMaterial() const { return m_material; }
    // The target's size now (0 x 0 without one).
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }

    // Makes the target anew at the size, each side clamped to the device's
    // largest texture; nothing without a device or for an empty size.
    void Resize(float width, float height);
    // Draws the model (placed at the camera's height, turned by rotation
    // radians about the down axis) into the target under the doll's
    // lights; nothing without a model or a target.
    void Render(IModel* model, const EqpPaperDollCamera& camera, float rotation);

private:
    void ReleaseTarget();

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    IGrLightSh* m_light = nullptr;
    CIGrTexture* m_target = nullptr;
    CIGrTexture* m_depth = nullptr;
    CIGrMaterial* m_material = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};
