#include "foundation/Md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Gliv;

namespace {

std::string Hex(const unsigned char* digest)
{
    std::string out;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        out += two;
    }
    return out;
}

std::string DigestInPieces(const std::string& message, size_t piece)
{
    MD5Context context;
    MD5Init(&context);
    for (size_t at = 0; at < message.size(); at += piece) {
        const size_t n = std::min(piece, message.size() - at);
        MD5Update(&context, message.data() + at, unsigned(n));
        MD5Update(&context, message.data(), 0);
    }
    unsigned char digest[16];
    MD5Final(digest, &context);
    return Hex(digest);
}

std::string Digest(const std::string& message)
{
    return DigestInPieces(message, message.empty() ? 1 : message.size());
}

} // namespace

TEST(Md5, MatchesRfc1321TestSuite)
{
    const struct {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(c.message), c.digest) << '"' << c.message << '"';
}

TEST(Md5, PaddingAroundTheLengthFieldBoundary)
{
    // 55 bytes still fit the length in the same block; 56 need an extra block.
    const struct {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(Md5, PiecewiseFeedingMatchesWholeMessage)
{
    std::string message;
    for (int i = 0; i < 1000; ++i)
        message += char((i * 131 + 7) & 0xFF);
    const std::string whole = Digest(message);
    for (size_t piece : {1, 3, 63, 64, 65, 127, 999})
        EXPECT_EQ(DigestInPieces(message, piece), whole) << piece;
}

TEST(Md5, LongMessagesInOneUpdate)
{
    // Whole blocks given at once run one after another on a state held
    // between them. A million 'a's is the well-known case; the second
    // message changes from block to block, so a run that kept digesting one
    // block would show (its digest is Python's hashlib's). Pieces of 65
    // bytes send blocks both through the buffer and straight from the input.
    const std::string million(1000000, 'a');
    EXPECT_EQ(Digest(million), "7707d6ae4e027c70eea2a935c2296f21");
    std::string varied(1000003, '\0');
    for (size_t i = 0; i < varied.size(); ++i)
        varied[i] = char((i * 131 + i / 509) & 0xFF);
    EXPECT_EQ(Digest(varied), "0958da0ca6f7b7c23c02c3a4bea1c536");
    EXPECT_EQ(DigestInPieces(varied, 65), "0958da0ca6f7b7c23c02c3a4bea1c536");
}

TEST(Md5, BitCountCarriesIntoTheHighWord)
{
    // Reaching 2^32 bits honestly takes half a gigabyte; start just below it.
    MD5Context context;
    MD5Init(&context);
    context.mBitCount[0] = 0xFFFFFFF8u;
    const unsigned char byte = 'x';
    MD5Update(&context, &byte, 1);
    EXPECT_EQ(context.mBitCount[0], 0u);
    EXPECT_EQ(context.mBitCount[1], 1u);
}
