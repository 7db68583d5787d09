/*
 * Gives the dye widget tests a small world to run in: generated dye content, armour pieces with
 * known dye channels and an in-memory dye service. One table of colours feeds the generated
 * content, and tests look the dyes up again by data id. The service keeps its state in public
 * members, changes it first and then tells its listeners, so a test can set up a case directly and
 * read back what a widget asked for. The fixture loads the content before it lends the service,
 * and on the way out destroys the frames while the service is still lent.
 */
#pragma once
// The dye widgets' tests: a content set of dyes with the dye palette and
// its three sort keys, a dye service of the test's own (selection, sort
// order, restore mode, favourites and layout, with their listeners) lent to
// the widgets, and the skins' fixture with that content loaded.

#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A test dye: its name, data id and sort keys by hue, material and set.
struct DyeWidgetsTestColor {
    const char* name;
    uint32_t dataId;
    uint32_t hue, material, set;
};

// The default colour (data id 1) and six dyes; "Far" has keys beyond every
// sort order's last category.
inline const std::vector<DyeWidgetsTestColor>& DyeWidgetsTestColors() {
    // Built once and shared by the definitions and the palette below, so a row added here reaches
    // both.
    static const std::vector<DyeWidgetsTestColor> colors = {
        {"Default", 1, 0, 0, 0},          {"Red", 101, 1200, 2500, 3100},   {"Blue", 102, 1100, 500, 3050},
        {"Green", 103, 4000, 2100, 200},  {"Ochre", 104, 1900, 800, 15999}, {"Grey", 105, 0, 1000, 3000},
        {"Far", 106, 99000, 99000, 99000},
    };
    return colors;
}

// Writes one colour definition per row, each with a cloth and a metal material, then a palette
// that lists the same names with their sort keys. The material values are derived from the data id
// to tell dyes apart: 101 gets cloth brightness 100 + 1 = 101 and hue 3 * 30 = 90, metal
// brightness 60 + 21 = 81 and hue 1 * 40 = 40. Dye 1 has the same cloth brightness but hue 30, so
// the two still differ.
inline ContentPackSource DyeWidgetsTestContent() {
    std::string body = "<Content Name='Kx2.Common.Dye'>";
    for (const DyeWidgetsTestColor& color : DyeWidgetsTestColors())
        body += "<ColorDef Name='" + std::string(color.name) + "' DataId='" + std::to_string(color.dataId) +
                "'><Material Type='Cloth' Brightness='" + std::to_string(100 + color.dataId % 50) +
                "' Contrast='128' Hue='" + std::to_string(color.dataId % 7 * 30) +
                "' Saturation='160' Lightness='128'/><Material Type='Metal' Brightness='" +
                std::to_string(60 + color.dataId % 40) + "' Contrast='150' Hue='" + std::to_string(color.dataId % 5 * 40) +
                "' Saturation='100' Lightness='110'/></ColorDef>";
    // Names come from the same rows as the definitions above, which keeps each palette entry
    // paired with its colour.
    body += "<ColorPaletteDef Name='Dyes' Uid='1' BaseRGB='128,128,128'>";
    for (const DyeWidgetsTestColor& color : DyeWidgetsTestColors())
        body += "<Color Name='" + std::string(color.name) + "' SortHue='" + std::to_string(color.hue) +
                "' SortMaterial='" + std::to_string(color.material) + "' SortSet='" + std::to_string(color.set) + "'/>";
    body += "</ColorPaletteDef></Content>";
    ContentPackSource source;
    // The namespace name stands in the body, the manifest and the namespace entry; change all
    // three together.
    source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.Dye'/></Manifest>";
    source.namespaces = {{u"Kx2.Common.Dye", Content::CONTENT_DOMAIN_COMMON, body}};
    return source;
}

// Needs the content context with the test pack loaded, so call it after the fixture's SetUp has
// loaded the content.
inline const Content::IColorDef* DyeWidgetsTestDye(uint32_t dataId) {
    return CnContextGet()->GetColor(dataId);
}

// The race and sex of the trays' tests.
inline uint64_t DyeTrayTestRace() {
    return CharGetRaceSexToken(2, 0);
}

