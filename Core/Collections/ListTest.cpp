/*
 * Exercises the intrusive list on small nodes, checking the stored link words as well as the order
 * a walk yields. Helpers build numbered nodes, copy out a link's two words and read a list in both
 * directions, so tests can compare plain vectors of values. Misuse tests create the assertion
 * catcher before the bad call, then compare the failed conditions in the order they fired and
 * check that the lists kept their contents. The last test repeats random operations on two lists
 * in a vector model and compares both after every step.
 */
#include "Core/Collections/List.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Node {
    int value = 0;
    TLink<Node> link;
};

// The list needs this distance to turn a node address into a link address and back, so every list
// of Node here that must accept nodes is built with it.
constexpr int kLinkOffset = offsetof(Node, link);

// The two words of a link as stored.
struct RawLink {
    // The field order must match CListLink, previous link first and tagged next node second,
    // because Raw copies the bytes straight over.
    unsigned_ptr prev;
    unsigned_ptr next;
};

// The link's fields are protected, so their bytes are copied out instead of being read by name.
RawLink Raw(const void* link) {
    RawLink raw;
    std::memcpy(&raw, link, sizeof(raw));
    return raw;
}

// Follows only the stored next addresses, so a wrong previous link goes unnoticed here; Backward
// covers that half.
std::vector<int> Forward(const TList<Node>& list) {
    std::vector<int> values;
    for (Node* node = list.Head(); node; node = list.Next(node))
        values.push_back(node->value);
    return values;
}

// Walks from the tail through the previous links but inserts each value in front, so a sound list
// gives the same vector as Forward.
std::vector<int> Backward(const TList<Node>& list) {
    std::vector<int> values;
    for (Node* node = list.Tail(); node; node = list.Prev(node))
        values.insert(values.begin(), node->value);
    return values;
}

// Nodes 0 .. count - 1.
std::vector<std::unique_ptr<Node>> MakeNodes(int count) {
    // Nodes are allocated one by one because links store addresses: growth of the vector moves the
    // pointers, not the nodes.
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(std::make_unique<Node>());
        nodes.back()->value = i;
    }
    return nodes;
}

TEST(ListTest, NewAndUnlinkedLinksAreSelfTerminated) {
    Node node;
    const unsigned_ptr a = (unsigned_ptr)&node.link;
    EXPECT_EQ(Raw(&node.link).prev, a);
    // A fresh link does not know its node, so it tags its own address; UnlinkAll tags the node's
    // address instead.
    EXPECT_EQ(Raw(&node.link).next, a + 1);
    EXPECT_FALSE(node.link.IsLinked());

    TList<Node> list(kLinkOffset);
    list.InsertTail(&node);
    EXPECT_TRUE(node.link.IsLinked());
    // No list is passed: the link works out its offset as its own address less the node address
    // stored in its previous link, here the terminator.
    node.link.Unlink();
    EXPECT_EQ(Raw(&node.link).prev, a);
    EXPECT_EQ(Raw(&node.link).next, a + 1);
    EXPECT_EQ(list.Head(), nullptr);

    node.link.Unlink();  // unlinking again changes nothing
    EXPECT_EQ(Raw(&node.link).prev, a);
    EXPECT_EQ(Raw(&node.link).next, a + 1);
}

TEST(ListTest, UnlinkAllPointsNextAtTheNode) {
    auto nodes = MakeNodes(3);
    TList<Node> list(kLinkOffset);
    for (auto& node : nodes)
        list.InsertTail(node.get());
    list.UnlinkAll();
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    for (auto& node : nodes) {
        EXPECT_EQ(Raw(&node->link).prev, (unsigned_ptr)&node->link);
        EXPECT_EQ(Raw(&node->link).next, (unsigned_ptr)node.get() + 1);
        // IsLinked looks only at the previous link, so the different next word left by UnlinkAll
        // still counts as unlinked.
        EXPECT_FALSE(node->link.IsLinked());
    }
    list.InsertTail(nodes[1].get());
    EXPECT_EQ(Forward(list), std::vector<int>{1});
}

