/*
 * Measures and places the children of two account panels by child code, from the native sizes the
 * children report. Heights run upwards from the panel's bottom edge, so layout starts at the full
 * height and works down by subtracting. Each panel has a measuring and a placing function that
 * count the same pieces and gaps, so a change to one needs the matching change in the other.
 * Nothing is kept between calls, and a missing child takes no space of its own and is skipped.
 */
#include "Game/Ui/Widgets/Account/ActLoginLayout.h"

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"

#include <algorithm>

namespace {

constexpr float kLoginGap = 5.0f;
constexpr float kLoginFieldWidth = 150.0f;
constexpr float kPasswordMinWidth = 400.0f;

// A form row: a label and its field.
struct ActRow {
    uint32_t label;
    uint32_t field;
};

// Listed from top to bottom. The callers pass the row count as a literal 3, so a row added here
// needs those calls changed too.
constexpr ActRow kLoginRows[] = {
    {ACT_LOGIN_CHILD_NAME_LABEL, ACT_LOGIN_CHILD_NAME},
    {ACT_LOGIN_CHILD_PASSWORD_LABEL, ACT_LOGIN_CHILD_PASSWORD},
    {ACT_LOGIN_CHILD_STATUS_LABEL, ACT_LOGIN_CHILD_STATUS},
};
constexpr uint32_t kLoginBoxes[] = {ACT_LOGIN_CHILD_REMEMBER_NAME, ACT_LOGIN_CHILD_REMEMBER_LOGIN};

constexpr ActRow kPasswordRows[] = {
    {ACT_PASSWORD_CHILD_CURRENT_LABEL, ACT_PASSWORD_CHILD_CURRENT},
    {ACT_PASSWORD_CHILD_NEW_LABEL, ACT_PASSWORD_CHILD_NEW},
    {ACT_PASSWORD_CHILD_CONFIRM_LABEL, ACT_PASSWORD_CHILD_CONFIRM},
};

// A missing child measures 0 x 0.
Vec2 ActSize(uint32_t panelId, uint32_t childCode) {
    const uint32_t child = FrameGetChild(panelId, childCode);
    return child ? FrameGetNativeSize(child) : Vec2{0, 0};
}

// Takes the top edge, while the frame is positioned by its lower edge: top 100 with a height of 20
// puts it at y 80.
void ActPlace(uint32_t panelId, uint32_t childCode, float x, float top, Vec2 size) {
    if (const uint32_t child = FrameGetChild(panelId, childCode))
        FrameSetPosAndSize(child, {x, top - size.y}, size);
}

float ActLabelColumn(uint32_t panelId, const ActRow* rows, unsigned count) {
    float width = 0;
    for (unsigned i = 0; i < count; ++i)
        width = std::max(width, ActSize(panelId, rows[i].label).x);
    return width;
}

float ActRowHeight(uint32_t panelId, const ActRow& row) {
    return std::max(ActSize(panelId, row.label).y, ActSize(panelId, row.field).y);
}

// Lays the rows out from top down, the fields fieldWidth wide; answers the
// top left below the last row.
float ActLayOutRows(uint32_t panelId, const ActRow* rows, unsigned count, float top, float gap, float fieldWidth) {
    // All fields start right of the widest label, so they line up in one column.
    const float labels = ActLabelColumn(panelId, rows, count);
    for (unsigned i = 0; i < count; ++i) {
        const float height = ActRowHeight(panelId, rows[i]);
        ActPlace(panelId, rows[i].label, 0, top, {labels, height});
        ActPlace(panelId, rows[i].field, labels + gap, top, {fieldWidth, height});
        // The gap is taken after the last row as well. With top 100, gap 5 and three rows 20 high,
        // the rows sit at y 80, 55 and 30, and 25 is returned.
        top -= height + gap;
    }
    return top;
}

float ActLoginFormWidth(uint32_t panelId) {
    const float fields = std::max(kLoginFieldWidth, ActSize(panelId, ACT_LOGIN_CHILD_STATUS).x);
    float width = ActLabelColumn(panelId, kLoginRows, 3) + kLoginGap + fields;
    // A remember box spans label and field columns, so a long caption can widen the whole form.
    for (uint32_t box : kLoginBoxes)
        width = std::max(width, ActSize(panelId, box).x);
    return width;
}

// The change-password panel's gap follows the default text's line height, unlike the login panel's
// fixed one.
float ActHalfLine() {
    return FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT) / 2;
}

}  // namespace

