#include "Core/Collections/Hash.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Expected values from a python3 version of the hash and of its byte table
// (HashMixWord of i * 0x9E3779B9 + 0x325D1EAE), the key's bytes taken lowest
// first.
TEST(HashTest, ValueHashTakesTheLowestByteFirst) {
    EXPECT_EQ(HashBytes(nullptr, 0), 0x325D1EAEu);
    EXPECT_EQ(HASH_BYTE_TABLE[0], 0xDD42E69Fu);
    EXPECT_EQ(HASH_BYTE_TABLE[1], 0x45A6AEC3u);
    EXPECT_EQ(HASH_BYTE_TABLE[255], 0xAECA0D3Eu);
    const std::pair<uint32_t, uint32_t> words[] = {
        {0, 0xFD943409},          {1, 0xBBFC4B94},          {0x12345678, 0x08BEA48E},
        {0xDEADBEEF, 0x83C95E8F}, {0xFFFFFFFF, 0x3DABB075},
    };
    for (const auto& [key, hash] : words)
        EXPECT_EQ(HashValue(key), hash) << std::hex << key;
    const std::pair<uint64_t, uint32_t> longs[] = {
        {0, 0x01DF792D},
        {1, 0xC8AC1C35},
        {0x0123456789ABCDEF, 0xE9EEB614},
        {0xFFFFFFFFFFFFFFFF, 0x4E402A54},
    };
    for (const auto& [key, hash] : longs)
        EXPECT_EQ(HashValue(key), hash) << std::hex << key;
}

TEST(HashTest, ByteTableIsWellMixed) {
    std::set<uint32_t> distinct(HASH_BYTE_TABLE.begin(), HASH_BYTE_TABLE.end());
    EXPECT_EQ(distinct.size(), 256u);
    for (unsigned bit = 0; bit < 32; ++bit) {
        unsigned set = 0;
        for (uint32_t value : HASH_BYTE_TABLE)
            set += (value >> bit) & 1;
        EXPECT_GT(set, 96u) << bit;
        EXPECT_LT(set, 160u) << bit;
    }
}

struct Entry : THashKeyVal<uint32_t> {
    explicit Entry(uint32_t key = 0) : THashKeyVal<uint32_t>(key) {}
};

using Table = THashTable<Entry, THashKeyVal<uint32_t>>;

std::vector<uint32_t> FullList(const Table& table) {
    std::vector<uint32_t> keys;
    for (Entry* entry = table.Head(); entry; entry = table.Next(entry))
        keys.push_back(entry->GetKey());
    return keys;
}

TEST(HashTest, HashWordPrecedesTheTwoLinks) {
    // The 32-bit key, then the hash word aligned for the links that follow.
    EXPECT_EQ(Table().GetHashOffset(), 8u);
    EXPECT_EQ(HASH_FULL_LINK_OFFSET, 8u);
    EXPECT_EQ(HASH_SLOT_LINK_OFFSET, 24u);
}

TEST(HashTest, InitRoundsTheSlotCount) {
    const unsigned cases[][2] = {{0, 8}, {5, 8}, {8, 8}, {9, 16}, {16, 16}, {100, 128}};
    for (const auto& c : cases) {
        Table table;
        table.Init(c[0]);
        EXPECT_EQ(table.SlotCount(), c[1]) << c[0];
    }
}

TEST(HashTest, InitTwiceAsserts) {
    Table table;
    table.Init(8);
    CAssertCatcher catcher;
    table.Init(16);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"!m_slotListArray.Count()", "!m_slotMask"}));
    EXPECT_EQ(table.SlotCount(), 8u);

    Entry entry(1);
    table.Add(&entry);
    catcher.Clear();
    table.Init(16);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"!m_fullList.Head()", "!m_slotListArray.Count()",
                                                         "!m_slotMask"}));
}

TEST(HashTest, BadSlotCountsAssert) {
    Table table;
    table.Init(8);
    CAssertCatcher catcher;
    table.SetSlotCount(6);
    table.SetSlotCount(1);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"!(count & (count - 1))", "count >= 2"}));
    EXPECT_EQ(table.SlotCount(), 8u);
}

