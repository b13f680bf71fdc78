/*
 * Formats printf-style text, with braced directives that can name an argument index or a
 * registered handler. Format walks the text twice: a scan records the argument types of each
 * index, the values are then fetched in index order, and a second walk writes. FormatChecked
 * compares the caller's typed array with the scan instead of fetching, and ScanArgumentTypes stops
 * after the scan. The buffer functions first try a single pass that fetches as it goes, and start
 * over with two passes when the format needs them. Registered handlers live in one mutex-guarded
 * table per character type, shared by all calls.
 */
#include "foundation/PrintfEngine.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/PrintfConversions.h"
#include "foundation/StringUtils.h"

namespace Gliv::xprintf {

// There is no stored text to return, so callers get a static empty one that stays valid for the
// whole program.
template <class T>
const T* TNullBufferWriter<T>::BufferGetString()
{
    static const T empty[1] = {};
    return empty;
}

// One shared instance per character type. It stands in for a null writer, serves the scan pass,
// and swallows the output of silent directives.
template <class T>
TNullBufferWriter<T>* GetNullWriter()
{
    static TNullBufferWriter<T> writer;
    return &writer;
}

namespace {

// Valid argument indexes run from 0 to 255; the arrays in CallState have this size.
constexpr int kMaxIndexes = 256;
constexpr int kMaxTextSize = 255;       // braced names and parameter texts
constexpr int kForeignTextSize = 1024;  // the narrow side of a wide call to a narrow handler
constexpr int kMaxNumber = 0x3fffffff;  // width and precision digits saturate here
constexpr int kMaxPrecision = 255;      // integer precisions are cut here
// Calls with up to this many argument values keep them on the stack and allocate nothing for them.
constexpr int kInlineValues = 24;

template <class T>
constexpr bool kIsNarrow = std::is_same_v<T, char>;

template <class T>
bool IsDigit(T c)
{
    return c >= '0' && c <= '9';
}

// The first zero nibble ends the list: 0x21 holds two types, 1 at position 0 and 2 at position 1.
int GetSignatureLength(int signature)
{
    int length = 0;
    while (length < kMaxSignatureTypes && ((signature >> (4 * length)) & 0xF) != 0)
        ++length;
    return length;
}

ArgType GetSignatureType(int signature, int position)
{
    return static_cast<ArgType>((signature >> (4 * position)) & 0xF);
}

// A signature arrives as an argument of the registration form, so it is
// checked before it steers any fetch.
bool IsValidSignature(int signature)
{
    // Refusing negative values first also keeps the right shifts below well defined in meaning.
    if (signature < 0 || signature >= (1 << (4 * kMaxSignatureTypes)))
        return false;
    // The types must be packed without a hole: 0x101 has length 1 but leaves 0x10 behind it, so it
    // is refused.
    const int length = GetSignatureLength(signature);
    if ((signature >> (4 * length)) != 0)
        return false;
    // This relies on WideHandler being the largest type value; a type added after it would be
    // refused here.
    for (int i = 0; i < length; ++i) {
        if (GetSignatureType(signature, i) > ArgType::WideHandler)
            return false;
    }
    return true;
}

// Compares without regard to case. The terminator is tested after the comparison, so a name that
// is a mere prefix of the other doesn't match.
template <class T>
bool NamesEqual(const T* a, const T* b)
{
    for (;; ++a, ++b) {
        if (ToLowerChar(*a) != ToLowerChar(*b))
            return false;
        if (*a == 0)
            return true;
    }
}

// Only name is folded, so ascii has to be given in lower case.
template <class T>
bool NameIs(const T* name, const char* ascii)
{
    for (;; ++name, ++ascii) {
        if (ToLowerChar(*name) != T(*ascii))
            return false;
        if (*ascii == 0)
            return true;
    }
}

// mMutex guards mEntries; both finding and adding take it.
template <class T>
struct Registry {
    std::mutex mMutex;
    std::vector<THandlerEntry<T>> mEntries;
};

// Never destroyed: formatting may still run while statics are torn down.
template <class T>
Registry<T>& GetRegistry()
{
    static Registry<T>* registry = new Registry<T>;
    return *registry;
}

// Copies the handler and signature out while the lock is held. The handler itself runs later
// without the lock, so it can format or register in turn without deadlock.
template <class T>
bool FindHandler(const T* name, FormatHandler<T>* handler, int* signature)
{
    Registry<T>& registry = GetRegistry<T>();
    std::lock_guard<std::mutex> lock(registry.mMutex);
    // Searches in order of registration, so the earliest entry of a name wins.
    for (const THandlerEntry<T>& entry : registry.mEntries) {
        if (NamesEqual(entry.mName, name)) {
            *handler = entry.mHandler;
            *signature = entry.mArgSignature;
            return true;
        }
    }
    return false;
}

// A null handler or a malformed signature is dropped silently, before the table is touched.
template <class T>
void AddHandler(const T* name, FormatHandler<T> handler, int signature)
{
    if (!handler || !IsValidSignature(signature))
        return;
    // Zeroing the entry leaves a terminator behind the name, even when the name is cut to
    // kNameSize - 1 characters.
    THandlerEntry<T> entry{};
    for (int i = 0; i < THandlerEntry<T>::kNameSize - 1 && name[i] != 0; ++i)
        entry.mName[i] = name[i];
    entry.mHandler = handler;
    entry.mArgSignature = signature;
    Registry<T>& registry = GetRegistry<T>();
    std::lock_guard<std::mutex> lock(registry.mMutex);
    registry.mEntries.push_back(entry);
}

// A registered extension as one pass sees it: in the wide build it may be a
// narrow handler, reached by the narrow form of its name.
template <class T>
struct Extension {
    // After a successful search exactly one of the two handlers is set, and mSignature belongs to
    // that one.
    FormatHandler<T> mHandler = nullptr;
    FormatHandler<char> mNarrowHandler = nullptr;
    // Kept because the narrow handler is also given its name when it is called.
    std::string mNarrowName;
    int mSignature = 0;
};

// Looks among the handlers of the call's own character type first. Only the wide build then tries
// the narrow table, so a wide handler hides a narrow one of the same name.
template <class T>
bool FindExtension(const T* name, Extension<T>* extension)
{
    if (FindHandler(name, &extension->mHandler, &extension->mSignature))
        return true;
    if constexpr (kIsNarrow<T>) {
        return false;
    } else {
        bool complete = false;
        extension->mNarrowName = ToMultibyte(name, std::char_traits<T>::length(name), &complete);
        // A partly converted name could match a different, shorter handler name, so it counts as
        // not found.
        if (!complete || extension->mNarrowName.size() > size_t(kForeignTextSize))
            return false;
        return FindHandler(extension->mNarrowName.c_str(), &extension->mNarrowHandler, &extension->mSignature);
    }
}

// A star flag means that the number comes from an argument in the writing step, and the parsed
// field beside it is ignored.
struct Directive {
    int mFlags = 0;
    int mWidth = 0;
    // Minus one means no precision at all, which differs from a bare '.', parsed as 0.
    int mPrecision = -1;
    bool mWidthStar = false;
    bool mPrecisionStar = false;
    bool mIs64 = false;
};

// Reads digits as long as they last and returns the place behind them; no digits give 0.
template <class T>
const T* ParseNumber(const T* p, int* value)
{
    *value = 0;
    for (; IsDigit(*p); ++p) {
        // The limit is tested before multiplying, so the int can't overflow. At 107374182 a next
        // digit 3 still gives exactly 1073741823, while a 4 saturates to that same number.
        const int digit = int(*p - '0');
        *value = *value > (kMaxNumber - digit) / 10 ? kMaxNumber : *value * 10 + digit;
    }
    return p;
}

// Flags, width, precision and the I64 length: everything of a directive
// that comes before its conversion character.
template <class T>
const T* ParseDirective(const T* p, Directive* directive)
{
    // Flags may come in any order and repeat. A leading zero is taken here, so in "05" the zero is
    // a flag and the width is 5.
    for (int bit; (bit = GetFlagBit(*p)) != 0; ++p)
        directive->mFlags |= bit;
    if (*p == '*') {
        directive->mWidthStar = true;
        ++p;
    } else {
        p = ParseNumber(p, &directive->mWidth);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            directive->mPrecisionStar = true;
            ++p;
        } else {
            // With no digits after the point this sets 0, replacing the -1 for "not given".
            p = ParseNumber(p, &directive->mPrecision);
        }
    }
    // Each test runs only if the one before matched, so the terminator is never passed.
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        directive->mIs64 = true;
        p += 3;
    }
    return p;
}

