// The item client context over loaded content: the table by item id and
// its lookups, creation and removal with their events, double reports and
// the collision report, teardown with the thread's context, and the armour
// colour table.

#include "Game/Item/Cli/ItCliContext.h"

#include "Core/Common/Prop.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace ItemClient {
namespace {

// The data ids of the item definitions in the test content below; 99 belongs to none of them.
enum : uint32_t {
    ITEM_TEST_BANNER = 1,
    ITEM_TEST_BLADE  = 2,
    ITEM_TEST_SWORD  = 3,
    ITEM_TEST_CLAW   = 4,
    ITEM_TEST_TORCH  = 5,
    ITEM_TEST_ABSENT = 99,
};

// A keyframed agent of the world as the item agent reads it.
class CItCliTestAgent final : public IAgentKeyframed {
public:
    explicit CItCliTestAgent(uint32_t itemId) : m_itemId(itemId) {}

    uint32_t GetCategory() const override { return m_category; }
    // Follows m_category, so a test that changes the field gets both the wrong category and a null
    // keyframed agent, as the factory would see them.
    IAgentKeyframed* AsKeyframed() override { return m_category == AGENT_CATEGORY_KEYFRAMED ? this : nullptr; }
    // The item agent puts this id in its error lines; the tests count those lines and do not
    // compare the number.
    uint32_t GetAgentId() const override { return 40; }
    // The item agent reads this value as the id of its item.
    uint32_t GetCreationValue() const override { return m_itemId; }
    uint32_t GetType() const override { return m_type; }

    // The fields are public so that a test can change category and type before it hands the agent
    // to the factory.
    uint32_t m_itemId;
    uint32_t m_category = AGENT_CATEGORY_KEYFRAMED;
    uint32_t m_type = AGENT_TYPE_ITEM;
};

// Writes each event down as text, so that a test can compare the whole sequence at once, including
// events that must not come.
class CItCliTestItemAgentNotify final : public IItemAgentNotify {
public:
    void OnItemAgentDestroyed() override { events.push_back("Destroyed"); }
    void OnItemAgentTagChanged(const uint8_t* tag) override {
        // The tag has no terminating zero, so its length is passed along.
        events.push_back("Tag " + std::string(reinterpret_cast<const char*>(tag), ITEM_AGENT_TAG_BYTES));
    }

    std::vector<std::string> events;
};

// The creation data: a u32 count of milliseconds.
const uint8_t s_itemTestCreateMs[4] = {0xC4, 0x09, 0, 0};  // 2500
const AgentBehavior s_itemTestCreateData = {4, s_itemTestCreateMs};

// Colours 10, 20 and 30; the armour palette (Uid 1, the first palette)
// lists them out of order, the other palette holds one of them.
const char* const s_itemTestContent =
    "<ColorDef Name='Red' DataId='30'/><ColorDef Name='Blue' DataId='10'/><ColorDef Name='Green' DataId='20'/>"
    "<ColorPaletteDef Name='Armor'><Color Name='Red'/><Color Name='Blue'/><Color Name='Green'/></ColorPaletteDef>"
    "<ColorPaletteDef Name='Skin'><Color Name='Green'/></ColorPaletteDef>"
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Blade' DataId='2' Type='Key' Rarity='Basic'/>"
    "<ItemDef Name='Sword' DataId='3' Type='Weapon' Rarity='Basic'>"
    "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
    "<ItemDef Name='Claw' DataId='4' Type='Weapon' Rarity='Basic' Flags='MonsterOnly'>"
    "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
    "<ItemDef Name='Torch' DataId='5' Type='Weapon' Rarity='Basic'>"
    "<Weapon Type='BundleSmall' DamageType='Fire'/></ItemDef>";

// A thread context with its item context and the test content loaded.
class ItCliContextTest : public testing::Test {
protected:
    // The order matters: the packs must be written before the content is loaded from them. A
    // failed ASSERT leaves SetUp early, with m_context possibly still null.
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_itemTestContent);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_context = ItCliContextGet();
        ASSERT_NE(m_context, nullptr);
        m_context->AddNotify(&m_notify);
    }
    // The listener has to leave here. The members are destroyed in reverse order, so m_notify goes
    // before m_thread, and the item context that goes with m_thread asserts that its listener list
    // is empty.
    void TearDown() override {
        if (m_context)
            m_context->RemoveNotify(&m_notify);
    }

    // Declared first and so destroyed last: the other members can count on the thread context for
    // their whole life.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CContext* m_context = nullptr;
    CItCliTestContextNotify m_notify;
};

