// Lookups through the content context over both pools: by name (plain and
// mangled packs), Uid, data id and GUID, the counts and walks, the typed
// getters, and the Uids of the map pool continuing the common pool's.

#include "Game/Content/ContentLoadTestUtil.h"

#include "Core/Basics/GuidText.h"
#include "Game/Content/ContentShard.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

using namespace Content;

namespace {

// The same text goes into the palette's definition and through GuidFromStr in the test, so a
// lookup by GUID compares one value that took both ways.
const char* const s_lookupGuid = "11111111-2222-3333-4444-555555555555";

// 40 skills in the common pool (data ids 1 .. 40), a shard, a skill palette
// with a GUID; one skill in map 15's namespace and one in map 16's.
ContentPackSource LookupTestSource() {
    // Starts from the full namespace tree, then replaces whole documents: a second
    // ContentTestSetDocument for one namespace would drop the first body, and a name absent from
    // the source changes nothing.
    ContentPackSource source = ContentTestSource();
    std::string skills;
    // Counting from 1 keeps name, data id and position in step, so data id 7 is Skill7. The tests'
    // totals rest on the 40: adding a skill to the common pool shifts the expected Uid 41 and the
    // counts of 41.
    for (unsigned i = 1; i <= 40; ++i)
        skills += "<SkillDef Name='Skill" + std::to_string(i) + "' Type='Ability' DataId='" + std::to_string(i) + "'/>";
    ContentTestSetDocument(&source, u"Kx2.Common", skills);
    ContentTestSetDocument(&source, u"Kx2.System",
                           std::string("<SkillPaletteDef Name='Axe' Type='Standard' DataId='1' Guid='") + s_lookupGuid +
                               "'/><ShardDef Name='Home' ShardId='1007'/>");
    // One skill for each map, so that the total stays the same when one map takes the place of the
    // other and only a lookup by name tells them apart.
    ContentTestSetDocument(&source, u"Kx2.World.Mainland.Lowlands.Map15", "<SkillDef Name='Local' Type='Ability' DataId='77'/>");
    ContentTestSetDocument(&source, u"Kx2.World.Mainland.Map16", "<SkillDef Name='Other' Type='Ability' DataId='78'/>");
    return source;
}

// The member order matters. The thread's context is installed before m_packs releases old content
// and sets the folder; on the way out m_packs goes first, so its release still runs under that
// context and the previous one is restored last.
class ContentLookupTest : public ::testing::Test {
protected:
    // Asks for the calling thread's context at each call and dereferences it unchecked. It is also
    // used before any content is loaded, where lookups answer null.
    const CContext& Context() const { return *CnContextGet(); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

}  // namespace

TEST_F(ContentLookupTest, FindsCommonDefinitionsThenTheMapPool) {
    // The order is fixed: packs are written to the folder, the common content is loaded from them,
    // and only then a map on top of it.
    m_packs.Write(LookupTestSource());
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Lowlands.Map15"));
    const CContext& context = Context();

    // The tests write type numbers out: 30 is what a SkillDef reports and 31 is the type under
    // which the SkillPaletteDef is found. The name below therefore exists, yet asking for it as
    // type 31 gives null.
    const IContentDef* skill = context.Find(CStrPtr::Make(u"Kx2.Common.Skill7"));
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetContentType(), 30u);
    EXPECT_EQ(context.FindTyped(30, CStrPtr::Make(u"Kx2.Common.Skill7")), skill);
    EXPECT_EQ(context.FindTyped(31, CStrPtr::Make(u"Kx2.Common.Skill7")), nullptr);
    EXPECT_EQ(context.FindByUid(30, skill->GetUid()), skill);

    const IContentDef* local = context.Find(CStrPtr::Make(u"Kx2.World.Mainland.Lowlands.Map15.Local"));
    ASSERT_NE(local, nullptr);
    EXPECT_FALSE(context.IsCommon(local));
    EXPECT_TRUE(context.IsCommon(skill));
    // Uids of the map pool continue the common pool's.
    EXPECT_EQ(local->GetUid(), 41u);
    // 40 common skills plus the one of map 15. Map 16's skill is in the packs too, but its map is
    // not loaded, so it does not count.
    EXPECT_EQ(context.GetCount(30), 41u);
    // The walk starts from a cursor of 0, which GetNext moves on until it answers null. It has to
    // cross from the common pool into the map pool to reach local.
    uint32_t cursor = 0;
    unsigned walked = 0;
    bool sawLocal = false;
    while (const IContentDef* def = context.GetNext(30, &cursor)) {
        ++walked;
        sawLocal |= def == local;
    }
    EXPECT_EQ(walked, 41u);
    EXPECT_TRUE(sawLocal);

