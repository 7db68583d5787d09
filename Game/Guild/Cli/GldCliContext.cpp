#include "Game/Guild/Cli/GldCliContext.h"

namespace {

class CGldCliContext final : public GuildClient::IContext {
public:
    GuildClient::IGuild* GetGuild(const uint8_t*) override { return nullptr; }
};

CGldCliContext s_gldCliContext;

}  // namespace

GuildClient::IContext* GldCliContextGet() {
    return &s_gldCliContext;
}
