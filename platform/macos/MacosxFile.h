#pragma once

// A disk file read with POSIX asynchronous I/O: the whole file into a buffer
// at once, or (direct files) piece by piece on request.

#include "foundation/IFileDriver.h"

#include <aio.h>

namespace Gliv {

class MacosxFile final : public IFile {
public:
    // Opens path read-only. Unless direct, the read of fileSize bytes into
    // buffer is submitted at once; a direct file starts out reporting its
    // whole-file read as failed, since it never makes one.
    MacosxFile(const std::string& path, unsigned char* buffer, size_t bufferLength, int64_t fileSize,
               bool ownsBuffer, bool direct);
    // Waits for a read still in flight before the buffer and descriptor go.
    ~MacosxFile() override;
    MacosxFile(const MacosxFile&) = delete;
    MacosxFile& operator=(const MacosxFile&) = delete;

    bool IsLoaded() override;
    bool HasError() override;
    void Update() override;
    bool ReadAll() override;
    unsigned char* GetData() override;
    int64_t GetSize() override;
    void Close() override;
    void Seek(uint64_t position) override;
    bool Read(void* destination, uint64_t count) override;
    int GetStatus() override;
    int64_t GetBlockSize() override;

private:
    void WaitForRequest();
    // Collects a finished request; false while it is still running.
    bool Collect(int* errorCode, ssize_t* byteCount);

    bool mOwnsBuffer;
    unsigned char* mBuffer;
    int64_t mFileSize;
    bool mDone = false;
    bool mError = false;
    aiocb mRequest{};
    uint64_t mPosition = 0;
    uint64_t mPendingLength = 0;
    // The request was accepted and its result not yet collected.
    bool mInFlight = false;
    // The request in flight is the whole-file read.
    bool mWholeRead = false;
};

} // namespace Gliv
