#include "Core/Common/RefObject.h"

#include "Core/Common/Assert.h"

CRefObject::~CRefObject() {
    ASSERT(!m_refCount);
}

void CRefObject::DecRef() {
    ASSERT(m_refCount);
    if (!m_refCount || AtomicDecrement(&m_refCount))
        return;
    delete this;
}
