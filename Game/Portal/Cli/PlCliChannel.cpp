// Stand-in for the channel side until it lands: channel records change nothing.
#include "Game/Portal/Cli/PlCliChannel.h"

namespace PortalClient {

void PlCliChannelOnInfo(CContext*, const uint8_t*, uint32_t) {}

void PlCliChannelOnUserChannel(CContext*, const uint8_t*, uint32_t) {}

}  // namespace PortalClient
