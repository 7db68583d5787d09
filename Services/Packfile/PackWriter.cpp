// The chunk serializer: walks a tree of records by its source definition and
// writes it in the layout of the destination definition. Records are written
// inline; everything a pointer designates goes through the pending queue, so
// nothing recurses on the data. A source image from outside is checked read
// by read; the same walk without output checks an image.

#include "Services/Packfile/PackWriter.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Packfile/PackWriterInt.h"

#include <memory>

namespace NPackFile {

namespace {

constexpr unsigned PACK_WRITER_NAME_CHARS = 260;

// A pointer, array, table, string or variant whose target is written later.
struct PackWriterPending {
    uint32_t count;  // elements, or the variant's alternative
    const uint8_t* sourceData;
    const PackTypeDef* sourceType;  // the source field
    const PackTypeDef* destType;    // the destination field
};

bool PackWriterIsPrimitive(uint32_t kind) {
    return PackDefTypeUnit(kind) != 0;
}

// "." followed by "/", "\" or ".".
bool PackWriterIsDotRelative(const char16_t* name) {
    return name[0] == u'.' && (name[1] == u'/' || name[1] == u'\\' || name[1] == u'.');
}

template <EPackByteOrder ORDER>
class TPackWriterConverter {
public:
    // out null: check the source only.
    TPackWriterConverter(const PackSerializeArgs& args, TFArray<uint8_t>* out, bool quiet)
        : m_args(args),
          m_writer(out),
          m_pending(MEM_ARENA_DEFAULT),
          m_nameBuffer(MEM_ARENA_DEFAULT),
          m_quiet(quiet) {
        m_pending.SetGrowSize(16);
        StrCopy(m_basePath, args.basePath ? args.basePath : u"", PACK_WRITER_NAME_CHARS);
    }

    bool Run(uint32_t* pointerTableOffset) {
        ASSERT(m_args.sourceDef);
        ASSERT(m_args.destDef);
        if (!m_args.sourceDef || !m_args.destDef)
            return false;
        ASSERT(m_args.sourceData || !PackDefSize(m_args.sourceDef));
        if (!m_args.sourceData && PackDefSize(m_args.sourceDef))
            return false;
        if (m_args.sourceData)
            PlaceRecords(SourceBase(), {PACK_OBJECT_RECORDS, m_args.sourceDef, m_args.destDef, 1});
        for (unsigned i = 0; i < m_pending.Count() && !Failed(); ++i) {
            const PackWriterPending r = m_pending[i];
            ProcessPending(r);
        }
        if (Failed())
            return false;
        if (!m_writer.Writing())
            return true;
        const unsigned pools = m_writer.WritePools();
        const unsigned table = m_writer.WritePointerTable();
        if (m_args.strip) {
            m_writer.Align();
        } else {
            const unsigned typeBlock = m_writer.Offset();
            m_writer.WriteU32(0);
            PackWriteTypeBlock(&m_writer, m_args.destDef);
            m_writer.Align();
            m_writer.WriteFooter(pools, typeBlock);
        }
        if (pointerTableOffset)
            *pointerTableOffset = table;
        return !Failed();
    }

    bool SourceAligned() const { return m_writer.SourceAligned(); }

private:
    bool Checked() const { return m_args.sourceBytes != 0; }
    bool Failed() const { return m_failed || m_writer.Overflowed(); }

    bool Stop() {
        m_failed = true;
        return false;
    }
    bool Corrupt() {
        if (!m_failed && !m_quiet)
            LogMsg(LOG_SEVERITY_ERROR, "PackFile: corrupt chunk data");
        return Stop();
    }
    // A condition on the source's contents: the program's own records break
    // it only by mistake (an assertion); a chunk image when corrupt.
    bool Expect(bool ok, const char* assertion) {
        if (ok)
            return true;
        if (!Checked()) {
            ASSERT_ALWAYS(assertion);
            return Stop();
        }
        return Corrupt();
    }

    // --- Source access: unchecked for the program's records, else bounded
    // by the image.

    const uint8_t* SourceBase() const { return static_cast<const uint8_t*>(m_args.sourceData); }

