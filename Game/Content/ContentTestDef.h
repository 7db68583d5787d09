#pragma once
// Test support: a definition of the test's own answers the common content
// fields (type, names, namespace, guid, uid) with nothing, so that a fake
// needs to write only the fields of its own kind.

#include "Game/Content/ContentFields.h"

template <class TDefInterface>
class TContentTestDef : public TDefInterface {
public:
    uint32_t GetContentType() const override { return 0; }
    CStrPtr GetFullName() const override { return {}; }
    const Guid* GetGuid() const override { return nullptr; }
    CStrPtr GetName() const override { return {}; }
    CStrPtr GetNamespace() const override { return {}; }
    CStrPtr GetFullNameStr() const override { return {}; }
    CStrPtr GetNameStr() const override { return {}; }
    CStrPtr GetNamespaceStr() const override { return {}; }
    uint32_t GetUid() const override { return 0; }
};