// An armour piece of a composite part.
class CDyeTrayTestArmor final : public ItemClient::CItem, public ItemClient::IItemArmor {
public:
    // The part name is hashed the same way as the names in DyeTrayTestLoadParts, so "gloves" finds
    // its part while a name not listed there, such as "unknown", finds none.
    CDyeTrayTestArmor(uint32_t id, const Content::IItemDef* def, const char* part)
        : CItem(id), m_token(Token64FromStr(part)) {
        SetDef(def);
    }
    // Both overloads answer the piece itself, which is how code holding a plain item reaches its
    // armour side.
    ItemClient::IItemArmor* GetItemArmor() override { return this; }
    const ItemClient::IItemArmor* GetItemArmor() const override { return this; }
    // Fills the whole output with zeros, so the caller never reads unset floats.
    void GetDyeColor(uint64_t, uint32_t, float out[ItemClient::ITEM_COLOR_FLOATS]) const override {
        std::fill(out, out + ItemClient::ITEM_COLOR_FLOATS, 0.0f);
    }
    void GetDyeColorIds(uint64_t, uint32_t*, uint32_t) const override {}
    uint64_t GetCompositeToken() const override { return m_token; }
    uint32_t GetDye(uint32_t) const override { return 0; }

private:
    uint64_t m_token;
};

// The composite data of the trays' tests, parts: "helm" dyed in all four channels, "gloves" in 0 and 2,
// "coat" in 1 to 3, "plain" in none, "veiled" flagged without dyes.
inline bool DyeTrayTestLoadParts() {
    CCpsTestData data;
    PackCompositeRaceDataV14* race = data.Races(1);
    // The same token the tray fixture remembers as the player race, so the parts are filed under
    // the race the tests use.
    race->nameToken = DyeTrayTestRace();
    PackCompositeFileDataV14* parts = data.Parts(race, 5);
    // The order matters: the code below addresses the parts by index, and the count 5 appears in
    // the allocation, here and in the loop.
    const char* names[] = {"helm", "gloves", "coat", "plain", "veiled"};
    for (unsigned i = 0; i < 5; ++i) {
        parts[i].name = Token64FromStr(names[i]);
        parts[i].type = 8 + i;
    }
    // "helm" and "veiled" get identical masks, so the no-dyes flag set on "veiled" below is what
    // makes their channels differ.
    for (PackCompositeFileDataV14* part : {&parts[0], &parts[4]}) {
        part->maskDye1.Set(data.Text(u"m1.tex"));
        part->maskDye2.Set(data.Text(u"m2.tex"));
        part->maskDye3.Set(data.Text(u"m3.tex"));
        part->maskDye4.Set(data.Text(u"m4.tex"));
    }
    // Masks count from 1 and channels from 0: masks 1 and 3 are the channels 0 and 2 that the tray
    // test expects for the gloves.
    parts[1].maskDye1.Set(data.Text(u"g1.tex"));
    parts[1].maskDye3.Set(data.Text(u"g3.tex"));
    parts[1].dyeFlags = 2u << 4;  // channel 2 is metal
    parts[2].maskDye2.Set(data.Text(u"c2.tex"));
    parts[2].maskDye3.Set(data.Text(u"c3.tex"));
    parts[2].maskDye4.Set(data.Text(u"c4.tex"));
    parts[4].flags = COMPOSITE_FILE_FLAG_NO_DYES;
    return data.Load();
}

// The test's dye service: the widgets' requests change its state and are
// told to its listeners as the dye manager tells them.
class CDyeWidgetsTestService final : public Ui::IDyeManager, public Ui::IDyeFavorites, public Ui::IDyeLayout {
public:
    // IDyeManager
    Ui::IDyeFavorites* GetFavorites() override { return this; }
    const Ui::IDyeFavorites* GetFavorites() const override { return this; }
    Ui::IDyeLayout* GetLayout() override { return this; }
    const Ui::IDyeLayout* GetLayout() const override { return this; }
    // Copies at most max entries and returns the number written, so the caller's array may be
    // smaller than the list.
    uint32_t GetUnlockedDyes(const Content::IColorDef** out, uint32_t max) const override {
        const uint32_t count = std::min(uint32_t(m_unlocked.size()), max);
        std::copy_n(m_unlocked.begin(), count, out);
        return count;
    }
    const Content::IColorDef* GetSelectedDye() const override { return m_selected; }
    CharClient::CCharacter* GetCharacter() const override { return m_character; }
    IComposite* GetComposite() const override { return nullptr; }
    uint32_t GetSortMode() const override { return m_sortMode; }
    bool IsRemoveMode() const override { return m_removeMode; }
    bool IsCharacterAttached() const override { return m_character != nullptr; }
    bool IsDyeUnlocked(const Content::IColorDef* color) const override {
        return std::find(m_unlocked.begin(), m_unlocked.end(), color) != m_unlocked.end();
    }
    void AttachCharacter(CharClient::CCharacter* character, IComposite*) override { m_character = character; }
    void DetachCharacter() override { m_character = nullptr; }
    void BeginRemoveMode() override {
        // The mode is set before the listeners are told, so one that asks IsRemoveMode during the
        // call gets the new answer.
        m_removeMode = true;
        Tell(m_managerListeners, &Ui::IDyeManagerNotify::OnRemoveModeBegin);
    }
    void EndRemoveMode() override {
        m_removeMode = false;
        Tell(m_managerListeners, &Ui::IDyeManagerNotify::OnRemoveModeEnd);
    }
    void SetSelectedDye(const Content::IColorDef* color) override {
        // The exchange stores the new dye and keeps the old one for the report. Choosing the same
        // dye again is told too, unlike an unchanged sort mode.
        const Content::IColorDef* old = std::exchange(m_selected, color);
        Tell(m_managerListeners, &Ui::IDyeManagerNotify::OnSelectedDyeChanged, color, old);
    }
    void SetSortMode(uint32_t mode) override {
        if (mode == m_sortMode)
            return;
        m_sortMode = mode;
        Tell(m_managerListeners, &Ui::IDyeManagerNotify::OnSortModeChanged, mode);
    }
    void Initialize() override {}
    void Shutdown() override {
        // The manager's own listeners hear of the shutdown last, after those of its favourites and
        // layout.
        Tell(m_favoriteListeners, &Ui::IDyeFavoritesNotify::OnFavoritesShutdown);
        Tell(m_layoutListeners, &Ui::IDyeLayoutNotify::OnLayoutShutdown);
        Tell(m_managerListeners, &Ui::IDyeManagerNotify::OnDyeManagerShutdown);
    }
    void AddNotify(Ui::IDyeManagerNotify* listener) override { Add(m_managerListeners, listener); }
    void RemoveNotify(Ui::IDyeManagerNotify* listener) override { Remove(m_managerListeners, listener); }

