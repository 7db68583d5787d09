// The content data and context: the common load from the packs (plain,
// enciphered, mangled), its failures naming the pack and the retry after
// them, the load shared by threads, and the map branch of LoadMap.

#include "Game/Content/ContentLoadTestUtil.h"

#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace Content;

namespace {

// Tests compare this list as a whole, so the order and the number of namespaces count as much as
// their names.
const std::vector<std::u16string> s_contentCommonNames = {u"Kx2.System", u"Kx2.Common",
                                                         u"Kx2.Common.Sub"};

// Counts matching texts, not occurrences: a text that holds the part twice still adds one. Tests
// use it where a message must appear exactly once, or where only part of the text is fixed.
unsigned ContentTestCount(const CLogCatcher& log, LogSeverity severity, const std::u16string& part) {
    unsigned count = 0;
    for (const std::u16string& text : log.Texts(severity))
        count += text.find(part) != std::u16string::npos;
    return count;
}

std::vector<uint8_t> ContentTestKey(const ContentPackSource& source) {
    return source.key;
}

class ContentLoadTest : public ::testing::Test {
protected:
    // An empty vector becomes a byte count of 0 with a null pointer, which keeps whatever key is
    // already held. Load({}) therefore serves both plain packs and a retry that relies on an
    // earlier key.
    bool Load(const std::vector<uint8_t>& key) {
        return ContentLoadContent(uint32_t(key.size()), key.empty() ? nullptr : key.data());
    }

    // ContentLoadContent works on the calling thread's context, so the test's thread needs one
    // before the first Load. Members are destroyed in reverse order, so the packs go before the
    // context.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

}  // namespace

TEST_F(ContentLoadTest, RoundTripsThroughTheBuilderPlainEncipheredAndMangled) {
    const struct {
        bool enciphered;
        bool mangled;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // Without this, the second pass would share the pool loaded by the first and never read
        // the packs just written, and NamesMangled would keep reporting the earlier case.
        ContentDataRelease();
        const ContentPackSource source = ContentTestSource(c.enciphered, c.mangled);
        m_packs.Write(source);
        // A fresh catcher for each pass keeps one case's messages from satisfying or spoiling the
        // checks of the next.
        CLogCatcher log;
        ASSERT_TRUE(Load(source.key)) << c.enciphered << c.mangled;
        const CContext* context = CnContextGet();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->NamesMangled(), c.mangled);
        // System first, then Common in pre-order; the absent one is skipped
        // without a message.
        EXPECT_EQ(ContentTestNamespaces(context->GetCommonPool()), s_contentCommonNames);
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                            u"Content: common namespaces read (3): Kx2.System, Kx2.Common, Kx2.Common.Sub"));
        // True is also the answer for a name the manifest lacks, so this shows only that the call
        // succeeds with each form of the packs. LoadMapParsesTheBranchFromTheWorldDown compares
        // the namespaces themselves.
        ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Map16"));
    }
}

TEST_F(ContentLoadTest, LogsTheCountsOfTheDefinitionsSignInReads) {
    ContentPackSource source = ContentTestSource();
    ContentTestSetDocument(&source, u"Kx2.Common",
                           "<ItemDef Name='Key' DataId='1' Rarity='Basic' Type='Key'/>"
                           "<ItemDef Name='Deck' DataId='2' Rarity='Basic' Type='MiniDeck'/>"
                           "<RaceDef Name='Human'/>");
    // The map sits in the child namespace and the items in its parent, so the expected line (items
    // 2, races 1, maps 1) holds only if the counts run over the whole common pool. Types without
    // definitions are still listed, with 0.
    ContentTestSetDocument(&source, u"Kx2.Common.Sub", "<MapDef Name='Lowlands' DataId='15' Type='Public'/>");
    m_packs.Write(source);
    CLogCatcher log;
    ASSERT_TRUE(Load(source.key));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"Content: definitions read: items 2, skills 0, professions 0, "
                                            u"races 1, creation configurations 0, maps 1"));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(ContentLoadTest, ASecondCallSharesThePoolWithoutParsing) {
    const ContentPackSource source = ContentTestSource(true, true);
    m_packs.Write(source);
    CLogCatcher log;
    ASSERT_TRUE(Load(source.key));
    // The address is kept because equal contents would not tell a shared pool from one parsed a
    // second time.
    const CPool* pool = CnContextGet()->GetCommonPool();
    // Even without the key, and with the packs gone.
    std::filesystem::remove(m_packs.PackPath(CONTENT_PACK_FILE_ID_FIRST));
    ASSERT_TRUE(Load({}));
    EXPECT_EQ(CnContextGet()->GetCommonPool(), pool);
    EXPECT_TRUE(CnContextGet()->NamesMangled());
    // The catcher has been listening since before the first load, so a count of 1 covers both
    // calls.
    EXPECT_EQ(ContentTestCount(log, LOG_SEVERITY_DEBUG, u"common namespaces read"), 1u);
}