TEST(ListTest, EmptyTerminatorPointsAtItsPseudoNode) {
    TList<Node> list(kLinkOffset);
    // The terminator follows the 32-bit link offset.
    const unsigned char* terminator = reinterpret_cast<const unsigned char*>(&list) + alignof(CListLink);
    const RawLink raw = Raw(terminator);
    EXPECT_EQ(raw.prev, (unsigned_ptr)terminator);
    // Clearing the tag and adding the link offset leads back to the terminator itself. With an
    // offset of 8 and a terminator at T, next is (T - 8) | 1 and NextLink gives T, so insertion
    // needs no special case for an empty list.
    EXPECT_EQ(raw.next, ((unsigned_ptr)terminator - kLinkOffset) | 1);
}

TEST(ListTest, LinkTypesPlaceNodes) {
    auto nodes = MakeNodes(6);
    TList<Node> list(kLinkOffset);
    // The order grows as 0; 1 0; 1 2 0; 3 1 2 0; 3 1 2 0 4; and finally 3 1 2 5 0 4.
    list.Link(nodes[0].get(), LIST_LINK_BEFORE);                   // tail of empty
    list.Link(nodes[1].get(), LIST_LINK_AFTER);                    // head
    list.Link(nodes[2].get(), LIST_LINK_AFTER, nodes[1].get());    // after 1
    list.Link(nodes[3].get(), LIST_LINK_BEFORE, nodes[1].get());   // before 1
    list.InsertTail(nodes[4].get());
    list.InsertBefore(nodes[5].get(), nodes[0].get());
    EXPECT_EQ(Forward(list), (std::vector<int>{3, 1, 2, 5, 0, 4}));
    EXPECT_EQ(Backward(list), Forward(list));
    EXPECT_EQ(list.Head(), nodes[3].get());
    EXPECT_EQ(list.Tail(), nodes[4].get());
    EXPECT_EQ(list.Prev(nodes[3].get()), nullptr);
    EXPECT_EQ(list.Next(nodes[4].get()), nullptr);
    EXPECT_EQ(nodes[2]->link.Next(), nodes[5].get());
    EXPECT_EQ(nodes[2]->link.Prev(), nodes[1].get());
    // The previous node is found by going two links back and reading next. From the head that
    // passes the terminator to the tail, whose next is tagged, hence null.
    EXPECT_EQ(nodes[3]->link.Prev(), nullptr);
}

// Linking a linked node moves it: it leaves its list first.
TEST(ListTest, LinkingTwiceMovesTheNode) {
    auto nodes = MakeNodes(3);
    TList<Node> list(kLinkOffset);
    TList<Node> other(kLinkOffset);
    for (auto& node : nodes)
        list.InsertTail(node.get());
    list.InsertTail(nodes[0].get());
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 0}));
    // The node is already the tail. Link releases it before reading the terminator's previous
    // link; in the other order the node would be linked after itself.
    list.InsertTail(nodes[0].get());
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 0}));
    // The node leaves the first list without that list being named, which works because both lists
    // use the same link offset.
    other.InsertTail(nodes[2].get());
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 0}));
    EXPECT_EQ(Backward(list), (std::vector<int>{1, 0}));
    EXPECT_EQ(Forward(other), std::vector<int>{2});
}

TEST(ListTest, DestroyedNodeLeavesItsList) {
    auto nodes = MakeNodes(3);
    TList<Node> list(kLinkOffset);
    for (auto& node : nodes)
        list.InsertTail(node.get());
    // Destroying the node runs the link's destructor, which joins nodes 0 and 2 to each other.
    nodes[1].reset();
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(Backward(list), (std::vector<int>{0, 2}));
}

