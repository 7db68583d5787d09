#pragma once
// The chat preference chunk ('chat', version 0) and the pack codes of the
// channels in it (targets and filter bits share the numbering).

#include <cstdint>

class IPackFile;

namespace ChatClient {

class CContext;

#pragma pack(push, 1)
struct PrefPackChatTabV0 {
    uint8_t target;          // pack code of the target channel
    uint32_t filter;         // filter bits in pack numbering
    const char16_t* name;
};
struct PrefPackChatV0 {
    uint8_t flags;           // bit 0 open, bit 1 timestamps, bit 2 channel tags
    uint8_t filterLevel;
    uint8_t textSize;
    uint8_t selectedTab;     // index in the tab list
    uint32_t tabCount;
    const PrefPackChatTabV0* tabs;
};
#pragma pack(pop)

// A stored target code as a channel the tab may target (say for codes out
// of range, dynamic channels, channels the client cannot send to and squad).
uint32_t CtCliPrefUnpackTarget(uint32_t code);
uint32_t CtCliPrefUnpackFilter(uint32_t packFilter);
uint32_t CtCliPrefPackFilter(uint32_t filter);
uint8_t CtCliPrefPackTarget(uint32_t target);
// Takes a chunk's settings and tabs into the context.
void CtCliPrefApply(CContext* context, const PrefPackChatV0& chunk);
void CtCliPrefWrite(const CContext& context, IPackFile* packFile);

}  // namespace ChatClient
