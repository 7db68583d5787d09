#include "Game/Guild/Cli/GldCliContext.h"

namespace {

class CGldCliContext final : public GuildClient::IContext {
public:
    GuildClient::IGuild* GetGuild(const uint8_t*) override { return nullptr; }
};

CGldCliContext s_gldCliContext;
GuildClient::IContext* s_gldCliCurrent = &s_gldCliContext;

}  // namespace

GuildClient::IContext* GldCliContextGet() {
    return s_gldCliCurrent;
}

void GldCliContextSet(GuildClient::IContext* context) {
    s_gldCliCurrent = context ? context : &s_gldCliContext;
}
