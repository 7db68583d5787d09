#pragma once
// The only implementation of Script::IContext: a value stack of 128 bytes,
// 128 variable slots seen through the window of the running execution, the
// error code, the objects the host pushed and the native function table.
// Used by one thread; nothing is allocated while byte code runs.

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
    // Carries out the instruction at offset; answers the next offset.
    uint32_t Step(const uint8_t* code, uint32_t offset, void* user);
    void Arithmetic(uint8_t opcode);
    void Compare(uint8_t opcode);
    void Logic(uint8_t opcode);
    void PushConstant(uint8_t type, uint64_t payload);

    uint8_t m_stack[SCRIPT_STACK_BYTES] = {};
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
