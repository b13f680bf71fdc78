#pragma once

// Allocation helpers inside the library: a fault always leaves the operation,
// even when a client's LibError returns instead of throwing.

#include "cfgcompiler/zanto/ZantoLib.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Gliv::ZANTO {

// Raises the error through the client, then throws it should the client return.
[[noreturn, gnu::format(printf, 1, 2)]] void LibFault(const char* format, ...);

// A block that is never null: an allocation the client refuses is a fault.
void* LibMustAlloc(unsigned long size);

template <typename T>
T* LibNewArray(unsigned long count)
{
    if (count > (~0ul - kLibBlockHeader) / sizeof(T))
        LibFault("Out of memory");
    T* items = static_cast<T*>(LibMustAlloc(count * sizeof(T)));
    if constexpr (std::is_trivially_default_constructible_v<T>) {
        // Value-initialised, a plain type is all zero bytes.
        std::memset(static_cast<void*>(items), 0, count * sizeof(T));
    } else {
        for (unsigned long i = 0; i < count; ++i)
            new (items + i) T();
    }
    return items;
}

template <typename T, typename... Args>
T* LibNew(Args&&... args)
{
    void* block = LibMustAlloc(sizeof(T));
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        LibMemFree(block);
        throw;
    }
}

template <typename T>
void LibDelete(T* object)
{
    if (!object)
        return;
    object->~T();
    LibMemFree(object);
}

// Room for count items, none of them made yet: for pools whose items are
// made one by one as they are taken.
template <typename T>
T* LibNewRoom(unsigned long count)
{
    static_assert(std::is_trivially_destructible_v<T>);
    if (count > (~0ul - kLibBlockHeader) / sizeof(T))
        LibFault("Out of memory");
    return static_cast<T*>(LibMustAlloc(count * sizeof(T)));
}

// A scratch array in library memory released at the end of its scope.
template <typename T>
class LibScratch {
public:
    explicit LibScratch(unsigned long count) : mItems(LibNewArray<T>(count)) {}
    ~LibScratch() { LibMemFree(mItems); }
    LibScratch(const LibScratch&) = delete;
    LibScratch& operator=(const LibScratch&) = delete;
    T* Get() const { return mItems; }
    T& operator[](unsigned long i) const { return mItems[i]; }
    T* Release() { return std::exchange(mItems, nullptr); }
    // Room for newCount items, the first oldCount kept, the rest made anew.
    // A plain type's kept items are copied and only the new ones zeroed: a
    // table that doubles would otherwise be written twice over at each step.
    void Grow(unsigned long oldCount, unsigned long newCount)
    {
        T* items;
        if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>) {
            items = LibNewRoom<T>(newCount);
            std::memcpy(static_cast<void*>(items), mItems, oldCount * sizeof(T));
            std::memset(static_cast<void*>(items + oldCount), 0, (newCount - oldCount) * sizeof(T));
        } else {
            items = LibNewArray<T>(newCount);
            for (unsigned long i = 0; i < oldCount; ++i)
                items[i] = std::move(mItems[i]);
        }
        LibMemFree(std::exchange(mItems, items));
    }

private:
    T* mItems;
};

// Copies a NUL-terminated text (or its first length bytes) into a library block.
char* LibStrDup(const char* text, unsigned long length);
inline char* LibStrDup(const char* text)
{
    return LibStrDup(text, std::strlen(text));
}

} // namespace Gliv::ZANTO
