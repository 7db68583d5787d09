// The portrait manager on the surfaceless GL backend with the device's
// targets: two portraits of a test model side by side in the atlas, each
// only in its own rectangle, and drawn again after a device reset. The
// model is a flat square in the plane y = 0 facing -y, with the eye bones
// of both framings: the second framing's eye is nearer, so its square
// fills its whole rectangle.

#include "Engine/Model/ModelGlTestUtil.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Ui/Services/Portraits/PortraitManagerInt.h"

#include <memory>
#include <string>
#include <vector>

using namespace Ui::Portraits;

namespace {

constexpr uint32_t kPortraitGlColour = 0xFF30C060;
constexpr uint32_t kPortraitGlSide = 64;

const char* const kPortraitGlModel =
    "skeleton Bust\nbone Root - 0 0 0\n"
    "bone PortraitCamL Root 0 -30 0\nbone PortraitAimL Root 0 0 0\n"
    "bone PortraitCamR Root 0 -10 0\nbone PortraitAimR Root 0 0 0\n"
    "mesh Square skinned material 0\nbind Root\n"
    "vertex -4 0 -4  0 -1 0  0 0  0 1\n"
    "vertex 4 0 -4  0 -1 0  1 0  0 1\n"
    "vertex 4 0 4  0 -1 0  1 1  0 1\n"
    "vertex -4 0 4  0 -1 0  0 1  0 1\n"
    "tri 0 1 2 0 2 1  0 2 3 0 3 2\n"
    "permutation Default\nmaterial Paint - id 0\n";

// Every agent's portraits show the one test model.
class CPortraitGlTestModels final : public IPortraitModels {
public:
    IModel* CopyCharacterModel(CharClient::CCharacter*, IPortraitSource** outSource) override {
        *outSource = nullptr;
        if (model)
            model->AddRef();
        return model;
    }
    IModel* model = nullptr;
};

class PortraitManagerGlTest : public NModel::CModelGlTest {
protected:
    void SetUp() override {
        NModel::CModelGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NModel::CModel* model = Load(u"Models/Bust.modl", kPortraitGlModel, kPortraitGlColour);
        ASSERT_TRUE(model->IsLoadFinalized());
        m_models.model = model;
        m_manager = std::make_unique<CPortraitManager>(&m_models, PortraitManagerDevicePainter());
        m_manager->Startup();
    }
    void ReleaseResources() override {
        for (PortraitCacheData*& portrait : m_held)
            m_manager->ReleasePortrait(&portrait);
        if (m_manager)
            m_manager->Shutdown();
        m_manager.reset();
        NModel::CModelGlTest::ReleaseResources();
    }
    PortraitCacheData* Get(uint32_t agentId, uint32_t framing) {
        static char s_characters[4];
        auto* character = reinterpret_cast<CharClient::CCharacter*>(&s_characters[agentId % 4]);
        PortraitCacheData* portrait = m_manager->GetPortrait(agentId, AGENT_TYPE_CHAR, character, kPortraitGlSide,
                                                             kPortraitGlSide, framing, 0);
        if (portrait)
            m_held.push_back(portrait);
        return portrait;
    }
    // The atlas's pixels, ARGB, row 0 at the top.
    std::vector<uint32_t> Atlas() const {
        const ImgDims dims = RENDER_TARGET_PORTRAIT_SMALL_DIMS;
        std::vector<uint32_t> texels(size_t(dims.x) * dims.y);
        GrDevSetRenderTarget(m_manager->GetSmallTarget(), false);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {dims.x, dims.y}, texels.data()));
        GrDevSetRenderTarget(nullptr, true);
        return texels;
    }
    // Pixels of the model's colour (within the draw's rounding) in the
    // columns [x0, x1) of the rows [y0, y1), and any pixel not transparent
    // outside them.
    struct Counts {
        unsigned painted;
        unsigned outside;
    };
    static Counts CountIn(const std::vector<uint32_t>& texels, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        const uint32_t side = RENDER_TARGET_PORTRAIT_SMALL_DIMS.x;
        Counts counts = {0, 0};
        for (uint32_t y = 0; y < RENDER_TARGET_PORTRAIT_SMALL_DIMS.y; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                const uint32_t texel = texels[size_t(y) * side + x];
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                if (!inside) {
                    counts.outside += texel != 0;
                    continue;
                }
                bool close = true;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int got = int((texel >> shift) & 0xFF);
                    const int want = int((kPortraitGlColour >> shift) & 0xFF);
                    close = close && got - want <= 3 && want - got <= 3;
                }
                counts.painted += close && texel >> 24 == 0xFF;
            }
        }
        return counts;
    }

    CPortraitGlTestModels m_models;
    std::unique_ptr<CPortraitManager> m_manager;
    std::vector<PortraitCacheData*> m_held;
};

}  // namespace

// Each portrait shows the model in its own 64 x 64 rectangle of the atlas
// and nowhere else: the far framing a square of about half the height, the
// near one filling it.
TEST_F(PortraitManagerGlTest, EachPortraitShowsTheModelInItsOwnRectangleOfTheAtlas) {
    ASSERT_TRUE(m_manager->GetSmallTarget());
    PortraitCacheData* far = Get(1, Ui::PORTRAIT_FRAMING_0);
    ASSERT_TRUE(far);
    std::vector<uint32_t> texels = Atlas();
    const Counts first = CountIn(texels, 0, 0, 64, 64);
    EXPECT_GE(first.painted, 600u);
    EXPECT_LE(first.painted, 1800u);
    EXPECT_EQ(first.outside, 0u) << "nothing outside the first rectangle";
    EXPECT_EQ(texels[0], 0u) << "the rectangle's corner the model leaves bare is transparent";

    PortraitCacheData* near = Get(2, Ui::PORTRAIT_FRAMING_1);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->rect.x0, 64.0f);
    texels = Atlas();
    const Counts second = CountIn(texels, 64, 0, 128, 64);
    EXPECT_EQ(second.painted, kPortraitGlSide * kPortraitGlSide) << "the near framing fills its rectangle";
    EXPECT_EQ(CountIn(texels, 0, 0, 64, 64).painted, first.painted) << "the first portrait is untouched";
    EXPECT_EQ(second.outside, first.painted) << "outside the second: only the first";
}

// A device reset draws every ready portrait again in the next advance.
TEST_F(PortraitManagerGlTest, ADeviceResetDrawsThePortraitsAgain) {
    ASSERT_TRUE(Get(1, Ui::PORTRAIT_FRAMING_0));
    const unsigned drawn = CountIn(Atlas(), 0, 0, 64, 64).painted;
    ASSERT_GT(drawn, 0u);
    // What a reset may leave.
    GrDevSetRenderTarget(m_manager->GetSmallTarget(), false);
    const uint32_t transparent = 0;
    GrDevClear(GR_CLEAR_COLOR, &transparent);
    GrDevSetRenderTarget(nullptr, true);
    m_manager->Advance(0.1f);
    EXPECT_EQ(CountIn(Atlas(), 0, 0, 64, 64).painted, 0u) << "without a reset nothing is drawn";

    GrDevNoteReset();
    m_manager->Advance(0.1f);
    EXPECT_EQ(CountIn(Atlas(), 0, 0, 64, 64).painted, drawn);
}
