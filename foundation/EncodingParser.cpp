/*
 * Turns the bytes of a file, or a string, into characters. GetChar serves the put-back stack
 * first, then plain bytes straight from the read-ahead buffer, then whichever decoder mDecoder
 * selects. The decoders pull bytes through NextByte, which refills the buffer through FillAhead,
 * so the file's own position runs ahead of the text and mAheadPos marks what has really been
 * consumed. OpenData therefore inspects the byte-order mark on the file itself, before anything is
 * buffered.
 */
#include "foundation/EncodingParser.h"

#include "foundation/DataFile.h"
#include "foundation/StringUtils.h"

namespace Gliv {

namespace {

constexpr size_t kReadAhead = 4096;

} // namespace

EncodingParser::EncodingParser() = default;

EncodingParser::~EncodingParser() = default;

// The choice outlives the current file: once it is set, OpenData skips detection for the files
// opened later too.
void EncodingParser::SetEncodingType(int type) {
    if (type < ENC_SINGLE_BYTE || type > ENC_UTF16_BE)
        return;
    mDecoder = static_cast<EncodingType>(type);
    mEncodingForced = true;
}

bool EncodingParser::OpenFile(const std::string& path) {
    return OpenData(OpenDataFile(path));
}

bool EncodingParser::OpenData(std::unique_ptr<DataFile> file) {
    // Bytes buffered from an earlier file must go before the new one is read. The put-back stack
    // is kept, so text set as a string source still comes first.
    mAheadPos = mAheadEnd = 0;
    mFile = std::move(file);
    if (!mFile)
        return false;
    mAtStart = true;
    if (mEncodingForced)
        return true;

    const int64_t size = mFile->GetSize();
    mDecoder = ENC_SINGLE_BYTE;
    if (size >= 2) {
        int b0 = mFile->GetByte();
        int b1 = mFile->GetByte();
        // Bytes go back last one first, so the file reads from its start again. The mark stays in
        // the stream for the decoder to drop.
        mFile->UnGetByte(b1);
        mFile->UnGetByte(b0);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            // The mark's two bytes only show that the text is UTF-16; DecodeUTF16Auto reads them
            // again to learn the byte order.
            mDecoder = ENC_UTF16_AUTO;
            return true;
        }
    }
    if (size >= 3) {
        int b0 = mFile->GetByte();
        int b1 = mFile->GetByte();
        int b2 = mFile->GetByte();
        mFile->UnGetByte(b2);
        mFile->UnGetByte(b1);
        mFile->UnGetByte(b0);
        // UTF-8 is chosen by its mark alone. Without one the file stays single-byte, so the bytes
        // C3 A9 arrive as two characters.
        if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
            mDecoder = ENC_UTF8;
    }
    return true;
}

bool EncodingParser::CloseFile() {
    if (!mFile)
        return false;
    mFile.reset();
    mAheadPos = mAheadEnd = 0;
    return true;
}

bool EncodingParser::EndOfFile() {
    if (!mPutBack.empty())
        return false;
    if (!mFile)
        return true;
    // Bytes waiting in the buffer are unread text, so the file being at its end is not enough.
    return mAheadPos == mAheadEnd && mFile->IsEof();
}

void EncodingParser::SetStringSource(const std::wstring& text) {
    // Stored reversed because GetChar takes from the back; this replaces whatever was put back
    // before.
    mPutBack.assign(text.rbegin(), text.rend());
}

void EncodingParser::SetStringSource(const std::string& text) {
    SetStringSource(StringToWString(text));
}

EncodingParser::GetCharReturnType EncodingParser::GetChar(wchar_t* out) {
    if (!out)
        return GETCHAR_FAILURE;
    if (!mPutBack.empty()) {
        *out = mPutBack.back();
        mPutBack.pop_back();
        return GETCHAR_OK;
    }
    // A decoder that finds no byte to start on reports the end itself.
    if (!mFile)
        return GETCHAR_END;
    // Plain ASCII in a one-byte or UTF-8 file needs no decoder.
    if (mAheadPos < mAheadEnd) {
        const uint8_t byte = mAhead[mAheadPos];
        // The first UTF-8 character must go through the decoder even when it is ASCII, because
        // that is where mAtStart is cleared and a mark dropped.
        if (mDecoder == ENC_SINGLE_BYTE || (mDecoder == ENC_UTF8 && byte < 0x80 && !mAtStart)) {
            ++mAheadPos;
            *out = static_cast<wchar_t>(byte);
            return GETCHAR_OK;
        }
    }
    switch (Decode(out)) {
        case DecodeResult::Ok: return GETCHAR_OK;
        case DecodeResult::Invalid: return GETCHAR_INVALID;
        case DecodeResult::End: break;
    }
    return GETCHAR_END;
}

bool EncodingParser::PutChar(wchar_t ch) {
    mPutBack.push_back(ch);
    return true;
}

bool EncodingParser::PutString(const std::wstring& text) {
    // Reversed so the text comes out in reading order: putting back "ab" while "c" waits yields a,
    // b, c.
    mPutBack.insert(mPutBack.end(), text.rbegin(), text.rend());
    return true;
}

EncodingParser::DecodeResult EncodingParser::Decode(wchar_t* out) {
    switch (mDecoder) {
        case ENC_SINGLE_BYTE: return DecodeSingleByte(out);
        case ENC_UTF8: return DecodeUTF8(out);
        case ENC_UTF16_AUTO: return DecodeUTF16Auto(out);
        case ENC_UTF16_LE: return DecodeUTF16(out, false);
        case ENC_UTF16_BE: return DecodeUTF16(out, true);
    }
    return DecodeResult::End;
}

