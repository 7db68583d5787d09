/*
 * Holds the table that gives each memory category id its name and parent.
 * MemCategoryRegisterStandard feeds two fixed lists through MemCategoryRegister, one entry at a
 * time, and MemCategoryGetName reads the result. Ids index the table directly, and a parent must
 * have a lower id and be registered before its children, so the entries form a tree under the root
 * without cycles. The memory lock guards the table. Bad calls assert, and are then also turned
 * away by ordinary checks, so they change nothing if execution goes on.
 */
#include "Core/Platform/Common/Mem.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/MemAllocator.h"

namespace {

// Static storage starts as zero, so an entry without this bit has not been registered and its name
// is null.
enum : uint16_t { MEM_CATEGORY_FLAGS_IS_REGISTERED = 1 };

struct MemCategoryEntry {
    // Only the pointer is kept, so the text must live as long as the table; the standard lists use
    // literals.
    const char16_t* name;
    uint16_t parent;  // 0xFFFF for the root
    uint16_t flags;
};

// Indexed by category id. Ids that were not registered are gaps with zero flags.
MemCategoryEntry s_categories[MAX_MEM_CATEGORY_COUNT];

// A row holds no id of its own: the id is the row's position plus the first id of its list.
// Inserting or removing a row therefore shifts all later ids in that list, and the parent numbers
// that refer to them.
struct MemCategoryDef {
    const char16_t* name;
    unsigned parent;
};

// Ids 0 to 120: the core's own categories.
const MemCategoryDef s_memCoreCategories[] = {
    {u"Root", MEM_CATEGORY_INVALID},  // 0
    {u"Uncategorized", 0},  // 1
    {u"Subheaps", 0},  // 2
    {u"Programmer Data", 0},  // 3
    {u"Platform", 3},  // 4
    {u"Collections", 3},  // 5
    {u"Array", 5},  // 6
    {u"BTree", 5},  // 7
    {u"Dictionary", 5},  // 8
    {u"HashTable", 5},  // 9
    {u"List", 5},  // 10
    {u"RTree", 5},  // 11
    {u"String", 3},  // 12
    {u"Services", 3},  // 13
    {u"Debugging", 3},  // 14
    {u"Jobs", 3},  // 15
    {u"Networking", 3},  // 16
    {u"Packfile", 3},  // 17
    {u"Threading", 3},  // 18
    {u"Xml", 3},  // 19
    {u"Paged Image", 3},  // 20
    {u"I/O", 3},  // 21
    {u"File Core", 21},  // 22
    {u"File Service", 21},  // 23
    {u"Archive", 21},  // 24
    {u"Asset Service", 21},  // 25
    {u"UI", 3},  // 26
    {u"Web Browser", 26},  // 27
    {u"Engine", 3},  // 28
    {u"Audio", 28},  // 29
    {u"Audio FMOD", 29},  // 30
    {u"Cinema", 28},  // 31
    {u"Decals", 28},  // 32
    {u"Gr", 28},  // 33
    {u"Gr Bounds", 33},  // 34
    {u"Gr Cloth", 33},  // 35
    {u"Gr Cloud", 33},  // 36
    {u"Gr Font", 33},  // 37
    {u"Gr Frame Buffer", 33},  // 38
    {u"Gr Img", 33},  // 39
    {u"Gr Geometry", 33},  // 40
    {u"Gr Material", 33},  // 41
    {u"Gr Model", 33},  // 42
    {u"Gr Postproc", 33},  // 43
    {u"Gr Shader", 33},  // 44
    {u"Gr Shadow", 33},  // 45
    {u"Gr Texture", 33},  // 46
    {u"Gr Umbra", 33},  // 47
    {u"DDI", 33},  // 48
    {u"DDI Geometry", 48},  // 49
    {u"DDI Shader", 48},  // 50
    {u"DDI Texture", 48},  // 51
    {u"Model-Programmer", 28},  // 52
    {u"Model Granny", 52},  // 53
    {u"ModelFileFormat", 52},  // 54
    {u"Map", 28},  // 55
    {u"Map Cache", 55},  // 56
    {u"Map Water", 55},  // 57
    {u"Map Zone", 55},  // 58
    {u"Map Env", 55},  // 59
    {u"Props", 55},  // 60
    {u"Rivers", 55},  // 61
    {u"Shore", 55},  // 62
    {u"Terrain", 55},  // 63
    {u"HeightMap", 63},  // 64
    {u"Art Assets", 0},  // 65
    {u"Uncategorized Geo", 65},  // 66
    {u"Dynamic Geo", 66},  // 67
    {u"Uncategorized Tex", 65},  // 68
    {u"DirectX Geo Buffers", 65},  // 69
    {u"UI Assets", 65},  // 70
    {u"UI Geo", 70},  // 71
    {u"UI Textures", 70},  // 72
    {u"Font Assets", 70},  // 73
    {u"Font Geo", 73},  // 74
    {u"Font Tex", 73},  // 75
    {u"Dynamic Decals", 65},  // 76
    {u"Decals Geo", 76},  // 77
    {u"Decals Tex", 76},  // 78
    {u"Map Assets", 65},  // 79
    {u"Map Tex", 79},  // 80
    {u"VolumeLight Tex", 80},  // 81
    {u"Map Geo", 79},  // 82
    {u"Terrain Assets", 79},  // 83
    {u"Terrain Geo", 83},  // 84
    {u"Terrain Tex", 83},  // 85
    {u"Terrain PgdImg", 85},  // 86
    {u"Rivers Assets", 79},  // 87
    {u"Rivers Geo", 87},  // 88
    {u"Rivers Tex", 87},  // 89
    {u"Shore Assets", 79},  // 90
    {u"Shore Geo", 90},  // 91
    {u"Shore Tex", 90},  // 92
    {u"Model Assets", 65},  // 93
    {u"Model Geo Uncat", 93},  // 94
    {u"Model Tex Uncat", 93},  // 95
    {u"Model Packfile Uncat", 93},  // 96
    {u"Anim Import Models", 65},  // 97
    {u"Anim Import Geo", 97},  // 98
    {u"AnimModelTexUnused", 97},  // 99
    {u"Anim Import Packfile", 97},  // 100
    {u"Cinema Models", 65},  // 101
    {u"Cinema Geo", 101},  // 102
    {u"Cinema Tex", 101},  // 103
    {u"Cinema Packfile", 101},  // 104
    {u"Env Models", 79},  // 105
    {u"Map Env Geo", 105},  // 106
    {u"Map Env Tex", 105},  // 107
    {u"Map Env Packfile", 105},  // 108
    {u"Zone Models", 79},  // 109
    {u"Zone Geo", 109},  // 110
    {u"Zone Tex", 109},  // 111
    {u"Zone Packfile", 109},  // 112
    {u"Decal Models", 79},  // 113
    {u"Decal Geo", 113},  // 114
    {u"Decal Tex", 113},  // 115
    {u"Decal Packfile", 113},  // 116
    {u"Prop Models", 79},  // 117
    {u"Prop Geo", 117},  // 118
    {u"Prop Tex", 117},  // 119
    {u"Prop Packfile", 117},  // 120
};

// Ids 121 to 156: the categories of the game layer, kept here because the
// core never calls upward.
const MemCategoryDef s_memGameCategories[] = {
    {u"FileCli", 28},  // 121
    {u"Install", 3},  // 122
    {u"Msg", 16},  // 123
    {u"Download", 21},  // 124
    {u"Event", 3},  // 125
    {u"Frame", 26},  // 126
    {u"World Map", 26},  // 127
    {u"Game", 3},  // 128
    {u"Agent", 128},  // 129
    {u"AgentView", 128},  // 130
    {u"CharClient", 128},  // 131
    {u"Composite", 128},  // 132
    {u"Effects", 128},  // 133
    {u"Game Animation", 128},  // 134
    {u"Content", 128},  // 135
    {u"Text", 128},  // 136
    {u"Collide", 0},  // 137
    {u"Collide Havok", 137},  // 138
    {u"Collide Mesh", 137},  // 139
    {u"World Map Tex", 72},  // 140
    {u"Character Models", 65},  // 141
    {u"Character Geo", 141},  // 142
    {u"Character Tex", 141},  // 143
    {u"Character Packfile", 141},  // 144
    {u"Composite Models", 141},  // 145
    {u"Composite Geo", 145},  // 146
    {u"Composite Tex", 145},  // 147
    {u"Composite Packfile", 145},  // 148
    {u"Effect Models", 65},  // 149
    {u"Effect Geo", 149},  // 150
    {u"Effect Texture", 149},  // 151
    {u"Effect Packfile", 149},  // 152
    {u"UI Models", 70},  // 153
    {u"UI Model Geo", 153},  // 154
    {u"UI Model Tex", 153},  // 155
    {u"UI Model Packfile", 153},  // 156
};

// The first list fills ids 0 to 120, so the second starts at 121 and its 36 rows end at 156. A
// changed row count stops the build here, as a reminder that ids have moved.
static_assert(arrsize(s_memCoreCategories) == 121 && arrsize(s_memGameCategories) == 36);

// Registers the rows in order, which works because each parent stands before its children. With
// firstId 121, row 2 of the game list, "Msg", becomes id 123 under parent 16, "Networking".
void MemCategoryRegisterList(const MemCategoryDef* defs, unsigned count, unsigned firstId) {
    for (unsigned i = 0; i < count; ++i)
        MemCategoryRegister(defs[i].name, firstId + i, defs[i].parent);
}

}  // namespace

