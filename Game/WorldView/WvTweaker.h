/*
 * Holds the camera's tuning values behind an interface and reports changes to them. Getters and
 * setters work on the record selected by the preset index, so one index change swaps the whole
 * set. A change travels from the setter into the record and then to the registered listeners,
 * while a change of debug controller also asks the separately installed camera to rebuild. The
 * tweaker listens in turn to the characters its presets track, so that their pointers are cleared
 * in time. Listeners, cameras and characters are held by plain pointer, and each side must leave
 * before it dies.
 */
#pragma once
// The camera tweaker: every number that shapes the game camera, in three
// complete presets of which one is current. Any code reads and changes the
// parameters of the current preset; each setter tells the registered
// listeners (ICameraTweakerNotify) the previous value. The tweaker exists
// from CameraTweakerCreate (before the world view) to CameraTweakerDestroy
// (after it). Client context thread only.
//
// Angles are radians, distances world units, rates per second.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"

#include <cstdint>

namespace CharClient {
// Only pointers to it appear here, so the full class is not needed.
class CCharacter;
}

namespace WorldViewInt {

// Valid preset indices are 0 to 2. This sizes the record array and bounds the index checks, so a
// change here carries through to GetPresetCount.
inline constexpr int CAMERA_TWEAKER_PRESETS = 3;

// Bits of a preset's flags.
enum : uint32_t {
    // The values are masks, not bit numbers, and can be combined: collision together with game
    // time is 1 | 4 = 5.
    CAMERA_TWEAKER_FLAG_DEBUG_COLLISION = 1u << 0,  // debug cameras collide
    CAMERA_TWEAKER_FLAG_DEBUG_WHEEL_FOV = 1u << 1,  // the wheel changes a debug camera's view angle
    // Like the other two, this belongs to a preset, so changing presets can also change it.
    CAMERA_TWEAKER_FLAG_USE_GAME_TIME = 1u << 2,    // the camera advances with game time
};

// Debug camera kinds (DebugControllerType).
enum : int32_t {
    // Kinds are stored as a plain int32_t, and the setter does not check that a value is one of
    // these three.
    CAMERA_DEBUG_SCENIC = 0,
    CAMERA_DEBUG_TRACKING = 1,
    // The kind CameraPresetDefaults chooses.
    CAMERA_DEBUG_TRAVEL = 2,
};

// One complete parameter set, in its stored order.
struct CameraPreset {
    // A mask of the CAMERA_TWEAKER_FLAG bits. The setters change one bit at a time and leave the
    // rest as they were.
    uint32_t flags;
    float focusHeightFactor;   // fraction of the agent's height the camera aims at
    float airFocusRange;       // height range over which the focus follows an agent in the air
    float airFocusBlend;       // adjusted focus (0) to the agent's position (1)
    // One of the CAMERA_DEBUG kinds. It is the one field whose difference between two presets
    // makes SetPreset rebuild the controller.
    int32_t debugControllerType;
    // In radians; the default of 1.308997 is 75 degrees.
    float fov;                 // vertical field of view
    Vec2 fovRange;             // limits of the wheel's field of view in debug cameras
    float debugVerticalSpeed;
    float debugFovRate;
    float debugMoveSpeed;
    float debugMoveRate;
    float debugPitchSpeed;
    float debugRollSpeed;
    float debugAngleRate;
    float debugYawSpeed;
    float debugTrackDistance;
    // Not owned, and null when nobody is tracked. While it is set the tweaker listens to the
    // character, and OnCharacterDestroyed clears it, so a write that bypasses the setter would
    // break that link.
    CharClient::CCharacter* debugTrackCharacter;
    MathRect debugTrackFrame;  // screen area the tracking camera frames its character in
    // The duel fields come as a centre pair followed by four pitch and four matching yaw values.
    // The two groups start with equal defaults but are set separately.
    float duelCenterBlend;
    float duelCenterRate;
    float duelPitchHardSlack;
    float duelPitchSlackMax;
    float duelPitchSoftSlack;
    float duelPitchSoftRate;
    float duelYawHardSlack;
    float duelYawSlackMax;
    float duelYawSoftSlack;
    float duelYawSoftRate;
    float gamepadRecenterTime;
    float gamepadFollowRate;
    // An angle in radians; the default is 170 degrees.
    float gamepadFollowCutoff;
    float gamepadYawSpeed;
    float gamepadPitchSpeed;
    // Smaller value first, as the defaults of 75 and 450 show. Separate from zoomRange, though
    // both start with the same numbers.
    Vec2 minipetZoomRange;
    float minipetZoomFraction;
    float minipetHeight;
    float minipetPitch;
    float minipetYawOffset;
    // In radians and signed; the default is 72 degrees to either side of zero.
    Vec2 pitchRange;
    float raceHeightScaleLarge;  // races 1 and 3
    float raceHeightScaleSmall;  // race 0
    float lookUpFov;
    Vec2 lookUpPitchRange;
    float centerRate;
    float eyeRate;
    Vec2 zoomRange;
    // This and the two fields after it are the ones whose setters send no notification, so their
    // users must read them when needed.
    float stereoSeparation;
    float stereoConvergence;
    float screenshotTiles;  // tiles per side, truncated
};

// The defaults every preset starts with.
CameraPreset CameraPresetDefaults();

// Declared early because the tweaker interface takes listeners by pointer, while the full class
// follows it.
class ICameraTweakerNotify;

// The view of the tweaker most code gets from CameraSettings. The numbers at the line ends are
// positions in the virtual table, and the setter numbers also give the notify slot, so a method
// inserted in the middle shifts both.
class ICameraTweaker {
public:
    // The listener must not already be registered; CCameraTweakerListener keeps track of that with
    // a flag bit.
    virtual void RegisterNotify(ICameraTweakerNotify* notify) = 0;    // 0
    // The listener must be registered. It may be called from inside OnTweakerUnregister.
    virtual void UnregisterNotify(ICameraTweakerNotify* notify) = 0;  // 1

