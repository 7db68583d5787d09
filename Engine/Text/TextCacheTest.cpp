/*
 * Runs CTextCache on string files in a test folder and checks which entry reaches which waiter, in
 * what order, and when strings are dropped. The fixture writes entries, builds a manifest and sets
 * up a fresh cache from it; two waiters append their deliveries to one shared log, which the tests
 * compare as a whole. Time is only what a test passes to Step, so ages and limits are exact. Disk
 * reads take real time and are awaited by Settle, which steps by 0 ms and must follow the requests
 * it waits for.
 */
#include "Engine/Text/TextCache.h"

#include "Apps/TextPack/TextPack.h"

#include "Tests/LogCatcher.h"
#include "Tests/TestFolder.h"
#include "Tests/TestPropContext.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A raw entry: header fields as given, then the data.
Bytes TextCacheTestEntry(uint32_t size, uint32_t base, uint32_t bits, const Bytes& data) {
    // The size is taken as given and not compared with the data, so a test can write a wrong one.
    // Both 16-bit fields go low byte first: a size of 100 becomes the bytes 100, 0.
    Bytes entry = {uint8_t(size), uint8_t(size >> 8), uint8_t(base), uint8_t(base >> 8), uint8_t(bits), 0};
    entry.insert(entry.end(), data.begin(), data.end());
    return entry;
}

Bytes TextCacheTestPlain(const std::u16string& text) {
    Bytes data;
    for (char16_t ch : text) {
        data.push_back(uint8_t(ch));
        data.push_back(uint8_t(ch >> 8));
    }
    // The size counts the 6 header bytes: u"A" has 2 bytes of data and gives 8, 0, 0, 0, 16, 0,
    // 65, 0.
    return TextCacheTestEntry(uint32_t(data.size() + 6), 0, 16, data);
}

