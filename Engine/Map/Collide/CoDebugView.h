#pragma once
// The scene's collision debug view: timed debug markers (stars and lines)
// and the player camera, drawn into a debug model. There is no visual
// debugger behind it: enabling a mode answers 0, and neither a capture file
// nor a network connection is ever opened.

#include "Core/Basics/Math.h"

#include <cstdint>
#include <vector>

class CPhysWorld;
class IGrDebugModel;

namespace MapCollide {

enum EDebugMarkerType : uint32_t { DEBUG_MARKER_STAR = 0, DEBUG_MARKER_LINE = 1 };

enum : uint32_t {
    DEBUG_VIEW_CAPTURE = 1,
    DEBUG_VIEW_SERVE = 2,
    DEBUG_VIEW_TIMER_CAPTURE = 4,
};

struct CollideDebugMarker {
    uint32_t type;
    uint32_t id;
    uint32_t colour;
    Vec3 first;
    Vec3 second;
    float expiry;  // seconds of the view's elapsed time
};

class CCollideDebugView {
public:
    // The model (may be null) takes a reference.
    explicit CCollideDebugView(IGrDebugModel* model = nullptr);
    ~CCollideDebugView();
    CCollideDebugView(const CCollideDebugView&) = delete;
    CCollideDebugView& operator=(const CCollideDebugView&) = delete;

    // Always 0: no debugger exists to serve or capture.
    uint32_t Enable(uint32_t modeBit, CPhysWorld* world, void* navigationWorld);
    uint32_t StartCapture(const char16_t* fileName, CPhysWorld* world, void* navigationWorld);
    uint32_t StartServer(uint32_t port, CPhysWorld* world, void* navigationWorld);
    void EndCapture();
    void EndServer();
    // 0 unless every bit is on; then clears them and answers 1.
    uint32_t Disable(uint32_t bits);
    void SetTimerCapture(bool on);
    uint32_t GetModeBits() const { return m_modeBits; }

    // The camera as three lines from the eye when a model is given.
    void ShowCamera(const Vec3& from, const Vec3& to, const Vec3& up);
    void AddMarker(const CollideDebugMarker& marker);
    // Id 0 removes all.
    void RemoveMarkers(uint32_t id);
    // Draws every marker, then drops those whose expiry is at or below the
    // elapsed time.
    void Step(float seconds);
    const std::vector<CollideDebugMarker>& GetMarkers() const { return m_markers; }
    float GetElapsed() const { return m_elapsed; }

private:
    void DrawMarker(const CollideDebugMarker& marker);

    std::vector<CollideDebugMarker> m_markers;
    IGrDebugModel* m_model;
    uint32_t m_modeBits = 0;
    float m_elapsed = 0.0f;
};

}  // namespace MapCollide