TEST(HashTest, UseBeforeInitAsserts) {
    Table table;
    Entry entry(3);
    CAssertCatcher catcher;
    EXPECT_EQ(table.Find(3), nullptr);
    table.Add(&entry);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"index < m_count", "index < m_count"}));
    EXPECT_EQ(table.Head(), nullptr);
}

// Five entries of different hashes in one slot double the slots; the full
// list keeps insertion order across the doubling.
TEST(HashTest, CrowdedSlotDoublesTheSlots) {
    Table table;
    table.Init(8);
    std::vector<std::unique_ptr<Entry>> entries;
    for (uint32_t i = 0; i < 5; ++i) {
        entries.push_back(std::make_unique<Entry>(i));
        table.Add(entries.back().get(), i * 8);
        EXPECT_EQ(table.SlotCount(), i < 4 ? 8u : 16u) << i;
    }
    EXPECT_EQ(FullList(table), (std::vector<uint32_t>{0, 1, 2, 3, 4}));

    // Entries that share the new hash do not count.
    Table same;
    same.Init(8);
    std::vector<std::unique_ptr<Entry>> twins;
    for (uint32_t i = 0; i < 12; ++i) {
        twins.push_back(std::make_unique<Entry>(i));
        same.Add(twins.back().get(), 0x40);
    }
    EXPECT_EQ(same.SlotCount(), 8u);
}

TEST(HashTest, MaximumSlotCountStopsGrowth) {
    Table table(16);
    table.Init(8);
    std::vector<std::unique_ptr<Entry>> entries;
    for (uint32_t i = 0; i < 40; ++i) {
        entries.push_back(std::make_unique<Entry>(i));
        table.Add(entries.back().get(), i * 32);
    }
    EXPECT_EQ(table.SlotCount(), 16u);
    EXPECT_EQ(FullList(table).size(), 40u);
}

// A seeded random sequence against std::unordered_map: every key findable
// after each removal, the full list in insertion order across doublings.
TEST(HashTest, RandomOperationsMatchAModel) {
    std::mt19937 random(9);
    Table table;
    table.Init(8);
    std::unordered_map<uint32_t, std::unique_ptr<Entry>> model;
    std::vector<uint32_t> order;
    for (int step = 0; step < 4000; ++step) {
        const uint32_t key = random() % 3000;
        auto found = model.find(key);
        if (found == model.end()) {
            auto entry = std::make_unique<Entry>(key);
            table.Add(entry.get());
            model.emplace(key, std::move(entry));
            order.push_back(key);
        } else if (random() % 2) {
            table.Remove(found->second.get());
            model.erase(found);
            order.erase(std::find(order.begin(), order.end(), key));
            for (const auto& [other, entry] : model)
                ASSERT_EQ(table.Find(other), entry.get()) << other;
            ASSERT_EQ(table.Find(key), nullptr);
        } else {
            model.erase(found);  // deleting an entry takes it out of the table
            order.erase(std::find(order.begin(), order.end(), key));
            ASSERT_EQ(table.Find(key), nullptr);
        }
    }
    EXPECT_EQ(FullList(table), order);
    EXPECT_EQ(table.SlotCount(), 1024u);
    for (const auto& [key, entry] : model)
        EXPECT_EQ(table.Find(key), entry.get());
}

TEST(HashTest, FindAnswersTheFirstOfEqualKeys) {
    Table table;
    table.Init(8);
    Entry first(7);
    Entry second(7);
    table.Add(&first);
    table.Add(&second);
    EXPECT_EQ(table.Find(7), &first);
    table.Remove(&first);
    EXPECT_EQ(table.Find(7), &second);
}

struct Counted : THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>> {
    static inline int s_deleted = 0;
    explicit Counted(const char16_t* name) : THashKeyStrCopy(name) {}
    ~Counted() override { ++s_deleted; }
};