Bytes TextCacheTestJoin(const std::vector<Bytes>& parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// One delivery: the text id and the entry's bytes, none for empty text.
struct STextCacheTestDelivery {
    // Compared by address, so an expected delivery also names the waiter that must have been
    // called.
    const void* waiter;
    uint32_t textId;
    std::optional<Bytes> entry;
    bool operator==(const STextCacheTestDelivery&) const = default;
};

class CTextCacheTestWaiter final : public ITextDecodeWaiter {
public:
    explicit CTextCacheTestWaiter(std::vector<STextCacheTestDelivery>* log) : m_log(log) {}
    void TextDecodeDeliver(uint32_t textId, const TextFileEntry* entry) override {
        std::optional<Bytes> bytes;
        // The bytes are copied because the entry may be gone after the call. A null entry leaves
        // the optional empty, which differs from an entry that has a header and no text.
        if (entry)
            bytes = Bytes(reinterpret_cast<const uint8_t*>(entry), reinterpret_cast<const uint8_t*>(entry) + entry->bytes);
        m_log->push_back({this, textId, bytes});
        if (m_then) {
            // Cleared before it runs: the function may step the cache and cause another delivery
            // to this waiter, which must not run it again.
            auto then = m_then;
            m_then = nullptr;
            then();
        }
    }
    // Runs once, during the next delivery.
    void Then(std::function<void()> then) { m_then = std::move(then); }

private:
    std::vector<STextCacheTestDelivery>* m_log;
    std::function<void()> m_then;
};

// A cache over string files in a folder of the test: fileRefs[language]
// names them.
class TextCacheTest : public CTestPropContext {
protected:
    void TearDown() override {
        Reset();
        CTestPropContext::TearDown();
    }

    void Reset() {
        // The loaders point at file names inside the manifest, so the cache goes before the
        // manifest is released.
        m_cache.reset();
        if (m_manifest)
            m_manifest->Release();
        // Reset runs again at the next setup and in TearDown; the null keeps it from releasing the
        // manifest twice.
        m_manifest = nullptr;
    }

    std::u16string Path(const std::string& name) const { return TestWiden(m_folder.Path(name)); }

    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(m_folder.Path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The cache set up for the languages of mask from a manifest written
    // with the text data writer.
    void SetupCache(uint32_t stringsPerFile, const std::vector<std::u16string> (&fileRefs)[4], uint32_t mask = 1) {
        Reset();
        Bytes image;
        TextPackWriteManifest(stringsPerFile, fileRefs, &image);
        m_manifest = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
        ASSERT_TRUE(m_manifest);
        const auto* manifest = static_cast<const TextPackManifest*>(
            TextTableLock(m_manifest, TEXT_MANIFEST_FILE_TYPE, TEXT_MANIFEST_CHUNK, TextPackManifestDef));
        ASSERT_TRUE(manifest);
        // The new cache holds nothing and its clock is at 0, so the steps of a test add up to the
        // age of its strings.
        m_cache.emplace();
        ASSERT_TRUE(m_cache->Setup(manifest, mask));
    }

    // English only, files named prefix + "0", prefix + "1", ...
    void SetupFiles(uint32_t stringsPerFile, unsigned files, const std::string& prefix = "f") {
        // Languages 1 to 3 keep empty lists and so have no loaders.
        std::vector<std::u16string> refs[4];
        for (unsigned i = 0; i < files; ++i)
            refs[0].push_back(Path(prefix + std::to_string(i)));
        SetupCache(stringsPerFile, refs);
    }

    // Steps until count strings were delivered: disk reads finish on
    // another thread. A step of 0 ms polls again while a loader's poll
    // clock is 0.
    void Settle(size_t count) {
        EXPECT_TRUE(TestWaitUntil("the deliveries", [&] {
            // A step of 0 ms also leaves the cache's clock alone, so waiting for the disk does not
            // age a string.
            m_cache->Step(0);
            // The count is the length of the log since it was last cleared: a second Settle after
            // one delivery passes 2 to wait for one more.
            return m_log.size() >= count;
        }));
    }

    CTestFolder m_folder{"TextCacheTest"};
    IPackFile* m_manifest = nullptr;
    std::optional<CTextCache> m_cache;
    std::vector<STextCacheTestDelivery> m_log;
    CTextCacheTestWaiter m_first{&m_log};
    CTextCacheTestWaiter m_second{&m_log};
};

// With three strings per file, ids 0 and 2 fall into file 0 and id 4 into file 1, so one test
// reads a file with the signature and one without.
TEST_F(TextCacheTest, EveryEntryKindIsDeliveredAsWritten) {
    STextPackTable table;
    table.stringsPerFile = 3;
    table.strings = {{0, 0, TEXTPACK_PLAIN, 0, u"Plain \u00e9"},
                     {2, 0, TEXTPACK_PACKED, 0, u"packed 42"},
                     {4, 0, TEXTPACK_ENCIPHERED, 0x0123456789ABCDEFull, u"secret"}};
    std::string error;
    for (uint32_t file = 0; file < 2; ++file) {
        Bytes bytes;
        // The first file carries the signature, the second does not.
        ASSERT_TRUE(TextPackWriteStringFile(table, 0, file, file == 0, &bytes, &error)) << error;
        Write("f" + std::to_string(file), bytes);
    }
    SetupFiles(3, 2);
    for (uint32_t id : {0u, 2u, 4u})
        ASSERT_TRUE(m_cache->Request(0, id, &m_first));
    EXPECT_TRUE(m_log.empty());  // nothing before the step
    Settle(3);
    std::vector<STextCacheTestDelivery> expected;
    // The expected bytes come from the packer's encoder: the cache must hand entries on as they
    // are, without unpacking or deciphering them.
    for (const STextPackString& string : table.strings) {
        Bytes entry;
        ASSERT_TRUE(TextPackEncodeEntry(string, &entry, &error));
        expected.push_back({&m_first, string.textId, entry});
    }
    // The two files may finish in either order.
    std::sort(m_log.begin(), m_log.end(),
              [](const STextCacheTestDelivery& a, const STextCacheTestDelivery& b) { return a.textId < b.textId; });
    EXPECT_EQ(m_log, expected);
}

// The bad entry sits at id 1. Reading stops there, so id 0 keeps its good entry, while id 2 gets
// null even in the cases where a good entry follows.
TEST_F(TextCacheTest, BadEntriesCompleteTheirFileWithEmptyText) {
    const Bytes good = TextCacheTestPlain(u"A");
    struct {
        const char* fault;
        Bytes second;  // the entry of text id 1 and what follows it
    } const cases[] = {
        {"packed with 0 bits", TextCacheTestEntry(8, 0, 0, {1, 2})},
        {"packed with 17 bits", TextCacheTestEntry(8, 40, 17, {1, 2})},
        {"size past the end", TextCacheTestEntry(100, 0, 16, {1, 0})},
        {"size below the header", TextCacheTestEntry(3, 0, 16, {})},
        {"size 0", TextCacheTestEntry(0, 0, 16, {})},
        {"header cut off", {4, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        m_log.clear();
        // The cut header has 3 bytes and must end the file, since an entry after it would supply
        // the missing header bytes. The longer cases get a good third entry that must not be
        // reached.
        Write(std::string(c.fault) + "0", TextCacheTestJoin({good, c.second, c.second.size() > 3 ? good : Bytes()}));
        SetupFiles(3, 1, c.fault);
        CLogCatcher log;
        m_cache->Request(0, 2, &m_first);
        // Id 0 is requested second but delivered first, because Finish walks the ids of the file
        // upwards when it marks records ready.
        m_cache->Request(0, 0, &m_second);
        Settle(2);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Invalid text string file data at language 0 string 1"});
        EXPECT_EQ(m_log, (std::vector<STextCacheTestDelivery>{{&m_second, 0, good}, {&m_first, 2, std::nullopt}}));
    }
}

TEST_F(TextCacheTest, IdsOutsideTheFilesGiveOneErrorLine) {
    std::vector<std::u16string> refs[4];
    refs[0].assign(40, Path("none"));
    refs[2].assign(1, Path("none"));
    // 40 files of 1000 strings end at id 39999. Korean is in the mask but has no files, and
    // language 4 lies past the last language; both count as 0 files.
    SetupCache(1000, refs, 0x1 | 0x2);  // French has files but is not set up
    struct {
        unsigned language;
        uint32_t textId;
        bool accepted;
    } const cases[] = {
        {0, 0, true}, {0, 39999, true}, {0, 40000, false}, {0, UINT32_MAX, false},
        {1, 0, false}, {2, 0, false}, {4, 0, false},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so the count belongs to one request.
        CLogCatcher log;
        // No step follows, so the files named here are not opened and need not exist.
        EXPECT_EQ(m_cache->Request(c.language, c.textId, &m_first), c.accepted) << c.language << " " << c.textId;
        EXPECT_EQ(log.Count(), c.accepted ? 0u : 1u);
    }
}

// Ids 0 and 2 have the same empty entry, and only id 2 has a record when the file is read. Its
// waiter gets the 6 header bytes, not null.
TEST_F(TextCacheTest, EmptyEntriesAreStoredOnlyWhenAwaited) {
    Write("f0", TextCacheTestJoin({TextCacheTestEntry(6, 0, 16, {}), TextCacheTestPlain(u"B"),
                                   TextCacheTestEntry(6, 0, 16, {})}));
    SetupFiles(3, 1);
    m_cache->Request(0, 2, &m_first);
    Settle(1);
    EXPECT_FALSE(m_cache->Holds(0, 0));
    EXPECT_TRUE(m_cache->Holds(0, 1));
    EXPECT_TRUE(m_cache->Holds(0, 2));
    EXPECT_EQ(m_log, (std::vector<STextCacheTestDelivery>{{&m_first, 2, TextCacheTestEntry(6, 0, 16, {})}}));
}

TEST_F(TextCacheTest, UnusedStringsGoAfterAMinuteAndLoadAgain) {
    Write("f0", TextCacheTestPlain(u"old"));
    SetupFiles(1, 1);
    m_cache->Request(0, 0, &m_first);
    Settle(1);
    // The file changes while the old string is held, so the new text in the second delivery proves
    // that the file was read again.
    Write("f0", TextCacheTestPlain(u"new"));
    m_cache->Step(TEXT_CACHE_EVICT_MS);
    EXPECT_TRUE(m_cache->Holds(0, 0));  // exactly a minute old
    // The age goes from 60000 to 60001 ms, the first value past the limit.
    m_cache->Step(1);
    EXPECT_FALSE(m_cache->Holds(0, 0));
    EXPECT_EQ(m_cache->RecordCount(), 0u);
    m_cache->Request(0, 0, &m_first);
    Settle(2);
    EXPECT_EQ(m_log, (std::vector<STextCacheTestDelivery>{{&m_first, 0, TextCacheTestPlain(u"old")},
                                                          {&m_first, 0, TextCacheTestPlain(u"new")}}));
}

TEST_F(TextCacheTest, AwaitedStringsStay) {
    Write("f0", TextCacheTestPlain(u"x"));
    SetupFiles(1, 1);
    m_cache->Request(0, 0, &m_first);
    Settle(1);
    m_cache->Step(TEXT_CACHE_EVICT_MS);
    // The string is held, so this queues it for delivery at once and sets its last request to
    // 60000 ms.
    m_cache->Request(0, 0, &m_second);
    // Older than a minute when the step begins, but awaited.
    m_cache->Step(TEXT_CACHE_EVICT_MS + 1);
    EXPECT_TRUE(m_cache->Holds(0, 0));
    EXPECT_EQ(m_log.size(), 2u);
    // The age is still 60001 ms, but nothing waits any more, so this step removes the record.
    m_cache->Step(0);
    EXPECT_FALSE(m_cache->Holds(0, 0));
}

TEST_F(TextCacheTest, AStepInsideADeliveryKeepsTheStringBeingDelivered) {
    Write("f0", TextCacheTestPlain(u"x"));
    SetupFiles(1, 1);
    m_cache->Request(0, 0, &m_first);
    Settle(1);
    // The string is already held, so one step serves both waiters: m_second first, then m_first
    // after the nested step has returned.
    m_cache->Request(0, 0, &m_first);
    m_cache->Request(0, 0, &m_second);
    bool heldDuring = false;
    // A decode started from a result steps the cache with a minute gone.
    m_second.Then([&] {
        m_cache->Step(TEXT_CACHE_EVICT_MS + 1);
        heldDuring = m_cache->Holds(0, 0);
    });
    m_cache->Step(0);
    EXPECT_TRUE(heldDuring);
    EXPECT_EQ(m_log.size(), 3u);
    // The delivery to m_first follows the nested step, and its full entry shows that the storage
    // was kept.
    EXPECT_EQ(m_log.back(), (STextCacheTestDelivery{&m_first, 0, TextCacheTestPlain(u"x")}));
}

TEST_F(TextCacheTest, OneReadServesEveryWaiterLatestFirst) {
    Write("f0", TextCacheTestJoin({TextCacheTestPlain(u"a"), TextCacheTestPlain(u"b")}));
    SetupFiles(2, 1);
    m_cache->Request(0, 0, &m_first);
    m_cache->Request(0, 0, &m_second);
    // A delivery that asks for a held string is served in the same step.
    m_second.Then([this] { m_cache->Request(0, 1, &m_second); });
    Settle(3);
    EXPECT_EQ(m_log, (std::vector<STextCacheTestDelivery>{{&m_second, 0, TextCacheTestPlain(u"a")},
                                                          {&m_first, 0, TextCacheTestPlain(u"a")},
                                                          {&m_second, 1, TextCacheTestPlain(u"b")}}));
}

TEST_F(TextCacheTest, MissingFilesAreRetriedThenGivenUp) {
    SetupFiles(1, 1);
    m_cache->Request(0, 0, &m_first);
    // While the loader's clock is 0 each step polls, so the absent file is tried twice without
    // coming nearer to the time limit.
    m_cache->Step(0);
    m_cache->Step(0);
    EXPECT_TRUE(m_log.empty());
    Write("f0", TextCacheTestPlain(u"late"));
    Settle(1);
    EXPECT_EQ(m_log, (std::vector<STextCacheTestDelivery>{{&m_first, 0, TextCacheTestPlain(u"late")}}));

    m_log.clear();
    CLogCatcher log;
    m_cache->Request(0, 1, &m_first);  // beyond the file: no string file holds it
    EXPECT_EQ(log.Count(), 1u);
    std::vector<std::u16string> refs[4];
    refs[0].push_back(Path("none"));
    // The new cache starts with fresh loaders, but the log catcher stays and keeps the line
    // counted above.
    SetupCache(1, refs);
    m_cache->Request(0, 0, &m_first);
    // These 234 steps bring the loader to 29952 ms. The single step after the loop makes it 30080,
    // past the limit of 30000, and that poll gives the file up.
    for (uint32_t clock = 0; clock + 128 < TEXT_LOADER_GIVE_UP_MS; clock += 128)
        m_cache->Step(128);
    EXPECT_TRUE(m_log.empty());
    m_cache->Step(128);
    EXPECT_EQ(m_log, (std::vector<STextCacheTestDelivery>{{&m_first, 0, std::nullopt}}));
    // One line for the refused id and one for the file given up; the many polls in between log
    // nothing.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Text string file " + Path("none") + u" of language 0 could not be read."));
}

}  // namespace
