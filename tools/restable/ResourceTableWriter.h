#pragma once

// Turns the resource manifest into the game's resource table: one id per
// resource, typed getters, the name lookup, the images' placements and one
// Bind<Group>Resources function per group, written as C++.

#include "resources/ResourceRecords.h"

#include <string>
#include <vector>

namespace Gliv::ResTable {

struct TableEntry {
    // The record's id, which is also the C++ name of its ResourceId.
    std::string mName;
    ResType mType = ResType_Image;
    // Images only: the "x" and "y" placement in 1200-line units.
    int mX = 0;
    int mY = 0;
};

struct TableGroup {
    // As the group's first section spells it (group names ignore letter case).
    std::string mName;
    // Indices into ResourceTable::mEntries, in document order.
    std::vector<int> mEntries;
};

struct ResourceTable {
    // In document order; the index is the ResourceId.
    std::vector<TableEntry> mEntries;
    std::vector<TableGroup> mGroups;
};

// Reads a manifest with the game's own manifest reader, so that the table
// refuses what start-up would refuse; also refuses ids that cannot be C++
// names, one id used by two kinds, group names that cannot name a function,
// and a manifest without resources. False with the reason in *error.
bool ReadResourceTable(const std::string& manifestPath, ResourceTable* table, std::string* error);

struct TableNames {
    // How the source includes the header.
    std::string mInclude;
    // The namespace the table's names live in.
    std::string mNamespace = "Gliv";
    // Named in the files' opening comment.
    std::string mManifestName;
};

std::string WriteTableHeader(const ResourceTable& table, const TableNames& names);
std::string WriteTableSource(const ResourceTable& table, const TableNames& names);

} // namespace Gliv::ResTable
