// The seeds of the quest message fuzz program
// (FuzzCorpus/ChCliMsgHandleQuestFuzz): runs of records {choice, length,
// body} written here from the messages themselves, for the demonstration
// content's quest 1 (goal 1, steps 1 and 2), each compared with its stored
// file. With KX_WRITE_FUZZ_SEEDS set the stored files are written again
// first.

#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// Builds quest message runs from typed messages and checks that the stored seed files hold the
// same bytes. CQuestSeed appends one record per call to a single buffer and returns itself, so a
// chain of calls reads in the order the messages are replayed. Four functions each write one
// scenario and hand back the buffer; kQuestSeeds pairs them with their file names. The test walks
// that table, optionally stores the bytes, then reads the file back and compares.
enum : uint32_t { QUEST_SEED_PLAYER = 1, QUEST_SEED_QUEST = 1, QUEST_SEED_GOAL = 1 };

class CQuestSeed {
public:
    // One record: the message's place in the family, its body's length and
    // its bytes after the id.
    template <class T>
    CQuestSeed& Add(const T& msg) {
        // The wire form begins with a two-byte id, which the record leaves out: a wire of 7 bytes
        // becomes the length byte 5 and five body bytes.
        std::vector<uint8_t> wire;
        EXPECT_TRUE(ChCliMsgToWire(msg, &wire)) << T::ID;
        // The record holds the body's length in one byte, so 255 is the longest body it can
        // express.
        EXPECT_LE(wire.size(), 2u + 255u) << T::ID;
        // The choice is the message type's position in the variant. Inserting or reordering types
        // there changes these bytes, and the stored files must then be written again.
        bytes.push_back(uint8_t(ChMsgQuestVariant(msg).index()));
        bytes.push_back(uint8_t(wire.size() - 2));
        bytes.insert(bytes.end(), wire.begin() + 2, wire.end());
        return *this;
    }
    template <class T>
    CQuestSeed& Value(uint32_t value) {
        T msg;
        msg.playerId = QUEST_SEED_PLAYER, msg.value = value;
        return Add(msg);
    }
    template <class T>
    CQuestSeed& Bare() {
        T msg;
        msg.playerId = QUEST_SEED_PLAYER;
        return Add(msg);
    }
    CQuestSeed& SetActive(uint8_t complete) {
        ChMsgQuestSetActive msg;
        msg.playerId = QUEST_SEED_PLAYER, msg.questDataId = QUEST_SEED_QUEST, msg.complete = complete;
        return Add(msg);
    }
    CQuestSeed& Completed(std::vector<uint16_t> ids) {
        ChMsgQuestCompletedAdd msg;
        msg.playerId = QUEST_SEED_PLAYER;
        // Ids are kept in the given order and repeats stay, so a seed can list the same quest
        // twice.
        for (uint16_t id : ids)
            msg.questDataIds.push_back({id});
        return Add(msg);
    }
    CQuestSeed& GuestCompletion(uint8_t available, uint32_t successor) {
        ChMsgQuestGuestCompletion msg;
        msg.playerId = QUEST_SEED_PLAYER, msg.isAvailable = available, msg.successorQuestDataId = successor;
        return Add(msg);
    }

    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> QuestSeedStory() {
    ChMsgQuestDestinations destinations;
    destinations.playerId = QUEST_SEED_PLAYER;
    destinations.redirector[0] = 10, destinations.redirector[1] = 20, destinations.target[2] = 5;
    ChMsgQuestStepObjective objective;
    objective.playerId = QUEST_SEED_PLAYER, objective.stepId = 1, objective.objectiveId = 3;
    ChMsgQuestStepSuppressed suppressed;
    suppressed.playerId = QUEST_SEED_PLAYER, suppressed.stepId = 2, suppressed.suppressed = 1;
    CQuestSeed seed;
    // A report, the quest, its announcement and its goal come first, because the step messages
    // that follow belong to that goal.
    seed.Bare<ChMsgQuestReported>().SetActive(0).Bare<ChMsgQuestAnnounce>().Value<ChMsgQuestGoal>(QUEST_SEED_GOAL);
    seed.Add(destinations).Add(objective).Value<ChMsgQuestStepReveal>(2).Add(suppressed);
    seed.Value<ChMsgQuestStepComplete>(1).Value<ChMsgQuestStepComplete>(2).Value<ChMsgQuestRemove>(QUEST_SEED_QUEST);
    return seed.bytes;
}

std::vector<uint8_t> QuestSeedCompletedList() {
    CQuestSeed seed;
    // The list repeats quest 1 around the id 99; it is then cleared and filled again with a single
    // entry.
    seed.Bare<ChMsgQuestReported>().Completed({QUEST_SEED_QUEST, 99, QUEST_SEED_QUEST});
    seed.Bare<ChMsgQuestCompletedClear>().Completed({QUEST_SEED_QUEST});
    return seed.bytes;
}

std::vector<uint8_t> QuestSeedGuestCompletion() {
    CQuestSeed seed;
    seed.Bare<ChMsgQuestReported>().SetActive(1).Bare<ChMsgQuestAnnounce>();
    // The first offer names no successor, the second names one, and the third repeats the second
    // unchanged.
    seed.GuestCompletion(1, 0).GuestCompletion(1, QUEST_SEED_QUEST).GuestCompletion(1, QUEST_SEED_QUEST);
    seed.Bare<ChMsgQuestReset>().Bare<ChMsgQuestReported>();
    return seed.bytes;
}

// What the server does not send: steps and goals without a quest, a quest
// announced before it is set, set twice, a reset before the report.
std::vector<uint8_t> QuestSeedOutOfOrder() {
    ChMsgQuestStepState state;
    // Step 9 is neither of the quest's steps 1 and 2.
    state.playerId = QUEST_SEED_PLAYER, state.stepId = 9, state.flags = 0xFF, state.objectiveId = 1;
    CQuestSeed seed;
    seed.Value<ChMsgQuestStepComplete>(1).Value<ChMsgQuestGoal>(QUEST_SEED_GOAL).Bare<ChMsgQuestAnnounce>();
    seed.Bare<ChMsgQuestReset>().SetActive(0).SetActive(0).Add(state).Value<ChMsgQuestGoal>(QUEST_SEED_GOAL);
    // The goal is set a second time, and the removal names quest 7 while quest 1 was the one set.
    seed.Value<ChMsgQuestGoal>(QUEST_SEED_GOAL).Value<ChMsgQuestRemove>(7);
    return seed.bytes;
}

struct QuestSeed {
    const char* name;
    std::vector<uint8_t> (*write)();
};

// The test visits just the scenarios listed here, so a new one needs its entry as well as its
// function.
const QuestSeed kQuestSeeds[] = {
    {"story", QuestSeedStory},
    {"completed-list", QuestSeedCompletedList},
    {"guest-completion", QuestSeedGuestCompletion},
    {"out-of-order", QuestSeedOutOfOrder},
};

std::string QuestSeedPath(const char* name) {
    return std::string(KX_SOURCE_DIR) + "/Game/Char/Cli/FuzzCorpus/ChCliMsgHandleQuestFuzz/" + name;
}

void QuestSeedStore(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this helper alone; the test still goes on to its comparison. It
    // also requires the helper to return void.
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    fclose(file);
}

TEST(ChCliMsgHandleQuestFuzzSeeds, TheStoredSeedsAreTheWrittenMessages) {
    for (const QuestSeed& seed : kQuestSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = QuestSeedPath(seed.name);
        // The variable's presence is what counts: an empty value or 0 also rewrites the files.
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            QuestSeedStore(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
    }
}

}  // namespace
}  // namespace CharClient