    Guid guid;
    ASSERT_TRUE(GuidFromStr(s_lookupGuid, &guid));
    const IContentDef* palette = context.FindTyped(31, CStrPtr::Make(u"Kx2.System.Axe"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(context.FindByGuid(&guid), palette);
    EXPECT_EQ(context.FindByGuid(nullptr), nullptr);

    // The next map leaves only its own definitions besides the common ones.
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Map16"));
    // The context reference taken before the map change is used on purpose: the same context now
    // answers for the new map, and Skill7 keeps its address because the common pool stays loaded.
    EXPECT_EQ(context.Find(CStrPtr::Make(u"Kx2.World.Mainland.Lowlands.Map15.Local")), nullptr);
    EXPECT_NE(context.Find(CStrPtr::Make(u"Kx2.World.Mainland.Map16.Other")), nullptr);
    EXPECT_EQ(context.Find(CStrPtr::Make(u"Kx2.Common.Skill7")), skill);
    // 40 common skills plus Other. A total of 42 would mean that map 15's skill was still counted.
    EXPECT_EQ(context.GetCount(30), 41u);
}

TEST_F(ContentLookupTest, FirstDefinitionGettersAndUnknownTypesAnswerNothing) {
    ContentPackSource source = LookupTestSource();
    // The Wvw definition refers to its marker by short name within its own namespace and to the
    // skill by full name, since Skill1 lives in Kx2.Common.
    ContentTestSetDocument(&source, u"Kx2.Common.Sub", "<MarkerDef Name='Combat'/>"
                                                       "<WvwDef Name='Wvw' CombatMarker='Combat' WvwOutnumberedBonusBuff='Kx2.Common.Skill1'/>");
    m_packs.Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    const CContext& context = Context();
    ASSERT_NE(context.GetWvw(), nullptr);
    EXPECT_EQ(context.GetWvw(), context.Find(CStrPtr::Make(u"Kx2.Common.Sub.Wvw")));
    EXPECT_EQ(context.GetPvp(), nullptr);
    // CONTENT_TYPES_BASIC used as a type stands for one past those the context keeps: the count is
    // zero, the walk ends at once and the Uid lookup finds nothing.
    EXPECT_EQ(context.GetCount(CONTENT_TYPES_BASIC), 0u);
    uint32_t cursor = 0;
    EXPECT_EQ(context.GetNext(CONTENT_TYPES_BASIC, &cursor), nullptr);
    EXPECT_EQ(context.FindByUid(CONTENT_TYPES_BASIC, 1), nullptr);
}

// The bad inputs of the lookups by name and data id: each finds nothing and
// raises its assertion, before the content is loaded as after; the good
// inputs beside them find their definition without one.
TEST_F(ContentLookupTest, BadNamesAndDataTypesFindNothingAndAssert) {
    using FLookup = const IContentDef* (*)(const CContext&);
    // The lambdas capture nothing, so they convert to plain function pointers. The assertion
    // column holds the exact text of the failed condition; rewording that condition in the lookup
    // code means changing it here as well. A short name left empty after the dot is merely not
    // found, whereas a missing dot asserts in Find but not in FindTyped.
    static const struct {
        const char* what;
        FLookup lookup;
        const char* assertion;  // null: none
        bool findsWhenLoaded;
    } s_cases[] = {
        {"data id of the first type without a data-id table",
         [](const CContext& c) { return c.FindByDataId(CONTENT_TYPES_DATA, 7); }, "type < CONTENT_TYPES_DATA", false},
        {"data id of a type past every table", [](const CContext& c) { return c.FindByDataId(0xFFFFFFFFu, 7); },
         "type < CONTENT_TYPES_DATA", false},
        {"data id of the last type with a table", [](const CContext& c) { return c.FindByDataId(44, 7); }, nullptr,
         false},
        {"data id of a skill", [](const CContext& c) { return c.FindByDataId(30, 7); }, nullptr, true},
        {"null name", [](const CContext& c) { return c.Find(CStrPtr{}); }, "name.GetStr()", false},
        {"name without a dot", [](const CContext& c) { return c.Find(CStrPtr::Make(u"Skill7")); }, "localStr",
         false},
        {"empty name", [](const CContext& c) { return c.Find(CStrPtr::Make(u"")); }, "localStr", false},
        {"name with an empty short name", [](const CContext& c) { return c.Find(CStrPtr::Make(u"Kx2.Common.")); },
         nullptr, false},
        {"name in another case", [](const CContext& c) { return c.Find(CStrPtr::Make(u"kx2.common.skill7")); },
         nullptr, false},
        {"full name", [](const CContext& c) { return c.Find(CStrPtr::Make(u"Kx2.Common.Skill7")); }, nullptr, true},
        {"typed null name", [](const CContext& c) { return c.FindTyped(30, CStrPtr{}); }, "name.GetStr()", false},
        {"typed name without a dot", [](const CContext& c) { return c.FindTyped(30, CStrPtr::Make(u"Skill7")); },
         nullptr, false},
        {"typed name of a type past every table",
         [](const CContext& c) { return c.FindTyped(CONTENT_TYPES_BASIC, CStrPtr::Make(u"Kx2.Common.Skill7")); },
         nullptr, false},
    };
    m_packs.Write(LookupTestSource());
    // The unloaded pass has to come first, because nothing in the loop unloads the content again.
    for (const bool loaded : {false, true}) {
        if (loaded) {
            ASSERT_TRUE(ContentLoadContent(0, nullptr));
        }
        for (const auto& c : s_cases) {
            SCOPED_TRACE(std::string(c.what) + (loaded ? ", loaded" : ", not loaded"));
            // A fresh catcher for each case keeps the assertions of one lookup out of the next
            // one's expectations.
            CAssertCatcher asserts;
            const IContentDef* def = c.lookup(Context());
            // In the first pass every case must give null. In the second, "data id of a skill" and
            // "full name" must find a definition while the others still give null.
            EXPECT_EQ(def != nullptr, loaded && c.findsWhenLoaded);
            // Comparing the whole list demands exactly one assertion, so a lookup that raised a
            // second one would fail too.
            if (c.assertion)
                EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion});
            else
                EXPECT_EQ(asserts.Count(), 0u);
        }
    }
}

TEST_F(ContentLookupTest, MangledPacksAreSearchedByTheMangledName) {
    // The names as the packs store them: the namespace's token, the
    // definition's token.
    auto token = [](const std::u16string& text) {
        // One character more than the token, for the terminator; the call is given the full buffer
        // size.
        char16_t out[MANGLE_TOKEN_CHARS + 1];
        ContentNameToken(text.c_str(), out, MANGLE_TOKEN_CHARS + 1);
        return std::u16string(out);
    };
    // Built from nothing instead of from ContentTestSource, whose manifest and documents carry
    // plain names. Here the manifest, the namespace and the definition must all use tokens.
    ContentPackSource source;
    source.namesMangled = true;
    const std::u16string common = token(u"Kx2.Common");
    source.manifest = "<Manifest><Namespace Domain='Common' Name='" + ContentTestNarrow(common) + "'/></Manifest>";
    source.namespaces.push_back({common, CONTENT_DOMAIN_COMMON,
                                 "<Content Name='" + ContentTestNarrow(common) + "'><SkillDef Name='" +
                                     ContentTestNarrow(token(u"Sprint")) + "' Type='Ability' DataId='4'/></Content>"});
    m_packs.Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    const CContext& context = Context();
    ASSERT_TRUE(context.NamesMangled());
    // The caller passes the plain name. It can only match if namespace and short name are turned
    // into tokens separately, the way the pack was put together above.
    const IContentDef* sprint = context.Find(CStrPtr::Make(u"Kx2.Common.Sprint"));
    ASSERT_NE(sprint, nullptr);
    EXPECT_EQ(sprint->GetContentType(), 30u);
    EXPECT_EQ(context.FindTyped(30, CStrPtr::Make(u"Kx2.Common.Sprint")), sprint);
    EXPECT_EQ(context.Find(CStrPtr::Make(u"Kx2.Common.Walk")), nullptr);
    // A name without a dot mangles to one token, which has no short name.
    CAssertCatcher asserts;
    EXPECT_EQ(context.Find(CStrPtr::Make(u"Sprint")), nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"localStr"});
}

