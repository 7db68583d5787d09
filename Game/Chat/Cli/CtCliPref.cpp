// The chat's preference chunk in the account location: the flags, filter
// level, text size, selected tab and the tabs. A value out of range in a
// stored chunk takes its default (an Error line names it); nothing of the
// chunk is trusted further than its fields.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Chat/Cli/CtCliContextInt.h"
#include "Game/Chat/Cli/CtCliPref.h"
#include "Game/Pref/PrefBlob.h"
#include "Game/Pref/PrefKeys.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace ChatClient {

namespace {

using namespace NPackFile;

constexpr uint8_t s_ctPackCodeNone = 0xFF;
// The pack code of each channel; channels 2, 4 and 5 have none.
constexpr uint8_t s_ctPackCodes[CHAT_CHANNELS] = {0, 1, s_ctPackCodeNone, 3, s_ctPackCodeNone, s_ctPackCodeNone,
                                                  4, 5, 6, 7, 8, 9, 10, 2, 11};
constexpr uint32_t s_ctPackCodeSay = 6;
// Codes 0 to 11 each occur once in the table above, so every filter bit below this count finds a
// channel.
constexpr uint32_t s_ctPackCodeCount = 12;

const PackTypeDef s_ctPrefTabDef[] = {
    {PACK_TYPE_BYTE, "target", nullptr, 0},
    {PACK_TYPE_DWORD, "filter", nullptr, 0},
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PrefPackChatTabV0", nullptr, 0},
};

// Follows PrefPackChatV0 in field order and width, four bytes and then the tab array. The two have
// to change together, since the chunk is locked and written with this definition but accessed
// through the struct.
const PackTypeDef s_ctPrefChatDef[] = {
    {PACK_TYPE_BYTE, "flags", nullptr, 0},
    {PACK_TYPE_BYTE, "filterLevel", nullptr, 0},
    {PACK_TYPE_BYTE, "textSize", nullptr, 0},
    {PACK_TYPE_BYTE, "selectedTab", nullptr, 0},
    {PACK_TYPE_ARRAY, "tabs", s_ctPrefTabDef, 0},
    {PACK_TYPE_TERMINATOR, "PrefPackChatV0", nullptr, 0},
};

// The chunk's flags bits and the context's.
constexpr struct {
    uint8_t pack;
    uint32_t flag;
} s_ctPrefFlags[] = {{0x1, CHAT_FLAG_OPEN}, {0x2, CHAT_FLAG_TIMESTAMPS}, {0x4, CHAT_FLAG_CHANNEL_TAGS}};

// Searches the table backwards, from code to channel: code 2 is found at channel 13 and code 6 at
// channel 8. CHAT_CHANNELS means that no entry matched.
uint32_t CtPrefChannelOfCode(uint32_t code) {
    for (uint32_t channel = 0; channel < CHAT_CHANNELS; ++channel) {
        if (s_ctPackCodes[channel] == code)
            return channel;
    }
    return CHAT_CHANNELS;
}

// A stored value of a 0..count-1 setting, or its default.
uint32_t CtPrefSetting(uint8_t value, uint32_t count, uint32_t fallback, const char* what) {
    if (value < count)
        return value;
    LogMsg(LOG_SEVERITY_ERROR, "Chat preferences: %s %u out of range; the default %u applies", what, unsigned(value),
           fallback);
    return fallback;
}

}  // namespace

uint32_t CtCliPrefUnpackTarget(uint32_t code) {
    const uint32_t channel = CtPrefChannelOfCode(code);
    if (channel >= CHAT_CHANNELS) {
        LogMsg(LOG_SEVERITY_ERROR, "Chat preferences: tab target %u out of range; the tab targets say", code);
        return CHAT_CHANNEL_SAY;
    }
    // A dynamic target needs a channel object, which the chunk does not hold, and CTab::SetTarget
    // refuses dynamic channels and those the client cannot send to.
    if (ConstChatChannelIsDynamic(channel) || !ConstChatChannelCanClientSend(channel) || channel == CHAT_CHANNEL_SQUAD)
        return CHAT_CHANNEL_SAY;
    return channel;
}

