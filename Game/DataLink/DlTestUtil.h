#pragma once
// A chat link stand-in for the tests of other modules: an item link that
// names nothing and whose release does nothing, so that a test overrides
// only what it uses.

#include "Game/DataLink/DlApi.h"

class CDataLinkStandIn : public IDataLink {
public:
    void Release() override {}
    EDataLinkType GetType() const override { return DATA_LINK_TYPE_ITEM; }
    const char16_t* GetName() const override { return u""; }
    uint32_t GetColor() const override { return 0; }
    ItemClient::IItem* GetItem() const override { return nullptr; }
    const Content::IPointOfInterestDef* GetPointOfInterest() const override { return nullptr; }
    const Content::ISkillDef* GetSkill() const override { return nullptr; }
    const Content::ITraitDef* GetTrait() const override { return nullptr; }
    bool GetTemplate(uint32_t[2]) const override { return false; }
    PortalClient::IUser* GetUser() const override { return nullptr; }
};