TEST_F(ContentLookupTest, ShardsAreFoundByIdCommonPoolFirst) {
    ContentPackSource source = LookupTestSource();
    ContentTestSetDocument(&source, u"Kx2.Common.Sub", "<ShardDef Name='Far' ShardId='3'/>");
    // This replaces the skill of map 16 with two shards. Id 1007 repeats that of Home in
    // Kx2.System, to show which pool wins, while 5 exists only in the map pool and proves that the
    // search goes on there.
    ContentTestSetDocument(&source, u"Kx2.World.Mainland.Map16", "<ShardDef Name='Local' ShardId='1007'/><ShardDef Name='Map' ShardId='5'/>");
    m_packs.Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Map16"));
    const IContentDef* home = Context().Find(CStrPtr::Make(u"Kx2.System.Home"));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(ContentShardFindById(1007), home);  // the common pool's before the map pool's
    EXPECT_EQ(ContentShardFindById(3), Context().Find(CStrPtr::Make(u"Kx2.Common.Sub.Far")));
    EXPECT_EQ(ContentShardFindById(5), Context().Find(CStrPtr::Make(u"Kx2.World.Mainland.Map16.Map")));
    // Neither 4 nor 0 is the id of a shard in the source, so both pools are searched without a
    // match.
    EXPECT_EQ(ContentShardFindById(4), nullptr);
    EXPECT_EQ(ContentShardFindById(0), nullptr);
}
