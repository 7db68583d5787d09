#pragma once
// Debug material sets: what the draw path draws instead of a submodel's own
// material in the device's debug modes (docs/debug-modes.md). A set holds
// one to four material slots made from the built-in debug packs; the
// device keeps two sets (primary and secondary) of the current mode and
// lets the primary one rewrite clears. Client context thread only.

#include "Core/Common/RefObject.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMemObject.h"

#include <cstdint>

enum : uint32_t {
    GR_DEBUG_MODE_OFF = 0,
    GR_DEBUG_MODE_PERF_HUD = 1,
    GR_DEBUG_MODE_OVERDRAW = 2,
    GR_DEBUG_MODE_OVERDRAW_WIREFRAME = 3,
    GR_DEBUG_MODE_UNTEXTURED = 4,
    GR_DEBUG_MODE_CATEGORIES = 5,
    GR_DEBUG_MODE_TEXEL_DENSITY = 6,
    GR_DEBUG_MODE_MODEL_COLOR = 7,  // 7 to 10 draw alike
    GR_DEBUG_MAX_SLOTS = 4,
    GR_DEBUG_OVERDRAW_CLEAR_COLOR = 0x00000080,  // ARGB
};

// The kinds a set is asked with: geosets and dynamic vertex sets.
enum : uint32_t {
    GR_DEBUG_KIND_GEOSET = 0,
    GR_DEBUG_KIND_DYNASET = 1,
};

// The category colours (ARGB), by slot.
inline constexpr uint32_t GR_DEBUG_CATEGORY_COLORS[GR_DEBUG_MAX_SLOTS] = {0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF,
                                                                        0xFFFF00FF};

struct GrDebugSlot {
    CIGrMaterial* m_material;  // one reference
    int32_t collageId;
    int32_t shaderId;
    uint32_t shaderFlags;
    uint32_t materialFlags;
};

class CIGrDebug : public CRefObject, public CGrMemObject {
public:
    // Replaces the four values by those of the slot this set chooses for
    // them; a slot without a material asserts and changes nothing.
    virtual void GetDebugMaterial(uint32_t kind, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                                  uint32_t* materialFlags) const = 0;

    uint32_t OverdrawMark() const { return m_overdraw; }
    uint32_t SlotCount() const { return m_slotCount; }
    const GrDebugSlot& Slot(uint32_t index) const { return m_slot[index]; }

protected:
    CIGrDebug(uint32_t overdraw, uint32_t slotCount);
    ~CIGrDebug() override;

    // A material of the pack over the texture (none when null) with the
    // material flags; its draw values are read at once.
    void FillSlot(uint32_t index, const GrMaterialPackBytes& pack, CIGrTexture* texture, uint32_t materialFlags);
    void UseSlot(uint32_t index, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                 uint32_t* materialFlags) const;

private:
    uint32_t m_overdraw;
    uint32_t m_slotCount;
    GrDebugSlot m_slot[GR_DEBUG_MAX_SLOTS] = {};
};

// Slot 0 without and slot 1 with GR_MATERIAL_NO_CULL, chosen by that flag
// of the submodel's material.
class CIGrDebugOverdraw : public CIGrDebug {
public:
    CIGrDebugOverdraw();
    void GetDebugMaterial(uint32_t kind, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                          uint32_t* materialFlags) const override;

protected:
    explicit CIGrDebugOverdraw(const GrMaterialPackBytes& pack);
};

class CIGrDebugOverdrawWireframe final : public CIGrDebugOverdraw {
public:
    CIGrDebugOverdrawWireframe();
};

// One colour texture per slot: 3 for depth-sorted materials, 2 for
// translucent shaders, 1 for dynamic vertex sets, 0 for the rest.
class CIGrDebugCategories final : public CIGrDebug {
public:
    explicit CIGrDebugCategories(bool primary);
    void GetDebugMaterial(uint32_t kind, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                          uint32_t* materialFlags) const override;
};

// One slot, always used.
class CIGrDebugOneSlot : public CIGrDebug {
public:
    void GetDebugMaterial(uint32_t kind, int32_t* shaderId, uint32_t* shaderFlags, int32_t* collageId,
                          uint32_t* materialFlags) const override;

protected:
    explicit CIGrDebugOneSlot(const GrMaterialPackBytes& pack);
};

class CIGrDebugUntextured final : public CIGrDebugOneSlot {
public:
    CIGrDebugUntextured();
};

class CIGrDebugTexelDensity final : public CIGrDebugOneSlot {
public:
    CIGrDebugTexelDensity();
};

class CIGrDebugModelColor final : public CIGrDebugOneSlot {
public:
    explicit CIGrDebugModelColor(bool primary);
};

// The sets of a mode with one reference per output: one object for both
// in modes 2, 3, 4 and 6, two in 5 and 7 to 10, none in 0, 1 and past the
// modes. Queues the performance HUD on for mode 1, off for any other.
void GrDebugSetMode(uint32_t mode, CIGrDebug** primary, CIGrDebug** secondary);
// Null is ignored.
void GrDebugRelease(CIGrDebug* set);
// An overdraw set makes every clear clear the colour, to
// GR_DEBUG_OVERDRAW_CLEAR_COLOR.
void GrDebugAdjustClear(const CIGrDebug* set, uint32_t* clearFlags, uint32_t* color);
