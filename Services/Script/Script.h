#pragma once
// The script context: a small stack machine that runs compiled byte code
// (the sound engine's cue handlers and music conditions, the cut-scene
// scripts). The host pushes arguments, runs byte code, and the native
// functions it registered exchange values with the machine through the same
// push and pop operations.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

namespace Script {

// Type codes of a value.
enum : uint32_t {
    VALUE_TYPE_NONE   = 0,  // no payload
    VALUE_TYPE_NUMBER = 1,  // a 32-bit float
    VALUE_TYPE_TOKEN  = 2,  // a Token64
    VALUE_TYPE_OBJECT = 3,  // a 32-bit handle of an object the host pushed; 0 is null
    VALUE_TYPE_COUNT  = 4,
};

// Error codes; GetErrorText gives their texts.
enum : uint32_t {
    ERROR_NONE                = 0,
    ERROR_INVALID_INSTRUCTION = 1,
    ERROR_INVALID_ARGUMENTS   = 2,
    ERROR_STACK_OVERFLOW      = 3,
    ERROR_STACK_UNDERFLOW     = 4,
    ERROR_HEAP_ACCESS         = 5,
    ERROR_INFINITE_LOOP       = 6,
    ERROR_UNKNOWN_FUNCTION    = 7,
    ERROR_RECURSION           = 8,
    ERROR_COUNT               = 9,
};

// Opcodes of the byte code. Multi-byte operands are little-endian; jump
// targets are absolute byte offsets into the code.
enum : uint8_t {
    OP_END        = 0,   // the execution succeeds
    OP_LOAD       = 1,   // u8 variable: push a copy of it
    OP_STORE      = 2,   // u8 variable: copy the top value into it (the value stays)
    OP_PUSH       = 3,   // type byte, 4-byte payload
    OP_PUSH_WIDE  = 4,   // type byte, 8-byte payload
    OP_POP        = 5,
    OP_ADD        = 6,
    OP_SUB        = 7,
    OP_MUL        = 8,
    OP_DIV        = 9,
    OP_LESS       = 10,
    OP_EQUAL      = 11,
    OP_NOT_EQUAL  = 12,
    OP_AND        = 13,
    OP_OR         = 14,
    OP_JUMP_ZERO  = 15,  // u16 target: pop, jump when zero
    OP_JUMP_SET   = 16,  // u16 target: pop, jump when not zero
    OP_JUMP       = 17,  // u16 target
    OP_CALL       = 18,  // u16 native function index
    OP_COUNT      = 19,
};

enum : uint32_t {
    SCRIPT_STACK_BYTES     = 128,
    SCRIPT_VARIABLES       = 128,
    SCRIPT_MAX_DEPTH       = 32,     // nested executions
    SCRIPT_MAX_STEPS       = 10000,  // the step that makes an execution fail
};

class IContext;
// A native function called by byte code with the host's user argument.
using FFunction = void (*)(IContext* context, void* user);

class IContext : public IRefCount {
public:
    // The UTF-16 text of the current error.
    virtual const char16_t* GetErrorText() = 0;
    // Bytes in use on the value stack.
    virtual uint32_t GetStackSize() = 0;
    // The type of the top value, which stays (an empty stack: error 4 and 0).
    virtual uint32_t PeekType() = 0;
    // 1 on success, 0 on error (GetErrorText tells which).
    virtual uint32_t Execute(const uint8_t* code, uint32_t length, void* user) = 0;
    // The popped value's object (null for a null or stale handle). The pop
    // operations do not check the type of what they pop.
    virtual IRefCount* PopObject() = 0;
    virtual float PopNumber() = 0;
    virtual uint64_t PopToken() = 0;
    virtual void PushToken(uint64_t token) = 0;
    virtual void PushNumber(float number) = 0;
    // Takes a reference held until the context dies, not until the value is
    // popped; null pushes the null handle.
    virtual void PushObject(IRefCount* object) = 0;
    // Byte code calls the function by the number of functions added before it.
    virtual void AddFunction(FFunction function) = 0;
};

// The error code's text ("No script error" for 0; an unknown code gives the
// text of "Invalid instruction").
const char16_t* ScriptErrorText(uint32_t error);

// Pops values until the stack holds stackSize bytes (each pop takes one):
// what a run left over goes before the next run.
inline void ScriptDropValuesAbove(IContext* context, uint32_t stackSize) {
    while (context->GetStackSize() > stackSize)
        context->PopToken();
}

}  // namespace Script

// A new empty context with one reference.
Script::IContext* ScriptContextCreate();
