// The quick-launch tray's root: which rows of the button table it creates,
// their row from the left, and its natural size; and the buttons without
// badges (commerce, game menu, bug report).
#include "Game/Ui/Widgets/QuickLaunch/QuickLaunchTray.h"

#include "Engine/Text/Text.h"
#include "Game/Comm/CommCliHost.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Mission/MsCli.h"
#include "Game/Net/GcTrans.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"
#include "Game/View/ViewContext.h"
#include "Game/Wvw/Cli/WvwCliContext.h"

#include <algorithm>

namespace {

// The account kind that sees the world-versus-world rows everywhere.
constexpr uint32_t QUICK_LAUNCH_ACCOUNT_KIND_ALL_MAPS = 1;
constexpr uint32_t QUICK_LAUNCH_MAP_TYPE_EXCLUDED = 7;

// A scene kind without a case gives 0, and since the result is used as a mask, 0 hides every row:
// a tray created in such a scene holds no button.
uint32_t QuickLaunchSceneBit(uint32_t sceneKind) {
    switch (sceneKind) {
    case VIEW_CHAR_CREATE: return QUICK_LAUNCH_ROW_CHAR_CREATE;
    case VIEW_CHAR_SELECT: return QUICK_LAUNCH_ROW_CHAR_SELECT;
    case VIEW_GAMEPLAY: return QUICK_LAUNCH_ROW_GAMEPLAY;
    case VIEW_LOGIN: return QUICK_LAUNCH_ROW_LOGIN;
    default: return 0;
    }
}

}  // namespace

// The exclusions are tested before the scene bit, so a set scene bit cannot bring an excluded row
// back. Flags 0x90 in gameplay: 0x90 & 0x1A leaves 0x10, so the row is hidden although 0x80
// matches the scene.
bool QuickLaunchRowShown(uint32_t rowFlags, const QuickLaunchPlace& place) {
    if (rowFlags & QUICK_LAUNCH_ROW_NEVER)
        return false;
    // All three conditions must hold to hide the row. Flags 0x84 with account kind 0 on a loaded
    // map of type 5 are hidden; with account kind 1, or with no map loaded, the row goes on to the
    // scene bit.
    if ((rowFlags & QUICK_LAUNCH_ROW_WVW_MAPS_ONLY) && place.accountKind != QUICK_LAUNCH_ACCOUNT_KIND_ALL_MAPS &&
        place.mapLoaded && !WvwCliIsWvwMapType(place.mapType))
        return false;
    // Account kind 1 gives no exemption here, unlike the test above.
    if ((rowFlags & QUICK_LAUNCH_ROW_NOT_ON_MAP_TYPE_7) && place.mapLoaded &&
        place.mapType == QUICK_LAUNCH_MAP_TYPE_EXCLUDED)
        return false;
    return (rowFlags & QuickLaunchSceneBit(place.sceneKind)) != 0;
}

// Without a map the type is 0, which stands for nothing; readers must test mapLoaded first, as
// both map exclusions do.
QuickLaunchPlace QuickLaunchCurrentPlace() {
    const Content::IMapDef* map = MsCliGetMapDef();
    return {ViewGetSceneKind(), GcGetAccountKind(), map != nullptr, map ? map->GetMapType() : 0};
}

// The zero test has to precede the division. The result is an art id, with 0 meaning that no
// marker is wanted.
uint32_t QuickLaunchFullnessArt(uint32_t occupiedSlots, uint32_t totalSlots) {
    if (totalSlots == 0)
        return 0;
    // Both counts become floats first; an integer division would give 0 for every backpack that is
    // not yet full.
    const float fullness = float(occupiedSlots) / float(totalSlots);
    if (fullness < 0.9f)
        return 0;
    // More items than slots also count as full: 12 of 10 gives 1.2.
    return fullness < 1.0f ? QUICK_LAUNCH_ART_NEARLY_FULL : QUICK_LAUNCH_ART_FULL;
}

