#pragma once

// The printf engine behind StrFormat: standard and own conversions, braced
// positional directives, comments and run-time registered extensions,
// in a narrow and a wide build, writing into an abstract writer.

#include "foundation/ShortCopy.h"

#include <algorithm>
#include <cstdarg>
#include <string>

namespace Gliv::xprintf {

// The output sink of the engine.
template <class T>
class TBufferWriter {
public:
    using Char = T;

    // False when the character was refused or the writer is full afterwards.
    virtual bool BufferWriteChar(T c) = 0;
    // Up to the terminator, and at most count characters when count is not 0;
    // returns the number accepted.
    virtual int BufferWriteString(const T* text, int count) = 0;
    virtual void BufferTerminate() = 0;
    virtual const T* BufferGetString() = 0;
    virtual int BufferGetPosition() const = 0;
    virtual bool BufferIsFull() const = 0;

protected:
    ~TBufferWriter() = default;
};

// Writes into a caller's array; a capacity of 0 means unlimited. A writer
// filled to its capacity leaves the array unterminated.
template <class T>
class TMemBufferWriter final : public TBufferWriter<T> {
public:
    TMemBufferWriter(T* buffer, int capacity) : mBuffer(buffer), mCapacity(capacity) {}

    // Defined here so that code holding the writer by its own type writes
    // without a call.
    bool BufferWriteChar(T c) override
    {
        if (BufferIsFull())
            return false;
        mBuffer[mPosition++] = c;
        return !BufferIsFull();
    }
    int BufferWriteString(const T* text, int count) override;
    void BufferTerminate() override
    {
        if (mCapacity == 0 || mPosition < mCapacity)
            mBuffer[mPosition] = 0;
    }
    const T* BufferGetString() override
    {
        BufferTerminate();
        return mBuffer;
    }
    int BufferGetPosition() const override { return mPosition; }
    bool BufferIsFull() const override { return mCapacity != 0 && mPosition >= mCapacity; }

    // Exactly count characters, none of them a terminator, cut at the
    // capacity; returns the number written.
    int WriteChars(const T* text, int count)
    {
        if (count <= 0)
            return 0;
        if (mCapacity != 0 && count > mCapacity - mPosition)
            count = mCapacity > mPosition ? mCapacity - mPosition : 0;
        CopyShortBytes(mBuffer + mPosition, text, size_t(count) * sizeof(T));
        mPosition += count;
        return count;
    }
    int WriteRepeated(T c, int count)
    {
        if (count <= 0)
            return 0;
        if (mCapacity != 0 && count > mCapacity - mPosition)
            count = mCapacity > mPosition ? mCapacity - mPosition : 0;
        std::char_traits<T>::assign(mBuffer + mPosition, size_t(count), c);
        mPosition += count;
        return count;
    }

private:
    T* mBuffer;
    int mCapacity;
    int mPosition = 0;
};

template <class T>
int TMemBufferWriter<T>::BufferWriteString(const T* text, int count)
{
    size_t length;
    if (count > 0) {
        // find stops at the first match, so a shorter terminated text is not overread.
        const T* end = std::char_traits<T>::find(text, size_t(count), T(0));
        length = end ? size_t(end - text) : size_t(count);
    } else {
        length = count == 0 ? std::min<size_t>(std::char_traits<T>::length(text), 0x7fffffff) : 0;
    }
    return WriteChars(text, int(length));
}

template <class T>
class TNullBufferWriter final : public TBufferWriter<T> {
public:
    bool BufferWriteChar(T) override { return false; }
    int BufferWriteString(const T*, int) override { return 0; }
    void BufferTerminate() override {}
    const T* BufferGetString() override;
    int BufferGetPosition() const override { return 0; }
    bool BufferIsFull() const override { return false; }
};

template <class T>
TNullBufferWriter<T>* GetNullWriter();

class CVaList;

// An extension's handler: writer, the name it was called by, the arguments of
// its directive, and a modifiable copy of its parameter text.
template <class T>
using FormatHandler = void (*)(TBufferWriter<T>* writer, const T* name, CVaList* args, T* params);

// The C type of one argument. Every argument is fetched from the caller's
// list with exactly this type, so the format must name what was passed.
enum class ArgType : unsigned char {
    Int = 1,       // int or unsigned
    Int64,         // long long or unsigned long long (the I64 length)
    Double,
    Pointer,       // const void*: %p and pointer-taking extensions
    NarrowText,    // const char*
    WideText,      // const wchar_t*
    IntOut,        // int*: %n
    Int64Out,      // long long*: %I64n
    NarrowHandler, // FormatHandler<char>
    WideHandler,   // FormatHandler<wchar_t>
};

constexpr int kMaxSignatureTypes = 7;

// The argument types an extension reads, in order, packed four bits each
// from the low end; the int that %{register:name} takes after the handler.
template <class... Types>
constexpr int ArgSignature(Types... types)
{
    static_assert(sizeof...(Types) <= kMaxSignatureTypes, "too many arguments for one extension");
    int signature = 0;
    int shift = 0;
    ((signature |= static_cast<int>(types) << shift, shift += 4), ...);
    return signature;
}

// One typed argument, for the checked entry and for the cursor of a call.
struct ArgValue {
    ArgType mType;
    union {
        int mInt;
        long long mInt64;
        double mDouble;
        const void* mPointer;
        const char* mNarrowText;
        const wchar_t* mWideText;
        int* mIntOut;
        long long* mInt64Out;
        FormatHandler<char> mNarrowHandler;
        FormatHandler<wchar_t> mWideHandler;
    };

