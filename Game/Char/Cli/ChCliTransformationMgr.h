#pragma once
// A character's transformation manager: the forms the character takes.
// It keeps what the server hands over until the forms themselves come.
// Client context thread only.

#include <cstdint>

namespace Content {
class IContentDef;
class ISpeciesDef;
}  // namespace Content

namespace CharClient {

class CTransformationMgr {
public:
    CTransformationMgr() = default;
    ~CTransformationMgr() = default;
    CTransformationMgr(const CTransformationMgr&) = delete;
    CTransformationMgr& operator=(const CTransformationMgr&) = delete;

    // From the server: the transformation (null: none) with its byte, and
    // the species (null: none).
    void SetTransformation(const Content::IContentDef* transformation, uint8_t value) {
        m_transformation = transformation;
        m_transformationValue = value;
    }
    void SetSpecies(const Content::ISpeciesDef* species) { m_species = species; }
    const Content::IContentDef* GetTransformation() const { return m_transformation; }
    uint8_t GetTransformationValue() const { return m_transformationValue; }
    const Content::ISpeciesDef* GetSpecies() const { return m_species; }

private:
    const Content::IContentDef* m_transformation = nullptr;
    uint8_t m_transformationValue = 0;
    const Content::ISpeciesDef* m_species = nullptr;
};

}  // namespace CharClient
