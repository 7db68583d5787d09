// Animation-bank directories: tables built from bank files of the model pack
// builder, lookups in tables and import sequences, registration with files,
// the release of the file, the sort and the limits of outside counts.

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileTestUtil.h"
#include "Engine/Model/ModelGlueTestUtil.h"
#include "Engine/Model/ModelGranny.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace NModel;

namespace {

Token64 AnimBankToken(const char* name) {
    return Token64FromStr(name);
}

// File order: Start, Loop, End, two more records of Start and one with the
// empty token ("-"); compounds in every mix of found, repeated and missing
// parts, one of them with the empty token.
const char* const kAnimBankText = R"(
skeleton Rig
animation Start 0.5
animation Loop 2
animation End 0.25
animation Start 4
animation Start 8
animation - 1
compound Full Start Loop End
compound Twice Start Start End
compound LoopOnly - Loop -
compound Lost Gone Missing Absent
compound - Loop End -
)";

struct SCompoundCase {
    const char* name;
    float duration;
};

const SCompoundCase kCompoundCases[] = {
    {"Full", 2.75f},   // the first three matches in file order
    {"Twice", 4.75f},  // Start 0.5, End 0.25, Start 4: the Start of 8 is past the third match
    {"LoopOnly", 2.0f},
    {"Lost", 0.0f},
    {"-", 2.25f},
};

struct SDirectoryDeleter {
    void operator()(ModelAnimBankDirectory* directory) const { delete directory; }
};
using DirectoryPtr = std::unique_ptr<ModelAnimBankDirectory, SDirectoryDeleter>;

class ModelAnimBankTest : public CModelFileTest {
protected:
    // A directory holding file (one reference of its own).
    static DirectoryPtr Directory(const char16_t* name, CModelFile* file) {
        DirectoryPtr directory(new ModelAnimBankDirectory(name));
        directory->bankModelFile = file;
        if (file)
            file->AddRef();
        return directory;
    }

    static std::vector<Token64> Tokens(const ModelAnimBankDirectory& directory) {
        std::vector<Token64> tokens;
        for (uint32_t i = 0; i < directory.count; ++i)
            tokens.push_back(directory.entries[i].token);
        return tokens;
    }

    CModelFile* LoadedBank(const std::u16string& name, const std::string& text) {
        CModelFile* file = FromMemory(name, ModelTestFiles::Image(text));
        file->Advance(true);
        EXPECT_TRUE(file->IsReady());
        return file;
    }

    // A file without image whose bank is the given records (for the tests of
    // counts no builder writes); the bank is taken off again at the end.
    CModelFile* RecordsFile(const std::u16string& name, const ModelFileAnimationBank* bank) {
        CModelFile* file = Open(name);
        file->m_animBank = bank;
        m_recordFiles.push_back(file);
        return file;
    }

    void TearDown() override {
        for (CModelFile* file : m_recordFiles)
            file->m_animBank = nullptr;
        CModelFileTest::TearDown();
    }

    std::vector<CModelFile*> m_recordFiles;
};

}  // namespace

