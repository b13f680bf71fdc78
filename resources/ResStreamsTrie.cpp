/*
 * Walks a package's name index one character of the key at a time: a match moves on to the next
 * word, a mismatch to the sibling link, until the key's closing zero matches and the bytes after
 * it are returned.
 */
#include "resources/ResStreamsTrie.h"

#include <cctype>

namespace Gliv {

const unsigned char* ResStreamTrie::Find(const std::string& key, std::uint32_t valueWords) const
{
    if (IsEmpty())
        return nullptr;
    std::uint32_t node = 0;
    size_t position = 0;
    for (;;) {
        if (node >= mWordCount)
            return nullptr;
        const int queried = position < key.size() ? std::toupper(static_cast<unsigned char>(key[position])) : 0;
        const auto wanted = static_cast<unsigned char>(queried);
        const std::uint32_t word = ReadWord(mBytes, node);
        const auto stored = static_cast<unsigned char>(word & 0xFF);
        if (stored == wanted) {
            if (wanted == 0) {
                // Summed in 64 bits so that a large valueWords cannot wrap; an ending at node 9
                // with two value words needs a trie of 12 words.
                if (std::uint64_t{node} + 1 + valueWords > mWordCount)
                    return nullptr;
                return mBytes + (std::size_t{node} + 1) * 4;
            }
            ++node;
            ++position;
            continue;
        }
        const std::uint32_t sibling = word >> 8;
        // Siblings follow their elder's subtree, so a link backwards is damage
        // (and would never end).
        if (wanted < stored || sibling == 0 || sibling <= node)
            return nullptr;
        node = sibling;
    }
}

} // namespace Gliv
