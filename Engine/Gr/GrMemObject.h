#pragma once
// A base that puts a renderer object in the Default arena under memory
// category "Gr".

#include <cstddef>

class CGrMemObject {
public:
    static void* operator new(size_t bytes);
    static void operator delete(void* object);
};
