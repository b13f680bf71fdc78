/*
 * Gathers members in memory and turns them into one archive image. AddFolder feeds AddMember,
 * which checks each member and adds its share to a running archive size, so Build can reserve the
 * exact length before it appends directory and data. WriteFile builds the image and swaps it into
 * place. Scrambling happens in Build, so the key may be set before or after the members are added.
 */
#include "tools/pak/PakWriter.h"

#include "foundation/PathUtils.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace Gliv {

namespace {

constexpr uint32_t kPakMagic = 0xBAC04AC0u;
constexpr uint8_t kEndEntryFlag = 0x80;
constexpr size_t kMaxNameLength = 255;
// File times are 100-nanosecond ticks counted from 1601, so Unix time 1 is stored as
// 116444736010000000.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;
constexpr uint64_t kFileTicksPerSecond = 10000000ull;
// Fixed part of a directory entry: flags, name length, size, file time.
constexpr int64_t kEntryOverhead = 1 + 1 + 4 + 8;

void PutLittleEndian(std::vector<uint8_t>* out, uint64_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i)
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

} // namespace

void PakWriter::SetScrambleKey(uint8_t key) {
    mScrambleKey = key;
}

bool PakWriter::AddMember(const std::string& name, std::vector<uint8_t> data, int64_t unixTime) {
    if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos ||
        !IsConfinedPath(name))
        return false;
    // The limit is found by division, so the multiplication further down cannot wrap.
    if (unixTime < 0 || static_cast<uint64_t>(unixTime) > (UINT64_MAX - kFileTimeOf1970) / kFileTicksPerSecond)
        return false;
    // Summed in 64 bits so that a total past INT_MAX is seen and refused. A 5-byte name with 100
    // bytes of data takes an empty archive from 9 to 128. The writer's fields change only after
    // this last check, so a refused member leaves no trace.
    const int64_t grown = mArchiveSize + kEntryOverhead + static_cast<int64_t>(name.size()) +
                          static_cast<int64_t>(data.size());
    if (grown > INT_MAX)
        return false;
    mArchiveSize = grown;
    mMembers.push_back({name, std::move(data), static_cast<uint64_t>(unixTime) * kFileTicksPerSecond + kFileTimeOf1970});
    return true;
}

bool PakWriter::AddFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path root(folder);
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file(error))
            files.push_back(it->path());
    }
    if (error)
        return false;
    std::vector<std::pair<std::string, fs::path>> named;
    for (const fs::path& file : files)
        named.emplace_back(file.lexically_relative(root).generic_string(), file);
    // The walk has no fixed order; sorting by name bytes makes the archive repeatable, with "Zoo"
    // ahead of "art".
    std::sort(named.begin(), named.end());
    for (const auto& [name, path] : named) {
        std::vector<uint8_t> bytes;
        struct stat status;
        if (stat(path.c_str(), &status) != 0 || !ReadWholeFile(path, &bytes))
            return false;
        // A failure here or above leaves the members already added in the writer.
        if (!AddMember(name, std::move(bytes), status.st_mtime))
            return false;
    }
    return true;
}

std::vector<uint8_t> PakWriter::Build() const {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(mArchiveSize));
    PutLittleEndian(&out, kPakMagic, 4);
    PutLittleEndian(&out, 0, 4);
    for (const Member& member : mMembers) {
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(member.mName.size()));
        out.insert(out.end(), member.mName.begin(), member.mName.end());
        PutLittleEndian(&out, member.mData.size(), 4);
        PutLittleEndian(&out, member.mFileTime, 8);
    }
    // Entries hold no offsets: a member's data begins where the sizes before it end, so both loops
    // must run in the same order.
    out.push_back(kEndEntryFlag);
    for (const Member& member : mMembers)
        out.insert(out.end(), member.mData.begin(), member.mData.end());
    if (mScrambleKey != 0) {
        for (uint8_t& byte : out)
            byte ^= mScrambleKey;
    }
    return out;
}

bool PakWriter::WriteFile(const std::string& path) const {
    const std::vector<uint8_t> bytes = Build();
    const std::string temporary = path + ".tmp";
    std::FILE* stream = std::fopen(temporary.c_str(), "wb");
    if (!stream)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // Each call stands left of "written" so that it runs even after an earlier failure; fclose
    // must, to release the stream.
    written = std::fflush(stream) == 0 && written;
    // The bytes are synced before the rename, so the final name does not come to point at data
    // still unwritten.
    written = fsync(fileno(stream)) == 0 && written;
    written = std::fclose(stream) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Gliv
