#include "Game/Loot/Cli/LootCliContext.h"

namespace {

class CLootCliContext final : public LootClient::IContext {
public:
    void AddNotify(LootClient::IContextNotify*) override {}
    void RemoveNotify(LootClient::IContextNotify*) override {}
};

CLootCliContext s_lootCliContext;
LootClient::IContext* s_lootCliTestContext = nullptr;

}  // namespace

LootClient::IContext* LootCliContextGet() {
    return s_lootCliTestContext ? s_lootCliTestContext : &s_lootCliContext;
}

void LootCliContextSet(LootClient::IContext* context) {
    s_lootCliTestContext = context;
}
