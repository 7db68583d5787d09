/*
 * Shows a map's floors as a column of diamond buttons in a square panel, with an icon beside the
 * floor the player is on. Init makes the buttons from floor ids; from then on floors are named by
 * id while positions go by button index, with IndexOf translating. A press travels from the button
 * to OnFloorButtonPressed, which selects the floor and tells the panel's own notify target.
 * Changes reported by the map layout context and the renderer manager update the panel without
 * telling that target. Geometry, drawing and hit tests are free functions that the frame classes
 * share.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapFloorChanger.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t FLOOR_CHANGER_CHILD_STYLE = 144;
// The player icon tells nobody anything: no notify target.
constexpr uint32_t FLOOR_CHANGER_ICON_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t FLOOR_CHANGER_BUTTON_MOUSE = 17;
constexpr uint32_t FLOOR_CHANGER_PLAYER_MOUSE = 16;
constexpr uint32_t FLOOR_CHANGER_ART_SHADER = 1;
constexpr uint32_t FLOOR_CHANGER_CHILD_TOOL_TIP = 0;
constexpr float FLOOR_CHANGER_RIGHT_MARGIN = 5;
constexpr float FLOOR_CHANGER_CENTRE_Y = 72;
// Smaller than a diamond's full height of 32, so neighbouring diamonds overlap.
constexpr float FLOOR_CHANGER_STEP = 17;
constexpr float FLOOR_CHANGER_DIAMOND_HALF_WIDTH = 26;
constexpr float FLOOR_CHANGER_DIAMOND_HALF_HEIGHT = 16;
constexpr float FLOOR_CHANGER_PLAYER_OFFSET = 8;
constexpr float FLOOR_CHANGER_OPACITY_OTHER = 0.5f;

void FloorChangerDrawArt(uint32_t frameId, uint32_t fileId, float side, const void* param, float opacity) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    // Opacity becomes the top byte of the colour: 0.5 gives lround(127.5) = 128, hence 0x80FFFFFF.
    // It must stay within 0 to 1, or the result no longer fits that byte.
    params.SetColor((uint32_t(std::lround(opacity * 255)) << 24) | 0xFFFFFF);
    UiArtDrawQuad(frameId, fileId, FLOOR_CHANGER_ART_SHADER, {side, side}, params,
                  {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
}

void FloorChangerAnswerSize(void* param, float side) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = side;
    msg->answer[1] = side;
}

bool FloorChangerIsButton0(const void* param) {
    return param && static_cast<const FrameMouseMsg*>(param)->button == 0;
}

}  // namespace

// The column is centred on FLOOR_CHANGER_CENTRE_Y, and a higher index gets a higher y. With three
// floors the button centres lie at 72 - 17, 72 and 72 + 17; with two, at 72 - 8.5 and 72 + 8.5.
// The count is halved as a float, or an odd count would sit off centre.
Vec2 FloorChangerButtonPos(uint32_t index, uint32_t count) {
    const float x = FLOOR_CHANGER_SIZE - FLOOR_CHANGER_RIGHT_MARGIN - FLOOR_CHANGER_BUTTON_SIZE;
    const float y = FLOOR_CHANGER_CENTRE_Y - FLOOR_CHANGER_BUTTON_SIZE / 2 +
                    FLOOR_CHANGER_STEP * (float(index) + 0.5f - float(count) / 2);
    return {x, y};
}

// The icon's right edge lies 26 - 8 = 18 units left of the button's centre, so it reaches 8 units
// past the diamond's left tip. Both are centred on the same height.
Vec2 FloorChangerPlayerIconPos(uint32_t index, uint32_t count) {
    const Vec2 button = FloorChangerButtonPos(index, count);
    return {button.x + FLOOR_CHANGER_BUTTON_SIZE / 2 - FLOOR_CHANGER_DIAMOND_HALF_WIDTH + FLOOR_CHANGER_PLAYER_OFFSET -
                FLOOR_CHANGER_PLAYER_ICON_SIZE,
            button.y + FLOOR_CHANGER_BUTTON_SIZE / 2 - FLOOR_CHANGER_PLAYER_ICON_SIZE / 2};
}

// x and y are relative to the button's frame. The last test is the diamond's sloping edge: 13
// units off centre in x allows dy below 16 - 13 * 16 / 26 = 8. Points exactly on the edge miss.
bool FloorChangerButtonHit(float x, float y) {
    const float dx = std::fabs(x - FLOOR_CHANGER_BUTTON_SIZE / 2);
    const float dy = std::fabs(y - FLOOR_CHANGER_BUTTON_SIZE / 2);
    return dx < FLOOR_CHANGER_DIAMOND_HALF_WIDTH && dy < FLOOR_CHANGER_DIAMOND_HALF_HEIGHT &&
           dy < FLOOR_CHANGER_DIAMOND_HALF_HEIGHT - dx * FLOOR_CHANGER_DIAMOND_HALF_HEIGHT / FLOOR_CHANGER_DIAMOND_HALF_WIDTH;
}

bool FloorChangerPlayerIconHit(float x, float y) {
    return std::fabs(x - FLOOR_CHANGER_PLAYER_ICON_SIZE / 2) < 7 && std::fabs(y - FLOOR_CHANGER_PLAYER_ICON_SIZE / 2) < 8;
}

namespace Ui {

namespace {

// A button holds its floor id and its selected and hovered state, but a press does not select it:
// it reports to the notify target, and the panel answers with SetSelected on its buttons.
class CFloorChangerFloorButton final : public TFrame<CFloorChangerFloorButton, IFloorChangerFloorButton> {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), FLOOR_CHANGER_BUTTON_MOUSE); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        FloorChangerDrawArt(ThisFrame(), m_hovered ? FLOOR_CHANGER_ART_BUTTON_HOVERED : FLOOR_CHANGER_ART_BUTTON,
                            FLOOR_CHANGER_BUTTON_SIZE, param, m_selected ? 1.0f : FLOOR_CHANGER_OPACITY_OTHER);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameHitTestMsg*>(param);
        if (msg->answer)
            *msg->answer = FloorChangerButtonHit(msg->x, msg->y);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (Notify* target = GetNotifyTarget(); target && FloorChangerIsButton0(param))
            target->OnFloorButtonPressed(this);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null param means the pointer has left the button.
        m_hovered = param != nullptr;
        Refresh();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        FloorChangerAnswerSize(param, FLOOR_CHANGER_BUTTON_SIZE);
    }

    void Init(uint32_t floorCount, bool selected, int32_t floorId) override {
        m_floorCount = floorCount;
        m_selected = selected;
        m_floorId = floorId;
        Refresh();
    }
    void SetSelected(bool selected) override {
        m_selected = selected;
        Refresh();
    }
    int32_t GetFloorId() const override { return m_floorId; }
    bool IsSelected() const override { return m_selected; }

private:
    // Init, SetSelected and hover changes all end here. The tip is a child under a fixed code, so
    // leaving can find and destroy it without a stored id.
    void Refresh() {
        FrameInvalidate(ThisFrame());
        if (!m_hovered) {
            if (const uint32_t tip = GetChildFrame(FLOOR_CHANGER_CHILD_TOOL_TIP))
                FrameDestroy(tip);
            return;
        }
        const Content::IMapLayoutContinentFloor* floor = MlConstGetFloor(m_floorId);
        // Both the floor and its text may be null; either case falls back to the formatted text
        // below.
        const char16_t* name = floor ? Content::ContentTextGet(floor->GetTextLabel()) : nullptr;
        CtlDialogCreateToolTipCoded(ThisFrame(), FLOOR_CHANGER_CHILD_TOOL_TIP,
                                    name ? name
                                         : TextFormat(FLOOR_CHANGER_TEXT_UNKNOWN_FLOOR, TEXT_PARAM_LITERAL1,
                                                      u"Unknown Floor", TEXT_PARAM_END));
    }

    uint32_t m_floorCount = 0;
    bool m_selected = false;
    bool m_hovered = false;
    int32_t m_floorId = 0;
};

class CFloorChangerPlayerIcon final : public TCtlInstance<CFloorChangerPlayerIcon> {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), FLOOR_CHANGER_PLAYER_MOUSE); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        FloorChangerDrawArt(ThisFrame(), FLOOR_CHANGER_ART_PLAYER, FLOOR_CHANGER_PLAYER_ICON_SIZE, param, 1);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameHitTestMsg*>(param);
        if (msg->answer)
            *msg->answer = FloorChangerPlayerIconHit(msg->x, msg->y);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            CtlDialogCreateToolTipCoded(ThisFrame(), FLOOR_CHANGER_CHILD_TOOL_TIP,
                                        TextGetCoded(FLOOR_CHANGER_TEXT_PLAYER));
        else if (const uint32_t tip = GetChildFrame(FLOOR_CHANGER_CHILD_TOOL_TIP))
            FrameDestroy(tip);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        FloorChangerAnswerSize(param, FLOOR_CHANGER_PLAYER_ICON_SIZE);
    }
};

// Listens to the layout context from creation to destruction, and to the renderer manager from
// Init until either side goes away. It owns neither.
class CFloorChanger final : public TFrame<CFloorChanger, IFloorChanger>,
                            public IFloorChangerFloorButtonNotify,
                            public MapLayoutClient::IContextNotify,
                            public WorldMapManagers::IRendererManagerNotify {
public:
    void OnCreate(const void*) {
        MlCliContextGet()->AddNotify(this);
        const uint32_t icon = FrameCreate(ThisFrame(), FLOOR_CHANGER_ICON_STYLE, FLOOR_CHANGER_CHILD_PLAYER_ICON,
                                          FloorChangerPlayerIconProc, nullptr);
        // The child code doubles as the layer, as it does for the buttons, so overlapping children
        // get distinct, fixed layers.
        FrameSetLayer(icon, FLOOR_CHANGER_CHILD_PLAYER_ICON);
    }
    ~CFloorChanger() {
        // Looked up with a null test, since the context may be gone by now, whereas OnCreate
        // counts on it being there.
        if (MapLayoutClient::IContext* layout = MlCliContextFind())
            layout->RemoveNotify(this);
        if (m_renderer)
            m_renderer->RemoveListener(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        FloorChangerDrawArt(ThisFrame(), FLOOR_CHANGER_ART_PANEL, FLOOR_CHANGER_SIZE, param, 1);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { Layout(); }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        FloorChangerAnswerSize(param, FLOOR_CHANGER_SIZE);
    }

    // Works once: with a renderer already set, or with a null renderer or floors, it returns
    // before changing anything. The selected and player floors are ids, not indices into floors.
    void Init(WorldMapManagers::IRendererManager* renderer, uint32_t count, const int32_t* floors,
              int32_t selectedFloor, int32_t playerFloor) override {
        ASSERTMSG(!m_renderer, "!m_renderer");
        ASSERTMSG(renderer, "renderer");
        ASSERTMSG(floors, "floors");
        if (m_renderer || !renderer || !floors)
            return;
        m_renderer = renderer;
        m_renderer->AddListener(this);
        if (count > FLOOR_CHANGER_BUTTONS_MAX) {
            LogMsg(LOG_SEVERITY_ERROR, "The floor changer shows the first %u of the map's %u floors.",
                   uint32_t(FLOOR_CHANGER_BUTTONS_MAX), count);
            count = FLOOR_CHANGER_BUTTONS_MAX;
        }
        // Set before the floors are selected and placed, since IndexOf and the selection loop run
        // up to m_count.
        m_count = count;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t code = FLOOR_CHANGER_CHILD_FIRST_BUTTON + i;
            // The target travels as an untyped pointer, so it is first cast to the exact base the
            // button expects; with several bases, that base's address can differ from this.
            const uint32_t button = FrameCreate(ThisFrame(), FLOOR_CHANGER_CHILD_STYLE, code,
                                                FloorChangerFloorButtonProc,
                                                static_cast<IFloorChangerFloorButtonNotify*>(this));
            FrameSetLayer(button, int32_t(code));
            if (IFloorChangerFloorButton* b = Button(i))
                b->Init(count, false, floors[i]);
        }
        // The buttons start unselected, and this call marks the right one.
        // FLOOR_CHANGER_FLOOR_NONE equals the initial m_selected and returns at once; another id
        // without a button asserts.
        SetSelectedFloor(selectedFloor);
        SetPlayerFloor(playerFloor);
        // Needed even after SetPlayerFloor, which places only the icon, and not even that when the
        // id is unchanged.
        Layout();
    }
    // Selects without telling the notify target. An id that no button has asserts and leaves the
    // old selection in place, which is why the callbacks below test IndexOf first.
    void SetSelectedFloor(int32_t floor) override {
        if (floor == m_selected)
            return;
        if (IndexOf(floor) == m_count) {
            ASSERT_ALWAYS("Tried to set floor index that does not exist for this control!");
            return;
        }
        m_selected = floor;
        for (uint32_t i = 0; i < m_count; ++i)
            if (IFloorChangerFloorButton* b = Button(i))
                b->SetSelected(b->GetFloorId() == floor);
    }
    void StepFloor(int32_t delta) override {
        // With no buttons, the clamp below would get an upper bound of -1 under its lower bound of
        // 0, which is undefined for std::clamp.
        if (!m_count)
            return;
        // The 64-bit sum cannot overflow for any delta. With four floors, index 1 and delta -5
        // clamp to 0, and index 3 and delta 1 stay at 3. With nothing selected IndexOf gives 4, so
        // delta -1 lands on the last floor.
        const int64_t index = std::clamp<int64_t>(int64_t(IndexOf(m_selected)) + delta, 0, int64_t(m_count) - 1);
        if (IFloorChangerFloorButton* b = Button(uint32_t(index)))
            SetSelectedFloor(b->GetFloorId());
    }
    void SetPlayerFloor(int32_t floor) override {
        if (floor == m_player)
            return;
        m_player = floor;
        PlacePlayerIcon();
    }
    int32_t GetSelectedFloor() const override { return m_selected; }
    int32_t GetPlayerFloor() const override { return m_player; }

    void OnFloorButtonPressed(IFloorChangerFloorButton* button) override {
        ASSERTMSG(button, "floorIcon");
        if (!button)
            return;
        // Selected first, so the target already sees the new floor through GetSelectedFloor. A
        // press on the floor already selected is still reported.
        SetSelectedFloor(button->GetFloorId());
        if (Notify* target = GetNotifyTarget())
            target->OnFloorChosen(button->GetFloorId());
    }

    // The player's floor is taken over even when it has no button, but the selection moves only to
    // a floor that has one and otherwise stays as it was.
    void OnMapChanged(int32_t, const uint64_t&, uint32_t) override {
        const int32_t floor = MlCliContextGet()->GetCurrentFloor();
        SetPlayerFloor(floor);
        if (IndexOf(floor) < m_count)
            SetSelectedFloor(floor);
    }

    // Another input changed the floor the map shows.
    void OnFloorChanged(int32_t, int32_t, int32_t newFloor) override {
        if (IndexOf(newFloor) < m_count)
            SetSelectedFloor(newFloor);
    }
    void OnRendererManagerDestroyed(WorldMapManagers::IRendererManager* manager) override {
        if (manager != m_renderer)
            return;
        m_renderer->RemoveListener(this);
        // Cleared so that the destructor does not call a manager that no longer exists.
        m_renderer = nullptr;
    }

private:
    IFloorChangerFloorButton* Button(uint32_t index) const {
        const uint32_t frame = GetChildFrame(FLOOR_CHANGER_CHILD_FIRST_BUTTON + index);
        return frame ? CtlInstanceFromFrame<IFloorChangerFloorButton>(frame) : nullptr;
    }
    // The button index of the floor; m_count when no button has it.
    uint32_t IndexOf(int32_t floor) const {
        // A linear search by id; should two buttons share an id, the lower index wins.
        for (uint32_t i = 0; i < m_count; ++i)
            if (IFloorChangerFloorButton* b = Button(i); b && b->GetFloorId() == floor)
                return i;
        return m_count;
    }
    void Layout() {
        for (uint32_t i = 0; i < m_count; ++i)
            if (const uint32_t b = GetChildFrame(FLOOR_CHANGER_CHILD_FIRST_BUTTON + i))
                FrameSetPosAndSize(b, FloorChangerButtonPos(i, m_count),
                                   {FLOOR_CHANGER_BUTTON_SIZE, FLOOR_CHANGER_BUTTON_SIZE});
        PlacePlayerIcon();
    }
    // Runs when the player's floor changes and at each layout. For a floor without a button
    // IndexOf gives m_count, so the icon stands one step beyond the last button.
    void PlacePlayerIcon() {
        if (const uint32_t icon = GetChildFrame(FLOOR_CHANGER_CHILD_PLAYER_ICON))
            FrameSetPosAndSize(icon, FloorChangerPlayerIconPos(IndexOf(m_player), m_count),
                               {FLOOR_CHANGER_PLAYER_ICON_SIZE, FLOOR_CHANGER_PLAYER_ICON_SIZE});
    }

    WorldMapManagers::IRendererManager* m_renderer = nullptr;
    int32_t m_selected = FLOOR_CHANGER_FLOOR_NONE;
    uint32_t m_count = 0;
    int32_t m_player = FLOOR_CHANGER_FLOOR_NONE;
};

}  // namespace

}  // namespace Ui

void FloorChangerProc(const FrameMsgHdr* hdr, void* param, void* out) { Ui::CFloorChanger::FrameProc(hdr, param, out); }

void FloorChangerFloorButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CFloorChangerFloorButton::FrameProc(hdr, param, out);
}

void FloorChangerPlayerIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CFloorChangerPlayerIcon::FrameProc(hdr, param, out);
}