    // Whether bytes at address lie inside the image.
    bool Holds(const uint8_t* address, uint64_t bytes) {
        if (!Checked() || InCopy(address))
            return true;
        const uint64_t offset = uint64_t(address - SourceBase());
        return (offset <= m_args.sourceBytes && bytes <= m_args.sourceBytes - offset) || Corrupt();
    }

    // The target of the pointer field at `field` (null for null); false when
    // it points outside the image.
    bool Resolve(const uint8_t* field, const uint8_t** target) {
        if (!Checked() || InCopy(field)) {
            *target = PackPtrResolve(field);
            return true;
        }
        const int32_t value = int32_t(PackReadU32(field));
        const int64_t at = int64_t(field - SourceBase()) + value;
        *target = nullptr;
        if (!value)
            return true;
        if (at < 0 || at >= int64_t(m_args.sourceBytes))
            return Corrupt();
        *target = SourceBase() + at;
        return true;
    }

    // Bytes of the terminated string of `unit`-byte characters at text,
    // terminator included; 0 when it is not terminated inside the image.
    unsigned StringBytes(const uint8_t* text, unsigned unit) {
        const uint64_t room =
            Checked() ? m_args.sourceBytes - uint64_t(text - SourceBase()) : UINT32_MAX;
        for (uint64_t at = 0; at + unit <= room; at += unit) {
            uint16_t value = 0;
            MemCopy(&value, text + at, unit);
            if (!value)
                return unsigned(at + unit);
        }
        Corrupt();
        return 0;
    }

    // --- Records

    void WriteRecord(const PackTypeDef* source, const uint8_t* data, const PackTypeDef* dest) {
        unsigned sourceOffset = 0;
        for (const PackTypeDef* destType = dest;
             PACK_DEF_TYPE(destType->type) != PACK_TYPE_TERMINATOR && !Failed(); ++destType) {
            int match;
            unsigned offset = sourceOffset;
            if (source == dest) {
                match = int(destType - dest);
                sourceOffset += PackDefFieldSize(destType);
            } else {
                match = PackDefFieldMatch(destType, source, &offset);
            }
            if (match < 0)
                m_writer.WriteZeros(PackDefFieldSize(destType));
            else
                WriteField(source, match, data + offset, *destType);
        }
    }

    void WriteField(const PackTypeDef* source, int match, const uint8_t* f,
                    const PackTypeDef& destType) {
        const PackTypeDef& sourceType = source[match];
        const uint32_t kind = PACK_DEF_TYPE(destType.type);
        if (PackWriterIsPrimitive(kind)) {
            m_writer.WriteUnits(f, PackDefTypeSize(kind), PackDefTypeUnit(kind));
            return;
        }
        switch (kind) {
            case PACK_TYPE_FIXED_ARRAY:
                WriteFixedArray(sourceType, f, destType);
                break;
            case PACK_TYPE_ARRAY:
            case PACK_TYPE_POINTER_ARRAY:
                WriteArrayField(sourceType, f, destType);
                break;
            case PACK_TYPE_TABLE:
                WriteTableField(sourceType, f, destType);
                break;
            case PACK_TYPE_FILENAME:
            case PACK_TYPE_FILEREF:
                WriteFileName(f, destType);
                break;
            case PACK_TYPE_POINTER:
            case PACK_TYPE_WSTRING:
            case PACK_TYPE_STRING:
            case PACK_TYPE_VARIANT:
                WriteReference(sourceType, f, destType);
                break;
            case PACK_TYPE_STRUCT:
            case PACK_TYPE_EXTERNAL:
                ASSERT(destType.referenceType);
                ASSERT(sourceType.referenceType);
                if (!destType.referenceType || !sourceType.referenceType) {
                    Stop();
                    break;
                }
                if (kind == PACK_TYPE_EXTERNAL && ORDER == PACK_BYTE_ORDER_BIG && m_writer.Writing())
                    f = ReorderedCopy(PackDefReference(&sourceType), f);
                if (f)
                    WriteRecord(PackDefReference(&sourceType), f, PackDefReference(&destType));
                break;
            default:
                ASSERT_SWITCH_DEFAULT(PACK_DEF_TYPE(destType.type));
                Stop();
                break;
        }
    }