TEST_F(ItCliContextTest, ItemsAreFoundByTheirId) {
    CAssertCatcher catcher;
    EXPECT_EQ(m_context->GetItem(5), nullptr) << "an empty table";
    CItem* item = m_context->CreateItem(10, ITEM_TEST_BANNER);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetId(), 10u);
    struct Case {
        uint32_t itemId;
        CItem* expected;
    };
    // Item 10 has grown the table to 11 slots. Ids 1 and 9 fall inside it on empty slots, while 11
    // and 0xFFFFFFFF lie past its end; none of them may assert.
    const Case cases[] = {{1, nullptr}, {9, nullptr}, {10, item}, {11, nullptr}, {0xFFFFFFFF, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(m_context->GetItem(c.itemId), c.expected) << c.itemId;
    EXPECT_EQ(catcher.Count(), 0u);

    // Only the id 0 is a caller's mistake, so it asserts and still answers null.
    EXPECT_EQ(m_context->GetItem(0), nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"itemId"});
    // GetItemAgent asserts on its own argument and skips the agent and item lookups for 0.
    EXPECT_EQ(m_context->GetItemAgent(0), nullptr);
    EXPECT_TRUE(catcher.Saw("agentId"));
    EXPECT_EQ(m_context->GetItemAgent(3), nullptr) << "no item lies in the world";
}

TEST_F(ItCliContextTest, CreatingRefusesWhatItCannotHold) {
    struct Case {
        uint32_t itemId, itemDefId;
        // The one assertion text expected, or empty when there must be none; logged tells whether
        // an Error line is expected instead.
        std::string assertion;
        bool logged;
    };
    const Case cases[] = {
        {0, ITEM_TEST_BANNER, "itemId", false},
        {3, ITEM_TEST_ABSENT, "itemDef", false},
        {ITEM_ID_LIMIT, ITEM_TEST_BANNER, "", true},
        {0xFFFFFFFF, ITEM_TEST_BANNER, "", true},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that nothing caught earlier is counted again.
        CAssertCatcher catcher;
        CLogCatcher log;
        EXPECT_EQ(m_context->CreateItem(c.itemId, c.itemDefId), nullptr) << c.itemId;
        // An empty text stands for an empty list, not for a list holding one empty text.
        EXPECT_EQ(catcher.Texts(), c.assertion.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.assertion});
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.logged ? 1u : 0u) << c.itemId;
    }
    // Id 3 was refused for its missing definition and must not have left anything behind.
    EXPECT_EQ(m_context->GetItem(3), nullptr);
    // The last id below the limit is still accepted; the table grows to ITEM_ID_LIMIT slots for
    // it.
    EXPECT_NE(m_context->CreateItem(ITEM_ID_LIMIT - 1, ITEM_TEST_BANNER), nullptr);
}

// The creating message sets definition and flags through the context's
// definition lookup.
TEST_F(ItCliContextTest, TheCreatingMessageSetsDefinitionAndFlags) {
    CItem* item = m_context->CreateItem(4, ITEM_TEST_BANNER);
    ASSERT_NE(item, nullptr);
    // Names another definition than CreateItem did, so the checks below can tell that the one in
    // the message wins.
    item->CreateGeneric({4, ITEM_TEST_BLADE, 0x06});
    EXPECT_EQ(item->GetDef(), m_context->GetItemDef(ITEM_TEST_BLADE));
    EXPECT_EQ(item->GetFlags(), 0x06u);
    EXPECT_EQ(item->GetBindState(), 2u);
    // A definition without a name text is named by its own name.
    EXPECT_EQ(std::u16string(item->GetName()),
              std::u16string(TextFormat(49787, 7, item->GetDef()->GetName().GetStr(), 0)));
}

TEST_F(ItCliContextTest, RemovingTellsTheContextsAndTheItemsListeners) {
    CItem* item = m_context->CreateItem(3, ITEM_TEST_BANNER);
    ASSERT_NE(item, nullptr);
    CItCliTestItemNotify itemNotify;
    item->AddNotify(&itemNotify);
    // Goes through the item, not the context: the events show that this ends in RemoveItem and
    // that both kinds of listener hear of it.
    item->Destroy();
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"Removed #3"});
    EXPECT_EQ(itemNotify.Take(), std::vector<std::string>{"Destroyed #3"});
    EXPECT_EQ(m_context->GetItem(3), nullptr);

    CAssertCatcher catcher;
    // A null item asserts and returns before any listener is told.
    m_context->RemoveItem(nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"item"});
}

