#pragma once
// Model-file test data made from the definitions: every field of every record
// reachable from a root gets bytes derived from its path ("ModelFileData.
// cloudData.emitters[1].spawnShape"; a second field of the same name in a
// record is "rotate#2"), every array two elements, every pointer a record,
// every string its path. The same walk checks a chunk read back and lists the
// paths that differ.

#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Whether a field of a byte-packed record holds the bytes of its path (no
// reference binds to the field, which need not be aligned).
#define MODEL_FILE_TEST_HOLDS(field, path) \
    NModelFileTest::HoldsBytes(static_cast<const void*>(&(field)), sizeof(field), path)

namespace NModelFileTest {

inline constexpr uint32_t ARRAY_COUNT = 2;

// The bytes of a path.
inline void Pattern(const std::string& path, uint8_t* out, size_t bytes) {
    uint64_t state = 1469598103934665603ull;
    for (char c : path)
        state = (state ^ uint8_t(c)) * 1099511628211ull;
    for (size_t i = 0; i < bytes; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        out[i] = uint8_t(state >> 56);
    }
}

// Whether bytes hold those of their path.
inline bool HoldsBytes(const void* field, size_t bytes, const std::string& path) {
    std::vector<uint8_t> expected(bytes);
    Pattern(path, expected.data(), bytes);
    return std::memcmp(field, expected.data(), bytes) == 0;
}

// A stored UTF-16 text, which need not be aligned; empty for null.
inline std::u16string Text16(const char16_t* text) {
    std::u16string copy;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (char16_t unit = 0; bytes; bytes += 2) {
        std::memcpy(&unit, bytes, 2);
        if (!unit)
            break;
        copy.push_back(unit);
    }
    return copy;
}

inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The terminator of a definition (it names the record).
inline const NPackFile::PackTypeDef* Terminator(const NPackFile::PackTypeDef* def) {
    while (PACK_DEF_TYPE(def->type))
        ++def;
    return def;
}

// Fills records from their definitions, or checks them.
class CModelFileWalk {
public:
    // Fills: records go into the heap.
    explicit CModelFileWalk(NPackFile::CRecordHeap* heap) : m_heap(heap) {}
    // Checks.
    CModelFileWalk() = default;