    // A custom record with a byte-order function is written from a copy
    // that the function has reordered: the record and the elements of its
    // arrays in one block (so that the copied offsets reach), kept until the
    // image is written. Such a record holds primitives and arrays of plain
    // elements only. The record itself without a function; null on failure.
    const uint8_t* ReorderedCopy(const PackTypeDef* def, const uint8_t* record) {
        const FPackByteOrderFunc order = PackDefByteOrder(def);
        if (!order)
            return record;
        const unsigned recordBytes = PackDefSize(def);
        uint64_t bytes = recordBytes;
        unsigned offset = 0;
        for (const PackTypeDef* field = def; PACK_DEF_TYPE(field->type); ++field) {
            uint64_t arrayBytes = 0;
            if (!ReorderedArrayBytes(*field, record + offset, &arrayBytes))
                return nullptr;
            bytes += (arrayBytes + 3) & ~uint64_t(3);
            offset += PackDefFieldSize(field);
        }
        if (!Expect(bytes <= PACK_MAX_IMAGE_BYTES, "bytes <= PACK_MAX_IMAGE_BYTES"))
            return nullptr;
        if (!m_reorderHeap)
            m_reorderHeap = std::make_unique<CRecordHeap>();
        auto* copy = static_cast<uint8_t*>(m_reorderHeap->Alloc(unsigned(bytes)));
        if (!copy) {
            Stop();
            return nullptr;
        }
        if (!m_copyStart)
            m_copyStart = copy;
        m_copyEnd = copy + bytes;
        MemCopy(copy, record, recordBytes);
        uint8_t* next = copy + recordBytes;
        offset = 0;
        for (const PackTypeDef* field = def; PACK_DEF_TYPE(field->type); ++field) {
            if (PACK_DEF_TYPE(field->type) == PACK_TYPE_ARRAY)
                next = CopyArray(*field, record + offset, copy + offset, next);
            offset += PackDefFieldSize(field);
        }
        order(copy, m_args.platform);
        return copy;
    }

    // Copies were checked when they were made; they lie together in the
    // heap's range.
    bool InCopy(const uint8_t* address) const { return address >= m_copyStart && address < m_copyEnd; }

    // Bytes of the elements of a field of a reordered record: 0 for a
    // primitive; false for a kind such a record cannot hold, or an array
    // outside a checked image.
    bool ReorderedArrayBytes(const PackTypeDef& field, const uint8_t* f, uint64_t* bytes) {
        const uint32_t kind = PACK_DEF_TYPE(field.type);
        if (PackWriterIsPrimitive(kind))
            return true;
        bool plain = kind == PACK_TYPE_ARRAY && field.referenceType;
        const unsigned elementBytes = plain ? PackDefSize(PackDefReference(&field), &plain) : 0;
        ASSERT(plain);
        if (!plain)
            return Stop();
        const uint32_t count = PackReadU32(f);
        if (!Expect(count < MAX_VARIABLE_ARRAY_COUNT, "count < MAX_VARIABLE_ARRAY_COUNT"))
            return false;
        const uint8_t* data = nullptr;
        if (count && (!Resolve(f + 4, &data) || !Expect(data != nullptr, "data")))
            return false;
        *bytes = uint64_t(count) * elementBytes;
        return !count || Holds(data, *bytes);
    }

    // The elements of the array field at source copied to `to`, the copy's
    // field at dest pointing there; the next free byte after them.
    uint8_t* CopyArray(const PackTypeDef& field, const uint8_t* source, uint8_t* dest, uint8_t* to) {
        const uint32_t count = PackReadU32(source);
        const unsigned bytes = count * PackDefSize(PackDefReference(&field));
        const uint8_t* data = nullptr;
        if (count)
            Resolve(source + 4, &data);
        if (bytes)
            MemCopy(to, data, bytes);
        reinterpret_cast<TPackArray<uint8_t>*>(dest)->Set(count ? to : nullptr, count);
        return to + ((bytes + 3) & ~3u);
    }

