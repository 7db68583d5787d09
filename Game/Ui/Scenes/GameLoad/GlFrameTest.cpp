// The game load scene: where the loading image goes in wide, tall and too
// small scenes; the children it makes with and without the demonstration
// flag; the map's name (its text, its written name, or the id of a map
// without a definition); what each paint draws; and the border phases,
// fixed for a scene and new for the next.

#include "Game/Ui/Scenes/GameLoad/GlFrame.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Game/Main/MainTestParams.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Scenes/GameLoad/GlFrameTestUtil.h"
#include "Game/Ui/Scenes/GameLoad/GlProgressBar.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

bool GlFrameTestNear(const FrameRect& a, const FrameRect& b) {
    return std::abs(a.x0 - b.x0) < 0.01f && std::abs(a.y0 - b.y0) < 0.01f && std::abs(a.x1 - b.x1) < 0.01f &&
           std::abs(a.y1 - b.y1) < 0.01f;
}

std::string GlFrameTestRect(const FrameRect& r) {
    return std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," + std::to_string(r.y1);
}

class GlFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
    }
    void TearDown() override {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        m_content.reset();
        CCtlSkinTestBase::TearDown();
    }
    uint32_t MakeScene(const FrameRect& rect = {0, 0, 1024, 768}) {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        m_scene = FrameCreate(m_parent, 0, 8, UiScnGameLoadProc, nullptr);
        FrameSetRect(m_scene, rect);
        Paint();
        return m_scene;
    }
    void Load(uint32_t mapId) {
        FrameBroadcastMsg(FRAME_MSG_MAP_LOAD, &mapId, nullptr);
        Paint();
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_scene, code); }
    std::u16string CodedText(uint32_t code) const {
        TFArray<char16_t> text;
        CtlInstanceFromFrame<ICtlText>(Child(code))->GetCodedText(&text);
        return text.Count() ? text.Ptr() : u"";
    }
    static std::u16string Literal(const char16_t* text) {
        return TextFormat(GL_FRAME_TEXT_LITERAL, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END);
    }
    Ui::GameLoad::CGameLoadFrame* Scene() const {
        return CtlDialogTestInstance<Ui::GameLoad::CGameLoadFrame>(m_scene, UiScnGameLoadProc);
    }
    // The scene's frame-local rectangle of a child.
    FrameRect ChildRect(uint32_t code) const {
        const FrameRect screen = FrameGetRect(Child(code));
        return FrameScreenToLocalRect(m_scene, screen);
    }

    std::optional<CGlFrameTestContent> m_content;
    uint32_t m_scene = 0;
};

}  // namespace

// A wide area is filled by height and centred across; a tall one by width
// and centred up and down; an area of no height or width has no image.
TEST(GlFrameImage, FitsTheAreaAboveTheColumn) {
    const struct {
        const char* label;
        FrameRect scene;
        float column;
        FrameRect image;
    } cases[] = {
        // Area 0,140 .. 2000,580: 440 high, so 880 x 440 centred at x 1000.
        {"wide", {0, 0, 2000, 600}, 100, {560, 140, 1440, 580}},
        // Area 0,200 .. 600,1380: 600 wide, so 600 x 300 centred at y 790.
        {"tall", {0, 0, 600, 1400}, 200, {0, 640, 600, 940}},
        // The artwork's own aspect: 1024 x 512 exactly.
        {"exact", {0, 0, 1024, 672}, 0, {0, 140, 1024, 652}},
        {"offset", {100, 50, 1124, 722}, 140, {100, 190, 1124, 702}},
        {"no height", {0, 0, 800, 160}, 100, {0, 0, 0, 0}},
        {"too short for the column", {0, 0, 800, 100}, 300, {0, 0, 0, 0}},
        {"no width", {10, 0, 10, 800}, 100, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const FrameRect image = GlFrameImageRect(c.scene, c.column);
        EXPECT_TRUE(GlFrameTestNear(image, c.image)) << c.label << ": " << GlFrameTestRect(image);
    }
}

// Outside a demonstration an empty text sits at the top-left corner; in
// one there is none. The name and the progress bar come with the map.
TEST_F(GlFrameTest, ChildrenWithAndWithoutTheDemonstrationFlag) {
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        const CMainTestParams params = demo ? CMainTestParams{"-demo"} : CMainTestParams{};
        MakeScene();
        EXPECT_EQ(Child(GL_FRAME_CHILD_CORNER) != 0, !demo);
        EXPECT_FALSE(Child(GL_FRAME_CHILD_NAME));
        EXPECT_FALSE(Child(GL_FRAME_CHILD_PROGRESS));
        if (!demo) {
            EXPECT_EQ(CodedText(GL_FRAME_CHILD_CORNER), u"");
            const FrameRect corner = ChildRect(GL_FRAME_CHILD_CORNER);
            EXPECT_FLOAT_EQ(corner.x0, 0);
            EXPECT_FLOAT_EQ(corner.y1, 768);
            EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(Child(GL_FRAME_CHILD_CORNER))->GetStyle(), 14);
        }
        Load(15);
        EXPECT_TRUE(Child(GL_FRAME_CHILD_NAME));
        EXPECT_TRUE(FrameHasClass(Child(GL_FRAME_CHILD_PROGRESS), GlProgressBarProc));
        EXPECT_FALSE(Child(GL_FRAME_CHILD_COMPLETION)) << "map 15 tracks no progress";
    }
}

MapCompletionCounts s_glFrameTestCounts;
std::vector<uint32_t> s_glFrameTestAsked;
void GlFrameTestCompletion(MapCompletionCounts* out, const Content::IMapDef* mapDef) {
    s_glFrameTestAsked.push_back(mapDef ? mapDef->GetDataId() : 0);
    *out = s_glFrameTestCounts;
}

