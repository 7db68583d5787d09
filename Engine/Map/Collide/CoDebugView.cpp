/*
 * Keeps a list of debug markers and draws them, along with the camera, into an optional debug
 * model. Step drives it: it moves the view's clock on, draws the markers and drops the expired
 * ones. Without a model the drawing is skipped, but the clock and the expiry still run.
 */
#include "Engine/Map/Collide/CoDebugView.h"

#include "Engine/Gr/GrDebugModel.h"

#include <algorithm>

namespace MapCollide {

namespace {

constexpr float kCoDebugStarSize = 1.5f;
constexpr float kCoDebugCameraLength = 1.0f;

}  // namespace

CCollideDebugView::CCollideDebugView(IGrDebugModel* model) : m_model(model) {
    if (m_model)
        m_model->AddRef();
}

CCollideDebugView::~CCollideDebugView() {
    m_markers.clear();
    if (m_model) {
        // Others may hold the model too, so the lines drawn into it are cleared before this
        // reference is given up.
        m_model->Clear();
        m_model->Release();
    }
}

// Serving the world's contents or writing them to a file would need a
// debugger; there is none, so no mode can be switched on.
uint32_t CCollideDebugView::Enable(uint32_t, CPhysWorld*, void*) {
    return 0;
}

uint32_t CCollideDebugView::StartCapture(const char16_t*, CPhysWorld* world, void* navigationWorld) {
    return Enable(DEBUG_VIEW_CAPTURE, world, navigationWorld);
}

uint32_t CCollideDebugView::StartServer(uint32_t, CPhysWorld* world, void* navigationWorld) {
    return Enable(DEBUG_VIEW_SERVE, world, navigationWorld);
}

void CCollideDebugView::EndCapture() {
    Disable(DEBUG_VIEW_CAPTURE);
}

void CCollideDebugView::EndServer() {
    Disable(DEBUG_VIEW_SERVE);
}

uint32_t CCollideDebugView::Disable(uint32_t bits) {
    // All or nothing: with only timer capture (4) on, asking to disable 5 answers 0 and leaves the
    // 4 set.
    if ((m_modeBits & bits) != bits)
        return 0;
    m_modeBits &= ~bits;
    return 1;
}

void CCollideDebugView::SetTimerCapture(bool on) {
    // Sets the bit directly, without going through Enable, so this is the one mode that can be on.
    m_modeBits = on ? (m_modeBits | DEBUG_VIEW_TIMER_CAPTURE) : (m_modeBits & ~DEBUG_VIEW_TIMER_CAPTURE);
}

void CCollideDebugView::ShowCamera(const Vec3& from, const Vec3& to, const Vec3& up) {
    if (!m_model)
        return;
    m_model->DrawLine(from, to, 0xFFFFFF00u);
    m_model->DrawLine(from, from + up * kCoDebugCameraLength, 0xFF00FFFFu);
}

void CCollideDebugView::AddMarker(const CollideDebugMarker& marker) {
    m_markers.push_back(marker);
}

void CCollideDebugView::RemoveMarkers(uint32_t id) {
    if (id == 0) {
        m_markers.clear();
        return;
    }
    m_markers.erase(std::remove_if(m_markers.begin(), m_markers.end(),
                                   [id](const CollideDebugMarker& m) { return m.id == id; }),
                    m_markers.end());
}

void CCollideDebugView::DrawMarker(const CollideDebugMarker& marker) {
    if (!m_model)
        return;
    if (marker.type == DEBUG_MARKER_LINE) {
        m_model->DrawLine(marker.first, marker.second, marker.colour);
        return;
    }
    // Each line runs 1.5 to both sides of the point, so a star is 3 across on each axis.
    for (const Vec3 axis : {Vec3{kCoDebugStarSize, 0, 0}, Vec3{0, kCoDebugStarSize, 0}, Vec3{0, 0, kCoDebugStarSize}})
        m_model->DrawLine(marker.first - axis, marker.first + axis, marker.colour);
}

// Expiry is a point on this clock, not a duration: a marker meant to last 2 seconds needs
// GetElapsed() + 2. Drawing before removing lets a marker that is already due appear once.
void CCollideDebugView::Step(float seconds) {
    m_elapsed += seconds;
    for (const CollideDebugMarker& marker : m_markers)
        DrawMarker(marker);
    m_markers.erase(std::remove_if(m_markers.begin(), m_markers.end(),
                                   [this](const CollideDebugMarker& m) { return m.expiry <= m_elapsed; }),
                    m_markers.end());
}

}  // namespace MapCollide
