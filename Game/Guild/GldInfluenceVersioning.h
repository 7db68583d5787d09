#pragma once
// Versions of the value text of a single influence event: every reader
// reads the current version, which this brings older texts up to.

#include <string>

namespace GuildCommon {

enum : unsigned { GUILD_INFLUENCE_EVENT_VERSION = 1 };

// The text in the current version; false (and an empty text) for a text
// that does not begin with a version of at least 1 followed by ';'. An
// empty text stays empty.
bool GldUpgradeInfluenceEventValue(const char* value, std::string* out);

}  // namespace GuildCommon
