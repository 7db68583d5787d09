#pragma once
// The gadget kinds: a class per gadget type that adds the fields of a
// longer create record, its behaviour signals and its kind interface.
// GdCliGadgetCreate picks the class from the agent's gadget type.
// Client context thread only.

#include "Game/Gadget/Cli/GdCliGadget.h"
#include "Game/Loot/Cli/LootCliContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GadgetClient {

class CGadgetAttackTarget;

// The create record's length of a gadget type (49 for the types without a
// record of their own).
uint32_t GdCliGadgetRecordBytes(uint32_t gadgetType);
// The gadget of the agent's type (its creation value) from a record that
// holds GdCliGadgetRecordBytes of that type.
CGadget* GdCliGadgetCreate(CContext* context, IAgent* agent, const CRecordReader& record);

// The kinds' own behaviour signals.
enum : uint8_t {
    GADGET_SIGNAL_CAPTURE_HIDDEN = 3,
    GADGET_SIGNAL_CAPTURE_SHOWN = 4,
    GADGET_SIGNAL_CAPTURE_OWNER = 5,
    GADGET_SIGNAL_GATE_STATE = 8,
    GADGET_SIGNAL_LEVER_STATE = 15,
    GADGET_SIGNAL_METER_VALUE = 16,
    GADGET_SIGNAL_ON_OFF_STATE = 18,
    GADGET_SIGNAL_PROP_BOSS_PHASE = 19,
};

enum : uint32_t {
    // The animation tokens a resource node and a shrine compare with.
    GADGET_ANIMATION_TOKEN_READY = 463,
    GADGET_ANIMATION_TOKEN_IDLE = 6351,
    // A gather type that needs no free hands.
    GADGET_GATHER_TYPE_ANY = 3,
    // Capture area kinds.
    CAPTURE_AREA_CYLINDER = 0,
    CAPTURE_AREA_POLYGON = 1,
    CAPTURE_AREA_NONE = 2,
};

// --- Capture point -------------------------------------------------------

// The two areas a capture point may have.
class CCaptureCylinder final : public IGadgetCapturePointCylinder {
public:
    CCaptureCylinder(IGadget* gadget, float radius, float z1, float z2)
        : m_gadget(gadget), m_radius(radius), m_z1(z1), m_z2(z2) {}
    float GetRadius() override { return m_radius; }
    // Carried by an agent: the agent's z less and plus the band's height.
    void GetZRange(float* z1, float* z2) override;

private:
    IGadget* m_gadget;
    float m_radius;
    float m_z1;
    float m_z2;
};

class CCapturePolygon final : public IGadgetCapturePointPoly {
public:
    CCapturePolygon(const TFArray<CapturePointVertex>& vertices, float z1, float z2)
        : m_vertices(vertices), m_z1(z1), m_z2(z2) {}
    uint32_t GetVertexCount() override { return m_vertices.Count(); }
    const CapturePointVertex* GetVertices() override { return m_vertices.Ptr(); }
    void GetZRange(float* z1, float* z2) override {
        *z1 = m_z1;
        *z2 = m_z2;
    }

private:
    TFArray<CapturePointVertex> m_vertices;
    float m_z1;
    float m_z2;
};

class CGadgetCapturePoint final : public CGadget, public IGadgetCapturePoint {
public:
    // The gadget type of the kind.
    static constexpr uint32_t KIND_TYPE = GADGET_TYPE_CAPTURE_POINT;
    CGadgetCapturePoint(CContext* context, IAgent* agent, const CRecordReader& record);

    IGadgetCapturePoint* GetCapturePoint() override { return this; }
    void OnBehaviorSignal(const CRecordReader& data) override;

    // Messages 299 and 301: the new area replaces the old one, then
    // OnCapturePointAreaChanged.
    void SetCylinder(float radius, float z1, float z2);
    void SetPolygon(const TFArray<CapturePointVertex>& vertices, float z1, float z2);