TEST_F(ContentLoadTest, EachFailureNamesItsPackAndARetrySucceeds) {
    const ContentPackSource source = ContentTestSource();
    ContentPackFiles good;
    std::string error;
    ASSERT_TRUE(ContentPackBuild(source, &good, &error)) << error;
    // A well-formed pack file of the right type but without chunks: it gets past the creation of
    // the IPackFile and fails only when 'Main' is asked for. Its bytes are saved to an array of
    // their own, so the object can be released before they are used.
    IPackFile* empty = PackFileCreateEmpty(CONTENT_PACK_FILE_TYPE);
    TFArray<uint8_t> emptyImage;
    empty->Save(&emptyImage);
    empty->Release();
    ContentPackSource badRoot = source;
    badRoot.manifest = "<manifest/>";
    ContentPackSource noName = source;
    noName.manifest = "<Manifest><Namespace Domain='System'/></Manifest>";
    ContentPackSource badDomain = source;
    badDomain.manifest = "<Manifest><Namespace Domain='Planet' Name='Kx2.System'/></Manifest>";
    ContentPackFiles badRootFiles, noNameFiles, badDomainFiles;
    // The builder takes these manifests as they are, so what is wrong with them shows only when
    // the content is loaded.
    ASSERT_TRUE(ContentPackBuild(badRoot, &badRootFiles, &error));
    ASSERT_TRUE(ContentPackBuild(noName, &noNameFiles, &error));
    ASSERT_TRUE(ContentPackBuild(badDomain, &badDomainFiles, &error));

    const struct {
        const char* what;
        unsigned pack;                    // 8: all packs from files
        std::vector<uint8_t> bytes;       // the pack's bytes; empty: missing
        const ContentPackFiles* files;
        const char16_t* message;
    } cases[] = {
        {"pack 3 missing", 3, {}, &good, u"Failed to open content pack file: '0x0306a3'"},
        {"pack 5 no pack file", 5, {'n', 'o', 'p', 'e'}, &good,
         u"Failed to create IPackFile for content pack file: '0x0306a5'"},
        {"pack 0 without 'Main'", 0, std::vector<uint8_t>(emptyImage.begin(), emptyImage.end()), &good,
         u"Failed to obtain read-lock on content pack file: '0x0306a0'"},
        {"manifest root", 8, {}, &badRootFiles, u"Failed to load content manifest: ''"},
        {"namespace without name", 8, {}, &noNameFiles, u"Failed to load content manifest: ''"},
        {"namespace of no domain", 8, {}, &badDomainFiles, u"Failed to load content manifest: ''"},
    };
    for (const auto& c : cases) {
        m_packs.Write(*c.files);
        if (c.pack < 8) {
            // A pack's file id is the first id plus its index, so index 3 gives 0x0306a3, the id
            // in that case's message. Index 8 matches no pack and leaves all eight as written.
            const std::string path = m_packs.PackPath(CONTENT_PACK_FILE_ID_FIRST + c.pack);
            if (c.bytes.empty())
                std::filesystem::remove(path);
            else
                TestWriteFile(path, c.bytes);
        }
        {
            CLogCatcher log;
            EXPECT_FALSE(Load({})) << c.what;
            // Comparing the whole list demands exactly one error. The check stands before
            // ContentLoadMap so that nothing logged by that call can enter the comparison.
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.message}) << c.what;
            EXPECT_EQ(CnContextGet()->GetCommonPool(), nullptr) << c.what;
            // With no common pool the map load is refused and leaves no map pool at all, unlike an
            // unknown map name after a successful load, which gives an empty one.
            EXPECT_FALSE(ContentLoadMap(u"Kx2.World.Mainland.Lowlands.Map15")) << c.what;
            EXPECT_EQ(CnContextGet()->GetMapPool(), nullptr) << c.what;
        }
        // Writing the full set also brings back a pack that the case removed. There is no
        // ContentDataRelease before the retry, because a failed load must not block the next one.
        m_packs.Write(good);
        ASSERT_TRUE(Load({})) << c.what;
        EXPECT_EQ(ContentTestNamespaces(CnContextGet()->GetCommonPool()), s_contentCommonNames) << c.what;
        // The retry left the content loaded; if it stayed, the next case's Load({}) would return
        // true without opening its broken packs.
        ContentDataRelease();
    }
}