EncodingParser::DecodeResult EncodingParser::DecodeSingleByte(wchar_t* out) {
    int byte = NextByte();
    if (byte < 0)
        return DecodeResult::End;
    *out = static_cast<wchar_t>(byte);
    return DecodeResult::Ok;
}

// The lead byte gives the number of following bytes and the top bits of the value; each following
// byte adds six more. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
EncodingParser::DecodeResult EncodingParser::DecodeUTF8(wchar_t* out) {
    for (;;) {
        int first = NextByte();
        if (first < 0)
            return DecodeResult::End;

        uint32_t value;
        int following;
        if (first < 0x80) {
            value = static_cast<uint32_t>(first);
            following = 0;
        } else if (first < 0xC0) {
            return DecodeResult::Invalid;
        } else if (first < 0xE0) {
            value = first & 0x1F;
            following = 1;
        } else if (first < 0xF0) {
            value = first & 0x0F;
            following = 2;
        } else if (first < 0xF8) {
            value = first & 0x07;
            following = 3;
        } else if (first < 0xFC) {
            value = first & 0x03;
            following = 4;
        } else {
            return DecodeResult::Invalid;
        }

        int second = 0;
        for (int i = 0; i < following; ++i) {
            int next = NextByte();
            if (next < 0 || (next & 0xC0) != 0x80)
                return DecodeResult::Invalid;
            if (i == 0)
                second = next;
            value = (value << 6) | static_cast<uint32_t>(next & 0x3F);
        }

        // A sequence is overlong when the bits a shorter form could not hold are all zero. E0 9F
        // BF, for example, would give 0x7FF, which fits in two bytes, so it is refused.
        bool overlong = false;
        switch (following) {
            case 1: overlong = (first & 0x3E) == 0; break;
            case 2: overlong = (first & 0x1F) == 0 && (second & 0x20) == 0; break;
            case 3: overlong = (first & 0x0F) == 0 && (second & 0x30) == 0; break;
            case 4: overlong = (first & 0x07) == 0 && (second & 0x38) == 0; break;
            default: break;
        }
        if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
            return DecodeResult::Invalid;

        // U+FEFF is dropped only as the first character; later on it is delivered like any other.
        if (mAtStart) {
            mAtStart = false;
            if (value == 0xFEFF)
                continue;
        }
        *out = static_cast<wchar_t>(value);
        return DecodeResult::Ok;
    }
}

// Overwrites the whole buffer, so it may run only when mAheadPos has reached mAheadEnd, and mFile
// must be set. The buffer is allocated on first use.
bool EncodingParser::FillAhead() {
    if (!mAhead)
        mAhead = std::make_unique<uint8_t[]>(kReadAhead);
    mAheadPos = 0;
    mAheadEnd = mFile->Read(mAhead.get(), 1, kReadAhead);
    return mAheadEnd != 0;
}

// A lone last byte is consumed by the failed read, so the file still ends.
bool EncodingParser::ReadUnit(uint16_t* unit, bool bigEndian) {
    const int first = NextByte();
    if (first < 0)
        return false;
    const int second = NextByte();
    if (second < 0)
        return false;
    *unit = bigEndian ? static_cast<uint16_t>(first << 8 | second) : static_cast<uint16_t>(second << 8 | first);
    return true;
}

EncodingParser::DecodeResult EncodingParser::DecodeUTF16Auto(wchar_t* out) {
    for (;;) {
        uint16_t unit;
        if (!ReadUnit(&unit, false))
            return DecodeResult::End;
        if (mAtStart) {
            mAtStart = false;
            // Units are read low byte first, so the mark FF FE shows up as 0xFEFF and FE FF as
            // 0xFFFE, which means the units that follow need swapping.
            if (unit == 0xFEFF || unit == 0xFFFE) {
                mByteSwap = unit == 0xFFFE;
                continue;
            }
        }
        if (mByteSwap)
            unit = static_cast<uint16_t>(unit << 8 | unit >> 8);
        return FinishUTF16(unit, mByteSwap, out);
    }
}

EncodingParser::DecodeResult EncodingParser::DecodeUTF16(wchar_t* out, bool bigEndian) {
    uint16_t unit;
    if (!ReadUnit(&unit, bigEndian))
        return DecodeResult::End;
    return FinishUTF16(unit, bigEndian, out);
}

// Completes a character whose first unit is already in native order; bigEndian is needed only to
// read the second half of a pair. D83D DE00 gives 0xF600 from the two ten-bit parts, plus 0x10000,
// which is 0x1F600.
EncodingParser::DecodeResult EncodingParser::FinishUTF16(uint16_t unit, bool bigEndian, wchar_t* out) {
    if (unit < 0xD800 || unit > 0xDBFF) {
        *out = static_cast<wchar_t>(unit);
        return DecodeResult::Ok;
    }
    uint16_t second;
    if (!ReadUnit(&second, bigEndian) || second < 0xDC00 || second > 0xDFFF)
        return DecodeResult::Invalid;
    *out = static_cast<wchar_t>((((unit & 0x3FF) << 10) | (second & 0x3FF)) + 0x10000);
    return DecodeResult::Ok;
}

}  // namespace Gliv