    ArgValue() : mType(ArgType::Int), mInt64(0) {}
    ArgValue(int v) : mType(ArgType::Int), mInt(v) {}
    ArgValue(unsigned v) : mType(ArgType::Int), mInt(static_cast<int>(v)) {}
    ArgValue(long v) : mType(ArgType::Int64), mInt64(v) {}
    ArgValue(unsigned long v) : mType(ArgType::Int64), mInt64(static_cast<long long>(v)) {}
    ArgValue(long long v) : mType(ArgType::Int64), mInt64(v) {}
    ArgValue(unsigned long long v) : mType(ArgType::Int64), mInt64(static_cast<long long>(v)) {}
    ArgValue(double v) : mType(ArgType::Double), mDouble(v) {}
    ArgValue(const void* v) : mType(ArgType::Pointer), mPointer(v) {}
    ArgValue(const char* v) : mType(ArgType::NarrowText), mNarrowText(v) {}
    ArgValue(const wchar_t* v) : mType(ArgType::WideText), mWideText(v) {}
    ArgValue(int* v) : mType(ArgType::IntOut), mIntOut(v) {}
    ArgValue(long long* v) : mType(ArgType::Int64Out), mInt64Out(v) {}
    ArgValue(FormatHandler<char> v) : mType(ArgType::NarrowHandler), mNarrowHandler(v) {}
    ArgValue(FormatHandler<wchar_t> v) : mType(ArgType::WideHandler), mWideHandler(v) {}
};

// The arguments of one directive. Each read takes the next argument when
// it has the type asked for; past the end, on another type or on an invalid
// cursor the read gives 0 or a null pointer.
class CVaList {
public:
    CVaList() = default;
    CVaList(const ArgValue* first, const ArgValue* end) : mPosition(first), mEnd(end), mValid(true) {}

    void Invalidate() { mValid = false; }
    bool IsValid() const { return mValid; }

