// Restores generator states from arbitrary bytes and draws from them.
#include "foundation/MersenneTwister.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using Gliv::MersenneTwister;

namespace {

// Unlike assert, this stays active when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Draw(MersenneTwister& generator, const std::string& state)
{
    // The last byte plus one gives a range from 1 to 256, so Next is never given zero. The
    // unsigned char cast keeps a byte such as 0xFF at 255 instead of -1.
    const unsigned range = state.empty() ? 1u : unsigned(static_cast<unsigned char>(state.back())) + 1u;
    // Three draws a round make 2100, enough to run past the end of a 624-word state, the size of
    // standard MT19937.
    for (int i = 0; i < 700; ++i) {
        Check(generator.Next() <= 0x7FFFFFFFu);
        Check(generator.Next(range) < range);
        const float f = generator.NextFloat(2.0f);
        Check(f >= 0.0f && f <= 2.0f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string state(reinterpret_cast<const char*>(data), size);
    // Most inputs are the wrong length; widen short ones into full states so
    // the index and word decoding get exercised.
    if (size > 0 && size < MersenneTwister::kStateBytes && data[0] & 1) {
        // The input's own bytes stay in front. The rest repeats them, mixed with the position so
        // that the copies differ.
        state.resize(MersenneTwister::kStateBytes, '\0');
        for (size_t i = size; i < state.size(); ++i)
            state[i] = char(data[i % size] ^ (i * 131));
    }

    MersenneTwister generator(12345);
    const std::string before = generator.GetState();
    // An accepted state must read back unchanged and drive a twin identically. A rejected one of
    // the right length leaves the generator as it was, and a wrong length puts it in the default
    // state.
    if (generator.SetState(state)) {
        Check(generator.GetState() == state);
        MersenneTwister twin;
        Check(twin.SetState(generator.GetState()));
        Draw(generator, state);
        Draw(twin, state);
        Check(twin.GetState() == generator.GetState());
    } else if (state.size() == MersenneTwister::kStateBytes) {
        Check(generator.GetState() == before);
    } else {
        Check(generator.GetState() == MersenneTwister().GetState());
    }
    Draw(generator, state);

    MersenneTwister fromString(state);
    Draw(fromString, state);
    return 0;
}
