#pragma once
// Runs a function on a thread of its own with a stack of the given size and
// waits for it: code that must not put large blocks on its stack is run this
// way in tests.

#include <pthread.h>

#include <cstddef>

// false when the thread could not be started with that stack.
inline bool TestRunOnStack(size_t stackBytes, void* (*run)(void* context), void* context) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    const bool started =
        pthread_attr_setstacksize(&attributes, stackBytes) == 0 && pthread_create(&thread, &attributes, run, context) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}
