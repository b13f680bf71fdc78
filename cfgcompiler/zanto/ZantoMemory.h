#pragma once

// Allocation helpers inside the library: a fault always leaves the operation,
// even when a client's LibError returns instead of throwing.

#include "cfgcompiler/zanto/ZantoLib.h"

#include <cstring>
#include <new>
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
    for (unsigned long i = 0; i < count; ++i)
        new (items + i) T();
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
