// The password colour strip: its colours follow a keyed digest of the
// text under the installation's key, move only after the hold, and fade
// out with the bars frozen when the field empties.

#include "Game/Ui/Widgets/Account/ActLoginInt.h"
#include "Game/Ui/Widgets/Account/ActLoginTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <vector>

namespace {

// Snapshot of the three bars' colours, taken as a value so that a test can hold one moment against
// a later one. A value-initialized snapshot has every channel at 0.
struct ChromaColors {
    Vec4 bars[ACT_CHROMA_BARS];
    // Exact, with no tolerance, which suits targets and frozen colours; bars that glide towards a
    // target are compared through ChromaDistance instead.
    bool operator==(const ChromaColors& other) const {
        for (unsigned i = 0; i < ACT_CHROMA_BARS; ++i) {
            const Vec4 a = bars[i], b = other.bars[i];
            if (a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w)
                return false;
        }
        return true;
    }
};

bool ChromaIsPaletteColor(Vec4 color) {
    for (uint32_t argb : kActChromaPalette) {
        // Exact equality holds only while the strip derives its channels by this same division by
        // 255.0f. A red byte of 0x80 must give 128 / 255.0f, for instance. The palette's top byte
        // is ignored, and the colour itself must be opaque.
        if (color.x == float((argb >> 16) & 0xFF) / 255.0f && color.y == float((argb >> 8) & 0xFF) / 255.0f &&
            color.z == float(argb & 0xFF) / 255.0f && color.w == 1.0f)
            return true;
    }
    return false;
}

// The sum of the four channel differences, not a Euclidean length. One step of an 8-bit channel is
// about 0.0039, so the tests' bound of 0.01 allows about two such steps over all channels
// together.
float ChromaDistance(Vec4 a, Vec4 b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
}

class ActLoginChromaTest : public CActLoginTestBase {
protected:
    void SetUp() override {
        CActLoginTestBase::SetUp();
        m_strip = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, ACT_LOGIN_CHILD_CHROMA, ActChromaHashProc, nullptr);
        FrameSetPosAndSize(m_strip, {10, 10}, {20, 20});
        Advance();
    }
    void Set(const char16_t* text) const { CtlInstanceFromFrame<Ui::IChromaHash>(m_strip)->SetText(text); }
    ActChromaState State() const {
        ActChromaState state{};
        EXPECT_TRUE(ActChromaHashGetState(m_strip, &state));
        return state;
    }
    ChromaColors Targets() const {
        const ActChromaState state = State();
        return {{state.target[0], state.target[1], state.target[2]}};
    }
    ChromaColors Currents() const {
        const ActChromaState state = State();
        return {{state.current[0], state.current[1], state.current[2]}};
    }
    // The targets of text under a key of bytes all equal to fill.
    ChromaColors TargetsUnderKey(uint8_t fill, const char16_t* text) const {
        WriteKey(std::vector<uint8_t>(ACT_CHROMA_KEY_BYTES, fill));
        // The key held in memory would otherwise outlive the new file, and the text would be
        // coloured under the old key.
        ActChromaKeyForget();
        Set(text);
        return Targets();
    }
    // Truncates first, so a short vector leaves a short file. The stream closes on return, which
    // puts the bytes in the file before the next key read.
    void WriteKey(const std::vector<uint8_t>& bytes) const {
        std::ofstream file(KeyPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::path KeyPath() const { return m_folder / std::filesystem::path(kActChromaKeyFile); }
    // Answers an empty vector when the file is missing, so a size check covers that case too.
    std::vector<uint8_t> ReadKey() const {
        std::ifstream file(KeyPath(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

    uint32_t m_strip = 0;
};

}  // namespace

TEST_F(ActLoginChromaTest, TheSamePasswordShowsTheSameColoursAndTheInstallationKeyDecidesThem) {
    const char16_t* passwords[] = {u"hunter22", u"correct horse battery", u"x", u"\u00e9t\u00e9-2024"};
    // Bound by reference, so that the element's address minus the array's start gives the index
    // for the trace.
    for (const char16_t* const& password : passwords) {
        SCOPED_TRACE(testing::Message() << "password " << (&password - passwords));
        const ChromaColors first = TargetsUnderKey(0x11, password);
        for (const Vec4& bar : first.bars)
            EXPECT_TRUE(ChromaIsPaletteColor(bar));
        Set(u"something else");
        Set(password);
        EXPECT_EQ(Targets(), first) << "typed again";
        // Keys and texts are fixed, so the digests, and with them this inequality, come out the
        // same on every run.
        EXPECT_FALSE(TargetsUnderKey(0x22, password) == first) << "another installation's key";
        EXPECT_EQ(TargetsUnderKey(0x11, password), first) << "the first key again";
    }
}

TEST_F(ActLoginChromaTest, TheColoursWaitForTheHoldThenGlideToTheirTargets) {
    Set(u"pass-word");
    const ChromaColors target = Targets();
    EXPECT_TRUE(State().hold);
    // 0.3 s falls inside the hold and the further 0.1 s ends it, so the test pins the hold's end
    // between 0.3 s and 0.4 s.
    AdvanceBy(0.3f);
    EXPECT_EQ(Currents(), ChromaColors{}) << "moved during the hold";
    EXPECT_GT(State().fade, 0.0f) << "the fade goes on during the hold";
    AdvanceBy(0.1f);
    EXPECT_FALSE(State().hold);
    AdvanceBy(3.0f);
    // The glide is held to a tolerance because it need only come close to its target, while the
    // fade below must have arrived at 1.
    for (unsigned i = 0; i < ACT_CHROMA_BARS; ++i)
        EXPECT_LT(ChromaDistance(Currents().bars[i], target.bars[i]), 0.01f) << "bar " << i;
    EXPECT_FLOAT_EQ(State().fade, 1.0f);
}

TEST_F(ActLoginChromaTest, AnEmptyFieldFadesTheStripOutWithTheBarsFrozen) {
    Set(u"pass-word");
    // Half a second is past the hold, so the bars may have left their starting colours when the
    // field empties.
    AdvanceBy(0.5f);
    Set(u"");
    const ChromaColors frozen = Currents();
    // Emptying makes the current colours the targets, which leaves the bars nowhere to glide while
    // the fade runs out.
    EXPECT_EQ(Targets(), frozen);
    AdvanceBy(3.0f);
    for (unsigned i = 0; i < ACT_CHROMA_BARS; ++i)
        EXPECT_LT(ChromaDistance(Currents().bars[i], frozen.bars[i]), 0.01f) << "bar " << i;
    EXPECT_EQ(State().fade, 0.0f) << "snapped onto 0";
}

TEST_F(ActLoginChromaTest, TheKeyIsMadeOnceForItsOwnerAndAShortFileIsReplaced) {
    // Setting a text makes the strip fetch the key, which creates the file.
    Set(u"pass-word");
    const std::vector<uint8_t> made = ReadKey();
    ASSERT_EQ(made.size(), size_t(ACT_CHROMA_KEY_BYTES));
    struct stat info{};
    ASSERT_EQ(stat(KeyPath().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const ChromaColors first = Targets();
    // With the memory copy gone, the same colours can come back only through the key in the file.
    ActChromaKeyForget();
    Set(u"");
    Set(u"pass-word");
    EXPECT_EQ(ReadKey(), made) << "the kept key is read, not made again";
    EXPECT_EQ(Targets(), first);

    // Three bytes are less than a whole key, so the next fetch must write a full one in their
    // place.
    WriteKey({1, 2, 3});
    ActChromaKeyForget();
    Set(u"pass-word");
    EXPECT_EQ(ReadKey().size(), size_t(ACT_CHROMA_KEY_BYTES));
}

TEST_F(ActLoginChromaTest, TheStripIsTwentyUnitsSquare) {
    // The native size is what ActLoginLayOut places the strip by; it is asked for separately from
    // the size SetUp assigned.
    const Vec2 size = FrameGetNativeSize(m_strip);
    EXPECT_EQ(size.x, 20.0f);
    EXPECT_EQ(size.y, 20.0f);
}
