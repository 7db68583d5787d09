/*
 * Records where the controlled agent has been as a trail of x, y points. Advance samples its
 * position and adds a point once it is far enough from the newest one. The storage is a ring: when
 * full, a new point overwrites the oldest, while GetPoint still counts from the oldest. Listeners
 * hear of added points, but not of Clear.
 */
#include "Game/Ui/Services/PlayerPath/PlayerPath.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliContext.h"

namespace Ui {

namespace {

class CPlayerPath final : public IPlayerPath {
public:
    CPlayerPath() { m_points.SetGrowSize(32); }
    ~CPlayerPath() { ASSERTMSG(m_listeners.IsEmpty(), "m_notifyList.IsEmpty()"); }

    void Advance() override {
        IAgent* agent = CharClientContext()->GetControlledAgent();
        if (!agent)
            return;
        const Vec3 p = agent->GetPosition();
        const Vec2 point = {p.x, p.y};
        // An empty path has no newest point to index, so the test for it must come first.
        if (m_newest < 0 || PlayerPathDistanceSquared(point, m_points[unsigned(m_newest)]) >=
                                PLAYER_PATH_STEP * PLAYER_PATH_STEP)
            Add(point);
    }
    uint32_t GetCount() const override { return m_points.Count(); }
    Vec2 GetPoint(uint32_t index) const override {
        const uint32_t count = m_points.Count();
        ASSERTMSG(index < count, "index < m_count");
        if (index >= count)
            return {0, 0};
        // Below the limit the storage is in order; at it the oldest point
        // follows the newest.
        const uint32_t first = count < PLAYER_PATH_POINTS_MAX ? 0 : uint32_t(m_newest + 1);
        // With a limit of 4 and the newest point in slot 1, first is 2: index 0 reads slot 2, the
        // oldest, and index 3 reads (2 + 3) % 4 = 1, the newest.
        return m_points[(first + index) % count];
    }
    void AddListener(IPlayerPathNotify* listener) override {
        ASSERTMSG(!m_listeners.Contains(listener), "!iterator.IsValid()");
        m_listeners.AddUnique(listener);
    }
    void RemoveListener(IPlayerPathNotify* listener) override {
        const bool removed = m_listeners.RemoveTag(listener);
        ASSERTMSG(removed, "iterator.IsValid()");
    }

    void Clear() {
        m_points.SetCount(0);
        // Reset together with the count, or Advance would index a point that is gone.
        m_newest = -1;
    }

private:
    static float PlayerPathDistanceSquared(Vec2 a, Vec2 b) {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy;
    }

    void Add(Vec2 point) {
        if (m_points.Count() < PLAYER_PATH_POINTS_MAX) {
            m_newest = int32_t(m_points.Add(point));
        } else {
            m_newest = (m_newest + 1) % int32_t(PLAYER_PATH_POINTS_MAX);
            m_points[unsigned(m_newest)] = point;
        }
        // Sent after the point is stored, so a listener that calls GetPoint finds it last.
        m_listeners.Notify1Value(&IPlayerPathNotify::OnPointAdded, point);
    }

    TTagList<IPlayerPathNotify> m_listeners;
    int32_t m_newest = -1;
    TFArray<Vec2> m_points{MEM_ARENA_DEFAULT};
};

CPlayerPath s_playerPath;

}  // namespace

}  // namespace Ui

Ui::IPlayerPath* PlayerPathGet() {
    return &Ui::s_playerPath;
}

void PlayerPathClear() {
    Ui::s_playerPath.Clear();
}
