/*
 * Reads a resource manifest into a ResourceTable and prints that table as a C++ header and source.
 * ReadResourceTable runs the game's own parser through a subclass that collects the accepted
 * records in document order, and a record's position there becomes its id in the enum, the lookup
 * arrays and the group lists. The two writers only build text and must be given the same table and
 * names, since the source relies on the enum and declarations of the header. Both take the wording
 * for a resource kind from kKinds, which is indexed by ResType.
 */
#include "tools/restable/ResourceTableWriter.h"

#include "resources/ResourceManager.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

namespace Gliv::ResTable {

namespace {

// Per kind, in ResType order: the getter's stem, the C++ type it returns, the
// table's variables, the value for none and the manager's throwing getter.
struct KindInfo {
    const char* mStem;
    const char* mResult;
    // The source writer spells gSounds out once more where it defines the sound array, so a new
    // name for it has to be changed in both places.
    const char* mVariables;
    // Has to agree with what an unloaded slot holds: null from the empty braces, or -1 from
    // UnloadedSounds.
    const char* mNone;
    // Pasted after "manager->" in the generated BindResource, so it may use that function's local
    // variable, name.
    const char* mFetch;
};

// Rows are looked up by the ResType value itself. A new kind needs its row at that position, a
// larger size here and in the count arrays, and loops that run up to it.
constexpr std::array<KindInfo, 6> kKinds = {{
    {"Image", "Gliv::Image*", "gImages", "nullptr", "GetImageThrow(name, false).GetImage()"},
    {"Sound", "int", "gSounds", "-1", "GetSoundThrow(name)"},
    {"Font", "Gliv::Font*", "gFonts", "nullptr", "GetFontThrow(name)"},
    {"QuilAnim", "Gliv::QuilAnim*", "gQuilAnims", "nullptr", "GetQuilAnimThrow(name)"},
    {"PIEffect", "Gliv::PIEffect*", "gPIEffects", "nullptr", "GetPIEffectThrow(name)"},
    {"RenderEffect", "Gliv::RenderEffectDefinition*", "gRenderEffects", "nullptr", "GetRenderEffectThrow(name)"},
}};

// Closes the generated enum, and its value serves as the range limit for ids. A resource with this
// id would declare the enumerator twice, so the reader refuses it.
constexpr const char* kCountName = "RESOURCE_ID_COUNT";

// Compares against ASCII ranges, so the answer does not depend on the locale. "Gems_2" passes,
// while "2Gems" and the empty string do not.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The game's manifest reader, with the table's own checks on each record
// while the reader still knows its line.
class TableManifestReader : public ResourceManager {
public:
    TableManifestReader() : ResourceManager(nullptr) {}

    // A record the table refuses stays registered (the manager owns it from
    // here on); the recorded failure makes the whole read fail.
    bool ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map) override {
        // The base class goes first because the checks below read the record's id and type and
        // search the registered records. If it fails, its result is handed on and nothing is
        // collected.
        if (!ResourceManager::ParseCommonResource(element, res, map))
            return false;
        if (!IsIdentifier(res->mId) || res->mId == kCountName) {
            Fail("Resource id '" + res->mId + "' is not a usable C++ name.");
            return true;
        }
        // All kinds share one enum, so an image LOGO and a font LOGO would clash there. The
        // record's own kind is skipped because the record is already registered under it and would
        // be found as its own rival.
        for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
            if (type != res->mType && FindResource(static_cast<ResType>(type), res->mId)) {
                Fail("Resource id '" + res->mId + "' is used by a " + kKinds[type].mStem + " and a " +
                     kKinds[res->mType].mStem + "; the table needs one name per id.");
                return true;
            }
        }
        // Reached only by records that passed both checks; the order of these calls decides the
        // ids.
        mRecords.push_back(res);
        return true;
    }

    // Registered records in document order; the manager owns them.
    std::vector<BaseRes*> mRecords;
};

// Makes a C++ string literal by putting a backslash before quotes and backslashes: a"b becomes
// "a\"b". Other characters are copied as they are, which is enough for ids that passed
// IsIdentifier.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The counts size the generated arrays, and a zero tells the source writer to leave out that
// kind's array and switch case.
std::array<int, 6> CountKinds(const ResourceTable& table) {
    std::array<int, 6> counts{};
    for (const TableEntry& entry : table.mEntries)
        ++counts[entry.mType];
    return counts;
}

} // namespace

