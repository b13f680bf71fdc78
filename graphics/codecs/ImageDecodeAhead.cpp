/*
 * Runs GetImage for requested files on worker threads that share one job list under mLock. Request
 * appends a queued job and signals mWorkReady; a worker marks it running, decodes with the lock
 * released, then stores the picture and signals mJobDone. Take removes the matching job, whatever
 * its state, and hands over its picture. Two flags on the job settle who erases it when DropAll or
 * Take meets a decode under way.
 */
#include "graphics/codecs/ImageDecodeAhead.h"

#include <algorithm>

namespace Gliv::ImageLib {

DecodeAhead::DecodeAhead(int threadCount) : mThreadCount(std::max(threadCount, 1)) {}

DecodeAhead::~DecodeAhead() {
    {
        // Set under the lock, so that a worker cannot test the flag, miss the notification and
        // then sleep for good, which would hang the join.
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    mWorkReady.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

int DecodeAhead::DefaultThreadCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may give 0 when the count is unknown, and 0 - 2 is raised to 1. Four
    // cores give 2 threads, sixteen give 6.
    return std::clamp(cores - 2, 1, 6);
}

DecodeAhead::JobList::iterator DecodeAhead::FindLocked(const std::string& name, const DecodeSettings& settings) {
    return std::find_if(mJobs.begin(), mJobs.end(), [&](const Job& job) {
        // The end of a dropped or awaited job is already settled, so a new request for the same
        // file gets a job of its own.
        return !job.mDropped && !job.mAwaited && job.mName == name && job.mSettings == settings;
    });
}

void DecodeAhead::Request(const std::string& name, const DecodeSettings& settings) {
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mStopping || FindLocked(name, settings) != mJobs.end())
            return;
        Job& job = mJobs.emplace_back();
        job.mName = name;
        job.mSettings = settings;
        if (mThreads.empty()) {
            for (int i = 0; i < mThreadCount; ++i)
                mThreads.emplace_back(&DecodeAhead::WorkerMain, this);
        }
    }
    mWorkReady.notify_one();
}

bool DecodeAhead::Take(const std::string& name, const DecodeSettings& settings, std::unique_ptr<Image>* image) {
    std::unique_lock<std::mutex> lock(mLock);
    auto job = FindLocked(name, settings);
    if (job == mJobs.end())
        return false;
    if (job->mState == State::Queued) {
        mJobs.erase(job);
        lock.unlock();
        *image = GetImage(name, settings);
        return true;
    }
    // The list's nodes stay put while others come and go.
    job->mAwaited = true;
    mJobDone.wait(lock, [&] { return job->mState == State::Done; });
    *image = std::move(job->mImage);
    mJobs.erase(job);
    return true;
}

void DecodeAhead::DropAll() {
    std::lock_guard<std::mutex> lock(mLock);
    for (auto job = mJobs.begin(); job != mJobs.end();) {
        if (job->mAwaited) {
            ++job;
        } else if (job->mState == State::Running) {
            job->mDropped = true;
            ++job;
        } else {
            job = mJobs.erase(job);
        }
    }
}

void DecodeAhead::WorkerMain() {
    std::unique_lock<std::mutex> lock(mLock);
    for (;;) {
        JobList::iterator job;
        mWorkReady.wait(lock, [&] {
            if (mStopping)
                return true;
            job = std::find_if(mJobs.begin(), mJobs.end(), [](const Job& j) { return j.mState == State::Queued; });
            return job != mJobs.end();
        });
        if (mStopping)
            return;
        job->mState = State::Running;
        const std::string name = job->mName;
        const DecodeSettings settings = job->mSettings;
        lock.unlock();
        std::unique_ptr<Image> image = GetImage(name, settings);
        lock.lock();
        // The iterator is still valid after the unlocked decode: DropAll only marks a running job,
        // and Take waits for Done before it erases.
        if (job->mDropped) {
            mJobs.erase(job);
            continue;
        }
        job->mImage = std::move(image);
        job->mState = State::Done;
        mJobDone.notify_all();
    }
}

} // namespace Gliv::ImageLib