// The state of one formatting call. The scan pass stores the signature of
// every argument index; the writing pass reads each index's values, fetched
// in between with exactly those types.
struct CallState {
    int mSignatures[kMaxIndexes]; // -1: no type stored; valid below mIndexCount
    int mIndexCount = 0;          // the highest index used plus one
    bool mFailed = false;
    const ArgValue* mValues = nullptr;
    // Where each index's values start in mValues, with one extra entry that closes the last index.
    int mOffsets[kMaxIndexes + 1];

    // Records what one directive reads at an index. Several directives may share an index, but
    // only with identical signatures, because the values are fetched once, with one set of types.
    void Store(int index, int signature)
    {
        if (index < 0 || index >= kMaxIndexes) {
            mFailed = true;
            return;
        }
        if (index >= mIndexCount) {
            // Skipped indexes are marked as untyped until some directive names them: storing index
            // 3 first sets 0 to 2 to -1.
            for (int gap = mIndexCount; gap < index; ++gap)
                mSignatures[gap] = -1;
            mSignatures[index] = signature;
            mIndexCount = index + 1;
        } else if (mSignatures[index] == -1) {
            mSignatures[index] = signature;
        } else if (mSignatures[index] != signature) {
            mFailed = true;
        }
    }

    // A gap is an error because the size of its argument is unknown, so nothing behind it in a
    // va_list could be reached.
    bool IsResolved() const
    {
        if (mFailed)
            return false;
        for (int i = 0; i < mIndexCount; ++i) {
            if (mSignatures[i] == -1)
                return false;
        }
        return true;
    }

