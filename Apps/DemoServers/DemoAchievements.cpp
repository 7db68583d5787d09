/*
 * Builds the fixed list of messages that shows a player the account's achievements, each with its
 * name and log text. Progress records are filled as structs and wrapped by DemoPlayerMsgOut, while
 * the done, points and event messages are written field by field with CDemoMsgWriter. Only the
 * player id varies; the rest comes from the header's constants, and nothing is kept between calls.
 */
#include "Apps/DemoServers/DemoAchievements.h"

#include "Apps/DemoServers/DemoPlayer.h"
#include "Game/Char/Cli/ChCliMsgTask.h"

#include <string>

namespace {

// The count travels as a list with a single value.
DemoMsgOut DemoAchievementsCounter(uint32_t progressId, uint32_t count, const char* what) {
    CharClient::ChMsgProgressCounter counter;
    counter.progressId = progressId;
    counter.values = {CharClient::ChMsgVarintItem{count}};
    return DemoPlayerMsgOut(counter, "progress " + std::to_string(progressId) + " " + what + " " +
                                         std::to_string(count));
}

// Log text only: the sum, 100 + 20 + 5 = 125, is not part of the message.
std::string DemoAchievementsPoints() {
    const uint32_t* points = DEMO_ACHIEVEMENTS_POINTS;
    return std::to_string(points[0]) + " " + std::to_string(points[1]) + " " + std::to_string(points[2]) + " (" +
           std::to_string(points[0] + points[1] + points[2]) + " in all)";
}

}  // namespace

DemoMsgOuts DemoAchievementsMsgs(uint32_t playerId) {
    CharClient::ChMsgProgressBitMask places;
    places.progressId = DEMO_PROGRESS_LOWLANDS_PLACES;
    // 0x1F is five set bits; the "5 places visited" below is literal text and has to be changed
    // together with the mask.
    places.words = {CharClient::ChMsgVarintItem{DEMO_ACHIEVEMENTS_PLACES_VISITED}};
    CharClient::ChMsgProgressBit hollow;
    hollow.progressId = DEMO_PROGRESS_HOLLOW_ENTERED;
    hollow.bits = DEMO_PROGRESS_ACCOUNT_PERMANENT_BIT;
    CDemoMsgWriter points(DEMO_ACHIEVEMENTS_MSG_POINTS);
    points.Varint(playerId);
    for (const uint32_t total : DEMO_ACHIEVEMENTS_POINTS)
        points.Varint(total);
    // The account side's test checks these messages by position, so their order matters.
    return {
        DemoAchievementsCounter(DEMO_PROGRESS_DAILY_CREATURES, DEMO_ACHIEVEMENTS_DAILY_CREATURES, "creatures defeated"),
        DemoAchievementsCounter(DEMO_PROGRESS_DAILY_POINTS, DEMO_ACHIEVEMENTS_DAILY_POINTS, "points discovered"),
        DemoAchievementsCounter(DEMO_PROGRESS_MONTHLY_EVENTS, DEMO_ACHIEVEMENTS_MONTHLY_EVENTS, "events completed"),
        DemoPlayerMsgOut(places, "progress " + std::to_string(DEMO_PROGRESS_LOWLANDS_PLACES) + " 5 places visited"),
        DemoPlayerMsgOut(hollow, "progress " + std::to_string(DEMO_PROGRESS_HOLLOW_ENTERED) + " hollow entered"),
        {"AchievementDone(45)",
         CDemoMsgWriter(DEMO_ACHIEVEMENTS_MSG_DONE).Varint(DEMO_ACHIEVEMENT_DAILY_EXPLORER).Byte(0),
         "ok achievement " + std::to_string(DEMO_ACHIEVEMENT_DAILY_EXPLORER) + " done once"},
        {"AchievementPoints(566)", points,
         "ok player " + std::to_string(playerId) + " points " + DemoAchievementsPoints()},
        {"AchievementEvent(46)", CDemoMsgWriter(DEMO_ACHIEVEMENTS_MSG_EVENT).Varint(DEMO_ACHIEVEMENT_DAILY_SLAYER),
         "ok achievement " + std::to_string(DEMO_ACHIEVEMENT_DAILY_SLAYER)},
    };
}