// A map that tracks progress gets the meter row under its name, with the
// counts of the moment; a later map that does not takes it away.
TEST_F(GlFrameTest, TheCompletionMeterComesForAMapThatTracksProgress) {
    UiMapCompletionSetQuery(GlFrameTestCompletion);
    s_glFrameTestAsked.clear();
    s_glFrameTestCounts = {};
    s_glFrameTestCounts.pairs[MAP_COMPLETION_TASKS] = {2, 7};
    const struct {
        uint32_t mapId;
        bool meter;
    } loads[] = {{16, true}, {16, true}, {15, false}, {17, false}, {16, true}};
    MakeScene();
    for (const auto& load : loads) {
        Load(load.mapId);
        const uint32_t meter = Child(GL_FRAME_CHILD_COMPLETION);
        EXPECT_EQ(meter != 0, load.meter) << load.mapId;
        if (!meter)
            continue;
        EXPECT_TRUE(FrameHasClass(meter, MapCompletionMeterProc));
        EXPECT_EQ(FrameGetLayer(meter), 1);
        const uint32_t tasks = FrameGetChild(meter, 0);
        const MapCompletionPair shown = CtlInstanceFromFrame<Ui::MapCompletion::IIndividualMeter>(tasks)->GetCount();
        EXPECT_EQ(shown.total, 7u);
        // Between the name and the bar.
        EXPECT_LT(ChildRect(GL_FRAME_CHILD_COMPLETION).y1, ChildRect(GL_FRAME_CHILD_NAME).y0 + 0.5f);
        EXPECT_GT(ChildRect(GL_FRAME_CHILD_COMPLETION).y0, ChildRect(GL_FRAME_CHILD_PROGRESS).y1 - 0.5f);
    }
    EXPECT_EQ(s_glFrameTestAsked, (std::vector<uint32_t>{16, 16, 16}));
    UiMapCompletionSetQuery(nullptr);
}

// The name text, else the written name, else the id; a map id without a
// definition (it comes from the server) shows its id and no image, with no
// assertion.
TEST_F(GlFrameTest, TheMapsName) {
    const struct {
        uint32_t mapId;
        std::u16string name;
        size_t images;
    } cases[] = {
        {15, Literal(u"Lowlands"), 1},
        {16, TextGetCoded(21), 0},
        {17, Literal(u"17"), 0},
        {4000000000u, Literal(u"4000000000"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapId);
        MakeScene();
        CAssertCatcher asserts;
        Load(c.mapId);
        EXPECT_EQ(CodedText(GL_FRAME_CHILD_NAME), c.name);
        EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(Child(GL_FRAME_CHILD_NAME))->GetStyle(), 2);
        EXPECT_EQ(Drawn(m_scene, 1), c.images);
        EXPECT_EQ(Scene()->GetMapDef() != nullptr, c.mapId == 15 || c.mapId == 16);
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// Black over the scene, the image, four border strips; in a scene too
// small for the image only the fill, and the column keeps its band.
TEST_F(GlFrameTest, WhatEachPaintDraws) {
    const struct {
        const char* label;
        FrameRect rect;
        size_t image, border;
        float nameTop;  // the band's top less the column's opening space
    } cases[] = {
        {"room for the image", {0, 0, 1024, 768}, 1, 4, 188 - 8},
        {"too small", {0, 0, 700, 150}, 0, 0, 140 - 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MakeScene(c.rect);
        Load(15);
        EXPECT_EQ(Drawn(m_scene, 0), 1u);
        EXPECT_EQ(Drawn(m_scene, 1), c.image);
        EXPECT_EQ(Drawn(m_scene, 2), c.border);
        // The name above the bar, both in the column's band, the bar 640
        // wide and centred.
        const FrameRect name = ChildRect(GL_FRAME_CHILD_NAME);
        const FrameRect bar = ChildRect(GL_FRAME_CHILD_PROGRESS);
        EXPECT_GE(name.y0, bar.y1) << GlFrameTestRect(name) << " " << GlFrameTestRect(bar);
        EXPECT_GE(bar.y0, 0);
        EXPECT_FLOAT_EQ(name.y1, c.nameTop);
        EXPECT_FLOAT_EQ(bar.x1 - bar.x0, 640);
        EXPECT_FLOAT_EQ((bar.x0 + bar.x1) / 2, (c.rect.x1 - c.rect.x0) / 2);
    }
}

// The image sits on top of the column's band, which is at least 140 high.
TEST_F(GlFrameTest, TheImageStandsOnTheColumn) {
    MakeScene({0, 0, 1024, 768});
    Load(15);
    const FrameRect image = Scene()->GetImageRect();
    EXPECT_TRUE(GlFrameTestNear(image, {0, 188, 1024, 700})) << GlFrameTestRect(image);
    EXPECT_LE(ChildRect(GL_FRAME_CHILD_NAME).y1, image.y0);
}

// Four phases in [0, 1), kept through repaints and a new map, drawn anew
// for the next scene.
TEST_F(GlFrameTest, BorderPhasesHoldForOneScene) {
    auto phases = [&] {
        const float* p = Scene()->GetPhases();
        return std::vector<float>(p, p + 4);
    };
    MakeScene();
    const std::vector<float> first = phases();
    for (const float phase : first) {
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 1.0f);
    }
    Load(15);
    Paint();
    EXPECT_EQ(phases(), first);
    MakeScene();
    EXPECT_NE(phases(), first);
}
