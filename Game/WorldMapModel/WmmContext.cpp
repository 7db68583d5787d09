#include "Game/WorldMapModel/WmmContext.h"

namespace {

class CWmmEmptyContext final : public WorldMapModel::IWorldMapModelContext {
public:
    WorldMapModel::IWorldMapModel* NextObject(uint32_t*) override { return nullptr; }
};

CWmmEmptyContext s_wmmEmptyContext;
WorldMapModel::IWorldMapModelContext* s_wmmCurrent = &s_wmmEmptyContext;

}  // namespace

WorldMapModel::IWorldMapModelContext* WmmContextGet() {
    return s_wmmCurrent;
}

void WmmContextSet(WorldMapModel::IWorldMapModelContext* context) {
    s_wmmCurrent = context ? context : &s_wmmEmptyContext;
}
