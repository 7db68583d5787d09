// The seeds of the account and world message fuzz programs
// (FuzzCorpus/ChCliMsgHandleAchievementFuzz, FuzzCorpus/ChCliMsgHandleWorldFuzz):
// runs of records {choice, length, body} written here from the messages
// themselves (ChCliMsgFamilyFuzzRun.h), each compared with its stored file.
// With KX_WRITE_FUZZ_SEEDS set the stored files are written again first.

#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

namespace CharClient {
namespace {

// Must equal FAMILY_FUZZ_PLAYER, the id under which the fuzz run creates its player, or the
// messages naming it would miss that player.
enum : uint32_t { FAMILY_SEED_PLAYER = 1 };

// Builds one seed by appending records in call order; each call returns the object so that calls
// chain. The choice byte is the message's position in TVariant, so reordering the variant changes
// the bytes and the stored files stop matching.
template <class TVariant>
class TFamilySeed {
public:
    template <class T>
    TFamilySeed& Add(const T& msg) {
        std::vector<uint8_t> wire;
        EXPECT_TRUE(ChCliMsgToWire(msg, &wire)) << T::ID;
        // The record's length is a single byte and leaves out the two id bytes, so 257 wire bytes
        // is the most that fits.
        EXPECT_LE(wire.size(), 2u + 255u) << T::ID;
        bytes.push_back(uint8_t(TVariant(msg).index()));
        // A wire of 5 bytes gives length 3, followed by the 3 bytes after the id; the run finds
        // the id again from the choice.
        bytes.push_back(uint8_t(wire.size() - 2));
        bytes.insert(bytes.end(), wire.begin() + 2, wire.end());
        return *this;
    }
    // The player takes control; the player goes and comes anew.
    TFamilySeed& Control() { return Choice(std::variant_size_v<TVariant>); }
    // With N messages in the family, Control is choice N and Renew N + 1. The run reduces choices
    // modulo N + 2, so both stay distinct from the messages.
    TFamilySeed& Renew() { return Choice(std::variant_size_v<TVariant> + 1); }

