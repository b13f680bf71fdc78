#pragma once

// Builds archives for the data layer: header, directory, then the members'
// bytes in directory order, the whole file XORed with an optional key.

#include <cstdint>
#include <string>
#include <vector>

namespace Gliv {

class PakWriter {
public:
    // 0 stores the archive plain.
    void SetScrambleKey(uint8_t key);
    // The name as it will be stored, with either slash. False for a name the
    // reader would never serve (empty, over 255 bytes, absolute or holding a
    // ".." segment), a time before 1970, or an archive that would reach 2 GiB.
    bool AddMember(const std::string& name, std::vector<uint8_t> data, int64_t unixTime);
    // Every regular file below the folder, named by its path relative to it
    // with '/' separators, in name order, stamped with its modification time.
    bool AddFolder(const std::string& folder);

    std::vector<uint8_t> Build() const;
    // Written whole to a temporary file beside the path, then renamed over it.
    bool WriteFile(const std::string& path) const;

private:
    struct Member {
        std::string mName;
        std::vector<uint8_t> mData;
        uint64_t mFileTime;
    };

    std::vector<Member> mMembers;
    int64_t mArchiveSize = 9;
    uint8_t mScrambleKey = 0;
};

} // namespace Gliv
