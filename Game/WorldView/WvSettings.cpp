// The camera settings smoother.

#include "Game/WorldView/WvSettings.h"

#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"

namespace WorldViewInt {

namespace {

constexpr float kWvSettingsStartSmoothTime = 0.1f;
constexpr float kWvSettingsMinSmoothTime = 0.1f;
constexpr float kWvSettingsDegreesToRadians = 0.017453292f;

Vec2 WvSettingsTweakerZoomRange(const ICameraTweaker& tweaker) {
    Vec2 range;
    // The range is copied through the returned pointer before the local goes out of scope.
    return *tweaker.GetZoomRange(&range);
}

}  // namespace

CCameraSettings::CCameraSettings() = default;

CCameraSettings::~CCameraSettings() {
    // Ends the registration made in Start, so that the tweaker is not left with a destroyed
    // listener.
    TweakerUnregister();
}

void CCameraSettings::Start() {
    const ICameraTweaker* tweaker = CameraSettings();
    m_fov.smoothTime = kWvSettingsStartSmoothTime;
    m_zoomRange.smoothTime = kWvSettingsStartSmoothTime;
    // Without a tweaker the values and targets stay as they were, but the motion is still stopped
    // and the listener registered.
    if (tweaker) {
        m_fov.value = m_fov.target = tweaker->GetFov();
        m_zoomRange.value = m_zoomRange.target = WvSettingsTweakerZoomRange(*tweaker);
    }
    m_fov.velocity = 0.0f;
    m_zoomRange.velocity = {};
    TweakerRegister();
}

void CCameraSettings::Advance(float gameSeconds) {
    MathSmoothDamp(&m_fov, gameSeconds);
    MathSmoothDampVec2(&m_zoomRange, gameSeconds);
    // The smoothing runs even without a camera, so a camera that appears later gets the current
    // range.
    if (ICameraTweakerCamera* camera = CameraTweakerGetCamera())
        camera->ApplyZoomRange(m_zoomRange.value);
}

void CCameraSettings::SetCameraDef(const Content::ICameraDef* def) {
    // Compared by pointer: setting the same definition again does not read its fields anew.
    if (def == m_cameraDef)
        return;
    m_cameraDef = def;
    if (def) {
        // Milliseconds to seconds: 2000 gives 2.0, while 50 gives 0.05 and is raised to 0.1.
        // Values and velocities are left alone, so a glide under way bends toward the new target
        // without a jump.
        const float seconds = float(Time64Get(def->GetTimeTransition())) / 1000.0f;
        const float smoothTime = MathMax(seconds, kWvSettingsMinSmoothTime);
        const Content::ContentFloat2 distance = def->GetDistance();
        m_fov.smoothTime = smoothTime;
        m_zoomRange.smoothTime = smoothTime;
        m_fov.target = def->GetFov() * kWvSettingsDegreesToRadians;
        m_zoomRange.target = {distance.v[0], distance.v[1]};
        return;
    }
    // The smooth times of the last definition stay, so the way back takes as long as the way in.
    if (const ICameraTweaker* tweaker = CameraSettings()) {
        m_fov.target = tweaker->GetFov();
        m_zoomRange.target = WvSettingsTweakerZoomRange(*tweaker);
    }
}

void CCameraSettings::OnParam14(float) {
    // A change made while a definition is set is not lost: clearing the definition reads the
    // tweaker again.
    if (m_cameraDef || !CameraSettings())
        return;
    m_fov.value = m_fov.target = CameraSettings()->GetFov();
    m_fov.velocity = 0.0f;
}

void CCameraSettings::OnParam42(const Vec2*) {
    if (m_cameraDef || !CameraSettings())
        return;
    m_zoomRange.value = m_zoomRange.target = WvSettingsTweakerZoomRange(*CameraSettings());
    m_zoomRange.velocity = {};
}

}  // namespace WorldViewInt