    void WriteFixedArray(const PackTypeDef& sourceType, const uint8_t* f,
                         const PackTypeDef& destType) {
        ASSERT(destType.arrayCount);
        ASSERT(destType.referenceType);
        ASSERT(sourceType.arrayCount);
        ASSERT(sourceType.referenceType);
        if (!destType.referenceType || !sourceType.referenceType) {
            Stop();
            return;
        }
        const PackTypeDef* sourceElement = PackDefReference(&sourceType);
        const PackTypeDef* destElement = PackDefReference(&destType);
        const unsigned sourceSize = PackDefSize(sourceElement);
        const unsigned destSize = PackDefSize(destElement);
        for (uint32_t i = 0; i < destType.arrayCount && !Failed(); ++i) {
            if (i < sourceType.arrayCount)
                WriteRecord(sourceElement, f + uint64_t(i) * sourceSize, destElement);
            else
                m_writer.WriteZeros(destSize);
        }
    }

    void WriteArrayField(const PackTypeDef& sourceType, const uint8_t* f,
                         const PackTypeDef& destType) {
        ASSERT(destType.referenceType);
        ASSERT(sourceType.referenceType);
        if (!destType.referenceType || !sourceType.referenceType) {
            Stop();
            return;
        }
        const uint32_t count = PackReadU32(f);
        if (!Expect(count < MAX_VARIABLE_ARRAY_COUNT, "count < MAX_VARIABLE_ARRAY_COUNT"))
            return;
        m_writer.WriteU32(count);
        const uint8_t* data = nullptr;
        if (count && (!Resolve(f + 4, &data) || !Expect(data != nullptr, "data")))
            return;
        WritePending({count, data, &sourceType, &destType});
    }

    void WriteTableField(const PackTypeDef& sourceType, const uint8_t* f,
                         const PackTypeDef& destType) {
        const uint32_t count = PackReadU32(f);
        if (!Expect(count < MAX_VARIABLE_ARRAY_COUNT, "count < MAX_VARIABLE_ARRAY_COUNT"))
            return;
        m_writer.WriteU32(count);
        const uint8_t* type = nullptr;
        const uint8_t* data = nullptr;
        if (count) {
            if (!Resolve(f + 4, &type) || !Expect(type != nullptr, "type") ||
                !Resolve(f + 8, &data) || !Expect(data != nullptr, "data"))
                return;
            m_pending.Add({count, f + 4, &sourceType, &destType});
        }
        m_writer.WritePointer(type, PackObjectShape{PACK_OBJECT_TABLE_DEF});
        m_writer.WritePointer(data, {PACK_OBJECT_TABLE_ROWS, type, nullptr, count});
    }

    // Pointers, strings and variants: the field's pointer, with the target queued.
    void WriteReference(const PackTypeDef& sourceType, const uint8_t* f,
                        const PackTypeDef& destType) {
        uint32_t index = 0;
        if (PACK_DEF_TYPE(destType.type) == PACK_TYPE_VARIANT) {
            index = PackReadU32(f);
            if (!Expect(index < sourceType.arrayCount, "type < sourceType[match].arrayCount"))
                return;
            m_writer.WriteU32(index);
            f += 4;
        }
        const uint8_t* address;
        if (Resolve(f, &address))
            WritePending({index, address, &sourceType, &destType});
    }

    // The pointer of a pending entry; the entry is queued when it designates
    // anything.
    void WritePending(const PackWriterPending& r) {
        PackObjectShape shape;
        if (r.sourceData && !PendingShape(r, &shape))
            return;
        if (r.sourceData)
            m_pending.Add(r);
        m_writer.WritePointer(r.sourceData, shape);
    }

