#pragma once

// The progress summary an account's configuration data carries, for a
// demonstration account whose character select shows medals that are on
// their way, and the account's flags it carries beside (docs/demo-servers.md):
//   achievement=<n> legendary=<0|1> map=<percent> glory=<n> story=<bits> kills=<n>
// fields apart by spaces or commas, each at most once; a field not given
// is 0.

#include <cstdint>
#include <string>
#include <vector>

// The account configuration data (an account preference file holding the
// summary) of the fields and, when flags names any, the account's
// preferences with those flags set, every other one at its default
// (flags: the preferences' stored names of account flags, apart by spaces
// or commas, such as AutoLootContainers); false with the reason when a
// field or a flag does not read. The preferences of this process are as
// they were afterwards.
bool DemoProgressConfig(const std::string& fields, const std::string& flags, std::vector<uint8_t>* config,
                        std::string* error);
