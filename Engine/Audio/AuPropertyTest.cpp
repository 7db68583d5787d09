/*
 * Checks the property managers for their values, creation order, copying, behaviour with the
 * engine stopped, and return of memory, and checks how stripes are handed out. The fixture gives a
 * test two managers, one mostly serving as the target of Copy. The last test drives many managers
 * from two threads, so that shared stripes and the common target are really contended.
 */
#include "Engine/Audio/AuProperty.h"

#include "Engine/Audio/AuStripe.h"
#include "Engine/Audio/AuTestClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Audio;

namespace {

// The clock is declared first, so it is built before the managers are created and is still there
// when the destructor releases them.
class AuPropertyTest : public ::testing::Test {
protected:
    ~AuPropertyTest() override {
        m_target->Release();
        m_manager->Release();
    }

    CAuTestClock m_clock;
    CPropertyManager* m_manager = CPropertyManager::Create();
    CPropertyManager* m_target = CPropertyManager::Create();
};

TEST_F(AuPropertyTest, ValuesAsFloatAndToken) {
    // Both start at 9 so that clearing on a missing name is visible.
    float value = 9.0f;
    Token64 token = 9;
    EXPECT_FALSE(m_manager->GetFloat(1, &value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(m_manager->GetToken(1, &token));
    EXPECT_EQ(token, 0u);

    m_manager->SetFloat(1, 2.5f);
    EXPECT_TRUE(m_manager->GetFloat(1, &value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_TRUE(m_manager->GetToken(1, &token));
    EXPECT_EQ(token, 0u);

    m_manager->SetToken(1, 0xABCDEF0123ull);
    EXPECT_TRUE(m_manager->GetFloat(1, &value));
    EXPECT_EQ(value, 0.0f);  // the float became 0
    EXPECT_TRUE(m_manager->GetToken(1, &token));
    EXPECT_EQ(token, 0xABCDEF0123ull);
    // Three names would show as three entries; the sets above all hit the same one.
    EXPECT_EQ(m_manager->Count(), 1);
}

TEST_F(AuPropertyTest, CountAndNamesInOrderOfCreation) {
    EXPECT_EQ(m_manager->Count(), 0);
    EXPECT_EQ(m_manager->Name(0), 0u);
    // Enough names to crowd the first eight slots of the table.
    std::vector<Token64> names;
    // The high half counts from 1 and the low half goes up in steps of 8, so the names are
    // distinct: 0x100000000, 0x200000008, 0x300000010 and so on.
    for (Token64 i = 0; i < 40; ++i)
        names.push_back(0x100000000ull * (i + 1) + i * 8);
    for (Token64 name : names)
        m_manager->SetFloat(name, float(name & 0xFF));
    m_manager->SetFloat(names[3], 1.0f);  // setting again adds nothing
    ASSERT_EQ(m_manager->Count(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(m_manager->Name(i), names[size_t(i)]);
    EXPECT_EQ(m_manager->Name(40), 0u);
    EXPECT_EQ(m_manager->Name(-1), 0u);
    float value = 0.0f;
    EXPECT_TRUE(m_manager->GetFloat(names[39], &value));
    // For i = 39 the low half is 312, or 0x138, so the stored value is 56.
    EXPECT_EQ(value, float(names[39] & 0xFF));
}

TEST_F(AuPropertyTest, CopyGivesTheTargetBothValues) {
    m_manager->SetToken(5, 77);
    // The target already holds a float, so the 0 expected below proves that Copy replaces both
    // values and not just the token.
    m_target->SetFloat(5, 3.0f);
    m_manager->Copy(5, m_target);
    float value = 1.0f;
    Token64 token = 0;
    EXPECT_TRUE(m_target->GetFloat(5, &value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(m_target->GetToken(5, &token));
    EXPECT_EQ(token, 77u);

    // A name the source does not have: both get an entry of zeros.
    m_manager->Copy(6, m_target);
    EXPECT_TRUE(m_manager->GetFloat(6, &value));
    EXPECT_TRUE(m_target->GetToken(6, &token));
    EXPECT_EQ(token, 0u);
    EXPECT_EQ(m_manager->Count(), 2);
    EXPECT_EQ(m_target->Count(), 2);
    m_manager->Copy(5, m_manager);  // onto itself changes nothing
    EXPECT_TRUE(m_manager->GetToken(5, &token));
    EXPECT_EQ(token, 77u);
}

TEST_F(AuPropertyTest, NothingWhileTheEngineDoesNotRun) {
    m_manager->SetFloat(1, 1.0f);
    // Name 1 is stored before the stop, so the zeros below come from the stopped engine and not
    // from an empty manager.
    AudioEngineSetRunning(false);
    float value = 5.0f;
    EXPECT_FALSE(m_manager->GetFloat(1, &value));
    EXPECT_EQ(value, 0.0f);
    m_manager->SetFloat(2, 1.0f);
    m_manager->Copy(1, m_target);
    EXPECT_EQ(m_manager->Count(), 0);
    EXPECT_EQ(m_manager->Name(0), 0u);
    EXPECT_EQ(m_manager->FindOrCreate(3), nullptr);
    // Count gives 0 while stopped, so the engine must run again to show what is really stored:
    // name 1 alone, with 2 and 3 never added.
    AudioEngineSetRunning(true);
    EXPECT_EQ(m_manager->Count(), 1);
    EXPECT_EQ(m_target->Count(), 0);
}

TEST_F(AuPropertyTest, EntriesFollowTheirManagerAndTheLastReleaseReturnsThem) {
    // Taken after the fixture made its managers, so a later difference comes from the manager of
    // this test and its entries.
    const int64_t bytes = AudioObjectBytesGet();
    CPropertyManager* manager = CPropertyManager::Create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetRefCount(), 1u);
    CPropertyEntry* entry = manager->FindOrCreate(42);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(manager->FindOrCreate(42), entry);
    manager->SetFloat(42, 0.75f);
    // The pointer from FindOrCreate sees the new value, because setting a name again reuses its
    // entry.
    EXPECT_EQ(entry->GetFloat(), 0.75f);
    manager->SetToken(43, 1);
    EXPECT_GT(AudioObjectBytesGet(), bytes);

    manager->AddRef();
    manager->Release();
    EXPECT_EQ(manager->GetRefCount(), 1u);
    // The last use of entry: the next Release destroys it along with the manager.
    EXPECT_EQ(entry->GetName(), 42u);  // still there
    manager->Release();
    EXPECT_EQ(AudioObjectBytesGet(), bytes);
}

TEST(AuStripe, NewObjectsTakeTheStripesOneToThirtyOneInTurn) {
    std::vector<unsigned> taken;
    // 62 takes are two full rounds of the 31 stripes.
    for (int i = 0; i < 62; ++i)
        taken.push_back(AudioStripeTake(AUDIO_STRIPE_SCRIPT));
    for (size_t i = 0; i < taken.size(); ++i) {
        ASSERT_GE(taken[i], 1u);
        ASSERT_LE(taken[i], 31u);
        if (i) {
            // Compares neighbours only, as the first stripe depends on what was taken earlier.
            // After 5 comes 6, and after 31 comes 31 % 31 + 1 = 1.
            ASSERT_EQ(taken[i], taken[i - 1] % 31 + 1);
        }
    }
    EXPECT_EQ(&AudioStripeGet(AUDIO_STRIPE_CUE, 3), &AudioStripeGet(AUDIO_STRIPE_CUE, 3));
    EXPECT_NE(&AudioStripeGet(AUDIO_STRIPE_CUE, 3), &AudioStripeGet(AUDIO_STRIPE_PROPERTY, 3));
}

TEST_F(AuPropertyTest, ManagersSharingStripesFromTwoThreads) {
    // 31 stripes: among 40 managers many share one.
    constexpr int kManagers = 40;
    // The threads use names 0 to 199 and 1000 to 1199, which do not overlap, so a manager ends
    // with 400 entries.
    constexpr int kNames = 200;
    std::vector<CPropertyManager*> managers;
    for (int i = 0; i < kManagers; ++i)
        managers.push_back(CPropertyManager::Create());
    auto write = [&](Token64 base) {
        for (int name = 0; name < kNames; ++name) {
            for (CPropertyManager* manager : managers) {
                manager->SetFloat(base + Token64(name), float(name));
                // Both threads copy into one target, whose stripe some of the 40 source managers
                // share. This would hang or lose entries if Copy held two stripes or wrote without
                // a lock.
                manager->Copy(base + Token64(name), m_target);
            }
        }
    };
    std::thread first(write, 0);
    std::thread second(write, 1000);
    // Both threads must end before the checks, since they use the vector and managers by
    // reference.
    first.join();
    second.join();
    for (CPropertyManager* manager : managers) {
        EXPECT_EQ(manager->Count(), 2 * kNames);
        float value = 0.0f;
        // Name 1199 is the last one the second thread writes, with value 199.
        EXPECT_TRUE(manager->GetFloat(1000 + kNames - 1, &value));
        EXPECT_EQ(value, float(kNames - 1));
        manager->Release();
    }
    // Forty managers copied each name, yet the target keeps one entry per name.
    EXPECT_EQ(m_target->Count(), 2 * kNames);
}

}  // namespace
