/*
 * Keeps its own copy of the server name, so the caller's buffer may go.
 */
#include "Game/Seams/Net.h"

#include "Core/Basics/Str.h"

namespace {

enum : unsigned { NET_SERVER_CHARS = 256 };

char16_t s_netAuthServer[NET_SERVER_CHARS];

}  // namespace

void GcConnSetAuthServer(const char16_t* server) {
    StrCopy(s_netAuthServer, server, NET_SERVER_CHARS);
}
