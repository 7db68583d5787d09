/*
 * Draws and runs the loot window's coins row. OnCreate takes the amount and the lootable from the
 * create record and builds the meter child. The size handlers then fit that child beside a fixed
 * square at the left, which the paint handler fills itself. A click only sends the request through
 * the lootable; the row is destroyed when OnLootableFinished names that same lootable. The row
 * listens to the loot context from constructor to destructor, so that context must be there at
 * both ends.
 */
#include "Game/Ui/Widgets/Loot/LootEntryCoins.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Loot/LootInt.h"

#include <algorithm>

namespace Ui::Loot {

namespace {

constexpr uint32_t LOOT_COINS_METER_STYLE = 304;
constexpr int32_t LOOT_COINS_METER_TEXT_STYLE = 4;
// The coin icon's edge inside its square.
constexpr float LOOT_COINS_ICON_INSET = 8;

}  // namespace

CEntryCoinsFrame::CEntryCoinsFrame() {
    LootCliContextGet()->AddNotify(this);
}

CEntryCoinsFrame::~CEntryCoinsFrame() {
    LootCliContextGet()->RemoveNotify(this);
}

void CEntryCoinsFrame::OnCreate(const LootEntryParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    m_coins = params->itemId;
    m_lootable = params->lootable;
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, LOOT_ROW_MOUSE);
    // The meter is optional: when FrameCreate gives 0 the messages are skipped, and the size
    // handlers look the child up again and cope without it.
    if (const uint32_t meter = FrameCreate(self, LOOT_COINS_METER_STYLE, LOOT_COINS_CHILD_METER, MoneyMeterProc, nullptr)) {
        FrameSendMsg(meter, MONEY_METER_MSG_SET_AMOUNT, &m_coins, nullptr);
        int32_t textStyle = LOOT_COINS_METER_TEXT_STYLE;
        FrameSendMsg(meter, MONEY_METER_MSG_SET_TEXT_STYLE, &textStyle, nullptr);
    }
}

void CEntryCoinsFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // m_lootable stays null if OnCreate had no record. The row is not hidden here; it stays up
    // until OnLootableFinished.
    if (!mouse || mouse->button != LOOT_MOUSE_BUTTON_FIRST || !m_lootable)
        return;
    AuPlayUiSound(LOOT_SOUND_PICKUP_COINS);
    m_lootable->Finish();
}

void CEntryCoinsFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Redrawn whether or not param is set, since the paint handler picks the background colour
    // from the hover state of that moment.
    FrameInvalidate(ThisFrame());
    if (param)
        LootIntShowCursor(ThisFrame(), &m_cursorSet);
}

// The background on layer 0, the coin square at the left on layer 2.
void CEntryCoinsFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    UiCommonDrawSolid(self, {paint->x0, paint->y0, paint->x1, paint->y1}, 0,
                      LootIntIsHovered(self) ? LOOT_ROW_COLOR_HOVER : LOOT_ROW_COLOR);
    // The 48 square is centred on the row's height and then inset by 8 on each edge. In a row from
    // 0 to 52 the middle is 26, the square runs from 2 to 50 and the colour fills 10 to 42.
    const float middle = (paint->y0 + paint->y1) / 2;
    const FrameRect icon = {paint->x0, middle - LOOT_COINS_ICON / 2, paint->x0 + LOOT_COINS_ICON,
                            middle + LOOT_COINS_ICON / 2};
    UiCommonDrawSolid(self,
                      UiRectInsetEdges(icon, LOOT_COINS_ICON_INSET, LOOT_COINS_ICON_INSET, LOOT_COINS_ICON_INSET,
                                       LOOT_COINS_ICON_INSET),
                      2, LOOT_COINS_ICON_COLOR);
}

void CEntryCoinsFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The left edge moves in by 2 + 48 = 50 to clear the icon; a row 200 wide leaves the meter 50
    // to 198.
    FrameRect rect = UiRectInsetEdges({0, 0, sized->width, sized->height}, LOOT_ROW_INSET + LOOT_COINS_ICON,
                                      LOOT_ROW_INSET, LOOT_ROW_INSET, LOOT_ROW_INSET);
    if (const uint32_t meter = GetChildFrame(LOOT_COINS_CHILD_METER))
        FrameSetMargins(meter, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
}

void CEntryCoinsFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float width = std::min(msg->maxWidth, LOOT_ROW_MAX_WIDTH);
    const uint32_t meter = GetChildFrame(LOOT_COINS_CHILD_METER);
    const float meterHeight = meter ? FrameGetNativeSizeFit(meter, {width, msg->maxHeight}).y : 0;
    msg->answer[0] = width;
    // The taller of meter and icon decides: a meter 20 high gives 48 + 4 = 52, and so does a
    // missing one.
    msg->answer[1] = std::max(meterHeight, LOOT_COINS_ICON) + 2 * LOOT_ROW_INSET;
}

void CEntryCoinsFrame::OnLootableFinished(LootClient::ILootable* lootable) {
    if (lootable == m_lootable)
        FrameDestroy(ThisFrame());
}

}  // namespace Ui::Loot

void LootEntryCoinsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Loot::CEntryCoinsFrame::FrameProc(hdr, param, out);
}