using NameTable = THashTable<Counted, THashKeyStrCopy<char16_t, THashKeyStrCmpI<char16_t>>>;
using NameKey = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;

TEST(HashTest, StringKeysOwnTheirCopies) {
    char16_t name[] = u"Alpha";
    NameTable table;
    table.Init();
    auto* alpha = new Counted(name);
    table.Add(alpha);
    name[0] = u'X';  // the key holds its own copy
    table.Add(new Counted(u"beta"));
    EXPECT_EQ(table.Find(NameKey(u"ALPHA")), alpha);
    EXPECT_EQ(table.Find(NameKey(u"Xlpha")), nullptr);
    EXPECT_NE(table.Find(NameKey(u"Beta")), nullptr);
    EXPECT_EQ(std::u16string(alpha->GetString()), u"Alpha");

    Counted::s_deleted = 0;
    table.Destroy();
    EXPECT_EQ(Counted::s_deleted, 2);
    EXPECT_EQ(table.Head(), nullptr);
    EXPECT_EQ(table.SlotCount(), 0u);
    table.Init(8);  // a destroyed table can start again
    EXPECT_EQ(table.SlotCount(), 8u);
}

TEST(HashTest, FindWithAGivenHashMatchesEntriesAddedWithIt) {
    NameTable table;
    table.Init();
    auto* empty = new Counted(u"");
    table.Add(empty, 0);  // not the hash of its key
    auto* named = new Counted(u"Name");
    table.Add(named, 0);
    EXPECT_EQ(table.Find(NameKey(u""), 0), empty);
    EXPECT_EQ(table.Find(NameKey(u"NAME"), 0), named);
    EXPECT_EQ(table.Find(NameKey(u"")), nullptr);  // the key's own hash differs
    EXPECT_EQ(table.Find(NameKey(u"Other"), 0), nullptr);
    // Equal keys follow one another in the order they were added.
    auto* again = new Counted(u"name");
    table.Add(again, 0);
    EXPECT_EQ(table.FindNext(named, NameKey(u"Name"), 0), again);
    EXPECT_EQ(table.FindNext(again, NameKey(u"Name"), 0), nullptr);
    EXPECT_EQ(table.FindNext(empty, NameKey(u""), 0), nullptr);
    table.Destroy();
}

struct Named : THashKeyStrPtr<char, THashKeyStrCmp<char>> {
    explicit Named(const char* name) : THashKeyStrPtr(name) {}
};

TEST(HashTest, CaseSensitiveStringKeys) {
    THashTable<Named, THashKeyStrPtr<char, THashKeyStrCmp<char>>> table;
    table.Init();
    Named upper("Key");
    Named lower("key");
    table.Add(&upper);
    table.Add(&lower);
    EXPECT_EQ(table.Find(THashKeyStrPtr<char, THashKeyStrCmp<char>>("key")), &lower);
    EXPECT_EQ(table.Find(THashKeyStrPtr<char, THashKeyStrCmp<char>>("Key")), &upper);
    EXPECT_EQ(table.Find(THashKeyStrPtr<char, THashKeyStrCmp<char>>("KEY")), nullptr);
}

// An entry whose key class is not its first base, behind a polymorphic one.
struct RefCounted {
    virtual ~RefCounted() = default;
    int refCount = 1;
};

struct Token : RefCounted, THashKeyVal<uint64_t> {
    explicit Token(uint64_t key) : THashKeyVal<uint64_t>(key) {}
};

TEST(HashTest, EntriesWithOtherBases) {
    THashTable<Token, THashKeyVal<uint64_t>> table;
    table.Init();
    std::vector<std::unique_ptr<Token>> tokens;
    for (uint64_t i = 0; i < 50; ++i) {
        tokens.push_back(std::make_unique<Token>(i << 32 | i));
        table.Add(tokens.back().get());
    }
    for (uint64_t i = 0; i < 50; ++i) {
        EXPECT_EQ(table.Find(i << 32 | i), tokens[i].get());
        EXPECT_EQ(tokens[i]->refCount, 1);
    }
    EXPECT_EQ(table.Find(uint64_t(1) << 32), nullptr);
}

