/*
 * Counts references for real and answers the rest of the interface with fixed values or empty
 * bodies, so the code that builds, reuses and frees a preview can run without a character behind
 * it. The token given at construction is what BuildPreview compares to decide on reuse.
 */
#pragma once

// A composite for the preview's tests: it builds nothing, has no model of
// its own and is ready at once; a test derives from it to record what the
// preview asks of it.

#include "Game/Char/Composite.h"

#include <algorithm>

class CCcTestCompositeBase : public IComposite {
public:
    explicit CCcTestCompositeBase(uint64_t raceSex) : m_raceSex(raceSex) {}
    virtual ~CCcTestCompositeBase() = default;
    void AddRef() override { ++m_refs; }
    void Release() override {
        // The last Release destroys the object, so it must be made with new; the virtual
        // destructor lets a derived test class be deleted through this base.
        if (!--m_refs)
            delete this;
    }
    uint32_t GetRefCount() const override { return m_refs; }
    IModel* GetModel() override { return nullptr; }
    uint64_t GetRaceToken() const override { return m_raceSex; }
    bool IsReady() override { return true; }
    bool HasVariant() const override { return false; }
    void GetComponentTokens(uint64_t tokens[COMPOSITE_TYPE_COUNT]) const override {
        std::fill(tokens, tokens + COMPOSITE_TYPE_COUNT, 0);
    }
    void SetItem(uint64_t, const CompositeColor[4]) override {}
    void SetOverrideColor(uint64_t, unsigned, const CompositeColor&) override {}
    // Leaves the output colour untouched, so a caller must not read it.
    void GetOverrideColor(CompositeColor*, uint64_t, unsigned) const override {}
    void ClearOverrides() override {}
    void RemoveItem(uint64_t) override {}
    void RemoveComponent(unsigned) override {}
    void SetItemColors(uint64_t, const CompositeColor[4]) override {}
    void RemoveAllItems() override {}
    void Rebuild() override {}
    void SetAppearance(const CompositeAppearance&) override {}
    void SetPriority(uint32_t) override {}
    void SetModelToken(uint64_t) override {}
    void SetVisibleComponents(uint32_t, uint32_t) override {}
    uint32_t Update(bool) override { return COMPOSITE_UPDATE_DONE; }
    void AddNotify(ICompositeNotify*) override {}
    void RemoveNotify(ICompositeNotify*) override {}

    uint64_t m_raceSex;
    // The creator holds the first reference.
    uint32_t m_refs = 1;
};