// Adds one category. The first registration of an id wins: a second one asserts and leaves the
// name and parent as they were.
void MemCategoryRegister(const char16_t* name, unsigned category, unsigned parentCategory) {
    // The root goes only with the invalid parent, and other ids need a parent within the table.
    ASSERT((category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID) || (category != MEM_CATEGORY_ROOT && parentCategory < MAX_MEM_CATEGORY_COUNT));
    ASSERTMSG(category < MAX_MEM_CATEGORY_COUNT,
              "Category id is too large. Expand the maximum category count.");
    ASSERTMSG(category == MEM_CATEGORY_ROOT || parentCategory < category,
              "Parent categories must be declared before children");
    // The assertions above may return, so the same conditions are tested again to decide whether
    // to go on.
    const bool isRoot = category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID;
    // Past this point both indexes are in range, because parentCategory < category <
    // MAX_MEM_CATEGORY_COUNT. Id 40 under parent 41 stops here, and so does the root with parent
    // 0, since 0 < 0 is false.
    if (!isRoot && !(category < MAX_MEM_CATEGORY_COUNT && parentCategory < category))
        return;

    // Held to the end of the function, so that testing the flags and writing the entry form one
    // step for other threads.
    CMemLockScope hold;
    MemCategoryEntry& entry = s_categories[category];
    ASSERTMSG(!(entry.flags & MEM_CATEGORY_FLAGS_IS_REGISTERED),
              "Category has already been registered. You cannot register it again.");
    // The root is tested first because its parent id is no index into the table.
    const bool parentRegistered =
        isRoot || (s_categories[parentCategory].flags & MEM_CATEGORY_FLAGS_IS_REGISTERED);
    ASSERTMSG(parentRegistered,
              "Category registered with unregistered parent.  Parent categories must be registered first.");
    if ((entry.flags & MEM_CATEGORY_FLAGS_IS_REGISTERED) || !parentRegistered)
        return;
    entry.name = name;
    // The root's parent is written as the 16-bit mark; other parents were checked against the
    // table size above.
    entry.parent = isRoot ? 0xFFFF : static_cast<uint16_t>(parentCategory);
    entry.flags |= MEM_CATEGORY_FLAGS_IS_REGISTERED;
}