// Listeners join once; DestroyAllItems deletes without OnItemRemoved.
TEST_F(ItCliContextTest, DestroyAllItemsTellsOnlyTheItemsListeners) {
    // SetUp has already added this listener. The single "Removed #8" below shows that the second
    // call changed nothing.
    m_context->AddNotify(&m_notify);
    CItCliTestItemNotify itemNotify;
    for (uint32_t itemId : {2u, 8u})
        m_context->CreateItem(itemId, ITEM_TEST_BANNER)->AddNotify(&itemNotify);
    // One item goes by itself and the other with the Reset, to set the two ways apart.
    m_context->GetItem(8)->Destroy();
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"Removed #8"});
    m_context->Reset();
    // The Take above emptied the record, so an event found here could come only from Reset.
    EXPECT_TRUE(m_notify.Take().empty());
    // The items' own listeners hear of both ways, in the order of deletion: 8 by its Destroy, then
    // 2 by the Reset.
    EXPECT_EQ(itemNotify.Take(), (std::vector<std::string>{"Destroyed #8", "Destroyed #2"}));
    EXPECT_EQ(m_context->GetItem(2), nullptr);
    // Reset freed the array, so this creation starts again from a count of 0.
    EXPECT_NE(m_context->CreateItem(2, ITEM_TEST_BANNER), nullptr) << "the table grows again";
}

// A second item under one id replaces the table entry; the first double
// report is remembered and its older object reports the collision when
// it is removed.
TEST_F(ItCliContextTest, DoubleReportsKeepBothObjects) {
    CLogCatcher log;
    CItem* older = m_context->CreateItem(5, ITEM_TEST_BANNER);
    older->CreateGeneric({5, ITEM_TEST_BANNER, 0});
    // Gives the older item location 3, the number that both the double report and the later
    // collision text must show.
    older->SetInventoryLocation({ConstItem::LOCATION_INVENTORY, reinterpret_cast<CharClient::CInventory*>(&log), 2});
    CItem* newer = m_context->CreateItem(5, ITEM_TEST_BLADE);
    ASSERT_NE(newer, older);
    // The old location and definition come from the object already in the table, the new
    // definition from the refused slot's new owner.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Item Double Report: Id = 5; OldLocation = 3; OldItemDef = Banner; "
                                          u"NewItemDef = Blade; AgentId = 0;"});
    EXPECT_EQ(m_context->GetItem(5), newer);
    // A second pair, under id 6, made while id 5 is already remembered as the first double report.
    CItem* other = m_context->CreateItem(6, ITEM_TEST_BANNER);
    other->CreateGeneric({6, ITEM_TEST_BANNER, 0});
    CItem* otherNewer = m_context->CreateItem(6, ITEM_TEST_BANNER);

    CAssertCatcher catcher;
    // The slot of id 6 holds the newer object, so the mismatch asserts. No collision text comes
    // with it, because the remembered id is 5.
    m_context->RemoveItem(other);
    EXPECT_TRUE(catcher.Saw("thisItem == (CItem *)item"));
    EXPECT_EQ(catcher.Count(), 1u) << "only the first double report is remembered";
    EXPECT_EQ(m_context->GetItem(6), otherNewer);

    catcher.Clear();
    m_context->RemoveItem(older);
    // RemoveItem reports the collision before it compares the table entry, so the collision text
    // comes first and the mismatch second.
    ASSERT_EQ(catcher.Count(), 2u);
    const std::string collision = catcher.Texts()[0];
    // rfind from position 0 tests how the text begins. The milliseconds vary from run to run, so
    // the parts before and after them are checked separately.
    EXPECT_EQ(collision.rfind("Item Collision: Id = 5; Time In Between Junk ", 0), 0u) << collision;
    EXPECT_NE(collision.find("; Item Location: 3; Item Name: "), std::string::npos) << collision;
    EXPECT_EQ(catcher.Texts()[1], "thisItem == (CItem *)item");
    // Displaced objects are announced like others, although the table no longer holds them.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"Removed #6", "Removed #5"}));
    EXPECT_EQ(m_context->GetItem(5), newer) << "the newer item stays";
}