uint32_t CtCliPrefUnpackFilter(uint32_t packFilter) {
    uint32_t filter = 0;
    for (uint32_t code = 0; code < s_ctPackCodeCount; ++code) {
        // Moves a bit from its code's position to its channel's: 0x40, code 6, becomes bit 8,
        // which is 0x100. Bits from 12 up are ignored.
        if (packFilter >> code & 1)
            filter |= 1u << CtPrefChannelOfCode(code);
    }
    return filter;
}

// Reverses CtCliPrefUnpackFilter, except that channels 2, 4 and 5 have no code and drop out: bits
// 2 and 8 together, 0x104, pack to 0x40.
uint32_t CtCliPrefPackFilter(uint32_t filter) {
    uint32_t packFilter = 0;
    for (uint32_t channel = 0; channel < CHAT_CHANNELS; ++channel) {
        if ((filter >> channel & 1) && s_ctPackCodes[channel] != s_ctPackCodeNone)
            packFilter |= 1u << s_ctPackCodes[channel];
    }
    return packFilter;
}

uint8_t CtCliPrefPackTarget(uint32_t target) {
    const uint8_t code = target < CHAT_CHANNELS ? s_ctPackCodes[target] : s_ctPackCodeNone;
    return code == s_ctPackCodeNone || ConstChatChannelIsDynamic(target) ? uint8_t(s_ctPackCodeSay) : code;
}

// Applies the settings, then the tabs in stored order, and the selection last, because selectedTab
// is an index that can be checked only once the tabs exist.
void CtCliPrefApply(CContext* context, const PrefPackChatV0& chunk) {
    uint32_t flags = 0;
    // Chunk bits and context flags are joined by the table that CtCliPrefWrite also uses: 0x5
    // gives CHAT_FLAG_OPEN and CHAT_FLAG_CHANNEL_TAGS, and bits not in the table are ignored.
    for (const auto& bit : s_ctPrefFlags) {
        if (chunk.flags & bit.pack)
            flags |= bit.flag;
    }
    context->ApplyStored(flags, CtPrefSetting(chunk.filterLevel, CHAT_FILTER_LEVELS, CHAT_FILTER_LEVEL_DEFAULT,
                                              "filter level"),
                         CtPrefSetting(chunk.textSize, CHAT_TEXT_SIZES, CHAT_TEXT_SIZE_DEFAULT, "text size"));
    const PrefPackChatTabV0* records = chunk.tabs.Data();
    const uint32_t count = records ? chunk.tabs.Count() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        const PrefPackChatTabV0& record = records[index];
        char16_t name[CHAT_TAB_NAME_LENGTH + 1];
        // An unreadable or empty name becomes a question mark, as a tab name has at least one
        // character; the count of 2 includes the terminator.
        if (!PackReadString(record.name, name, CHAT_TAB_NAME_LENGTH + 1) || !name[0])
            std::char_traits<char16_t>::copy(name, u"?", 2);
        context->RestoreTab(name, CtCliPrefUnpackTarget(record.target), CtCliPrefUnpackFilter(record.filter));
    }
    if (chunk.selectedTab < context->GetTabCount())
        context->GetTab(chunk.selectedTab)->Select();
}