    // Lays the values of all indexes end to end: signatures of 1, 3 and 2 types start at 0, 1 and
    // 4, with 6 as the closing offset and the total. Call it only after IsResolved, since -1 is no
    // real signature.
    int CountValues()
    {
        int total = 0;
        for (int i = 0; i < mIndexCount; ++i) {
            mOffsets[i] = total;
            total += GetSignatureLength(mSignatures[i]);
        }
        mOffsets[mIndexCount] = total;
        return total;
    }

    // Gives a directive a view of its own values only. CountValues must have run and mValues must
    // be set before; an index outside the scanned range gets an empty cursor.
    CVaList GetCursor(int index) const
    {
        if (index < 0 || index >= mIndexCount)
            return CVaList();
        return CVaList(mValues + mOffsets[index], mValues + mOffsets[index + 1]);
    }
};

// One walker serves both passes, told apart by mScanning. Sharing the parsing is what keeps the
// indexes of the writing pass equal to those whose types were scanned.
template <class T>
class Pass {
public:
    Pass(CallState& state, TBufferWriter<T>* writer, bool scanning)
        : mState(state), mWriter(writer), mScanning(scanning)
    {
    }

    int Run(const T* format);

private:
    const T* ProcessPlain(const T* p);
    const T* ProcessBraced(const T* p);
    void ProcessConversion(int index, const Directive& directive, T conversion, bool silent);
    void ProcessRegister(int index, const T* name);
    void ProcessExtension(int index, const T* name, T* params, bool silent);
    // A silent directive still runs and reads its arguments; only its text is thrown away.
    TBufferWriter<T>* GetOutput(bool silent) const { return silent ? GetNullWriter<T>() : mWriter; }

    CallState& mState;
    TBufferWriter<T>* mWriter;
    bool mScanning;
    // The index the next directive takes unless it names one itself.
    int mNextIndex = 0;
};

// Stops at the terminator, at a full writer or at the first scan failure. The scan walks the same
// branches but writes no text, and its return value carries nothing; the outcome is in mState.
template <class T>
int Pass<T>::Run(const T* p)
{
    while (!mWriter->BufferIsFull() && *p != 0 && !mState.mFailed) {
        if (*p != '%') {
            // Literal text goes out as one run up to the next percent sign, saving a writer call
            // per character.
            const T* run = p;
            while (*p != 0 && *p != '%')
                ++p;
            if (!mScanning)
                mWriter->BufferWriteString(run, int(std::min<ptrdiff_t>(p - run, kMaxNumber)));
        } else if (p[1] == '%') {
            if (!mScanning)
                mWriter->BufferWriteChar(T('%'));
            p += 2;
        } else if (p[1] == '{' && p[2] == '-') {
            // Text between "%{-" and "-}" is a comment: it writes nothing and uses no argument
            // index. An unclosed one extends to the end of the format.
            p += 3;
            while (*p != 0 && !(p[0] == '-' && p[1] == '}'))
                ++p;
            if (*p != 0)
                p += 2;
        } else if (p[1] == '{') {
            p = ProcessBraced(p + 2);
        } else {
            p = ProcessPlain(p + 1);
        }
    }
    if (mScanning)
        return 0;
    // A writer that is full at the end is reported as -1, so the caller can tell a cut text from a
    // complete one.
    const bool full = mWriter->BufferIsFull();
    mWriter->BufferTerminate();
    return full ? -1 : mWriter->BufferGetPosition();
}

// p stands just behind the percent sign. A format that ends inside a directive drops it: the
// terminator is returned, which ends Run. An unknown conversion still uses up an index.
template <class T>
const T* Pass<T>::ProcessPlain(const T* p)
{
    Directive directive;
    p = ParseDirective(p, &directive);
    const T conversion = *p;
    if (conversion == 0)
        return p;
    ProcessConversion(mNextIndex, directive, conversion, false);
    ++mNextIndex;
    return p + 1;
}