// The thread's context goes with its items.
TEST_F(ItCliContextTest, TheContextGoesWithTheThreadsContext) {
    CItCliTestItemNotify itemNotify;
    {
        // While this context lives it is the thread's current one, so ItCliContextGet answers its
        // item context and not the fixture's.
        CContentTestThreadContext inner;
        // Loaded again for the inner context, since CreateItem needs the definitions there.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CContext* context = ItCliContextGet();
        ASSERT_NE(context, nullptr);
        EXPECT_NE(context, m_context);
        EXPECT_EQ(context->GetItem(7), nullptr);
        CItem* older = context->CreateItem(7, ITEM_TEST_BANNER);
        older->CreateGeneric({7, ITEM_TEST_BANNER, 0});
        older->AddNotify(&itemNotify);
        // The older object of a double report goes with the context too.
        CLogCatcher log;
        // Displaces the item made above. The listener now sits on both objects, one in the side
        // list and one in the table.
        context->CreateItem(7, ITEM_TEST_BLADE)->AddNotify(&itemNotify);
    }
    // One event for each object: the end of the block has emptied the table and the list of
    // displaced items.
    EXPECT_EQ(itemNotify.Take(), (std::vector<std::string>{"Destroyed #7", "Destroyed #7"}));
    // With the inner context gone, the fixture's is current again.
    EXPECT_EQ(ItCliContextGet(), m_context);
}

// Keys have a stack part, weapons none.
TEST_F(ItCliContextTest, StackingNeedsAStackPartAndOneDefinition) {
    // Two items of one stackable definition, one of another, and two equal weapons: enough to test
    // each condition by itself.
    const uint32_t defs[] = {ITEM_TEST_BANNER, ITEM_TEST_BANNER, ITEM_TEST_BLADE, ITEM_TEST_SWORD, ITEM_TEST_SWORD};
    CItem* items[std::size(defs)] = {};
    for (uint32_t index = 0; index < std::size(defs); ++index) {
        // Ids start at 1, because CreateItem refuses 0.
        items[index] = m_context->CreateItem(index + 1, defs[index]);
        ASSERT_NE(items[index], nullptr);
        items[index]->CreateGeneric({index + 1, defs[index], 0});
    }
    EXPECT_TRUE(m_context->CanStack(items[0], items[1]));
    EXPECT_FALSE(m_context->CanStack(items[0], items[2])) << "another definition";
    // Both share a definition, so only the missing stack part can make this fail.
    EXPECT_FALSE(m_context->CanStack(items[3], items[4])) << "weapons have no stack";
    CAssertCatcher catcher;
    EXPECT_FALSE(m_context->CanStack(nullptr, items[1]));
    EXPECT_FALSE(m_context->CanStack(items[0], nullptr));
    // Each call asserts just for the argument that is null.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"sourceItem", "destItem"}));
}

// The table holds the armour palette's colour ids sorted: 10, 20, 30.
TEST_F(ItCliContextTest, ArmorColorsAreFoundByPosition) {
    const struct {
        uint32_t colorId, index;
    } indexes[] = {{10, 0}, {20, 1}, {30, 2}, {15, 1}, {1, 0}, {31, 0}};
    for (const auto& c : indexes)
        EXPECT_EQ(m_context->GetArmorColorIndex(c.colorId), c.index) << c.colorId;
    const struct {
        uint32_t index;
        const char16_t* name;
    } defs[] = {{0, u"Blue"}, {1, u"Green"}, {2, u"Red"}, {3, nullptr}};
    for (const auto& c : defs) {
        const Content::IColorDef* def = m_context->GetArmorColorDef(c.index);
        if (!c.name) {
            EXPECT_EQ(def, nullptr) << c.index;
            continue;
        }
        ASSERT_NE(def, nullptr) << c.index;
        EXPECT_EQ(std::u16string(def->GetName().GetStr()), c.name);
    }
    // Three and not four: the Green of the Skin palette is not gathered.
    EXPECT_EQ(m_context->GetArmorColorTable().Count(), 3u);
}

