#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class DataFile;

// Delivers a text one code point at a time, from a data file (one-byte, UTF-8
// or UTF-16, chosen by the byte-order mark) or from a string, with a put-back
// stack for look-ahead. Base of the text readers.
class EncodingParser {
public:
    enum EncodingType {
        ENC_SINGLE_BYTE = 0,
        ENC_UTF8 = 1,
        ENC_UTF16_AUTO = 2,
        ENC_UTF16_LE = 3,
        ENC_UTF16_BE = 4,
    };

    enum GetCharReturnType {
        GETCHAR_OK = 0,
        GETCHAR_INVALID = 1,
        GETCHAR_END = 2,
        GETCHAR_FAILURE = 3,
    };

    EncodingParser();
    virtual ~EncodingParser();
    EncodingParser(const EncodingParser&) = delete;
    EncodingParser& operator=(const EncodingParser&) = delete;

    // Values outside 0-4 change nothing.
    virtual void SetEncodingType(int type);
    virtual bool OpenFile(const std::string& path);
    // Reads from a data file opened elsewhere, as from one OpenFile opens;
    // false for none.
    bool OpenData(std::unique_ptr<DataFile> file);
    virtual bool CloseFile();
    virtual bool EndOfFile();
    // The text is read before anything still left in an open file.
    virtual void SetStringSource(const std::wstring& text);
    // Widens byte by byte.
    void SetStringSource(const std::string& text);
    virtual GetCharReturnType GetChar(wchar_t* out);
    virtual bool PutChar(wchar_t ch);
    virtual bool PutString(const std::wstring& text);

protected:
    // Takes the characters ahead, exactly as GetChar would deliver them, for
    // as long as keep(character) holds, appending them to out when it is
    // given; returns how many were taken. It may stop early (at a character
    // that needs the decoder), so the caller goes on with GetChar. keep is
    // asked once about each character taken and once about the one it
    // refuses, whose answer must leave no trace.
    template <typename Keep>
    size_t TakeRun(Keep&& keep, std::wstring* out);

private:
    enum class DecodeResult { Ok, Invalid, End };

    DecodeResult Decode(wchar_t* out);
    DecodeResult DecodeSingleByte(wchar_t* out);
    DecodeResult DecodeUTF8(wchar_t* out);
    DecodeResult DecodeUTF16Auto(wchar_t* out);
    DecodeResult DecodeUTF16(wchar_t* out, bool bigEndian);
    DecodeResult FinishUTF16(uint16_t unit, bool bigEndian, wchar_t* out);
    bool ReadUnit(uint16_t* unit, bool bigEndian);
    // The next byte of the file (0-255), or -1 at its end.
    int NextByte() {
        if (mAheadPos == mAheadEnd && !FillAhead())
            return -1;
        return mAhead[mAheadPos++];
    }
    bool FillAhead();

    std::unique_ptr<DataFile> mFile;
    // Bytes taken from the file ahead of the decoders, so that a character
    // costs no call into the file; they count as still unread.
    std::unique_ptr<uint8_t[]> mAhead;
    size_t mAheadPos = 0;
    size_t mAheadEnd = 0;
    std::vector<wchar_t> mPutBack;
    EncodingType mDecoder = ENC_UTF8;
    bool mEncodingForced = false;
    bool mAtStart = false;
    bool mByteSwap = false;
};

template <typename Keep>
size_t EncodingParser::TakeRun(Keep&& keep, std::wstring* out) {
    size_t taken = 0;
    while (!mPutBack.empty()) {
        const wchar_t c = mPutBack.back();
        if (!keep(c))
            return taken;
        if (out)
            out->push_back(c);
        mPutBack.pop_back();
        ++taken;
    }
    if (!mFile)
        return taken;
    // Only bytes that are characters as they stand; the decoders see the rest.
    uint8_t highest;
    if (mDecoder == ENC_SINGLE_BYTE)
        highest = 0xFF;
    else if (mDecoder == ENC_UTF8 && !mAtStart)
        highest = 0x7F;
    else
        return taken;
    for (;;) {
        if (mAheadPos == mAheadEnd && !FillAhead())
            return taken;
        const uint8_t* const first = mAhead.get() + mAheadPos;
        const uint8_t* const last = mAhead.get() + mAheadEnd;
        const uint8_t* p = first;
        while (p != last && *p <= highest && keep(static_cast<wchar_t>(*p)))
            ++p;
        const auto n = static_cast<size_t>(p - first);
        if (out && n) {
            const size_t size = out->size();
            out->resize(size + n);
            wchar_t* to = out->data() + size;
            for (size_t i = 0; i < n; ++i)
                to[i] = static_cast<wchar_t>(first[i]);
        }
        mAheadPos += n;
        taken += n;
        if (p != last)
            return taken;
    }
}

}  // namespace Gliv
