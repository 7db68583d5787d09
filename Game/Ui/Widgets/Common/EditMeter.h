#pragma once
// The edit meters: the icon edit meter is a small whole-number entry (an
// edit field for 0 to a maximum, then a 16 x 16 icon); the money edit meter
// puts three of them side by side for gold, silver and copper and reads and
// writes one amount of copper, passing the focus from field to field. Both
// are driven by control messages and tell their parent by notifications.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    EDIT_METER_MSG_FOCUS = 89,          // the keyboard focus to the (first) field
    EDIT_METER_MSG_GET_VALUE = 90,      // out uint32_t*
    EDIT_METER_MSG_SET_VALUE = 91,      // param const uint32_t*
    EDIT_METER_MSG_SET_MAXIMUM = 92,    // param const uint32_t*; the icon edit meter only
    EDIT_METER_MSG_SET_TOOL_TIP = 93,   // param const char16_t* coded text, empty for none
};

// Notifications to the parent: the new value (data const uint32_t*), and
// the focus passed on (param 0 forward, 1 backward).
enum : uint32_t {
    EDIT_METER_NOTIFY_CHANGED = 3,
    EDIT_METER_NOTIFY_NEXT_FIELD = 10,
};

// The icon edit meter's style: a full field passes the focus on.
inline constexpr uint32_t ICON_EDIT_METER_STYLE_AUTO_ADVANCE = 0x200000;

enum : uint32_t {
    ICON_EDIT_METER_CHILD_EDIT = 0,
    ICON_EDIT_METER_CHILD_ICON = 1,
    ICON_EDIT_METER_CHILD_TOOL_TIP = 2,
    MONEY_EDIT_METER_CHILD_TOOL_TIP = 6,
};
inline constexpr float ICON_EDIT_METER_ICON = 16;
inline constexpr float ICON_EDIT_METER_CHAR_WIDTH = 9;

// The icon edit meter's create record (required). The icon is a picture of
// iconArtSize x iconArtSize, shown whole; none without a name.
struct IconEditMeterRecord {
    const char16_t* iconArt;
    float iconArtSize;
    uint32_t value;
    uint32_t maximum;
};

// The field's buffer length for a maximum: one more than its digits (1 for
// a maximum of 0), so the field takes one character fewer.
uint32_t IconEditMeterFieldLength(uint32_t maximum);
// The leading decimal digits of a text (0 without any), up to the 64-bit
// maximum.
uint64_t IconEditMeterParse(const char16_t* text);

void IconEditMeterProc(const FrameMsgHdr* hdr, void* param, void* out);

// The money edit meter's fields (child codes) and their maxima.
enum : uint32_t {
    MONEY_EDIT_METER_GOLD = 0,
    MONEY_EDIT_METER_SILVER = 1,
    MONEY_EDIT_METER_COPPER = 2,
    MONEY_EDIT_METER_FIELDS = 3,
};
inline constexpr uint32_t MONEY_EDIT_METER_MAXIMA[MONEY_EDIT_METER_FIELDS] = {100000, 99, 99};

// Create parameter: null or const uint32_t*, the amount.
void MoneyEditMeterProc(const FrameMsgHdr* hdr, void* param, void* out);