    // The parameter getters read the preset that is current at the time of the call, so a result
    // kept by the caller goes stale after a setter or SetPreset.
    virtual float GetFocusHeightFactor() const = 0;              // 2
    virtual float GetAirFocusRange() const = 0;                  // 3
    virtual float GetAirFocusBlend() const = 0;                  // 4
    virtual int32_t GetDebugControllerType() const = 0;          // 5
    virtual float GetDuelCenterBlend() const = 0;                // 6
    virtual float GetDuelCenterRate() const = 0;                 // 7
    virtual float GetDuelPitchHardSlack() const = 0;             // 8
    virtual float GetDuelPitchSlackMax() const = 0;              // 9
    virtual float GetDuelPitchSoftSlack() const = 0;             // 10
    virtual float GetDuelPitchSoftRate() const = 0;              // 11
    virtual float GetDuelYawHardSlack() const = 0;               // 12
    virtual float GetDuelYawSlackMax() const = 0;                // 13
    virtual float GetDuelYawSoftSlack() const = 0;               // 14
    virtual float GetDuelYawSoftRate() const = 0;                // 15
    virtual float GetFov() const = 0;                            // 16
    // Pairs and the frame are copied into the caller's storage and the same pointer is returned,
    // so the call can be used inside an expression. The pointer must not be null.
    virtual Vec2* GetFovRange(Vec2* out) const = 0;              // 17
    virtual float GetGamepadFollowCutoff() const = 0;            // 18
    virtual float GetGamepadPitchSpeed() const = 0;              // 19
    virtual float GetGamepadRecenterTime() const = 0;            // 20
    virtual float GetGamepadFollowRate() const = 0;              // 21
    virtual float GetGamepadYawSpeed() const = 0;                // 22
    virtual Vec2* GetMinipetZoomRange(Vec2* out) const = 0;      // 23
    virtual float GetMinipetZoomFraction() const = 0;            // 24
    virtual float GetMinipetHeight() const = 0;                  // 25
    virtual float GetMinipetPitch() const = 0;                   // 26
    virtual float GetMinipetYawOffset() const = 0;               // 27
    virtual Vec2* GetPitchRange(Vec2* out) const = 0;            // 28
    // The number of presets, not the highest index: with 3, the last valid index is 2.
    virtual int32_t GetPresetCount() const = 0;                  // 29
    virtual int32_t GetPreset() const = 0;                       // 30
    virtual float GetRaceHeightScaleLarge() const = 0;           // 31
    virtual float GetRaceHeightScaleSmall() const = 0;           // 32
    virtual float GetDebugVerticalSpeed() const = 0;             // 33
    virtual float GetDebugFovRate() const = 0;                   // 34
    virtual float GetDebugMoveSpeed() const = 0;                 // 35
    virtual float GetDebugMoveRate() const = 0;                  // 36
    virtual float GetDebugPitchSpeed() const = 0;                // 37
    virtual float GetDebugRollSpeed() const = 0;                 // 38
    virtual float GetDebugAngleRate() const = 0;                 // 39
    virtual float GetDebugYawSpeed() const = 0;                  // 40
    virtual float GetLookUpFov() const = 0;                      // 41
    virtual Vec2* GetLookUpPitchRange(Vec2* out) const = 0;      // 42
    virtual Vec2* GetZoomRange(Vec2* out) const = 0;             // 43
    virtual float GetCenterRate() const = 0;                     // 44
    virtual float GetEyeRate() const = 0;                        // 45
    virtual float GetDebugTrackDistance() const = 0;             // 46
    // May be null. The pointer should not be kept, because the tweaker drops it when the character
    // is destroyed.
    virtual CharClient::CCharacter* GetDebugTrackCharacter() const = 0;  // 47
    virtual MathRect* GetDebugTrackFrame(MathRect* out) const = 0;       // 48
    // Reads one bit of the current preset's flags, as do the next two.
    virtual bool GetDebugCollision() const = 0;                  // 49
    virtual bool GetDebugWheelFov() const = 0;                   // 50
    virtual bool GetUseGameTime() const = 0;                     // 51
    virtual float GetStereoSeparation() const = 0;               // 52
    virtual float GetStereoConvergence() const = 0;              // 53
    virtual float GetScreenshotTiles() const = 0;                // 54

