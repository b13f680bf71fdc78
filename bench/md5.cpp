// MD5 of buffers of several sizes: ours against OpenSSL's and nettle's.
// OpenSSL's method is fetched once before the clock, as a program hashing
// often would keep it: the legacy EVP_md5() makes every digest's init look
// the implementation up in the provider store again, which on a 64-byte input
// costs more than the digest. Before the clock, the three digests of each
// input are checked to be the same.
#include "bench/main/PeerCheck.h"
#include "foundation/Md5.h"

#include <benchmark/benchmark.h>
#include <nettle/md5.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> MakeInput(size_t size)
{
    std::vector<unsigned char> input(size);
    for (size_t i = 0; i < size; ++i)
        input[i] = static_cast<unsigned char>(i * 131 + 7);
    return input;
}

// OpenSSL's MD5 implementation, looked up once for the program.
const EVP_MD* OpenSslMd5()
{
    static EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (!md5)
        std::abort();
    return md5;
}

// How many of OpenSSL's and nettle's digests of the input differ from ours.
long DifferentDigests(const std::vector<unsigned char>& input)
{
    unsigned char ours[16];
    Gliv::MD5Context context;
    Gliv::MD5Init(&context);
    Gliv::MD5Update(&context, input.data(), unsigned(input.size()));
    Gliv::MD5Final(ours, &context);

    unsigned char openssl[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), openssl, &length, OpenSslMd5(), nullptr);

    unsigned char nettle[MD5_DIGEST_SIZE];
    md5_ctx peer;
    md5_init(&peer);
    md5_update(&peer, input.size(), input.data());
    md5_digest(&peer, MD5_DIGEST_SIZE, nettle);

    return (length != 16 || std::memcmp(ours, openssl, 16) != 0) + (std::memcmp(ours, nettle, 16) != 0);
}

void BM_Md5(benchmark::State& state)
{
    const auto input = MakeInput(size_t(state.range(0)));
    Gliv::Bench::RequireWithin(state, "MD5 digests", DifferentDigests(input), 0);
    unsigned char digest[16];
    for (auto _ : state) {
        Gliv::MD5Context context;
        Gliv::MD5Init(&context);
        Gliv::MD5Update(&context, input.data(), unsigned(input.size()));
        Gliv::MD5Final(digest, &context);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5)->Arg(64)->Arg(1024)->Arg(64 * 1024);

void BM_OpenSslMd5(benchmark::State& state)
{
    const auto input = MakeInput(size_t(state.range(0)));
    Gliv::Bench::RequireWithin(state, "MD5 digests", DifferentDigests(input), 0);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const EVP_MD* md5 = OpenSslMd5();
    for (auto _ : state) {
        EVP_DigestInit_ex(context, md5, nullptr);
        EVP_DigestUpdate(context, input.data(), input.size());
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSslMd5)->Arg(64)->Arg(1024)->Arg(64 * 1024);

void BM_NettleMd5(benchmark::State& state)
{
    const auto input = MakeInput(size_t(state.range(0)));
    Gliv::Bench::RequireWithin(state, "MD5 digests", DifferentDigests(input), 0);
    unsigned char digest[MD5_DIGEST_SIZE];
    for (auto _ : state) {
        md5_ctx context;
        md5_init(&context);
        md5_update(&context, input.size(), input.data());
        md5_digest(&context, MD5_DIGEST_SIZE, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_NettleMd5)->Arg(64)->Arg(1024)->Arg(64 * 1024);

} // namespace