// Takes the inside of a brace as optional '@' and index, a name and parameters, separated by
// colons. For "2:x:08" that is index 2, conversion x, and parameters parsed like a plain directive
// into the zero flag and width 8.
template <class T>
const T* Pass<T>::ProcessBraced(const T* p)
{
    const T* end = p;
    while (*end != 0 && *end != '}')
        ++end;
    // Without a closing brace the directive reaches to the end of the format, and resume stays on
    // the terminator so that Run stops.
    const T* resume = *end != 0 ? end + 1 : end;

    bool silent = false;
    int index = mNextIndex;
    // '@' marks the directive silent and requires an explicit index after it.
    if (p < end && *p == '@') {
        silent = true;
        ++p;
    }
    if (silent || (p < end && IsDigit(*p))) {
        // An explicit index is digits and a ':'; anything else names nothing.
        const T* digits = p;
        int value = 0;
        // Clamping at 256 on each step prevents overflow for long digit strings; 999 ends as 256,
        // which the check below refuses.
        for (; p < end && IsDigit(*p); ++p)
            value = std::min(value * 10 + int(*p - '0'), kMaxIndexes);
        if (p == digits || p == end || *p != ':' || value >= kMaxIndexes) {
            // The failure is recorded by the scan, and the callers then never start the writing
            // pass.
            mState.mFailed = mState.mFailed || mScanning;
            return resume;
        }
        index = value;
        ++p;
    }

    T name[kMaxTextSize + 1];
    T params[kMaxTextSize + 1];
    int length = 0;
    for (; p < end && *p != ':'; ++p) {
        // Longer names are cut, but the loop goes on so that p still reaches the colon before the
        // parameters.
        if (length < kMaxTextSize)
            name[length++] = *p;
    }
    name[length] = 0;
    length = 0;
    if (p < end) {
        for (++p; p < end; ++p) {
            if (length < kMaxTextSize)
                params[length++] = *p;
        }
    }
    params[length] = 0;

    // Conversion letters are tried first, then the built-in "register", and registered handlers
    // last, so a handler can't replace either of the others.
    if (name[0] != 0 && name[1] == 0 && IsConversionChar(name[0])) {
        Directive directive;
        ParseDirective<T>(params, &directive);
        ProcessConversion(index, directive, name[0], silent);
    } else if (NameIs(name, "register")) {
        ProcessRegister(index, params);
    } else {
        ProcessExtension(index, name, params, silent);
    }
    // Plain directives go on from here: after a brace with index 4, the next one reads index 5.
    mNextIndex = index + 1;
    return resume;
}

template <class T>
void Pass<T>::ProcessConversion(int index, const Directive& directive, T conversion, bool silent)
{
    // The scan lists the types in reading order, star width, star precision, then the conversion's
    // own: "%*.*d" gives three Ints. Reading below has to follow the same order.
    if (mScanning) {
        int signature = 0;
        int count = 0;
        if (directive.mWidthStar)
            signature |= int(ArgType::Int) << (4 * count++);
        if (directive.mPrecisionStar)
            signature |= int(ArgType::Int) << (4 * count++);
        // Shifting by count places the conversion's types behind the stars already recorded.
        signature |= GetConversionSignature(conversion, directive.mFlags, directive.mIs64) << (4 * count);
        mState.Store(index, signature);
        return;
    }
    CVaList args = mState.GetCursor(index);
    const int width = directive.mWidthStar ? args.ReadInt() : directive.mWidth;
    int precision = directive.mPrecisionStar ? args.ReadInt() : directive.mPrecision;
    // A star argument may bring any negative number; all of them mean that no precision was given.
    if (precision < 0)
        precision = -1;
    // An unknown conversion has used its index and stars by now, but produces no text.
    if (IsConversionChar(conversion))
        FormatArgument(GetOutput(silent), &args, conversion, directive.mFlags, width, precision, directive.mIs64);
}

// Reads a handler and its signature from the arguments and registers them under the parameter
// text. This happens in the writing pass, after the whole format was scanned, so a name first
// registered here can't be used by the same format.
template <class T>
void Pass<T>::ProcessRegister(int index, const T* name)
{
    constexpr ArgType handlerType = kIsNarrow<T> ? ArgType::NarrowHandler : ArgType::WideHandler;
    if (mScanning) {
        mState.Store(index, ArgSignature(handlerType, ArgType::Int));
        return;
    }
    CVaList args = mState.GetCursor(index);
    FormatHandler<T> handler;
    if constexpr (kIsNarrow<T>)
        handler = args.ReadNarrowHandler();
    else
        handler = args.ReadWideHandler();
    const int signature = args.ReadInt();
    AddHandler(name, handler, signature);
}

