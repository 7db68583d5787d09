/*
 * Provides the fixture for drawing the map completion widgets with fixed counts in place of a
 * player's progress. SetUp selects the art and shaders and installs a query that copies one shared
 * record; SetCounts fills that record, and TearDown puts the real query back. A test loads the art
 * with LoadArt and calls SetCounts before it gives a widget its map, since the widgets query only
 * at that moment.
 */
#pragma once
// The map completion pictures on EGL, through the capture-mode harness,
// drawn with the demonstration set's art (Apps/ArtPack/Art/Ui.art): the
// counters' and the bar's icons, the progress control's art and shaders,
// and the completion query answering the test's counts.

#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"

#include <algorithm>
#include <iterator>
#include <vector>

inline constexpr uint32_t MAP_COMPLETION_GL_ICONS[] = {
    MAP_COMPLETION_ART_LANDMARKS, MAP_COMPLETION_ART_SKILL_CHALLENGES, MAP_COMPLETION_ART_TASKS,
    MAP_COMPLETION_ART_SHRINES,   MAP_COMPLETION_ART_MAP,              MAP_COMPLETION_ART_WORLD};
inline constexpr uint32_t MAP_COMPLETION_GL_PROGRESS_ART[] = {
    CTL_PROGRESS_ART_BACKGROUND, CTL_PROGRESS_ART_FILL, CTL_PROGRESS_ART_FILL_EDGE,
    CTL_PROGRESS_ART_CAP,        CTL_PROGRESS_ART_TICK, CTL_PROGRESS_ART_EDGES};

// Shared by all tests of the program that include this header, and kept from one test to the next
// until SetCounts replaces it.
inline MapCompletionCounts s_mapCompletionGlCounts;
inline void MapCompletionGlQuery(MapCompletionCounts* out, const Content::IMapDef*) {
    *out = s_mapCompletionGlCounts;
}

class CMapCompletionGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        // Accepts an id that is one of the icons, one of the progress control's art files or one
        // of three shader files. The table entries 3, 5 and 24 are the same numbers LoadArt passes
        // for the cap, the edges and the fill.
        SetUpArt([](uint32_t baseId) {
            const uint32_t shaders[] = {Ui::MATERIAL_SHADER_TABLE[3].fileId, Ui::MATERIAL_SHADER_TABLE[5].fileId,
                                        Ui::MATERIAL_SHADER_TABLE[24].fileId};
            return std::find(std::begin(MAP_COMPLETION_GL_ICONS), std::end(MAP_COMPLETION_GL_ICONS), baseId) !=
                       std::end(MAP_COMPLETION_GL_ICONS) ||
                   std::find(std::begin(MAP_COMPLETION_GL_PROGRESS_ART), std::end(MAP_COMPLETION_GL_PROGRESS_ART),
                             baseId) != std::end(MAP_COMPLETION_GL_PROGRESS_ART) ||
                   std::find(std::begin(shaders), std::end(shaders), baseId) != std::end(shaders);
        });
        UiMapCompletionSetQuery(MapCompletionGlQuery);
    }
    void TearDown() override {
        UiMapCompletionSetQuery(nullptr);
        CUiArtGlTest::TearDown();
    }
    // Counts: landmarks, skill challenges, tasks, shrines, with their sums.
    static void SetCounts(const std::vector<MapCompletionPair>& four) {
        // Clearing first matters because the sums are accumulated. Tasks 4/9, landmarks 3/5,
        // shrines 1/2 and no skill challenges give a sum of 8/16. A shorter list leaves the
        // remaining counters at 0, and entries after the fourth are ignored.
        s_mapCompletionGlCounts = {};
        for (uint32_t counter = 0; counter < MAP_COMPLETION_COUNTERS && counter < four.size(); ++counter) {
            s_mapCompletionGlCounts.pairs[counter] = four[counter];
            s_mapCompletionGlCounts.pairs[MAP_COMPLETION_SUM].done += four[counter].done;
            s_mapCompletionGlCounts.pairs[MAP_COMPLETION_SUM].total += four[counter].total;
        }
    }
    static ::testing::AssertionResult LoadArt() {
        std::vector<CIGrMaterial*> materials;
        for (const uint32_t art : MAP_COMPLETION_GL_ICONS)
            materials.push_back(UiArtMaterial(art, 1));
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (const uint32_t art : {uint32_t(CTL_PROGRESS_ART_BACKGROUND), uint32_t(CTL_PROGRESS_ART_FILL),
                                   uint32_t(CTL_PROGRESS_ART_TICK)})
            materials.push_back(UiArtMaterial(art, 1));
        materials.push_back(UiArtMaterial(CTL_PROGRESS_ART_CAP, 3));
        materials.push_back(UiArtMaterial(CTL_PROGRESS_ART_EDGES, 5));
        const CUiArtName fill(CTL_PROGRESS_ART_FILL), edge(CTL_PROGRESS_ART_FILL_EDGE);
        // The fill and its edge go into one material together, so the edge is not requested
        // separately above.
        materials.push_back(UiMaterialCache()->GetFileMaterial2(fill.Get(), edge.Get(), 24));
        return LoadMaterials(materials);
    }
};
