/*
 * Shows a map's baked shadows through a window texture that covers part of the shadow map and
 * follows the view, with a near shadow pass at the qualities that ask for one. Advance drives each
 * frame: it makes a missing window, moves it through PlaceWindow when the view's footprint has
 * left it, sets the shader constants and then renders the near shadows. The tile cache holds the
 * compressed tiles and fills the window's pages. The near pass relies on the depth range that
 * PlaceWindow left behind.
 */
#pragma once
// The shadow module's object (Engine/Map/Shadow/Shadow.h).

#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/Shadow/Shadow.h"
#include "Engine/Map/Shadow/ShadowFormat.h"
#include "Engine/Map/Shadow/ShadowView.h"
#include "Engine/Map/Shadow/Windows/WinShadowTiles.h"
#include "Engine/Map/Shadow/Windows/WinTexture2dWindow.h"

class CIGrCamera;
class CIGrTexture;

class CShadow final : public TRefCounted<IShadowContext> {
public:
    explicit CShadow(NMap::IMap* map);
    ~CShadow() override;

    // IMapShadow: Advance is the per-frame update, GetScale the map's
    // terrain view distance times the near shadow scale, RenderEnd nothing.
    void Advance(CIGrCamera* camera) override;
    float GetScale() override;
    void RenderEnd() override {}
    void ApplyPrefs() override;

    uint32_t LoadShadows(IPackFile* packFile) override;
    uint32_t SaveShadows(IPackFile* writer) override;
    void SetScene(CIGrScene* scene) override;

    // For tests and tools.
    const ShadowRect& WindowRect() const { return m_windowRect; }
    GrTexWindowPage WindowOrigin() const { return m_windowOrigin; }
    uint32_t WindowSize() const { return m_windowSize; }
    const ShadowTileRange& DepthRange() const { return m_depthRange; }
    IGrTexture2dWindow* Window() const { return m_window; }
    const CShadowTileCache& Tiles() const { return m_tiles; }
    // A width of 0 stands for no baked shadows; Advance tests the same field before it touches the
    // window.
    bool HasShadowMap() const { return m_shadowDims[0] != 0; }
    float NearShadowScale() const { return m_shadowScale; }

private:
    CIGrTexture* WhiteTexture();
    void ReleaseWindow();
    void CreateWindow();
    void SetWindowSize(uint32_t size);
    void TakeChunk(const PackMapShadow& chunk);
    // The per-frame steps.
    void PlaceWindow(const ShadowRect& footprint, ShadowSample eye);
    void SetBakedConstants(float fraction);
    void RenderNearShadows(CIGrCamera* camera, const Vec3& apex);

    ShadowRect m_windowRect = {0, 0, 0, 0};
    CIGrCamera* m_shadowCamera = nullptr;
    float m_shadowScale = 0.0f;
    // Refreshed only when the window moves, so it can describe tiles round an earlier eye.
    ShadowTileRange m_depthRange = {0.0f, 0.0f};
    NMap::IMap* m_map;
    float m_s[2] = {};
    float m_t[2] = {};
    float m_u[2] = {};
    float m_nearSoftness = 0.0f;
    uint32_t m_quality = 0;
    CIGrTexture* m_whiteTexture = nullptr;
    int32_t m_shadowDims[2] = {0, 0};
    Vec3 m_shadowDir = {};
    Vec3 m_shadowEye = {};
    Vec3 m_shadowUp = {};
    CIGrTexture* m_windowTexture = nullptr;
    uint32_t m_windowSize = 0;
    // In pages, not samples; (-1, -1) means not placed yet and makes the next Advance place the
    // window.
    GrTexWindowPage m_windowOrigin = {-1, -1};
    CShadowTileCache m_tiles;
    IGrTexture2dWindow* m_window = nullptr;
    float m_worldToShadow[16] = {};
};
