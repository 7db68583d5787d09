/*
 * Holds the library's state, shared by the whole process, and places objects and cameras in cells.
 * Global options and object properties go through the same bit helpers, so both refuse an index
 * past 31 alike. An object's SetCell changes the cell's list and the reference together, while a
 * camera's changes the reference alone.
 */
#include "Kits/Occlusion/OcclusionKit.h"

#include "Core/Common/Assert.h"

#include <cstddef>

namespace Umbra {

namespace {

LibraryDefs::Services* s_services = nullptr;
uint32_t s_frame = 0;
uint32_t s_options = 0;

// Bit index of a word of flags; an index of 32 or more asserts and is
// ignored (reads false).
void OcclusionSetBit(uint32_t* word, uint32_t index, bool value) {
    ASSERT(index < 32);
    if (index >= 32)
        return;
    const uint32_t bit = 1u << index;
    *word = value ? *word | bit : *word & ~bit;
}

bool OcclusionGetBit(uint32_t word, uint32_t index) {
    ASSERT(index < 32);
    return index < 32 && (word >> index & 1);
}

// Moves a cell reference from *slot to cell.
void OcclusionSwapCell(Cell** slot, Cell* cell) {
    // The new reference is taken before the old one is dropped, so passing the cell already held
    // cannot free it midway.
    if (cell)
        cell->IncRef();
    Cell* old = *slot;
    *slot = cell;
    if (old)
        old->DecRef();
}

}  // namespace

void Library::Init(LibraryDefs::Services* services) {
    ASSERT(services);
    if (s_services) {
        s_services->Error("Library::Init: already initialised");
        return;
    }
    s_services = services;
    s_frame = 0;
    s_options = 0;
}

void Library::Exit() {
    ASSERT(s_services);
    // The frame count and options stay readable after this; the next Init clears them.
    s_services = nullptr;
}

LibraryDefs::Services* Library::GetServices() {
    return s_services;
}

void Library::NextFrame() {
    ++s_frame;
}

uint32_t Library::GetFrame() {
    return s_frame;
}

void Library::SetGlobalOption(uint32_t option, bool value) {
    OcclusionSetBit(&s_options, option, value);
}

bool Library::GetGlobalOption(uint32_t option) {
    return OcclusionGetBit(s_options, option);
}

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
    OcclusionSetBit(&m_properties, index, value);
}

bool Object::GetProperty(uint32_t index) const {
    return OcclusionGetBit(m_properties, index);
}

void Object::SetCell(Cell* cell) {
    // Without this return, placing an object in its own cell again would move it to the tail.
    if (cell == m_cell)
        return;
    // Unlinking comes before the swap, which may drop the last reference and destroy the old cell
    // with its list.
    m_cellLink.Unlink();
    if (cell)
        cell->m_objects.InsertTail(this);
    OcclusionSwapCell(&m_cell, cell);
}

void Camera::SetCell(Cell* cell) {
    OcclusionSwapCell(&m_cell, cell);
}

}  // namespace Umbra
