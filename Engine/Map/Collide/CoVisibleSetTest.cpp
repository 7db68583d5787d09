#include "Engine/Map/Collide/CoVisibleSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace MapCollide;

namespace {

class CCoVisibleSetTestEntity final : public IEntity {
public:
    uint32_t GetLayer() override { return 1; }
    void OnBroadphaseBorder() override {}
    ICollider* AsCollider() override { return nullptr; }
    CModelObstacle* AsObstacle() override { return nullptr; }
    CModelProp* AsProp() override { return nullptr; }
    CModelTerrain* AsTerrain() override { return nullptr; }
    CModelZone* AsZone() override { return nullptr; }
};

// Steps over entities named 'a' to 'e': "+a" overlap starts, "-a" ends,
// "!a" ends for an entity that left the scene, "|" refreshes.
struct CoVisibleSetCase {
    const char* steps;
    const char* leftAtOnce;
    const char* left;     // left at the last refresh (sorted)
    const char* entered;  // entered at the last refresh (sorted)
    const char* confirmed;
};

class CoVisibleSetTest : public ::testing::Test {
protected:
    IEntity* Entity(char name) { return &m_entities[name - 'a']; }
    char Name(const IEntity* entity) const {
        return char('a' + (static_cast<const CCoVisibleSetTestEntity*>(entity) - m_entities));
    }
    std::string Names(const std::vector<IEntity*>& entities) const {
        std::string names;
        for (const IEntity* entity : entities)
            names += Name(entity);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string ConfirmedNames(const CCollideVisibleSet& set) const {
        std::vector<IEntity*> confirmed;
        for (uint32_t i = 0; i < set.ConfirmedCount(); ++i)
            confirmed.push_back(set.Confirmed(i));
        return Names(confirmed);
    }

    CCoVisibleSetTestEntity m_entities[5];
};

TEST_F(CoVisibleSetTest, OverlapsBecomeEntriesAtTheRefresh) {
    const CoVisibleSetCase cases[] = {
        {"+a+b|", "", "", "ab", "ab"},
        // Gained and lost between two refreshes: no notification.
        {"+a-a|", "", "", "", ""},
        {"+a|-a+a|", "", "", "", "a"},
        {"+a+b+c|-b|", "", "b", "", "ac"},
        {"+a+b+c|-a-c+d|", "", "ac", "d", "bd"},
        // A repeated start changes nothing.
        {"+a+a|+a|", "", "", "", "a"},
        // An end for an entity never held changes nothing.
        {"-e+a|-e|", "", "", "", "a"},
        // Leaving the scene drops the entry at once, not at the refresh.
        {"+a+b+c|!a", "a", "", "abc", "bc"},
        {"+a+b|!b+c|", "b", "", "c", "ac"},
        {"+a+b|!a!b|", "ab", "", "", ""},
    };
    for (const CoVisibleSetCase& c : cases) {
        CCollideVisibleSet set;
        std::vector<IEntity*> left, entered, leftAtOnce;
        for (const char* step = c.steps; *step; ++step) {
            if (*step == '|') {
                left.clear();
                entered.clear();
                set.Refresh(&left, &entered);
                continue;
            }
            IEntity* entity = Entity(step[1]);
            if (*step == '+')
                set.OnOverlapStart(entity);
            else if (set.OnOverlapEnd(entity, *step == '!') == ECollideVisibleChange::LEFT)
                leftAtOnce.push_back(entity);
            ++step;
        }
        EXPECT_EQ(Names(leftAtOnce), c.leftAtOnce) << c.steps;
        EXPECT_EQ(Names(left), c.left) << c.steps;
        EXPECT_EQ(Names(entered), c.entered) << c.steps;
        EXPECT_EQ(ConfirmedNames(set), c.confirmed) << c.steps;
    }
}

TEST_F(CoVisibleSetTest, ChangesTellWhetherARefreshWaits) {
    CCollideVisibleSet set;
    EXPECT_EQ(set.OnOverlapStart(Entity('a')), ECollideVisibleChange::REFRESH);
    EXPECT_EQ(set.OnOverlapStart(Entity('a')), ECollideVisibleChange::NONE);
    EXPECT_TRUE(set.IsHeld(Entity('a')));
    // Cancelling a pending addition leaves nothing to refresh.
    EXPECT_EQ(set.OnOverlapEnd(Entity('a'), false), ECollideVisibleChange::NONE);
    EXPECT_FALSE(set.HasPending());

    std::vector<IEntity*> left, entered;
    set.OnOverlapStart(Entity('b'));
    set.Refresh(&left, &entered);
    EXPECT_EQ(set.OnOverlapEnd(Entity('b'), false), ECollideVisibleChange::REFRESH);
    EXPECT_TRUE(set.IsPendingRemoval(Entity('b')));
    EXPECT_FALSE(set.IsHeld(Entity('b')));
    // Starting again cancels the removal without another refresh.
    EXPECT_EQ(set.OnOverlapStart(Entity('b')), ECollideVisibleChange::NONE);
    EXPECT_TRUE(set.IsHeld(Entity('b')));
    set.Refresh(&left, &entered);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(set.HeldCount(), 1u);
}

} // namespace
