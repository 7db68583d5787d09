#pragma once
// The obstacle context: the table of obstacles by token, the token counter
// that hands out new tokens, and the import of chunk "obs".

#include "Engine/Map/Obstacle/ObObstacle.h"
#include "Engine/Map/Obstacle/Obstacle.h"

#include <cstdint>

namespace MapObstacle {

inline constexpr unsigned OBSTACLE_TABLE_SLOTS = 1024;

class CObstacleContext final : public IObstacleContext {
public:
    CObstacleContext();
    ~CObstacleContext() override;
    CObstacleContext(const CObstacleContext&) = delete;
    CObstacleContext& operator=(const CObstacleContext&) = delete;

    // Adds the chunk's obstacles in order; a record whose token is already
    // taken is skipped with an Error line.
    void Import(const PackMapObstacles& chunk);

    uint32_t AddObstacle(const MapObstacleData& data) override;
    IObstacle* FindObstacle(uint32_t token) override;
    IObstacle* GetNextObstacle(IObstacle* obstacle) override;
    void RemoveObstacle(uint32_t token) override;
    uint32_t GetObstacleCount() const override { return m_obstacleCount; }

    // The requested token when no obstacle has it, else 0; for a request of
    // 0 the counter's next token that no obstacle has.
    uint32_t GetUniqueToken(uint32_t requested);

private:
    CObstacle* Find(uint32_t token) const;
    void Insert(CObstacle* obstacle);

    THashTable<CObstacle, THashKeyVal<uint32_t>> m_obstacles{OBSTACLE_TABLE_SLOTS};
    uint32_t m_tokenCounter = 0;
    uint32_t m_obstacleCount = 0;
};

}  // namespace MapObstacle
