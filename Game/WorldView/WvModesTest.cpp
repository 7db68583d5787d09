/*
 * Checks the mode choice, the fade, the stored distance and the key rules against tables of inputs
 * and literal answers. Each test loops over its rows and labels failures with the row's input. The
 * distance test is the one that touches shared state: it initialises the preferences, writes to
 * them and puts the value back to 0.
 */
#include "Game/WorldView/WvManager.h"
#include "Game/WorldView/WvModes.h"

#include "Game/Pref/Pref.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

struct WvModesPickCase {
    // The list only refers to its elements; they live as long as the cases array because each row
    // is brace-initialised in place.
    std::initializer_list<uint32_t> on;
    int mode;
};

TEST(WvModes, PickModeFollowsThePriority) {
    using namespace WorldViewInt::Camera;
    // Every row with flags names the expected winner first. Most rows raise two neighbours in the
    // priority order, so swapping those two in the table fails a row.
    const WvModesPickCase cases[] = {
        {{}, CAMERA_MODE_NONE},
        {{CAMERA_FLAG_DEFAULT}, CAMERA_MODE_DEFAULT},
        {{CAMERA_FLAG_DEBUG, CAMERA_FLAG_MAP_TRANSITION}, CAMERA_MODE_DEBUG},
        {{CAMERA_FLAG_MINIPET_BATTLE, CAMERA_FLAG_DOWNED}, CAMERA_MODE_MINIPET_BATTLE},
        {{CAMERA_FLAG_MAP_TRANSITION, CAMERA_FLAG_MINIPET_BATTLE}, CAMERA_MODE_MAP_TRANSITION},
        {{CAMERA_FLAG_OWNED_TURRET, CAMERA_FLAG_DEAD}, CAMERA_MODE_OWNED_TURRET},
        {{CAMERA_FLAG_DEAD, CAMERA_FLAG_DOWNED}, CAMERA_MODE_DEAD},
        {{CAMERA_FLAG_DOWNED, CAMERA_FLAG_MOUSE_WALK}, CAMERA_MODE_DOWNED},
        {{CAMERA_FLAG_MOUSE_WALK, CAMERA_FLAG_PAPERDOLL}, CAMERA_MODE_MOUSE_WALK},
        {{CAMERA_FLAG_PAPERDOLL, CAMERA_FLAG_MOUSE_LOOK}, CAMERA_MODE_PAPERDOLL},
        {{CAMERA_FLAG_MOUSE_LOOK, CAMERA_FLAG_DEFAULT}, CAMERA_MODE_MOUSE_LOOK},
        {{CAMERA_FLAG_DEFAULT, CAMERA_FLAG_DUELING}, CAMERA_MODE_DEFAULT},
        {{CAMERA_FLAG_DUELING, CAMERA_FLAG_GAMEPAD}, CAMERA_MODE_DUELING},
        {{CAMERA_FLAG_GAMEPAD, CAMERA_FLAG_KEY_WALK}, CAMERA_MODE_GAMEPAD},
        {{CAMERA_FLAG_KEY_WALK}, CAMERA_MODE_KEY_WALK},
    };
    for (const WvModesPickCase& c : cases) {
        // Cleared for each case, so flags of an earlier row cannot win a later one.
        int flags[CAMERA_MODE_FLAGS] = {};
        for (uint32_t index : c.on)
            flags[index] = (index % 2) ? -7 : 1;  // any non-zero value is on
        // The label 99 marks the row without flags, which has no first element to print.
        EXPECT_EQ(CameraManagerPickMode(flags), c.mode) << "first flag " << (c.on.size() ? *c.on.begin() : 99);
    }
}

TEST(WvModes, FadeAlphaByDistance) {
    // The rows sit on and around both limits: 10 is still 0 and 45 already 255. 27.5 lies exactly
    // halfway, 127.5, and shows that halves round up to 128.
    const struct {
        float distance;
        int alpha;
    } cases[] = {
        {-5.0f, 0}, {0.0f, 0},     {10.0f, 0},    {10.01f, 0},   {11.0f, 7},
        {30.0f, 146}, {27.5f, 128}, {44.9f, 254},  {45.0f, 255},  {1000.0f, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldViewInt::Camera::CameraManagerFadeAlpha(c.distance), c.alpha) << c.distance;
}

TEST(WvModes, StoredDistanceReadsHundredths) {
    PrefInit();
    const struct {
        int32_t stored;
        // The row with 0 expects the default distance; the others are the stored number over 100,
        // down to the smallest step of 0.01.
        float distance;
    } cases[] = {{0, 150.0f}, {41234, 412.34f}, {7500, 75.0f}, {1, 0.01f}};
    for (const auto& c : cases) {
        PrefSetValueInternal(PREF_VALUE_CAMERA_DISTANCE, c.stored);
        EXPECT_FLOAT_EQ(WorldViewInt::Camera::CameraManagerStoredDistance(), c.distance) << c.stored;
    }
    // Back to unset, so a later test in the same process reads the default again.
    PrefSetValueInternal(PREF_VALUE_CAMERA_DISTANCE, 0);
}

TEST(WvModes, KeyRulesPairOpposites) {
    using namespace WorldViewInt::Camera;
    // The bits are written as numbers, so renumbering a key constant fails here even when the
    // rules still pair up.
    const struct {
        int control;
        uint32_t set;
        uint32_t clear;
        int handled;
    } cases[] = {
        {0, 0x1, 0, 0},         {21, 0x2000, 0, 0},     {65, 0x8, 0x10, 1},     {68, 0x10, 0x8, 1},
        {69, 0x100, 0x80, 1},   {70, 0x40, 0x20, 1},    {81, 0x80, 0x100, 1},   {82, 0x20, 0x40, 1},
        {83, 0x4, 0x2, 1},      {87, 0x2, 0x4, 1},      {88, 0x1000, 0x800, 1}, {90, 0x800, 0x1000, 1},
    };
    for (const auto& c : cases) {
        const CameraKeyBitsRule* rule = CameraModeFindKeyRule(c.control);
        // Stops the test on a missing rule, since the next checks dereference it.
        ASSERT_NE(rule, nullptr) << c.control;
        EXPECT_EQ(rule->set, c.set) << c.control;
        EXPECT_EQ(rule->clear, c.clear) << c.control;
        EXPECT_EQ(rule->handled, c.handled) << c.control;
    }
    // Controls without a rule, some right beside real ones, such as 67 before 68.
    for (int control : {1, 7, 8, 49, 67, 75, 85, 86, 129})
        EXPECT_EQ(CameraModeFindKeyRule(control), nullptr) << control;
}

}  // namespace
