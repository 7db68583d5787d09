// A guild's emblem on models and for widgets: bound as the model's
// "emblem" texture at once or once the model has loaded, the empty texture
// for no guild, an unknown one or one without emblem.

#include "Game/Emblem/EmContextTestUtil.h"
#include "Game/Emblem/EmLoader.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ModelStub.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A model that says whether it is ready and records its listeners and the
// textures bound on it.
class CEmTestModel final : public CModelStub {
public:
    // Gives back the references that SetBlitTextures took.
    ~CEmTestModel() override {
        for (CIGrTexture* texture : bound)
            GrTextureRelease(texture);
    }
    // Answers with all the flags asked for or with none, and keeps the request so that a test can
    // check it.
    uint32_t IsReady(uint32_t flags) override {
        readyFlags = flags;
        return ready ? flags : 0;
    }
    void RegisterNotifier(IModelNotify* listener) override { listeners.push_back(listener); }
    void UnregisterNotifier(IModelNotify* listener) override { std::erase(listeners, listener); }
    uint32_t SetBlitTextures(uint32_t count, const Token64* blitIds, CIGrTexture* const* textures,
                             bool propagate) override {
        // Takes a reference to each texture, because EmblemApplyGuildEmblem may release its own
        // right after binding. Entries at the same index of slots and bound belong together.
        for (uint32_t i = 0; i < count; ++i) {
            slots.push_back(blitIds[i]);
            GrTextureAddRef(textures[i]);
            bound.push_back(textures[i]);
        }
        return 1;
    }
    void Loaded() {
        // Goes through a copy, since a loader unregisters itself during OnModelLoaded and would
        // change the list under the loop.
        const std::vector<IModelNotify*> now = listeners;
        for (IModelNotify* listener : now)
            listener->OnModelLoaded(this);
    }

    // Set to false before EmblemApplyToModel, this makes the call wait with a loader instead of
    // binding at once.
    bool ready = true;
    uint32_t readyFlags = 0;
    std::vector<IModelNotify*> listeners;
    std::vector<Token64> slots;
    std::vector<CIGrTexture*> bound;
};

constexpr uint8_t kNoGuild[16] = {};
constexpr uint8_t kEmblemGuild[16] = {1, 2, 3};
constexpr uint8_t kPlainGuild[16] = {4};  // known, without emblem

// The guilds the tests know: one with an emblem, background 2 and
// foreground 5 in red, green and blue.
bool EmTestGuildEmblem(const uint8_t* guildId, Emblem::EmGuildEmblem* out) {
    // All sixteen bytes are compared, so kPlainGuild, which differs in the first, gets false like
    // any unknown guild.
    if (std::memcmp(guildId, kEmblemGuild, 16))
        return false;
    // The images and colours come from the loaded content, so this source works only after
    // CEmTest::SetUp has loaded it.
    Emblem::IContext* context = EmblemContextGet();
    const Content::CContext* content = CnContextGet();
    *out = Emblem::EmGuildEmblem{context->GetBackgroundImage(2),
                         context->GetForegroundImage(5),
                         {content->GetColor(11), content->GetColor(12), content->GetColor(13)},
                         0};
    return true;
}

class EmGuildTest : public CEmTest {
protected:
    void SetUp() override {
        CEmTest::SetUp();
        Emblem::EmSetGuildEmblemSource(EmTestGuildEmblem);
    }
    void TearDown() override {
        // The source is shared by the whole program, so null puts the guild client back before the
        // content goes; otherwise later tests would still ask the test's guilds.
        Emblem::EmSetGuildEmblemSource(nullptr);
        CEmTest::TearDown();
    }
    // The emblem texture of the test guild as the cache holds it.
    CIGrTexture* GuildTexture() {
        // Asks the context directly with the same parameters the tested code should use, so the
        // cache must return the same pointer. The caller releases it.
        Emblem::EmGuildEmblem emblem;
        EXPECT_TRUE(EmTestGuildEmblem(kEmblemGuild, &emblem));
        return m_context->GetEmblemTexture(emblem.background, emblem.foreground, emblem.colors, emblem.flags);
    }
    static bool IsEmpty(CIGrTexture* texture) {
        CIGrTexture* empty = EmblemGetEmptyTexture();
        const bool same = GrTextureSameData(texture, empty);
        GrTextureRelease(empty);
        return same;
    }
};

TEST_F(EmGuildTest, TheGuildsEmblemOrTheEmptyTextureIsBoundAsTheModelsEmblem) {
    if (!m_device)
        return;
    // Held through the loop, so the later requests find this cached texture and can be compared by
    // pointer.
    CIGrTexture* expected = GuildTexture();
    struct Case {
        const char* what;
        const uint8_t* guildId;
        bool emblem;
    };
    const Case cases[] = {
        {"a guild with emblem", kEmblemGuild, true},
        {"no guild", kNoGuild, false},
        {"no guild id", nullptr, false},
        {"a guild without emblem", kPlainGuild, false},
    };
    for (const Case& c : cases) {
        // A new model for each case, so bound starts empty and its references go at the end of the
        // round.
        CEmTestModel model;
        CIGrTexture* out = nullptr;
        EmblemApplyGuildEmblem(c.guildId, &model, &out);
        ASSERT_EQ(model.bound.size(), 1u) << c.what;
        EXPECT_EQ(model.slots[0], Token64FromStr("emblem")) << c.what;
        EXPECT_EQ(model.bound[0], out) << c.what;
        if (c.emblem)
            EXPECT_EQ(out, expected) << c.what;
        else
            EXPECT_TRUE(IsEmpty(out)) << c.what;
        // The output carries a reference of its own, apart from the one the model took.
        GrTextureRelease(out);

        // What the widget held before is overwritten.
        CIGrTexture* before = EmblemGetEmptyTexture();
        // Both pointers stand for one reference. The call overwrites widget without releasing the
        // old texture, so before is kept to release it afterwards.
        CIGrTexture* widget = before;
        EmblemGetGuildTexture(c.guildId, &widget);
        EXPECT_EQ(widget, c.emblem ? expected : nullptr) << c.what;
        GrTextureRelease(widget);
        GrTextureRelease(before);
    }
    // Only the guild with an emblem has an entry; the empty textures of the other cases add none.
    EXPECT_EQ(m_context->GetCacheCount(), 1u);
    GrTextureRelease(expected);
}

