// The creation scene's tables: the step order with and without the pvp
// demonstration, the titles and the race framing.

#include "Game/Ui/Scenes/ScnCharCreate.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

TEST(ScnCharCreateSteps, NextAndBackFollowTheStepOrder) {
    struct Row {
        int32_t next, nextPvp, back, backPvp;
        uint32_t title;
    };
    // The expected rows are written out here, not read from the scene's table, so a changed step
    // order or title fails until both agree.
    const Row rows[Ui::ICharCreate::SCENES] = {
        {1, 1, -1, -1, 48771}, {2, 2, 0, 0, 47552},   {3, 9, 1, 1, 46297},   {4, -1, 2, -1, 47226},
        {5, -1, 3, -1, 48258}, {6, -1, 4, -1, 48258}, {7, -1, 5, -1, 48258}, {8, -1, 6, -1, 48258},
        {9, -1, 7, -1, 48258}, {-1, -1, 8, 2, 48890},
    };
    for (uint32_t step = 0; step < Ui::ICharCreate::SCENES; ++step) {
        // Adds the step number to a failure message, as the five checks below are the same for
        // every row.
        SCOPED_TRACE(step);
        EXPECT_EQ(ScnCharCreateNextStep(step, false), rows[step].next);
        EXPECT_EQ(ScnCharCreateNextStep(step, true), rows[step].nextPvp);
        EXPECT_EQ(ScnCharCreateBackStep(step, false), rows[step].back);
        EXPECT_EQ(ScnCharCreateBackStep(step, true), rows[step].backPvp);
        EXPECT_EQ(ScnCharCreateStepTitle(step), rows[step].title);
    }
    // 10 is the first step past the table and 0xFFFFFFFF is -1 as unsigned; neither may index a
    // row.
    for (const uint32_t outside : {Ui::ICharCreate::SCENES, 0xFFFFFFFFu}) {
        EXPECT_EQ(ScnCharCreateNextStep(outside, false), SCN_CHAR_CREATE_LEAVE);
        EXPECT_EQ(ScnCharCreateBackStep(outside, true), SCN_CHAR_CREATE_LEAVE);
        EXPECT_EQ(ScnCharCreateStepTitle(outside), 0u);
    }
}

TEST(ScnCharCreateSteps, EachRaceHasItsFramingAndAnUnknownRaceTheHumanOne) {
    struct Row {
        uint32_t race;
        float scale, closeUpY, offsetZ;
    };
    const Row rows[] = {{0, 1.4f, -210, 26}, {1, 0.9f, -173, 10}, {2, 1.0f, -400, 0}, {3, 0.75f, -390, 0},
                        {4, 1.0f, -370, 0}};
    for (const Row& row : rows) {
        const ScnCharCreateRaceFraming framing = ScnCharCreateGetRaceFraming(row.race);
        EXPECT_FLOAT_EQ(framing.scale, row.scale) << row.race;
        EXPECT_FLOAT_EQ(framing.closeUp[1], row.closeUpY) << row.race;
        EXPECT_FLOAT_EQ(framing.offset[2], row.offsetZ) << row.race;
    }
    // The catcher has to exist before the call below, or the logged line would not be counted.
    CLogCatcher log;
    // 5 is the first race without a row.
    const ScnCharCreateRaceFraming unknown = ScnCharCreateGetRaceFraming(5);
    EXPECT_FLOAT_EQ(unknown.scale, 1.0f);
    // Scale 1 alone would also fit race 4; the close-up distance of -400 belongs to the human row
    // only.
    EXPECT_FLOAT_EQ(unknown.closeUp[1], -400);
    // Exactly one line: the five known races above were looked up before the catcher began.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}
