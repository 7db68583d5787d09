#pragma once
// A model that waits for its guild emblem: the loader holds the model until
// it reports that it has loaded, then binds the guild's emblem on it and
// deletes itself. Made by EmblemApplyToModel; the emblem context lists the
// waiting loaders and deletes those left when its cache is cleared.

#include "Engine/Model/IModel.h"

#include <cstdint>

namespace Emblem {

class CEmblemLoader final : public IModelNotify {
public:
    // Takes a reference on the model, listens to it and joins the context's
    // waiting list.
    CEmblemLoader(const uint8_t guildId[16], IModel* model);
    // Leaves the list, stops listening and releases the model.
    ~CEmblemLoader();
    CEmblemLoader(const CEmblemLoader&) = delete;
    CEmblemLoader& operator=(const CEmblemLoader&) = delete;

    const uint8_t* GetGuildId() const { return m_guildId; }
    IModel* GetModel() const { return m_model; }

    void OnModelLoaded(IModel* model) override;
    // The model goes first: the loader goes with it.
    void OnModelDestroyed(IModel* model) override;
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

private:
    uint8_t m_guildId[16];
    IModel* m_model;
};

}  // namespace Emblem