TEST(HashTest, SixtyFourBitKeysAreFoundByTheirTwoWords) {
    THashTable<Token, THashKeyVal<uint64_t>> table;
    table.Init();
    Token low(0x00000001u), high(uint64_t(1) << 32), both(uint64_t(1) << 32 | 1u);
    for (Token* token : {&low, &high, &both})
        table.Add(token);
    EXPECT_EQ(THashTableFindKey64(table, 1u), &low);
    EXPECT_EQ(THashTableFindKey64(table, uint64_t(1) << 32), &high);
    EXPECT_EQ(THashTableFindKey64(table, uint64_t(1) << 32 | 1u), &both);
    EXPECT_EQ(THashTableFindKey64(table, 2u), nullptr);
}

TEST(HashTest, FourAndEightByteHashesAreTheValueHash) {
    for (uint64_t key : {uint64_t(0), uint64_t(0x12345678), uint64_t(0xDEADBEEF00C0FFEE)}) {
        EXPECT_EQ(HashBytes4(uint32_t(key)), HashValue(uint32_t(key)));
        EXPECT_EQ(HashKey64(key), HashValue(key));
    }
    EXPECT_NE(HashKey64(1), HashBytes4(1));
}

// The one-lookup first step and the straight-line word paths give what the
// byte loop gives from the seed.
TEST(HashTest, WordPathsMatchTheByteLoop) {
    std::mt19937_64 random(31);
    std::vector<uint64_t> keys = {0, 1, 0xFF, 0x100, 0xFFFFFFFF, 0x100000000, ~uint64_t(0)};
    for (int i = 0; i < 200; ++i)
        keys.push_back(random());
    for (uint64_t key : keys) {
        const auto narrow = uint32_t(key);
        EXPECT_EQ(HashBytes4(narrow), HashBytesContinue(HASH_VALUE_SEED, &narrow, 4)) << std::hex << key;
        EXPECT_EQ(HashKey64(key), HashBytesContinue(HASH_VALUE_SEED, &key, 8)) << std::hex << key;
        for (unsigned bytes = 1; bytes <= 8; ++bytes)
            EXPECT_EQ(HashBytes(&key, bytes), HashBytesContinue(HASH_VALUE_SEED, &key, bytes)) << bytes;
    }
}

using Proc = void (*)();
void ProcA() {}
void ProcB() {}

TEST(HashTest, ProcedurePointerKeys) {
    struct Callback : THashKeyVal<Proc> {
        explicit Callback(Proc proc) : THashKeyVal<Proc>(proc) {}
    };
    THashTable<Callback, THashKeyVal<Proc>> table;
    table.Init();
    Callback a(ProcA);
    table.Add(&a);
    EXPECT_EQ(table.Find(ProcA), &a);
    EXPECT_EQ(table.Find(ProcB), nullptr);
}

// Slots in a block the caller keeps; a count that needs rounding leaves the
// caller's block alone.
TEST(HashTest, CallerProvidedSlots) {
    alignas(TList<Entry>) unsigned char storage[8 * sizeof(TList<Entry>)];
    std::memset(storage, 0xA5, sizeof(storage));
    {
        Table table;
        table.Init(5, reinterpret_cast<TList<Entry>*>(storage));
        EXPECT_EQ(table.SlotCount(), 8u);
        for (unsigned char byte : storage)
            ASSERT_EQ(byte, 0xA5);
    }
    std::vector<std::unique_ptr<Entry>> entries;
    {
        Table table;
        table.Init(8, reinterpret_cast<TList<Entry>*>(storage));
        for (uint32_t i = 0; i < 5; ++i) {
            entries.push_back(std::make_unique<Entry>(i));
            table.Add(entries.back().get(), i * 8);
        }
        EXPECT_EQ(table.SlotCount(), 16u);  // moved to a block of its own
        EXPECT_EQ(FullList(table), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    }
}

}  // namespace
