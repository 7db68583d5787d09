#pragma once
// The alert widgets' tests: the frame system with a recording device, the
// alert context, a content set of maps and points of interest, the
// completion query answering the test's counts and the interface sounds
// written down; helpers that step the frames.

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Gameplay/AlertContext.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletionCount.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Maps 20 (its progress tracked) and 21 (not); landmarks 30 (on 20) and 32
// (on 21), shrine 31 (on 20); names 6030, 6031, 6032; task 40 (objective
// 6040).
enum : uint32_t {
    ALERT_TEST_MAP_TRACKED = 20,
    ALERT_TEST_MAP_PLAIN = 21,
    ALERT_TEST_LANDMARK = 30,
    ALERT_TEST_SHRINE = 31,
    ALERT_TEST_PLAIN_LANDMARK = 32,
    ALERT_TEST_TASK = 40,
};

// The definitions of the maps, points and task above (of the Kx2.Common
// document).
inline const char* const s_alertTestContent =
    "<MapDef Name='Hills' DataId='20' Type='Public' Flags='TrackProgress'><TextName Id='5020'/></MapDef>"
    "<MapDef Name='Bare' DataId='21' Type='Public'/>"
    "<PointOfInterestDef Name='Falls' DataId='30' Type='Landmark' Map='Hills'><TextName Id='6030'/>"
    "</PointOfInterestDef>"
    "<PointOfInterestDef Name='Gate' DataId='31' Type='ResurrectionShrine' Map='Hills'>"
    "<TextName Id='6031'/></PointOfInterestDef>"
    "<PointOfInterestDef Name='Rock' DataId='32' Type='Landmark' Map='Bare'><TextName Id='6032'/>"
    "</PointOfInterestDef>"
    "<TaskSubRegionCommonDef Name='Fields' DataId='40'><TextObjective Id='6040'/></TaskSubRegionCommonDef>";

inline MapCompletionCounts s_alertTestCounts;
inline void AlertTestCompletionQuery(MapCompletionCounts* out, const Content::IMapDef*) {
    *out = s_alertTestCounts;
}

class CAlertWidgetsTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_packs.emplace();
        m_packs->Write(TestContent());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        AlertContextGet()->Initialize();
        m_previousAudio = AuContextSet(&m_sounds);
        UiMapCompletionSetQuery(AlertTestCompletionQuery);
        s_alertTestCounts = {};
    }
    void TearDown() override {
        // The recording device takes every assertion silently: the test
        // checks that none came but those it expected (and cleared).
        EXPECT_TRUE(m_unexpected.Texts().empty()) << m_unexpected.Texts().front();
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            UiMapCompletionSetQuery(nullptr);
            AuContextSet(m_previousAudio);
            AlertContextGet()->Shutdown();
            m_packs.reset();
        }
        CCtlSkinTestBase::TearDown();
    }

    // The content the test loads.
    virtual ContentPackSource TestContent() const { return ContentTestCommonSource(s_alertTestContent); }
    static const Content::IPointOfInterestDef* Poi(uint32_t id) { return CnContextGet()->GetPointOfInterest(id); }
    // Files a reveal of the point for the player "Alda"; its id.
    static uint32_t Reveal(uint32_t poi) {
        const Alert::CAlertRevealPoi alert(Poi(poi), u"Alda");
        AlertContextGet()->AddAlert(alert);
        return alert.GetId();
    }
    // Advances the frames by steps of 0.01 s.
    static void AdvanceFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.01f)
            Advance();
    }
    // Whether the alert is still waiting once the next frame deleted the
    // removed ones.
    static bool Waiting(uint32_t alertId) {
        AlertContextGet()->Advance(0);
        return AlertContextGet()->FindAlert(alertId) != nullptr;
    }
    static std::string Coded(uint32_t textFrame) {
        TFArray<char16_t> coded;
        if (textFrame)
            CtlInstanceFromFrame<ICtlText>(textFrame)->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }

    CAssertCatcher m_unexpected;
    std::optional<CContentTestPacks> m_packs;
    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previousAudio = nullptr;
};
