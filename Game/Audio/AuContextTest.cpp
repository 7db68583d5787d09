// The game audio context: the installed context hears the interface sounds
// and mixer snapshots asked for; a snapshot type past the table is
// asserted and reaches no context.

#include "Game/Audio/AuContext.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CAuTestContext final : public IAuContext {
public:
    void PlayUiSound(uint32_t sound) override { m_sounds.push_back(sound); }
    void ApplyMixerSnapshot(uint32_t type) override { m_snapshots.push_back(type); }
    std::vector<uint32_t> m_sounds, m_snapshots;
};

}  // namespace

TEST(AuContext, SoundsAndSnapshotsReachTheInstalledContext) {
    CAuTestContext context;
    IAuContext* previous = AuContextSet(&context);
    AuPlayUiSound(145);
    AuApplyMixerSnapshot(1);
    AuApplyMixerSnapshot(AU_MIXER_SNAPSHOTS - 1);
    {
        CAssertCatcher catcher;
        AuApplyMixerSnapshot(AU_MIXER_SNAPSHOTS);
        EXPECT_TRUE(catcher.Saw("type < arrsize(s_snapshotToken)"));
    }
    EXPECT_EQ(AuContextSet(previous), &context);
    EXPECT_EQ(context.m_sounds, std::vector<uint32_t>{145});
    EXPECT_EQ(context.m_snapshots, (std::vector<uint32_t>{1, AU_MIXER_SNAPSHOTS - 1}));
}
