// Enter and leave sequences of the broadphases' queries against the set
// differences of Boost.Geometry R-tree queries over the same boxes.
#include "Services/Broadphase/BroadphaseTestUtil.h"

#include "Tests/RTreeReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace {

// A plain and a caching query over the same rectangle, and the boxes the
// reference says are inside it.
struct BpPeerQuery {
    IBroadphaseQuery* plain = nullptr;
    IBroadphaseCachingQuery* caching = nullptr;
    // The broadphase is given the address of each listener, so a BpPeerQuery must stay where it is
    // while its queries are open.
    CBroadphaseTestListener plainHeard;
    CBroadphaseTestListener cachingHeard;
    // Empty until the first SetRect; CheckAll skips the query while it is so.
    BroadphaseRect rect{};
    std::set<uint32_t> inside;
};

// Drives one broadphase and a Boost R-tree through the same random changes. m_boxes holds the live
// rectangles and m_tree the same boxes for searching, so PeerInsert and PeerRemove change both
// together. After a change, Check compares what a placed query heard with what the tree says
// should have changed. The world owns the broadphase passed to it.
class CBpPeerWorld {
public:
    CBpPeerWorld(IBroadphase* broadphase, unsigned seed) : m_broadphase(broadphase), m_random(seed) {
        for (BpPeerQuery& query : m_queries) {
            query.plain = broadphase->CreateQuery(&query.plainHeard);
            query.caching = broadphase->CreateCachingQuery(&query.cachingHeard);
        }
    }
    // Queries go first, since the broadphase requires that none is left when it is destroyed.
    ~CBpPeerWorld() {
        for (BpPeerQuery& query : m_queries) {
            query.plain->Destroy();
            query.caching->Destroy();
        }
        m_broadphase->Destroy();
    }

    // Corners on a coarse grid, so that edges often touch; some boxes have
    // no width or height.
    BroadphaseRect RandomBox(bool nonEmpty) {
        std::uniform_int_distribution<int> corner(0, 60);
        std::uniform_int_distribution<int> extent(nonEmpty ? 1 : 0, 12);
        const float x = float(corner(m_random)), y = float(corner(m_random));
        // Braced initializers run left to right, so a seed draws the numbers in the same order
        // every time.
        return {x, y, x + float(extent(m_random)), y + float(extent(m_random))};
    }

    // One batch: a few live boxes removed, a few new ones added.
    void Batch(unsigned removals, unsigned additions) {
        std::vector<uint32_t> removed = PickLive(removals);
        std::vector<BroadphaseTestBox> added;
        std::uniform_int_distribution<uint32_t> idOf(1, 400);
        for (unsigned i = 0; i < additions; ++i) {
            const uint32_t id = idOf(m_random);
            // m_boxes still holds the boxes picked for removal, so a batch never removes and adds
            // the same identifier.
            const bool taken = m_boxes.count(id) || std::any_of(added.begin(), added.end(),
                                                                [id](const BroadphaseTestBox& b) { return b.id == id; });
            if (!taken)
                added.push_back({id, RandomBox(false)});
        }
        IBroadphaseBatch* batch = m_broadphase->CreateBatch();
        for (uint32_t id : removed) {
            batch->RemoveBox(id);
            PeerRemove(id);
        }
        for (const BroadphaseTestBox& box : added) {
            batch->AddBox(box.id, box.rect);
            PeerInsert(box.id, box.rect);
        }
        batch->Commit();
        CheckAll("batch");
    }

    void MoveBoxes(unsigned count) {
        for (uint32_t id : PickLive(count)) {
            BroadphaseRect rect = RandomBox(true);
            if (m_random() % 2) {  // a short step from where it is
                const BroadphaseRect& old = m_boxes[id];
                const float dx = float(int(m_random() % 5) - 2), dy = float(int(m_random() % 5) - 2);
                // Boxes may come from a batch with no width, but a moved box must have area: 5 to
                // 5 is widened to 5 to 6 before the step is added.
                rect = {old.minX + dx, old.minY + dy, std::max(old.maxX, old.minX + 1) + dx,
                        std::max(old.maxY, old.minY + 1) + dy};
            }
            m_broadphase->MoveBox(id, rect);
            // PeerRemove reads the old rectangle from m_boxes to find the tree entry, so it has to
            // run before PeerInsert overwrites it.
            PeerRemove(id);
            PeerInsert(id, rect);
            CheckAll("move");
        }
    }