// Sizes the block in a first pass and fills it in a second, because the pointer fields are set
// from addresses inside it and it must not be reallocated in between.
std::vector<uint8_t> CtCliPrefBuildImage(uint8_t flags, uint8_t filterLevel, uint8_t textSize, uint8_t selectedTab,
                                         const std::vector<CtCliPrefTab>& tabs) {
    size_t bytes = sizeof(PrefPackChatV0) + tabs.size() * sizeof(PrefPackChatTabV0);
    std::vector<size_t> nameAt;
    for (const CtCliPrefTab& tab : tabs) {
        // Adds 1 to an odd offset so that each name starts at a multiple of two. One tab's record
        // ends at 12 + 9 = 21 and its name starts at 22; two records end at 30 and need no
        // padding.
        bytes += bytes % sizeof(char16_t);
        nameAt.push_back(bytes);
        bytes += (tab.name.size() + 1) * sizeof(char16_t);
    }
    std::vector<uint8_t> image(bytes);
    auto* chunk = reinterpret_cast<PrefPackChatV0*>(image.data());
    *chunk = {flags, filterLevel, textSize, selectedTab, {}};
    auto* records = reinterpret_cast<PrefPackChatTabV0*>(image.data() + sizeof(PrefPackChatV0));
    // Set after the assignment of the whole record, which would otherwise overwrite it.
    chunk->tabs.Set(tabs.empty() ? nullptr : records, uint32_t(tabs.size()));
    for (size_t index = 0; index < tabs.size(); ++index) {
        auto* name = reinterpret_cast<char16_t*>(image.data() + nameAt[index]);
        std::memcpy(name, tabs[index].name.c_str(), (tabs[index].name.size() + 1) * sizeof(char16_t));
        records[index].target = tabs[index].target;
        records[index].filter = tabs[index].filter;
        records[index].name.Set(name);
    }
    return image;
}

void CtCliPrefWrite(const CContext& context, IPackFile* packFile) {
    std::vector<CtCliPrefTab> tabs;
    for (uint32_t index = 0; index < context.GetTabCount(); ++index) {
        const auto* tab = static_cast<const CTab*>(context.GetTab(index));
        tabs.push_back({CtCliPrefPackTarget(tab->GetTarget()), CtCliPrefPackFilter(tab->GetFilterBits()),
                        tab->GetNameRaw()});
    }
    uint8_t flags = 0;
    for (const auto& bit : s_ctPrefFlags) {
        if (context.StoredFlags() & bit.flag)
            flags |= bit.pack;
    }
    const ITab* selected = context.GetSelectedTab();
    const int32_t selectedIndex = selected ? context.Table().IndexOfTab(static_cast<const CTab*>(selected)) : 0;
    // The index has to fit the chunk's single byte. If execution goes on past a failed assertion,
    // 0 is stored instead, as it is when no tab is selected.
    ASSERTMSG(0 <= selectedIndex && selectedIndex <= 0xFF, "0 <= index && index <= MAX_BYTE");
    const std::vector<uint8_t> image =
        CtCliPrefBuildImage(flags, uint8_t(context.GetFilterLevel()), uint8_t(context.GetTextSize()),
                            uint8_t(selectedIndex >= 0 && selectedIndex <= 0xFF ? selectedIndex : 0), tabs);
    packFile->WriteChunk(PREF_CHUNK_CHAT, 0, s_ctPrefChatDef, image.data());
}

// Acts on the account location alone. There a null pack file and a chunk that cannot be locked
// have the same result: default settings and default tabs.
void CContext::OnPrefLoad(uint32_t location, IPackFile* packFile) {
    if (location != PREF_LOCATION_ACCOUNT)
        return;
    const auto* chunk = packFile ? static_cast<const PrefPackChatV0*>(
                                       PackFileLockChunkChecked(packFile, PREF_CHUNK_CHAT, 0, s_ctPrefChatDef))
                                 : nullptr;
    if (!chunk) {
        ApplyStored(0, CHAT_FILTER_LEVEL_DEFAULT, CHAT_TEXT_SIZE_DEFAULT);
        CreateDefaultTabs();
        return;
    }
    CtCliPrefApply(this, *chunk);
    // The chunk is read in place through the locked pointer, so it is released only once
    // CtCliPrefApply is done with it.
    packFile->UnlockChunk(PREF_CHUNK_CHAT);
}

void CContext::OnPrefSave(uint32_t location, IPackFile* packFile) {
    if (location == PREF_LOCATION_ACCOUNT && packFile)
        CtCliPrefWrite(*this, packFile);
}

}  // namespace ChatClient
