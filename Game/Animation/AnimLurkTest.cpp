// The animation context's look-ups over the "Lurk" content definitions.

#include "Game/Animation/Anim.h"

#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

// The buffer is local, but the return converts it into a std::u16string, so the caller gets its
// own copy of the path.
std::u16string AnimLurkTestPath(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

class AnimLurkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Burrow times models 5000 and 6000, Hide (the same token) 7000.
        ContentPackSource source = ContentTestCommonSource(
            "<LurkDef Name='Burrow' Token='dig'><Timing FileModel='1' IntroDuration='0:0:2'/>"
            "<Timing FileModel='2' IntroDuration='0:0:3'/></LurkDef>"
            "<LurkDef Name='Hide' Token='dig'><Timing FileModel='3' IntroDuration='0:0:4'/></LurkDef>"
            "<LurkDef Name='Swim' Token='dive'><Timing FileModel='1' IntroDuration='0:0:5'/></LurkDef>");
        // A FileModel number in the definitions is a position in this list: 1 is model 5000, 2 is
        // 6000 and 3 is 7000. Reordering the list changes which model each Timing belongs to.
        source.fileRefs = {u"models/a.modl", AnimLurkTestPath(5000), AnimLurkTestPath(6000), AnimLurkTestPath(7000)};
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }
    // Looks a definition up by its full name, so callers pass just the part after the prefix. The
    // static_cast checks nothing at run time.
    const Content::ILurkDef* Named(const char16_t* name) {
        const std::u16string full = std::u16string(u"Kx2.Common.") + name;
        return static_cast<const Content::ILurkDef*>(CnContextGet()->FindTyped(81, CStrPtr::Make(full.c_str())));
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    Animation::CContext m_animation;
};

TEST_F(AnimLurkTest, TheFirstDefinitionWithTheTokenAndATimingOfTheModel) {
    const struct {
        uint32_t model;
        const char* token;
        const char16_t* found;  // null: none
    } cases[] = {
        {5000, "dig", u"Burrow"},
        {6000, "dig", u"Burrow"},
        {7000, "dig", u"Hide"},  // Burrow has no timing for it
        {5000, "dive", u"Swim"},
        {6000, "dive", nullptr},
        {8000, "dig", nullptr},
        {5000, "hop", nullptr},
    };
    // The results are compared as pointers, so a row passes only for that very definition. Swim
    // has the token of row {6000, "dive"} but times only model 5000, hence null.
    for (const auto& c : cases)
        EXPECT_EQ(m_animation.FindLurk(c.model, Token64FromStr(c.token)), c.found ? Named(c.found) : nullptr)
            << c.model << " " << c.token;
}

TEST_F(AnimLurkTest, TimingsAreFoundByTheModelsArchiveFileId) {
    const Content::ILurkDef* burrow = Named(u"Burrow");
    ASSERT_NE(burrow, nullptr);
    const struct {
        uint32_t model;
        uint32_t introMs;  // 0: none
    } cases[] = {{5000, 2000}, {6000, 3000}, {7000, 0}};
    for (const auto& c : cases) {
        const Content::ILurkTiming* timing = m_animation.FindLurkTiming(c.model, burrow);
        if (!c.introMs) {
            EXPECT_EQ(timing, nullptr) << c.model;
            continue;
        }
        // This has to be an ASSERT, as the next line dereferences the timing.
        ASSERT_NE(timing, nullptr) << c.model;
        // An IntroDuration of '0:0:2' is expected as 2000, in milliseconds, and only the low part
        // of the value is compared.
        EXPECT_EQ(timing->GetIntroDuration().low, c.introMs);
    }
}

TEST_F(AnimLurkTest, AMissingDefinitionOrTokenAssertsAndFindsNothing) {
    // The catcher must exist before the calls below, whose assertions it is asked about
    // afterwards.
    CAssertCatcher asserts;
    EXPECT_EQ(m_animation.FindLurkTiming(5000, nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("lurkDef"));
    EXPECT_EQ(m_animation.FindLurk(5000, 0), nullptr);
    EXPECT_TRUE(asserts.Saw("sequence"));
}

}  // namespace
