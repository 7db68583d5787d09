/*
 * Splits an amount of copper into coins and shows each coin as a text child with an icon child
 * beside it. The meter keeps no copy of the amount: SetAmount writes it into the numbers' texts
 * and the children's visibility, and the layout and natural-size handlers read those back. The
 * coin icons are frames of their own that draw nothing until a message gives them a type. A small
 * helper holds the tool-tip text and switches the frame's mouse input with it. The currency labels
 * take their behaviour from the count meter base and add only an icon and, for one, a colour.
 */
#include "Game/Ui/Widgets/Common/MoneyMeter.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Widgets/Common/CountMeterBase.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint32_t MONEY_METER_CHILD_STYLE = 0x30;
constexpr uint32_t MONEY_METER_MOUSE_OVER = 16;
constexpr uint32_t MONEY_METER_ICON_SHADER = 1;
// Maps a coin index to an icon type, because the two are numbered differently: coin 0 is gold but
// icon type 0 is copper. Sending the coin index itself as the type would give gold the copper art.
constexpr uint32_t MONEY_METER_ICON_TYPES[MONEY_METER_COINS] = {MONEY_METER_ICON_GOLD, MONEY_METER_ICON_SILVER,
                                                                MONEY_METER_ICON_COPPER};

class CMoneyMeter final : public TCtlInstance<CMoneyMeter> {
public:
    // A null amount counts as 0. The children must all exist before SetAmount runs at the end,
    // since it finds them by their child codes.
    void OnCreate(const uint32_t* amount) {
        // The meter starts without mouse input; only a non-empty tool-tip text turns it on later.
        FrameEnableMouse(Self(), 0);
        const bool large = FrameTestStyles(Self(), MONEY_METER_STYLE_LARGE);
        // The large bit has to be translated: it is 0x800 on the meter but 0x100 on the icon, and
        // 0x100 on the meter means fit.
        const uint32_t iconStyle = MONEY_METER_CHILD_STYLE | (large ? uint32_t(MONEY_METER_ICON_STYLE_LARGE) : 0u);
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            const uint32_t number = FrameCreate(Self(), MONEY_METER_CHILD_STYLE, MoneyMeterNumberChild(coin),
                                                CtlTextFrameProc, nullptr);
            FrameSetLayer(number, int32_t(MoneyMeterNumberChild(coin)));
            FrameEnableMouse(number, 0);
            if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(number))
                text->SetTextColor(MONEY_METER_COLORS[coin]);
            const uint32_t icon =
                FrameCreate(Self(), iconStyle, MoneyMeterIconChild(coin), MoneyMeterIconProc, nullptr);
            FrameSetLayer(icon, int32_t(MoneyMeterIconChild(coin)));
            uint32_t type = MONEY_METER_ICON_TYPES[coin];
            // The icon chooses small or large art from its own style when this message arrives, so
            // the style must already be set at creation.
            FrameSendMsg(icon, MONEY_METER_ICON_MSG_SET_TYPE, &type, nullptr);
        }
        SetAmount(amount ? *amount : 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        m_toolTip.OnMouseOver(Self(), MONEY_METER_CHILD_TOOL_TIP, param);
    }

    // From the right edge leftwards, copper first: the icon, the gap, the
    // number, the coin gap; without the fit style each coin starts at its
    // column.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const bool fit = FrameTestStyles(Self(), MONEY_METER_STYLE_FIT);
        float right = sized->width;
        // The test comes before the decrement, so the body sees 2, 1, 0 and the unsigned index is
        // never used after it wraps.
        for (uint32_t coin = MONEY_METER_COINS; coin-- > 0;) {
            if (!Shown(coin))
                continue;
            // In a frame 200 wide with columns of 40, copper ends at 200, silver at 160 and gold
            // at 120. A hidden coin leaves its column empty here, while with the fit style it
            // takes no room and the next coin moves up to the right.
            if (!fit)
                right = sized->width - float(MONEY_METER_COIN_COPPER - coin) * Column();
            const Vec2 icon = IconSize(coin);
            FrameSetPosAndSize(GetChildFrame(MoneyMeterIconChild(coin)),
                               {right - icon.x, (sized->height - icon.y) / 2}, icon);
            right -= icon.x + MONEY_METER_ICON_GAP;
            const Vec2 number = NumberSize(coin);
            FrameSetPosAndSize(GetChildFrame(MoneyMeterNumberChild(coin)),
                               {right - number.x, (sized->height - number.y) / 2}, number);
            right -= number.x + MONEY_METER_COIN_GAP;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const bool fit = FrameTestStyles(Self(), MONEY_METER_STYLE_FIT);
        // Fixed columns count all three coins, so the width stays 120 (180 when large) whichever
        // coins are hidden. The height depends on the shown coins in both modes.
        float width = fit ? 0 : 3 * Column();
        float height = 0;
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            if (!Shown(coin))
                continue;
            const Vec2 number = NumberSize(coin);
            const Vec2 icon = IconSize(coin);
            if (fit)
                width += (coin == MONEY_METER_COIN_GOLD ? 0 : MONEY_METER_COIN_GAP) + number.x +
                         MONEY_METER_ICON_GAP + icon.x;
            height = std::max({height, number.y, icon.y});
        }
        msg->answer[0] = width;
        msg->answer[1] = height;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // A null param drops every message, the tool-tip one included, so a tool-tip is cleared
        // with an empty string.
        if (!param)
            return;
        switch (hdr.msgId) {
        case MONEY_METER_MSG_SET_AMOUNT: SetAmount(*static_cast<const uint32_t*>(param)); break;
        case MONEY_METER_MSG_SET_COLOR:
            for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin)
                if (ICtlText* text = CtlInstanceFromFrame<ICtlText>(GetChildFrame(MoneyMeterNumberChild(coin))))
                    text->SetTextColor(*static_cast<const uint32_t*>(param));
            break;
        case MONEY_METER_MSG_SET_TEXT_STYLE:
            for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin)
                CtlTextSetStyle(GetChildFrame(MoneyMeterNumberChild(coin)), *static_cast<const int32_t*>(param));
            FrameInvalidateNativeSize(Self());
            break;
        case MONEY_METER_MSG_SET_TOOL_TIP: m_toolTip.Set(Self(), static_cast<const char16_t*>(param)); break;
        case MONEY_METER_MSG_SET_ICON_HEIGHT: SetIconHeight(*static_cast<const float*>(param)); break;
        default: break;
        }
    }