    // The object that a pending entry designates.
    bool PendingShape(const PackWriterPending& r, PackObjectShape* shape) {
        switch (PACK_DEF_TYPE(r.destType->type)) {
            case PACK_TYPE_ARRAY:
            case PACK_TYPE_POINTER_ARRAY:
                *shape = {PACK_DEF_TYPE(r.destType->type) == PACK_TYPE_ARRAY ? PACK_OBJECT_RECORDS
                                                                              : PACK_OBJECT_POINTERS,
                          r.sourceType->referenceType, r.destType->referenceType, r.count};
                return true;
            case PACK_TYPE_POINTER:
                ASSERT(r.sourceType->referenceType);
                ASSERT(r.destType->referenceType);
                if (!r.sourceType->referenceType || !r.destType->referenceType)
                    return Stop();
                *shape = {PACK_OBJECT_RECORDS, r.sourceType->referenceType, r.destType->referenceType,
                          1};
                return true;
            case PACK_TYPE_VARIANT:
                return VariantShape(r, shape);
            case PACK_TYPE_WSTRING:
                *shape = {PACK_OBJECT_WSTRING};
                return true;
            case PACK_TYPE_STRING:
                *shape = {PACK_OBJECT_STRING};
                return true;
            default:
                ASSERT_SWITCH_DEFAULT(PACK_DEF_TYPE(r.destType->type));
                return Stop();
        }
    }

    bool VariantShape(const PackWriterPending& r, PackObjectShape* shape) {
        ASSERT(r.sourceType->referenceType);
        ASSERT(r.destType->referenceType);
        ASSERT(r.count < r.sourceType->arrayCount);
        ASSERT(r.destType->arrayCount >= r.sourceType->arrayCount);
        if (!r.sourceType->referenceType || !r.destType->referenceType ||
            r.count >= r.sourceType->arrayCount || r.destType->arrayCount < r.sourceType->arrayCount)
            return Stop();
        const PackTypeDef* sourceAlternative = PackDefAlternatives(r.sourceType)[r.count];
        const PackTypeDef* destAlternative = PackDefAlternatives(r.destType)[r.count];
        ASSERT(sourceAlternative && destAlternative);
        if (!sourceAlternative || !destAlternative)
            return Stop();
        *shape = {PACK_OBJECT_RECORDS, sourceAlternative, destAlternative, 1};
        return true;
    }

    // --- File names

    void WriteFileName(const uint8_t* f, const PackTypeDef& destType) {
        const PackObjectShape shape{PACK_OBJECT_FILE_NAME};
        const uint8_t* address;
        if (!Resolve(f, &address))
            return;
        if (!address) {
            m_writer.WritePointer(nullptr, shape);
            return;
        }
        const unsigned bytes = StringBytes(address, sizeof(char16_t));
        if (!bytes || !m_writer.Writing())
            return;
        // Source strings need not be aligned; the copy is.
        m_nameBuffer.SetCount(bytes / unsigned(sizeof(char16_t)));
        MemCopy(m_nameBuffer.Ptr(), address, bytes);
        const char16_t* name = RewriteFileName(m_nameBuffer.Ptr(), destType);
        const unsigned pool = PACK_DEF_TYPE(destType.type) == PACK_TYPE_FILEREF ? 1 : 0;
        m_writer.WritePointer(m_writer.PoolFileName(pool, name), shape);
    }

    // The name through the name callback, then resolved to its file-id path.
    const char16_t* RewriteFileName(const char16_t* name, const PackTypeDef& destType) {
        if (m_args.rename) {
            m_renamed[0] = 0;
            m_args.rename(name, PACK_WRITER_NAME_CHARS, m_renamed);
            m_renamed[PACK_WRITER_NAME_CHARS - 1] = 0;
            name = m_renamed;
        }
        if (!m_args.resolve)
            return name;
        if (PackWriterIsDotRelative(name) && !FileExists(name)) {
            char16_t directory[PACK_WRITER_NAME_CHARS];
            PathGetDirectory(directory, m_basePath, PACK_WRITER_NAME_CHARS);
            if (PathResolveRelative(m_absolute, directory, name, PACK_WRITER_NAME_CHARS))
                name = m_absolute;
        }
        const uint32_t id = m_args.resolve(name);
        if (id == 1 && PACK_DEF_TYPE(destType.type) == PACK_TYPE_FILENAME)
            LogMsg(LOG_SEVERITY_ERROR, u"Unable to resolve Id for '%s', packfile type '%S'", name,
                   destType.name);
        MakeArchiveFileIdPath(id, m_idPath);
        return m_idPath;
    }

    // --- Pending objects