    // IDyeFavorites: newest first, at most four.
    void AddFavorite(const Content::IColorDef* color) override {
        // When the list is full the last entry, the oldest, goes first. Listeners hear the removal
        // while the list is one short, then the addition. A duplicate is not looked for here;
        // ToggleFavorite calls this only for a colour not yet listed.
        if (m_favorites.size() == Ui::DYE_FAVORITES_MAX) {
            const Content::IColorDef* oldest = m_favorites.back();
            m_favorites.pop_back();
            Tell(m_favoriteListeners, &Ui::IDyeFavoritesNotify::OnFavoriteRemoved, oldest);
        }
        m_favorites.insert(m_favorites.begin(), color);
        Tell(m_favoriteListeners, &Ui::IDyeFavoritesNotify::OnFavoriteAdded, color);
    }
    void RemoveFavorite(const Content::IColorDef* color) override {
        const auto at = std::find(m_favorites.begin(), m_favorites.end(), color);
        // A colour that is not a favourite changes nothing and tells nobody.
        if (at == m_favorites.end())
            return;
        m_favorites.erase(at);
        Tell(m_favoriteListeners, &Ui::IDyeFavoritesNotify::OnFavoriteRemoved, color);
    }
    bool ToggleFavorite(const Content::IColorDef* color) override {
        // Each request is logged before it is carried out, so tests can tell a right click that
        // reached the service from a favourite set another way. The result is the state after the
        // toggle.
        m_toggled.push_back(color);
        if (IsFavorite(color))
            RemoveFavorite(color);
        else
            AddFavorite(color);
        return IsFavorite(color);
    }
    uint32_t GetFavoriteDyes(const Content::IColorDef** out, uint32_t max) const override {
        const uint32_t count = std::min(uint32_t(m_favorites.size()), max);
        std::copy_n(m_favorites.begin(), count, out);
        return count;
    }
    bool IsFavorite(const Content::IColorDef* color) const override {
        return std::find(m_favorites.begin(), m_favorites.end(), color) != m_favorites.end();
    }
    bool IsEmpty() const override { return m_favorites.empty(); }
    void AddNotify(Ui::IDyeFavoritesNotify* listener) override { Add(m_favoriteListeners, listener); }
    void RemoveNotify(Ui::IDyeFavoritesNotify* listener) override { Remove(m_favoriteListeners, listener); }

    // IDyeLayout: SetDye puts the selected dye, or in restore mode the
    // test's "own" dye, on the channel.
    bool IsSlotModified(uint32_t) const override { return false; }
    bool IsModified() const override { return !m_applied.empty(); }
    // Null means SetDye has put nothing on the channel since the start or the last revert; the
    // tray test expects the default dye's colour in that case.
    const Content::IColorDef* GetDye(uint32_t equipSlot, uint32_t channel) const override {
        const auto at = m_layout.find({equipSlot, channel});
        return at == m_layout.end() ? nullptr : at->second;
    }
    void Commit() override {}
    void Revert() override {
        m_layout.clear();
        Tell(m_layoutListeners, &Ui::IDyeLayoutNotify::OnLayoutReverted);
    }
    void RevertPiece(uint32_t) override {}
    void RevertChannel(uint32_t, uint32_t) override {}
    // Logs the request, stores the dye and only then tells the listeners, so a patch that reads
    // the layout while told gets the new dye. With 101 selected and 105 as own dye, a call for
    // channel 0 stores 101; after BeginRemoveMode a call for channel 2 stores 105.
    void SetDye(uint32_t equipSlot, uint32_t channel) override {
        m_applied.push_back({equipSlot, channel});
        m_layout[{equipSlot, channel}] = m_removeMode ? m_ownDye : m_selected;
        Tell(m_layoutListeners, &Ui::IDyeLayoutNotify::OnLayoutChanged);
    }
    void AddNotify(Ui::IDyeLayoutNotify* listener) override { Add(m_layoutListeners, listener); }
    void RemoveNotify(Ui::IDyeLayoutNotify* listener) override { Remove(m_layoutListeners, listener); }

