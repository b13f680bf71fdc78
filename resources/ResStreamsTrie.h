#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace Gliv {

// A name index of a resource-stream package: little-endian 32-bit words whose
// low byte is a character (upper case, 0 ends a key) and whose upper 24 bits
// give the word index of the node's next sibling (0: none). A key's value
// follows its ending node. The words are read from bytes that need not be
// aligned.
class ResStreamTrie {
public:
    ResStreamTrie() = default;
    ResStreamTrie(const unsigned char* bytes, std::uint32_t wordCount) : mBytes(bytes), mWordCount(wordCount) {}

    // Where the value of the key (matched without regard to case) starts, or
    // null when the key is absent or its valueWords words would run past the
    // trie.
    const unsigned char* Find(const std::string& key, std::uint32_t valueWords) const;
    bool IsEmpty() const { return mWordCount == 0; }

    static std::uint32_t ReadWord(const unsigned char* bytes, std::uint32_t index)
    {
        std::uint32_t word;
        std::memcpy(&word, bytes + std::size_t{index} * 4, 4);
        return word;
    }

    const unsigned char* mBytes = nullptr;
    std::uint32_t mWordCount = 0;
};

} // namespace Gliv
