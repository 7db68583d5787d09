#include "Game/Loot/Cli/LootCliContext.h"

namespace {

class CLootCliContext final : public LootClient::IContext {
public:
    void AddNotify(LootClient::IContextNotify*) override {}
    void RemoveNotify(LootClient::IContextNotify*) override {}
};

CLootCliContext s_lootCliContext;

}  // namespace

LootClient::IContext* LootCliContextGet() {
    return &s_lootCliContext;
}
