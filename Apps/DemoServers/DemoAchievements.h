#pragma once
// The achievements of the demo's account as the game server hands them to
// the player on map 15 (the world description's achievements line,
// docs/demo-achievements.md), after the character's build-up: the
// account-wide progress that counts the demo content's achievements (the
// character protocol's 193 bit, 194 bit mask and 195 counter records), the
// achievement done once (45), the account's three point totals (566) and
// the event that tells the page the daily slayer's count moved (46). The
// progress names the content's progress definitions by data id; each
// message is a log line.

#include "Apps/DemoServers/DemoMsgWriter.h"

#include <cstdint>

enum : uint16_t {
    DEMO_ACHIEVEMENTS_MSG_DONE = 45,
    DEMO_ACHIEVEMENTS_MSG_POINTS = 566,
    DEMO_ACHIEVEMENTS_MSG_EVENT = 46,
};

// The demo content's achievements (Apps/ContentPack/Demo/Demo.txt) by data
// id, and the progress definitions that count them.
enum : uint32_t {
    DEMO_ACHIEVEMENT_DAILY_SLAYER = 3,
    DEMO_ACHIEVEMENT_DAILY_EXPLORER = 4,
    DEMO_ACHIEVEMENT_MONTHLY_CHAMPION = 5,
    DEMO_ACHIEVEMENT_LOWLANDS_WANDERER = 6,
    DEMO_ACHIEVEMENT_HOLLOW_DELVER = 7,
    DEMO_PROGRESS_DAILY_CREATURES = 4,
    DEMO_PROGRESS_DAILY_POINTS = 5,
    DEMO_PROGRESS_MONTHLY_EVENTS = 6,
    DEMO_PROGRESS_LOWLANDS_PLACES = 7,
    DEMO_PROGRESS_HOLLOW_ENTERED = 8,
    // The lifetime every one of them keeps: account-wide permanent (bit 6
    // of a bit record); the others keep one value of their own lifetime.
    DEMO_PROGRESS_ACCOUNT_PERMANENT_BIT = 1u << 6,
};

// What the demo's account has: the counts of the counters, the places
// visited (one bit each), the point totals in the order the message
// carries them.
inline constexpr uint32_t DEMO_ACHIEVEMENTS_DAILY_CREATURES = 3;
inline constexpr uint32_t DEMO_ACHIEVEMENTS_DAILY_POINTS = 3;
inline constexpr uint32_t DEMO_ACHIEVEMENTS_MONTHLY_EVENTS = 12;
inline constexpr uint32_t DEMO_ACHIEVEMENTS_PLACES_VISITED = 0x1F;
inline constexpr uint32_t DEMO_ACHIEVEMENTS_POINTS[3] = {100, 20, 5};

// The messages of the build-up, in their order, for the player.
DemoMsgOuts DemoAchievementsMsgs(uint32_t playerId);