// The name is looked up in both passes: the scan needs the signature to plan the fetch, the
// writing pass needs the handler. A name unknown to the scan makes the whole format fail.
template <class T>
void Pass<T>::ProcessExtension(int index, const T* name, T* params, bool silent)
{
    Extension<T> extension;
    const bool found = FindExtension(name, &extension);
    if (mScanning) {
        if (found)
            mState.Store(index, extension.mSignature);
        else
            mState.mFailed = true;
        return;
    }
    if (!found)
        return;
    CVaList args = mState.GetCursor(index);
    if (extension.mHandler) {
        // The handler receives the local copy of the parameters, and a cursor limited to the
        // values that its signature declared.
        extension.mHandler(GetOutput(silent), name, &args, params);
        return;
    }
    if constexpr (!kIsNarrow<T>) {
        // A narrow handler in a wide call writes into a narrow buffer, and its output is then
        // converted back. Parameters and output are each held to kForeignTextSize characters.
        std::string narrowParams = ToMultibyte(params, std::char_traits<T>::length(params));
        if (narrowParams.size() > size_t(kForeignTextSize))
            narrowParams.resize(kForeignTextSize);
        char output[kForeignTextSize + 1];
        TMemBufferWriter<char> narrowWriter(output, kForeignTextSize);
        extension.mNarrowHandler(&narrowWriter, extension.mNarrowName.c_str(), &args, narrowParams.data());
        std::wstring wide = FromMultibyte(output, size_t(narrowWriter.BufferGetPosition()));
        if (wide.size() > size_t(kForeignTextSize))
            wide.resize(kForeignTextSize);
        // Empty output is skipped because a count of 0 would make the writer read up to the
        // terminator.
        if (!wide.empty())
            GetOutput(silent)->BufferWriteString(wide.c_str(), int(wide.size()));
    }
}

// The scan pass; false when some argument index has no type or two.
template <class T>
bool ScanFormat(CallState* state, const T* format)
{
    Pass<T>(*state, GetNullWriter<T>(), true).Run(format);
    return state->IsResolved();
}

// Takes one argument off the list and tags it with its type. No case for char, short or float is
// needed, since variadic arguments are promoted to int and double. The list is taken by reference
// so that the caller's position moves on.
ArgValue FetchArgument(va_list& args, ArgType type)
{
    ArgValue value;
    value.mType = type;
    switch (type) {
    case ArgType::Int: value.mInt = va_arg(args, int); break;
    case ArgType::Int64: value.mInt64 = va_arg(args, long long); break;
    case ArgType::Double: value.mDouble = va_arg(args, double); break;
    case ArgType::Pointer: value.mPointer = va_arg(args, const void*); break;
    case ArgType::NarrowText: value.mNarrowText = va_arg(args, const char*); break;
    case ArgType::WideText: value.mWideText = va_arg(args, const wchar_t*); break;
    case ArgType::IntOut: value.mIntOut = va_arg(args, int*); break;
    case ArgType::Int64Out: value.mInt64Out = va_arg(args, long long*); break;
    case ArgType::NarrowHandler: value.mNarrowHandler = va_arg(args, FormatHandler<char>); break;
    case ArgType::WideHandler: value.mWideHandler = va_arg(args, FormatHandler<wchar_t>); break;
    }
    return value;
}