// Every animation gets its kit animation's duration, every compound the
// summed durations of its parts; the table is sorted by token.
TEST_F(ModelAnimBankTest, TheTableHoldsTheKitDurationsAndTheCompoundSums) {
    if (!m_device)
        return;
    ASSERT_EQ(AnimBankToken("-"), TOKEN64_INVALID);
    CLogCatcher log;
    CModelFile* file = LoadedBank(u"Models/anims.modl", kAnimBankText);
    const ModelFileAnimationBank* bank = file->m_animBank;
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->animations.Count(), 6u);
    ASSERT_EQ(bank->compoundAnimations.Count(), 5u);
    DirectoryPtr directory = Directory(u"Models/anims.modl", file);
    directory->OnModelFileReady(file);

    ASSERT_EQ(directory->count, 11u);
    const std::vector<Token64> tokens = Tokens(*directory);
    EXPECT_TRUE(std::is_sorted(tokens.begin(), tokens.end()));
    // Of the Start records the table holds all three, and Find answers one.
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), AnimBankToken("Start")), 3);
    for (const char* name : {"Loop", "End"}) {
        SCOPED_TRACE(name);
        const ModelAnimationData* record = ModelFindAnimationRecord(bank->animations, AnimBankToken(name));
        const float kitDuration = ModelUtilGetGrannyAnim(record)->Duration;
        float duration = -1.0f;
        EXPECT_TRUE(directory->Find(AnimBankToken(name), &duration));
        EXPECT_EQ(duration, kitDuration);
    }
    float loop = 0.0f;
    directory->Find(AnimBankToken("Loop"), &loop);
    EXPECT_FLOAT_EQ(loop, 2.0f);
    for (const SCompoundCase& item : kCompoundCases) {
        SCOPED_TRACE(item.name);
        // The builder writes compounds sorted for the glue's binary search.
        EXPECT_NE(ModelFindCompoundAnimation(bank, AnimBankToken(item.name)), nullptr);
        float duration = -1.0f;
        EXPECT_TRUE(directory->Find(AnimBankToken(item.name), &duration));
        if (AnimBankToken(item.name) != TOKEN64_INVALID) {
            EXPECT_FLOAT_EQ(duration, item.duration);
        }
    }
    // One line per pair with the empty token (the animation and the
    // compound), both still entered.
    const std::u16string line = u"Animation file Models/anims.modl contains empty animation names.";
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>(2, line));
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), TOKEN64_INVALID), 2);
}

// Lookups: in the table, in an import's sequences while its file is still
// loading (never a token only the file holds), and in a directory with
// neither; the duration pointer may be null.
TEST_F(ModelAnimBankTest, FindAnswersFromTheTableOrTheImportSequences) {
    if (!m_device)
        return;
    CModelFile* file = LoadedBank(u"Models/bank.modl", ModelTestFiles::BankText());
    const ModelAnimationImportData& emotes = file->m_animBank->imports.Data()[0];
    DirectoryPtr table = Directory(u"Models/bank.modl", file);
    table->OnModelFileReady(file);
    DirectoryPtr import = Directory(u"Models/Emotes.modl", Open(u"Models/Emotes.modl"));
    import->SetImportSequences(emotes.sequences.Count(), emotes.sequences.Data());
    DirectoryPtr empty = Directory(u"Models/none.modl", nullptr);

    struct SFindCase {
        const ModelAnimBankDirectory* directory;
        const char* token;
        bool found;
        float duration;
    };
    const SFindCase cases[] = {
        {table.get(), "Walk", true, 2.0f},   {table.get(), "Wave", true, 1.0f},
        {table.get(), "Cheer", false, 0.0f}, {table.get(), "Run", false, 0.0f},
        {import.get(), "Cheer", true, 2.5f}, {import.get(), "Bow", true, 1.25f},
        {import.get(), "Walk", false, 0.0f}, {import.get(), "Spin", false, 0.0f},
        {empty.get(), "Walk", false, 0.0f},  {empty.get(), "-", false, 0.0f},
    };
    for (const SFindCase& item : cases) {
        SCOPED_TRACE(std::string(item.token) + " in " + std::to_string(item.directory->count));
        float duration = -1.0f;
        EXPECT_EQ(item.directory->Find(AnimBankToken(item.token), &duration), item.found);
        EXPECT_FLOAT_EQ(duration, item.found ? item.duration : -1.0f);
        EXPECT_EQ(item.directory->Find(AnimBankToken(item.token), nullptr), item.found);
    }
    // The import's file becoming ready leaves the import's list in place.
    import->OnModelFileReady(file);
    EXPECT_EQ(import->entries, nullptr);
    EXPECT_TRUE(import->Find(AnimBankToken("Cheer"), nullptr));
}

