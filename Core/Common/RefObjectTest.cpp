#include "Core/Common/RefObject.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts its destructions; deleted only through CRefObject.
class CCountedObject final : public CRefObject {
public:
    explicit CCountedObject(std::atomic<unsigned>* destroyed) : m_destroyed(destroyed) {}

private:
    ~CCountedObject() override { ++*m_destroyed; }

    std::atomic<unsigned>* m_destroyed;
};

// An object destroyed by its owner, whatever its count.
class CScopedObject final : public CRefObject {};

TEST(RefObject, CountsFromZeroAndDeletesOnceWithTheLastReference) {
    std::atomic<unsigned> destroyed = 0;
    auto* object = new CCountedObject(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 0u);
    object->IncRef();
    object->IncRef();
    EXPECT_EQ(object->GetRefCount(), 2u);
    object->DecRef();
    EXPECT_EQ(object->GetRefCount(), 1u);
    EXPECT_EQ(destroyed, 0u);
    object->DecRef();
    EXPECT_EQ(destroyed, 1u);
}

// Assigning the object a slot holds keeps it alive; a new one takes over
// the slot's reference; null drops it.
TEST(RefObject, AssignMovesTheSlotsReference) {
    std::atomic<unsigned> destroyed = 0;
    auto* first = new CCountedObject(&destroyed);
    auto* second = new CCountedObject(&destroyed);
    CCountedObject* slot = nullptr;
    RefObjectAssign(&slot, first);
    EXPECT_EQ(first->GetRefCount(), 1u);
    RefObjectAssign(&slot, first);
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(destroyed, 0u);
    RefObjectAssign(&slot, second);
    EXPECT_EQ(destroyed, 1u);
    EXPECT_EQ(slot, second);
    RefObjectAssign(&slot, static_cast<CCountedObject*>(nullptr));
    EXPECT_EQ(destroyed, 2u);
    EXPECT_EQ(slot, nullptr);
}

TEST(RefObject, ReleasingWithoutAReferenceAssertsAndKeepsTheObject) {
    std::atomic<unsigned> destroyed = 0;
    auto* object = new CCountedObject(&destroyed);
    {
        CAssertCatcher catcher;
        object->DecRef();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_refCount"});
    }
    EXPECT_EQ(object->GetRefCount(), 0u);  // no wrap-around
    EXPECT_EQ(destroyed, 0u);
    object->IncRef();
    object->DecRef();
    EXPECT_EQ(destroyed, 1u);
}

TEST(RefObject, DestroyingAReferencedObjectAsserts) {
    CAssertCatcher catcher;
    {
        CScopedObject object;
        object.IncRef();
    }
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!m_refCount"});
}

TEST(RefObject, ConcurrentReferencesEndInOneDeletion) {
    constexpr unsigned THREADS = 4;
    constexpr unsigned ROUNDS = 20000;
    std::atomic<unsigned> destroyed = 0;
    auto* object = new CCountedObject(&destroyed);
    // One reference per thread, each dropped by its thread at the end.
    for (unsigned i = 0; i < THREADS; ++i)
        object->IncRef();
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < THREADS; ++i) {
        threads.emplace_back([object] {
            for (unsigned round = 0; round < ROUNDS; ++round) {
                object->IncRef();
                object->DecRef();
            }
            object->DecRef();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 1u);
}

}  // namespace