TEST(ListTest, DeleteAllDeletesEveryNode) {
    // Static because a local class cannot use its function's automatic variables; it is reset
    // below so that a repeated run in the same process starts from zero.
    static int s_deleted;
    struct Counted {
        ~Counted() { ++s_deleted; }
        TLink<Counted> link;
    };
    s_deleted = 0;
    TList<Counted> list(offsetof(Counted, link));
    for (int i = 0; i < 4; ++i)
        list.InsertTail(new Counted);
    list.DeleteAll();
    EXPECT_EQ(s_deleted, 4);
    EXPECT_EQ(list.Head(), nullptr);
}

TEST(ListTest, MisuseAssertsAndLinksNothing) {
    Node node;
    Node other;
    TList<Node> unset;
    CAssertCatcher catcher;
    // The offset is checked before the link address is formed, so the node is never touched.
    unset.InsertTail(&node);
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{"m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT)"});
    // Head tests only the tag bit of the terminator, so it answers null even with no offset set.
    EXPECT_EQ(unset.Head(), nullptr);
    EXPECT_FALSE(node.link.IsLinked());

    TList<Node> list(kLinkOffset);
    catcher.Clear();
    // The link types are compared as whole values, not as bits, so 3 is refused rather than taken
    // as both.
    list.Link(&node, 3);
    list.Link(&node, LIST_LINK_AFTER, &node);
    list.Next(nullptr);
    list.Prev(nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{
                                   "(linkType == LIST_LINK_AFTER) || (linkType == LIST_LINK_BEFORE)",
                                   "node != existingNode", "node", "node"}));
    EXPECT_EQ(list.Head(), nullptr);

    list.InsertTail(&other);
    catcher.Clear();
    // Refused while nodes are linked, since their links would then be looked for at the wrong
    // place.
    list.SetLinkOffset(0);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!Head()"});
    EXPECT_EQ(list.GetLinkOffset(), kLinkOffset);
    EXPECT_EQ(Forward(list), std::vector<int>{0});
}

TEST(ListTest, TaggedNodeAddressIsRefused) {
    alignas(Node) unsigned char storage[sizeof(Node) + 8];
    TList<Node> list(kLinkOffset);
    CAssertCatcher catcher;
    // An odd node address would read as the end of the list, because bit 0 marks the terminator.
    // It is refused before the storage is read.
    list.InsertTail(reinterpret_cast<Node*>(storage + 1));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!TermCheck(ptr)"});
    EXPECT_EQ(list.Head(), nullptr);
}

TEST(ListTest, MisalignedLinkIsRefused) {
#ifdef KX_SANITIZE
    GTEST_SKIP() << "the check runs on a misaligned link, which the sanitizer stops first";
#endif
    struct Packed {
        char pad[2];
        TLink<Packed> link;
    };
    alignas(Packed) unsigned char storage[sizeof(Packed) + 8];
    // The offset is deliberately not the member's real one: aligned storage plus 2 leaves 2 in the
    // low two bits, which the alignment check rejects before reading the link.
    TList<Packed> list(2);
    CAssertCatcher catcher;
    list.InsertTail(reinterpret_cast<Packed*>(storage));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!((unsigned_ptr)this & 3)"});
    EXPECT_EQ(list.Head(), nullptr);
}

// A node copied byte for byte while linked still names its old neighbours;
// linking it through a list would corrupt them.
TEST(ListTest, RelocatedLinkedNodeIsRefused) {
    auto nodes = MakeNodes(2);
    TList<Node> list(kLinkOffset);
    list.InsertTail(nodes[0].get());
    list.InsertTail(nodes[1].get());
    // Raw bytes, so no Node destructor runs on the copy; it would try to unlink through the old
    // neighbours.
    alignas(Node) unsigned char storage[sizeof(Node)];
    std::memcpy(static_cast<void*>(storage), static_cast<const void*>(nodes[0].get()), sizeof(Node));
    Node* moved = reinterpret_cast<Node*>(storage);

    TList<Node> other(kLinkOffset);
    CAssertCatcher catcher;
    // The copy's previous link is the first list's terminator, which still names nodes[0]. The
    // offset worked out from it is therefore the distance from nodes[0] to the copied link, not
    // kLinkOffset, and Release refuses.
    other.InsertTail(moved);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"linkOffset == CalcLinkOffset()"});
    EXPECT_EQ(other.Head(), nullptr);
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1}));
    EXPECT_EQ(Backward(list), (std::vector<int>{0, 1}));
}