    void MoveQueries() {
        for (BpPeerQuery& query : m_queries) {
            if (m_random() % 4 == 0)
                Reopen(query);
            BroadphaseRect rect{};
            // A query without a rectangle, new or just reopened, cannot take a step and is given a
            // fresh one.
            if (MathRectIsEmpty(query.rect) || m_random() % 3 == 0) {
                std::uniform_int_distribution<int> corner(-5, 60), extent(1, m_random() % 2 ? 6 : 30);
                const float x = float(corner(m_random)), y = float(corner(m_random));
                rect = {x, y, x + float(extent(m_random)), y + float(extent(m_random))};
            } else {  // a short move, as a streaming range round the camera
                std::uniform_int_distribution<int> step(-3, 3);
                rect = {query.rect.minX + float(step(m_random)), query.rect.minY + float(step(m_random)),
                        query.rect.maxX + float(step(m_random)), query.rect.maxY + float(step(m_random))};
                // Two edges can close in on each other by up to 6, which may shut a narrow window;
                // the old rectangle is then set again and must report nothing.
                if (MathRectIsEmpty(rect))
                    rect = query.rect;
            }
            query.rect = rect;
            query.plain->SetRect(rect);
            query.caching->SetRect(rect);
            Check(query, "query move");
        }
    }

private:
    // A new query's first rectangle runs a full search.
    void Reopen(BpPeerQuery& query) {
        query.plain->Destroy();
        query.caching->Destroy();
        query.plain = m_broadphase->CreateQuery(&query.plainHeard);
        query.caching = m_broadphase->CreateCachingQuery(&query.cachingHeard);
        // Destroy sends no leave notices, so the known set is cleared and the new query is
        // expected to report everything inside as entering.
        query.rect = {};
        query.inside.clear();
    }

    std::vector<uint32_t> PickLive(unsigned count) {
        std::vector<uint32_t> live;
        for (const auto& [id, rect] : m_boxes)
            live.push_back(id);
        std::shuffle(live.begin(), live.end(), m_random);
        // Fewer than count come back when not enough boxes are live.
        live.resize(std::min<size_t>(count, live.size()));
        return live;
    }

    void PeerInsert(uint32_t id, const BroadphaseRect& rect) {
        m_boxes[id] = rect;
        m_tree.insert({RTreeReferenceToBoost2(rect.minX, rect.minY, rect.maxX, rect.maxY), id});
    }
    void PeerRemove(uint32_t id) {
        const BroadphaseRect& rect = m_boxes[id];
        m_tree.remove(RTreeReferenceValue2{RTreeReferenceToBoost2(rect.minX, rect.minY, rect.maxX, rect.maxY), id});
        // The erase comes last because rect refers into the map.
        m_boxes.erase(id);
    }

    void CheckAll(const char* what) {
        for (BpPeerQuery& query : m_queries) {
            if (!MathRectIsEmpty(query.rect))
                Check(query, what);
        }
    }

    // What a query heard must be the difference of the reference's sets;
    // the caching query must hold the new set.
    void Check(BpPeerQuery& query, const char* what) {
        std::vector<uint32_t> found;
        RTreeReferenceOverlapping2(m_tree, RTreeReferenceToBoost2(query.rect.minX, query.rect.minY, query.rect.maxX,
                                                                  query.rect.maxY),
                                   found);
        const std::set<uint32_t> inside(found.begin(), found.end());
        // Entering boxes are positive and leaving ones negative: from {1, 2} to {2, 5} the
        // expected list is -1, 5.
        std::vector<int64_t> expected;
        for (uint32_t id : inside) {
            if (!query.inside.count(id))
                expected.push_back(int64_t(id));
        }
        for (uint32_t id : query.inside) {
            if (!inside.count(id))
                expected.push_back(-int64_t(id));
        }
        std::sort(expected.begin(), expected.end());
        for (CBroadphaseTestListener* heard : {&query.plainHeard, &query.cachingHeard}) {
            std::vector<int64_t> got = heard->Take();
            // The tree has no notion of notification order, so both sides are sorted and only the
            // set of changes is compared.
            std::sort(got.begin(), got.end());
            // A failure here returns only from Check, which is why the test loops ask
            // HasFatalFailure.
            ASSERT_EQ(got, expected) << what;
        }
        ASSERT_EQ(BroadphaseTestCached(query.caching), inside) << what;
        query.inside = inside;
    }

    IBroadphase* m_broadphase;
    std::mt19937 m_random;
    std::map<uint32_t, BroadphaseRect> m_boxes;
    RTreeReference2 m_tree;
    BpPeerQuery m_queries[3];
};

}  // namespace

TEST(BroadphasePeer, DynamicAgreesWithBoostThroughBatchesAndMoves) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        CBpPeerWorld world(BroadphaseCreateDynamic(), seed);
        world.Batch(0, 60);
        for (unsigned round = 0; round < 60; ++round) {
            world.MoveQueries();
            // Removes 0 to 6 boxes and tries to add 1 to 5, so the set can grow or shrink from
            // round to round.
            world.Batch(round % 7, round % 5 + 1);
            world.MoveBoxes(4);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(BroadphasePeer, StaticAgreesWithBoostAsQueriesMove) {
    for (unsigned seed = 11; seed <= 16; ++seed) {
        CBpPeerWorld world(BroadphaseCreateStatic(), seed);
        // The queries get their rectangles while the broadphase is empty, so they must pick the
        // boxes up from the batch itself.
        world.MoveQueries();
        // The one batch a filled static broadphase takes; later rounds move only the queries.
        world.Batch(0, 150);
        for (unsigned round = 0; round < 200; ++round) {
            world.MoveQueries();
            if (HasFatalFailure())
                return;
        }
    }
}