    int ReadInt() { return Read(ArgType::Int, &ArgValue::mInt); }
    long long ReadInt64() { return Read(ArgType::Int64, &ArgValue::mInt64); }
    double ReadDouble() { return Read(ArgType::Double, &ArgValue::mDouble); }
    const void* ReadPointer() { return Read(ArgType::Pointer, &ArgValue::mPointer); }
    const char* ReadNarrowText() { return Read(ArgType::NarrowText, &ArgValue::mNarrowText); }
    const wchar_t* ReadWideText() { return Read(ArgType::WideText, &ArgValue::mWideText); }
    int* ReadIntOut() { return Read(ArgType::IntOut, &ArgValue::mIntOut); }
    long long* ReadInt64Out() { return Read(ArgType::Int64Out, &ArgValue::mInt64Out); }
    FormatHandler<char> ReadNarrowHandler() { return Read(ArgType::NarrowHandler, &ArgValue::mNarrowHandler); }
    FormatHandler<wchar_t> ReadWideHandler() { return Read(ArgType::WideHandler, &ArgValue::mWideHandler); }

private:
    template <class V>
    V Read(ArgType type, V ArgValue::*member)
    {
        if (!mValid || mPosition == mEnd)
            return V{};
        const ArgValue* value = mPosition++;
        return value->mType == type ? value->*member : V{};
    }

    const ArgValue* mPosition = nullptr;
    const ArgValue* mEnd = nullptr;
    bool mValid = false;
};

// One registered extension; names are matched without regard to ASCII case.
template <class T>
struct THandlerEntry {
    static constexpr int kNameSize = 56;
    T mName[kNameSize];
    FormatHandler<T> mHandler;
    int mArgSignature;
};

// Formats into the writer (the null writer when none is given). Returns the
// number of characters written, -1 when the writer filled up, or 0 when the
// format's arguments cannot be resolved (a gap among positional indexes, an
// unknown extension, one index used with two types); then nothing is
// written. The writer is terminated in every case.
template <class T>
int Format(TBufferWriter<T>* writer, const T* format, va_list args);

// Format over an array of typed arguments instead of a va_list: when the
// format reads an argument the array does not hold, or holds with another
// type, the call fails like an unresolvable format and returns 0.
template <class T>
int FormatChecked(TBufferWriter<T>* writer, const T* format, const ArgValue* args, int count);

// The types the format reads, in the order they are passed. Returns their
// number (storing at most capacity of them), or -1 when the format's arguments
// cannot be resolved.
template <class T>
int ScanArgumentTypes(const T* format, ArgType* types, int capacity);

// A caller's argument list, held so that it can be passed by reference and
// read on by every callee on every platform.
struct ArgList {
    va_list mList;
};

// As xvsnprintf into a buffer, for the formats that need no argument scan:
// no braced directive, no %n. It reads the list itself, so the caller's list
// is used up; for any other format it returns false before anything the
// caller can see has happened, and the caller starts the list again for the
// general path.
template <class T>
bool TryFormatInOnePass(T* buffer, int capacity, const T* format, ArgList& args, int* result);

// Into buffer with the given capacity (0: unlimited); a null buffer discards.
int xvsnprintf(char* buffer, int capacity, const char* format, va_list args);
int xsnprintf(char* buffer, int capacity, const char* format, ...);
int xvsnwprintf(wchar_t* buffer, int capacity, const wchar_t* format, va_list args);
int xsnwprintf(wchar_t* buffer, int capacity, const wchar_t* format, ...);

extern template class TMemBufferWriter<char>;
extern template class TMemBufferWriter<wchar_t>;
extern template class TNullBufferWriter<char>;
extern template class TNullBufferWriter<wchar_t>;
extern template TNullBufferWriter<char>* GetNullWriter<char>();
extern template TNullBufferWriter<wchar_t>* GetNullWriter<wchar_t>();
extern template int Format<char>(TBufferWriter<char>*, const char*, va_list);
extern template int Format<wchar_t>(TBufferWriter<wchar_t>*, const wchar_t*, va_list);
extern template int FormatChecked<char>(TBufferWriter<char>*, const char*, const ArgValue*, int);
extern template int FormatChecked<wchar_t>(TBufferWriter<wchar_t>*, const wchar_t*, const ArgValue*, int);
extern template int ScanArgumentTypes<char>(const char*, ArgType*, int);
extern template int ScanArgumentTypes<wchar_t>(const wchar_t*, ArgType*, int);
extern template bool TryFormatInOnePass<char>(char*, int, const char*, ArgList&, int*);
extern template bool TryFormatInOnePass<wchar_t>(wchar_t*, int, const wchar_t*, ArgList&, int*);

} // namespace Gliv::xprintf