TEST(ListTest, SpliceMovesRunsInOrder) {
    auto nodes = MakeNodes(8);
    TList<Node> source(kLinkOffset);
    TList<Node> dest(kLinkOffset);
    for (int i = 0; i < 5; ++i)
        source.InsertTail(nodes[i].get());
    for (int i = 5; i < 8; ++i)
        dest.InsertTail(nodes[i].get());

    dest.Splice(&source, nodes[1].get(), nodes[2].get(), LIST_LINK_AFTER);  // at the head
    EXPECT_EQ(Forward(dest), (std::vector<int>{1, 2, 5, 6, 7}));
    EXPECT_EQ(Backward(dest), Forward(dest));
    EXPECT_EQ(Forward(source), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(Backward(source), Forward(source));

    // With no last node the run extends to the source's tail, here just node 4.
    dest.Splice(&source, nodes[4].get(), nullptr, LIST_LINK_BEFORE, nodes[6].get());
    EXPECT_EQ(Forward(dest), (std::vector<int>{1, 2, 5, 4, 6, 7}));
    EXPECT_EQ(Forward(source), (std::vector<int>{0, 3}));

    dest.Splice(&source);  // the whole list at the tail
    EXPECT_EQ(Forward(dest), (std::vector<int>{1, 2, 5, 4, 6, 7, 0, 3}));
    EXPECT_EQ(Backward(dest), Forward(dest));
    EXPECT_EQ(source.Head(), nullptr);
    EXPECT_EQ(source.Tail(), nullptr);

    CAssertCatcher catcher;
    dest.Splice(&source);  // an empty source moves nothing
    EXPECT_EQ(catcher.Count(), 0u);
    // Cutting out the whole list gave the source's terminator its own tagged address back, so it
    // accepts nodes again. Node 3 leaves dest on the way.
    source.InsertTail(nodes[3].get());
    EXPECT_EQ(Forward(source), std::vector<int>{3});
}

TEST(ListTest, SpliceMisuseAssertsAndChangesNothing) {
    auto nodes = MakeNodes(4);
    TList<Node> source(kLinkOffset);
    TList<Node> dest(kLinkOffset);
    TList<Node> otherOffset(0);
    source.InsertTail(nodes[0].get());
    source.InsertTail(nodes[1].get());
    dest.InsertTail(nodes[2].get());
    TList<Node> empty(kLinkOffset);

    CAssertCatcher catcher;
    dest.Splice(&dest);
    otherOffset.Splice(&source);
    // The link type is examined before the run is cut out, so a bad one leaves both lists whole.
    dest.Splice(&source, nullptr, nullptr, 7);
    dest.Splice(&source, nodes[3].get());        // not linked
    // Naming a last node skips the quiet return for an empty source, so the missing first node
    // asserts.
    dest.Splice(&empty, nullptr, nodes[1].get());  // no first node
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"sourceTerminator != &m_terminator",
                                        "m_linkOffset == list->m_linkOffset",
                                        "No valid case for switch variable 'linkType'",
                                        "firstLink != beforeLink", "firstNode"}));
    EXPECT_EQ(Forward(source), (std::vector<int>{0, 1}));
    EXPECT_EQ(Backward(source), (std::vector<int>{0, 1}));
    EXPECT_EQ(Forward(dest), std::vector<int>{2});
}

