#pragma once
// The influence page, tab 2 of the guild window: the guild's spendable
// influence, its upgrade queue and a list of five categories; beside them
// the tech inventory (category 0) or the upgrade list of one research
// category (1 to 4). The page finds the controlled character's guild
// itself; without one it stays empty. The buying, queueing and activating
// happen in the hosted widgets; the page keeps one category selected and
// swaps the content pane. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace GuildClient {
class IGuild;
}

enum : uint32_t {
    GUILD_CATEGORY_TYPES = 5,
    GUILD_CATEGORY_TYPE_NONE = GUILD_CATEGORY_TYPES,
    // The page's children.
    GUILD_INFLUENCE_CHILD_CATEGORIES = 0,
    GUILD_INFLUENCE_CHILD_DISPLAY = 1,
    GUILD_INFLUENCE_CHILD_QUEUE = 2,
    GUILD_INFLUENCE_CHILD_CAPTION = 3,
    GUILD_INFLUENCE_CHILD_CONTENT = 4,
    GUILD_INFLUENCE_TEXT_CAPTION = 173623,
    GUILD_INFLUENCE_TEXT_CATEGORIES = 173624,
    GUILD_INFLUENCE_TEXT_TECH_INVENTORY = 173619,
    // A category entry's children.
    GUILD_CATEGORY_CHILD_HIGHLIGHT = 0,
    GUILD_CATEGORY_CHILD_LEVEL = 1,
    GUILD_CATEGORY_CHILD_TITLE = 2,
    GUILD_CATEGORY_CHILD_TOOL_TIP = 3,
};

namespace Ui::GuildInfluence {

// The research category a category type lists (none for type 0 and any
// type past the last).
uint32_t GuildCategoryResearchCategory(uint32_t categoryType);
// The title text of a category type; the tech inventory's for a type past
// the last (reported).
uint32_t GuildCategoryTitle(uint32_t categoryType);
// The tool tip text of a category type; 0 for a type past the last
// (reported).
uint32_t GuildCategoryToolTip(uint32_t categoryType);

// What a category entry tells the page: the player chose it.
class ICategoryItemNotify {
public:
    virtual void OnCategoryChosen(uint32_t categoryType) = 0;

protected:
    ~ICategoryItemNotify() = default;
};

class ICategoryItem {
public:
    using Notify = ICategoryItemNotify;

    virtual void SetCategoryType(uint32_t categoryType) = 0;
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool IsHighlighted() const = 0;

protected:
    ~ICategoryItem() = default;
};

class IGuildInfluence {
public:
    // GUILD_CATEGORY_TYPE_NONE before the page has a guild.
    virtual uint32_t GetSelectedCategory() const = 0;
    // A type below GUILD_CATEGORY_TYPES; another is reported and ignored.
    virtual void SelectCategory(uint32_t categoryType) = 0;

protected:
    ~IGuildInfluence() = default;
};

}  // namespace Ui::GuildInfluence

// The guild window's page of the influence tab.
void GuildInfluenceProc(const FrameMsgHdr* hdr, void* param, void* out);
// One entry of the category list.
void GuildInfluenceCategoryProc(const FrameMsgHdr* hdr, void* param, void* out);
