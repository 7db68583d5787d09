// The portrait cache entry: references of its source, model, pictures and
// their textures; the key lookup and store; removal; the time to live.

#include "Game/Ui/Services/Portraits/PortraitCacheEntry.h"

#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

using Ui::Portraits::IPortraitSource;
using Ui::Portraits::PortraitCacheData;
using Ui::Portraits::PortraitRect;

namespace {

// A source whose readiness the test switches by hand. It starts without a reference, so the test
// adds its own before handing it over.
class CPortraitTestSource final : public TRefCounted<IPortraitSource> {
public:
    bool IsReady() override { return ready; }
    bool ready = false;
};

// Gives each test a newly initialised entry with its own subject and the context value 7.
class PortraitCacheEntryTest : public NModel::CModelTest {
protected:
    void SetUp() override {
        NModel::CModelTest::SetUp();
        PortraitCacheEntryInit(&m_entry, &m_subject, 7);
    }
    void TearDown() override {
        // Clears before the base class tears down, so the entry's references to models and
        // textures are gone by then. Tests that already cleared the entry come through here a
        // second time.
        PortraitCacheEntryClear(&m_entry);
        NModel::CModelTest::TearDown();
    }
    // A texture with one reference for the caller.
    static CIGrTexture* Texture() {
        // A small 4 x 4 texture in CPU memory is enough, as the tests look only at its identity
        // and reference count.
        return GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {4, 4}, 0, GR_TEXTURE_CPU_ONLY, GR_TEXTURE_MEM_CATEGORY,
                                       MEM_ARENA_DEFAULT);
    }

    int m_subject = 0;
    PortraitCacheEntry m_entry;
};

}  // namespace

TEST_F(PortraitCacheEntryTest, SourceAndModelAreCountedAndAskedForReadiness) {
    EXPECT_EQ(m_entry.timeLeft, 60.0f);
    EXPECT_EQ(m_entry.context, 7u);
    auto* source = new CPortraitTestSource;
    // The test's own reference, which keeps the source alive to be counted after the entry has let
    // go.
    source->AddRef();
    NModel::CModel* model = NModel::ModelTestNewEmpty();
    EXPECT_FALSE(PortraitCacheEntryIsReady(&m_entry)) << "no model";
    PortraitCacheEntrySetModel(&m_entry, model);
    EXPECT_EQ(model->GetRefCount(), 2u);
    // With no source set, the question goes to the model itself.
    EXPECT_FALSE(PortraitCacheEntryIsReady(&m_entry)) << "the empty model has no skeleton";
    PortraitCacheEntrySetSource(&m_entry, source);
    EXPECT_FALSE(PortraitCacheEntryIsReady(&m_entry));
    source->ready = true;
    EXPECT_TRUE(PortraitCacheEntryIsReady(&m_entry)) << "the source answers when there is one";
    IPortraitSource* shared = PortraitCacheEntryGetSource(&m_entry);
    EXPECT_EQ(shared, source);
    // Three holders: the test, the entry and the pointer just handed out, which the caller has to
    // release.
    EXPECT_EQ(source->GetRefCount(), 3u);
    shared->Release();
    IModel* sharedModel = PortraitCacheEntryGetModel(&m_entry);
    EXPECT_EQ(model->GetRefCount(), 3u);
    sharedModel->Release();
    PortraitCacheEntryClear(&m_entry);
    // Only the test's references are left, so clearing gave back exactly one for each object.
    EXPECT_EQ(source->GetRefCount(), 1u);
    EXPECT_EQ(model->GetRefCount(), 1u);
    EXPECT_EQ(PortraitCacheEntryGetSource(&m_entry), nullptr);
    source->Release();
    model->Release();
}

TEST_F(PortraitCacheEntryTest, StoringAKeyAgainUpdatesTheSamePicture) {
    CIGrTexture* first = Texture();
    CIGrTexture* second = Texture();
    // Brings the count to 2: one for the picture and one for the test, so that first can still be
    // examined after the picture drops it.
    GrTextureAddRef(first);  // the reference the new picture takes over
    PortraitCacheData* picture = PortraitCacheEntryStore(&m_entry, 1, 64, 64, first, {0, 0, 0.5f, 0.5f});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->owner, &m_subject);
    EXPECT_EQ(picture->GetRefCount(), 1u);
    EXPECT_EQ(first->GetRefCount(), 2u);
    // Lowered so that the 60 seconds expected below can come only from the second store.
    m_entry.timeLeft = 3;
    PortraitCacheData* again = PortraitCacheEntryStore(&m_entry, 1, 64, 64, second, {0.5f, 0, 1, 0.5f});
    EXPECT_EQ(again, picture);
    EXPECT_EQ(m_entry.pictures.Count(), 1u);
    EXPECT_EQ(first->GetRefCount(), 1u) << "the old texture lost the picture's reference";
    EXPECT_EQ(second->GetRefCount(), 2u) << "the new one gained one; the caller keeps its own";
    EXPECT_EQ(picture->texture, second);
    EXPECT_EQ(picture->rect.x0, 0.5f);
    EXPECT_EQ(m_entry.timeLeft, 60.0f);
    GrTextureRelease(first);
    // The picture still holds second; its last reference goes when TearDown clears the entry.
    GrTextureRelease(second);
}

