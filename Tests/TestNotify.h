#pragma once
// How the test fakes of the contexts tell their listeners: as the notifier
// lists do, so that a listener may add or remove listeners (itself or
// another) during its call. The walk goes over a copy of the list and skips
// a listener that left meanwhile, since it may be gone.

#include <algorithm>
#include <vector>

template <class T, class F>
void TestNotifyEach(const std::vector<T*>& listeners, F call) {
    for (T* notify : std::vector<T*>(listeners)) {
        if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
            call(notify);
    }
}