// The table is untouched if reading fails or finds no resources, but a bad group name is noticed
// only after it has been partly filled, so use it only on true. Names and numbers are copied out
// of the records, because the reader that owns them is destroyed on return.
bool ReadResourceTable(const std::string& manifestPath, ResourceTable* table, std::string* error) {
    TableManifestReader reader;
    if (!reader.ReadManifest(manifestPath)) {
        *error = reader.GetErrorText();
        return false;
    }
    if (reader.mRecords.empty()) {
        *error = "The manifest " + manifestPath + " declares no resources.";
        return false;
    }

    *table = ResourceTable();
    // Groups refer to records by pointer; this turns each pointer back into the id given in the
    // loop below.
    std::map<const BaseRes*, int> indices;
    for (const BaseRes* res : reader.mRecords) {
        TableEntry entry;
        entry.mName = res->mId;
        entry.mType = res->mType;
        // The cast is valid only for image records; entries of other kinds keep a placement of 0,
        // 0.
        if (res->mType == ResType_Image) {
            entry.mX = static_cast<const ImageRes*>(res)->mX;
            entry.mY = static_cast<const ImageRes*>(res)->mY;
        }
        indices[res] = static_cast<int>(table->mEntries.size());
        table->mEntries.push_back(entry);
    }
    // The group map keeps the first spelling of each name and merges the
    // sections of one group in document order.
    for (const auto& [name, records] : reader.mResGroupMap) {
        // The name is tested with its prefix, so a group "2Gems" is accepted and gives
        // Bind2GemsResources. The empty name needs its own test, as "Bind" alone would pass.
        if (name.empty() || !IsIdentifier("Bind" + name)) {
            *error = "Group '" + name + "' cannot name a Bind function (letters, digits and '_' only).";
            return false;
        }
        TableGroup group;
        group.mName = name;
        // at() throws for a record that was never collected, where operator[] would quietly insert
        // id 0 and bind the wrong resource.
        for (const BaseRes* res : records)
            group.mEntries.push_back(indices.at(res));
        table->mGroups.push_back(group);
    }
    return true;
}

std::string WriteTableHeader(const ResourceTable& table, const TableNames& names) {
    std::ostringstream out;
    out << "#pragma once\n\n"
        << "// The game's resource table, written by tools/restable from " << names.mManifestName << ".\n"
        << "// Edit the manifest, not this file.\n\n"
        << "#include <string>\n\n"
        << "namespace Gliv {\n"
        << "class Font;\nclass Image;\nclass PIEffect;\nclass QuilAnim;\nclass RenderEffectDefinition;\n"
        << "class ResourceManager;\n"
        << "} // namespace Gliv\n\n"
        << "namespace " << names.mNamespace << " {\n\n"
        << "// One id per resource of the manifest, under the manifest's name for it.\n"
        << "enum ResourceId : int {\n";
    // Ids are written out as numbers equal to the index. Entries LOGO and CLICK give LOGO = 0,
    // CLICK = 1 and a count of 2.
    for (size_t i = 0; i < table.mEntries.size(); ++i)
        out << "    " << table.mEntries[i].mName << " = " << i << ",\n";
    out << "    " << kCountName << " = " << table.mEntries.size() << "\n};\n\n"
        << "// Each binds its group's records to the table and fetches what loading the\n"
        << "// group gave them; false when the manager reports an error.\n";
    for (const TableGroup& group : table.mGroups)
        out << "bool Bind" << group.mName << "Resources(Gliv::ResourceManager* manager);\n";
    out << "// Binds one record, which the manager has loaded; false for an id out of\n"
        << "// range or a resource not loaded.\n"
        << "bool BindResourceById(Gliv::ResourceManager* manager, int id);\n";
    out << "\n// The loaded object of an id; null (sounds: -1) for an id of another kind,\n"
        << "// an id out of range, or a resource not loaded.\n";
    // Getters are declared for every kind, even one the manifest does not use, so callers compile
    // whatever it holds; the source writer supplies a matching definition in both cases.
    for (const KindInfo& kind : kKinds)
        out << kind.mResult << " Get" << kind.mStem << "ById(int id);\n";
    out << "\n// An image's placement on a 1200-line screen; 0 for an id without one.\n"
        << "int GetImageOffsetXById(int id);\n"
        << "int GetImageOffsetYById(int id);\n\n"
        << "// The id of a resource name; -1 when the table has none.\n"
        << "int GetResourceIdByName(const std::string& name);\n"
        << "int GetResourceIdByName(const char* name);\n\n"
        << "} // namespace " << names.mNamespace << "\n";
    return out.str();
}