    // Rebuilds the camera controller.
    virtual void RefreshController() = 0;  // 55

    // Setters: each fires notify slot (setter slot - 56) with the previous
    // value, even when the value does not change, except
    // SetDebugControllerType and SetDebugTrackCharacter, which do nothing for
    // an equal value.
    virtual void SetFocusHeightFactor(float value) = 0;                // 56
    virtual void SetAirFocusRange(float value) = 0;                    // 57
    virtual void SetAirFocusBlend(float value) = 0;                    // 58
    // Slot 59 fires OnParam3. A new value first asks the installed camera to rebuild its
    // controller and then tells the listeners.
    virtual void SetDebugControllerType(int32_t type) = 0;             // 59
    virtual void SetDuelCenterBlend(float value) = 0;                  // 60
    virtual void SetDuelCenterRate(float value) = 0;                   // 61
    virtual void SetDuelPitchHardSlack(float value) = 0;               // 62
    virtual void SetDuelPitchSlackMax(float value) = 0;                // 63
    virtual void SetDuelPitchSoftSlack(float value) = 0;               // 64
    virtual void SetDuelPitchSoftRate(float value) = 0;                // 65
    virtual void SetDuelYawHardSlack(float value) = 0;                 // 66
    virtual void SetDuelYawSlackMax(float value) = 0;                  // 67
    virtual void SetDuelYawSoftSlack(float value) = 0;                 // 68
    virtual void SetDuelYawSoftRate(float value) = 0;                  // 69
    virtual void SetFov(float value) = 0;                              // 70
    // The range is copied into the preset, so a temporary can be passed.
    virtual void SetFovRange(const Vec2& range) = 0;                   // 71
    virtual void SetGamepadFollowCutoff(float value) = 0;              // 72
    virtual void SetGamepadPitchSpeed(float value) = 0;                // 73
    virtual void SetGamepadRecenterTime(float value) = 0;              // 74
    virtual void SetGamepadFollowRate(float value) = 0;                // 75
    virtual void SetGamepadYawSpeed(float value) = 0;                  // 76
    virtual void SetMinipetZoomRange(const Vec2& range) = 0;           // 77
    virtual void SetMinipetZoomFraction(float value) = 0;              // 78
    virtual void SetMinipetHeight(float value) = 0;                    // 79
    virtual void SetMinipetPitch(float value) = 0;                     // 80
    virtual void SetMinipetYawOffset(float value) = 0;                 // 81
    virtual void SetPitchRange(const Vec2& range) = 0;                 // 82
    // Slot 83 fires OnParam27 with the old index. An index outside 0 to 2 asserts and is then
    // ignored.
    virtual void SetPreset(int32_t preset) = 0;                        // 83
    virtual void SetRaceHeightScaleLarge(float value) = 0;             // 84
    virtual void SetRaceHeightScaleSmall(float value) = 0;             // 85
    virtual void SetDebugVerticalSpeed(float value) = 0;               // 86
    virtual void SetDebugFovRate(float value) = 0;                     // 87
    virtual void SetDebugMoveSpeed(float value) = 0;                   // 88
    virtual void SetDebugMoveRate(float value) = 0;                    // 89
    virtual void SetDebugPitchSpeed(float value) = 0;                  // 90
    virtual void SetDebugRollSpeed(float value) = 0;                   // 91
    virtual void SetDebugAngleRate(float value) = 0;                   // 92
    virtual void SetDebugYawSpeed(float value) = 0;                    // 93
    virtual void SetLookUpFov(float value) = 0;                        // 94
    virtual void SetLookUpPitchRange(const Vec2& range) = 0;           // 95
    virtual void SetCenterRate(float value) = 0;                       // 96
    virtual void SetEyeRate(float value) = 0;                          // 97
    virtual void SetZoomRange(const Vec2& range) = 0;                  // 98
    virtual void SetDebugTrackDistance(float value) = 0;               // 99
    // Slot 100 fires OnParam44. Null stops tracking; the tweaker stops listening to the old
    // character only when no other preset tracks it.
    virtual void SetDebugTrackCharacter(CharClient::CCharacter* character) = 0;  // 100
    virtual void SetDebugTrackFrame(const MathRect& frame) = 0;        // 101
    virtual void SetDebugCollision(bool on) = 0;                       // 102
    virtual void SetDebugWheelFov(bool on) = 0;                        // 103
    // The last setter with a notify slot: 104 - 56 = 48.
    virtual void SetUseGameTime(bool on) = 0;                          // 104
    // Stored without a notification.
    virtual void SetStereoSeparation(float value) = 0;                 // 105
    // A listener gets no word of this change, nor of the one below.
    virtual void SetStereoConvergence(float value) = 0;                // 106
    virtual void SetScreenshotTiles(float value) = 0;                  // 107

protected:
    // Protected and not virtual, so code holding only the interface cannot delete the tweaker;
    // CameraTweakerDestroy ends its life.
    ~ICameraTweaker() = default;
};

// A listener of the tweaker: one slot per parameter, each handed the
// previous value; the bodies do nothing.
class ICameraTweakerNotify {
public:
    // The number in the name is the setter's table position minus 56, and the trailing comment
    // names the parameter. Listeners override just the slots they need and read the new value from
    // the tweaker.
    virtual void OnParam0(float previous) {}                  // FocusHeightFactor
    virtual void OnParam1(float previous) {}                  // AirFocusRange
    virtual void OnParam2(float previous) {}                  // AirFocusBlend
    // Sent only when the kind really changes through its setter. A preset switch that changes the
    // kind sends OnParam27 instead.
    virtual void OnParam3(int32_t previous) {}                // DebugControllerType
    virtual void OnParam4(float previous) {}                  // DuelCenterBlend
    virtual void OnParam5(float previous) {}                  // DuelCenterRate
    virtual void OnParam6(float previous) {}                  // DuelPitchHardSlack
    virtual void OnParam7(float previous) {}                  // DuelPitchSlackMax
    virtual void OnParam8(float previous) {}                  // DuelPitchSoftSlack
    virtual void OnParam9(float previous) {}                  // DuelPitchSoftRate
    virtual void OnParam10(float previous) {}                 // DuelYawHardSlack
    virtual void OnParam11(float previous) {}                 // DuelYawSlackMax
    virtual void OnParam12(float previous) {}                 // DuelYawSoftSlack
    virtual void OnParam13(float previous) {}                 // DuelYawSoftRate
    virtual void OnParam14(float previous) {}                 // Fov
    // The pointer refers to a local of the setter, so copy the pair if it is needed after the
    // callback returns.
    virtual void OnParam15(const Vec2* previous) {}           // FovRange
    virtual void OnParam16(float previous) {}                 // GamepadFollowCutoff
    virtual void OnParam17(float previous) {}                 // GamepadPitchSpeed
    virtual void OnParam18(float previous) {}                 // GamepadRecenterTime
    virtual void OnParam19(float previous) {}                 // GamepadFollowRate
    virtual void OnParam20(float previous) {}                 // GamepadYawSpeed
    virtual void OnParam21(const Vec2* previous) {}           // MinipetZoomRange
    virtual void OnParam22(float previous) {}                 // MinipetZoomFraction
    virtual void OnParam23(float previous) {}                 // MinipetHeight
    virtual void OnParam24(float previous) {}                 // MinipetPitch
    virtual void OnParam25(float previous) {}                 // MinipetYawOffset
    virtual void OnParam26(const Vec2* previous) {}           // PitchRange
    // The one call a preset switch makes, although any parameter may have changed with it. It also
    // arrives when the same preset is chosen again, with previous equal to the current index.
    virtual void OnParam27(int32_t previous) {}               // Preset
    virtual void OnParam28(float previous) {}                 // RaceHeightScaleLarge
    virtual void OnParam29(float previous) {}                 // RaceHeightScaleSmall
    virtual void OnParam30(float previous) {}                 // DebugVerticalSpeed
    virtual void OnParam31(float previous) {}                 // DebugFovRate
    virtual void OnParam32(float previous) {}                 // DebugMoveSpeed
    virtual void OnParam33(float previous) {}                 // DebugMoveRate
    virtual void OnParam34(float previous) {}                 // DebugPitchSpeed
    virtual void OnParam35(float previous) {}                 // DebugRollSpeed
    virtual void OnParam36(float previous) {}                 // DebugAngleRate
    virtual void OnParam37(float previous) {}                 // DebugYawSpeed
    virtual void OnParam38(float previous) {}                 // LookUpFov
    virtual void OnParam39(const Vec2* previous) {}           // LookUpPitchRange
    virtual void OnParam40(float previous) {}                 // CenterRate
    virtual void OnParam41(float previous) {}                 // EyeRate
    virtual void OnParam42(const Vec2* previous) {}           // ZoomRange
    virtual void OnParam43(float previous) {}                 // DebugTrackDistance
    // Previous may be null. The slot also fires when the character tracked by the current preset
    // is being destroyed, so the pointer must not be kept.
    virtual void OnParam44(CharClient::CCharacter* previous) {}  // DebugTrackCharacter
    // By pointer, like the pairs, and valid only during the call.
    virtual void OnParam45(const MathRect* previous) {}       // DebugTrackFrame
    // The flag slots fire even when the bit keeps its value, so compare previous with the getter
    // to detect a real change.
    virtual void OnParam46(bool previous) {}                  // DebugCollision
    virtual void OnParam47(bool previous) {}                  // DebugWheelFov
    virtual void OnParam48(bool previous) {}                  // UseGameTime
    // The tweaker goes away: the listener leaves its list.
    virtual void OnTweakerUnregister() = 0;  // 49

protected:
    // Listeners are not owned through this type and cannot be deleted through it.
    ~ICameraTweakerNotify() = default;
};

}  // namespace WorldViewInt

