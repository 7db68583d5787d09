#pragma once
// The reconnect dialog as far as the UI root uses it. The dialog comes with
// the reconnect widgets; until then a request shows nothing and only goes
// to the log. Client context thread only.

#include <cstdint>

// Shows the coded text as child childCode of parent; mode 0 or 1. The
// dialog's frame id, 0 when none was made.
uint32_t ReconnectDialogCreate(uint32_t parent, uint32_t childCode, uint32_t mode, const char16_t* text);
