// The demonstration content set, read from the pack tool's text through the
// content schema: the whole set parses without an error line, and every
// attribute and child element of its definitions is a field that the
// schema reads (the parse passes over any other name in silence).

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/MapPack/MapPack.h"
#include "Game/Audio/AuMapSounds.h"
#include "Apps/ContentPack/ContentPackText.h"
#include "Core/Basics/Str.h"
#include "Game/Content/ContentFields.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentParserInt.h"
#include "Game/Content/ContentTypes.h"
#include "Services/File3/File.h"
#include "Services/Xml/Xml.h"
#include "Tests/LogCatcher.h"
#include "Apps/ToolFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Content;

namespace {

// Each UTF-16 unit is cut down to one char, so this suits plain ASCII names. The result goes only
// into paths and failure messages; names are compared in their wide form.
std::string DemoNarrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Fields the parse reads from child elements only (a text field's Id, a
// record, a list), never from an attribute of that name.
bool DemoFieldIsElement(uint32_t fieldType) {
    switch (fieldType) {
    case FIELD_TYPE_TEXT:
    case FIELD_TYPE_STRUCT:
    case FIELD_TYPE_STRUCT_ARRAY:
    case FIELD_TYPE_REF_ARRAY:
    case FIELD_TYPE_STRING_ARRAY:
    case FIELD_TYPE_INTEGER_ARRAY:
    case FIELD_TYPE_NUMBER_ARRAY:
        return true;
    // The remaining types can be written as an attribute or as a child element, so Collect allows
    // their names in both places.
    default:
        return false;
    }
}

// The names of an element that its record reads, and the records of its
// children.
class CDemoFields {
public:
    explicit CDemoFields(std::vector<std::string>* unread) : m_unread(unread) {}

    // Gathers the names that spec allows, then walks the attributes and the children against them,
    // going down into children that are records. Findings are appended with their path and not
    // asserted here, so one run lists every unread name and not just the first.
    void Check(IXmlNode* element, const FieldSpec& spec, const std::string& path) {
        // The names must be complete before either loop runs: a variant can add fields to this
        // same element, and they would otherwise be reported as unread.
        Names names;
        Collect(element, spec, &names);
        for (unsigned index = 0; index < element->GetAttributeCount(); ++index) {
            const char16_t *name = nullptr, *value = nullptr;
            element->GetAttribute(index, &name, &value);
            if (!names.attributes.count(name))
                m_unread->push_back(path + ": attribute " + DemoNarrow(name));
        }
        for (unsigned index = 0; index < element->GetChildCount(); ++index) {
            IXmlNode* child = element->GetChild(index);
            const std::u16string name = child->GetName();
            // Records are looked up before the plain children, because Collect enters a record's
            // name in both. Asking the children first would accept the element by name and leave
            // its own attributes and elements unchecked.
            const auto record = names.records.find(name);
            if (record != names.records.end())
                Check(child, *record->second, path + "." + DemoNarrow(name));
            else if (!names.children.count(name))
                m_unread->push_back(path + ": element " + DemoNarrow(name));
        }
    }

private:
    // What one element may hold. A name in records has a field list to check the child against; a
    // name found only in children is accepted without looking inside it.
    struct Names {
        std::set<std::u16string> attributes, children;
        std::map<std::u16string, const FieldSpec*> records;  // children read as records
    };

    // The fields of spec; a variant's record read from the element itself
    // adds its fields.
    void Collect(IXmlNode* element, const FieldSpec& spec, Names* names) {
        for (uint32_t index = 0; index < spec.fieldCount; ++index) {
            const FieldSpecEntry& entry = spec.fields[index];
            if (!DemoFieldIsElement(entry.fieldType))
                names->attributes.insert(entry.name);
            // Every field is allowed as a child element, including those that were just allowed as
            // attributes.
            names->children.insert(entry.name);
            if (entry.fieldType == FIELD_TYPE_STRUCT || entry.fieldType == FIELD_TYPE_STRUCT_ARRAY)
                names->records[entry.name] = static_cast<const FieldSpec*>(entry.typeData);
            else if (entry.fieldType == FIELD_TYPE_CONDITIONS)
                names->children.insert({u"Condition", u"Or", u"And", u"Not"});
            else if (entry.fieldType == FIELD_TYPE_VALUE)  // its type may be an attribute of its own
                names->attributes.insert(static_cast<const FieldValueData*>(entry.typeData)->typeFieldName);
            else if (entry.fieldType == FIELD_TYPE_VARIANT)
                CollectVariant(element, *static_cast<const FieldVariantData*>(entry.typeData), names);
        }
    }

    // Finds the alternative that the element's tag chooses and allows its fields where the
    // document wrote them. With the tag Material, a child called Material is checked as the
    // record; failing that, a child called by the record's type name; failing both, the fields are
    // expected on the element itself. Without a tag the loop does not run, and nothing is added.
    void CollectVariant(IXmlNode* element, const FieldVariantData& data, Names* names) {
        const char16_t* tag = ContentFieldText(element, data.tagName);
        for (uint32_t index = 0; tag && index < data.alternativeCount; ++index) {
            const FieldVariantAlternative& alternative = data.alternatives[index];
            // StrCmp answers nonzero for different texts, so this passes over the alternatives
            // that were not chosen, and over those that have no record to read.
            if (!alternative.spec || StrCmp(alternative.name, tag))
                continue;
            int32_t at = -1;
            if (element->FindChild(tag, &at))
                names->records[tag] = alternative.spec;
            else if (element->FindChild(alternative.spec->typeName, &at))
                names->records[alternative.spec->typeName] = alternative.spec;
            else
                Collect(element, *alternative.spec, names);
        }
    }

    // Borrowed from the test, which must keep it alive. All checks append to the same list.
    std::vector<std::string>* m_unread;
};

ContentPackSource DemoSource() {
    std::string text, error;
    ContentPackSource source;
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. After a failure the source still goes back to the caller, possibly with nothing in
    // it.
    EXPECT_TRUE(ToolReadText((std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/Demo.txt").c_str(), &text,
                             &error))
        << error;
    source.key.assign(32, 0);  // the key file's place; the documents are read plainly here
    EXPECT_TRUE(ContentPackTextRead(text, &source, &error)) << error;
    return source;
}

std::unique_ptr<CPool> DemoParse(const ContentPackSource& source) {
    ContentFixture::CDocuments documents;
    // The order must be kept: a document names a file by its position in this list.
    for (const std::u16string& reference : source.fileRefs)
        documents.fileRefs.push_back(reference.c_str());
    for (const ContentPackNamespaceSource& ns : source.namespaces) {
        // A namespace without a document has nothing to parse and is left out.
        if (!ns.document.empty())
            documents.Add(ns.name, ns.document);
    }
    return ContentFixture::FixtureParseSchema(documents);
}

TEST(ContentDemoSet, TheWholeSetParsesWithoutAnError) {
    const ContentPackSource source = DemoSource();
    ASSERT_FALSE(source.namespaces.empty());
    // Set up after the source is read and before the parse, so that the lines compared below are
    // the parse's own.
    CLogCatcher log;
    std::unique_ptr<CPool> pool = DemoParse(source);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
}

// The map file and the loading image that map 15's definition names are
// the ones the demonstration set serves (Apps/AssetContent).
TEST(ContentDemoSet, Map15NamesItsMapFileAndLoadingImage) {
    const std::unique_ptr<CPool> pool = DemoParse(DemoSource());
    ASSERT_NE(pool, nullptr);
    const auto* map = ContentFixture::FixtureFind<IMapDef>(*pool, 20, u"Kx2.Common.Map.Map15");
    ASSERT_NE(map, nullptr);
    // Pairs the id under which the set serves each file with the path that the parsed definition
    // holds.
    const struct {
        uint32_t fileId;
        const char16_t* named;
    } files[] = {
        {CONTENT_DEMO_MAP15_FILE_ID, map->GetFileClient().m_str},
        {CONTENT_DEMO_MAP15_LOADING_IMAGE_FILE_ID, map->GetFileLoadingImage().m_str},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.fileId);
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(file.fileId, path);
        // Both sides are made into strings, since comparing the pointers would compare addresses
        // and not text.
        EXPECT_EQ(ContentFixture::FixtureWide(file.named), std::u16string(path));
    }
}

TEST(ContentDemoSet, EveryNameInTheDocumentsIsAField) {
    const ContentPackSource source = DemoSource();
    std::vector<std::string> unread;
    CDemoFields fields(&unread);
    for (const ContentPackNamespaceSource& ns : source.namespaces) {
        IXmlNode* root = XmlLoadMemory(uint32_t(ns.document.size()), ns.document.data());
        ASSERT_NE(root, nullptr) << DemoNarrow(ns.name);
        for (unsigned index = 0; index < root->GetChildCount(); ++index) {
            IXmlNode* element = root->GetChild(index);
            const std::u16string name = element->GetName();
            int type = -1;
            // The definition type is looked up by the element's name without its last three
            // characters: EffectDef is looked up as Effect.
            const std::u16string typeName = name.size() > 3 ? name.substr(0, name.size() - 3) : u"";
            const std::string path = DemoNarrow(ns.name) + "." +
                                     DemoNarrow(element->GetAttributeValue(u"Name", u"?"));
            // The order of the tests matters: Find fills in type, and the range tests must pass
            // before type may index the table. A type inside the range can still have no field
            // list, which counts as unread too.
            if (!ContentTypeNameTableGet().Find(typeName.c_str(), &type) || type < 0 ||
                type >= int(CONTENT_TYPES_BASIC) || !s_fieldSpec[type]) {
                unread.push_back(path + ": no definition type " + DemoNarrow(name));
                // Without a field list there is nothing to check the element against; the rest of
                // the document is still walked.
                continue;
            }
            fields.Check(element, *s_fieldSpec[type], path);
        }
        XmlFree(root);
    }
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // unread names.
    EXPECT_EQ(unread, std::vector<std::string>{});
}

// Map 15's ambience region in the content is the one its map description
// holds, and names the set's ambience script.
TEST(ContentDemoSet, Map15sAmbienceRegionIsTheMapDescriptionsRegion) {
    // The pool is held for the whole test because def points into it.
    const std::unique_ptr<CPool> pool = DemoParse(DemoSource());
    ASSERT_NE(pool, nullptr);
    const auto* def =
        ContentFixture::FixtureFind<IAudioDef>(*pool, 50, u"Kx2.World.Mainland.Lowlands.Map15.Village Ambience");
    ASSERT_NE(def, nullptr);
    AuMapRegion region;
    ASSERT_TRUE(AuMapRegionFromDef(*def, &region));
    std::string text, error;
    ASSERT_TRUE(ToolReadText((std::string(KX_SOURCE_DIR) + "/Apps/MapPack/Maps/Map15.map").c_str(), &text, &error));
    SMapPackDesc map15;
    ASSERT_TRUE(MapPackParse(text, &map15, &error)) << error;
    // Fatal unless there is exactly one region, since the next line takes the first without a
    // further check.
    ASSERT_EQ(map15.audio.regions.size(), 1u);
    const SMapPackAudioRegion& stored = map15.audio.regions[0];
    EXPECT_EQ(region.id, stored.guid);
    EXPECT_EQ(region.desc.type, stored.type);
    EXPECT_EQ(region.desc.overrideMode, stored.overrideMode);
    EXPECT_EQ(region.desc.radius, stored.radius);
    EXPECT_EQ(region.desc.fadeBand, stored.fadeBand);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(region.desc.position, (Vec3{stored.position[0], stored.position[1], stored.position[2]}));
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(CONTENT_DEMO_AMBIENCE_SCRIPT_FILE_ID, path);
    // The two sides write the same file id differently: the content holds it as an archive path,
    // the map description as "file:" followed by the decimal id. Each is therefore checked against
    // the constant and not against the other.
    EXPECT_EQ(ContentFixture::FixtureWide(region.desc.ambienceDay), std::u16string(path));
    EXPECT_EQ(stored.names[1], "file:" + std::to_string(CONTENT_DEMO_AMBIENCE_SCRIPT_FILE_ID));
}

}  // namespace