// Without content there is no palette: every lookup answers its fallback.
TEST(ItCliContextBare, ArmorColorsWithoutAPaletteFallBack) {
    // A thread context whose content is never loaded.
    CContentTestThreadContext thread;
    CContentTestPacks packs;
    CContext* context = ItCliContextGet();
    ASSERT_NE(context, nullptr);
    CAssertCatcher catcher;
    // The search in an empty table ends at position 0, which is not below the count of 0, so the
    // fallback answers.
    EXPECT_EQ(context->GetArmorColorIndex(10), 0u);
    // The table is still empty, so this call tries to build it once more before the index is
    // refused.
    EXPECT_EQ(context->GetArmorColorDef(0), nullptr);
    EXPECT_TRUE(catcher.Saw("palette"));
    // Without content no definition can be found, so creation asserts and gives null instead of an
    // item.
    EXPECT_EQ(context->CreateItem(1, ITEM_TEST_BANNER), nullptr);
    EXPECT_TRUE(catcher.Saw("itemDef"));
}

// The agent of a world item binds the item when it is ready, passes on
// tags and removes the item when it goes.
TEST_F(ItCliContextTest, AWorldItemLivesWithItsAgent) {
    CItem* item = m_context->CreateItem(3, ITEM_TEST_BANNER);
    item->CreateGeneric({3, ITEM_TEST_BANNER, 0});
    // The creation value 3 is what leads the item agent to the item made above.
    CItCliTestAgent agent(3);
    CAssertCatcher catcher;
    IAgentNotify* notify = m_context->GetAgentFactory()->Create(&agent, s_itemTestCreateData);
    ASSERT_NE(notify, nullptr);
    // The factory returns its CItemAgent as the base interface, so the cast back is valid.
    auto* itemAgent = static_cast<CItemAgent*>(notify);
    EXPECT_EQ(itemAgent->GetCreateTime(), 2.5f);
    EXPECT_EQ(itemAgent->GetItem(), item);
    EXPECT_EQ(itemAgent->GetAgent(), &agent);
    CItCliTestItemAgentNotify listener;
    itemAgent->AddNotify(&listener);
    // Added twice on purpose; each event below must still be recorded once.
    itemAgent->AddNotify(&listener);

    notify->OnCreated();
    EXPECT_EQ(item->GetLocationType(), ConstItem::LOCATION_AGENT);
    EXPECT_EQ(item->GetItemAgent(), itemAgent);
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"AgentCreated #3"});

    const std::string tag = "0123456789abcdef";
    // Signals that must not reach the listener. An empty one and one starting with 1 are dropped
    // silently; 5 and 18 bytes starting with 0 look like a tag of the wrong size and assert.
    const struct {
        std::vector<uint8_t> bytes;
        std::vector<std::string> events;
        std::vector<std::string> assertions;
    } signals[] = {
        {{}, {}, {}},
        {std::vector<uint8_t>(17, 1), {}, {}},
        {std::vector<uint8_t>(5, 0), {}, {"m_dataBytes == sizeof(T)"}},
        {std::vector<uint8_t>(18, 0), {}, {"m_dataBytes == sizeof(T)"}},
    };
    for (const auto& c : signals) {
        catcher.Clear();
        notify->OnSignal(0, {static_cast<uint32_t>(c.bytes.size()), c.bytes.data()});
        EXPECT_EQ(listener.events, c.events) << c.bytes.size();
        EXPECT_EQ(catcher.Texts(), c.assertions) << c.bytes.size();
    }
    // The leading 0 and the 16 characters of the tag make the 17 bytes that are accepted.
    std::vector<uint8_t> tagged = {0};
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    notify->OnSignal(0, {17, tagged.data()});
    EXPECT_EQ(listener.events, std::vector<std::string>{"Tag " + tag});

    listener.events.clear();
    notify->OnDestroy();
    // Deletes the item agent, so neither notify nor itemAgent may be used after this call.
    notify->OnUnbound();
    // The listener is told once, by OnDestroy; OnUnbound adds nothing.
    EXPECT_EQ(listener.events, std::vector<std::string>{"Destroyed"});
    EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"Removed #3"});
    EXPECT_EQ(m_context->GetItem(3), nullptr);
}