    void ProcessPending(const PackWriterPending& r) {
        PackObjectShape shape;
        if (PACK_DEF_TYPE(r.destType->type) == PACK_TYPE_TABLE) {
            PlaceTable(r);
            return;
        }
        if (!PendingShape(r, &shape))
            return;
        switch (shape.kind) {
            case PACK_OBJECT_RECORDS:
                PlaceRecords(r.sourceData, shape);
                break;
            case PACK_OBJECT_POINTERS:
                PlacePointers(r.sourceData, shape);
                break;
            default:
                PlaceString(r, shape);
                break;
        }
    }

    // count records of the shape's source definition at data, written as its
    // destination definition, unless such an object was placed before.
    void PlaceRecords(const uint8_t* data, const PackObjectShape& shape) {
        const auto* sourceType = static_cast<const PackTypeDef*>(shape.sourceType);
        const auto* destType = static_cast<const PackTypeDef*>(shape.destType);
        bool plain = true;
        const unsigned size = PackDefSize(sourceType, &plain);
        if (!Holds(data, uint64_t(size) * shape.count) || !m_writer.Place(data, shape, true))
            return;
        // Plain records hold nothing to check or convert: one block copy.
        if (sourceType == destType && plain &&
            (ORDER == PACK_BYTE_ORDER_NATIVE || !m_writer.Writing())) {
            m_writer.WriteBytes(data, size * shape.count);
            return;
        }
        for (uint32_t i = 0; i < shape.count && !Failed(); ++i)
            WriteRecord(sourceType, data + uint64_t(i) * size, destType);
    }

    // A pointer array, then every element not placed before.
    void PlacePointers(const uint8_t* data, const PackObjectShape& shape) {
        if (!Holds(data, uint64_t(shape.count) * 4) || !m_writer.Place(data, shape, true))
            return;
        const PackObjectShape element{PACK_OBJECT_RECORDS, shape.sourceType, shape.destType, 1};
        const uint8_t* address;
        for (uint32_t i = 0; i < shape.count; ++i) {
            if (!Resolve(data + 4 * i, &address))
                return;
            m_writer.WritePointer(address, element);
        }
        for (uint32_t i = 0; i < shape.count && !Failed(); ++i) {
            if (Resolve(data + 4 * i, &address) && address)
                PlaceRecords(address, element);
        }
    }

    void PlaceString(const PackWriterPending& r, const PackObjectShape& shape) {
        ASSERT(r.sourceData);
        const unsigned unit = shape.kind == PACK_OBJECT_WSTRING ? 2 : 1;
        const unsigned bytes = StringBytes(r.sourceData, unit);
        if (bytes && m_writer.Place(r.sourceData, shape, false))
            m_writer.WriteUnits(r.sourceData, bytes, unit);
    }

    // A table: its definition with the names, then its rows as bytes.
    void PlaceTable(const PackWriterPending& r) {
        const uint8_t* type;
        const uint8_t* rows;
        if (!Resolve(r.sourceData, &type) || !Resolve(r.sourceData + 4, &rows))
            return;
        const auto* def = reinterpret_cast<const PackTableDefRecord*>(type);
        const unsigned records = TableRecords(def);
        if (!records)
            return;
        const unsigned rowSize = PackDefTableRowSize(def);
        if (m_writer.Place(type, PackObjectShape{PACK_OBJECT_TABLE_DEF}, true))
            WriteTableDef(def, records);
        const PackObjectShape rowShape{PACK_OBJECT_TABLE_ROWS, type, nullptr, r.count};
        if (!Failed() && Holds(rows, uint64_t(rowSize) * r.count) &&
            m_writer.Place(rows, rowShape, true))
            WriteRows(def, rows, rowSize, r.count);
    }

    // Records of a table definition, terminator included; 0 when a checked
    // one does not fit or has a field without a fixed size.
    unsigned TableRecords(const PackTableDefRecord* def) {
        for (unsigned count = 1;; ++count, ++def) {
            if (!Holds(reinterpret_cast<const uint8_t*>(def), sizeof(*def)))
                return 0;
            const uint32_t type = PackReadU32(def->type);
            if (!PACK_DEF_TYPE(type))
                return count;
            if (Checked() && !PackDefTypeSize(type)) {
                Corrupt();
                return 0;
            }
        }
    }