namespace Ui::QuickLaunch {

namespace {

struct TrayRow {
    uint32_t childCode;
    FFrameProc proc;
    uint32_t flags;
};

// Also the order from left to right.
constexpr TrayRow TRAY_ROWS[QUICK_LAUNCH_TRAY_ROWS] = {
    {QUICK_LAUNCH_CHILD_HERO, QuickLaunchBtnHeroProc, 0x80},
    {QUICK_LAUNCH_CHILD_INVENTORY, QuickLaunchBtnInventoryProc, 0x80},
    {QUICK_LAUNCH_CHILD_CONTACTS, QuickLaunchBtnContactsProc, 0xC0},
    {QUICK_LAUNCH_CHILD_MAIL, QuickLaunchBtnMailProc, 0x80},
    {QUICK_LAUNCH_CHILD_COMMERCE, QuickLaunchBtnCommerceProc, 0x80},
    {QUICK_LAUNCH_CHILD_MENU, QuickLaunchBtnMenuProc, 0x1C0},
    {QUICK_LAUNCH_CHILD_BUG_REPORT, QuickLaunchBtnBugReportProc, 0x80},
    {QUICK_LAUNCH_CHILD_HINTS, QuickLaunchBtnHintProc, 0x90},
};

// The rows are tested once, in OnCreate. Later messages find the buttons by child code and skip a
// row whose GetChildFrame gives 0, so sizing and measuring need no second look at the flags.
class CTrayFrame final : public TCtlInstance<CTrayFrame> {
public:
    void OnCreate(const void*) {
        const QuickLaunchPlace place = QuickLaunchCurrentPlace();
        for (const TrayRow& row : TRAY_ROWS)
            if (QuickLaunchRowShown(row.flags, place))
                FrameCreate(ThisFrame(), QUICK_LAUNCH_BUTTON_STYLE, row.childCode, row.proc, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // Each button is placed at the left of what remains and consumes its width from rest, so
        // the next one stands right beside it. The table's order therefore decides the layout, not
        // the child codes.
        FrameRect rest = {sized->x0, sized->y0, sized->x1, sized->y1};
        for (const TrayRow& row : TRAY_ROWS)
            if (const uint32_t button = GetChildFrame(row.childCode))
                FrameSetMargins(button, FRAME_MARGINS_CONSUME_X | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER,
                                &rest, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        // Widths add up and the tallest button gives the height. Seven buttons of 32 x 32 make 224
        // x 32; a tray without buttons answers 0 x 0.
        Vec2 size = {0, 0};
        for (const TrayRow& row : TRAY_ROWS)
            if (const uint32_t button = GetChildFrame(row.childCode)) {
                const Vec2 natural = FrameGetNativeSize(button);
                size.x += natural.x;
                size.y = std::max(size.y, natural.y);
            }
        QuickLaunchAnswerSize(param, size);
    }
};

class CBtnCommerce final : public TQlButton<CBtnCommerce> {
public:
    static constexpr ButtonSpec SPEC = QlSpec(0, QL_FACE_STYLE, 0, 157088, 157091, 157089, 157090, QL_TEXT_COMMERCE,
                                              QL_CONTROL_COMMERCE, false, QUICK_LAUNCH_ANCHOR_NONE);
    void OnCreate(const void*) { CreateFace(); }
    void OnClick() { UiDialogMgr()->ToggleCommerce(); }
};

// The login scene's menu names no key: the game's keys are not bound there.
class CBtnMenu final : public TQlButton<CBtnMenu> {
public:
    static constexpr ButtonSpec SPEC = QlSpec(0, QL_FACE_STYLE, 0, 157109, 157110, 157111, 157109, QL_TEXT_MENU,
                                              QL_CONTROL_MENU, false, QUICK_LAUNCH_ANCHOR_MENU);
    void OnCreate(const void*) {
        // The key replaces the one in the copied look only, so label and art stay those of SPEC in
        // both cases.
        CreateFace(nullptr, ViewGetSceneKind() == VIEW_LOGIN ? CTL_BTN_ICON_NO_KEY : SPEC.look.key);
    }
    void OnClick() { UiDialogMgr()->ToggleAccountDialog(); }
};

class CBtnBugReport final : public TQlButton<CBtnBugReport> {
public:
    static constexpr ButtonSpec SPEC =
        QlSpec(0, QL_FACE_STYLE_KEY_SHOWN, 0, 157082, 157084, 157083, 157082, QL_TEXT_LITERAL, CTL_BTN_ICON_NO_KEY,
               false, QUICK_LAUNCH_ANCHOR_NONE);
    void OnCreate(const void*) {
        // The label's text id merely shows its parameter, so the words must be formatted into a
        // coded label here; the look's label alone would lack them.
        CreateFace(TextFormat(QL_TEXT_LITERAL, TEXT_PARAM_LITERAL1, QL_BUG_REPORT_LABEL, TEXT_PARAM_END));
    }
    // This click goes to the communication host, not to the dialog manager, so it opens and does
    // not toggle.
    void OnClick() { CommCliHostGet()->OpenBugReport(); }
};

}  // namespace

}  // namespace Ui::QuickLaunch

void UiQuickLaunchTray(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CTrayFrame::FrameProc(hdr, param, out);
}

void QuickLaunchBtnCommerceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnCommerce::FrameProc(hdr, param, out);
}

void QuickLaunchBtnMenuProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnMenu::FrameProc(hdr, param, out);
}

void QuickLaunchBtnBugReportProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnBugReport::FrameProc(hdr, param, out);
}
