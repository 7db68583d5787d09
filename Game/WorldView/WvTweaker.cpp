// The camera tweaker: three presets of camera parameters and their
// listeners.

#include "Game/WorldView/WvTweaker.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Char/Cli/ChCliCharacter.h"

#include <new>
#include <type_traits>

namespace {

// Null outside the span from CameraTweakerCreate to CameraTweakerDestroy. It keeps the concrete
// type because the destroy step runs the destructor by hand and frees this same address, while
// CameraSettings hands out only the interface.
WorldViewInt::CCameraTweaker* s_cameraTweaker = nullptr;
// Not owned. It is set and cleared only through CameraTweakerSetCamera, so whoever installs a
// camera must clear it before that camera dies, or RefreshController would call a dead object.
WorldViewInt::ICameraTweakerCamera* s_cameraTweakerCamera = nullptr;

// The tweaker's allocation category.
constexpr unsigned kWvTweakerMemCategory = 128;

}  // namespace

// Converts the concrete pointer to its interface, and null stays null. Callers that may run before
// creation or after destruction must test the result.
WorldViewInt::ICameraTweaker* CameraSettings() {
    return s_cameraTweaker;
}

void CameraTweakerCreate() {
    ASSERTMSG(s_cameraTweaker == nullptr, "s_cameraTweaker == NULL");
    // Where the assertion does not stop the program, a second call returns here. Replacing the
    // pointer would leak the first tweaker together with its listener registrations.
    if (s_cameraTweaker)
        return;
    using WorldViewInt::CCameraTweaker;
    // Raw memory comes from the engine's allocator with the size and alignment of the concrete
    // class. The object is then built in place, which is why destruction takes two steps: an
    // explicit destructor call and MemFree.
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(CCameraTweaker), alignof(CCameraTweaker), false, __FILE__,
                            __LINE__, kWvTweakerMemCategory, 0);
    s_cameraTweaker = new (memory) CCameraTweaker();
}

void CameraTweakerDestroy() {
    ASSERTMSG(s_cameraTweaker != nullptr, "s_cameraTweaker != NULL");
    if (!s_cameraTweaker)
        return;
    // The listeners leave through CameraSettings while it still answers.
    s_cameraTweaker->~CCameraTweaker();
    MemFree(s_cameraTweaker);
    // From here CameraSettings answers null again, and a later CameraTweakerCreate can build a new
    // tweaker. Clearing this before the destructor ran would hide the tweaker from listeners that
    // look it up while leaving.
    s_cameraTweaker = nullptr;
}

