// The creatures of the demonstration set: the visual character builds a
// monster from the model file its species names, and the demo servers'
// creature Thornback and their watch captain name models of their own among
// the set's files.

#include "Apps/AssetContent/ContentDemo.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum : uint32_t {
    CONTENT_DEMO_CREATURES_MONSTER = 0x20000000,
    CONTENT_DEMO_CREATURES_PLAYER = 0x30000000,
    CONTENT_DEMO_CREATURES_THORNBACK = 3,    // the demo servers' creature's species
    CONTENT_DEMO_CREATURES_WATCH_CAPTAIN = 6,  // the demo servers' watch captain's species
    CONTENT_DEMO_CREATURES_DRAKE_WHELP = 2,  // a species without a model file
};

class ContentDemoCreaturesTest : public testing::Test {
protected:
    CContentTestThreadContext m_thread;
    const CContentTestBuiltPacks m_packs{KX_CONTENT_PACK_DEMO_DIR, std::string(ContentDemoSourceDir()) +
                                                                       "/Apps/ContentPack/Demo/ContentKey.txt"};
};

}  // namespace

// The creatures the demo servers place (creation value 0x20000000 | the
// species) are drawn with their models of the set, at their species' scale
// and radius: the Thornback and the watch captain.
TEST_F(ContentDemoCreaturesTest, TheDemoCreaturesAreBuiltFromTheirModels) {
    ASSERT_TRUE(m_packs.Loaded());
    const struct {
        uint32_t species;
        uint32_t modelFile;
    } cases[] = {
        {CONTENT_DEMO_CREATURES_THORNBACK, CONTENT_DEMO_CREATURE_THORNBACK_FILE_ID},
        {CONTENT_DEMO_CREATURES_WATCH_CAPTAIN, CONTENT_DEMO_CREATURE_WATCH_CAPTAIN_FILE_ID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.species);
        const Content::ISpeciesDef* species = CnContextGet()->GetSpecies(c.species);
        ASSERT_NE(species, nullptr);
        AgentView::AvCharModelDef def;
        ASSERT_TRUE(AgentView::AvCharModelDefForKind(CONTENT_DEMO_CREATURES_MONSTER | c.species, &def));
        ASSERT_NE(def.modelFile, nullptr);
        EXPECT_EQ(ExtractArchiveFileId(def.modelFile, nullptr), c.modelFile);
        EXPECT_EQ(def.compositeId, 0u) << "a plain model";
        EXPECT_EQ(def.scale, species->GetScale());
        EXPECT_GT(def.scale, 0.0f);
        EXPECT_EQ(def.radius, species->GetRadius());
        EXPECT_GT(def.radius, 0.0f);
    }
}

// Everything else is built from its appearance: players (whatever their
// low bits), a species without a model file, an unknown species.
TEST_F(ContentDemoCreaturesTest, OtherKindsNameNoModel) {
    ASSERT_TRUE(m_packs.Loaded());
    const uint32_t kinds[] = {
        CONTENT_DEMO_CREATURES_PLAYER | CONTENT_DEMO_CREATURES_THORNBACK,
        CONTENT_DEMO_CREATURES_MONSTER | CONTENT_DEMO_CREATURES_DRAKE_WHELP,
        CONTENT_DEMO_CREATURES_MONSTER | 9999,
        CONTENT_DEMO_CREATURES_THORNBACK,
    };
    for (const uint32_t kind : kinds) {
        SCOPED_TRACE(kind);
        AgentView::AvCharModelDef def;
        EXPECT_FALSE(AgentView::AvCharModelDefForKind(kind, &def));
        EXPECT_EQ(def.modelFile, nullptr);
    }
}


// The target frame's species line: the demo creature's character answers
// its species, named Thornback; a player's character answers none.
TEST_F(ContentDemoCreaturesTest, TheDemoCreaturesCharacterNamesItsSpecies) {
    ASSERT_TRUE(m_packs.Loaded());
    const Content::ISpeciesDef* species = CnContextGet()->GetSpecies(CONTENT_DEMO_CREATURES_THORNBACK);
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(species->GetTextName(), 61023u);
    ASSERT_NE(CharClientContext(), nullptr);
    ChCliTest::CChCliTestAgent creature(7, CONTENT_DEMO_CREATURES_MONSTER | CONTENT_DEMO_CREATURES_THORNBACK);
    ChCliTest::CChCliTestAgent player(8, CONTENT_DEMO_CREATURES_PLAYER | CONTENT_DEMO_CREATURES_THORNBACK);
    CharClient::CCharacter* monster = CharClientContext()->CreateCharacter(&creature);
    CharClient::CCharacter* other = CharClientContext()->CreateCharacter(&player);
    EXPECT_EQ(monster->GetSpeciesDef(), species);
    EXPECT_EQ(other->GetSpeciesDef(), nullptr);
    CharClientContext()->RemoveCharacter(monster);
    CharClientContext()->RemoveCharacter(other);
}
