// Stand-in for the group side until it lands: group records change nothing.
#include "Game/Portal/Cli/PlCliGroup.h"

namespace PortalClient {

void PlCliGroupOnRecord(CContext*, uint32_t, const uint8_t*, uint32_t) {}

void PlCliGroupOnUserGroup(CContext*, const uint8_t*, uint32_t) {}

void PlCliGroupSendWatch(IRequests*, IGroup*) {}

}  // namespace PortalClient
