// World-map labels: lines split at "<br>", the scale limits, the level
// texts of maps, the content's positions and opacities, the line layout,
// and one decode for every renderer that waits for the text.

#include "Game/WorldMapModel/WmmLabel.h"

#include "Engine/Text/TextDecode.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/MapLayout/Cli/MlCliTestUtil.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Engine/Frame/FrameDeviceTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WorldMapModel {
namespace {

// Maps 15 to 20 on floor 1 of one continent, each with its own level range,
// type or flags; the floor, the region and the first map carry opacities
// and label positions, the region none (-1, -1); the first map has a
// point of interest, the last a sector.
const char* const s_wmmLabelContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public' LevelRange='1,15'/>"
    "<MapDef Name='Arena' DataId='16' Type='CompetitivePvp' LevelRange='1,15'/>"
    "<MapDef Name='Peak' DataId='17' Type='Public' LevelRange='80,80'/>"
    "<MapDef Name='Meadow' DataId='18' Type='Public' LevelRange='0,10'/>"
    "<MapDef Name='City' DataId='19' Type='Public' LevelRange='1,15' Flags='MajorCity'/>"
    "<MapDef Name='Caves' DataId='20' Type='Public' Flags='SmallSectorFont'/>"
    "<SectorDef Name='Grotto' DataId='4' Map='Caves'/>"
    "<PointOfInterestDef Name='Well' DataId='5' Type='Landmark' Map='Harbour'/>"
    "<MapLayoutDef Name='Layout'><Continent>"
    "<Floor Floor='1' CoordLabel='300,400' OpacityContinent='1' OpacityRegion='0.75' OpacityMap='0.5'"
    " OpacitySector='0.25'><Region CoordLabel='-1,-1'>"
    "<Map Name='Harbour' MapRect='0,0,1000,1000' ContinentRectColor='0,0,100,100' CoordLabel='50,60'"
    " OpacityContinent='0' OpacityRegion='0.2' OpacityMap='0.8' OpacitySector='1'>"
    "<PointOfInterest Name='Well'/></Map>"
    "<Map Name='Arena' MapRect='0,0,1000,1000' ContinentRectColor='100,0,200,100'/>"
    "<Map Name='Peak' MapRect='0,0,1000,1000' ContinentRectColor='200,0,300,100'/>"
    "<Map Name='Meadow' MapRect='0,0,1000,1000' ContinentRectColor='300,0,400,100'/>"
    "<Map Name='City' MapRect='0,0,1000,1000' ContinentRectColor='400,0,500,100'/>"
    "<Map Name='Caves' MapRect='0,0,1000,1000' ContinentRectColor='500,0,600,100'>"
    "<Sector Name='Grotto' CoordLabel='550,50'/></Map>"
    "</Region></Floor></Continent></MapLayoutDef>";

// A decoder that keeps every request until the test answers it.
class CWmmTestDecoder final : public ITextDecoder {
public:
    // The object registers itself for its whole lifetime, so tests declare it before their labels:
    // locals are destroyed in reverse order, and a label that still waits can then cancel with a
    // decoder that is still there.
    CWmmTestDecoder() { TextSetDecoder(this); }
    ~CWmmTestDecoder() { TextSetDecoder(nullptr); }
    // A copy's destructor would also reset the registered decoder to null while the first object
    // is still in use.
    CWmmTestDecoder(const CWmmTestDecoder&) = delete;
    CWmmTestDecoder& operator=(const CWmmTestDecoder&) = delete;

    // Nothing is decoded here. Only the callback and its user data are kept, so a test can look at
    // a label between its request and the answer, and choose the text itself.
    void Start(const char16_t*, FTextDecodeResult resultFunc, uint32_t userData, unsigned, bool) override {
        pending.push_back({resultFunc, userData});
        ++starts;
    }
    // A request is known by its callback and user data together, the same pair that Start
    // received. The counter goes up even when no request matches, so it counts calls and not
    // removed requests.
    void Cancel(FTextDecodeResult resultFunc, uint32_t userData) override {
        std::erase_if(pending, [&](const Request& r) { return r.func == resultFunc && r.data == userData; });
        ++cancels;
    }
    void Answer(const char16_t* text) {
        // The list is emptied before any callback runs, because a callback may start or cancel a
        // request and so change pending during the loop. A request started by a callback stays in
        // pending for the next Answer.
        std::vector<Request> requests;
        requests.swap(pending);
        for (const Request& r : requests)
            r.func(r.data, text);
    }

