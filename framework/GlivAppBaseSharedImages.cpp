/*
 * Keeps the shared images in one map keyed by name and variant, and the set of PIEffect pointers,
 * both under mAppLock. A name with a bar goes to the resource manager first and bypasses the map
 * when the id is known there. The first GetSharedImage call for a key inserts the entry and loads
 * the image; other callers wait until its loading flag clears. Purging removes entries with a
 * reference count of zero, while DeleteSharedImages empties the map whatever the counts are.
 */
#include "framework/GlivAppBase.h"

#include "foundation/StringUtils.h"
#include "graphics/DeviceImage.h"
#include "resources/ResourceManager.h"

#include <ctime>

namespace Gliv {

namespace {

using SharedImageKey = std::pair<std::string, std::string>;

// Upper case on both parts makes lookups ignore case: "hero" and "Hero" share one entry.
SharedImageKey MakeKey(const std::string& name, const std::string& variant)
{
    return {StringToUpper(name), StringToUpper(variant)};
}

// Waits on the application's shared-image condition for at most 20 ms.
void WaitBriefly(Condition& condition)
{
    pthread_mutex_lock(&condition.m_mutex);
    // A flag already set means the broadcast came before this wait, so there is nothing to sleep
    // for.
    if (condition.m_set == 0) {
        timespec until;
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += 20'000'000;
        // The nanoseconds must stay below one billion: 990,000,000 plus 20,000,000 becomes
        // 10,000,000 and one more second.
        if (until.tv_nsec >= 1'000'000'000) {
            until.tv_nsec -= 1'000'000'000;
            ++until.tv_sec;
        }
        pthread_cond_timedwait(&condition.m_condition, &condition.m_mutex, &until);
    }
    // The first waiter through clears the flag for the rest; the time limit brings those back to
    // their own check of mLoading.
    condition.m_set = 0;
    pthread_mutex_unlock(&condition.m_mutex);
}

// A name "file|id" stands for the image resource id when the manager knows
// it; otherwise for the file part alone.
bool ResolveResourceImage(ResourceManager* manager, std::string& name, SharedImageRef& resolved)
{
    const size_t bar = name.find('|');
    if (bar == std::string::npos)
        return false;
    if (manager) {
        const ResourceRef resource = manager->GetImageRef(name.substr(bar + 1));
        if (resource.HasResource()) {
            resolved = resource.GetSharedImageRef();
            return true;
        }
    }
    name.erase(bar);
    return false;
}

} // namespace

SharedImageRef GlivAppBase::FindSharedImage(const std::string& name, const std::string& variant)
{
    std::string fileName = name;
    SharedImageRef result;
    if (ResolveResourceImage(mResourceManager, fileName, result))
        return result;
    AutoCrit lock(mAppLock);
    const auto found = mSharedImages.find(MakeKey(fileName, variant));
    if (found != mSharedImages.end())
        result = &found->second;
    return result;
}

// The map takes ownership of the image and deletes the one it replaces. The name is used whole
// here, with no split at a bar.
SharedImageRef GlivAppBase::SetSharedImage(const std::string& name, const std::string& variant, DeviceImage* image,
                                           bool* isNew)
{
    AutoCrit lock(mAppLock);
    const auto [entry, inserted] = mSharedImages.try_emplace(MakeKey(name, variant));
    SharedImageRef result(&entry->second);
    if (isNew)
        *isNew = inserted;
    // Passing the pointer already stored must not delete it, since the entry would then hold a
    // dead image.
    if (entry->second.mImage != image) {
        delete entry->second.mImage;
        entry->second.mImage = image;
    }
    return result;
}

SharedImageRef GlivAppBase::GetSharedImage(const std::string& name, const std::string& variant, bool* isNew,
                                           bool allowTriReps)
{
    std::string fileName = name;
    SharedImageRef result;
    if (ResolveResourceImage(mResourceManager, fileName, result))
        return result;

    bool inserted = false;
    SharedImage* entry = nullptr;
    {
        // The reference is taken and mLoading set before the lock is released, so another caller
        // that finds the entry also finds it marked as loading.
        AutoCrit lock(mAppLock);
        const auto emplaced = mSharedImages.try_emplace(MakeKey(fileName, variant));
        entry = &emplaced.first->second;
        inserted = emplaced.second;
        result = entry;
        if (inserted)
            entry->mLoading = true;
    }
    if (isNew)
        *isNew = inserted;

    // Only the inserting caller loads, and it does so outside mAppLock, so lookups of other images
    // need not wait for a decode.
    if (inserted) {
        DeviceImage* image = nullptr;
        // A name starting with '!' gets a fresh image, and no file is read.
        if (!fileName.empty() && fileName[0] == '!') {
            image = new DeviceImage(static_cast<IGraphicsApp*>(this));
            if (!allowTriReps)
                image->mFlags |= ImageFlag_NoTriRep;
        } else {
            image = GetImage(fileName, false, allowTriReps);
        }
        // The image is stored before the flag clears because waiters return once the flag is down.
        // A failed load stores null, and later calls get that entry without another try.
        entry->mImage = image;
        entry->mLoading = false;
        pthread_mutex_lock(&mSharedImageCond.m_mutex);
        mSharedImageCond.m_set = 1;
        pthread_cond_broadcast(&mSharedImageCond.m_condition);
        pthread_mutex_unlock(&mSharedImageCond.m_mutex);
    } else {
        while (entry->mLoading)
            WaitBriefly(mSharedImageCond);
    }
    return result;
}

void GlivAppBase::PurgeSharedImages()
{
    AutoCrit lock(mAppLock);
    // Does nothing until mPurgeSharedImages is set, and one pass resets it.
    if (!mPurgeSharedImages)
        return;
    for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
        if (it->second.mRefCount == 0) {
            delete it->second.mImage;
            it = mSharedImages.erase(it);
        } else {
            ++it;
        }
    }
    mPurgeSharedImages = false;
}

// References are not consulted, so any SharedImageRef still held must not be used afterwards.
void GlivAppBase::DeleteSharedImages()
{
    AutoCrit lock(mAppLock);
    for (auto& [key, entry] : mSharedImages)
        delete entry.mImage;
    mSharedImages.clear();
}

void GlivAppBase::AddPIEffect(PIEffect* effect)
{
    AutoCrit lock(mAppLock);
    mPIEffectSet.insert(effect);
}

void GlivAppBase::RemovePIEffect(PIEffect* effect)
{
    AutoCrit lock(mAppLock);
    mPIEffectSet.erase(effect);
}

} // namespace Gliv
