/*
 * Checks the shared creation helpers mainly through tables of inputs and expected results: look
 * tokens, projection onto a figure, hues and answer atlases. Projection runs against a test stage
 * that records variables and events, so the protocol is checked along with the rectangle. The last
 * test drives a live selection spot with simulated mouse input and compares what its owner hears
 * and which sounds play.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateIntTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One row: the arguments of CharCreateGetStageToken and the text whose token it must equal.
struct CharCreateIntTokenCase {
    uint32_t race, sex;
    bool selected, hovered;
    const char* text;
};

// The rows cover both flags at once, where selected wins, and sex 2, which is in range but not
// female and so reads "M".
TEST(CharCreateInt, StageTokenNamesRaceSexAndOneSuffix) {
    const CharCreateIntTokenCase cases[] = {
        {4, 1, true, false, "FernlingFS"}, {4, 1, false, false, "FernlingF"}, {4, 1, true, true, "FernlingFS"},
        {0, 0, false, true, "TibletMH"},   {2, 2, false, false, "HumanM"},    {1, 0, true, false, "KrevvMS"},
        {3, 1, false, true, "JotvarFH"},
    };
    for (const CharCreateIntTokenCase& c : cases) {
        EXPECT_EQ(CharCreateGetStageToken(c.race, c.sex, c.selected, c.hovered), Token64FromStr(c.text)) << c.text;
    }
}

TEST(CharCreateInt, RaceDefaultLooksAndTheClearToken) {
    EXPECT_EQ(CharCreateRaceDefaultLook(CHAR_RACE_KREVV), Token64FromStr("KrevvS"));
    EXPECT_EQ(CharCreateRaceDefaultHoverLook(CHAR_RACE_JOTVAR), Token64FromStr("JotvarH"));
    EXPECT_EQ(CharCreateRaceDefaultLook(CHAR_RACES), CharCreateStageClearToken());
    // The clear token is an ordinary named token, distinct from the invalid one that a failed
    // lookup gives.
    EXPECT_NE(CharCreateStageClearToken(), TOKEN64_INVALID);
    EXPECT_NE(CharCreateStageClearToken(), CharCreateRaceDefaultLook(CHAR_RACE_TIBLET));
}

TEST(CharCreateInt, StageTokenOutOfRangeIsAssertedAndInvalid) {
    // Catches the asserts so the calls go on to their return value, and keeps the messages for the
    // checks below.
    CAssertCatcher asserts;
    EXPECT_EQ(CharCreateGetStageToken(CHAR_RACES, 0, true, false), TOKEN64_INVALID);
    EXPECT_EQ(CharCreateGetStageToken(0, CHAR_SEXES, true, false), TOKEN64_INVALID);
    EXPECT_TRUE(asserts.Saw("race < CHAR_RACES"));
    EXPECT_TRUE(asserts.Saw("sex < CHAR_SEXES"));
}

// The rectangle has its first corner away from (0, 0), so the test also proves that this corner is
// added to the centre: 100 - 20 - 10 = 70 for x0 and 200 - 20 + 20 = 200 for y0.
TEST(CharCreateInt, ProjectionCentresTheSpotOnTheReportedFigure) {
    const FrameRect rect = {-10, 20, 30, 60};
    const Token64 look = CharCreateGetStageToken(2, 1, false, false);
    struct Case {
        const char* what;
        bool hasStage, runs;
        float x, y;
        FrameRect expected;
        bool projected;
    };
    const Case cases[] = {
        {"no stage", false, false, 0, 0, rect, false},
        {"event not run", true, false, 100, 200, rect, false},
        {"position unset", true, true, 0, 0, rect, false},
        {"figure at (100, 200)", true, true, 100, 200, {70, 200, 110, 240}, true},
    };
    for (const Case& c : cases) {
        // A new stage for each row, so the count of one event below belongs to this row alone.
        CCharCreateIntTestStage stage;
        stage.StandAt(c.x, c.y);
        stage.m_runsEvents = c.runs;
        FrameRect out = {};
        EXPECT_EQ(CharCreateProjectStageRect(&out, rect, c.hasStage ? &stage : nullptr, look), c.projected) << c.what;
        // An exact comparison works because these coordinates are whole numbers that floats hold
        // without rounding.
        EXPECT_EQ(std::memcmp(&out, &c.expected, sizeof out), 0) << c.what << ": " << out.x0 << ", " << out.y0
                                                                  << ", " << out.x1 << ", " << out.y1;
        // Holds for failing rows too: the track variable is written and the event tried before the
        // helper can know that there is no position.
        if (c.hasStage) {
            EXPECT_EQ(stage.Token(CharCreateStageVarTrack()), look) << c.what;
            ASSERT_EQ(stage.m_events.size(), 1u) << c.what;
            EXPECT_EQ(stage.m_events[0].first, CharCreateStageEventPosition()) << c.what;
            EXPECT_EQ(stage.m_events[0].second, look) << c.what;
        }
    }
}

TEST(CharCreateInt, EmblemHuesFollowTheTablesAndFallBack) {
    // One entry more than there are professions; the last must repeat the hue of profession 0.
    const float professions[] = {-2.85599f, -2.85599f, 0.66f, -2.85599f, 1.12f, 0.2f,
                                 -0.72f,    -2.85599f, 1.41f, -2.85599f, -2.85599f};
    for (uint32_t p = 0; p < std::size(professions); ++p)
        EXPECT_FLOAT_EQ(CharCreateGetProfessionHue(p), professions[p]) << "profession " << p;
    // The sixth entry is a race out of range, which gives 0, the same value as race 1 has in the
    // table.
    const float races[] = {-1.1424f, 0, 0.724558f, -2.85599f, 1.7136f, 0};
    for (uint32_t r = 0; r < std::size(races); ++r)
        EXPECT_FLOAT_EQ(CharCreateGetRaceHue(r), races[r]) << "race " << r;
}

TEST(CharCreateInt, AnswerAtlasByPageProfessionAndRace) {
    struct Case {
        uint32_t page, profession, race;
        uint32_t expected;  // 0: none
    };
    // The two warrior rows differ only in race and share an atlas, while the ranger rows change
    // with it. On race pages the id is 1843060 + 3 * race + page - 2, so page 4 of race 1 gives
    // 1843065. The rows expecting 0 cover a profession without an atlas and a race or page past
    // the end.
    const Case cases[] = {
        {0, CHAR_PROFESSION_WARRIOR, 1, 1843042},
        {0, CHAR_PROFESSION_WARRIOR, 3, 1843042},
        {0, CHAR_PROFESSION_NECROMANCER, 0, 1843048},
        {0, CHAR_PROFESSION_RANGER, 1, 1843051},
        {0, CHAR_PROFESSION_RANGER, 3, 1843053},
        {1, CHAR_PROFESSION_THIEF, 2, 1843055},
        {2, CHAR_PROFESSION_THIEF, 2, 1843066},
        {4, CHAR_PROFESSION_THIEF, 1, 1843065},
        {4, CHAR_PROFESSION_THIEF, 4, 1843074},
        {0, CHAR_PROFESSION_NONE, 1, 0},
        {0, CHAR_PROFESSIONS - 1, 1, 0},
        {0, CHAR_PROFESSION_RANGER, CHAR_RACES, 0},
        {3, CHAR_PROFESSION_THIEF, CHAR_RACES, 0},
        {CHAR_MADLIB_QUESTION_COUNT, CHAR_PROFESSION_THIEF, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharCreateGetAnswerIconAtlas(c.page, c.profession, c.race), c.expected)
            << c.page << "/" << c.profession << "/" << c.race;
    // Rows count from the atlas's top, where v is 1.
    const FrameRect second = CharCreateAnswerIconUv(5);
    // Answer 5 is column 1, row 1. Counting down from v = 1, that row spans 0.75 to 0.5, and y0
    // holds the lower value.
    EXPECT_EQ(std::vector<float>({second.x0, second.y0, second.x1, second.y1}),
              (std::vector<float>{0.25f, 0.5f, 0.5f, 0.75f}));
    const FrameRect fourth = CharCreateAnswerIconUv(3);
    EXPECT_EQ(std::vector<float>({fourth.x0, fourth.y0, fourth.x1, fourth.y1}),
              (std::vector<float>{0.75f, 0.75f, 1, 1}));
}

// Writes hovers and clicks to one list so their order can be compared. Moves are only counted,
// since their number would make that list depend on how input is delivered.
class CCharCreateIntTestSpotOwner final : public Ui::CharCreate::ISelectionFrameNotify {
public:
    void OnSelectionHover(uint32_t childCode, bool entered) override {
        m_heard.push_back("hover " + std::to_string(childCode) + (entered ? " in" : " out"));
    }
    void OnSelectionMove(uint32_t childCode, const FrameMouseMsg&) override { ++m_moves; }
    void OnSelectionClick(uint32_t childCode, bool doubleClick) override {
        m_heard.push_back("click " + std::to_string(childCode) + (doubleClick ? " double" : " single"));
    }

    std::vector<std::string> m_heard;
    uint32_t m_moves = 0;
};

using CharCreateIntSpotTest = CCharCreateIntTest;

TEST_F(CharCreateIntSpotTest, SpotReportsHoverClicksAndPlaysItsSound) {
    CCharCreateIntTestSpotOwner owner;
    const uint32_t spot = CharCreateSelectionFrameCreate(m_parent, 3, &owner);
    ASSERT_TRUE(spot);
    EXPECT_FALSE(FrameIsShown(spot));
    // The spot is created hidden, so it must be shown, given mouse input and placed before the
    // pointer can reach it.
    FrameShow(spot, true);
    FrameEnableMouse(spot, 17);
    FrameSetPosAndSize(spot, {100, 100}, {50, 80});
    Advance();
    const Vec2 inside = Centre(spot);
    Move(inside);
    // A second move inside the spot must not report another hover.
    Move({inside.x + 1, inside.y + 1});
    Down(0, inside, 1);
    Up(0, inside, 0);
    DoubleClick(inside);
    // Well outside the spot, which starts at (100, 100), so the pointer leaves it.
    Move({10, 10});
    EXPECT_EQ(owner.m_heard,
              (std::vector<std::string>{"hover 3 in", "click 3 single", "click 3 double", "hover 3 out"}));
    EXPECT_GE(owner.m_moves, 1u);
    // One sound for each reported click, single or double; hovering and moving add none.
    EXPECT_EQ(m_sounds.Take(), (std::vector<uint32_t>{CHAR_CREATE_SOUND_SELECT, CHAR_CREATE_SOUND_SELECT}));
}

}  // namespace