    // IGadgetCapturePoint
    IGadgetCapturePointCylinder* GetCylinder() override { return m_cylinder.get(); }
    IGadgetCapturePointPoly* GetPolygon() override { return m_polygon.get(); }
    uint32_t GetOwnerTeam() override { return m_ownerTeam; }
    Vec2 GetCenter() override;
    bool IsFlagBit0() override { return (m_captureFlags & 0x1) != 0; }

    uint32_t GetAreaKind() const;

private:
    uint32_t m_captureFlags;
    uint32_t m_ownerTeam;
    Vec2 m_center;
    // At most one of them.
    std::unique_ptr<CCaptureCylinder> m_cylinder;
    std::unique_ptr<CCapturePolygon> m_polygon;
};

// --- Container -----------------------------------------------------------

class CGadgetContainer final : public CGadget, public IGadgetContainer, public LootClient::IContextNotify {
public:
    CGadgetContainer(CContext* context, IAgent* agent, const CRecordReader& record);
    ~CGadgetContainer() override;

    IGadgetContainer* GetContainer() override { return this; }
    bool CanInteract() override;
    bool IsUsable() override;
    bool IsNameVisible() override;

    // IGadgetContainer
    IGadget* GetGadget() override { return this; }
    uint32_t GetContainerContentId() override { return m_contentId; }
    bool IsLootBased() override { return (m_containerBits & CONTAINER_BIT_LOOT_BASED) != 0; }

    // LootClient::IContextNotify: the lootable of this agent became known.
    void OnLootableAdded(LootClient::ILootable* lootable) override;

private:
    enum : uint32_t { CONTAINER_BIT_LOOT_BASED = 0x1, CONTAINER_BIT_LOOTABLE_KNOWN = 0x2 };
    bool WaitsForLootable() const;
    LootClient::ILootable* Lootable();

    uint32_t m_containerBits;
    uint32_t m_contentId;
};

// --- Crafting station, gate, lever, on/off, meter, shrine -----------------

class CGadgetCraftingStation final : public CGadget, public IGadgetCraftingStation {
public:
    CGadgetCraftingStation(CContext* context, IAgent* agent, const CRecordReader& record);
    IGadgetCraftingStation* GetCraftingStation() override { return this; }
    uint32_t GetDiscipline() override { return m_discipline; }
    IGadget* GetGadget() override { return this; }

private:
    uint32_t m_discipline;
};

// A gadget of two states, each with its name text (gate, lever, on/off):
// the state's text when it is not 0, else the gadget's name.
class CGadgetTwoState : public CGadget {
public:
    // signal: the kind's state signal.
    CGadgetTwoState(CContext* context, IAgent* agent, const CRecordReader& record, uint8_t signal);
    const char16_t* GetName() override;
    void OnBehaviorSignal(const CRecordReader& data) override;
    bool GetState() const { return m_state; }

private:
    uint32_t m_textIdSet;
    uint32_t m_textIdClear;
    bool m_state;
    uint8_t m_signal;
};

class CGadgetGate final : public CGadgetTwoState {
public:
    CGadgetGate(CContext* context, IAgent* agent, const CRecordReader& record)
        : CGadgetTwoState(context, agent, record, GADGET_SIGNAL_GATE_STATE) {}
};

class CGadgetLever final : public CGadgetTwoState {
public:
    CGadgetLever(CContext* context, IAgent* agent, const CRecordReader& record)
        : CGadgetTwoState(context, agent, record, GADGET_SIGNAL_LEVER_STATE) {}
};

class CGadgetOnOff final : public CGadgetTwoState {
public:
    CGadgetOnOff(CContext* context, IAgent* agent, const CRecordReader& record)
        : CGadgetTwoState(context, agent, record, GADGET_SIGNAL_ON_OFF_STATE) {}
};

class CGadgetMeter final : public CGadget, public IGadgetMeter {
public:
    CGadgetMeter(CContext* context, IAgent* agent, const CRecordReader& record);
    IGadgetMeter* GetMeter() override { return this; }
    float GetValue() override { return m_value; }
    void OnBehaviorSignal(const CRecordReader& data) override;

private:
    float m_value;
};

