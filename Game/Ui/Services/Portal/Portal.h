#pragma once
// The texts of portal users that the contacts list, the user tool tip and
// the party widgets show: the display part of a full portal name
// ("prefix:Name.1234" shows as "Name"), a formatted display name and the
// text of the map a user is on.

#include <cstddef>

namespace PortalClient {
class IUser;
}

// The part of userName after its first ':' (or from its start) and before
// its last '.' (or to its end), truncated to dstChars - 1 characters and
// ended; an empty part gives the empty text. False for an empty part.
bool PortalGetDisplayName(const char16_t* userName, char16_t* dst, size_t dstChars);
// The coded text of the display part of staticName, with extra after it
// when given and a valid literal; the empty text for a name without a
// display part.
const char16_t* PortalFormatName(const char16_t* staticName, const char16_t* extra = nullptr);
// The name text of the map the user is on; text 179817 for a map without a
// name, the empty text when there is no user, no map or no such map.
const char16_t* PortalGetLocationText(PortalClient::IUser* user);
