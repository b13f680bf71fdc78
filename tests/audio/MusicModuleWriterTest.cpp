// The module tool's files as libopenmpt reads them: channel counts, orders,
// samples and notes, and the inputs the writer refuses.

#include "tools/modules/ModuleWriter.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

// Builds modules in memory with the writer and has libopenmpt parse the bytes, so the checks rest
// on an independent reader and not on the writer's own view. Inspect collects what the reader
// reports into this struct, whose counts stay at -1 when the bytes do not load. The refusal test
// needs no reader: it checks the value each call returns on failure.
struct ModuleFacts {
    int channels = -1;
    int orders = -1;
    int patterns = -1;
    int samples = -1;
    std::vector<int> orderPatterns;
    std::string title;
};

ModuleFacts Inspect(const std::vector<uint8_t>& bytes) {
    ModuleFacts facts;
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                                nullptr, nullptr);
    if (!module)
        return facts;
    facts.channels = openmpt_module_get_num_channels(module);
    facts.orders = openmpt_module_get_num_orders(module);
    facts.patterns = openmpt_module_get_num_patterns(module);
    facts.samples = openmpt_module_get_num_samples(module);
    for (int order = 0; order < facts.orders; ++order)
        facts.orderPatterns.push_back(openmpt_module_get_order_pattern(module, order));
    // The string belongs to the caller and may be null, so it is copied into the facts before
    // being freed.
    const char* title = openmpt_module_get_metadata(module, "title");
    facts.title = title ? title : "";
    openmpt_free_string(title);
    openmpt_module_destroy(module);
    return facts;
}

// Samples are numbered from 1 and patterns from 0. The one filled cell sits at the far corner, the
// last row and last channel, with the highest note allowed, 35.
TEST(MusicModuleWriter, WritesModulesOfEveryChannelCount) {
    for (int channels : {1, 4, 6, 9, 12, 32}) {
        ModuleWriter writer(channels);
        writer.SetTitle("tune " + std::to_string(channels));
        ASSERT_EQ(writer.AddSample("a", MakeSquareCycle(33), 64, 0, 32), 1);
        ASSERT_EQ(writer.AddSample("b", std::vector<int8_t>(100, 20), 40), 2);
        const int first = writer.AddPattern();
        const int second = writer.AddPattern();
        ASSERT_TRUE(writer.SetCell(second, 63, channels - 1, {35, 2, ModuleWriter::kEffectSetVolume, 32}));
        for (int pattern : {second, first, second})
            ASSERT_TRUE(writer.AddOrder(pattern));
        const ModuleFacts facts = Inspect(writer.Build());
        EXPECT_EQ(facts.channels, channels);
        EXPECT_EQ(facts.orders, 3);
        EXPECT_EQ(facts.orderPatterns, (std::vector<int>{1, 0, 1}));
        // The file has 31 sample slots whatever the number filled, so two added samples still read
        // as 31.
        EXPECT_EQ(facts.samples, 31);
        EXPECT_EQ(facts.title, "tune " + std::to_string(channels));
    }
}

// Failure has a different sign in each call: empty bytes from Build, -1 from AddPattern, 0 from
// AddSample and false from SetCell and AddOrder.
TEST(MusicModuleWriter, RefusesWhatTheFormatCannotHold) {
    EXPECT_TRUE(ModuleWriter(0).Build().empty());
    EXPECT_TRUE(ModuleWriter(33).Build().empty());
    EXPECT_EQ(ModuleWriter(33).AddPattern(), -1);

    ModuleWriter writer(4);
    EXPECT_TRUE(writer.Build().empty()) << "no order";
    EXPECT_FALSE(writer.AddOrder(0)) << "no such pattern";
    const int pattern = writer.AddPattern();
    EXPECT_EQ(writer.AddSample("huge", std::vector<int8_t>(0x20000), 64), 0);
    // Each cell has one fault: a note too high, a note too low, sample 1 when the refused "huge"
    // left none, an effect above 15, and a parameter above 255.
    const ModuleCell bad[] = {{36, 0, 0, 0}, {-2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 16, 0}, {0, 0, 0, 256}};
    for (const ModuleCell& cell : bad)
        EXPECT_FALSE(writer.SetCell(pattern, 0, 0, cell)) << cell.mNote << " " << cell.mSample;
    // The cell is empty, so only the position can be refused: rows end at 63, and this writer's
    // channels at 3.
    EXPECT_FALSE(writer.SetCell(pattern, 64, 0, {}));
    EXPECT_FALSE(writer.SetCell(pattern, 0, 4, {}));
    // One pattern may fill the whole order list; only the entry past kMaxOrders is refused.
    for (int i = 0; i < ModuleWriter::kMaxOrders; ++i)
        ASSERT_TRUE(writer.AddOrder(pattern));
    EXPECT_FALSE(writer.AddOrder(pattern));
}

} // namespace
} // namespace Gliv
