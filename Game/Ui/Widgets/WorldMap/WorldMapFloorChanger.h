#pragma once
// The world map's floor changer: a 128 x 128 panel with one diamond button
// per floor of the map (children 1..n, floor list entry i as child i + 1),
// the floor the map shows at full opacity and the others at half, and a
// small marker (child 7) beside the floor the player stands on. A click
// asks the map to show that floor (IFloorChangerNotify); the panel follows
// the renderer manager when something else changes the shown floor and the
// map layout when the player changes floor. docs/world-map-frame.md.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::WorldMapManagers {
class IRendererManager;
}

// The panel's art (archive file ids).
enum : uint32_t {
    FLOOR_CHANGER_ART_PANEL = 16935356,           // 128 x 128
    FLOOR_CHANGER_ART_BUTTON = 16935355,          // 64 x 64, the diamond
    FLOOR_CHANGER_ART_BUTTON_HOVERED = 16935354,  // 64 x 64
    FLOOR_CHANGER_ART_PLAYER = 16935357,          // 32 x 32
};

enum : uint32_t {
    FLOOR_CHANGER_CHILD_FIRST_BUTTON = 1,
    FLOOR_CHANGER_CHILD_PLAYER_ICON = 7,
    // The buttons' codes end below the player icon's.
    FLOOR_CHANGER_BUTTONS_MAX = FLOOR_CHANGER_CHILD_PLAYER_ICON - FLOOR_CHANGER_CHILD_FIRST_BUTTON,
    FLOOR_CHANGER_TEXT_UNKNOWN_FLOOR = 49787,
    FLOOR_CHANGER_TEXT_PLAYER = 178585,
};
inline constexpr int32_t FLOOR_CHANGER_FLOOR_NONE = 0x7FFFFFFF;
inline constexpr float FLOOR_CHANGER_SIZE = 128;
inline constexpr float FLOOR_CHANGER_BUTTON_SIZE = 64;
inline constexpr float FLOOR_CHANGER_PLAYER_ICON_SIZE = 32;

// Where (panel units, y up from the panel's bottom) floor button i of n
// and the player icon beside button index b of n lie: their bottom-left
// corners.
Vec2 FloorChangerButtonPos(uint32_t index, uint32_t count);
Vec2 FloorChangerPlayerIconPos(uint32_t index, uint32_t count);
// Whether a point of a button (a diamond 52 wide and 32 high about its
// centre) or of the player icon lies inside.
bool FloorChangerButtonHit(float x, float y);
bool FloorChangerPlayerIconHit(float x, float y);

namespace Ui {

class IFloorChangerNotify {
public:
    virtual void OnFloorChosen(int32_t floor) = 0;

protected:
    ~IFloorChangerNotify() = default;
};

class IFloorChanger {
public:
    using Notify = IFloorChangerNotify;
    // floors: the map's floor list of count entries (at most
    // FLOOR_CHANGER_BUTTONS_MAX get a button).
    virtual void Init(WorldMapManagers::IRendererManager* renderer, uint32_t count, const int32_t* floors,
                      int32_t selectedFloor, int32_t playerFloor) = 0;
    virtual void SetSelectedFloor(int32_t floor) = 0;
    virtual void StepFloor(int32_t delta) = 0;
    virtual void SetPlayerFloor(int32_t floor) = 0;
    virtual int32_t GetSelectedFloor() const = 0;
    virtual int32_t GetPlayerFloor() const = 0;

protected:
    ~IFloorChanger() = default;
};

class IFloorChangerFloorButton;

class IFloorChangerFloorButtonNotify {
public:
    virtual void OnFloorButtonPressed(IFloorChangerFloorButton* button) = 0;

protected:
    ~IFloorChangerFloorButtonNotify() = default;
};

class IFloorChangerFloorButton {
public:
    using Notify = IFloorChangerFloorButtonNotify;
    virtual void Init(uint32_t floorCount, bool selected, int32_t floorId) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual int32_t GetFloorId() const = 0;
    virtual bool IsSelected() const = 0;

protected:
    ~IFloorChangerFloorButton() = default;
};

}  // namespace Ui

void FloorChangerProc(const FrameMsgHdr* hdr, void* param, void* out);
void FloorChangerFloorButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
void FloorChangerPlayerIconProc(const FrameMsgHdr* hdr, void* param, void* out);
