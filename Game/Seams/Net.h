#pragma once
// What the start-up asks of the network layer before it exists.

#include <cstdint>

// A fixed authentication server ("host" or "host:port"); kept only.
void GcConnSetAuthServer(const char16_t* server);