class CGadgetResShrine final : public CGadget {
public:
    using CGadget::CGadget;
    bool IsHealthVisible() override;
    bool IsNameVisible() override;
};

// --- Prop boss -----------------------------------------------------------

class CGadgetPropBoss final : public CGadget, public IGadgetPropBoss {
public:
    // The gadget type of the kind.
    static constexpr uint32_t KIND_TYPE = GADGET_TYPE_PROP_BOSS;
    using CGadget::CGadget;
    // Releases the phases' effects and lets go of every attack target.
    ~CGadgetPropBoss() override;

    IGadgetPropBoss* GetPropBoss() override { return this; }
    void OnBehaviorSignal(const CRecordReader& data) override;

    // Message 304: appends the records to the phase (made when new) and
    // keeps their effects loaded.
    void AddPhaseRecords(uint32_t phase, const TFArray<PropBossPhaseRecord>& records);
    void AddAttackTarget(CGadgetAttackTarget* attackTarget);
    void RemoveAttackTarget(CGadgetAttackTarget* attackTarget);

    // IGadgetPropBoss
    IGadgetAttackTarget* GetNextAttackTarget(uint32_t* index) override;
    const TFArray<PropBossPhaseRecord>* GetCurrentPhaseRecords() override;

    uint32_t GetPhaseCount() const { return uint32_t(m_phases.size()); }

private:
    struct Phase {
        uint32_t phase;
        TFArray<PropBossPhaseRecord> records;
    };

    std::vector<CGadgetAttackTarget*> m_attackTargets;
    // Sorted by phase, one entry per phase.
    std::vector<std::unique_ptr<Phase>> m_phases;
    uint8_t m_currentPhase = GADGET_PROP_BOSS_NO_PHASE;
};

// --- Resource node -------------------------------------------------------

class CGadgetResourceNode final : public CGadget, public IGadgetResourceNode {
public:
    // The gadget type of the kind.
    static constexpr uint32_t KIND_TYPE = GADGET_TYPE_RESOURCE_NODE;
    CGadgetResourceNode(CContext* context, IAgent* agent, const CRecordReader& record);

    IGadgetResourceNode* GetResourceNode() override { return this; }
    bool CanInteract() override;
    uint64_t GetAnimationToken() override;
    bool IsUsable() override;
    bool IsNameVisible() override;
    void SetFlags(uint32_t flags) override;

    // Message 306: node bit 0, then the state event.
    void SetNodeBit0(bool value);

    // IGadgetResourceNode
    uint32_t GetGatherType() override { return m_gatherType; }
    bool IsNodeBit3() override { return (m_nodeBits & 0x8) != 0; }
    void SetAvailable(bool available) override;

    uint8_t GetNodeBits() const { return m_nodeBits; }

private:
    void SetNodeBit(uint8_t bit, bool value);

    uint32_t m_gatherType;
    uint8_t m_nodeBits;
};

// --- Turret --------------------------------------------------------------

class CGadgetTurret final : public CGadget, public IGadgetTurret {
public:
    // The gadget type of the kind.
    static constexpr uint32_t KIND_TYPE = GADGET_TYPE_TURRET;
    CGadgetTurret(CContext* context, IAgent* agent, const CRecordReader& record);

    IGadgetTurret* GetTurret() override { return this; }
    bool CanInteract() override;
    void OnReady() override;

    // Message 120: the text (at most 127 units kept), then
    // OnTurretTextChanged.
    void SetText(const char16_t* text);

    // IGadgetTurret
    Vec3 GetAimDirection() override { return m_aimDirection; }
    uint32_t GetTurretWord() override { return m_turretWord; }
    float GetTurretFloat() override { return m_turretFloat; }
    const char16_t* GetTurretText() override { return m_turretText; }
    void NotifyValue(bool value) override;

private:
    char16_t m_turretText[GADGET_TEXT_UNITS] = {};
    Vec3 m_aimDirection = {1.0f, 0.0f, 0.0f};
    uint32_t m_turretWord;
    float m_turretFloat;
};

}  // namespace GadgetClient
