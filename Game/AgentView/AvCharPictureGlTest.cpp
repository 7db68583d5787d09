// The demonstration set's character on the surfaceless GL backend: its
// composite data, parts, skeleton with the demo clips and the parts'
// material pack, as the content set writes them, served from a test archive;
// the traveller's composite built and painted, its model posed by the clips
// at fixed times and drawn from the body camera's side against expected
// pictures (Pictures/AvChar*.ppm beside this file). Standing, two moments of
// the walk and a quarter turn must each look their own way.

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/CompositePack/CompositePack.h"
#include "Game/AgentView/AvCharModelTestUtil.h"
#include "Game/AgentView/AvPictureGlTestUtil.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/CompositeInt.h"
#include "Game/Pref/Pref.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The character stands on z = 0, about 70 units tall (z points down), and
// faces -y; the eye looks at its middle from 180 units off, half-way
// between its front and its left, so that legs swinging forwards show.
constexpr Vec3 kAvCharPicEye = {-127.0f, -127.0f, -36.0f};
constexpr Vec3 kAvCharPicTarget = {0.0f, 0.0f, -36.0f};
// Pixels a picture may differ by where the boxes' edges sample.
constexpr unsigned kAvCharPicEdgeNoise = 400;
// The traveller's tunic, as the composite paints it.
constexpr uint32_t kAvCharPicTunic = 0x3050A0;

// Pixels of the picture within tolerance of the colour (0xRRGGBB).
unsigned AvCharPicPixelsOf(const std::string& rgb, uint32_t colour, int tolerance) {
    std::string plain;
    for (size_t i = 0; i < rgb.size(); i += 3)
        plain += {char(colour >> 16), char(colour >> 8), char(colour)};
    return unsigned(rgb.size() / 3) - TestCountDifferingPixels(rgb, plain, tolerance);
}

class AvCharPictureGlTest : public CAvPictureGlTest {
protected:
    AvCharPictureGlTest() : CAvPictureGlTest(kAvCharPicEye, kAvCharPicTarget) {}
    void SetUp() override {
        CAvPictureGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoCharacterFiles(ContentDemoSourceDir(), ContentDemoSources{}, &files));
        for (const ContentDemoFile& file : files) {
            m_files.Store(file.baseId, file.bytes);
            if (file.baseId == COMPOSITE_PACK_DATA_FILE_ID) {
                ASSERT_TRUE(CpsDataLoadImage(uint32_t(file.bytes.size()), file.bytes.data()));
            }
        }
        if (m_withTraveller) {
            ASSERT_NO_FATAL_FAILURE(BuildTraveller());
        }
    }
    void ReleaseModels() override {
        if (m_model) {
            m_model->SetScene(nullptr);
            m_model->Release();
        }
        if (m_composite)
            m_composite->Release();
    }
    void ReleaseFileUsers() override {
        CompositeShutdown();
        CpsDataUnload();
    }

    // What the client's frames do for the character: the composite's work,
    // then the completed reads and files.
    static void Frame() {
        CompositeAdvance(0.016f);
        PumpFiles();
    }

    // The demo's ready-made traveller, painted and loaded, in the scene.
    void BuildTraveller() {
        m_composite = CompositeCreate(Token64FromStr("tibletmale"), Token64FromStr("traveller"), 0, 0, nullptr);
        ASSERT_NE(m_composite, nullptr);
        ASSERT_TRUE(TestPumpUntil(
            "the composite", [this] { return m_composite->IsReady() && !GrMaterialFileGetPendingCount(); },
            [](int) { Frame(); }));
        m_model = static_cast<NModel::CModel*>(m_composite->GetModel());
        ASSERT_NE(m_model, nullptr);
        m_model->SetScene(m_scene);
    }

    // The clip played from its start and seconds into it, the model turned
    // by yaw about the vertical, posed; answers the picture.
    std::string Draw(const char* clip, float seconds, float yaw) {
        Transform turn;
        MathTransformRotation(&turn, {0, 0, 1}, yaw);
        m_model->SetTransform(turn);
        return DrawPose(m_model, clip, seconds);
    }

    static std::string Expected(const std::string& name) {
        return std::string(KX_SOURCE_DIR) + "/Game/AgentView/Pictures/AvChar" + name + ".ppm";
    }

    bool m_withTraveller = true;
    IComposite* m_composite = nullptr;
    NModel::CModel* m_model = nullptr;
};