// The tweaker as its interface (no check: null before CameraTweakerCreate).
WorldViewInt::ICameraTweaker* CameraSettings();

namespace WorldViewInt {

// A listener that keeps its registration in a flag bit: register once,
// unregister once, and leave when the tweaker goes away.
class CCameraTweakerListener : public ICameraTweakerNotify {
public:
    // Bit 0 of m_flags. A derived class that keeps its own bits in the same word must start at bit
    // 1.
    enum : uint32_t { BIT_CAMERA_TWEAKER_REGISTERED = 1u << 0 };

    // Tests the bit alone; the tweaker pointer is set and cleared together with it.
    bool IsTweakerRegistered() const { return (m_flags & BIT_CAMERA_TWEAKER_REGISTERED) != 0; }
    // Nothing when already registered or without a tweaker.
    void TweakerRegister(ICameraTweaker* tweaker = CameraSettings());
    // Leaves the tweaker it registered with; nothing when not registered.
    void TweakerUnregister();

    // Asserts the registered bit; unregisters and clears it.
    void OnTweakerUnregister() override;

protected:
    // Does not unregister. A derived listener must call TweakerUnregister before it goes away, or
    // the tweaker keeps a pointer to a dead object.
    ~CCameraTweakerListener() = default;

    // Open to derived classes, which must leave the registered bit alone: setting it by hand would
    // make TweakerUnregister call through a null pointer.
    uint32_t m_flags = 0;

private:
    // Set exactly while the registered bit is set, and not owned.
    ICameraTweaker* m_tweaker = nullptr;
};

// What the tuning asks of the game camera; the camera manager installs
// itself here while it exists.
class ICameraTweakerCamera {
public:
    // Rebuilds the controller of the current camera mode.
    virtual void RefreshController() = 0;
    // Keeps the camera distance at the same place within a new zoom range.
    virtual void ApplyZoomRange(const Vec2& range) = 0;

protected:
    // The tweaker code only borrows the camera, so it cannot be deleted through this interface.
    ~ICameraTweakerCamera() = default;
};

// Null to clear; independent of the tweaker's lifetime.
void CameraTweakerSetCamera(ICameraTweakerCamera* camera);
// Null while no camera is installed.
ICameraTweakerCamera* CameraTweakerGetCamera();

// The only implementation shown to the rest of the program through CameraSettings. It is also a
// character listener, which is how it learns that a tracked character is going away.
class CCameraTweaker final : public ICameraTweaker, public CharClient::ICharacterNotify {
public:
    // Gives the three presets the same defaults, so they differ only after a setter has changed
    // one of them.
    CCameraTweaker();
    // Tells every listener to leave first.
    ~CCameraTweaker();
    // Listeners and tracked characters hold the address of this object. A copy would carry the
    // same list and pointers without being known to any of them.
    CCameraTweaker(const CCameraTweaker&) = delete;
    CCameraTweaker& operator=(const CCameraTweaker&) = delete;

