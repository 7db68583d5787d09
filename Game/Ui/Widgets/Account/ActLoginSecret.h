#pragma once
// A copy of a password edit's whole text, wiped when it goes. The copy is
// made at its exact size, so no growth leaves a stale block behind.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlSend.h"

class CActSecretText {
public:
    explicit CActSecretText(uint32_t editId) {
        const uint32_t length = editId ? CtlGetMsg76(editId) : 0;
        m_text.SetAlloc(length + 1, length + 1);
        m_text[0] = 0;
        if (editId)
            CtlEditGetText(editId, m_text.Ptr(), length + 1);
    }
    ~CActSecretText() { MemSecureZero(m_text.Ptr(), m_text.Count() * sizeof(char16_t)); }
    CActSecretText(const CActSecretText&) = delete;
    CActSecretText& operator=(const CActSecretText&) = delete;

    const char16_t* Get() const { return m_text.Ptr(); }
    bool IsEmpty() const { return !m_text[0]; }

private:
    TFArray<char16_t> m_text;
};
