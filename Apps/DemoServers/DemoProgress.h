#pragma once

// The progress summary an account's configuration data carries, for a
// demonstration account whose character select shows medals that are on
// their way (docs/demo-servers.md):
//   achievement=<n> legendary=<0|1> map=<percent> glory=<n> story=<bits> kills=<n>
// fields apart by spaces or commas, each at most once; a field not given
// is 0.

#include <cstdint>
#include <string>
#include <vector>

// The account configuration data (an account preference file holding the
// summary alone) of the fields; false with the reason when a field does not
// read.
bool DemoProgressConfig(const std::string& fields, std::vector<uint8_t>* config, std::string* error);