// A bad agent is reported; creation data of the wrong size or naming an
// item the client does not know is an Error line, and such an agent stands
// for nothing and still goes.
TEST_F(ItCliContextTest, TheFactoryReportsBadAgents) {
    // The item that the cases with id 3 refer to.
    m_context->CreateItem(3, ITEM_TEST_BANNER)->CreateGeneric({3, ITEM_TEST_BANNER, 0});
    const uint8_t shortData[3] = {};
    const struct {
        uint32_t itemId, category, type;
        AgentBehavior data;
        std::vector<std::string> assertions;
        // Whether the factory returns an object at all. Only the wrong category prevents it; the
        // other faults still give an item agent.
        bool made;
    } cases[] = {
        {3, AGENT_CATEGORY_DYNAMIC, AGENT_TYPE_ITEM, s_itemTestCreateData,
         {"agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED"}, false},
        {3, AGENT_CATEGORY_KEYFRAMED, 12, s_itemTestCreateData, {"m_iAgent->GetType() == AGENT_TYPE_ITEM"}, true},
        {3, AGENT_CATEGORY_KEYFRAMED, AGENT_TYPE_ITEM, {3, shortData}, {}, true},
        {8, AGENT_CATEGORY_KEYFRAMED, AGENT_TYPE_ITEM, s_itemTestCreateData, {}, true},
        {0, AGENT_CATEGORY_KEYFRAMED, AGENT_TYPE_ITEM, s_itemTestCreateData, {}, true},
    };
    for (const auto& c : cases) {
        CItCliTestAgent agent(c.itemId);
        // Set before Create, since the factory reads the category and the constructor the type.
        agent.m_category = c.category;
        agent.m_type = c.type;
        CAssertCatcher catcher;
        CLogCatcher log;
        IAgentNotify* notify = m_context->GetAgentFactory()->Create(&agent, c.data);
        EXPECT_EQ(catcher.Texts(), c.assertions) << c.itemId << " " << c.type;
        // An item the server never sent is an error of its data.
        const bool badData = c.itemId != 3 || c.data.bytes != sizeof(uint32_t);
        // An agent refused by the factory never reaches the constructor, which writes the Error
        // lines, so it logs nothing.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), badData && c.made ? 1u : 0u) << c.itemId;
        EXPECT_EQ(notify != nullptr, c.made);
        if (!notify)
            continue;
        auto* itemAgent = static_cast<CItemAgent*>(notify);
        if (c.itemId != 3) {
            EXPECT_EQ(itemAgent->GetItem(), nullptr);
            EXPECT_FALSE(itemAgent->IsTakeableWeapon());
            // Discards earlier events, so that the check below sees only what OnCreated does.
            m_notify.Take();
            notify->OnCreated();
            EXPECT_TRUE(m_notify.Take().empty());
        }
        // Called for agents without an item too: OnDestroy must cope with the null item, and
        // OnUnbound frees the object.
        notify->OnDestroy();
        notify->OnUnbound();
        // OnDestroy took item 3 away with its agent, so the next case needs a new one.
        if (c.itemId == 3)
            m_context->CreateItem(3, ITEM_TEST_BANNER)->CreateGeneric({3, ITEM_TEST_BANNER, 0});
    }
    CAssertCatcher catcher;
    EXPECT_EQ(m_context->GetAgentFactory()->Create(nullptr, s_itemTestCreateData), nullptr);
    EXPECT_TRUE(catcher.Saw("agent"));
}

// Only weapons that are not monsters' own are taken up; a bundle needs a
// controlled character, which the client does not have yet.
TEST_F(ItCliContextTest, OnlyPlainWeaponsAreTakeable) {
    const struct {
        uint32_t itemDefId;
        bool takeable;
    } cases[] = {{ITEM_TEST_BANNER, false}, {ITEM_TEST_SWORD, true}, {ITEM_TEST_CLAW, false}, {ITEM_TEST_TORCH, false}};
    // Id 3 can be used again in each round because OnDestroy removes the item at the end;
    // otherwise the next creation would be a double report.
    for (const auto& c : cases) {
        m_context->CreateItem(3, c.itemDefId)->CreateGeneric({3, c.itemDefId, 0});
        CItCliTestAgent agent(3);
        IAgentNotify* notify = m_context->GetAgentFactory()->Create(&agent, s_itemTestCreateData);
        ASSERT_NE(notify, nullptr);
        // Each refusal has its own reason: Banner is no weapon, Claw is flagged for monsters only,
        // and Torch is a bundle.
        EXPECT_EQ(static_cast<CItemAgent*>(notify)->IsTakeableWeapon(), c.takeable) << c.itemDefId;
        notify->OnDestroy();
        notify->OnUnbound();
    }
}

}  // namespace
}  // namespace ItemClient