// Ends a refused format: nothing of it is written, and the result is 0, distinct from the -1 of a
// full writer.
template <class T>
int Fail(TBufferWriter<T>* writer)
{
    writer->BufferTerminate();
    return 0;
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// The decimal digits of magnitude, ending at end; returns where they start.
template <class T>
[[gnu::always_inline]] inline T* PutDecimalDigits(T* end, unsigned long long magnitude)
{
    T* start = end;
    // Peels off single digits until the rest fits 32 bits, so the wide division is used only as
    // long as it has to be.
    while (magnitude > 0xffffffffu) {
        *--start = T('0' + magnitude % 10);
        magnitude /= 10;
    }
    // Two digits a division: each division waits on the one before, and
    // the narrower division is the quicker.
    unsigned small = unsigned(magnitude);
    // For 12345 this stores 45 and then 23, leaving 1 for the single digit below.
    while (small >= 100) {
        // Each number below 100 takes two characters of the table, so 42 is found at 84 and 85.
        const unsigned pair = 2 * (small % 100);
        small /= 100;
        start -= 2;
        start[0] = T(kDigitPairs[pair]);
        start[1] = T(kDigitPairs[pair + 1]);
    }
    // What is left is below 100; testing for 10 avoids a leading zero, and a magnitude of 0 still
    // gives one digit.
    if (small >= 10) {
        start -= 2;
        start[0] = T(kDigitPairs[2 * small]);
        start[1] = T(kDigitPairs[2 * small + 1]);
    } else {
        *--start = T('0' + small);
    }
    return start;
}

// The precision zeros, padding and sign of d, i, u, x and X without '#',
// '^', '~', '\'' or ',' flags, laid out as FormatArgument lays them out.
template <class T>
void WritePlainInteger(TMemBufferWriter<T>* writer, const Directive& directive, char sign,
                       unsigned long long magnitude, bool hex, bool upper)
{
    int flags = directive.mFlags;
    int precision = directive.mPrecision;
    // A given precision turns off zero padding, as it does in FormatInteger; the two have to be
    // changed together.
    if (precision < 0)
        precision = 0;
    else
        flags &= ~FlagZero;
    if (precision > kMaxPrecision)
        precision = kMaxPrecision;

    // Large enough for 255 precision zeros, and so for the 20 digits of the largest 64-bit value.
    T text[kMaxPrecision + 1];
    T* const end = text + sizeof text / sizeof text[0];
    T* start = end;
    if (hex) {
        const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        do {
            *--start = T(set[magnitude & 15]);
            magnitude >>= 4;
        } while (magnitude != 0);
    } else {
        start = PutDecimalDigits(end, magnitude);
    }
    while (end - start < precision)
        *--start = T('0');

    const int length = int(end - start);
    // Plain int is enough, as a parsed width is at most kMaxNumber. The result is negative when
    // the text is wider than the width.
    const int pad = directive.mWidth - (sign ? 1 : 0) - length;
    if (!(flags & (FlagLeft | FlagZero)))
        writer->WriteRepeated(T(' '), pad);
    if (sign)
        writer->BufferWriteChar(T(sign));
    if ((flags & FlagZero) && !(flags & FlagLeft))
        writer->WriteRepeated(T('0'), pad);
    writer->WriteChars(start, length);
    if (flags & FlagLeft)
        writer->WriteRepeated(T(' '), pad);
}

// The everyday directives, written straight from the argument list. Returns
// false, having read nothing, for every other one.
template <class T>
bool FormatPlainDirective(TMemBufferWriter<T>* writer, const Directive& directive, T conversion, va_list& list)
{
    constexpr int kPlainFlags = FlagLeft | FlagPlus | FlagZero | FlagSpace;
    // Must stay ahead of every va_arg: after a false return the caller fetches the same arguments
    // from the same list.
    if (directive.mWidthStar || directive.mPrecisionStar || (directive.mFlags & ~kPlainFlags) != 0)
        return false;
    // A bare number, the most common of all, has no padding to lay out.
    const bool bare = directive.mFlags == 0 && directive.mWidth == 0 && directive.mPrecision < 0;
    switch (conversion) {
    case 'd':
    case 'i': {
        // The 32-bit argument is widened with its sign, so one test below serves both sizes.
        const long long value = directive.mIs64 ? va_arg(list, long long) : va_arg(list, int);
        if (bare) {
            // Room for 20 digits and a sign.
            T text[24];
            T* const end = text + 24;
            // The unsigned subtraction gives the right magnitude even for the most negative value,
            // 9223372036854775808, which a signed negation could not hold.
            T* start = PutDecimalDigits(end, value < 0 ? 0 - static_cast<unsigned long long>(value)
                                                       : static_cast<unsigned long long>(value));
            if (value < 0)
                *--start = T('-');
            writer->WriteChars(start, int(end - start));
            return true;
        }
        char sign = 0;
        if (value < 0)
            sign = '-';
        else if (directive.mFlags & FlagPlus)
            sign = '+';
        else if (directive.mFlags & FlagSpace)
            sign = ' ';
        const unsigned long long magnitude =
            value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        WritePlainInteger(writer, directive, sign, magnitude, false, false);
        return true;
    }
    case 'u':
    case 'x':
    case 'X': {
        // Read as unsigned, so a 32-bit -1 becomes 4294967295 and isn't sign-extended to 64 bits.
        const unsigned long long value =
            directive.mIs64 ? va_arg(list, unsigned long long) : va_arg(list, unsigned);
        if (bare && conversion == 'u') {
            T text[24];
            T* const end = text + 24;
            const T* start = PutDecimalDigits(end, value);
            writer->WriteChars(start, int(end - start));
            return true;
        }
        WritePlainInteger(writer, directive, 0, value, conversion != 'u', conversion == 'X');
        return true;
    }
    case 's': {
        // 's' is always the build's own text type; 'S' needs a conversion and falls to the default
        // below.
        const T* text = va_arg(list, const T*);
        if (!text) {
            if constexpr (kIsNarrow<T>)
                text = "(null)";
            else
                text = L"(null)";
        }
        size_t length;
        if constexpr (kIsNarrow<T>)
            length = directive.mPrecision >= 0 ? strnlen(text, size_t(directive.mPrecision)) : strlen(text);
        else
            length = directive.mPrecision >= 0 ? wcsnlen(text, size_t(directive.mPrecision)) : wcslen(text);
        // A text can be longer than an int can say, so the difference is taken in 64 bits and held
        // at zero before narrowing.
        const long long room = static_cast<long long>(directive.mWidth) - static_cast<long long>(length);
        const int pad = room > 0 ? int(room) : 0;
        if (!(directive.mFlags & FlagLeft))
            writer->WriteRepeated(T((directive.mFlags & FlagZero) ? '0' : ' '), pad);
        writer->WriteChars(text, int(std::min<size_t>(length, INT_MAX)));
        if (directive.mFlags & FlagLeft)
            writer->WriteRepeated(T(' '), pad);
        return true;
    }
    default:
        return false;
    }
}

// Without braced directives a format reads its arguments in passing order,
// so it needs no scan: one pass fetches each directive's arguments as it
// comes to them. The forms that need the scan make this return false before
// anything the caller can see has happened: braces, %n (the scan may still
// refuse the whole format after it would have stored), and more directives
// than there are argument indexes. The argument list is consumed.
template <class T>
bool FormatInOnePass(TMemBufferWriter<T>* writer, const T* p, ArgList& args, int* result)
{
    // A reference, so that FormatPlainDirective, FetchArgument and this loop all advance the same
    // list.
    va_list& list = args.mList;
    int index = 0;
    bool done = true;
    while (!writer->BufferIsFull() && *p != 0) {
        if (*p != '%') {
            const T* run = p;
            while (*p != 0 && *p != '%')
                ++p;
            writer->WriteChars(run, int(std::min<ptrdiff_t>(p - run, kMaxNumber)));
            continue;
        }
        if (p[1] == '%') {
            writer->BufferWriteChar(T('%'));
            p += 2;
            continue;
        }
        Directive directive;
        // A brace ends the attempt before anything inside it is parsed.
        const T* conversionAt = p[1] == '{' ? nullptr : ParseDirective(p + 1, &directive);
        if (!conversionAt || *conversionAt == 'n' || (*conversionAt != 0 && index == kMaxIndexes)) {
            done = false;
            break;
        }
        p = conversionAt;
        const T conversion = *p;
        // A format ending inside a directive counts as done, with that directive dropped, the same
        // as in ProcessPlain.
        if (conversion == 0)
            break;
        ++p;
        ++index;
        if (FormatPlainDirective(writer, directive, conversion, list))
            continue;

        // Four is the most one directive can read: star width, star precision, group size and
        // value.
        ArgValue values[4];
        int count = 0;
        if (directive.mWidthStar)
            values[count++] = FetchArgument(list, ArgType::Int);
        if (directive.mPrecisionStar)
            values[count++] = FetchArgument(list, ArgType::Int);
        const int signature = GetConversionSignature(conversion, directive.mFlags, directive.mIs64);
        // The values are fetched in the order the cursor hands them out again: stars first, then
        // the conversion's own.
        for (int i = 0, n = GetSignatureLength(signature); i < n; ++i)
            values[count++] = FetchArgument(list, GetSignatureType(signature, i));
        // The stars of an unknown conversion have been fetched by now, which keeps the following
        // directives in step.
        if (!IsConversionChar(conversion))
            continue;
        CVaList cursor(values, values + count);
        const int width = directive.mWidthStar ? cursor.ReadInt() : directive.mWidth;
        // Negative star precisions become -1, as in ProcessConversion.
        const int precision = directive.mPrecisionStar ? std::max(cursor.ReadInt(), -1) : directive.mPrecision;
        FormatArgumentToMemory(writer, &cursor, conversion, directive.mFlags, width, precision, directive.mIs64);
    }
    if (!done)
        return false;
    const bool full = writer->BufferIsFull();
    writer->BufferTerminate();
    *result = full ? -1 : writer->BufferGetPosition();
    return true;
}

} // namespace