    std::vector<const Content::IColorDef*> m_unlocked;
    std::vector<const Content::IColorDef*> m_favorites;
    std::vector<const Content::IColorDef*> m_toggled;
    // The SetDye calls in order, as equipment slot and channel.
    std::vector<std::pair<uint32_t, uint32_t>> m_applied;
    // The dye on each channel, keyed by equipment slot and channel; a later SetDye on the same key
    // replaces the earlier one.
    std::map<std::pair<uint32_t, uint32_t>, const Content::IColorDef*> m_layout;
    const Content::IColorDef* m_selected = nullptr;
    const Content::IColorDef* m_ownDye = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    // The starting mode, so a first SetSortMode with this value tells nobody.
    uint32_t m_sortMode = DYE_SORT_SET;
    bool m_removeMode = false;
    // The listener lists do not own their entries. They are public so that a test can check that a
    // destroyed widget has removed itself.
    std::vector<Ui::IDyeManagerNotify*> m_managerListeners;
    std::vector<Ui::IDyeFavoritesNotify*> m_favoriteListeners;
    std::vector<Ui::IDyeLayoutNotify*> m_layoutListeners;

private:
    template <class T>
    static void Add(std::vector<T*>& listeners, T* listener) {
        // A listener added twice is kept once and so is told once per event.
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    template <class T>
    static void Remove(std::vector<T*>& listeners, T* listener) {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    // Each listener listed at the start that is still listed when its turn
    // comes (a listener may go, or make others go, while told).
    template <class T, class M, class... A>
    static void Tell(std::vector<T*>& listeners, M method, A... args) {
        // The copy is walked because a listener may change the real list, which would invalidate
        // its iterators. With A and B listed, A removing B means B is skipped; a listener added
        // meanwhile waits for the next event.
        const std::vector<T*> snapshot = listeners;
        for (T* listener : snapshot)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
                (listener->*method)(args...);
    }
};

// The skins' fixture with the dye content loaded and the test's service
// lent to the widgets; the frames the test made under m_parent go before
// the service is given back.
class CDyeWidgetsTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip in the base SetUp only returns from that function, so it must be tested here. The
        // flag m_started then stays false and TearDown leaves out the dye part.
        if (IsSkipped())
            return;
        m_previousSounds = AuContextSet(&m_sounds);
        // The pack has to be written before the load that reads it, and the load must succeed
        // before any widget or dye lookup.
        m_packs.Write(DyeWidgetsTestContent());
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        Ui::Dye::WidgetServiceLend(&m_service);
        m_started = true;
    }
    void TearDown() override {
        if (m_started) {
            // Widgets remove themselves from m_service as they are destroyed, so the frames go
            // while it is still lent. The base fixture is torn down last because the frames hang
            // under its m_parent.
            FrameDestroyChildren(m_parent);
            Ui::Dye::WidgetServiceLend(nullptr);
            AuContextSet(m_previousSounds);
        }
        CCtlSkinTestBase::TearDown();
    }
    // The midpoint of both axes: edges at 100 and 132 give 116.
    static Vec2 Centre(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    // A right or left click (button 2 or 0) at the frame's centre.
    void ClickWith(uint32_t button, uint32_t frameId) {
        const Vec2 at = Centre(frameId);
        // The cursor moves onto the frame first, as it would with a real mouse. The last argument
        // is the mask of held buttons: button 0 gives 1, button 2 gives 4, and the release passes
        // 0.
        Move(at);
        Down(button, at, 1u << button);
        Up(button, at, 0);
    }
    // A few advances, then a paint pass.
    static void Settle() {
        // Three short steps let work queued by one advance finish in a later one; the paint comes
        // last so that it draws the settled state.
        for (int step = 0; step < 3; ++step)
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
        FrameContentPaint(1, 2);
    }

    CDyeWidgetsTestService m_service;
    CContentTestPacks m_packs;
    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previousSounds = nullptr;
    bool m_started = false;
};