    // The preset record (tests and the options dialog read it whole).
    const CameraPreset& GetPresetRecord(int32_t preset) const;

    // Takes effect at once for later changes; the listener is not told the present values and must
    // read them itself.
    void RegisterNotify(ICameraTweakerNotify* notify) override;
    void UnregisterNotify(ICameraTweakerNotify* notify) override;

    // The getters below do no more than read the current record, so they are cheap and have no
    // side effects.
    float GetFocusHeightFactor() const override { return Current().focusHeightFactor; }
    float GetAirFocusRange() const override { return Current().airFocusRange; }
    float GetAirFocusBlend() const override { return Current().airFocusBlend; }
    int32_t GetDebugControllerType() const override { return Current().debugControllerType; }
    float GetDuelCenterBlend() const override { return Current().duelCenterBlend; }
    float GetDuelCenterRate() const override { return Current().duelCenterRate; }
    float GetDuelPitchHardSlack() const override { return Current().duelPitchHardSlack; }
    float GetDuelPitchSlackMax() const override { return Current().duelPitchSlackMax; }
    float GetDuelPitchSoftSlack() const override { return Current().duelPitchSoftSlack; }
    float GetDuelPitchSoftRate() const override { return Current().duelPitchSoftRate; }
    float GetDuelYawHardSlack() const override { return Current().duelYawHardSlack; }
    float GetDuelYawSlackMax() const override { return Current().duelYawSlackMax; }
    float GetDuelYawSoftSlack() const override { return Current().duelYawSoftSlack; }
    float GetDuelYawSoftRate() const override { return Current().duelYawSoftRate; }
    float GetFov() const override { return Current().fov; }
    // The range getters go through CopyOut, so the caller never gets a pointer into the record.
    Vec2* GetFovRange(Vec2* out) const override { return CopyOut(out, Current().fovRange); }
    float GetGamepadFollowCutoff() const override { return Current().gamepadFollowCutoff; }
    float GetGamepadPitchSpeed() const override { return Current().gamepadPitchSpeed; }
    float GetGamepadRecenterTime() const override { return Current().gamepadRecenterTime; }
    float GetGamepadFollowRate() const override { return Current().gamepadFollowRate; }
    float GetGamepadYawSpeed() const override { return Current().gamepadYawSpeed; }
    Vec2* GetMinipetZoomRange(Vec2* out) const override { return CopyOut(out, Current().minipetZoomRange); }
    float GetMinipetZoomFraction() const override { return Current().minipetZoomFraction; }
    float GetMinipetHeight() const override { return Current().minipetHeight; }
    float GetMinipetPitch() const override { return Current().minipetPitch; }
    float GetMinipetYawOffset() const override { return Current().minipetYawOffset; }
    Vec2* GetPitchRange(Vec2* out) const override { return CopyOut(out, Current().pitchRange); }
    int32_t GetPresetCount() const override { return CAMERA_TWEAKER_PRESETS; }
    // In the range 0 to 2, since the only write after construction is behind SetPreset's check.
    int32_t GetPreset() const override { return m_preset; }
    float GetRaceHeightScaleLarge() const override { return Current().raceHeightScaleLarge; }
    float GetRaceHeightScaleSmall() const override { return Current().raceHeightScaleSmall; }
    float GetDebugVerticalSpeed() const override { return Current().debugVerticalSpeed; }
    float GetDebugFovRate() const override { return Current().debugFovRate; }
    float GetDebugMoveSpeed() const override { return Current().debugMoveSpeed; }
    float GetDebugMoveRate() const override { return Current().debugMoveRate; }
    float GetDebugPitchSpeed() const override { return Current().debugPitchSpeed; }
    float GetDebugRollSpeed() const override { return Current().debugRollSpeed; }
    float GetDebugAngleRate() const override { return Current().debugAngleRate; }
    float GetDebugYawSpeed() const override { return Current().debugYawSpeed; }
    float GetLookUpFov() const override { return Current().lookUpFov; }
    Vec2* GetLookUpPitchRange(Vec2* out) const override { return CopyOut(out, Current().lookUpPitchRange); }
    Vec2* GetZoomRange(Vec2* out) const override { return CopyOut(out, Current().zoomRange); }
    float GetCenterRate() const override { return Current().centerRate; }
    float GetEyeRate() const override { return Current().eyeRate; }
    float GetDebugTrackDistance() const override { return Current().debugTrackDistance; }
    CharClient::CCharacter* GetDebugTrackCharacter() const override { return Current().debugTrackCharacter; }
    MathRect* GetDebugTrackFrame(MathRect* out) const override { return CopyOut(out, Current().debugTrackFrame); }
    // The three flags live in one word, so these go through TestFlag instead of reading a field of
    // their own.
    bool GetDebugCollision() const override { return TestFlag(CAMERA_TWEAKER_FLAG_DEBUG_COLLISION); }
    bool GetDebugWheelFov() const override { return TestFlag(CAMERA_TWEAKER_FLAG_DEBUG_WHEEL_FOV); }
    bool GetUseGameTime() const override { return TestFlag(CAMERA_TWEAKER_FLAG_USE_GAME_TIME); }
    float GetStereoSeparation() const override { return Current().stereoSeparation; }
    float GetStereoConvergence() const override { return Current().stereoConvergence; }
    float GetScreenshotTiles() const override { return Current().screenshotTiles; }