// A directory registered with a loading file builds its table when the file
// is ready; one registered with a ready file builds it at once.
TEST_F(ModelAnimBankTest, RegisteringBuildsWhenTheFileIsReady) {
    if (!m_device)
        return;
    CModelFile* ready = LoadedBank(u"Models/ready.modl", kAnimBankText);
    DirectoryPtr atOnce = Directory(u"Models/ready.modl", ready);
    ready->AddNotifier(atOnce.get());
    EXPECT_EQ(atOnce->count, 11u);

    CModelFile* loading = Open(StoreFile(0x3401, ModelTestFiles::Image(kAnimBankText)));
    DirectoryPtr later = Directory(u"Models/later.modl", loading);
    loading->AddNotifier(later.get());
    EXPECT_EQ(later->count, 0u);
    ModelFileGetManager()->QueueFile(loading);
    ModelFileGetManager()->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
    ASSERT_TRUE(loading->IsReady());
    EXPECT_EQ(later->count, 11u);
    EXPECT_TRUE(later->Find(AnimBankToken("Full"), nullptr));
}

// The destructor takes the directory off the file's listeners and releases
// its reference: the file then parks while caching is on, else it goes.
TEST_F(ModelAnimBankTest, DestructionReleasesTheFile) {
    if (!m_device)
        return;
    for (const bool caching : {true, false}) {
        SCOPED_TRACE(caching);
        ModelFileSetCaching(caching);
        const std::u16string name = caching ? u"Models/parked.modl" : u"Models/gone.modl";
        const std::vector<uint8_t> image = ModelTestFiles::Image(kAnimBankText);
        CModelFile* file = ModelFileGetManager()->FindOrCreate(name.c_str(), image.data(), uint32_t(image.size()),
                                                               false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->Advance(true);
        DirectoryPtr directory = Directory(name.c_str(), file);
        file->AddNotifier(directory.get());
        ASSERT_EQ(file->m_notifiers.Count(), 1u);
        file->AddRef();
        directory.reset();
        EXPECT_EQ(file->m_refCount, 1);
        EXPECT_EQ(file->m_notifiers.Count(), 0u);
        file->Release();

        CModelFile* again = ModelFileGetManager()->FindOrCreate(name.c_str(), false, MODEL_TEST_CATEGORY,
                                                                MEM_ARENA_DEFAULT);
        EXPECT_EQ(again->IsReady(), caching);
        again->AddRef();
        again->Release();
    }
    ModelFileSetCaching(false);
}

// A bank larger than the client thread's stack builds on a thread with a
// stack of that size.
TEST_F(ModelAnimBankTest, ALargeBankBuildsOnASmallStack) {
    if (!m_device)
        return;
    constexpr uint32_t kCompounds = 24000;  // 384 KiB of table records
    std::vector<ModelCompoundAnimationData> compounds(kCompounds);
    for (uint32_t i = 0; i < kCompounds; ++i)
        compounds[i] = {(uint64_t(kCompounds - i) << 32) | i, 0, 0, 0};
    CModelGlueTestRecords records;
    CModelFile* file = RecordsFile(u"Models/large.modl", records.Bank({}, compounds));
    DirectoryPtr directory = Directory(u"Models/large.modl", file);

    struct SBuild {
        ModelAnimBankDirectory* directory;
        CModelFile* file;
    } build = {directory.get(), file};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* context) -> void* {
                      auto* job = static_cast<SBuild*>(context);
                      job->directory->OnModelFileReady(job->file);
                      return nullptr;
                  },
                  &build),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);

    ASSERT_EQ(directory->count, kCompounds);
    const std::vector<Token64> tokens = Tokens(*directory);
    EXPECT_TRUE(std::is_sorted(tokens.begin(), tokens.end()));
    EXPECT_TRUE(directory->Find(compounds[5].token, nullptr));
}