// No argument is touched until the scan has accepted the whole format, so a refused one fetches
// nothing. With a null writer the work is still done and only the text is lost.
template <class T>
int Format(TBufferWriter<T>* writer, const T* format, va_list args)
{
    if (!writer)
        writer = GetNullWriter<T>();
    CallState state;
    if (!ScanFormat(&state, format))
        return Fail(writer);

    const int total = state.CountValues();
    // Filled below, one fetched value per slot.
    alignas(ArgValue) unsigned char inlineValues[kInlineValues * sizeof(ArgValue)];
    // Raw storage avoids setting up 24 values on each call. The heap array replaces it for larger
    // calls and lives until the writing pass returns.
    std::unique_ptr<ArgValue[]> heapValues;
    ArgValue* values = reinterpret_cast<ArgValue*>(inlineValues);
    if (total > kInlineValues) {
        heapValues = std::make_unique<ArgValue[]>(size_t(total));
        values = heapValues.get();
    }
    va_list list;
    // Fetching advances a copy, so the caller's own list is left alone.
    va_copy(list, args);
    int at = 0;
    // Index order is the order of passing, whatever the order in the format: with "%{1:d}%{0:s}"
    // the text is still fetched first.
    for (int index = 0; index < state.mIndexCount; ++index) {
        const int signature = state.mSignatures[index];
        for (int i = 0, n = GetSignatureLength(signature); i < n; ++i)
            new (values + at++) ArgValue(FetchArgument(list, GetSignatureType(signature, i)));
    }
    va_end(list);

    state.mValues = values;
    return Pass<T>(state, writer, false).Run(format);
}