    struct Request {
        FTextDecodeResult func;
        uint32_t data;
    };
    std::vector<Request> pending;
    // Both counters are running totals that neither Answer nor Cancel lowers, so tests compare
    // them with the number of calls since the decoder was made.
    int starts = 0;
    int cancels = 0;
};

// On the recording device, whose font manager measures and draws the
// lines.
class WmmLabelTest : public CFrameDeviceTest {
protected:
    // The order matters: the device comes first, then the content is written to the packs before
    // it is loaded, and the floor is looked up only after the load. The 15 is the DataId of
    // Harbour in the content above.
    void SetUp() override {
        CFrameDeviceTest::SetUp();
        ASSERT_NE(m_device, nullptr);
        m_packs.Write(ContentTestCommonSource(s_wmmLabelContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_current = std::make_unique<CMlTestCurrentMap>(15);
        m_floor = MlConstGetFloor(1);
        ASSERT_NE(m_floor, nullptr);
    }
    void TearDown() override {
        // Reset by hand because a member would otherwise live on until the fixture's destructor,
        // which runs after the base class has torn down.
        m_current.reset();
        CFrameDeviceTest::TearDown();
    }
    const Content::IMapLayoutRegion* Region() const { return m_floor->GetRegion(0); }
    // The index is the place in the layout, not the DataId: 0 is Harbour (15) and 5 is Caves (20),
    // the one map with a sector.
    const Content::IMapLayoutMap* Map(uint32_t index) const { return Region()->GetMap(index); }
    const Content::IMapLayoutSector* Sector() const { return Map(5)->GetSector(0); }
    const Content::IMapLayoutPointOfInterest* Point() const { return Map(0)->GetPointOfInterest(0); }

    CContentTestPacks m_packs;
    std::unique_ptr<CMlTestCurrentMap> m_current;
    const Content::IMapLayoutContinentFloor* m_floor = nullptr;
};

TEST(WmmLabelLinesTest, TextSplitsAtLineBreakTagsOnly) {
    // Only the exact lower-case "<br>" splits; other tags, an unclosed "<br" and "<bR>" stay in
    // the text. Each tag adds one line even when nothing stands beside it: "A<br><br>B<br>" has
    // three tags and gives four lines, two of them empty, and an empty text gives one empty line.
    const struct {
        const char16_t* text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"North<br>Gate", {u"North", u"Gate"}},
        {u"<c=#fff>North</c>", {u"<c=#fff>North</c>"}},
        {u"", {u""}},
        {u"A<br><br>B<br>", {u"A", u"", u"B", u""}},
        {u"A<b>r<br>B", {u"A<b>r", u"B"}},
        {u"A<br", {u"A<br"}},
        {u"A<bR>B", {u"A<bR>B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WmmLabelSplitLines(c.text), c.lines) << c.lines.size();
}

TEST_F(WmmLabelTest, MapsShowTheirLevelRangeByTypeFlagsAndRange) {
    // A text of 0 means that no level text is shown. Arena and City have the same range as
    // Harbour, 1 to 15, so their 0 can come only from the type and the flag. Peak has equal ends
    // and gets the text for a single level.
    const struct {
        uint32_t map;
        bool revealed;
        uint32_t text;
    } cases[] = {
        {0, false, WMM_TEXT_LEVELS},  {0, true, WMM_TEXT_LEVELS_REVEALED},  // 1 to 15
        {1, false, 0},                                                    // competitive type
        {2, false, WMM_TEXT_LEVEL},   {2, true, WMM_TEXT_LEVEL_REVEALED},   // 80 to 80
        {3, true, 0},                                                     // starts at 0
        {4, true, 0},                                                     // flag 8
    };
    for (const auto& c : cases)
        EXPECT_EQ(WmmLabelLevelText(Map(c.map)->GetName(), c.revealed), c.text) << c.map << " " << c.revealed;
    // A missing map definition is accepted and gives no level text.
    EXPECT_EQ(WmmLabelLevelText(nullptr, true), 0u);
}

TEST(WmmLabelLevelTest, TheLevelLineComparesWithTheRangesNearestLevel) {
    // The level is clamped to the range 1 to 15: 20 compares as 15 and 0 as 1, while 5 and both
    // ends stay as they are.
    const struct {
        uint32_t level, compared;
    } cases[] = {{5, 5}, {1, 1}, {15, 15}, {20, 15}, {0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(WmmLabelComparedLevel(c.level, 1, 15), c.compared) << c.level;
}

// The last line of a map that shows its levels is the level line; a map
// without a level range has none.
TEST_F(WmmLabelTest, TheLastLineOfALevelMapIsItsLevelLine) {
    CWmmTestDecoder decoder;
    CWmmTestRenderer renderer;
    CWorldMapLabel harbour(Map(0), true);
    CWorldMapLabel meadow(Map(3), true);
    for (CWorldMapLabel* label : {&harbour, &meadow}) {
        label->AddRenderer(&renderer, 0, 0.0f);
        label->Show(&renderer);
    }
    // Both labels wait, so both get the same two lines. Meadow therefore has a second line as
    // well, and only its level range, which starts at 0, keeps it from being a level line.
    decoder.Answer(u"Name<br>Levels");
    // An ASSERT, since the checks below dereference the lines and must not run without them.
    ASSERT_EQ(harbour.GetLineCount(), 2u);
    EXPECT_EQ(harbour.GetLevelLine(), harbour.GetLine(1));
    EXPECT_EQ(harbour.GetLine(0)->GetColor(), WMM_LABEL_COLOR);
    EXPECT_EQ(meadow.GetLevelLine(), nullptr);
    // The renderer is the only one of each label, so its removal drops the lines, and the level
    // line must not be left pointing at one of them.
    for (CWorldMapLabel* label : {&harbour, &meadow})
        label->RemoveRenderer(&renderer);
    EXPECT_EQ(harbour.GetLevelLine(), nullptr) << "gone with the lines";
}

TEST_F(WmmLabelTest, LabelsTakeTheirPositionsAndOpacitiesFromContent) {
    CWorldMapLabel floor(m_floor);
    CWorldMapLabel region(Region());
    CWorldMapLabel map(Map(0), false);
    EXPECT_TRUE(floor.IsPositionSet());
    // No renderer is needed here, as the position comes from the content alone.
    EXPECT_EQ(floor.GetPosition(nullptr), (Vec2{300, 400}));
    EXPECT_FALSE(region.IsPositionSet()) << "-1, -1 is no position";
    EXPECT_EQ(map.GetPosition(nullptr), (Vec2{50, 60}));
    // Levels 0 to 3: the sector's, the map's, the region's and the
    // continent's opacity.
    const float* floorOpacity = floor.GetZoomOpacity();
    EXPECT_EQ(std::vector<float>(floorOpacity, floorOpacity + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // Harbour has opacities of its own, and these are expected in place of the floor's. The array
    // runs from sector to continent, the reverse of the order in which the content writes the
    // attributes.
    const float* mapOpacity = map.GetZoomOpacity();
    EXPECT_EQ(std::vector<float>(mapOpacity, mapOpacity + 4), (std::vector<float>{1.0f, 0.8f, 0.2f, 0.0f}));

    EXPECT_EQ(map.GetMapLayoutMap(), Map(0));
    EXPECT_EQ(map.GetMapDef(), Map(0)->GetName());
    // Asking a map label for its region quietly gives null, whereas asking a floor label for a map
    // definition, below, gives null and also asserts.
    EXPECT_EQ(map.GetRegion(), nullptr);
    EXPECT_EQ(region.GetRegion(), Region());
    EXPECT_EQ(floor.GetContinentFloor(), m_floor);
    // Made just before the one call that is expected to assert, so that Saw finds the message of
    // that call.
    CAssertCatcher asserts;
    EXPECT_EQ(floor.GetMapDef(), nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'm_type'"));
}

TEST_F(WmmLabelTest, SectorAndPointLabelsWaitForTheirPosition) {
    CWorldMapLabel sector(Map(5)->GetName(), Sector());
    // Grotto has a CoordLabel of 550, 50 in the content, yet its label starts without a position:
    // one has to be given through SetPosition.
    EXPECT_FALSE(sector.IsPositionSet());
    sector.SetPosition(5, 6);
    EXPECT_TRUE(sector.IsPositionSet());
    CAssertCatcher asserts;
    // The position may be set only once; a second call asserts even though the values differ.
    sector.SetPosition(7, 8);
    EXPECT_TRUE(asserts.Saw("!IsPositionSet()"));
}

// Each type draws at the renderer's scale up to its limit.
TEST_F(WmmLabelTest, LabelsDrawAtTheRenderersScaleUpToTheirTypesLimit) {
    CWorldMapLabel floor(m_floor);
    CWorldMapLabel map(Map(0), false);
    CWorldMapLabel sector(Map(5)->GetName(), Sector());
    // The limit only caps from above: a sector at renderer scale 3 draws at 1.4 and a map at 6
    // draws at 4, while a floor at 0.5 keeps 0.5.
    const struct {
        CWorldMapLabel* label;
        float rendererScale, scale;
    } cases[] = {{&sector, 3, 1.4f}, {&sector, 1, 1}, {&map, 3, 3}, {&map, 6, 4}, {&floor, 30, 20}, {&floor, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        CWmmTestRenderer renderer;
        renderer.scale = c.rendererScale;
        EXPECT_FLOAT_EQ(c.label->GetScale(&renderer), c.scale)
            << c.label->GetLabelType() << " at " << c.rendererScale;
    }
    // The limits by type number, asked directly. This also reaches the limit of 1, which none of
    // the three labels above has.
    const struct {
        uint32_t type;
        float limit;
    } limits[] = {{0, 20}, {1, 4}, {2, 1}, {3, 20}, {4, 1.4f}};
    for (const auto& c : limits)
        EXPECT_FLOAT_EQ(WmmLabelScaleLimit(c.type), c.limit) << c.type;
}

// Three lines of heights 10, 20 and 10 about y = 100 sit at 85, 100 and
// 115; the label's size is the widest line by the sum of the heights.
TEST_F(WmmLabelTest, LinesStackAboutTheLabelsPosition) {
    CWmmTestRenderer renderer;
    CWorldMapLabel floor(m_floor);
    // The lines are added with given sizes, so the expected numbers depend on neither a decode nor
    // a font.
    floor.AddLine(u"a", {30, 10});
    floor.AddLine(u"bb", {80, 20});
    floor.AddLine(u"c", {20, 10});
    floor.LayoutLines(&renderer);
    // The label is at 300, 400 and the heights add up to 40, so the stack runs from 380 to 420.
    // The centres are 380 + 5, 390 + 10 and 410 + 5.
    const float ys[] = {385, 400, 415};
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(floor.GetLine(i)->GetPosition(&renderer), (Vec2{300, ys[i]})) << i;
    EXPECT_EQ(floor.GetSize(&renderer), (Vec2{80, 40}));
    renderer.scale = 2;
    // Read before the lines are laid out again, so the size has to follow the renderer's current
    // scale by itself.
    EXPECT_EQ(floor.GetSize(&renderer), (Vec2{160, 80}));
    floor.LayoutLines(&renderer);
    // At scale 2 the stack is 80 high and starts at 360; the first line is now 20 high, which puts
    // its centre at 370.
    EXPECT_EQ(floor.GetLine(0)->GetPosition(&renderer), (Vec2{300, 370}));
}

TEST_F(WmmLabelTest, ALabelWithoutTextHasThePendingSize) {
    CWmmTestRenderer renderer;
    renderer.scale = 2;
    // Neither label is added to a renderer or shown, so there are no lines to measure and the size
    // has to come from the kind of label.
    CWorldMapLabel map(Map(0), false);
    EXPECT_EQ(map.GetSize(&renderer), (Vec2{500, 100}));
    CWorldMapLabel point(Map(0)->GetName(), Point());
    EXPECT_EQ(point.GetSize(&renderer), (Vec2{32, 32}));
}

// Two renderers showing the label before its text arrives start one
// decode; the text then gives each renderer the lines.
TEST_F(WmmLabelTest, OneDecodeServesEveryWaitingRenderer) {
    CWmmTestDecoder decoder;
    CWmmTestRenderer first, second;
    CWorldMapLabel floor(m_floor);
    // The layers differ so that the checks below can tell whether each line keeps a separate layer
    // for each renderer.
    floor.AddRenderer(&first, 3, 0.0f);
    floor.AddRenderer(&second, 4, 0.0f);
    floor.Show(&first);
    floor.Show(&second);
    // The second Show joins the request that is already pending.
    EXPECT_EQ(decoder.starts, 1);
    decoder.Answer(u"Upper<br>Floor");
    ASSERT_EQ(floor.GetLineCount(), 2u);
    EXPECT_EQ(std::u16string(floor.GetLine(1)->GetText()), u"Floor");
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(floor.GetLine(i)->GetLayer(&first), 3);
        EXPECT_EQ(floor.GetLine(i)->GetLayer(&second), 4);
    }
    EXPECT_EQ(floor.GetLine(0)->GetColor(), WMM_LABEL_COLOR);
    floor.SetLayer(&second, 8);
    EXPECT_EQ(floor.GetLine(1)->GetLayer(&second), 8) << "the lines follow the label's layer";
    EXPECT_EQ(floor.GetLine(1)->GetLayer(&first), 3);
    // The last renderer leaving takes the lines; the next show decodes again.
    floor.RemoveRenderer(&first);
    // One renderer is left, so the lines must stay.
    EXPECT_EQ(floor.GetLineCount(), 2u);
    floor.RemoveRenderer(&second);
    EXPECT_EQ(floor.GetLineCount(), 0u);
    floor.AddRenderer(&first, 3, 0.0f);
    floor.Show(&first);
    // The total goes from 1 to 2, so the label did not reuse the text of the first decode.
    EXPECT_EQ(decoder.starts, 2);
    // The second request is never answered; removing the renderer ends the wait before the label
    // goes.
    floor.RemoveRenderer(&first);
}

TEST_F(WmmLabelTest, RemovingEveryWaitingRendererCancelsTheDecode) {
    CWmmTestDecoder decoder;
    CWmmTestRenderer first, second;
    {
        CWorldMapLabel floor(m_floor);
        floor.AddRenderer(&first, 0, 0.0f);
        floor.AddRenderer(&second, 0, 0.0f);
        floor.Show(&first);
        floor.Show(&second);
        // Hiding ends the wait of the first renderer only. The second still needs the text, so the
        // decode must go on until it leaves too, and then be cancelled exactly once.
        floor.Hide(&first);
        EXPECT_EQ(decoder.cancels, 0);
        floor.RemoveRenderer(&second);
        EXPECT_EQ(decoder.cancels, 1);
        EXPECT_TRUE(decoder.pending.empty());
        floor.RemoveRenderer(&first);
    }
    // A label deleted while it waits cancels its decode too.
    {
        CWorldMapLabel floor(m_floor);
        floor.AddRenderer(&first, 0, 0.0f);
        floor.Show(&first);
        floor.RemoveRenderer(&first);
        // Looks at pending and not at cancels, whose total still holds the call from the block
        // above.
        EXPECT_TRUE(decoder.pending.empty());
    }
    {
        // Held by pointer so that the label can be deleted while the renderer is still added and
        // waiting, which leaves the cancel to the destructor.
        auto floor = std::make_unique<CWorldMapLabel>(m_floor);
        floor->AddRenderer(&first, 0, 0.0f);
        floor->Show(&first);
        floor.reset();
        EXPECT_TRUE(decoder.pending.empty());
    }
    // A request left behind would call back into a deleted label here; with the list empty, no
    // callback runs.
    decoder.Answer(u"late");  // nothing is waiting any more
}

}  // namespace
}  // namespace WorldMapModel
