// The model's listeners: registration and the order of calls.

#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"

namespace NModel {

void CModel::RegisterNotifier(IModelNotify* listener) {
    m_listeners.Add(listener);
}

void CModel::UnregisterNotifier(IModelNotify* listener) {
    for (unsigned i = 0; i < m_listeners.Count(); ++i) {
        if (m_listeners[i] == listener) {
            m_listeners.DeleteUnordered(i);
            return;
        }
    }
    ASSERT("CModel::UnregisterNotifier failed - notifier not found." && 0);
}

void CModel::NotifyListeners(void (IModelNotify::*slot)(IModel*)) {
    // Downward: a listener that unregisters itself moves the last one into
    // its place, which has been called already.
    for (unsigned i = m_listeners.Count(); i-- > 0;) {
        if (i < m_listeners.Count())
            (m_listeners[i]->*slot)(this);
    }
}

}  // namespace NModel
