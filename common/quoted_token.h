// How a message quotes a token read from a file: never more than a short, readable piece of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvant {

// The most characters of a token that a message shows.
inline constexpr std::size_t kQuotedTokenCharacters = 40;

// The token as it is when it has at most 40 characters; otherwise its first 40 characters followed
// by "…". Characters are counted as UTF-8 sequences, so a cut never splits one; a byte that is
// no part of a sequence counts as one character, so a quote never holds more than 160 bytes.
std::string QuotedToken(std::string_view token);

}  // namespace zorvant
