#pragma once
// The chat preference chunk ('chat', version 0) and the pack codes of the
// channels in it (targets and filter bits share the numbering).

#include "Services/Packfile/PackPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class IPackFile;

namespace ChatClient {

class CContext;

#pragma pack(push, 1)
// The chunk's records keep the stored layout: pointer fields are 32-bit
// offsets from the field (docs/pack-files.md).
struct PrefPackChatTabV0 {
    uint8_t target;          // pack code of the target channel
    uint32_t filter;         // filter bits in pack numbering
    NPackFile::TPackPtr<char16_t> name;
};
static_assert(sizeof(PrefPackChatTabV0) == 9);
struct PrefPackChatV0 {
    uint8_t flags;           // bit 0 open, bit 1 timestamps, bit 2 channel tags
    uint8_t filterLevel;
    uint8_t textSize;
    uint8_t selectedTab;     // index in the tab list
    NPackFile::TPackArray<PrefPackChatTabV0> tabs;
};
static_assert(sizeof(PrefPackChatV0) == 12);
#pragma pack(pop)

// A stored target code as a channel the tab may target (say for codes out
// of range, dynamic channels, channels the client cannot send to and squad).
uint32_t CtCliPrefUnpackTarget(uint32_t code);
uint32_t CtCliPrefUnpackFilter(uint32_t packFilter);
uint32_t CtCliPrefPackFilter(uint32_t filter);
uint8_t CtCliPrefPackTarget(uint32_t target);
// A tab as the chunk keeps it.
struct CtCliPrefTab {
    uint8_t target;
    uint32_t filter;
    std::u16string name;
};
// The chunk's image: its record first, then the tab records, then their
// names, in one block so that every pointer field reaches its target. The
// record is at data().
std::vector<uint8_t> CtCliPrefBuildImage(uint8_t flags, uint8_t filterLevel, uint8_t textSize, uint8_t selectedTab,
                                         const std::vector<CtCliPrefTab>& tabs);
// Takes a chunk's settings and tabs into the context.
void CtCliPrefApply(CContext* context, const PrefPackChatV0& chunk);
void CtCliPrefWrite(const CContext& context, IPackFile* packFile);

}  // namespace ChatClient
