#include "Kits/Occlusion/OcclusionKit.h"

#include "Core/Common/Assert.h"

#include <cstddef>

namespace Umbra {

namespace {

// Moves a cell reference from *slot to cell.
void OcclusionSwapCell(Cell** slot, Cell* cell) {
    if (cell)
        cell->IncRef();
    Cell* old = *slot;
    *slot = cell;
    if (old)
        old->DecRef();
}

}  // namespace

Cell::Cell() {
    m_objects.SetLinkOffset(offsetof(Object, m_cellLink));
}

// An object still placed holds a reference, so none is left here.
Cell::~Cell() = default;

Object::Object(const Model* model) : m_model(model) {}

Object::~Object() {
    SetCell(nullptr);
}

void Object::SetProperty(uint32_t index, bool value) {
    ASSERT(index < OBJECT_PROPERTIES);
    if (index >= OBJECT_PROPERTIES)
        return;
    const uint32_t bit = 1u << index;
    m_properties = value ? m_properties | bit : m_properties & ~bit;
}

bool Object::GetProperty(uint32_t index) const {
    ASSERT(index < OBJECT_PROPERTIES);
    return index < OBJECT_PROPERTIES && (m_properties >> index & 1);
}

void Object::SetCell(Cell* cell) {
    if (cell == m_cell)
        return;
    m_cellLink.Unlink();
    if (cell)
        cell->m_objects.InsertTail(this);
    OcclusionSwapCell(&m_cell, cell);
}

void Camera::SetCell(Cell* cell) {
    OcclusionSwapCell(&m_cell, cell);
}

}  // namespace Umbra
