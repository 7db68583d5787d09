/*
 * Keeps a model referenced until it reports an end to its wait, then applies the emblem or gives
 * up; either way the loader deletes itself.
 */
#include "Game/Emblem/EmLoader.h"
#include "Game/Emblem/EmContextInt.h"

#include <cstring>

namespace Emblem {

CEmblemLoader::CEmblemLoader(const uint8_t guildId[16], IModel* model) : m_model(model) {
    std::memcpy(m_guildId, guildId, sizeof(m_guildId));
    m_model->AddRef();
    m_model->RegisterNotifier(this);
    EmContextGetInternal()->AddLoader(this);
}

CEmblemLoader::~CEmblemLoader() {
    EmContextGetInternal()->RemoveLoader(this);
    if (m_model) {
        m_model->UnregisterNotifier(this);
        m_model->Release();
    }
}

void CEmblemLoader::OnModelLoaded(IModel* model) {
    if (model != m_model)
        return;
    EmblemApplyGuildEmblem(m_guildId, m_model, nullptr);
    // The destructor unregisters and releases the model, so nothing may touch the loader after
    // this.
    delete this;
}

void CEmblemLoader::OnModelDestroyed(IModel* model) {
    if (model != m_model)
        return;
    // Cleared first, so the destructor neither unregisters from nor releases the dying model.
    m_model = nullptr;
    delete this;
}

}  // namespace Emblem