// The order of the pieces matters, since generated code can use only what stands above it: the
// entry and name arrays, then the variables, the helpers that use them, the group lists, and last
// the public functions outside the unnamed namespace.
std::string WriteTableSource(const ResourceTable& table, const TableNames& names) {
    const std::array<int, 6> counts = CountKinds(table);
    const size_t total = table.mEntries.size();
    std::ostringstream out;
    out << "// Written by tools/restable from " << names.mManifestName << ". Edit the manifest, not this file.\n\n"
        << "#include \"" << names.mInclude << "\"\n\n"
        << "#include \"resources/ResourceManager.h\"\n\n"
        << "#include <algorithm>\n#include <array>\n#include <cstring>\n#include <span>\n\n"
        << "namespace " << names.mNamespace << " {\n\n"
        << "namespace {\n\n"
        << "struct ResourceEntry {\n"
        << "    const char* mName;\n"
        << "    Gliv::ResType mType;\n"
        << "    // Index into the variables of its kind.\n"
        << "    int mSlot;\n"
        << "    int mX;\n"
        << "    int mY;\n"
        << "};\n\n"
        << "// In ResourceId order.\n"
        << "constexpr std::array<ResourceEntry, " << total << "> kResources = {{\n";
    // Next free slot of each kind, advanced as entries are printed. Image A, sound B and image C
    // get slots 0, 0 and 1. Each kind ends at its value in counts, so every slot fits the array
    // defined for it below.
    std::array<int, 6> slots{};
    for (const TableEntry& entry : table.mEntries) {
        out << "    {" << Quoted(entry.mName) << ", Gliv::ResType_" << kKinds[entry.mType].mStem << ", "
            << slots[entry.mType]++ << ", " << entry.mX << ", " << entry.mY << "},\n";
    }
    out << "}};\n\n";

    std::vector<int> byName(total);
    for (size_t i = 0; i < total; ++i)
        byName[i] = static_cast<int>(i);
    // std::string compares bytes as unsigned values, just as strcmp does in the generated lookup.
    // The binary search works only while the two orders agree. With LOGO = 0 and CLICK = 1 the
    // result is 1, 0.
    std::sort(byName.begin(), byName.end(),
              [&](int a, int b) { return table.mEntries[a].mName < table.mEntries[b].mName; });
    out << "// Ids in byte order of their names, for the name lookup.\n"
        << "constexpr std::array<int, " << total << "> kIdsByName = {{\n";
    for (int id : byName)
        out << "    " << table.mEntries[id].mName << ",\n";
    out << "}};\n\n";

    // Empty braces would set sounds to 0, which a caller could take for a loaded sound; -1 is the
    // value for none. Without sounds nothing would call the helper, so it is left out.
    if (counts[ResType_Sound] > 0) {
        out << "template <std::size_t N>\n"
            << "constexpr std::array<int, N> UnloadedSounds() {\n"
            << "    std::array<int, N> sounds{};\n"
            << "    sounds.fill(-1);\n"
            << "    return sounds;\n"
            << "}\n\n";
    }
    out << "// The variables the manager writes loads and unloads into.\n";
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        const KindInfo& kind = kKinds[type];
        // The switch cases and getters further down make the same test, so no generated line names
        // an array that was not defined.
        if (counts[type] == 0)
            continue;
        if (type == ResType_Sound)
            out << "std::array<int, " << counts[type] << "> gSounds = UnloadedSounds<" << counts[type] << ">();\n";
        else
            out << "std::array<" << kind.mResult << ", " << counts[type] << "> " << kind.mVariables << "{};\n";
    }
    // FindEntry checks the range before it indexes, and the kind before a slot is used: slot 5 of
    // a sound may lie beyond the end of the image array. BindGroup stops at the first record that
    // throws, so after a false the earlier records of the group stay bound and the later ones are
    // not.
    out << "\n"
        << "const ResourceEntry* FindEntry(int id, Gliv::ResType type) {\n"
        << "    if (id < 0 || id >= RESOURCE_ID_COUNT || kResources[id].mType != type)\n"
        << "        return nullptr;\n"
        << "    return &kResources[id];\n"
        << "}\n\n"
        << "// Binds one record to its variable and fetches its loaded object; throws\n"
        << "// ResourceManagerException when the record has none.\n"
        << "void BindResource(Gliv::ResourceManager* manager, const ResourceEntry& entry) {\n"
        << "    const char* name = entry.mName;\n"
        << "    switch (entry.mType) {\n";
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        const KindInfo& kind = kKinds[type];
        if (counts[type] == 0)
            continue;
        // The manager is given the address of an array element, which stays valid because the
        // arrays have static storage and never grow. Binding comes before the fetch, so it has
        // already been made if the fetch throws.
        out << "    case Gliv::ResType_" << kind.mStem << ":\n"
            << "        manager->BindVariable(name, &" << kind.mVariables << "[entry.mSlot]);\n"
            << "        " << kind.mVariables << "[entry.mSlot] = manager->" << kind.mFetch << ";\n"
            << "        break;\n";
    }
    out << "    default:\n"
        << "        break;\n"
        << "    }\n"
        << "}\n\n"
        << "bool BindGroup(Gliv::ResourceManager* manager, std::span<const int> ids) {\n"
        << "    if (!manager)\n"
        << "        return false;\n"
        << "    try {\n"
        << "        for (int id : ids)\n"
        << "            BindResource(manager, kResources[id]);\n"
        << "    } catch (const Gliv::ResourceManagerException&) {\n"
        << "        return false;\n"
        << "    }\n"
        << "    return true;\n"
        << "}\n\n";
    for (const TableGroup& group : table.mGroups) {
        // The list holds enumerator names instead of numbers, and converts to the span that
        // BindGroup takes.
        out << "constexpr std::array<int, " << group.mEntries.size() << "> k" << group.mName << "Resources = {{\n";
        for (int id : group.mEntries)
            out << "    " << table.mEntries[id].mName << ",\n";
        out << "}};\n\n";
    }
    out << "} // namespace\n\n";

    for (const TableGroup& group : table.mGroups) {
        out << "bool Bind" << group.mName << "Resources(Gliv::ResourceManager* manager) {\n"
            << "    return BindGroup(manager, k" << group.mName << "Resources);\n"
            << "}\n\n";
    }
    // The range is checked here because BindGroup indexes kResources without a check. Passing an
    // array of one id reuses its handling of a null manager and of exceptions.
    out << "bool BindResourceById(Gliv::ResourceManager* manager, int id) {\n"
        << "    if (id < 0 || id >= " << kCountName << ")\n"
        << "        return false;\n"
        << "    const int ids[1] = {id};\n"
        << "    return BindGroup(manager, ids);\n"
        << "}\n\n";
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        const KindInfo& kind = kKinds[type];
        // The header declares this getter regardless, so it needs a definition for callers to
        // link. Its parameter has no name because it is not used.
        if (counts[type] == 0) {
            out << "// The manifest declares none of this kind.\n"
                << kind.mResult << " Get" << kind.mStem << "ById(int) {\n"
                << "    return " << kind.mNone << ";\n"
                << "}\n\n";
            continue;
        }
        out << kind.mResult << " Get" << kind.mStem << "ById(int id) {\n"
            << "    const ResourceEntry* entry = FindEntry(id, Gliv::ResType_" << kind.mStem << ");\n"
            << "    return entry ? " << kind.mVariables << "[entry->mSlot] : " << kind.mNone << ";\n"
            << "}\n\n";
    }
    // In the name lookup, lower_bound stops at the first name not below the key, so an equality
    // test must follow: DOG among CLICK and LOGO stops at LOGO and gives -1. The std::string
    // overload refuses an embedded NUL because c_str() would end there, and "LOGO" followed by a
    // NUL and more text would match LOGO.
    out << "int GetImageOffsetXById(int id) {\n"
        << "    const ResourceEntry* entry = FindEntry(id, Gliv::ResType_Image);\n"
        << "    return entry ? entry->mX : 0;\n"
        << "}\n\n"
        << "int GetImageOffsetYById(int id) {\n"
        << "    const ResourceEntry* entry = FindEntry(id, Gliv::ResType_Image);\n"
        << "    return entry ? entry->mY : 0;\n"
        << "}\n\n"
        << "int GetResourceIdByName(const char* name) {\n"
        << "    if (!name)\n"
        << "        return -1;\n"
        << "    const auto found = std::lower_bound(kIdsByName.begin(), kIdsByName.end(), name,\n"
        << "        [](int id, const char* key) { return std::strcmp(kResources[id].mName, key) < 0; });\n"
        << "    if (found == kIdsByName.end() || std::strcmp(kResources[*found].mName, name) != 0)\n"
        << "        return -1;\n"
        << "    return *found;\n"
        << "}\n\n"
        << "int GetResourceIdByName(const std::string& name) {\n"
        << "    // No name of the table holds a NUL.\n"
        << "    if (name.find('\\0') != std::string::npos)\n"
        << "        return -1;\n"
        << "    return GetResourceIdByName(name.c_str());\n"
        << "}\n\n"
        << "} // namespace " << names.mNamespace << "\n";
    return out.str();
}

} // namespace Gliv::ResTable