    // A root record filled in the heap.
    void* NewRoot(const NPackFile::PackTypeDef* def) {
        auto* root = static_cast<uint8_t*>(ModelFileAlloc(m_heap, NPackFile::PackDefSize(def)));
        Record(def, root, RecordName(def));
        return root;
    }
    // Paths of the checked records that differ from what a fill writes.
    std::vector<std::string> Check(const NPackFile::PackTypeDef* def, const void* root) {
        m_mismatches.clear();
        Record(def, static_cast<const uint8_t*>(root), RecordName(def));
        return m_mismatches;
    }

private:
    static std::string RecordName(const NPackFile::PackTypeDef* def) { return Terminator(def)->name; }
    // The name of a field, "#n" added for the nth field of a repeated name.
    static std::string FieldName(const NPackFile::PackTypeDef* def, const NPackFile::PackTypeDef* field) {
        unsigned repeat = 1;
        for (const NPackFile::PackTypeDef* other = def; other != field; ++other)
            repeat += std::strcmp(other->name, field->name) == 0;
        return repeat == 1 ? field->name : std::string(field->name) + "#" + std::to_string(repeat);
    }
    static bool BuiltIn(const NPackFile::PackTypeDef* def) { return !*def->name; }
    static std::string Index(const std::string& path, uint32_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    bool Filling() const { return m_heap != nullptr; }
    void Mismatch(const std::string& path) { m_mismatches.push_back(path); }

    void Record(const NPackFile::PackTypeDef* def, const uint8_t* data, const std::string& path) {
        for (const NPackFile::PackTypeDef* field = def; PACK_DEF_TYPE(field->type); ++field) {
            Field(*field, const_cast<uint8_t*>(data), path + "." + FieldName(def, field));
            data += NPackFile::PackDefFieldSize(field);
        }
    }
    void Element(const NPackFile::PackTypeDef* def, uint8_t* at, const std::string& path) {
        if (BuiltIn(def))
            Field(def[0], at, path);
        else
            Record(def, at, path);
    }

    void Field(const NPackFile::PackTypeDef& field, uint8_t* at, const std::string& path) {
        using namespace NPackFile;
        const uint32_t kind = PACK_DEF_TYPE(field.type);
        const PackTypeDef* element = PackDefReference(&field);
        if (PackDefTypeUnit(kind)) {
            Bytes(at, PackDefTypeSize(kind), path);
            return;
        }
        switch (kind) {
            case PACK_TYPE_FIXED_ARRAY:
                for (uint32_t i = 0; i < field.arrayCount; ++i)
                    Element(element, at + i * PackDefSize(element), Index(path, i));
                break;
            case PACK_TYPE_STRUCT:
            case PACK_TYPE_EXTERNAL:
                Record(element, at, path);
                break;
            case PACK_TYPE_ARRAY:
                Array(element, reinterpret_cast<TPackArray<uint8_t>*>(at), PackDefSize(element), path);
                break;
            case PACK_TYPE_POINTER_ARRAY:
                PointerArray(element, reinterpret_cast<TPackArray<TPackPtr<uint8_t>>*>(at), path);
                break;
            case PACK_TYPE_POINTER:
                Pointer(element, reinterpret_cast<TPackPtr<uint8_t>*>(at), path);
                break;
            case PACK_TYPE_STRING:
                Text(reinterpret_cast<TPackPtr<const char>*>(at), path);
                break;
            default:  // file names, file references and wide strings
                Text(reinterpret_cast<TPackPtr<const char16_t>*>(at), Wide(path), path);
                break;
        }
    }

    void Bytes(uint8_t* at, unsigned bytes, const std::string& path) {
        std::vector<uint8_t> expected(bytes);
        Pattern(path, expected.data(), bytes);
        if (Filling())
            std::memcpy(at, expected.data(), bytes);
        else if (std::memcmp(at, expected.data(), bytes))
            Mismatch(path);
    }

    void Array(const NPackFile::PackTypeDef* element, NPackFile::TPackArray<uint8_t>* array,
               unsigned elementBytes, const std::string& path) {
        if (Filling())
            array->Set(static_cast<uint8_t*>(ModelFileAlloc(m_heap, ARRAY_COUNT * elementBytes)), ARRAY_COUNT);
        if (array->Count() != ARRAY_COUNT || !array->Data())
            return Mismatch(path);
        for (uint32_t i = 0; i < ARRAY_COUNT; ++i)
            Element(element, array->Data() + i * elementBytes, Index(path, i));
    }

    void PointerArray(const NPackFile::PackTypeDef* element,
                      NPackFile::TPackArray<NPackFile::TPackPtr<uint8_t>>* array, const std::string& path) {
        if (Filling())
            ModelFileNewArray(m_heap, array, ARRAY_COUNT);
        if (array->Count() != ARRAY_COUNT || !array->Data())
            return Mismatch(path);
        for (uint32_t i = 0; i < ARRAY_COUNT; ++i)
            Pointer(element, &array->Data()[i], Index(path, i));
    }

    void Pointer(const NPackFile::PackTypeDef* element, NPackFile::TPackPtr<uint8_t>* pointer,
                 const std::string& path) {
        if (Filling())
            pointer->Set(static_cast<uint8_t*>(ModelFileAlloc(m_heap, NPackFile::PackDefSize(element))));
        if (!pointer->Get())
            return Mismatch(path);
        Element(element, pointer->Get(), path);
    }

    void Text(NPackFile::TPackPtr<const char>* field, const std::string& path) {
        if (Filling())
            ModelFileSetString(m_heap, field, path.c_str());
        else if (!field->Get() || path != field->Get())
            Mismatch(path);
    }
    void Text(NPackFile::TPackPtr<const char16_t>* field, const std::u16string& text,
              const std::string& path) {
        if (Filling())
            ModelFileSetString(m_heap, field, text.c_str());
        else if (!field->Get() || text != Text16(field->Get()))
            Mismatch(path);
    }

    NPackFile::CRecordHeap* m_heap = nullptr;
    std::vector<std::string> m_mismatches;
};

}  // namespace NModelFileTest
