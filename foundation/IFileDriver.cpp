/*
 * Keeps the process-wide driver pointer and supplies the default methods of IFileDriver. The
 * wide-path overloads narrow their paths and call the virtual of the same name that takes narrow
 * ones, so a platform driver needs to implement only the narrow forms. Memory mapping and moving
 * are optional and report failure unless overridden.
 */
#include "foundation/IFileDriver.h"

#include "foundation/StringUtils.h"

namespace Gliv {

namespace {
// Not synchronised: the driver must not be replaced while another thread may be fetching it.
IFileDriver* gFileDriver = nullptr;
}

IFileDriver* GetFileDriver() {
    return gFileDriver;
}

void SetFileDriver(IFileDriver* driver) {
    gFileDriver = driver;
}

// The path is narrowed, fixed and widened again, so a character above 0xFF does not come back as
// it was.
std::wstring IFileDriver::FixPath(const std::wstring& path) {
    return StringToWString(FixPath(WStringToString(path)));
}

IFile* IFileDriver::CreateFile(const std::wstring& path) {
    return CreateFile(WStringToString(path));
}

IFile* IFileDriver::CreateFileWithBuffer(const std::wstring& path, unsigned char* buffer, size_t length) {
    return CreateFileWithBuffer(WStringToString(path), buffer, length);
}

IFile* IFileDriver::CreateFileDirect(const std::wstring& path) {
    return CreateFileDirect(WStringToString(path));
}

// A driver that adds mapping overrides this together with the narrow CreateFileMemoryMapped; the
// wide overload then follows by itself.
bool IFileDriver::SupportsMemoryMappedFiles() {
    return false;
}

IFile* IFileDriver::CreateFileMemoryMapped(const std::string&) {
    return nullptr;
}

IFile* IFileDriver::CreateFileMemoryMapped(const std::wstring& path) {
    return CreateFileMemoryMapped(WStringToString(path));
}

int64_t IFileDriver::GetFileSize(const std::wstring& path) {
    return GetFileSize(WStringToString(path));
}

int64_t IFileDriver::GetFileTime(const std::wstring& path) {
    return GetFileTime(WStringToString(path));
}

bool IFileDriver::FileExists(const std::wstring& path, bool* isFolder) {
    return FileExists(WStringToString(path), isFolder);
}

bool IFileDriver::MakeFolders(const std::wstring& path) {
    return MakeFolders(WStringToString(path));
}

bool IFileDriver::DeleteTree(const std::wstring& path) {
    return DeleteTree(WStringToString(path));
}

bool IFileDriver::DeleteFile(const std::wstring& path) {
    return DeleteFile(WStringToString(path));
}

// Touches no file; a driver that can move files overrides this one, and the wide overload reaches
// it.
bool IFileDriver::MoveFile(const std::string&, const std::string&) {
    return false;
}

bool IFileDriver::MoveFile(const std::wstring& from, const std::wstring& to) {
    return MoveFile(WStringToString(from), WStringToString(to));
}

IFileSearch* IFileDriver::FileSearchStart(const std::wstring& pattern, FileSearchInfo* info) {
    return FileSearchStart(WStringToString(pattern), info);
}

} // namespace Gliv
