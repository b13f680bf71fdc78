#pragma once

// The frame of the ZANTO lexer and parser library: the client that supplies
// memory and receives errors, the library's allocation, its exception and its
// growable array.

#include <cstddef>
#include <cstring>

namespace Gliv::ZANTO {

// What the library asks of its host. Every block and every error passes through
// the current client; blocks remember the client that made them.
class ILibClient {
public:
    virtual void* LibMalloc(unsigned long size) = 0;
    virtual void* LibRealloc(void* block, unsigned long size) = 0;
    virtual void LibFree(void* block) = 0;
    // Must not return normally: the library cannot carry on after a fault. The
    // default client throws XLibFault.
    virtual void LibError(const char* text) = 0;

protected:
    ~ILibClient() = default;
};

// The library's exception. A token intercept may throw it (or a derived class
// with a real text) out of the lexer; the parser turns it into a syntax error.
class XLibException {
public:
    virtual const char* LibExceptionGetText() const;
};

// A library fault (exhausted capacity, bad grammar, out of memory) as the
// default client raises it.
class XLibFault : public XLibException {
public:
    explicit XLibFault(const char* text);
    const char* LibExceptionGetText() const override { return mText; }

private:
    char mText[4096];
};

// The C allocator behind the library, with faults thrown as XLibFault.
class CLibClient : public ILibClient {
public:
    void* LibMalloc(unsigned long size) override;
    void* LibRealloc(void* block, unsigned long size) override;
    void LibFree(void* block) override;
    void LibError(const char* text) override;
};

// Bytes in front of every library block: the owning client, padded so that the
// caller's area keeps the allocator's alignment.
inline constexpr unsigned long kLibBlockHeader = alignof(std::max_align_t);

float LibGetVersion();
ILibClient* LibGetDefaultClient();
ILibClient* LibGetClient();
ILibClient** LibGetClientRef();
// Installs client (the default one for null) and returns the previous one.
ILibClient* LibSetClient(ILibClient* client);
void* LibMemAlloc(unsigned long size);
void* LibMemRealloc(void* block, unsigned long size);
void LibMemFree(void* block);
// Formats the message (cut to 4095 characters) and hands it to the current
// client's LibError.
[[gnu::format(printf, 1, 2)]] void LibRaiseError(const char* format, ...);

// A growable array of trivially copyable elements in library memory.
template <typename T>
struct TDatArray {
    T* items = nullptr;
    unsigned long count = 0;
    unsigned long capacity = 0;
    unsigned long elementSize = sizeof(T);

    void Append(T value)
    {
        unsigned long newCount = count + 1;
        if (newCount > capacity) {
            unsigned long newCapacity = count + newCount / 4 + 33;
            elementSize = sizeof(T);
            void* storage = items ? LibMemRealloc(items, newCapacity * sizeof(T))
                                  : LibMemAlloc(newCapacity * sizeof(T));
            if (!storage)
                return;
            items = static_cast<T*>(storage);
            capacity = newCapacity;
        }
        items[count] = value;
        count = newCount;
    }

    void Empty()
    {
        count = 0;
        if (capacity != 0) {
            capacity = 0;
            elementSize = sizeof(T);
            LibMemFree(items);
            items = nullptr;
        }
    }
};

} // namespace Gliv::ZANTO
