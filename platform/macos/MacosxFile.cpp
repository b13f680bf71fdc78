/*
 * Reads a file through a single reused request block, so at most one read runs at a time. Unless
 * the file is direct, the constructor submits the whole-file read, which Update then finishes on
 * behalf of IsLoaded, HasError and ReadAll. Read and GetStatus do the same for pieces taken at the
 * current position. Both paths end in Collect, and mInFlight tells whether the block is still in
 * use. No callback is involved: state advances only when a caller polls or waits.
 */
#include "platform/macos/MacosxFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace Gliv {

MacosxFile::MacosxFile(const std::string& path, unsigned char* buffer, size_t bufferLength, int64_t fileSize,
                       bool ownsBuffer, bool direct)
    : mOwnsBuffer(ownsBuffer), mBuffer(buffer), mFileSize(fileSize) {
    mRequest.aio_fildes = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A direct file leaves here with its descriptor open, ready for Read, which clears the error.
    if (mRequest.aio_fildes == -1 || direct) {
        mError = true;
        return;
    }
    if (mFileSize < 0 || !mBuffer || static_cast<uint64_t>(mFileSize) > bufferLength) {
        mError = true;
        return;
    }
    mRequest.aio_offset = 0;
    mRequest.aio_nbytes = static_cast<size_t>(mFileSize);
    mRequest.aio_buf = GetData();
    mRequest.aio_sigevent.sigev_notify = SIGEV_NONE;
    if (aio_read(&mRequest) != 0) {
        mError = true;
        return;
    }
    mInFlight = true;
    mWholeRead = true;
}

MacosxFile::~MacosxFile() {
    if (mInFlight) {
        // Cancelling may not stop a read already under way, so the wait must still follow before
        // the buffer is freed.
        if (mRequest.aio_fildes != -1)
            aio_cancel(mRequest.aio_fildes, &mRequest);
        WaitForRequest();
        aio_return(&mRequest);
    }
    if (mRequest.aio_fildes != -1)
        close(mRequest.aio_fildes);
    if (mOwnsBuffer)
        std::free(mBuffer);
}

void MacosxFile::WaitForRequest() {
    const aiocb* requests[1] = {&mRequest};
    // aio_suspend can return early, for example on a signal, so the state is checked again each
    // time.
    while (aio_error(&mRequest) == EINPROGRESS)
        aio_suspend(requests, 1, nullptr);
}

bool MacosxFile::Collect(int* errorCode, ssize_t* byteCount) {
    const int code = aio_error(&mRequest);
    if (code == EINPROGRESS)
        return false;
    *byteCount = aio_return(&mRequest);
    *errorCode = code;
    // aio_return may be called only once per request; clearing the flag prevents a second call.
    mInFlight = false;
    return true;
}

bool MacosxFile::IsLoaded() {
    if (mDone)
        return true;
    if (mError)
        return false;
    Update();
    return mDone;
}

bool MacosxFile::HasError() {
    if (mDone)
        return mError;
    if (mError)
        return true;
    Update();
    return mError;
}

void MacosxFile::Update() {
    if (!mInFlight || !mWholeRead)
        return;
    int code = 0;
    ssize_t byteCount = 0;
    if (!Collect(&code, &byteCount))
        return;
    mWholeRead = false;
    // A file that shrank since its size was taken comes up short.
    if (code == 0 && byteCount == mFileSize)
        mDone = true;
    else
        mError = true;
}

bool MacosxFile::ReadAll() {
    // Ends after one collected result, because Update clears both flags. A piece started by Read
    // is not waited for.
    while (mInFlight && mWholeRead) {
        WaitForRequest();
        Update();
    }
    return mDone && !mError;
}

unsigned char* MacosxFile::GetData() {
    return mBuffer;
}

int64_t MacosxFile::GetSize() {
    return mFileSize;
}

void MacosxFile::Close() {
    // The system may still be reading through the descriptor.
    if (mInFlight)
        WaitForRequest();
    if (mRequest.aio_fildes != -1)
        close(mRequest.aio_fildes);
    mRequest.aio_fildes = -1;
}

void MacosxFile::Seek(uint64_t position) {
    if (GetStatus() == 1)
        return;
    mPosition = position;
}

bool MacosxFile::Read(void* destination, uint64_t count) {
    if (GetStatus() == 1)
        return false;
    // The request block is still in use by the whole-file read.
    if (mInFlight) {
        Update();
        if (mInFlight)
            return false;
    }
    mError = false;
    mPendingLength = count;
    if (count == 0)
        return true;

    // Saved because resetting the block would wipe it.
    const int descriptor = mRequest.aio_fildes;
    mRequest = aiocb{};
    mRequest.aio_fildes = descriptor;
    mRequest.aio_nbytes = static_cast<size_t>(count);
    mRequest.aio_offset = static_cast<off_t>(mPosition);
    mRequest.aio_buf = destination;
    mRequest.aio_sigevent.sigev_notify = SIGEV_NONE;
    while (aio_read(&mRequest) != 0) {
        // EAGAIN means the system has no room for another request now, so it is retried after a
        // millisecond.
        if (errno != EAGAIN) {
            mError = true;
            return false;
        }
        usleep(1000);
    }
    mInFlight = true;
    // Advances on acceptance, not completion: after 2048 bytes from 0, the next Read starts at
    // 2048 without a Seek.
    mPosition += count;
    return true;
}

// Returns 0 when idle or finished, 1 while running and 2 after a failure, which stays until the
// next Read.
int MacosxFile::GetStatus() {
    if (mPendingLength == 0)
        return 0;
    if (mError)
        return 2;
    if (!mInFlight)
        return 0;
    int code = 0;
    ssize_t byteCount = 0;
    if (!Collect(&code, &byteCount))
        return 1;
    if (code != 0) {
        mError = true;
        return 2;
    }
    mPendingLength = 0;
    return 0;
}

int64_t MacosxFile::GetBlockSize() {
    return 2048;
}

} // namespace Gliv