TEST_F(ContentLoadTest, AnEncipheredPackWantsAKeyAndKeepsOneGivenBefore) {
    const ContentPackSource source = ContentTestSource(true, false);
    m_packs.Write(source);
    {
        CLogCatcher log;
        EXPECT_FALSE(Load({}));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{
                      u"Content pack file '0x0306a0' is enciphered and no content key is held"});
    }
    // A failed load with the key keeps it: the retry passes no bytes.
    std::filesystem::remove(m_packs.PackPath(CONTENT_PACK_FILE_ID_FIRST + 7));
    EXPECT_FALSE(Load(ContentTestKey(source)));
    m_packs.Write(source);
    CLogCatcher log;
    // This can succeed only with the key handed to the failed load above. A ContentDataRelease in
    // between would drop that key and bring back the "no content key is held" error.
    ASSERT_TRUE(Load({}));
    EXPECT_EQ(ContentTestNamespaces(CnContextGet()->GetCommonPool()), s_contentCommonNames);
    // The key never reaches the log as hex digits.
    std::u16string lower, upper;
    for (uint8_t byte : source.key) {
        // The table holds the lower-case digits at 0 to 15 and the upper-case ones at 16 to 31.
        // For a byte 0xAB the indices 10 and 11 give "ab", and 26 and 27 give "AB".
        const char16_t* digits = u"0123456789abcdef0123456789ABCDEF";
        lower += {digits[byte >> 4], digits[byte & 15]};
        upper += {digits[16 + (byte >> 4)], digits[16 + (byte & 15)]};
    }
    for (const LogCaughtLine& line : log.Lines()) {
        // Eight digits stand for the first four key bytes, so a line that shows just the beginning
        // of the key is caught as well as one with all of it.
        EXPECT_EQ(line.text.find(lower.substr(0, 8)), std::u16string::npos);
        EXPECT_EQ(line.text.find(upper.substr(0, 8)), std::u16string::npos);
    }
}

TEST_F(ContentLoadTest, AWrongKeyFailsCleanly) {
    const ContentPackSource source = ContentTestSource(true, false);
    m_packs.Write(source);
    std::vector<uint8_t> wrong = source.key;
    // One flipped bit leaves the length as it was, so the load has to fail on the key's value, not
    // its size.
    wrong[7] ^= 1;
    {
        CLogCatcher log;
        EXPECT_FALSE(Load(wrong));
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
        EXPECT_EQ(CnContextGet()->GetCommonPool(), nullptr);
    }
    // No release is needed in between: a call that brings bytes replaces the wrong key still held
    // from the failed load.
    ASSERT_TRUE(Load(source.key));
    EXPECT_EQ(ContentTestNamespaces(CnContextGet()->GetCommonPool()), s_contentCommonNames);
}

TEST_F(ContentLoadTest, AnEncipheredNameUnderFourUnitsFailsTheLoad) {
    // Pack 0 says enciphered; pack 7 of a plain build holds a marked name of
    // three units.
    ContentPackSource enciphered = ContentTestSource(true, false);
    ContentPackSource plain = ContentTestSource();
    // The hex escape ends at the first z, which is no hex digit, so the name is three units: the
    // mark and two letters. A letter from a to f there would be read as part of the escape.
    plain.namespaces.push_back({u"\x1FEEzz", Content::CONTENT_DOMAIN_GAME, "<Content/>"});
    ContentPackFiles files, plainFiles;
    std::string error;
    ASSERT_TRUE(ContentPackBuild(enciphered, &files, &error)) << error;
    ASSERT_TRUE(ContentPackBuild(plain, &plainFiles, &error)) << error;
    // Whether names are enciphered is decided by pack 0's flag for all packs, so the plain build's
    // pack 7 is read as enciphered here and its short name is reached.
    files.packs[7] = plainFiles.packs[7];
    m_packs.Write(files);
    CLogCatcher log;
    EXPECT_FALSE(Load(enciphered.key));
    EXPECT_EQ(ContentTestCount(log, LOG_SEVERITY_ERROR, u"Content pack file '0x0306a7': enciphered namespace name"),
              1u);
    EXPECT_EQ(CnContextGet()->GetCommonPool(), nullptr);
}

TEST_F(ContentLoadTest, AnUnreadableDocumentIsSkippedAndThePoolInstalled) {
    ContentPackSource source = ContentTestSource();
    for (ContentPackNamespaceSource& ns : source.namespaces)
        if (ns.name == u"Kx2.Common")
            ns.document = "<Content Name='Kx2.Common'";
    m_packs.Write(source);
    CLogCatcher log;
    ASSERT_TRUE(Load({}));
    EXPECT_EQ(ContentTestCount(log, LOG_SEVERITY_ERROR, u"Content: Failure to read content file: Kx2.Common"), 1u);
    // The child stays although its parent's document failed: a failure costs only the namespace it
    // occurs in.
    const std::vector<std::u16string> expected = {u"Kx2.System", u"Kx2.Common.Sub"};
    EXPECT_EQ(ContentTestNamespaces(CnContextGet()->GetCommonPool()), expected);
}

