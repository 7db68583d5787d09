/*
 * Holds the arithmetic behind drag detection, coasting and second counting, with all state kept in
 * the structs that callers pass in. For a drag, the owner arms the detector on the press, checks
 * each later point and resets it before the next drag. For coasting, the move functions record the
 * last step and the decay shrinks it; the decay leaves the position alone, so the caller applies
 * the remaining movement itself. The counter keeps a float and derives whole seconds from its
 * floor, for change detection and for the text alike.
 */
#include "Game/Ui/Services/DragInertia/DragInertia.h"

#include "Core/Basics/MathRound.h"
#include "Engine/Text/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

constexpr float DRAG_INERTIA_DECAY_RATE = 5.0f;
constexpr float DRAG_INERTIA_STOP_THRESHOLD = 0.01f;
constexpr float DRAG_INERTIA_MIN_DAMPING = 0.1f;

constexpr uint32_t SECONDS_COUNTER_TEXT = 49119;  // "%str1%:%str2%"
// At most five digits of minutes and two of seconds, with their ends.
constexpr size_t SECONDS_COUNTER_MINUTES_CHARS = 6;
constexpr size_t SECONDS_COUNTER_SECONDS_CHARS = 3;

// "%02i" of value into a text of at most chars - 1 characters.
void SecondsCounterDigits(char16_t* dst, size_t chars, int32_t value) {
    char narrow[16];
    std::snprintf(narrow, sizeof(narrow), "%02i", value);
    size_t i = 0;
    // One place is kept back for the end mark, so the text is always terminated and longer numbers
    // keep just their leading digits.
    for (; i + 1 < chars && narrow[i]; ++i)
        dst[i] = static_cast<char16_t>(narrow[i]);
    dst[i] = 0;
}

}  // namespace

void InteractionDragArm(InteractionDrag* drag, Vec2 point) {
    drag->press = point;
    drag->flags |= INTERACTION_DRAG_ARMED;
}

bool InteractionDragCheck(InteractionDrag* drag, Vec2 point) {
    // A drag already reported ends the check here, and arming does not clear that flag, so a new
    // report needs InteractionDragReset first.
    if (drag->flags & INTERACTION_DRAG_DRAGGING)
        return false;
    const float dx = point.x - drag->press.x;
    const float dy = point.y - drag->press.y;
    if ((drag->flags & INTERACTION_DRAG_ARMED) && dx * dx + dy * dy > drag->thresholdSq) {
        drag->flags |= INTERACTION_DRAG_DRAGGING;
        return true;
    }
    drag->flags &= ~INTERACTION_DRAG_DRAGGING;
    return false;
}

void InteractionDragReset(InteractionDrag* drag) {
    drag->flags &= ~(INTERACTION_DRAG_ARMED | INTERACTION_DRAG_DRAGGING);
}

void DragInertiaInit(DragInertia* inertia) {
    *inertia = {{0, 0}, {0, 0}, DRAG_INERTIA_DECAY_RATE, DRAG_INERTIA_STOP_THRESHOLD};
}

void DragInertiaMoveBy(DragInertia* inertia, Vec2 delta) {
    inertia->movement = delta;
    inertia->position = inertia->position + delta;
}

void DragInertiaSetPosition(DragInertia* inertia, Vec2 point) {
    inertia->position = point;
}

void DragInertiaMoveTo(DragInertia* inertia, Vec2 point) {
    // The step must be taken before the position is overwritten, or it would be zero.
    inertia->movement = point - inertia->position;
    inertia->position = point;
}

bool DragInertiaDecay(DragInertia* inertia, float dt) {
    // With rate 5, a dt of 1/60 gives 0.083, raised to 0.1; 0.1 gives 0.5; 0.5 gives 2.5, capped
    // at 1. Without the cap the factor below would turn negative and reverse the movement.
    const float damping = std::max(std::min(inertia->decayRate * dt, 1.0f), DRAG_INERTIA_MIN_DAMPING);
    inertia->movement.x *= 1 - damping;
    inertia->movement.y *= 1 - damping;
    const Vec2 m = inertia->movement;
    // Squared length against the threshold: 0.01 means a step longer than 0.1.
    return m.x * m.x + m.y * m.y > inertia->stopThreshold;
}

int32_t SecondsCounterGetWhole(const SecondsCounter& counter) {
    return MathFloorToInt(counter.seconds);
}

void SecondsCounterSet(SecondsCounter* counter, int32_t wholeSeconds) {
    counter->seconds = static_cast<float>(wholeSeconds);
}

void SecondsCounterAdd(SecondsCounter* counter, float seconds, bool* changed) {
    const int32_t before = SecondsCounterGetWhole(*counter);
    counter->seconds += seconds;
    *changed = SecondsCounterGetWhole(*counter) != before;
}

const char16_t* SecondsCounterFormat(const SecondsCounter& counter) {
    // The floor comes before the sign is dropped, so -61.5 becomes -62 and shows as 01:02.
    const int32_t whole = std::abs(SecondsCounterGetWhole(counter));
    char16_t minutes[SECONDS_COUNTER_MINUTES_CHARS];
    char16_t seconds[SECONDS_COUNTER_SECONDS_CHARS];
    SecondsCounterDigits(minutes, std::size(minutes), whole / 60);
    SecondsCounterDigits(seconds, std::size(seconds), whole % 60);
    return TextFormat(SECONDS_COUNTER_TEXT, TEXT_PARAM_LITERAL1, minutes, TEXT_PARAM_LITERAL2, seconds,
                      TEXT_PARAM_END);
}
