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
    virtual bool CloseFile();
    virtual bool EndOfFile();
    // The text is read before anything still left in an open file.
    virtual void SetStringSource(const std::wstring& text);
    // Widens byte by byte.
    void SetStringSource(const std::string& text);
    virtual GetCharReturnType GetChar(wchar_t* out);
    virtual bool PutChar(wchar_t ch);
    virtual bool PutString(const std::wstring& text);

private:
    enum class DecodeResult { Ok, Invalid, End };

    DecodeResult Decode(wchar_t* out);
    DecodeResult DecodeSingleByte(wchar_t* out);
    DecodeResult DecodeUTF8(wchar_t* out);
    DecodeResult DecodeUTF16Auto(wchar_t* out);
    DecodeResult DecodeUTF16(wchar_t* out, bool bigEndian);
    DecodeResult FinishUTF16(uint16_t unit, bool bigEndian, wchar_t* out);
    bool ReadUnit(uint16_t* unit, bool bigEndian);

    std::unique_ptr<DataFile> mFile;
    std::vector<wchar_t> mPutBack;
    EncodingType mDecoder = ENC_UTF8;
    bool mEncodingForced = false;
    bool mAtStart = false;
    bool mByteSwap = false;
};

}  // namespace Gliv