    std::vector<uint8_t> bytes;

private:
    // The zero length makes the next record start right after these two bytes.
    TFamilySeed& Choice(size_t choice) {
        bytes.push_back(uint8_t(choice));
        bytes.push_back(0);
        return *this;
    }
};

using CAccountSeed = TFamilySeed<ChMsgAccountVariant>;
using CWorldSeed = TFamilySeed<ChMsgWorldVariant>;

// T appears only in the return type, so callers must name it. Each word is wrapped in the list's
// item type, in the order given.
template <class T>
T FamilySeedWords(std::vector<uint32_t> words) {
    T msg;
    for (uint32_t word : words)
        msg.words.push_back({word});
    return msg;
}

std::vector<uint8_t> AccountSeedValues() {
    CAccountSeed seed;
    seed.Control().Add(ChMsgAccountBankTabs{{3}}).Add(ChMsgAccountWallet{{2000}}).Add(ChMsgAccountValue{{7}});
    // 1 << 40 does not fit in 32 bits, so the cast to uint64_t has to come before the shift.
    seed.Add(ChMsgAccountCurrencies{{uint64_t(1) << 40, 5}}).Add(ChMsgAccountMegaphone{{30}});
    return seed.bytes;
}

std::vector<uint8_t> AccountSeedBits() {
    CAccountSeed seed;
    seed.Control().Add(ChMsgHintDone{{5}}).Add(ChMsgHintDone{{70000}});
    seed.Add(FamilySeedWords<ChMsgHintRecord>({0x1, 0xFFFFFFFF})).Add(ChMsgHintRecordClear{});
    seed.Add(ChMsgAccountFlagB{{100}}).Add(FamilySeedWords<ChMsgAccountFlagsB>({0x4})).Add(ChMsgAccountFlagB{{9000}});
    // Sets and then clears the same bit, 65535, the largest 16-bit index.
    seed.Add(ChMsgPlayerBitSet{{65535}}).Add(ChMsgPlayerBitClear{{65535}});
    return seed.bytes;
}

std::vector<uint8_t> AccountSeedAchievements() {
    CAccountSeed seed;
    seed.Control().Add(ChMsgAchievementDone{{1, 0}}).Add(ChMsgAchievementDone{{1, 255}});
    seed.Add(ChMsgAchievementPoints{{FAMILY_SEED_PLAYER, {10, 20, 30}}}).Add(ChMsgAchievementEvent{{4}});
    seed.Add(ChMsgBiography{{{{1}, {2}, {200}}}});
    return seed.bytes;
}

// Messages while no player is controlled, and a player that goes between.
std::vector<uint8_t> AccountSeedWithoutPlayer() {
    CAccountSeed seed;
    seed.Add(ChMsgAccountWallet{{50}}).Add(ChMsgAchievementPoints{{FAMILY_SEED_PLAYER, {1, 2, 3}}});
    // Renew leaves the new player uncontrolled, so the points that follow arrive in that state
    // until the second Control.
    seed.Control().Add(ChMsgAchievementPoints{{FAMILY_SEED_PLAYER, {4, 5, 6}}}).Renew();
    seed.Add(ChMsgAchievementPoints{{FAMILY_SEED_PLAYER, {7, 8, 9}}}).Control().Add(ChMsgAchievementEvent{{1}});
    return seed.bytes;
}

std::vector<uint8_t> WorldSeedHintAndMap() {
    CWorldSeed seed;
    seed.Add(ChMsgShowHint{{12}}).Control().Add(ChMsgWorldMapShowAgent{{1, 3000}});
    // The run creates only agent 1, so 999 names an agent it did not make.
    seed.Add(ChMsgWorldMapShowAgent{{999, 0}});
    return seed.bytes;
}

// There is no Control record, so the whole seed runs while no player is controlled.
std::vector<uint8_t> WorldSeedPresentation() {
    CWorldSeed seed;
    seed.Add(ChMsgCinematicPreload{{1, 4}}).Add(ChMsgPreloadComposite{{0, {1, 2, 3}, 1}});
    seed.Add(ChMsgPreloadComposite{{0, {1, 2, 3}, 0}}).Add(ChMsgCameraDefClear{{0}}).Add(ChMsgCameraDef{{77}});
    seed.Add(ChMsgPreloadSpecies{{1, 1}}).Add(ChMsgPreloadSpecies{{1, 0}}).Add(ChMsgPreloadSpecies{{999, 1}});
    return seed.bytes;
}

struct FamilySeed {
    const char* program;
    const char* name;
    std::vector<uint8_t> (*write)();
};

// The program and name form the stored file's path, so renaming either one means moving the file
// as well.
const FamilySeed kFamilySeeds[] = {
    {"ChCliMsgHandleAchievementFuzz", "control-then-values", AccountSeedValues},
    {"ChCliMsgHandleAchievementFuzz", "control-then-bits", AccountSeedBits},
    {"ChCliMsgHandleAchievementFuzz", "control-then-achievements", AccountSeedAchievements},
    {"ChCliMsgHandleAchievementFuzz", "without-player", AccountSeedWithoutPlayer},
    {"ChCliMsgHandleWorldFuzz", "hint-and-map", WorldSeedHintAndMap},
    {"ChCliMsgHandleWorldFuzz", "presentation", WorldSeedPresentation},
};

std::string FamilySeedPath(const FamilySeed& seed) {
    return std::string(KX_SOURCE_DIR) + "/Game/Char/Cli/FuzzCorpus/" + seed.program + "/" + seed.name;
}

void FamilySeedStore(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this function; the test goes on to its comparison with whatever
    // file is there.
    ASSERT_NE(file, nullptr) << path;
    // EXPECT rather than ASSERT, so a short write still reaches fclose.
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
}

TEST(ChCliMsgFamilyFuzzSeeds, TheStoredSeedsAreTheWrittenMessages) {
    for (const FamilySeed& seed : kFamilySeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = FamilySeedPath(seed);
        // Only the variable's presence counts, so even an empty value rewrites the files. Storing
        // comes before the comparison, which then reads back what was just written.
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            FamilySeedStore(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
    }
}

}  // namespace
}  // namespace CharClient
