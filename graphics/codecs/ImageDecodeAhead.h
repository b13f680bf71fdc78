#pragma once

// Image files decoded on a few threads of their own before the loader asks
// for them: the loader names the files it will load, in order, and later
// takes each picture where it would have decoded it. A picture is what
// GetImage(name, settings) gives, whichever thread made it; nothing reaches
// the display from here.

#include "graphics/codecs/ImageLib.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Gliv::ImageLib {

class DecodeAhead {
public:
    // No thread starts before the first request.
    explicit DecodeAhead(int threadCount);
    // Waits for the decodes under way; the queued ones are dropped.
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Queues the file behind the earlier requests; a second request of the
    // same file and settings adds nothing.
    void Request(const std::string& name, const DecodeSettings& settings);
    // False when the file was not requested with these settings (the caller
    // decodes it itself). Else the picture (null when the file cannot be
    // read) and the request is gone: one still queued is decoded on the
    // calling thread, one under way is waited for.
    bool Take(const std::string& name, const DecodeSettings& settings, std::unique_ptr<Image>* image);
    // Forgets every request and picture not taken.
    void DropAll();

    // A few threads, leaving room for the loader and the display.
    static int DefaultThreadCount();

private:
    enum class State { Queued, Running, Done };
    struct Job {
        std::string mName;
        DecodeSettings mSettings;
        State mState = State::Queued;
        // Dropped while running: the worker throws the picture away.
        bool mDropped = false;
        // A Take waits for it: it stays until that Take removes it.
        bool mAwaited = false;
        std::unique_ptr<Image> mImage;
    };
    using JobList = std::list<Job>;

    void WorkerMain();
    JobList::iterator FindLocked(const std::string& name, const DecodeSettings& settings);

    const int mThreadCount;
    std::mutex mLock;
    std::condition_variable mWorkReady;
    std::condition_variable mJobDone;
    // In request order; workers take the first queued job.
    JobList mJobs;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

} // namespace Gliv::ImageLib
