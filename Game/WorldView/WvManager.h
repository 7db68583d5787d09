#pragma once
// The camera manager: owns the camera rig, the one controller that drives
// it, the agents the camera cares about (viewpoint, focus, dueling
// opponent), the camera shakes and the kick spring, and the thirteen mode
// flags from which it picks the controller by a fixed priority. One
// manager lives as long as the world view context; the world view forwards
// its camera operations here.

#include "Core/Basics/Math.h"

#include <cstdint>
#include <memory>

class IAvAgent;

namespace WorldViewInt::Camera {

class CCamera;
class CControlBase;
struct CameraViewContext;

// Mode flag indices (a flag with index i asks for camera mode i + 1).
enum : uint32_t {
    CAMERA_FLAG_DEFAULT = 0,
    CAMERA_FLAG_DEAD = 1,
    CAMERA_FLAG_DEBUG = 2,
    CAMERA_FLAG_DOWNED = 3,
    CAMERA_FLAG_DUELING = 4,
    CAMERA_FLAG_GAMEPAD = 5,
    CAMERA_FLAG_KEY_WALK = 6,
    CAMERA_FLAG_MAP_TRANSITION = 7,
    CAMERA_FLAG_MINIPET_BATTLE = 8,
    CAMERA_FLAG_MOUSE_LOOK = 9,
    CAMERA_FLAG_MOUSE_WALK = 10,
    CAMERA_FLAG_OWNED_TURRET = 11,
    CAMERA_FLAG_PAPERDOLL = 12,
    CAMERA_MODE_FLAGS = 13,
};

// Camera modes in force (0 when no flag is on).
enum : int {
    CAMERA_MODE_NONE = 0,
    CAMERA_MODE_DEFAULT = 1,
    CAMERA_MODE_DEAD = 2,
    CAMERA_MODE_DEBUG = 3,
    CAMERA_MODE_DOWNED = 4,
    CAMERA_MODE_DUELING = 5,
    CAMERA_MODE_GAMEPAD = 6,
    CAMERA_MODE_KEY_WALK = 7,
    CAMERA_MODE_MAP_TRANSITION = 8,
    CAMERA_MODE_MINIPET_BATTLE = 9,
    CAMERA_MODE_MOUSE_LOOK = 10,
    CAMERA_MODE_MOUSE_WALK = 11,
    CAMERA_MODE_OWNED_TURRET = 12,
    CAMERA_MODE_PAPERDOLL = 13,
};

// Key bits of the debug cameras, set by the camera keys while debug mode is
// on and read by the debug controllers.
enum : uint32_t {
    CAMERA_KEY_PRINT = 0x1,
    CAMERA_KEY_FORWARD = 0x2,
    CAMERA_KEY_BACK = 0x4,
    CAMERA_KEY_LEFT = 0x8,
    CAMERA_KEY_RIGHT = 0x10,
    CAMERA_KEY_DOWN = 0x20,
    CAMERA_KEY_UP = 0x40,
    CAMERA_KEY_YAW_LEFT = 0x80,
    CAMERA_KEY_YAW_RIGHT = 0x100,
    CAMERA_KEY_ROLL_LEFT = 0x800,
    CAMERA_KEY_ROLL_RIGHT = 0x1000,
    CAMERA_KEY_ROLL_RESET = 0x2000,
};

// The camera button command (recenter for the gamepad and duel cameras).
inline constexpr int CAMERA_COMMAND_BUTTON = 129;
// Shake methods of StartShake.
inline constexpr int CAMERA_SHAKE_SIMPLE = 0;
inline constexpr int CAMERA_SHAKE_SPLINE = 1;
// Distance used when the stored preference is 0.
inline constexpr float CAMERA_DEFAULT_DISTANCE = 150.0f;
// Extra distance for a viewpoint agent of a tall race.
inline constexpr float CAMERA_TALL_RACE_DISTANCE = 75.0f;
// The character fades out between these distances.
inline constexpr float CAMERA_FADE_NEAR = 10.0f;
inline constexpr float CAMERA_FADE_FAR = 45.0f;

// The mode flags (0 off, anything else on).
extern int s_mode[CAMERA_MODE_FLAGS];

// The mode that a set of flags asks for: the first flag on in the priority
// order of modes 3, 8, 9, 12, 2, 4, 11, 13, 10, 1, 5, 6, 7; else 0.
int CameraManagerPickMode(const int flags[CAMERA_MODE_FLAGS]);
// The controlled character's alpha at a camera distance: 255 from 45 on, 0
// up to 10, linear between (rounded).
uint8_t CameraManagerFadeAlpha(float distance);
// The camera distance stored in the preference (150 when it holds 0).
float CameraManagerStoredDistance();

class CManagerData;

class CManager {
public:
    CManager();
    ~CManager();
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    // Clears the flags, the links and the shakes, resets the rig and builds
    // the controller of mode 0.
    void Reset();
    // Deletes the controller and builds the one of the mode in force.
    void ChooseController();
    // Stores a mode flag (index 0..12), picks the mode and tells the world
    // view's listeners when the flag turned on or off.
    void SetCameraMode(uint32_t index, int on);

    void SetViewpointAgent(IAvAgent* agent);
    void SetFocusAgent(IAvAgent* agent);
    void SetDuelingAgent(IAvAgent* agent);
    IAvAgent* GetViewpointAgent() const;
    IAvAgent* GetFocusAgent() const;
    IAvAgent* GetDuelingAgent() const;
    IAvAgent* GetFadedCharacter() const;

    // Once a frame, from the game renderer.
    void Advance(float gameSeconds, float realSeconds);
    // The current view with shakes (false outputs are reported) and the view
    // the camera moves toward.
    void GetView(int useReverse, Vec3* eye, Vec3* center, Vec3* up, float* fov);
    void GetTargetView(int useReverse, Vec3* eye, Vec3* center, Vec3* up, float* fov);

    void OnMouseWheel(int notches);
    void OnMouseLook(int buttons, const Vec2& delta);
    void OnCameraCommand(int command);
    void OnCameraKeyDown(int control, int* handled);
    void OnCameraKeyUp(int control);

    void StartShake(int method, float amplitude, float a, float b, float c);
    void StartKick(float velocity, const Vec2& direction, float stiffness, float damping);
    // Keeps the distance target at the same fraction of the new range.
    void ApplyZoomRange(const Vec2& range);
    // Puts the camera behind a point, looking along a yaw, 13 degrees down.
    void PlaceBehind(const Vec3& point, float yaw);
    void SetCameraAngles(float yaw, float pitch);
    void RotateCamera(float radians);
    Vec3 GetCameraForward() const;
    void BeginCameraPath();
    void EndCameraPath();
    void DebugPrintCamera();

    // Setting it on is ignored while the debug mode flag is on.
    void SetReverseCamera(int on);
    int GetReverseCamera() const;

    CCamera& GetCamera();
    CControlBase* GetController() const;
    int GetMode() const;
    uint8_t GetFadeAlpha() const;
    // Debug camera key bits and speed factor (1.0 at start).
    uint32_t GetKeyBits() const;
    float GetDebugSpeed() const;

private:
    void AdvanceFade();
    CameraViewContext ViewContext() const;

    std::unique_ptr<CManagerData> m_data;
};

// The one manager, between CameraManagerCreate and CameraManagerDestroy.
extern CManager* s_manager;

void CameraManagerCreate();
void CameraManagerDestroy();

}  // namespace WorldViewInt::Camera
