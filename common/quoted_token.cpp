// Shortening tokens for messages: a result file may hold a token of any length and any bytes.
#include "common/quoted_token.h"

namespace zorvant {

namespace {

bool IsContinuationByte(unsigned char c) { return (c & 0xC0U) == 0x80U; }

// How many continuation bytes the byte that begins a UTF-8 sequence announces; 0 for an ASCII
// byte and for any byte that begins no sequence (a stray continuation byte, 0xC0, 0xC1, 0xF5 up).
std::size_t AnnouncedContinuations(unsigned char lead) {
    if (lead >= 0xC2U && lead <= 0xDFU) return 1;
    if (lead >= 0xE0U && lead <= 0xEFU) return 2;
    if (lead >= 0xF0U && lead <= 0xF4U) return 3;
    return 0;
}

// The end of the character that starts at `begin`: its lead byte and as many of the announced
// continuation bytes as follow. A byte that is no part of a sequence is a character of its own,
// so a character is never longer than four bytes.
std::size_t CharacterEnd(std::string_view text, std::size_t begin) {
    std::size_t end = begin + 1;
    for (std::size_t left = AnnouncedContinuations(static_cast<unsigned char>(text[begin]));
         left > 0 && end < text.size() && IsContinuationByte(static_cast<unsigned char>(text[end])); --left) {
        ++end;
    }
    return end;
}

}  // namespace

std::string QuotedToken(std::string_view token) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < token.size(); ++characters) {
        if (characters == kQuotedTokenCharacters) return std::string(token.substr(0, end)) + "\u2026";
        end = CharacterEnd(token, end);
    }
    return std::string(token);
}

}  // namespace zorvant
