#pragma once
// Count meters: a number followed by an icon (karma in a conversation, a
// price in another currency at a vendor, an event reward, the supply a
// player carries in world-versus-world play), with an optional tool-tip.
// The karma, reward, currency and token meters are driven by control
// messages; the supply meter through Ui::ISupplyMeter. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>
#include <string>

enum : uint32_t {
    COUNT_METER_MSG_SET_COUNT = 72,     // param const uint32_t*
    COUNT_METER_MSG_SET_COLOR = 73,     // param const uint32_t*
    COUNT_METER_MSG_SET_STYLE = 74,     // param const int32_t*, a text style
    COUNT_METER_MSG_SET_TOOL_TIP = 75,  // param const char16_t*, empty for none
};

// Styles: a 32 x 32 icon instead of 16 x 16; the second count text.
enum : uint32_t {
    COUNT_METER_STYLE_LARGE_ICON = 0x100,
    COUNT_METER_STYLE_SECOND_TEXT = 0x200,
};

enum : uint32_t {
    COUNT_METER_CHILD_TEXT = 0,
    COUNT_METER_CHILD_TOOL_TIP = 1,
};

// The icons (archive file ids, 64 x 64 images).
enum : uint32_t {
    COUNT_METER_ART_KARMA = 155026,
    COUNT_METER_ART_REWARD = 102894,
    COUNT_METER_ART_TOKEN = 155033,
    COUNT_METER_ART_SUPPLY = 155030,
};

enum : uint32_t {
    COUNT_METER_TEXT_COUNT = 49780,         // "%num1%"
    COUNT_METER_TEXT_SECOND_COUNT = 49784,  // with COUNT_METER_STYLE_SECOND_TEXT
};

// The currency meter's create record: the currency's icon texture.
struct CurrencyMeterRecord {
    const char16_t* iconTexture;
};

void KarmaMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
void RewardMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
void CurrencyMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
// Takes messages 72 to 74: no tool-tip.
void TokenMeterProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

class ISupplyMeter {
public:
    virtual void SetColor(uint32_t color) = 0;
    virtual void SetTextStyle(int32_t style) = 0;
    virtual void SetToolTip(const char16_t* text) = 0;
    virtual void SetCount(uint32_t count) = 0;

protected:
    ~ISupplyMeter() = default;
};

}  // namespace Ui

void SupplyMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
