#pragma once
// The only implementation of Script::IContext: a value stack of 128 bytes,
// 128 variable slots seen through the window of the running execution, the
// error code, the objects the host pushed and the native function table.
// Used by one thread; nothing is allocated while byte code runs.
//
// The stack counts its bytes as a value's payload and type byte, but holds
// the values as whole slots, so that a pop needs no type to find the value
// below. Execute runs the common cases of each instruction on copies of the
// stack's state kept in registers and hands every other case (missing
// operands, other types, a full stack, native calls) to Step, the one
// description of each instruction.

#include "Core/Collections/Array.h"
#include "Services/Script/Script.h"

#include <cstdint>

namespace Script {

struct SValue {
    uint32_t type = VALUE_TYPE_NONE;
    uint64_t payload = 0;  // numbers and object handles use the low 32 bits
};

class CContext final : public TRefCounted<IContext> {
public:
    CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    const char16_t* GetErrorText() override;
    uint32_t GetStackSize() override;
    uint32_t PeekType() override;
    uint32_t Execute(const uint8_t* code, uint32_t length, void* user) override;
    IRefCount* PopObject() override;
    float PopNumber() override;
    uint64_t PopToken() override;
    void PushToken(uint64_t token) override;
    void PushNumber(float number) override;
    void PushObject(IRefCount* object) override;
    void AddFunction(FFunction function) override;

    uint32_t GetError() const { return m_error; }

private:
    ~CContext() override;

    void Push(const SValue& value);
    SValue Pop();
    SValue Peek();
    SValue& Variable(uint32_t index);
    // Runs instructions from offset 0 until the end, an error or the step
    // limit; m_error tells which.
    void Run(const uint8_t* code, uint32_t length, void* user);
    // The bytes the stack's values count.
    uint32_t SumStackBytes() const;
    // Carries out the instruction at offset; answers the next offset.
    uint32_t Step(const uint8_t* code, uint32_t offset, void* user);
    // Pops b, then a, and pushes what the operation makes of them.
    void Binary(uint8_t opcode);
    void PushConstant(uint8_t type, uint64_t payload);

    // The smallest value that takes room (a number or an object) counts five
    // bytes.
    static constexpr uint32_t STACK_SLOTS = SCRIPT_STACK_BYTES / 5;

    SValue m_stack[STACK_SLOTS];
    uint32_t m_stackCount = 0;
    uint32_t m_stackBytes = 0;
    SValue m_variables[SCRIPT_VARIABLES];
    SValue m_dummy;
    uint32_t m_base = 0;
    uint32_t m_highWater = 0;
    uint32_t m_error = ERROR_NONE;
    uint32_t m_depth = 0;
    TFArray<IRefCount*> m_objects;
    TFArray<FFunction> m_functions;
};

}  // namespace Script
