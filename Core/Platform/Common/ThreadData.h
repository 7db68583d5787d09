#pragma once
// The slot of each thread's local data reserved for the collision kit's
// per-thread record: null until the thread takes part.

inline thread_local void* t_threadLocalData = nullptr;
