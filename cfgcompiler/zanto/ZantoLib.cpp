/*
 * Routes the library's memory and errors through one replaceable client held in process-wide
 * state. Each block carries a hidden header naming the client that made it, so resizing and
 * freeing go back to that client even after another has been installed. Errors are formatted into
 * a shared buffer and passed to the current client; the fault helpers at the end also throw if
 * that client returns.
 */
#include "cfgcompiler/zanto/ZantoLib.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Gliv::ZANTO {

namespace {

struct LibState {
    CLibClient defaultClient;
    ILibClient* current = &defaultClient;
    char message[4096] = {};
};

LibState& State()
{
    // Built on first use, so it is ready even for callers running during static initialisation. A
    // copy's current would still point into the original, so hand out references only.
    static LibState state;
    return state;
}

ILibClient*& HeaderOf(void* block)
{
    return *reinterpret_cast<ILibClient**>(static_cast<char*>(block) - kLibBlockHeader);
}

} // namespace

const char* XLibException::LibExceptionGetText() const
{
    return "";
}

XLibFault::XLibFault(const char* text)
{
    std::snprintf(mText, sizeof(mText), "%s", text ? text : "");
}

void* CLibClient::LibMalloc(unsigned long size)
{
    void* block = std::malloc(size);
    if (!block)
        LibError("Out of memory");
    return block;
}

void* CLibClient::LibRealloc(void* block, unsigned long size)
{
    // When realloc fails the old block stays valid and still belongs to the caller.
    void* grown = std::realloc(block, size);
    if (!grown)
        LibError("Out of memory");
    return grown;
}

void CLibClient::LibFree(void* block)
{
    std::free(block);
}

void CLibClient::LibError(const char* text)
{
    throw XLibFault(text);
}

float LibGetVersion()
{
    return 1.04f;
}

ILibClient* LibGetDefaultClient()
{
    return &State().defaultClient;
}

ILibClient* LibGetClient()
{
    return State().current;
}

ILibClient** LibGetClientRef()
{
    return &State().current;
}

ILibClient* LibSetClient(ILibClient* client)
{
    LibState& state = State();
    ILibClient* previous = state.current;
    state.current = client ? client : &state.defaultClient;
    return previous;
}

void* LibMemAlloc(unsigned long size)
{
    ILibClient* client = LibGetClient();
    // Adding the header must not wrap: with a 16-byte header, a size of ~0ul - 3 would turn into a
    // request for 12 bytes.
    if (size > ~0ul - kLibBlockHeader) {
        client->LibError("Out of memory");
        return nullptr;
    }
    void* raw = client->LibMalloc(size + kLibBlockHeader);
    if (!raw)
        return nullptr;
    void* block = static_cast<char*>(raw) + kLibBlockHeader;
    // The header must be written before the block is handed out, since resizing and freeing read
    // it to find their client.
    HeaderOf(block) = client;
    return block;
}

void* LibMemRealloc(void* block, unsigned long size)
{
    ILibClient* client = HeaderOf(block);
    if (size > ~0ul - kLibBlockHeader) {
        client->LibError("Out of memory");
        return nullptr;
    }
    void* raw = client->LibRealloc(static_cast<char*>(block) - kLibBlockHeader, size + kLibBlockHeader);
    if (!raw)
        return nullptr;
    void* grown = static_cast<char*>(raw) + kLibBlockHeader;
    HeaderOf(grown) = client;
    return grown;
}

void LibMemFree(void* block)
{
    if (!block)
        return;
    HeaderOf(block)->LibFree(static_cast<char*>(block) - kLibBlockHeader);
}

void LibRaiseError(const char* format, ...)
{
    LibState& state = State();
    va_list args;
    va_start(args, format);
    std::vsnprintf(state.message, sizeof(state.message), format, args);
    va_end(args);
    state.current->LibError(state.message);
}

} // namespace Gliv::ZANTO

#include "cfgcompiler/zanto/ZantoMemory.h"

namespace Gliv::ZANTO {

void LibFault(const char* format, ...)
{
    LibState& state = State();
    va_list args;
    va_start(args, format);
    std::vsnprintf(state.message, sizeof(state.message), format, args);
    va_end(args);
    state.current->LibError(state.message);
    // Reached only when LibError returns; the exception copies the text, so later messages in the
    // shared buffer cannot change it.
    throw XLibFault(state.message);
}

void* LibMustAlloc(unsigned long size)
{
    void* block = LibMemAlloc(size);
    if (!block)
        throw XLibFault("Out of memory");
    return block;
}

char* LibStrDup(const char* text, unsigned long length)
{
    char* copy = static_cast<char*>(LibMustAlloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

} // namespace Gliv::ZANTO