private:
    uint32_t Self() const { return ThisFrame(); }
    float Column() const {
        return FrameTestStyles(Self(), MONEY_METER_STYLE_LARGE) ? MONEY_METER_COLUMN_LARGE : MONEY_METER_COLUMN;
    }
    bool Shown(uint32_t coin) const { return FrameIsShown(GetChildFrame(MoneyMeterNumberChild(coin))); }
    Vec2 NumberSize(uint32_t coin) const { return FrameGetNativeSize(GetChildFrame(MoneyMeterNumberChild(coin))); }
    // A height override makes every icon a square of that side; 0 means that none is set and the
    // icon frame's own natural size counts. SetIconHeight refuses 0, so an override can be
    // replaced but not taken back.
    Vec2 IconSize(uint32_t coin) const {
        return m_iconHeight > 0 ? Vec2{m_iconHeight, m_iconHeight}
                                : FrameGetNativeSize(GetChildFrame(MoneyMeterIconChild(coin)));
    }

    // Const because everything it changes lives in the child frames. It serves both creation and
    // the set-amount message, so both give the same result.
    void SetAmount(uint32_t amount) const {
        // Testing against all bits hands over the whole style word, from which MoneyMeterSplit
        // picks the bits it knows.
        const MoneyMeterCoins coins = MoneyMeterSplit(amount, FrameTestStyles(Self(), ~0u));
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            const uint32_t number = GetChildFrame(MoneyMeterNumberChild(coin));
            FrameShow(number, coins.shown[coin]);
            FrameShow(GetChildFrame(MoneyMeterIconChild(coin)), coins.shown[coin]);
            // Hidden coins get their text too, so no number holds an old value when a later amount
            // shows it again.
            CtlTextSetCodedText(number, TextFormat(MONEY_METER_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, coins.value[coin],
                                                   TEXT_PARAM_END));
        }
        FrameInvalidateNativeSize(Self());
        FrameInvalidateLayout(Self());
    }

    void SetIconHeight(float height) {
        ASSERTMSG(0.0f < height, "0.0f < overrideHeight");
        // Written as a negated comparison so that NaN is refused as well. The test is repeated
        // after the assertion because execution can continue past it, and the last accepted height
        // then stays.
        if (!(0.0f < height))
            return;
        m_iconHeight = height;
        FrameInvalidateNativeSize(Self());
        FrameInvalidateLayout(Self());
    }

    Ui::CMoneyToolTip m_toolTip;
    float m_iconHeight = 0;
};

