#pragma once
// The two display widgets of the objective rows: the progress text (one
// line built from a format and a current and maximum value) and the
// progress bar (a labelled bar with a small icon at one end that plays a
// sound as it passes the quarters). Plain widgets fed through their user
// messages; neither takes the mouse. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::ObjectiveList {

// Messages of the progress text.
enum : uint32_t {
    OBL_PROGRESS_TEXT_MSG_SET_CURRENT = 72,  // param: the value itself (uintptr_t)
    OBL_PROGRESS_TEXT_MSG_SET_MAX = 73,      // param: the value itself (uintptr_t)
    OBL_PROGRESS_TEXT_MSG_SET = 74,          // param const OblProgressTextData*
};

// Messages of the progress bar.
enum : uint32_t {
    OBL_PROGRESS_BAR_MSG_SET_RATIO = 72,  // param const float*: the fill only
    OBL_PROGRESS_BAR_MSG_SET = 73,        // param const OblProgressBarParams*
    OBL_PROGRESS_BAR_MSG_ATTENTION = 74,  // no param: the attention animation
};

enum : uint32_t {
    OBL_PROGRESS_TEXT_FLAG_FAILING = 1u << 0,
    OBL_PROGRESS_BAR_FLAG_ICON_RIGHT = 1u << 0,
};

enum : uint32_t {
    OBL_PROGRESS_CHILD_TEXT = 0,       // both widgets: the text, the bar's label
    OBL_PROGRESS_CHILD_BAR = 1,        // the bar's progress control
    OBL_PROGRESS_CHILD_ATTENTION = 2,  // the bar's attention animation
};

// Icon kinds of the bar (24 x 24 at one end); 0 and above 10 draw none.
enum : uint32_t {
    OBL_ICON_NONE = 0,
    OBL_ICON_FILE = 1,  // the record's icon file id in the item frame
    OBL_ICON_CAPTURING = 2,
    OBL_ICON_GADGET_BROKEN = 3,
    OBL_ICON_CAPTURE = 4,
    OBL_ICON_DEFEND = 5,
    OBL_ICON_INTIMIDATE = 6,
    OBL_ICON_ATTACK = 7,
    OBL_ICON_BOSS = 8,
    OBL_ICON_GADGET_BROKEN_ALT = 9,
    OBL_ICON_REPAIR = 10,
    OBL_ICON_KINDS = 11,
};

// Bar styles of ObjBarApplyStyle (the hosts' choice).
enum : uint32_t {
    OBL_BAR_STYLE_PLAIN = 0,  // dungeon events: the default white
    OBL_BAR_STYLE_QUEST = 1,  // green
    OBL_BAR_STYLE_EVENT = 2,  // orange
    OBL_BAR_STYLE_TASK = 3,   // gold
};

// The record of OBL_PROGRESS_TEXT_MSG_SET; the texts are copied.
struct OblProgressTextData {
    uint32_t current;    // parameter 1
    uint32_t max;        // parameter 2
    uint32_t flags;      // OBL_PROGRESS_TEXT_FLAG_*
    const char16_t* format;
    const char16_t* text13;  // parameter 13
    const char16_t* text14;  // parameter 14
};

// The record of OBL_PROGRESS_BAR_MSG_SET and the bar's optional create
// parameter. The label is copied by the label control.
struct OblProgressBarParams {
    float progress;       // 0..1; outside (or NaN) it is clamped
    uint32_t iconKind;    // OBL_ICON_*
    uint32_t iconFileId;  // art of OBL_ICON_FILE
    uint8_t color[3];     // blue, green, red of the fill; alpha is 255
    uint32_t flags;       // OBL_PROGRESS_BAR_FLAG_*
    const char16_t* text; // the label, or null to keep it
};

// The record's colour for a bar style: 1 green, 2 orange, 3 gold; other
// styles leave it.
void ObjBarApplyStyle(OblProgressBarParams* params, uint32_t barStyle);
// Dark red, for a bar whose agent is in danger.
void ObjBarApplyAlertColor(OblProgressBarParams* params);
// Each byte (alpha, red, green, blue) of a and b mixed by x, rounded.
uint32_t ObjColorLerp(uint32_t a, uint32_t b, float x);
// The archive file id of an icon kind's art; 0 for kinds without fixed art
// (0, 1, above 10).
uint32_t ObjBarIconArt(uint32_t iconKind);

// The sound a bar plays when its ratio moves from oldRatio to newRatio (its
// first quarter boundary crossed); 0 for none.
uint32_t ObjBarQuarterSound(float oldRatio, float newRatio);

}  // namespace Ui::ObjectiveList

void OblProgressTextFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void OblProgressBarFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