    // Passes the request on to the installed camera. The tweaker has no controller of its own.
    void RefreshController() override;

    // The setters change the current preset only. To edit another one, select it first with
    // SetPreset, which itself notifies.
    void SetFocusHeightFactor(float value) override;
    void SetAirFocusRange(float value) override;
    void SetAirFocusBlend(float value) override;
    void SetDebugControllerType(int32_t type) override;
    void SetDuelCenterBlend(float value) override;
    void SetDuelCenterRate(float value) override;
    void SetDuelPitchHardSlack(float value) override;
    void SetDuelPitchSlackMax(float value) override;
    void SetDuelPitchSoftSlack(float value) override;
    void SetDuelPitchSoftRate(float value) override;
    void SetDuelYawHardSlack(float value) override;
    void SetDuelYawSlackMax(float value) override;
    void SetDuelYawSoftSlack(float value) override;
    void SetDuelYawSoftRate(float value) override;
    void SetFov(float value) override;
    void SetFovRange(const Vec2& range) override;
    void SetGamepadFollowCutoff(float value) override;
    void SetGamepadPitchSpeed(float value) override;
    void SetGamepadRecenterTime(float value) override;
    void SetGamepadFollowRate(float value) override;
    void SetGamepadYawSpeed(float value) override;
    void SetMinipetZoomRange(const Vec2& range) override;
    void SetMinipetZoomFraction(float value) override;
    void SetMinipetHeight(float value) override;
    void SetMinipetPitch(float value) override;
    void SetMinipetYawOffset(float value) override;
    void SetPitchRange(const Vec2& range) override;
    // Changes which record the other members use; the records themselves keep their values, so
    // switching back restores the earlier numbers.
    void SetPreset(int32_t preset) override;
    void SetRaceHeightScaleLarge(float value) override;
    void SetRaceHeightScaleSmall(float value) override;
    void SetDebugVerticalSpeed(float value) override;
    void SetDebugFovRate(float value) override;
    void SetDebugMoveSpeed(float value) override;
    void SetDebugMoveRate(float value) override;
    void SetDebugPitchSpeed(float value) override;
    void SetDebugRollSpeed(float value) override;
    void SetDebugAngleRate(float value) override;
    void SetDebugYawSpeed(float value) override;
    void SetLookUpFov(float value) override;
    void SetLookUpPitchRange(const Vec2& range) override;
    void SetCenterRate(float value) override;
    void SetEyeRate(float value) override;
    void SetZoomRange(const Vec2& range) override;
    void SetDebugTrackDistance(float value) override;
    // Also keeps the tweaker's registration with the character in step: one registration per
    // tracked character, however many presets name it.
    void SetDebugTrackCharacter(CharClient::CCharacter* character) override;
    void SetDebugTrackFrame(const MathRect& frame) override;
    void SetDebugCollision(bool on) override;
    void SetDebugWheelFov(bool on) override;
    void SetUseGameTime(bool on) override;
    // Writes the field directly instead of through SetValue, because the listener interface has no
    // slot for it. The same holds for the next two.
    void SetStereoSeparation(float value) override { Current().stereoSeparation = value; }
    void SetStereoConvergence(float value) override { Current().stereoConvergence = value; }
    void SetScreenshotTiles(float value) override { Current().screenshotTiles = value; }