class CMoneyMeterIcon final : public TCtlInstance<CMoneyMeterIcon> {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), 0); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // 0 means that no type has been accepted yet.
        if (m_art == 0)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // This is the size of the artwork, not of the icon on screen. The target is the paint
        // rectangle, so an icon height override on the meter scales the picture.
        const float art = Large() ? MONEY_METER_ART_LARGE_SIZE : MONEY_METER_ART_SMALL_SIZE;
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), m_art, MONEY_METER_ICON_SHADER, {art, art}, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float side = Large() ? MONEY_METER_ICON_LARGE : MONEY_METER_ICON_SMALL;
        // Each axis is limited separately: a small icon offered 10 x 100 answers 10 x 16.
        msg->answer[0] = std::min(side, msg->maxWidth);
        msg->answer[1] = std::min(side, msg->maxHeight);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // Messages below the control range are passed over quietly; an unknown one within it
        // asserts.
        if (hdr.msgId < FRAME_MSG_EX)
            return;
        if (hdr.msgId != MONEY_METER_ICON_MSG_SET_TYPE) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        // A null param becomes 3, the first value past the valid types, and so ends in the same
        // refusal as a bad type. A refusal leaves m_art as it was.
        const uint32_t type = param ? *static_cast<const uint32_t*>(param) : MONEY_METER_COINS;
        if (type >= MONEY_METER_COINS) {
            ASSERTMSG(false, "No valid case for switch variable 'type'");
            return;
        }
        // The art is fixed when the type arrives, whereas painting and the natural size read the
        // style afresh. After a change of the large style the type has to be sent again.
        m_art = (Large() ? MONEY_METER_ART_LARGE : MONEY_METER_ART_SMALL)[type];
        FrameInvalidate(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

private:
    bool Large() const { return FrameTestStyles(ThisFrame(), MONEY_METER_ICON_STYLE_LARGE); }

    uint32_t m_art = 0;
};

using Ui::CountMeter::TCountMeter;

class CCurrencyLabelA final : public TCountMeter<CCurrencyLabelA, TCtlInstance<CCurrencyLabelA>> {
public:
    static constexpr uint32_t LAST_MSG = COUNT_METER_MSG_SET_TOOL_TIP;
    // Hides the base's OnCreate and so has to call it. The colour is set afterwards, so it
    // replaces any colour the base's creation gave the number.
    void OnCreate(const void* param) {
        TCountMeter::OnCreate(param);
        SetTextColor(CURRENCY_LABEL_A_COLOR);
    }
    void DrawIcon(const FrameContentParams& params, const FrameRect& rect) const {
        // The last rectangle selects the inner 24 x 24 of the art, leaving out a border of 4 on
        // each side.
        DrawArt(params, CURRENCY_LABEL_A_ART, rect, {32, 32}, {4, 4, 28, 28});
    }
};

