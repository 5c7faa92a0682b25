// Tokens quoted in messages: whole up to 40 characters, otherwise cut there and marked.
#include <gtest/gtest.h>

#include <string>

#include "common/quoted_token.h"

namespace zorvant {
namespace {

TEST(QuotedToken, ShortensPastFortyCharactersWithoutSplittingOne) {
    const std::string e_acute = "\xc3\xa9";
    const struct {
        const char* name;
        std::string token;
        std::string quoted;
    } cases[] = {
        {"empty", "", ""},
        {"forty characters stay whole", std::string(40, 'a'), std::string(40, 'a')},
        {"forty-one are cut to forty", std::string(41, 'a'), std::string(40, 'a') + "\u2026"},
        {"a mebibyte is cut to forty", std::string(1 << 20, '7'), std::string(40, '7') + "\u2026"},
        {"two-byte characters count once", [&] {
             std::string t;
             for (int i = 0; i < 40; ++i) t += e_acute;
             return t;
         }(),
         [&] {
             std::string t;
             for (int i = 0; i < 40; ++i) t += e_acute;
             return t;
         }()},
        {"a cut never splits a character", std::string(39, 'a') + e_acute + e_acute,
         std::string(39, 'a') + e_acute + "\u2026"},
        // Bytes that are no UTF-8 sequence count one character each, so no byte pattern makes a
        // quote long: a run of continuation bytes, lead bytes without their continuation, or a
        // lead byte followed by more continuation bytes than its sequence takes.
        {"a mebibyte of continuation bytes is cut to forty", std::string(1 << 20, '\x80'),
         std::string(40, '\x80') + "\u2026"},
        {"lone lead bytes count once each", std::string(41, '\xc3'), std::string(40, '\xc3') + "\u2026"},
        {"bytes that never begin a sequence count once each", std::string(41, '\xff'),
         std::string(40, '\xff') + "\u2026"},
        {"a lead byte takes only its own continuation bytes", std::string(39, 'a') + "\xc3" + std::string(1 << 20, '\xa9'),
         std::string(39, 'a') + e_acute + "\u2026"},
        {"a four-byte character counts once", std::string(39, 'a') + "\xf0\x9f\x98\x80" + "b",
         std::string(39, 'a') + "\xf0\x9f\x98\x80" + "\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedToken(c.token), c.quoted);
    }
}

}  // namespace
}  // namespace zorvant
