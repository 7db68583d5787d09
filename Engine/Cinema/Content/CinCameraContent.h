#pragma once
// The camera contents: cameras and camera targets register with their
// sequence's camera manager; the selector cuts between cameras.

#include "Engine/Cinema/Content/CinContent.h"

namespace Cinema {

class CCamera : public CContent {
public:
    using CContent::CContent;
    uint32_t Load() override;
    void Unload() override;
};

class CCameraSelector : public CContent {
public:
    using CContent::CContent;
    void OnSeek(float time) override;
    void OnTrigger(unsigned id, const TriggerKeyDataV33& key) override;
    void Refresh() override;
};

class CCameraTarget : public CContent {
public:
    using CContent::CContent;
    uint32_t Load() override;
    void Unload() override;
};

}  // namespace Cinema