class CCurrencyLabelB final : public TCountMeter<CCurrencyLabelB, TCtlInstance<CCurrencyLabelB>> {
public:
    static constexpr uint32_t LAST_MSG = COUNT_METER_MSG_SET_TOOL_TIP;
    void DrawIcon(const FrameContentParams& params, const FrameRect& rect) const {
        DrawArt(params, CURRENCY_LABEL_B_ART, rect);
    }
};

}  // namespace

// Without the single style, 1234567 gives 123 gold, 45 silver and 67 copper. The visibility rules
// below work on the values left after the single style has merged coins, and at least one coin is
// shown for every amount and style.
MoneyMeterCoins MoneyMeterSplit(uint32_t amount, uint32_t style) {
    MoneyMeterCoins coins{};
    uint32_t& gold = coins.value[MONEY_METER_COIN_GOLD];
    uint32_t& silver = coins.value[MONEY_METER_COIN_SILVER];
    uint32_t& copper = coins.value[MONEY_METER_COIN_COPPER];
    const UiCoins split = UiCoinsSplit(amount);
    gold = split.gold;
    silver = split.silver;
    copper = split.copper;
    // The order of the two steps matters, because copper has the last word. 10200 has no copper,
    // so its 1 gold joins the silver as 102. 10203 also reaches 102 silver, but its 3 copper then
    // turn the whole into 10203 copper. 10000 enters neither step and stays 1 gold.
    const bool single = style & MONEY_METER_STYLE_SINGLE;
    if (single) {
        // Never past the amount itself, so nothing wraps.
        if (silver != 0) {
            silver += 100 * gold;
            gold = 0;
        }
        if (copper != 0) {
            copper = amount;
            gold = silver = 0;
        }
    }
    const bool zeroHidden = single || (style & MONEY_METER_STYLE_HIDE_ZEROS);
    // Leading zeros show only with the all style, and the single style overrides that.
    const bool leadingHidden = !((style & MONEY_METER_STYLE_ALL) && !single);
    coins.shown[MONEY_METER_COIN_GOLD] = !(gold == 0 && (zeroHidden || leadingHidden));
    // A zero silver is leading only while gold is zero too: 10005 shows 1, 0, 5 by default but 1
    // and 5 when zeros are hidden.
    coins.shown[MONEY_METER_COIN_SILVER] = !(silver == 0 && (zeroHidden || (leadingHidden && gold == 0)));
    // Copper goes only if another coin has a value, so a zero amount still shows 0 copper.
    coins.shown[MONEY_METER_COIN_COPPER] = !(copper == 0 && zeroHidden && (gold != 0 || silver != 0));
    return coins;
}

uint32_t MoneyClampAmount(uint64_t amount) {
    // The comparison is made in 64 bits before the narrowing, so 4294967296 gives 4294967295 and
    // not 0.
    return uint32_t(std::min<uint64_t>(amount, std::numeric_limits<uint32_t>::max()));
}

namespace Ui {

void CMoneyToolTip::Set(uint32_t frameId, const char16_t* codedText) {
    // The text is copied, so the caller's string need not outlive the call. Null counts as empty
    // and turns the mouse input off.
    m_text = codedText ? codedText : u"";
    FrameEnableMouse(frameId, m_text.empty() ? 0 : MONEY_METER_MOUSE_OVER);
}

void CMoneyToolTip::OnMouseOver(uint32_t frameId, uint32_t childCode, const void* entered) const {
    if (!entered || m_text.empty())
        return;
    // The record holds a pointer into m_text and lives only for this call.
    CtlTextRecord record{m_text.c_str()};
    CtlDialogCreateToolTip(frameId, childCode, {0, CtlTextFrameProc, &record});
}

}  // namespace Ui

void MoneyMeterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CMoneyMeter>::FrameProc(hdr, param, out);
}

void MoneyMeterIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CMoneyMeterIcon>::FrameProc(hdr, param, out);
}

void CurrencyLabelAProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCurrencyLabelA>::FrameProc(hdr, param, out);
}

void CurrencyLabelBProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCurrencyLabelB>::FrameProc(hdr, param, out);
}
