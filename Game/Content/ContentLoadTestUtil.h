#pragma once
// Test support of the content loader: a source of a small manifest tree
// (System, Common, and the demonstration set's world branch: map 15 with
// two sections in region Lowlands of continent Mainland, map 16 straight
// under the continent), its packs
// written to a folder that the loader reads, and a context table for the
// calling thread.

#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Apps/ContentPack/ContentPackText.h"
#include "Apps/ToolFiles.h"
#include "Core/Common/Prop.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentMapMetadata.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Content/ContentPool.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const char* const s_contentTestManifest =
    "<Manifest>"
    "<Namespace Domain='Common' Name='Kx2.Common'>"
    "<Namespace Domain='common' Name='Kx2.Common.Sub'/>"
    "</Namespace>"
    "<Namespace Domain='System' Name='Kx2.System'/>"
    "<Namespace Domain='Game' Name='Kx2.Game'/>"
    "<Namespace Domain='Common' Name='Kx2.Common.Absent'/>"
    "<Namespace Domain='World' Name='Kx2.World'>"
    "<Namespace Domain='Continent' Name='Kx2.World.Mainland'>"
    "<Namespace Domain='Region' Name='Kx2.World.Mainland.Lowlands'>"
    "<Namespace Domain='Map' Name='Kx2.World.Mainland.Lowlands.Map15'>"
    "<Namespace Domain='Section' Name='Kx2.World.Mainland.Lowlands.Map15.North'/>"
    "<Namespace Domain='Section' Name='Kx2.World.Mainland.Lowlands.Map15.South'/>"
    "</Namespace>"
    "</Namespace>"
    "<Namespace Domain='Map' Name='Kx2.World.Mainland.Map16'/>"
    "</Namespace>"
    "</Namespace>"
    "</Manifest>";

inline std::string ContentTestNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Every namespace of the manifest but Kx2.Common.Absent, each with a
// document that names it.
inline ContentPackSource ContentTestSource(bool enciphered = false, bool mangled = false) {
    ContentPackSource source;
    source.enciphered = enciphered;
    source.namesMangled = mangled;
    if (enciphered)
        for (unsigned i = 0; i < 32; ++i)
            source.key.push_back(uint8_t(0x11 * i + 3));
    source.manifest = s_contentTestManifest;
    const struct {
        const char16_t* name;
        uint32_t domain;
    } namespaces[] = {
        {u"Kx2.System", Content::CONTENT_DOMAIN_SYSTEM},
        {u"Kx2.Common", Content::CONTENT_DOMAIN_COMMON},
        {u"Kx2.Common.Sub", Content::CONTENT_DOMAIN_COMMON},
        {u"Kx2.Game", Content::CONTENT_DOMAIN_GAME},
        {u"Kx2.World", Content::CONTENT_DOMAIN_WORLD},
        {u"Kx2.World.Mainland", Content::CONTENT_DOMAIN_CONTINENT},
        {u"Kx2.World.Mainland.Lowlands", Content::CONTENT_DOMAIN_REGION},
        {u"Kx2.World.Mainland.Lowlands.Map15", Content::CONTENT_DOMAIN_MAP},
        {u"Kx2.World.Mainland.Lowlands.Map15.North", Content::CONTENT_DOMAIN_SECTION},
        {u"Kx2.World.Mainland.Lowlands.Map15.South", Content::CONTENT_DOMAIN_SECTION},
        {u"Kx2.World.Mainland.Map16", Content::CONTENT_DOMAIN_MAP},
    };
    for (const auto& ns : namespaces)
        source.namespaces.push_back({ns.name, ns.domain, "<Content Name='" + ContentTestNarrow(ns.name) + "'/>"});
    source.fileRefs = {u"models/a.modl"};
    source.maps = {{15, 2}, {16, 4}, {900, 5}};
    return source;
}

// The namespace's document becomes one holding the definitions of body.
inline void ContentTestSetDocument(ContentPackSource* source, const std::u16string& name,
                                   const std::string& body) {
    for (ContentPackNamespaceSource& ns : source->namespaces) {
        if (ns.name == name)
            ns.document = "<Content Name='" + ContentTestNarrow(name) + "'>" + body + "</Content>";
    }
}