namespace WorldViewInt {

// Builds the record by value, so each caller gets its own copy to change. The angles are radians:
// the fov of 1.308997 is 75 degrees, and its range runs from 1 to 179 degrees.
CameraPreset CameraPresetDefaults() {
    // Zeroes the whole record first, so a field added later without a line below starts at 0
    // instead of an indeterminate value.
    CameraPreset preset = {};
    // With no bit set, debug collision, the wheel's view angle and game time all start switched
    // off.
    preset.flags = 0;
    preset.focusHeightFactor = 0.8f;
    preset.airFocusRange = 300.0f;
    preset.airFocusBlend = 0.5f;
    preset.debugControllerType = CAMERA_DEBUG_TRAVEL;
    preset.fov = 1.308997f;
    preset.fovRange = {0.0174533f, 3.124139f};
    preset.debugVerticalSpeed = 100.0f;
    preset.debugFovRate = 1.0f;
    preset.debugMoveSpeed = 200.0f;
    preset.debugMoveRate = 0.5f;
    preset.debugPitchSpeed = 0.1570796f;
    preset.debugRollSpeed = 0.1047198f;
    preset.debugAngleRate = 1.0f;
    preset.debugYawSpeed = 0.1570796f;
    preset.debugTrackDistance = 300.0f;
    preset.debugTrackCharacter = nullptr;
    preset.debugTrackFrame = {-1.0f, -1.0f, 1.0f, 1.0f};
    preset.duelCenterBlend = 0.0f;
    preset.duelCenterRate = 5.0f;
    // The duel slacks are the same for pitch and yaw: 9 degrees hard (0.1570796), 20 degrees at
    // most (0.3490658) and 7 degrees soft (0.122173).
    preset.duelPitchHardSlack = 0.1570796f;
    preset.duelPitchSlackMax = 0.3490658f;
    preset.duelPitchSoftSlack = 0.122173f;
    preset.duelPitchSoftRate = 1.0f;
    preset.duelYawHardSlack = 0.1570796f;
    preset.duelYawSlackMax = 0.3490658f;
    preset.duelYawSoftSlack = 0.122173f;
    preset.duelYawSoftRate = 1.0f;
    preset.gamepadRecenterTime = 0.4f;
    preset.gamepadFollowRate = 2.0f;
    // 170 degrees; the two speeds below are 90 and 60 degrees per second.
    preset.gamepadFollowCutoff = 2.96706f;
    preset.gamepadYawSpeed = 1.570796f;
    preset.gamepadPitchSpeed = 1.047198f;
    preset.minipetZoomRange = {75.0f, 450.0f};
    preset.minipetZoomFraction = 1.0f;
    preset.minipetHeight = 50.0f;
    preset.minipetPitch = -0.5235988f;
    preset.minipetYawOffset = 1.570796f;
    // Symmetric limits of 72 degrees down and up.
    preset.pitchRange = {-1.256637f, 1.256637f};
    preset.raceHeightScaleLarge = 1.5f;
    preset.raceHeightScaleSmall = 0.7f;
    preset.lookUpFov = 1.570796f;
    // 48 to 64 degrees, with the smaller value first as in the other ranges.
    preset.lookUpPitchRange = {0.8377581f, 1.117011f};
    preset.centerRate = 10.0f;
    preset.eyeRate = 10.0f;
    preset.zoomRange = {75.0f, 450.0f};
    preset.stereoSeparation = 1.2f;
    preset.stereoConvergence = 0.7f;
    // Kept as a float although it counts tiles; truncated to 4 per side, it gives 4 x 4 = 16
    // tiles.
    preset.screenshotTiles = 4.0f;
    return preset;
}

// The newest call wins: installing a second camera replaces the first, and a null from either
// one's teardown clears whatever is installed at that time.
void CameraTweakerSetCamera(ICameraTweakerCamera* camera) {
    s_cameraTweakerCamera = camera;
}

ICameraTweakerCamera* CameraTweakerGetCamera() {
    return s_cameraTweakerCamera;
}

// The default argument is evaluated at each call, so a call made before the tweaker exists passes
// null, changes nothing and can simply be repeated later.
void CCameraTweakerListener::TweakerRegister(ICameraTweaker* tweaker) {
    if (IsTweakerRegistered() || !tweaker)
        return;
    tweaker->RegisterNotify(this);
    // Remembered so that unregistering reaches the same tweaker, whatever CameraSettings returns
    // by then.
    m_tweaker = tweaker;
    m_flags |= BIT_CAMERA_TWEAKER_REGISTERED;
}

void CCameraTweakerListener::TweakerUnregister() {
    if (!IsTweakerRegistered())
        return;
    // Must come before the pointer is cleared, since the call goes through it. The tweaker's
    // destructor also gets here by way of OnTweakerUnregister, while its list is still alive.
    m_tweaker->UnregisterNotify(this);
    m_tweaker = nullptr;
    m_flags &= ~BIT_CAMERA_TWEAKER_REGISTERED;
}

// Called from the tweaker's destructor. Leaving the list here is what lets that destructor find it
// empty afterwards.
void CCameraTweakerListener::OnTweakerUnregister() {
    ASSERTMSG(IsTweakerRegistered(), "m_flags.TestBit(BIT_CAMERA_TWEAKER_REGISTERED)");
    TweakerUnregister();
}

// The plain fields of the records have no initialisers, so the loop must fill all three before a
// getter can be used. Preset 0 is current at first.
CCameraTweaker::CCameraTweaker() : m_notifyList(MEM_ARENA_DEFAULT) {
    for (CameraPreset& preset : m_presets)
        preset = CameraPresetDefaults();
}

CCameraTweaker::~CCameraTweaker() {
    // A CCameraTweakerListener removes itself from this list inside the callback, so ForEach has
    // to cope with the entry it is visiting being taken out.
    m_notifyList.ForEach([](ICameraTweakerNotify* notify) { notify->OnTweakerUnregister(); });
    // A listener that overrides OnTweakerUnregister without unregistering trips this. Where
    // execution goes on, the loop below drops the leftover entries.
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Head().IsValid()");
    while (m_notifyList.Head())
        m_notifyList.Remove(m_notifyList.Head());
    // Tracked characters would otherwise call a tweaker that is gone.
    for (CameraPreset& preset : m_presets) {
        CharClient::CCharacter* character = preset.debugTrackCharacter;
        // The slot is cleared before IsTracked is asked, so only the last preset that tracks a
        // character removes the listener. If presets 0 and 2 share one, preset 0 finds it still
        // tracked and preset 2 makes the single RemoveNotify call.
        preset.debugTrackCharacter = nullptr;
        if (character && !IsTracked(character))
            character->RemoveNotify(this);
    }
}

// Returns a reference into the live array, so later setter calls show through it, and it must not
// be kept past the tweaker's life.
const CameraPreset& CCameraTweaker::GetPresetRecord(int32_t preset) const {
    ASSERTMSG(preset >= 0 && preset < CAMERA_TWEAKER_PRESETS, "preset < CAMERA_TWEAKER_PRESETS");
    // An index out of range, such as 3 or -1, falls back to the current preset. That index is
    // itself in range because SetPreset refuses any other.
    return m_presets[preset >= 0 && preset < CAMERA_TWEAKER_PRESETS ? preset : m_preset];
}

// The list holds a listener once, so one change does not reach it twice. Only the pointer is kept:
// the listener must unregister before it is destroyed.
void CCameraTweaker::RegisterNotify(ICameraTweakerNotify* notify) {
    ASSERTMSG(!m_notifyList.Contains(notify), "!iter.IsValid()");
    m_notifyList.AddUnique(notify);
}

void CCameraTweaker::UnregisterNotify(ICameraTweakerNotify* notify) {
    // The removal stands outside the assertion, so it does not depend on the macro evaluating its
    // argument.
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

// Does nothing while no camera is installed. Besides outside callers, SetDebugControllerType and
// SetPreset use it when the debug controller kind changes.
void CCameraTweaker::RefreshController() {
    if (s_cameraTweakerCamera)
        s_cameraTweakerCamera->RefreshController();
}

// Shared body of the plain setters. The member pointer selects the field and the notify pointer
// its slot; M is deduced because the slots take different argument types.
template <class T, class M>
void CCameraTweaker::SetValue(T CameraPreset::*field, const T& value, M notify) {
    // Copied before the write, since the listeners get the old value after the new one is already
    // in place. For Vec2 and MathRect they receive a pointer to this local, which ends with the
    // call.
    const T previous = Current().*field;
    Current().*field = value;
    if constexpr (std::is_class_v<T>)
        m_notifyList.NotifyAll(notify, &previous);
    else
        m_notifyList.NotifyAll(notify, previous);
}

// Flags share one word, so they cannot go through a member pointer as SetValue does.
template <class M>
void CCameraTweaker::SetFlag(uint32_t bit, bool on, M notify) {
    const bool previous = TestFlag(bit);
    // Touches only the given bit. With flags at 1, switching on bit 4 gives 5, and switching it
    // off again gives 1.
    Current().flags = on ? Current().flags | bit : Current().flags & ~bit;
    m_notifyList.NotifyAll(notify, previous);
}

// Scans all presets, not just the current one. Callers check for null first, because a null
// argument would match any preset that tracks nobody.
bool CCameraTweaker::IsTracked(const CharClient::CCharacter* character) const {
    for (const CameraPreset& preset : m_presets) {
        if (preset.debugTrackCharacter == character)
            return true;
    }
    return false;
}

// The plain setters store what they are given without clamping or comparing. When a listener runs,
// the getter already returns the new value.
void CCameraTweaker::SetFocusHeightFactor(float value) {
    SetValue(&CameraPreset::focusHeightFactor, value, &ICameraTweakerNotify::OnParam0);
}
void CCameraTweaker::SetAirFocusRange(float value) {
    SetValue(&CameraPreset::airFocusRange, value, &ICameraTweakerNotify::OnParam1);
}
void CCameraTweaker::SetAirFocusBlend(float value) {
    SetValue(&CameraPreset::airFocusBlend, value, &ICameraTweakerNotify::OnParam2);
}

void CCameraTweaker::SetDebugControllerType(int32_t type) {
    const int32_t previous = GetDebugControllerType();
    // An equal kind returns early, which spares a needless rebuild of the controller.
    if (type == previous)
        return;
    Current().debugControllerType = type;
    // Runs after the store, so the camera can read the new kind from the tweaker, and before the
    // notification, so listeners find the rebuild already requested.
    RefreshController();
    m_notifyList.NotifyAll(&ICameraTweakerNotify::OnParam3, previous);
}

void CCameraTweaker::SetDuelCenterBlend(float value) {
    SetValue(&CameraPreset::duelCenterBlend, value, &ICameraTweakerNotify::OnParam4);
}
void CCameraTweaker::SetDuelCenterRate(float value) {
    SetValue(&CameraPreset::duelCenterRate, value, &ICameraTweakerNotify::OnParam5);
}
void CCameraTweaker::SetDuelPitchHardSlack(float value) {
    SetValue(&CameraPreset::duelPitchHardSlack, value, &ICameraTweakerNotify::OnParam6);
}
void CCameraTweaker::SetDuelPitchSlackMax(float value) {
    SetValue(&CameraPreset::duelPitchSlackMax, value, &ICameraTweakerNotify::OnParam7);
}
void CCameraTweaker::SetDuelPitchSoftSlack(float value) {
    SetValue(&CameraPreset::duelPitchSoftSlack, value, &ICameraTweakerNotify::OnParam8);
}
void CCameraTweaker::SetDuelPitchSoftRate(float value) {
    SetValue(&CameraPreset::duelPitchSoftRate, value, &ICameraTweakerNotify::OnParam9);
}
void CCameraTweaker::SetDuelYawHardSlack(float value) {
    SetValue(&CameraPreset::duelYawHardSlack, value, &ICameraTweakerNotify::OnParam10);
}
void CCameraTweaker::SetDuelYawSlackMax(float value) {
    SetValue(&CameraPreset::duelYawSlackMax, value, &ICameraTweakerNotify::OnParam11);
}
void CCameraTweaker::SetDuelYawSoftSlack(float value) {
    SetValue(&CameraPreset::duelYawSoftSlack, value, &ICameraTweakerNotify::OnParam12);
}
void CCameraTweaker::SetDuelYawSoftRate(float value) {
    SetValue(&CameraPreset::duelYawSoftRate, value, &ICameraTweakerNotify::OnParam13);
}
void CCameraTweaker::SetFov(float value) {
    SetValue(&CameraPreset::fov, value, &ICameraTweakerNotify::OnParam14);
}
// Nothing checks that the two limits are in order. Listeners get the old pair by pointer.
void CCameraTweaker::SetFovRange(const Vec2& range) {
    SetValue(&CameraPreset::fovRange, range, &ICameraTweakerNotify::OnParam15);
}
void CCameraTweaker::SetGamepadFollowCutoff(float value) {
    SetValue(&CameraPreset::gamepadFollowCutoff, value, &ICameraTweakerNotify::OnParam16);
}
void CCameraTweaker::SetGamepadPitchSpeed(float value) {
    SetValue(&CameraPreset::gamepadPitchSpeed, value, &ICameraTweakerNotify::OnParam17);
}
void CCameraTweaker::SetGamepadRecenterTime(float value) {
    SetValue(&CameraPreset::gamepadRecenterTime, value, &ICameraTweakerNotify::OnParam18);
}
void CCameraTweaker::SetGamepadFollowRate(float value) {
    SetValue(&CameraPreset::gamepadFollowRate, value, &ICameraTweakerNotify::OnParam19);
}
void CCameraTweaker::SetGamepadYawSpeed(float value) {
    SetValue(&CameraPreset::gamepadYawSpeed, value, &ICameraTweakerNotify::OnParam20);
}
void CCameraTweaker::SetMinipetZoomRange(const Vec2& range) {
    SetValue(&CameraPreset::minipetZoomRange, range, &ICameraTweakerNotify::OnParam21);
}
void CCameraTweaker::SetMinipetZoomFraction(float value) {
    SetValue(&CameraPreset::minipetZoomFraction, value, &ICameraTweakerNotify::OnParam22);
}
void CCameraTweaker::SetMinipetHeight(float value) {
    SetValue(&CameraPreset::minipetHeight, value, &ICameraTweakerNotify::OnParam23);
}
void CCameraTweaker::SetMinipetPitch(float value) {
    SetValue(&CameraPreset::minipetPitch, value, &ICameraTweakerNotify::OnParam24);
}
void CCameraTweaker::SetMinipetYawOffset(float value) {
    SetValue(&CameraPreset::minipetYawOffset, value, &ICameraTweakerNotify::OnParam25);
}
void CCameraTweaker::SetPitchRange(const Vec2& range) {
    SetValue(&CameraPreset::pitchRange, range, &ICameraTweakerNotify::OnParam26);
}

// Swaps the whole parameter set by changing one index. Listeners hear only OnParam27, not one slot
// per differing field, so they must read again whatever they cache.
void CCameraTweaker::SetPreset(int32_t preset) {
    const bool known = preset >= 0 && preset < CAMERA_TWEAKER_PRESETS;
    ASSERTMSG(known, "preset < CAMERA_TWEAKER_PRESETS");
    if (!known)
        return;
    const int32_t previous = m_preset;
    m_preset = preset;
    // Rebuilds only when the two presets name different debug controllers. Going from preset 0 to
    // 1 with kind 2 in both just sends OnParam27 with 0, and choosing the current preset again
    // notifies too.
    if (m_presets[preset].debugControllerType != m_presets[previous].debugControllerType)
        RefreshController();
    m_notifyList.NotifyAll(&ICameraTweakerNotify::OnParam27, previous);
}

void CCameraTweaker::SetRaceHeightScaleLarge(float value) {
    SetValue(&CameraPreset::raceHeightScaleLarge, value, &ICameraTweakerNotify::OnParam28);
}
void CCameraTweaker::SetRaceHeightScaleSmall(float value) {
    SetValue(&CameraPreset::raceHeightScaleSmall, value, &ICameraTweakerNotify::OnParam29);
}
void CCameraTweaker::SetDebugVerticalSpeed(float value) {
    SetValue(&CameraPreset::debugVerticalSpeed, value, &ICameraTweakerNotify::OnParam30);
}
void CCameraTweaker::SetDebugFovRate(float value) {
    SetValue(&CameraPreset::debugFovRate, value, &ICameraTweakerNotify::OnParam31);
}
void CCameraTweaker::SetDebugMoveSpeed(float value) {
    SetValue(&CameraPreset::debugMoveSpeed, value, &ICameraTweakerNotify::OnParam32);
}
void CCameraTweaker::SetDebugMoveRate(float value) {
    SetValue(&CameraPreset::debugMoveRate, value, &ICameraTweakerNotify::OnParam33);
}
void CCameraTweaker::SetDebugPitchSpeed(float value) {
    SetValue(&CameraPreset::debugPitchSpeed, value, &ICameraTweakerNotify::OnParam34);
}
void CCameraTweaker::SetDebugRollSpeed(float value) {
    SetValue(&CameraPreset::debugRollSpeed, value, &ICameraTweakerNotify::OnParam35);
}
void CCameraTweaker::SetDebugAngleRate(float value) {
    SetValue(&CameraPreset::debugAngleRate, value, &ICameraTweakerNotify::OnParam36);
}
void CCameraTweaker::SetDebugYawSpeed(float value) {
    SetValue(&CameraPreset::debugYawSpeed, value, &ICameraTweakerNotify::OnParam37);
}
void CCameraTweaker::SetLookUpFov(float value) {
    SetValue(&CameraPreset::lookUpFov, value, &ICameraTweakerNotify::OnParam38);
}
void CCameraTweaker::SetLookUpPitchRange(const Vec2& range) {
    SetValue(&CameraPreset::lookUpPitchRange, range, &ICameraTweakerNotify::OnParam39);
}
void CCameraTweaker::SetCenterRate(float value) {
    SetValue(&CameraPreset::centerRate, value, &ICameraTweakerNotify::OnParam40);
}
void CCameraTweaker::SetEyeRate(float value) {
    SetValue(&CameraPreset::eyeRate, value, &ICameraTweakerNotify::OnParam41);
}
// Stores the pair and notifies; the installed camera's ApplyZoomRange is not called from here.
void CCameraTweaker::SetZoomRange(const Vec2& range) {
    SetValue(&CameraPreset::zoomRange, range, &ICameraTweakerNotify::OnParam42);
}
void CCameraTweaker::SetDebugTrackDistance(float value) {
    SetValue(&CameraPreset::debugTrackDistance, value, &ICameraTweakerNotify::OnParam43);
}

// The tweaker listens to every character a preset tracks, once, for as long
// as any preset tracks it.
void CCameraTweaker::SetDebugTrackCharacter(CharClient::CCharacter* character) {
    CharClient::CCharacter* previous = GetDebugTrackCharacter();
    if (character == previous)
        return;
    // Stored before the checks below, so that IsTracked(previous) tells whether another preset
    // still needs the old character.
    Current().debugTrackCharacter = character;
    if (previous && !IsTracked(previous))
        previous->RemoveNotify(this);
    // Another preset may already track this character, in which case the tweaker is listening to
    // it and must not be added a second time.
    if (character && !character->HasNotify(this))
        character->AddNotify(this);
    m_notifyList.NotifyAll(&ICameraTweakerNotify::OnParam44, previous);
}

void CCameraTweaker::SetDebugTrackFrame(const MathRect& frame) {
    SetValue(&CameraPreset::debugTrackFrame, frame, &ICameraTweakerNotify::OnParam45);
}
void CCameraTweaker::SetDebugCollision(bool on) {
    SetFlag(CAMERA_TWEAKER_FLAG_DEBUG_COLLISION, on, &ICameraTweakerNotify::OnParam46);
}
void CCameraTweaker::SetDebugWheelFov(bool on) {
    SetFlag(CAMERA_TWEAKER_FLAG_DEBUG_WHEEL_FOV, on, &ICameraTweakerNotify::OnParam47);
}
void CCameraTweaker::SetUseGameTime(bool on) {
    SetFlag(CAMERA_TWEAKER_FLAG_USE_GAME_TIME, on, &ICameraTweakerNotify::OnParam48);
}

// Clears the character from all presets, since a switch to another preset would otherwise bring
// back a dead pointer.
void CCameraTweaker::OnCharacterDestroyed(CharClient::CCharacter* character) {
    for (int32_t preset = 0; preset < CAMERA_TWEAKER_PRESETS; ++preset) {
        if (m_presets[preset].debugTrackCharacter != character)
            continue;
        m_presets[preset].debugTrackCharacter = nullptr;
        // Only the current preset is visible through the getters, so clearing the others stays
        // silent. Listeners receive the leaving character as the previous value while
        // GetDebugTrackCharacter already returns null.
        if (preset == m_preset)
            m_notifyList.NotifyAll(&ICameraTweakerNotify::OnParam44, character);
    }
    // The character is still asked and called here, so this callback must arrive while it can
    // answer.
    if (character->HasNotify(this))
        character->RemoveNotify(this);
}

}  // namespace WorldViewInt
