/*
 * Turns a millisecond count into a clock reading, and a clock reading into a daylight factor.
 * Neither function keeps state: the count is first reduced to one game day, and the daylight
 * depends on the reading alone.
 */
#include "Game/TimeOfDay/TimeOfDayConst.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentValue.h"

#include <algorithm>

namespace {

using Content::TimeOfDay;

struct TodConstRange {
    TimeOfDay from;
    TimeOfDay to;
};

constexpr TimeOfDay TOD_DAWN_START{5, 0, 0};
constexpr TimeOfDay TOD_DAY_START{6, 0, 0};
constexpr TimeOfDay TOD_DUSK_START{20, 0, 0};
constexpr TimeOfDay TOD_NIGHT_START{21, 0, 0};

// A range whose start is not before its end runs over midnight.
bool TodConstInRange(const TodConstRange& range, TimeOfDay time) {
    if (Content::TimeOfDayLess(range.from, range.to))
        return Content::TimeOfDayLessEqual(range.from, time) && Content::TimeOfDayLessEqual(time, range.to);
    // Both ends belong to the range. Night runs from 21:00 to 5:00, so 23:00 passes the first
    // comparison and 3:00 the second.
    return Content::TimeOfDayGreaterEqual(time, range.from) || Content::TimeOfDayLessEqual(time, range.to);
}

double TodConstSeconds(TimeOfDay time) {
    return time.hour * 3600.0 + time.minute * 60.0 + time.second;
}

}  // namespace

Content::TimeOfDay TodConstReadGameTime(uint32_t gameTimeMs) {
    const uint32_t t = gameTimeMs % TOD_DAY_MS;
    const auto hour = uint32_t(t / double(TOD_HOUR_MS));
    const auto minute = uint32_t((t % TOD_HOUR_MS) / double(TOD_MINUTE_MS));
    // A minute is 5000 ms but 60 seconds of 83 ms fill only 4980, so 4990 / 83 = 60.1 reads as
    // second 60.
    const auto second = uint32_t((t % TOD_MINUTE_MS) / double(TOD_SECOND_MS));
    ASSERTMSG(hour <= 24, "hour <= 24");
    ASSERTMSG(minute <= 60, "minute <= 60");
    ASSERTMSG(second <= 60, "second <= 60");
    return Content::TimeOfDaySet(hour, minute, second);
}

// Dawn counts up and dusk counts down: 5:45 gives 1 - 900 / 3600 = 0.75, and 20:15 gives 2700 /
// 3600 = 0.75.
float TodConstDaylight(Content::TimeOfDay time) {
    double daylight;
    if (TodConstInRange({TOD_DAY_START, TOD_DUSK_START}, time))
        daylight = 1.0;
    else if (TodConstInRange({TOD_NIGHT_START, TOD_DAWN_START}, time))
        daylight = 0.0;
    else if (TodConstInRange({TOD_DAWN_START, TOD_DAY_START}, time))
        daylight = 1.0 - (TodConstSeconds(TOD_DAY_START) - TodConstSeconds(time)) /
                             (TodConstSeconds(TOD_DAY_START) - TodConstSeconds(TOD_DAWN_START));
    else
        daylight = (TodConstSeconds(TOD_NIGHT_START) - TodConstSeconds(time)) /
                   (TodConstSeconds(TOD_NIGHT_START) - TodConstSeconds(TOD_DUSK_START));
    return std::clamp(float(daylight), 0.0f, 1.0f);
}