    // CharClient::ICharacterNotify: a tracked character goes away.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;

private:
    // Serves both Vec2 and MathRect. It writes through out without a test, so null is not allowed.
    template <class T>
    static T* CopyOut(T* out, const T& value) {
        *out = value;
        return out;
    }
    // The index is used unchecked. That holds because it starts at 0 and SetPreset refuses
    // anything outside the array.
    const CameraPreset& Current() const { return m_presets[m_preset]; }
    // The writable form used by the setters. A direct write through it reaches no listener.
    CameraPreset& Current() { return m_presets[m_preset]; }
    // Any nonzero result counts as set, so the bit's position does not matter: 4 & 4 is 4 and
    // becomes true.
    bool TestFlag(uint32_t bit) const { return (Current().flags & bit) != 0; }

    // Stores the value in the current preset and tells the listeners the
    // previous one (pairs and the frame by pointer).
    template <class T, class M>
    void SetValue(T CameraPreset::*field, const T& value, M notify);
    // The flag counterpart of SetValue. Both templates are defined in the source file, which works
    // because their callers are there too.
    template <class M>
    void SetFlag(uint32_t bit, bool on, M notify);
    // Decides when the tweaker may stop listening to a character. Clear or replace the slot in
    // question first, or the answer is still true.
    bool IsTracked(const CharClient::CCharacter* character) const;

    // Index of the record that getters and setters use.
    int32_t m_preset = 0;
    // Stored by value. A character pointer may appear in several records at once, and it has to be
    // cleared in all of them when the character goes.
    CameraPreset m_presets[CAMERA_TWEAKER_PRESETS];
    // Holds pointers to listeners it does not own, each at most once. The constructor gives it its
    // memory arena, and the destructor empties it.
    TTagList<ICameraTweakerNotify> m_notifyList;
};

}  // namespace WorldViewInt

// Asserts there is none yet, and keeps the first.
void CameraTweakerCreate();
// Asserts there is one.
void CameraTweakerDestroy();