    void WriteTableDef(const PackTableDefRecord* def, unsigned records) {
        const PackObjectShape nameShape{PACK_OBJECT_STRING};
        const uint8_t* name;
        for (unsigned i = 0; i < records; ++i) {
            if (!Resolve(def[i].name, &name))
                return;
            m_writer.WriteU32(PackReadU32(def[i].type));
            m_writer.WritePointer(name, nameShape);
        }
        for (unsigned i = 0; i < records && !Failed(); ++i) {
            if (!Resolve(def[i].name, &name) || !name)
                continue;
            const unsigned bytes = StringBytes(name, 1);
            if (bytes && m_writer.Place(name, nameShape, true))
                m_writer.WriteBytes(name, bytes);
        }
    }

    void WriteRows(const PackTableDefRecord* def, const uint8_t* rows, unsigned rowSize,
                   uint32_t count) {
        if (ORDER == PACK_BYTE_ORDER_NATIVE || !m_writer.Writing()) {
            m_writer.WriteBytes(rows, rowSize * count);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* at = rows + uint64_t(i) * rowSize;
            for (const PackTableDefRecord* field = def; PACK_DEF_TYPE(PackReadU32(field->type));
                 ++field) {
                const uint32_t type = PackReadU32(field->type);
                m_writer.WriteUnits(at, PackDefTypeSize(type), PackDefTypeUnit(type));
                at += PackDefTypeSize(type);
            }
        }
    }

    const PackSerializeArgs& m_args;
    TDataWriter<ORDER> m_writer;
    TFArray<PackWriterPending> m_pending;
    TFArray<char16_t> m_nameBuffer;
    char16_t m_basePath[PACK_WRITER_NAME_CHARS];
    char16_t m_renamed[PACK_WRITER_NAME_CHARS];
    char16_t m_absolute[PACK_WRITER_NAME_CHARS];
    char16_t m_idPath[ARCHIVE_FILE_ID_PATH_CHARS];
    std::unique_ptr<CRecordHeap> m_reorderHeap;
    const uint8_t* m_copyStart = nullptr;
    const uint8_t* m_copyEnd = nullptr;
    bool m_quiet;
    bool m_failed = false;
};

template <EPackByteOrder ORDER>
bool PackWriterRun(const PackSerializeArgs& args, TFArray<uint8_t>* out, uint32_t* pointerTableOffset,
             bool quiet, bool* sourceAligned = nullptr) {
    TPackWriterConverter<ORDER> converter(args, out, quiet);
    const bool ok = converter.Run(pointerTableOffset);
    if (sourceAligned)
        *sourceAligned = converter.SourceAligned();
    return ok;
}

}  // namespace

bool PackSerialize(const PackSerializeArgs& args, TFArray<uint8_t>* out,
                   uint32_t* pointerTableOffset) {
    ASSERT(out);
    if (pointerTableOffset)
        *pointerTableOffset = 0;
    if (!out)
        return false;
    const bool bigEndian = args.platform == 4 || args.platform == 5;
    const bool ok = bigEndian ? PackWriterRun<PACK_BYTE_ORDER_BIG>(args, out, pointerTableOffset, false)
                              : PackWriterRun<PACK_BYTE_ORDER_NATIVE>(args, out, pointerTableOffset, false);
    if (!ok) {
        out->SetCount(0);
        if (pointerTableOffset)
            *pointerTableOffset = 0;
    }
    return ok;
}

bool PackValidateImage(const PackTypeDef* def, const void* data, unsigned bytes, bool* aligned) {
    if (aligned)
        *aligned = true;
    ASSERT(def);
    if (!def)
        return false;
    if (!bytes || !data)
        return !PackDefSize(def);
    PackSerializeArgs args;
    args.sourceDef = def;
    args.destDef = def;
    args.sourceData = data;
    args.sourceBytes = bytes;
    return PackWriterRun<PACK_BYTE_ORDER_NATIVE>(args, nullptr, nullptr, true, aligned);
}

}  // namespace NPackFile