// Takes the arguments as a typed array in place of a va_list. Surplus arguments are accepted; too
// few, or one of the wrong type, refuse the format before anything is written.
template <class T>
int FormatChecked(TBufferWriter<T>* writer, const T* format, const ArgValue* args, int count)
{
    if (!writer)
        writer = GetNullWriter<T>();
    CallState state;
    if (!ScanFormat(&state, format))
        return Fail(writer);
    const int total = state.CountValues();
    // Comes before the type loop, which would otherwise read past the end of args.
    if (total > count)
        return Fail(writer);
    int at = 0;
    for (int index = 0; index < state.mIndexCount; ++index) {
        const int signature = state.mSignatures[index];
        for (int i = 0, n = GetSignatureLength(signature); i < n; ++i) {
            if (args[at++].mType != GetSignatureType(signature, i))
                return Fail(writer);
        }
    }
    state.mValues = args;
    return Pass<T>(state, writer, false).Run(format);
}

// Lists the types a format expects, in passing order, or returns -1 for a format the scan refuses.
// The full number is returned even if only capacity types were stored, so a caller can detect a
// short array.
template <class T>
int ScanArgumentTypes(const T* format, ArgType* types, int capacity)
{
    CallState state;
    if (!ScanFormat(&state, format))
        return -1;
    int at = 0;
    for (int index = 0; index < state.mIndexCount; ++index) {
        const int signature = state.mSignatures[index];
        for (int i = 0, n = GetSignatureLength(signature); i < n; ++i, ++at) {
            if (at < capacity)
                types[at] = GetSignatureType(signature, i);
        }
    }
    return at;
}

namespace {

template <typename Char>
int FormatIntoBuffer(Char* buffer, int capacity, const Char* format, va_list args)
{
    // Without a buffer the one-pass form has nothing to write to, so the null writer takes the
    // output.
    if (!buffer)
        return Format<Char>(nullptr, format, args);
    TMemBufferWriter<Char> writer(buffer, capacity);
    int result = 0;
    ArgList list;
    // The one-pass attempt uses up its list even when it gives up, so it works on a copy and args
    // still starts at the first argument for Format.
    va_copy(list.mList, args);
    const bool done = FormatInOnePass(&writer, format, list, &result);
    va_end(list.mList);
    if (done)
        return result;
    // A new writer starts again at the beginning of the buffer and overwrites what the abandoned
    // pass left there.
    TMemBufferWriter<Char> fresh(buffer, capacity);
    return Format<Char>(&fresh, format, args);
}

} // namespace

// Only the fast attempt, without the fallback. After false the list is used up and the buffer may
// hold a partial text, so the caller has to begin again with its own copy of the arguments.
template <class T>
bool TryFormatInOnePass(T* buffer, int capacity, const T* format, ArgList& args, int* result)
{
    TMemBufferWriter<T> writer(buffer, capacity);
    return FormatInOnePass(&writer, format, args, result);
}

// Returns the writer's end position, -1 when the buffer was full, or 0 for a refused format.
int xvsnprintf(char* buffer, int capacity, const char* format, va_list args)
{
    return FormatIntoBuffer(buffer, capacity, format, args);
}

int xsnprintf(char* buffer, int capacity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = xvsnprintf(buffer, capacity, format, args);
    va_end(args);
    return result;
}

// The wide twin: capacity and result count wide characters, not bytes.
int xvsnwprintf(wchar_t* buffer, int capacity, const wchar_t* format, va_list args)
{
    return FormatIntoBuffer(buffer, capacity, format, args);
}

int xsnwprintf(wchar_t* buffer, int capacity, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = xvsnwprintf(buffer, capacity, format, args);
    va_end(args);
    return result;
}

// The templates defined in this source are compiled for these two character types only; another
// type would need its own set of lines here.
template class TMemBufferWriter<char>;
template class TMemBufferWriter<wchar_t>;
template class TNullBufferWriter<char>;
template class TNullBufferWriter<wchar_t>;
template TNullBufferWriter<char>* GetNullWriter<char>();
template TNullBufferWriter<wchar_t>* GetNullWriter<wchar_t>();
template int Format<char>(TBufferWriter<char>*, const char*, va_list);
template int Format<wchar_t>(TBufferWriter<wchar_t>*, const wchar_t*, va_list);
template int FormatChecked<char>(TBufferWriter<char>*, const char*, const ArgValue*, int);
template int FormatChecked<wchar_t>(TBufferWriter<wchar_t>*, const wchar_t*, const ArgValue*, int);
template int ScanArgumentTypes<char>(const char*, ArgType*, int);
template int ScanArgumentTypes<wchar_t>(const wchar_t*, ArgType*, int);
template bool TryFormatInOnePass<char>(char*, int, const char*, ArgList&, int*);
template bool TryFormatInOnePass<wchar_t>(wchar_t*, int, const wchar_t*, ArgList&, int*);

} // namespace Gliv::xprintf
