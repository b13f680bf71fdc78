/*
 * Exercises the library layer under the lexer and parser: the replaceable client that supplies
 * memory and takes errors, the growing array, and faults. The installed client is one global
 * setting, so a test that replaces it must put another back before its own client dies;
 * ClientScope does this on scope exit.
 */
#include "cfgcompiler/zanto/ZantoLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Gliv::ZANTO;

namespace {

// Hands out malloc blocks and remembers what it was asked to release.
class RecordingClient : public ILibClient {
public:
    void* LibMalloc(unsigned long size) override
    {
        void* block = std::malloc(size);
        allocated.push_back(block);
        return block;
    }
    // Not recorded, so after a realloc the entry in allocated may name a block that has moved.
    void* LibRealloc(void* block, unsigned long size) override { return std::realloc(block, size); }
    void LibFree(void* block) override
    {
        freed.push_back(block);
        std::free(block);
    }
    void LibError(const char* text) override { throw XLibFault(text); }

    std::vector<void*> allocated;
    std::vector<void*> freed;
};

// Installs a client for one test and puts the previous one back.
struct ClientScope {
    // The member initialiser installs the client; the destructor restores the old one even when an
    // ASSERT leaves the test early.
    explicit ClientScope(ILibClient* client) : previous(LibSetClient(client)) {}
    ~ClientScope() { LibSetClient(previous); }
    ILibClient* previous;
};

} // namespace

TEST(ZantoLibTest, SetClientReturnsPreviousAndNullRestoresDefault)
{
    RecordingClient client;
    ILibClient* before = LibSetClient(&client);
    EXPECT_EQ(before, LibGetDefaultClient());
    EXPECT_EQ(LibGetClient(), &client);
    EXPECT_EQ(*LibGetClientRef(), &client);
    EXPECT_EQ(LibSetClient(nullptr), &client);
    EXPECT_EQ(LibGetClient(), LibGetDefaultClient());
}

TEST(ZantoLibTest, BlockReturnsToTheClientThatMadeIt)
{
    RecordingClient a;
    RecordingClient b;
    void* block = nullptr;
    {
        ClientScope scope(&a);
        block = LibMemAlloc(10);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(a.allocated.size(), 1u);
        EXPECT_EQ(static_cast<char*>(a.allocated[0]) + kLibBlockHeader, block);
        block = LibMemRealloc(block, 4000);
        static_cast<char*>(block)[3999] = 1;
    }
    {
        ClientScope scope(&b);
        // The header in front of the block ties it to client a, so a frees it although b is
        // installed. Its address is worked out before the free and from the block itself, as the
        // realloc may have moved it.
        void* header = static_cast<char*>(block) - kLibBlockHeader;
        LibMemFree(block);
        LibMemFree(nullptr);
        EXPECT_TRUE(b.freed.empty());
        ASSERT_EQ(a.freed.size(), 1u);
        EXPECT_EQ(a.freed[0], header);
    }
}

TEST(ZantoLibTest, ArrayGrowsByAQuarterPlus33AndEmptiesToNothing)
{
    TDatArray<void*> array;
    EXPECT_EQ(array.capacity, 0u);
    EXPECT_EQ(array.elementSize, sizeof(void*));
    array.Append(&array);
    // Growth is capacity + capacity / 4 + 33: from 0 to 33, and at the 34th item 33 + 8 + 33 = 74.
    EXPECT_EQ(array.capacity, 33u);
    for (int i = 1; i < 34; ++i)
        array.Append(reinterpret_cast<void*>(uintptr_t(i)));
    EXPECT_EQ(array.count, 34u);
    EXPECT_EQ(array.capacity, 74u);
    EXPECT_EQ(array.items[0], &array);
    EXPECT_EQ(array.items[33], reinterpret_cast<void*>(uintptr_t(33)));
    array.Empty();
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.capacity, 0u);
    EXPECT_EQ(array.items, nullptr);
}

TEST(ZantoLibTest, FaultsThrowWithTheFormattedTextAndPlainExceptionHasEmptyText)
{
    EXPECT_FLOAT_EQ(LibGetVersion(), 1.04f);
    XLibException plain;
    ASSERT_NE(plain.LibExceptionGetText(), nullptr);
    EXPECT_STREQ(plain.LibExceptionGetText(), "");
    try {
        LibRaiseError("Rule \"%s\" has %d", "x", 3);
        FAIL() << "the default client returned";
    } catch (const XLibException& fault) {
        EXPECT_STREQ(fault.LibExceptionGetText(), "Rule \"x\" has 3");
    }
    // Long messages are cut, not overrun.
    std::string longName(6000, 'n');
    try {
        LibRaiseError("%s", longName.c_str());
    } catch (const XLibException& fault) {
        EXPECT_EQ(std::string(fault.LibExceptionGetText()), longName.substr(0, 4095));
    }
}

TEST(ZantoLibTest, OutOfMemoryIsAFaultNotANullBlock)
{
    // A size this near the top of unsigned long cannot be served, and the failure has to arrive as
    // an exception, not as null.
    EXPECT_THROW(LibMemAlloc(~0ul - 4), XLibException);
}
