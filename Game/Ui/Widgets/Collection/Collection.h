#pragma once
// The collections page: the account's collections, one collapsible
// section per collection definition (its name and progress over a grid of
// slots, one per collectible), a drop list that jumps to a collection and
// a sidebar with the character's inventory as the source of items. The
// player stores an item (or a miniature of a mini deck) by dragging it
// onto its collection, and takes a collectible back out of its slot into
// the inventory. What is stored and the requests belong to the controlled
// player's collection manager (CharClient::ICollectionMgr).
//
// The account storage window shows the collections without the
// competitive-play flag (page style without COLLECTION_PAGE_STYLE_LOCKER);
// the competitive-play locker shows only those with it. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class CInventory;
class ICollectionMgr;
}  // namespace CharClient

namespace Content {
class ICollectible;
class ICollectionDef;
}  // namespace Content

namespace ItemClient {
class IItem;
}

namespace Ui {

class ICollectionListNotify {
public:
    // The list laid its sections out again.
    virtual void OnListChanged() = 0;

protected:
    ~ICollectionListNotify() = default;
};

class ICollectionPage {
protected:
    ~ICollectionPage() = default;
};

class ICollectionList {
public:
    using Notify = ICollectionListNotify;
    // The rectangle of a collectible's slot (null: the whole section) in
    // list coordinates; expands the section. Empty for a collection that
    // is not listed or a collectible that is not in it.
    virtual FrameRect GetEntryRect(const Content::ICollectionDef* collectionDef,
                                   const Content::ICollectible* collectible) = 0;

protected:
    ~ICollectionList() = default;
};

class ICollectionHeader {
public:
    virtual void SetCollection(const Content::ICollectionDef* collectionDef) = 0;

protected:
    ~ICollectionHeader() = default;
};

class ICollection {
public:
    // The slot's rectangle in the collection's coordinates; empty for a
    // collectible that is not in the collection.
    virtual FrameRect GetSlotRect(const Content::ICollectible* collectible) = 0;
    // Another definition rebuilds the slots.
    virtual void SetCollection(const Content::ICollectionDef* collectionDef) = 0;

protected:
    ~ICollection() = default;
};

class ICollectionSlot {
public:
    virtual void SetCollectible(const Content::ICollectionDef* collectionDef,
                                const Content::ICollectible* collectible) = 0;

protected:
    ~ICollectionSlot() = default;
};

}  // namespace Ui

namespace Ui::Collection {

class ICollectionSidebar {
protected:
    ~ICollectionSidebar() = default;
};

enum : uint32_t {
    // The page of the competitive-play locker.
    COLLECTION_PAGE_STYLE_LOCKER = 0x100,

    COLLECTION_PAGE_CHILD_INSET = 0,
    COLLECTION_PAGE_CHILD_JUMP = 1,
    COLLECTION_PAGE_CHILD_SIDEBAR = 2,
    COLLECTION_SIDEBAR_CHILD_INVENTORY = 0,
    COLLECTION_HEADER_CHILD_NAME = 0,
    COLLECTION_HEADER_CHILD_PROGRESS = 1,
    COLLECTION_SLOT_CHILD_IMAGE = 0,
    COLLECTION_SLOT_CHILD_HIGHLIGHT = 1,
    COLLECTION_SLOT_CHILD_MENU = 2,
    COLLECTION_SLOT_CHILD_TOOL_TIP = 3,

    // Collection definition flags as this page reads them.
    COLLECTION_DEF_FLAG_HIDDEN = 0x1,
    COLLECTION_DEF_FLAG_ONE_AT_A_TIME = 0x2,
    COLLECTION_DEF_FLAG_COMPETITIVE = 0x4,

    // The texts (Apps/TextPack): the drop list's first entry, the slot
    // menu's take-out entry.
    COLLECTION_TEXT_JUMP = 311352,
    COLLECTION_TEXT_TAKE_OUT = 120423,
    COLLECTION_MENU_TAKE_OUT = 1,

    // The slot's highlight art (archive file ids): the drop highlight, and
    // hovered with and without something stored.
    COLLECTION_ART_DROP = 157198,
    COLLECTION_ART_HOVER_STORED = 157205,
    COLLECTION_ART_HOVER_EMPTY = 157200,

    // One take-out request carries at most a stack.
    COLLECTION_TAKE_OUT_MAX = 250,
};

// The list's column starts here; the sidebar takes the left.
inline constexpr float COLLECTION_PAGE_LIST_LEFT = 266;
inline constexpr float COLLECTION_PAGE_SIDEBAR_WIDTH = 251;
inline constexpr float COLLECTION_PAGE_JUMP_GAP = 10;
// The slot grid's inset on every side.
inline constexpr float COLLECTION_GRID_INSET = 5;
// A collectible without something stored.
inline constexpr float COLLECTION_SLOT_EMPTY_OPACITY = 0.15f;

// Whether the page lists the collection: not hidden, and competitive
// exactly in the locker.
bool CollectionIsListed(const Content::ICollectionDef& collectionDef, bool locker);
// How many items one take-out asks for, and its check with them: one from
// a collection that gives them out one at a time or of an item that does
// not stack, else the number stored but at most COLLECTION_TAKE_OUT_MAX.
uint32_t CollectionTakeOutQuantity(const Content::ICollectionDef& collectionDef,
                                   const Content::ICollectible& collectible, uint32_t stored);

// The controlled player's collection manager, and its character's
// inventory; null without them.
CharClient::ICollectionMgr* CollectionManager();
CharClient::CInventory* CollectionInventory();

// What a drag would store in a collection: an item of the controlled
// character's inventory with its stack (MOUSE_OP_CODE_MOVE_ITEM), or a
// mini deck with the deck slot of the miniature (MOUSE_OP_CODE_MINI_DECK).
// The collectible is null for any other drag, an object that went, or
// one no collectible of the collection accepts.
struct CollectionDrop {
    const Content::ICollectible* collectible;
    ItemClient::IItem* item;
    uint32_t amount;
    bool fromMiniDeck;
};
CollectionDrop CollectionDropOf(const Content::ICollectionDef& collectionDef, uint32_t kind, const void* data);
// The manager's check of the drop, and the drop's request (sent only when
// the check passes); false without a collectible.
bool CollectionCanStore(CharClient::ICollectionMgr& manager, const Content::ICollectionDef& collectionDef,
                        const CollectionDrop& drop);
bool CollectionStore(CharClient::ICollectionMgr& manager, const Content::ICollectionDef& collectionDef,
                     const CollectionDrop& drop);

}  // namespace Ui::Collection

// The page; no create parameter.
void CollectionPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void CollectionListProc(const FrameMsgHdr* hdr, void* param, void* out);
void CollectionSidebarProc(const FrameMsgHdr* hdr, void* param, void* out);
void CollectionHeaderProc(const FrameMsgHdr* hdr, void* param, void* out);
void CollectionGridProc(const FrameMsgHdr* hdr, void* param, void* out);
void CollectionSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
