// The paper doll's tables: every race's doll is 400 tall with its own
// width and camera, an unknown race from the server shows as a human
// (logged) instead of failing; held items link at the bone their kind and
// hand give, with the matching bone of their own model.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDollInt.h"

#include "Game/Char/ConstChar.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

TEST(EqpPaperDollRaceTest, EachRaceHasItsWidthAndCamera) {
    const struct {
        uint32_t race;
        float width;
        float lift;
        float share;
        float height;
    } cases[] = {
        {CHAR_RACE_TIBLET, 300, 310, 0.46f, 37}, {CHAR_RACE_KREVV, 400, 510, 0.51f, 73},
        {CHAR_RACE_HUMAN, 250, 360, 0.69f, 70},  {CHAR_RACE_JOTVAR, 320, 510, 0.67f, 96},
        {CHAR_RACE_FERNLING, 250, 360, 0.62f, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        const EqpPaperDollRace race = EqpPaperDollRaceOf(c.race);
        EXPECT_EQ(race.nativeWidth, c.width);
        EXPECT_EQ(race.camera.lift, c.lift);
        EXPECT_EQ(race.camera.verticalShare, c.share);
        EXPECT_EQ(race.camera.height, c.height);
    }
}

// The server's race is not trusted: one past the table is an Error line
// and the human's values, never a failed assertion.
TEST(EqpPaperDollRaceTest, AnUnknownRaceShowsAsAHumanWithAnErrorLine) {
    const struct {
        uint32_t race;
        const char16_t* line;
    } cases[] = {
        {5, u"Paper doll: unknown race 5, shown as a human."},
        {0xFFFFFFFFu, u"Paper doll: unknown race 4294967295, shown as a human."},
    };
    for (const auto& c : cases) {
        CLogUnthrottled unthrottled;
        CLogCatcher log;
        const EqpPaperDollRace values = EqpPaperDollRaceOf(c.race);
        EXPECT_EQ(values.nativeWidth, 250);
        EXPECT_EQ(values.camera.lift, 360);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.line)) << c.race;
    }
}