// Gives the name of a category, or "Invalid" for an id without one, so the result is not null for
// a category registered with a name. The pointer is the one given at registration and stays usable
// after the lock is released.
const char16_t* MemCategoryGetName(unsigned category) {
    ASSERT((category == (unsigned)MEM_CATEGORY_INVALID) || (category < MAX_MEM_CATEGORY_COUNT));
    // Serves two cases: the invalid id, which is a permitted question and passes the assertion,
    // and an id beyond the table, which has asserted just before.
    if (category >= MAX_MEM_CATEGORY_COUNT)
        return u"Invalid";
    CMemLockScope hold;
    // The & binds tighter than the ||, so the right side tests the registered bit. An id in range
    // that nobody registered asserts here and gets "Invalid" below.
    ASSERT((category == (unsigned)MEM_CATEGORY_INVALID) || s_categories[category].flags & MEM_CATEGORY_FLAGS_IS_REGISTERED);
    const MemCategoryEntry& entry = s_categories[category];
    return (entry.flags & MEM_CATEGORY_FLAGS_IS_REGISTERED) ? entry.name : u"Invalid";
}

// The core list goes first because game categories hang under core ones, such as "FileCli" under
// 28, "Engine". A second call would assert for every id and change nothing.
void MemCategoryRegisterStandard() {
    MemCategoryRegisterList(s_memCoreCategories, arrsize(s_memCoreCategories), 0);
    MemCategoryRegisterList(s_memGameCategories, arrsize(s_memGameCategories),
                            arrsize(s_memCoreCategories));
}
