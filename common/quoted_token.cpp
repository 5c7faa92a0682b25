// Shortening tokens for messages: a result file may hold a token of any length.
#include "common/quoted_token.h"

namespace zorvant {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

}  // namespace

std::string QuotedToken(std::string_view token) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (IsContinuationByte(token[i])) continue;
        if (characters == kQuotedTokenCharacters) return std::string(token.substr(0, i)) + "\u2026";
        ++characters;
    }
    return std::string(token);
}

}  // namespace zorvant
