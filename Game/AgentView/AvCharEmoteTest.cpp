/*
 * Checks which emote timing AvCharFindEmote returns for a token and a model file name, using a
 * fake context that knows one variant and records each query. A table runs the hit, the misses and
 * the inputs that must not reach the context, so the number of queries is tested along with the
 * result.
 */
#include "Game/AgentView/AvCharacterOwners.h"
#include "Game/Emote/EmoteContext.h"
#include "Game/Emote/EmoteDataWrite.h"

#include <gtest/gtest.h>

namespace AgentView {
namespace {

// An emote context with one variant: token 7 for model file 610000.
class CAvCharEmoteContext final : public Emote::IContext {
public:
    bool LoadEmoteData() override { return true; }
    const Emote::PackEmoteTimingV2* FindEmoteVariant(uint64_t token, uint32_t fileId) override {
        // Recorded before the answer is chosen, so a miss counts as a query too.
        asked.emplace_back(token, fileId);
        return token == 7 && fileId == 610000 ? &timing : nullptr;
    }
    uint32_t QueryReserved(uint32_t, uint32_t) override { return 0; }

    Emote::PackEmoteTimingV2 timing = {{}, 0.4f, 0.6f, 0, 0, 0};
    std::vector<std::pair<uint64_t, uint32_t>> asked;
};

TEST(AvCharEmote, TheModelsArchiveFileIdSelectsTheTiming) {
    // Named strings, because the table keeps their c_str pointers until the loop ends.
    const std::u16string model = Emote::EmoteFileIdPath(610000);
    const std::u16string other = Emote::EmoteFileIdPath(610001);
    CAvCharEmoteContext context;
    const struct {
        const char* name;
        uint64_t token;
        const char16_t* modelFile;
        bool withContext;
        bool hasTiming;
        size_t asked;
    } cases[] = {
        {"the variant", 7, model.c_str(), true, true, 1},
        {"another model", 7, other.c_str(), true, false, 1},
        {"another token", 8, model.c_str(), true, false, 1},
        {"a model named by path", 7, u"Skeleton.modl", true, false, 0},
        {"no model", 7, nullptr, true, false, 0},
        {"no emote context", 7, model.c_str(), false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The context is shared by the cases, so queries left from the previous one would add to
        // this count.
        context.asked.clear();
        const AvCharEmote emote = AvCharFindEmote(c.token, c.modelFile, c.withContext ? &context : nullptr);
        EXPECT_EQ(emote.token, c.token);
        EXPECT_EQ(emote.hasTiming, c.hasTiming);
        EXPECT_FLOAT_EQ(emote.blendIn, c.hasTiming ? 0.4f : 0.0f);
        EXPECT_FLOAT_EQ(emote.blendOut, c.hasTiming ? 0.6f : 0.0f);
        EXPECT_EQ(context.asked.size(), c.asked);
    }
}

}  // namespace
}  // namespace AgentView
