#pragma once
// The compass's disc: the off-screen picture (at most 256 x 256, never
// larger than the back buffer) that the render manager draws the map
// into, and the material of shader 24 that masks it to a disc with the
// compass mask. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class CIGrMaterial;
class CIGrTexture;
struct FramePaintMsg;

namespace Ui::WorldMapManagers {
class IRendererManager;
}

namespace Ui::Compass {

class CCompassDisc {
public:
    CCompassDisc() = default;
    ~CCompassDisc() { Release(); }
    CCompassDisc(const CCompassDisc&) = delete;
    CCompassDisc& operator=(const CCompassDisc&) = delete;

    // Makes the target and material again when the back buffer's size
    // changes what they must be; none without a device or back buffer.
    void Refresh();
    // The map into the target.
    void Render(WorldMapManagers::IRendererManager& manager) const;
    // The disc filling the frame's paint rectangle, the picture turned by
    // the map's rotation; the blank disc while there is no target.
    void Paint(uint32_t frameId, const FramePaintMsg& paint, float rotation) const;

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    void Release();

    CIGrTexture* m_target = nullptr;
    CIGrMaterial* m_material = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace Ui::Compass
