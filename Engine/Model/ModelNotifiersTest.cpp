// Listeners of a model: registration, the order of calls, and the
// notifications of loading and destruction.

#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NModel;

namespace {

class ModelNotifiersTest : public CModelTest {};

// Records into a shared journal which listener heard what.
class CModelNotifiersTestListener final : public IModelNotify {
public:
    CModelNotifiersTestListener(char name, std::string* journal) : m_name(name), m_journal(journal) {}
    void OnModelLoaded(IModel* model) override {
        m_journal->push_back(m_name);
        loadedFinalized = static_cast<CModel*>(model)->IsLoadFinalized();
        if (unregisterOnCall)
            model->UnregisterNotifier(this);
    }
    void OnModelDestroyed(IModel*) override { m_journal->push_back(char(m_name - 'A' + 'a')); }
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

    bool loadedFinalized = false;
    bool unregisterOnCall = false;

private:
    char m_name;
    std::string* m_journal;
};

struct ModelNotifiersTestSet {
    std::string journal;
    CModelNotifiersTestListener a{'A', &journal};
    CModelNotifiersTestListener b{'B', &journal};
    CModelNotifiersTestListener c{'C', &journal};
};

}  // namespace

// Registration orders, unregistrations and what the next broadcast calls.
TEST_F(ModelNotifiersTest, BroadcastsRunFromTheLastListener) {
    const struct {
        const char* registered;
        const char* unregistered;
        const char* heard;
    } cases[] = {
        {"ABC", "", "CBA"},
        {"ABC", "A", "BC"},   // C moved into A's place
        {"ABC", "C", "BA"},
        {"ABCA", "", "ACBA"},
        {"ABCA", "A", "CBA"},  // the first A goes; the last moves in
        {"AA", "AA", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.registered) + "-" + item.unregistered);
        ModelNotifiersTestSet set;
        CModelNotifiersTestListener* listeners[] = {&set.a, &set.b, &set.c};
        CModel* model = ModelTestNewEmpty();
        for (const char* name = item.registered; *name; ++name)
            model->RegisterNotifier(listeners[*name - 'A']);
        for (const char* name = item.unregistered; *name; ++name)
            model->UnregisterNotifier(listeners[*name - 'A']);
        model->NotifyListeners(&IModelNotify::OnModelLoaded);
        EXPECT_EQ(set.journal, item.heard);
        set.journal.clear();
        model->Release();
        std::string destroyed = item.heard;
        for (char& name : destroyed)
            name = char(name - 'A' + 'a');
        EXPECT_EQ(set.journal, destroyed);
    }
}

// A listener that unregisters itself during its call makes no other miss
// the broadcast or hear it twice.
TEST_F(ModelNotifiersTest, UnregisteringDuringTheCall) {
    for (int self = 0; self < 3; ++self) {
        SCOPED_TRACE(self);
        ModelNotifiersTestSet set;
        CModelNotifiersTestListener* listeners[] = {&set.a, &set.b, &set.c};
        listeners[self]->unregisterOnCall = true;
        CModel* model = ModelTestNewEmpty();
        for (CModelNotifiersTestListener* listener : listeners)
            model->RegisterNotifier(listener);
        model->NotifyListeners(&IModelNotify::OnModelLoaded);
        EXPECT_EQ(set.journal, "CBA");
        EXPECT_EQ(model->m_listeners.Count(), 2u);
        model->Release();
    }
}

// Unregistering a listener that is not registered asserts and changes
// nothing.
TEST_F(ModelNotifiersTest, UnregisteringAnUnknownListenerAsserts) {
    ModelNotifiersTestSet set;
    CModel* model = ModelTestNewEmpty();
    model->RegisterNotifier(&set.a);
    {
        CAssertCatcher asserts;
        model->UnregisterNotifier(&set.b);
        EXPECT_EQ(asserts.Texts(),
                  std::vector<std::string>{"\"CModel::UnregisterNotifier failed - notifier not found.\" && 0"});
    }
    EXPECT_EQ(model->m_listeners.Count(), 1u);
    model->UnregisterNotifier(&set.a);
    model->Release();
    EXPECT_EQ(set.journal, "");
}

// Listeners hear of the loading once the model is finalized, and of its
// destruction at the last release.
TEST_F(ModelNotifiersTest, LoadedAfterFinalizationDestroyedAtTheEnd) {
    const std::u16string name = Put(u"Models/Body.modl", ModelTestFiles::SkinnedTwoLodText());
    ModelNotifiersTestSet set;
    CModel* model = ModelTestCreate(name);
    model->RegisterNotifier(&set.a);
    model->RegisterNotifier(&set.b);
    ModelTestAdvanceFiles();
    EXPECT_EQ(set.journal, "BA");
    EXPECT_TRUE(set.a.loadedFinalized);
    EXPECT_TRUE(set.b.loadedFinalized);
    ModelTestAdvanceFiles();
    EXPECT_EQ(set.journal, "BA");
    model->AddRef();
    model->Release();
    EXPECT_EQ(set.journal, "BA");
    model->Release();
    EXPECT_EQ(set.journal, "BAba");
}