void ActLoginLayOut(uint32_t panelId, float width, float height) {
    const float form = ActLoginFormWidth(panelId);
    float top = ActLayOutRows(panelId, kLoginRows, 3, height, kLoginGap, kLoginFieldWidth);
    for (uint32_t box : kLoginBoxes) {
        const Vec2 size = ActSize(panelId, box);
        ActPlace(panelId, box, 0, top, size);
        // The boxes stack without a gap between them.
        top -= size.y;
    }
    // The button and the strip share the area right of the form.
    const float areaX = form + kLoginGap;
    const Vec2 button = ActSize(panelId, ACT_LOGIN_CHILD_BUTTON);
    // Fills what is left of the width but never shrinks below its native width. With width 400 and
    // form 245 the area starts at 250, so a button 120 wide natively becomes 150 wide.
    ActPlace(panelId, ACT_LOGIN_CHILD_BUTTON, areaX, height, {std::max(width - areaX, button.x), button.y});
    const Vec2 strip = ActSize(panelId, ACT_LOGIN_CHILD_CHROMA);
    const float stripLeft = areaX + kLoginGap;
    const float stripRight = width - kLoginGap;
    // Centred between the margins: with the area at 250 and width 400 they are 255 and 395, so a
    // strip 20 wide lands at 315. The clamp keeps a strip wider than that space at the left
    // margin.
    const float stripX = stripLeft + std::max(0.0f, (stripRight - stripLeft - strip.x) / 2);
    // Adding the strip's own height to the top cancels in ActPlace, so its lower edge rests 5
    // above the bottom.
    ActPlace(panelId, ACT_LOGIN_CHILD_CHROMA, stripX, kLoginGap + strip.y, strip);
}

Vec2 ActLoginMeasure(uint32_t panelId) {
    // One gap for each row, matching what ActLayOutRows subtracts, so at this height the last box
    // ends at 0.
    float height = 3 * kLoginGap;
    for (const ActRow& row : kLoginRows)
        height += ActRowHeight(panelId, row);
    for (uint32_t box : kLoginBoxes)
        height += ActSize(panelId, box).y;
    return {ActSize(panelId, ACT_LOGIN_CHILD_BUTTON).x + kLoginGap + ActLoginFormWidth(panelId), height};
}

void ActPasswordLayOut(uint32_t panelId, float width, float height) {
    const float gap = ActHalfLine();
    const Vec2 title = ActSize(panelId, ACT_PASSWORD_CHILD_TITLE);
    ActPlace(panelId, ACT_PASSWORD_CHILD_TITLE, 0, height, {width, title.y});
    ActLayOutRows(panelId, kPasswordRows, 3, height - title.y - gap, gap, kLoginFieldWidth);
    const Vec2 button = ActSize(panelId, ACT_PASSWORD_CHILD_SUBMIT);
    // Bottom right corner: a top equal to the button's own height gives y 0.
    ActPlace(panelId, ACT_PASSWORD_CHILD_SUBMIT, width - button.x, button.y, button);
}

Vec2 ActPasswordMeasure(uint32_t panelId) {
    const float gap = ActHalfLine();
    // Counts the gap under the title; the loop adds one after each row, the last of them lying
    // above the button.
    float height = ActSize(panelId, ACT_PASSWORD_CHILD_TITLE).y + gap + ActSize(panelId, ACT_PASSWORD_CHILD_SUBMIT).y;
    for (const ActRow& row : kPasswordRows)
        height += ActSize(panelId, row.field).y + gap;
    const float width = ActLabelColumn(panelId, kPasswordRows, 3) + gap + kLoginFieldWidth;
    return {std::max(width, kPasswordMinWidth), height};
}
