// The rig's two views: the current one with shakes, ground, collision and
// the water plane rule, and the target one; a degenerate view leaves the
// snapshot as it was.

#include "Game/WorldView/WvCamera.h"

#include "Core/Common/Assert.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvCameraMath.h"

namespace WorldViewInt::Camera {

namespace {

// Compared with squared lengths, so two points less than 0.01 apart count as one.
constexpr float WV_VIEW_MIN_SQ = 0.0001f;
// The center keeps this far off the water plane on its side, and the eyes
// stay on that side of the plane at half the distance.
constexpr float WV_VIEW_PLANE_CENTER = 20.0f;
constexpr float WV_VIEW_PLANE_EYE = 10.0f;
constexpr float WV_VIEW_PLANE_BLEND = 5.0f;

struct WvViewPoints {
    Vec3 center;
    Vec3 eye;
    Vec3 reverseEye;
};

// The comparisons are phrased so that a NaN fails them, which rejects a fov that is not a number
// as well as one out of range.
bool WvViewValid(const CameraView& view) {
    return view.fov >= CAMERA_FOV_MIN && view.fov <= CAMERA_FOV_MAX &&
           MathLengthSq(view.center - view.reverseEye) >= WV_VIEW_MIN_SQ &&
           MathLengthSq(view.up) >= WV_VIEW_MIN_SQ && MathLengthSq(view.center - view.eye) >= WV_VIEW_MIN_SQ;
}

// The eye moved to where the segment from the center crosses z = planeZ.
void WvViewClipToPlane(const Vec3& center, float planeZ, Vec3* eye) {
    const float dz = eye->z - center.z;
    // A level segment has no single crossing, and the return avoids a division by zero.
    if (dz == 0.0f)
        return;
    const float m = (planeZ - center.z) / dz;
    // Only a plane strictly between the two points moves the eye. Center z = -20, eye z = 10 and a
    // plane at -10 give m = 10 / 30, so the eye ends a third of the way out.
    if (m > 0.0f && m < 1.0f)
        *eye = center + (*eye - center) * m;
}

// The points shifted to one side of the plane (side -1 above, +1 below).
WvViewPoints WvViewPlaneSide(const WvViewPoints& in, float side) {
    WvViewPoints out = in;
    const float target = side * WV_VIEW_PLANE_CENTER;
    // The shift only pushes away from the plane. For side -1 a center at -5 moves by -15, while
    // one at -100 gives min(80, 0) = 0 and stays.
    const float shift = side < 0.0f ? MathMin(target - in.center.z, 0.0f) : MathMax(target - in.center.z, 0.0f);
    out.center.z += shift;
    out.eye.z += shift;
    out.reverseEye.z += shift;
    // The clip must follow the shift: the center is then at least 20 off on its side, so an eye
    // beyond the plane at 10 is pulled in along its own line of sight.
    WvViewClipToPlane(out.center, side * WV_VIEW_PLANE_EYE, &out.eye);
    WvViewClipToPlane(out.center, side * WV_VIEW_PLANE_EYE, &out.reverseEye);
    return out;
}

void WvViewOutput(const CameraView& snapshot, bool reverse, CameraViewOut* out) {
    out->eye = reverse ? snapshot.reverseEye : snapshot.eye;
    out->up = reverse ? snapshot.reverseUp : snapshot.up;
    out->center = snapshot.center;
    out->fov = snapshot.fov;
}

}  // namespace

void CCamera::KeepOffPlane(Vec3* center, Vec3* eye, Vec3* reverseEye) {
    const WvViewPoints in = {*center, *eye, *reverseEye};
    // Gives 0 for z up to 0 and 1 from z = 5. Between them both answers are mixed, so the view
    // slides instead of jumping as the center crosses: z = 2 gives s = 0.4 and a center at -20 +
    // 0.4 * 40 = -4.
    const float s = MathSaturate(center->z / WV_VIEW_PLANE_BLEND);
    WvViewPoints out;
    if (s == 0.0f) {
        out = WvViewPlaneSide(in, -1.0f);
    } else if (s == 1.0f) {
        out = WvViewPlaneSide(in, 1.0f);
    } else {
        const WvViewPoints above = WvViewPlaneSide(in, -1.0f), below = WvViewPlaneSide(in, 1.0f);
        out = {MathLerp(above.center, below.center, s), MathLerp(above.eye, below.eye, s),
               MathLerp(above.reverseEye, below.reverseEye, s)};
    }
    *center = out.center;
    *eye = out.eye;
    *reverseEye = out.reverseEye;
}

bool CCamera::ToolView(CameraViewOut* out) {
    return World()->GetToolView(&out->eye, &out->center, &out->up, &out->fov);
}

// The snapshot belongs to the caller and carries the last good view from call to call. While the
// map tool's camera drives, out is filled from it and the snapshot is not touched.
void CCamera::GetView(const CameraViewContext& context, bool useReverse, CameraView* snapshot,
                      CameraViewOut* out) {
    ASSERTMSG(snapshot, "snapshot");
    ASSERTMSG(out, "center");
    if (!snapshot || !out || ToolView(out))
        return;
    const bool reverse = useReverse && context.reverse;
    // The reverse eye and reverse up come before the plain ones here; they share a type, so a swap
    // would compile unnoticed.
    CameraView view = {m_center, m_reverseEye, m_eye, m_fov, m_reverseUp, m_up};
    const Vec2 o = context.shakeOffset;
    if (PrefGetFlag(PREF_FLAG_CAMERA_SHAKE) && !TestFlags(CAMERA_FLAG_PINNED) && (o.x != 0.0f || o.y != 0.0f)) {
        const Vec3& up = reverse ? view.reverseUp : view.up;
        // The offset lies in the plane of the shown view's screen, x along right and y along up.
        // The center and both eyes get the same offset, so the viewing directions do not change.
        const Vec3 right = MathCross(up, MathNormalizeSafe(view.center - (reverse ? view.reverseEye : view.eye), 1e-6f));
        const Vec3 offset = right * o.x + up * o.y;
        view.center = view.center + offset;
        view.eye = view.eye + offset;
        view.reverseEye = view.reverseEye + offset;
    }
    // The ground rule runs before collision so that the sweep ends at the corrected eye.
    if (TestFlags(CAMERA_FLAG_ABOVE_GROUND)) {
        KeepAboveGround(&view.eye);
        KeepAboveGround(&view.reverseEye);
    }
    if (TestFlags(CAMERA_FLAG_COLLIDE)) {
        view.eye = CollideEye(view.center, view.eye);
        view.reverseEye = CollideEye(view.center, view.reverseEye);
    }
    if (!context.planeRuleOff)
        KeepOffPlane(&view.center, &view.eye, &view.reverseEye);
    if (WvViewValid(view))
        *snapshot = view;
    // Read from the snapshot rather than from view, so a rejected view shows the last good one.
    WvViewOutput(*snapshot, reverse, out);
}

// Builds the view from the target values alone, with no shake, ground, collision or plane step,
// but with the same validity test and snapshot rule as GetView.
void CCamera::GetTargetView(const CameraViewContext& context, bool useReverse, CameraView* snapshot,
                            CameraViewOut* out) {
    ASSERTMSG(snapshot, "snapshot");
    ASSERTMSG(out, "center");
    if (!snapshot || !out || ToolView(out))
        return;
    const CameraView view = {m_centerTarget, m_reverseEyeTarget, m_eyeTarget, m_fovTarget, m_reverseUpTarget,
                             m_upTarget};
    if (WvViewValid(view))
        *snapshot = view;
    WvViewOutput(*snapshot, useReverse && context.reverse, out);
}

}  // namespace WorldViewInt::Camera