// Standing, two moments of the walk (the pelvis tipped one way, then the
// other, the legs with it) and a quarter turn: each in the composite's
// painted colours (the tunic shows, not the default texture's squares),
// and each pose unlike every other. The boxes' edges come out by up to a
// few hundred pixels otherwise when other composites were painted earlier
// in the process; two poses differ by a thousand and more, so both
// thresholds lie between.
TEST_F(AvCharPictureGlTest, TheTravellerStandsWalksAndTurnsInItsPaintedColours) {
    const struct {
        const char* picture;
        const char* clip;
        float seconds;
        float yaw;
    } poses[] = {
        {"Idle", "uidle", 0.5f, 0.0f},
        {"WalkStart", "uwalk", 0.0f, 0.0f},
        {"WalkHalf", "uwalk", 0.5f, 0.0f},
        {"Turned", "uidle", 0.5f, MATH_HALF_PI},
    };
    std::vector<std::string> pictures;
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.picture);
        const std::string rgb = Draw(pose.clip, pose.seconds, pose.yaw);
        EXPECT_TRUE(TestComparePicture(Expected(pose.picture), kWidth, kHeight, rgb, 8,
                                       kAvCharPicEdgeNoise));
        EXPECT_GT(AvCharPicPixelsOf(rgb, kAvCharPicTunic, 24), 60u) << "the painted tunic";
        pictures.push_back(rgb);
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_GT(TestCountDifferingPixels(pictures[a], pictures[b], 8), 2 * kAvCharPicEdgeNoise)
                << poses[a].picture << " and " << poses[b].picture;
}

// The demo set served as above, but no traveller made: the first composite
// of the variant loads and paints its own.
class AvCharPictureLoadGlTest : public AvCharPictureGlTest {
protected:
    AvCharPictureLoadGlTest() { m_withTraveller = false; }
    // The component reads the low-detail preference.
    void SetUp() override {
        AvCharPictureGlTest::SetUp();
        PrefInit();
    }
};

// Two visual characters' model components of one look: the second waits
// on the first one's work. Either goes while the composite's files are
// still read and painted: what the work delivers afterwards reaches only
// the one that stays, and its look finishes.
TEST_F(AvCharPictureLoadGlTest, AModelGoneWhileItsFilesLoadIsNotCalledBack) {
    for (const bool firstGoes : {true, false}) {
        SCOPED_TRACE(firstGoes ? "the first goes" : "the second goes");
        CAvModelTestOwner owners[2];
        for (CAvModelTestOwner& owner : owners) {
            owner.def.compositeData = Token64FromStr("tibletmale");
            owner.def.compositeId = Token64FromStr("traveller");
        }
        auto first = std::make_unique<AgentView::CAvCharModel>(&owners[0]);
        ASSERT_TRUE(first->CreateModel());
        Frame();
        auto second = std::make_unique<AgentView::CAvCharModel>(&owners[1]);
        ASSERT_TRUE(second->CreateModel());
        EXPECT_FALSE(first->IsLoaded()) << "its files are still on their way";
        std::unique_ptr<AgentView::CAvCharModel>& going = firstGoes ? first : second;
        AgentView::CAvCharModel* staying = (firstGoes ? second : first).get();
        const CAvModelTestOwner& gone = owners[firstGoes ? 0 : 1];
        going.reset();
        const int heard = gone.relays;
        EXPECT_TRUE(TestPumpUntil(
            "the files",
            [&] { return staying->IsLoaded() && !GrMaterialFileGetPendingCount() && !CompositeGetQueue().Count(); },
            [&](int) {
                Frame();
                staying->Advance(kAvCharPicEye);
            }));
        EXPECT_EQ(gone.relays, heard);
    }
}

}  // namespace
