// The resource manifest reader over arbitrary input: read, read again over
// the records held, and walk what was registered.

#include "fuzz/FuzzInputFiles.h"
#include "resources/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::ResourceManager manager(nullptr);
    manager.mSourceArtRes = 1200;
    manager.mArtRes = 768;
    const bool read = manager.ReadManifest("properties/resources.xml");
    // Success and a recorded error must exclude each other, and the XML parser must be gone
    // whichever way the read ended.
    if (read == manager.HadError() || manager.mXMLParser != nullptr)
        __builtin_trap();
    // The result is ignored. The walk below checks what both reads left behind.
    manager.RereadManifest("properties/resources.xml");

    size_t grouped = 0;
    for (const auto& [name, group] : manager.mResGroupMap) {
        for (Gliv::BaseRes* res : group) {
            // Looking up a record's type and id must lead back to that same record, so a duplicate
            // or stale entry in a group traps.
            if (manager.FindResource(res->mType, res->mId) != res)
                __builtin_trap();
            ++grouped;
        }
        // The loop still refers to this group inside mResGroupMap, so these calls must not erase
        // it.
        manager.StartLoadResources(name);
        std::string dump;
        manager.DumpCurResGroup(&dump);
        manager.GetNumResources(name);
    }
    // The manager's own total must equal the number of records the walk met.
    if (grouped != static_cast<size_t>(manager.GetNumResources("")))
        __builtin_trap();
    return 0;
}