// A source of only the named Common namespaces, each with an empty document
// (ContentTestSetDocument fills them).
template <class TNames>
ContentPackSource ContentTestNamespacesSource(const TNames& names) {
    ContentPackSource source = ContentTestSource();
    std::string manifest = "<Manifest>";
    source.namespaces.clear();
    for (const char16_t* name : names) {
        manifest += "<Namespace Domain='Common' Name='" + ContentTestNarrow(name) + "'/>";
        source.namespaces.push_back({name, Content::CONTENT_DOMAIN_COMMON, ""});
        ContentTestSetDocument(&source, name, "");
    }
    source.manifest = manifest + "</Manifest>";
    return source;
}

// The test source whose Kx2.Common document holds the definitions of body.
inline ContentPackSource ContentTestCommonSource(const std::string& body) {
    ContentPackSource source = ContentTestSource();
    ContentTestSetDocument(&source, u"Kx2.Common", body);
    return source;
}

// The calling thread's own context table while it lives.
class CContentTestThreadContext {
public:
    CContentTestThreadContext() : m_context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        m_previous = PropContextGet();
        PropContextSet(m_context);
    }
    ~CContentTestThreadContext() {
        PropContextDestroy(m_context);
        PropContextSet(m_previous);
    }
    CContentTestThreadContext(const CContentTestThreadContext&) = delete;
    CContentTestThreadContext& operator=(const CContentTestThreadContext&) = delete;

private:
    PropContext* m_context;
    PropContext* m_previous = nullptr;
};

// A folder of packs that the loader reads while it lives; the content
// data and the map table are released before and after.
class CContentTestPacks {
public:
    CContentTestPacks() {
        std::u16string folder;
        for (char c : m_folder.Path(""))
            folder += char16_t(c);
        folder.pop_back();  // the trailing "/"
        ContentDataRelease();
        ContentMapMetadataReset();
        Content::ContentPackSetFolder(folder.c_str());
    }
    ~CContentTestPacks() {
        ContentDataRelease();
        ContentMapMetadataReset();
        Content::ContentPackSetFolder(nullptr);
    }
    CContentTestPacks(const CContentTestPacks&) = delete;
    CContentTestPacks& operator=(const CContentTestPacks&) = delete;

    void Write(const ContentPackSource& source) {
        ContentPackFiles files;
        std::string error;
        ASSERT_TRUE(ContentPackBuild(source, &files, &error)) << error;
        Write(files);
    }
    void Write(const ContentPackFiles& files) {
        std::string error;
        ASSERT_TRUE(ContentPackWriteFolder(files, m_folder.Path("").c_str(), &error)) << error;
    }
    std::string PackPath(uint32_t fileId) const { return m_folder.Path(std::to_string(fileId) + ".pack"); }

private:
    CTestFolder m_folder{"content-packs"};
};

// The packs of a source loaded into the calling thread's content context
// while it lives; Loaded() says whether they loaded.
class CContentTestLoaded {
public:
    explicit CContentTestLoaded(const ContentPackSource& source) {
        m_packs.Write(source);
        m_loaded = ContentLoadContent(0, nullptr);
    }
    bool Loaded() const { return m_loaded; }

private:
    CContentTestPacks m_packs;
    bool m_loaded = false;
};

// Built packs of a folder (the demonstration set, for one) loaded under the
// key of a key file into the calling thread's content context while it
// lives; Loaded() says whether the key was read and the packs loaded.
class CContentTestBuiltPacks {
public:
    CContentTestBuiltPacks(const std::string& folder, const std::string& keyFile) {
        std::string keyText, error;
        std::vector<uint8_t> key;
        if (!ToolReadText(keyFile.c_str(), &keyText, &error) || !ContentPackTextKey(keyText, &key))
            return;
        const std::u16string wideFolder(folder.begin(), folder.end());
        ContentDataRelease();
        ContentMapMetadataReset();
        Content::ContentPackSetFolder(wideFolder.c_str());
        m_loaded = ContentLoadContent(uint32_t(key.size()), key.data());
    }
    ~CContentTestBuiltPacks() {
        ContentDataRelease();
        ContentMapMetadataReset();
        Content::ContentPackSetFolder(nullptr);
    }
    CContentTestBuiltPacks(const CContentTestBuiltPacks&) = delete;
    CContentTestBuiltPacks& operator=(const CContentTestBuiltPacks&) = delete;

    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

// The namespaces a pool holds, in order.
inline std::vector<std::u16string> ContentTestNamespaces(const Content::CPool* pool) {
    std::vector<std::u16string> names;
    for (unsigned i = 0; pool && i < pool->GetNamespaceCount(); ++i)
        names.push_back(pool->GetNamespace(i).GetStr());
    return names;
}