TEST(ListTest, SpliceRefusesALinkWithoutNext) {
    auto nodes = MakeNodes(1);
    TList<Node> source(kLinkOffset);
    TList<Node> dest(kLinkOffset);
    source.InsertTail(nodes[0].get());
    alignas(Node) unsigned char storage[sizeof(Node)] = {};
    CAssertCatcher catcher;
    // The zeroed storage has a next word of 0, which no initialised link holds: it is either a
    // node address or a tagged one. The check comes before the cut.
    dest.Splice(&source, nodes[0].get(), reinterpret_cast<Node*>(storage));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"lastNextNode"});
    EXPECT_EQ(Forward(source), std::vector<int>{0});
    EXPECT_EQ(dest.Head(), nullptr);
}

// Random links, unlinks and splices between two lists against a model.
TEST(ListTest, RandomOperationsMatchAModel) {
    // A fixed seed makes a failing step number repeatable.
    std::mt19937 random(11);
    auto nodes = MakeNodes(24);
    TList<Node> lists[2] = {TList<Node>(kLinkOffset), TList<Node>(kLinkOffset)};
    std::vector<int> model[2];
    // Gives the value's position and, through list, which model holds it. With list at -1 the
    // iterator is only a placeholder and must not be used.
    auto where = [&](int value, int* list) {
        for (int l = 0; l < 2; ++l) {
            auto at = std::find(model[l].begin(), model[l].end(), value);
            if (at != model[l].end()) {
                *list = l;
                return at;
            }
        }
        *list = -1;
        return model[0].end();
    };
    for (int step = 0; step < 3000; ++step) {
        const int value = int(random() % nodes.size());
        const int target = int(random() % 2);
        int list;
        auto at = where(value, &list);
        switch (random() % 4) {
            case 0:
            case 1: {  // link after or before a random node of the target, or at an end
                const unsigned linkType = random() % 2 ? LIST_LINK_AFTER : LIST_LINK_BEFORE;
                // Erased before any position is taken in the target, since erasing invalidates
                // iterators. It also keeps the value from being picked as its own neighbour, which
                // Link rejects.
                if (list >= 0)
                    model[list].erase(at);
                Node* existing = nullptr;
                auto insertAt = linkType == LIST_LINK_AFTER ? model[target].begin() : model[target].end();
                if (!model[target].empty() && random() % 3) {
                    const size_t pick = random() % model[target].size();
                    existing = nodes[model[target][pick]].get();
                    // For a target of 4 9 2 and pick 1, linking after gives 4 9 v 2 and linking
                    // before gives 4 v 9 2.
                    insertAt = model[target].begin() + pick + (linkType == LIST_LINK_AFTER ? 1 : 0);
                }
                model[target].insert(insertAt, value);
                lists[target].Link(nodes[value].get(), linkType, existing);
                break;
            }
            case 2:
                if (list >= 0)
                    model[list].erase(at);
                nodes[value]->link.Unlink();
                break;
            default: {  // splice a run of the other list to the tail of the target
                std::vector<int>& from = model[1 - target];
                if (from.empty())
                    break;
                const size_t first = random() % from.size();
                // Splice needs the first node at or before the last in list order. With 5 entries
                // and first 3, last is 3 or 4.
                const size_t last = first + random() % (from.size() - first);
                lists[target].Splice(&lists[1 - target], nodes[from[first]].get(), nodes[from[last]].get());
                // Splice includes its last node while an iterator range stops short of its end,
                // hence the + 1.
                model[target].insert(model[target].end(), from.begin() + first, from.begin() + last + 1);
                from.erase(from.begin() + first, from.begin() + last + 1);
                break;
            }
        }
        for (int l = 0; l < 2; ++l) {
            // Stops at the first mismatch, since later steps would build on lists that already
            // differ from the model.
            ASSERT_EQ(Forward(lists[l]), model[l]) << "step " << step;
            ASSERT_EQ(Backward(lists[l]), model[l]) << "step " << step;
        }
    }
}

}  // namespace