TEST_F(EmGuildTest, AModelStillLoadingGetsItsEmblemOnceLoadedAndTheLoaderGoes) {
    if (!m_device)
        return;
    CEmTestModel model;
    model.ready = false;
    // Taken before the call, so that the loader's reference shows as exactly one more and its
    // release as a return to this number.
    const uint32_t references = model.GetRefCount();
    EmblemApplyToModel(kEmblemGuild, &model);
    EXPECT_EQ(model.readyFlags, 3u);
    EXPECT_TRUE(model.bound.empty());
    EXPECT_EQ(m_context->GetLoaderCount(), 1u);
    ASSERT_EQ(model.listeners.size(), 1u);
    EXPECT_EQ(model.GetRefCount(), references + 1) << "the loader holds the model";
    // The cast holds because the loader is the only listener registered on this model.
    const auto* loader = static_cast<const Emblem::CEmblemLoader*>(model.listeners[0]);
    EXPECT_EQ(0, std::memcmp(loader->GetGuildId(), kEmblemGuild, 16));

    // The loader binds the emblem, unregisters itself and lets the model go, all within this call.
    model.Loaded();
    EXPECT_EQ(m_context->GetLoaderCount(), 0u);
    EXPECT_TRUE(model.listeners.empty());
    EXPECT_EQ(model.GetRefCount(), references);
    CIGrTexture* expected = GuildTexture();
    ASSERT_EQ(model.bound.size(), 1u);
    EXPECT_EQ(model.bound[0], expected);
    GrTextureRelease(expected);
}

TEST_F(EmGuildTest, AReadyModelGetsItsEmblemAtOnce) {
    if (!m_device)
        return;
    CEmTestModel model;
    // The model is ready by default, so the binding happens within the call and no loader is made.
    // The zero id gives the empty texture.
    EmblemApplyToModel(kNoGuild, &model);
    EXPECT_EQ(m_context->GetLoaderCount(), 0u);
    ASSERT_EQ(model.bound.size(), 1u);
    EXPECT_TRUE(IsEmpty(model.bound[0]));
}

TEST_F(EmGuildTest, ClearingTheCacheLetsTheWaitingModelsGo) {
    if (!m_device)
        return;
    CEmTestModel first, second;
    first.ready = second.ready = false;
    EmblemApplyToModel(kEmblemGuild, &first);
    EmblemApplyToModel(kPlainGuild, &second);
    EXPECT_EQ(m_context->GetLoaderCount(), 2u);
    // Drops the loaders as well as the textures, although neither model has loaded.
    m_context->ClearCache();
    EXPECT_EQ(m_context->GetLoaderCount(), 0u);
    for (CEmTestModel* model : {&first, &second}) {
        EXPECT_TRUE(model->listeners.empty());
        // No reference is left on either model, which matters because both live on the stack.
        // Nothing was bound on them either.
        EXPECT_EQ(model->GetRefCount(), 0u);
        EXPECT_TRUE(model->bound.empty());
    }
}

TEST_F(EmGuildTest, AMissingModelOrOutputIsRefused) {
    if (!m_device)
        return;
    EmblemApplyToModel(kEmblemGuild, nullptr);
    EmblemGetGuildTexture(kEmblemGuild, nullptr);
    // The texts come in the order of the calls. Each function goes on after its assertion and
    // returns at its own null check, so no loader or texture is made.
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"model", "outputTexture"}));
    EXPECT_EQ(m_context->GetLoaderCount(), 0u);
    EXPECT_EQ(m_context->GetCacheCount(), 0u);
}

// Uses no fixture, so no device is created and the assertions are caught by a local object.
TEST(EmGuildNoDeviceTest, WithoutADeviceNothingIsBoundAndNothingAsserted) {
    CAssertCatcher asserts;
    CEmTestModel model;
    CIGrTexture* out = nullptr;
    // The device check comes before the guild lookup, so the guild source is not asked and the
    // output is only set to null.
    EmblemApplyGuildEmblem(kEmblemGuild, &model, &out);
    EXPECT_EQ(out, nullptr);
    EmblemGetGuildTexture(kEmblemGuild, &out);
    EXPECT_EQ(out, nullptr);
    // The model is ready, so this goes straight to EmblemApplyGuildEmblem, which returns before it
    // binds anything.
    EmblemApplyToModel(kNoGuild, &model);
    EXPECT_TRUE(model.bound.empty());
    EXPECT_TRUE(asserts.Texts().empty());
}

}  // namespace