TEST_F(PortraitCacheEntryTest, FindMatchesTheWholeKeyAndRenews) {
    for (uint32_t kind : {1u, 2u})
        PortraitCacheEntryStore(&m_entry, kind, 64, 32, Texture(), {});
    struct Case {
        uint32_t kind, width, height;
        bool found;
    };
    // Two hits that differ only in kind, then an unknown kind, width and height swapped, and a
    // wrong height alone: each part of the key has to match.
    const Case cases[] = {{1, 64, 32, true}, {2, 64, 32, true}, {3, 64, 32, false}, {1, 32, 64, false}, {1, 64, 64, false}};
    for (const Case& c : cases) {
        // Set again for each case, so a miss shows that it left the 5 seconds alone and an earlier
        // hit cannot hide it.
        m_entry.timeLeft = 5;
        PortraitCacheData* picture = PortraitCacheEntryFind(&m_entry, c.kind, c.width, c.height);
        EXPECT_EQ(picture != nullptr, c.found) << c.kind << " " << c.width << "x" << c.height;
        EXPECT_EQ(m_entry.timeLeft, c.found ? 60.0f : 5.0f);
        if (picture) {
            EXPECT_EQ(picture->kind, c.kind);
        }
    }
}

TEST_F(PortraitCacheEntryTest, RemovalMovesTheLastPictureAndEmptySlotsAreRefilled) {
    for (uint32_t kind : {1u, 2u, 3u})
        PortraitCacheEntryStore(&m_entry, kind, 8, 8, Texture(), {});
    // The kinds are stored as 1, 2, 3; removing index 0 leaves 3, 2.
    PortraitCacheEntryRemove(&m_entry, 1, 8, 8);
    ASSERT_EQ(m_entry.pictures.Count(), 2u);
    EXPECT_EQ(m_entry.pictures[0]->kind, 3u) << "the last picture moved into the gap";
    PortraitCacheEntryRemove(&m_entry, 9, 8, 8);
    EXPECT_EQ(m_entry.pictures.Count(), 2u) << "no such key";
    // An empty element stays where it is, and the next new picture fills it.
    m_entry.pictures[0]->DecRef();
    // Makes a gap by hand, after giving up the entry's reference. Removing at a gap does nothing,
    // so the count stays 2 until the store of kind 4 fills index 0.
    m_entry.pictures[0] = nullptr;
    PortraitCacheEntryRemoveAt(&m_entry, 0);
    EXPECT_EQ(m_entry.pictures.Count(), 2u);
    PortraitCacheEntryStore(&m_entry, 4, 8, 8, Texture(), {});
    EXPECT_EQ(m_entry.pictures.Count(), 2u);
    EXPECT_EQ(m_entry.pictures[0]->kind, 4u);
    CAssertCatcher asserts;
    CLogCatcher logs;
    // Index 2 is the first one past the two elements, the nearest wrong value.
    PortraitCacheEntryRemoveAt(&m_entry, 2);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    EXPECT_TRUE(logs.Saw(LOG_SEVERITY_ERROR, u"Portrait cache: no picture 2 of 2 to remove."));
    EXPECT_EQ(m_entry.pictures.Count(), 2u);
}

TEST_F(PortraitCacheEntryTest, APictureInUseKeepsTheEntryAlive) {
    PortraitCacheData* picture = PortraitCacheEntryStore(&m_entry, 1, 8, 8, Texture(), {});
    // The second reference is what the entry takes as a sign of use; without it the first two
    // steps of 30 seconds would bring the time to 0 and the third below it.
    picture->IncRef();  // a widget shows it
    for (int i = 0; i < 10; ++i)
        PortraitCacheEntryAdvance(&m_entry, 30);
    EXPECT_EQ(m_entry.timeLeft, 60.0f);
    // Cleared, the entry lets go; the widget's picture keeps its texture.
    PortraitCacheEntryClear(&m_entry);
    EXPECT_EQ(m_entry.pictures.Count(), 0u);
    EXPECT_EQ(m_entry.pictures.Capacity(), 0u);
    // The entry's reference is gone and the one added above remains, so the picture and its
    // texture outlive the entry's hold on them.
    EXPECT_EQ(picture->GetRefCount(), 1u);
    EXPECT_EQ(picture->texture->GetRefCount(), 1u);
    // The last reference: the picture is destroyed here and its destructor releases the texture.
    picture->DecRef();
}

TEST_F(PortraitCacheEntryTest, ExpiresBelowZero) {
    // The returned picture is not kept, so the entry is its only holder and the time can run down.
    PortraitCacheEntryStore(&m_entry, 1, 8, 8, Texture(), {});
    struct Case {
        float dt;
        float left;
        bool expired;
    };
    // The steps add up on one entry: 60 - 59.5 = 0.5, then exactly 0, which is not expired, then
    // -0.01, which is. Their order matters.
    const Case cases[] = {{59.5f, 0.5f, false}, {0.5f, 0.0f, false}, {0.01f, -0.01f, true}};
    for (const Case& c : cases) {
        PortraitCacheEntryAdvance(&m_entry, c.dt);
        EXPECT_NEAR(m_entry.timeLeft, c.left, 1e-5);
        EXPECT_EQ(PortraitCacheEntryIsExpired(&m_entry), c.expired) << c.left;
    }
}
