#pragma once
// The upgrade list: the guild upgrades of one research category that the
// guild can still buy, each as an upgrade list item (GuildUpgradeItem.h)
// in an inset view titled with the category, available ones first. The
// influence page creates it with GuildUpgradeListProc and drives it
// through Ui::GuildInfluence::IGuildUpgradeList (CtlInstanceFromFrame):
// first SetGuild, then SetCategory; it shows nothing until it has both.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace GuildClient {
class IGuild;
}

namespace Ui::GuildInfluence {

enum : uint32_t {
    GUILD_UPGRADE_LIST_CHILD_INSET = 0,
    // The research categories (Architecture, ArtOfWar, Economy, Politics),
    // and the value of none.
    GUILD_RESEARCH_CATEGORIES = 4,
    GUILD_RESEARCH_CATEGORY_NONE = GUILD_RESEARCH_CATEGORIES,
};

class IGuildUpgradeList {
public:
    // A research category below GUILD_RESEARCH_CATEGORIES; the same one
    // again does nothing.
    virtual void SetCategory(uint32_t category) = 0;
    virtual uint32_t GetCategory() const = 0;
    // The guild whose upgrades are offered (null: none); the same guild
    // again does nothing.
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~IGuildUpgradeList() = default;
};

// The title text of a research category; 0 for any other value.
uint32_t GuildUpgradeListCategoryTitle(uint32_t category);

}  // namespace Ui::GuildInfluence

void GuildUpgradeListProc(const FrameMsgHdr* hdr, void* param, void* out);