TEST_F(ContentLoadTest, FourThreadsLoadAtOnceAndShareOnePool) {
    const ContentPackSource source = ContentTestSource(true, true);
    m_packs.Write(source);
    CLogCatcher log;
    // A starting gate: each thread counts itself off and spins until all four have, so the loads
    // begin close together. The initial value must equal the number of threads, since a larger one
    // would leave them spinning forever.
    std::atomic<unsigned> waiting{4};
    const CPool* pools[4] = {};
    bool loaded[4] = {};
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 4; ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slots of the arrays, which are read after the joins, so they need no lock.
        threads.emplace_back([&, i] {
            // Each new thread needs a context of its own, or CnContextGet would return null. The
            // pool outlives it, being part of the process-wide data.
            CContentTestThreadContext context;
            --waiting;
            while (waiting.load())
                std::this_thread::yield();
            loaded[i] = Load(source.key);
            pools[i] = CnContextGet()->GetCommonPool();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_TRUE(loaded[i]) << i;
        EXPECT_NE(pools[i], nullptr) << i;
        EXPECT_EQ(pools[i], pools[0]) << i;
    }
    EXPECT_EQ(ContentTestCount(log, LOG_SEVERITY_DEBUG, u"common namespaces read"), 1u);
}

TEST_F(ContentLoadTest, LoadMapParsesTheBranchFromTheWorldDown) {
    const ContentPackSource source = ContentTestSource();
    m_packs.Write(source);
    EXPECT_FALSE(ContentLoadMap(u"Kx2.World.Mainland.Lowlands.Map15"));  // before the common load
    ASSERT_TRUE(Load({}));
    const CContext* context = CnContextGet();
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Lowlands.Map15"));
    // The map's ancestors come first, from the world down, then the map and its children. Map16,
    // another child of Mainland, must not appear.
    const std::vector<std::u16string> branch = {u"Kx2.World", u"Kx2.World.Mainland", u"Kx2.World.Mainland.Lowlands",
 u"Kx2.World.Mainland.Lowlands.Map15",
                                                u"Kx2.World.Mainland.Lowlands.Map15.North",
                                                u"Kx2.World.Mainland.Lowlands.Map15.South"};
    EXPECT_EQ(ContentTestNamespaces(context->GetMapPool()), branch);
    // The world's namespaces land in the map pool, not the common one.
    EXPECT_EQ(ContentTestNamespaces(context->GetCommonPool()), s_contentCommonNames);
    // Uid counters continue from the common pool's.
    EXPECT_TRUE(std::equal(context->GetCommonPool()->UidCounters(),
                           context->GetCommonPool()->UidCounters() + CONTENT_TYPES,
                           context->GetMapPool()->UidCounters()));

    // The next map replaces the pool.
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Map16"));
    // World and Mainland are on both branches and are listed again for the new map, while Lowlands
    // and all of Map15 are gone. The pool is fetched anew through the context, as the earlier one
    // does not survive the call.
    const std::vector<std::u16string> second = {u"Kx2.World", u"Kx2.World.Mainland", u"Kx2.World.Mainland.Map16"};
    EXPECT_EQ(ContentTestNamespaces(context->GetMapPool()), second);

    // A name the manifest lacks, or that is no map: an empty pool.
    for (const char16_t* name : {u"Kx2.World.Nowhere", u"Kx2.World.Mainland", u"kx2.world.mainland.lowlands.map15"}) {
        // The second name is a namespace but no map, and the third differs from a real map only in
        // case, so names are matched case-sensitively.
        ASSERT_TRUE(ContentLoadMap(name));
        ASSERT_NE(context->GetMapPool(), nullptr);
        // A count of 0 also shows that Map16's namespaces did not stay behind when the lookup
        // found no map.
        EXPECT_EQ(context->GetMapPool()->GetNamespaceCount(), 0u);
    }
}

// Releasing the data takes the calling thread's pools with it: a lookup
// afterwards finds nothing instead of reading the released pools.
TEST_F(ContentLoadTest, ReleasingTheDataEmptiesTheThreadsContext) {
    m_packs.Write(ContentTestSource());
    ASSERT_TRUE(Load({}));
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Lowlands.Map15"));
    const CContext* context = CnContextGet();
    // Only the pools go; the context object stays with its thread, so the pointer taken before the
    // release remains usable for the checks and the reload below.
    ContentDataRelease();
    EXPECT_EQ(context->GetCommonPool(), nullptr);
    EXPECT_EQ(context->GetMapPool(), nullptr);
    ASSERT_TRUE(Load({}));
    EXPECT_EQ(ContentTestNamespaces(context->GetCommonPool()), s_contentCommonNames);
}
