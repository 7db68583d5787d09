#pragma once
// A character's transformation manager: the forms the character takes, the
// current one first. The server messages that begin and end a form come
// with the skills; until then the forms are what the setters leave.
// Listeners hear of each change and of the manager going away. It also
// keeps what the server hands over (the transformation definition with its
// byte, the species) until the forms themselves come. Client context
// thread only.

#include "Core/Collections/NotifyList.h"

#include <cstdint>

namespace Content {
class IContentDef;
class ISpeciesDef;
}  // namespace Content

namespace CharClient {

class CTransformationMgr;

// A form's flags.
enum : uint32_t {
    // The form hides the profession bar.
    CHAR_TRANSFORMATION_FLAG_HIDE_PROFESSION_BAR = 1u << 8,
};

struct Transformation {
    uint32_t id;
    uint32_t flags;
};

// Every event has an empty default.
class ITransformationMgrNotify {
public:
    // transformation: the new form, or null when the character leaves its
    // form; the manager still answers the old one as its current.
    virtual void OnTransformationChanged(CTransformationMgr* mgr, const Transformation* transformation) {}
    // Sent while the manager goes away; listeners leave during it.
    virtual void OnTransformationMgrDestroyed(CTransformationMgr* mgr) {}

protected:
    ~ITransformationMgrNotify() = default;
};

class CTransformationMgr {
public:
    CTransformationMgr() = default;
    ~CTransformationMgr() {
        m_notify.Walk([this](ITransformationMgrNotify* notify) { notify->OnTransformationMgrDestroyed(this); });
    }
    CTransformationMgr(const CTransformationMgr&) = delete;
    CTransformationMgr& operator=(const CTransformationMgr&) = delete;

    bool HasTransformation() const { return m_hasCurrent; }
    // The current form (index 0); null for any other index or without one.
    const Transformation* GetTransformation(uint32_t index) const {
        return index == 0 && m_hasCurrent ? &m_current : nullptr;
    }
    // Tells the listeners of the new form (null: none), then takes it.
    void SetTransformation(const Transformation* transformation) {
        m_notify.Walk([&](ITransformationMgrNotify* notify) { notify->OnTransformationChanged(this, transformation); });
        m_hasCurrent = transformation != nullptr;
        m_current = transformation ? *transformation : Transformation{};
    }

    // From the server: the transformation (null: none) with its byte, and
    // the species (null: none).
    void SetServerTransformation(const Content::IContentDef* transformation, uint8_t value) {
        m_serverTransformation = transformation;
        m_serverTransformationValue = value;
    }
    void SetSpecies(const Content::ISpeciesDef* species) { m_species = species; }
    const Content::IContentDef* GetServerTransformation() const { return m_serverTransformation; }
    uint8_t GetServerTransformationValue() const { return m_serverTransformationValue; }
    const Content::ISpeciesDef* GetSpecies() const { return m_species; }

    void AddNotify(ITransformationMgrNotify* notify) { m_notify.Add(notify); }
    void RemoveNotify(ITransformationMgrNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const ITransformationMgrNotify* notify) const { return m_notify.Contains(notify); }

private:
    bool m_hasCurrent = false;
    Transformation m_current = {};
    TNotifyList<ITransformationMgrNotify> m_notify;
    const Content::IContentDef* m_serverTransformation = nullptr;
    uint8_t m_serverTransformationValue = 0;
    const Content::ISpeciesDef* m_species = nullptr;
};

}  // namespace CharClient