// Counts whose table would not fit one allocation are refused with an Error
// line, before any record is read; the directory stays empty.
TEST_F(ModelAnimBankTest, CountsPastOneAllocationAreRefused) {
    if (!m_device)
        return;
    struct SCountCase {
        uint32_t animations;
        uint32_t compounds;
    };
    const SCountCase cases[] = {
        {0x80000000u, 0x80000000u},  // the sum overflows 32 bits
        {0, 0x08000000u},            // the bytes overflow the largest allocation
        {0xFFFFFFFFu, 0},
    };
    CModelGlueTestRecords records;
    ModelFileAnimationBank* bank = records.Bank({}, {});
    CModelFile* file = RecordsFile(u"Models/huge.modl", bank);
    for (const SCountCase& item : cases) {
        SCOPED_TRACE(std::to_string(item.animations) + " + " + std::to_string(item.compounds));
        bank->animations.SetCount(item.animations);
        bank->compoundAnimations.SetCount(item.compounds);
        DirectoryPtr directory = Directory(u"Models/huge.modl", file);
        CLogCatcher log;
        directory->OnModelFileReady(file);
        EXPECT_EQ(directory->count, 0u);
        EXPECT_EQ(directory->entries, nullptr);
        EXPECT_FALSE(directory->Find(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR)[0].find(u"Animation file Models/huge.modl holds too many"),
                  std::u16string::npos);
    }
    bank->animations.SetCount(0);
    bank->compoundAnimations.SetCount(0);
    unsigned bytes = 0;
    EXPECT_TRUE(ModelAnimBankTableBytes(MAX_ALLOC / sizeof(ModelAnimBankEntry), &bytes));
    EXPECT_FALSE(ModelAnimBankTableBytes(MAX_ALLOC / sizeof(ModelAnimBankEntry) + 1, &bytes));
}

// The sort orders tokens as unsigned numbers, high word first, like
// std::sort, for orders that defeat a naive quicksort.
TEST(ModelAnimBankSortTest, SortsAdversarialOrdersLikeStdSort) {
    constexpr uint32_t kCount = 4000;
    std::mt19937_64 random(46);
    struct SOrder {
        const char* name;
        Token64 (*token)(uint32_t i, std::mt19937_64& random);
    };
    const SOrder orders[] = {
        {"sorted", [](uint32_t i, std::mt19937_64&) { return Token64(i) << 20; }},
        {"reversed", [](uint32_t i, std::mt19937_64&) { return Token64(kCount - i) << 33; }},
        {"all equal", [](uint32_t, std::mt19937_64&) { return Token64(0x123456789ull); }},
        {"organ pipe", [](uint32_t i, std::mt19937_64&) { return Token64(std::min(i, kCount - i)); }},
        {"high words", [](uint32_t i, std::mt19937_64&) { return (Token64(i % 7) << 32) | (0xFFFFFFFFu - i); }},
        {"top bit", [](uint32_t i, std::mt19937_64&) { return i % 2 ? ~Token64(i) : Token64(i); }},
        {"random", [](uint32_t, std::mt19937_64& r) { return Token64(r()); }},
    };
    for (const SOrder& order : orders) {
        for (const uint32_t count : {0u, 1u, 2u, 3u, kCount}) {
            SCOPED_TRACE(std::string(order.name) + " " + std::to_string(count));
            std::vector<ModelAnimBankEntry> entries;
            // Each record's duration follows from its token, so a record
            // torn apart shows.
            const auto durationOf = [](Token64 token) { return float(token % 4093); };
            for (uint32_t i = 0; i < count; ++i) {
                const Token64 token = order.token(i, random);
                entries.push_back({token, durationOf(token)});
            }
            std::vector<Token64> expected;
            for (const ModelAnimBankEntry& entry : entries)
                expected.push_back(entry.token);
            std::sort(expected.begin(), expected.end());
            ModelAnimBankSortEntries(entries.data(), count);
            std::vector<Token64> sorted;
            for (const ModelAnimBankEntry& entry : entries) {
                sorted.push_back(entry.token);
                ASSERT_EQ(entry.duration, durationOf(entry.token));
            }
            EXPECT_EQ(sorted, expected);
        }
    }
}
