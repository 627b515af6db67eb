#include "terminal_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>

#include "key_decoder.h"

namespace tick {
namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(TerminalKeys, BytesBecomeKeyTextsAsTheyCome) {
    const auto start = Clock::now();
    struct Case {
        std::string bytes;
        std::string texts;
    } cases[] = {
        {"ab", "ab"},
        {"\x1b[A", scan_key(72)},
        {"\xd0\xb6", "\xa6"},       // UTF-8 to code page 866
        {"\xe2\x82\xac", "\0\0"s},  // no code page 866 character: 0, 0
        {"\x1b[99~", ""},           // a key the programs do not know
        {"\x00"s, "\0\x03"s},       // Ctrl+2
        {"a\x1b[1;5", "a"},         // the rest of the key is to come
        {"\x1b\x03", "\x1b\x03"},   // Esc and at once Ctrl+C (or Alt+Ctrl+C): two keys
        {"\x1b\x0d", ""},           // Alt+Enter: no key
    };
    for (const auto& c : cases) {
        TerminalKeys keys;
        EXPECT_EQ(take_bytes(keys, c.bytes, start), c.texts) << c.bytes;
    }
}

TEST(TerminalKeys, AnEscWaitsItsTimeAndStaysTheEscKey) {
    const auto start = Clock::now();
    TerminalKeys keys;
    EXPECT_EQ(take_bytes(keys, "\x1b", start), "");
    EXPECT_EQ(take_settled(keys, start + milliseconds(esc_wait_ms - 1)), "");
    // A key split over two reads within the wait stays one key.
    EXPECT_EQ(take_bytes(keys, "[D", start + milliseconds(50)), scan_key(75));

    EXPECT_EQ(take_bytes(keys, "\x1b", start), "");
    // Ctrl+C within the Esc wait: the Esc, then the break.
    EXPECT_EQ(take_bytes(keys, "\x03", start + milliseconds(30)), "\x1b\x03");

    EXPECT_EQ(take_bytes(keys, "\x1b", start), "");
    EXPECT_EQ(take_settled(keys, start + milliseconds(esc_wait_ms)), "\x1b");
    EXPECT_TRUE(keys.waiting.empty());
    // Cut short and given up on once no byte can follow: dropped whole, never leaked.
    EXPECT_EQ(take_bytes(keys, "\x1b[1;5", start), "");
    EXPECT_EQ(take_rest(keys), "");
    EXPECT_TRUE(keys.waiting.empty());
}

// Whatever key has begun when Ctrl+C comes, the break is a key of its own.
TEST(TerminalKeys, CtrlCIsNeverLostInsideAKeyBegun) {
    const auto start = Clock::now();
    struct Case {
        std::string begun;
        std::string texts;
    } cases[] = {
        {"\x1b", "\x1b"}, {"\x1b\x1b", "\x1b\x1b"}, {"\x1b[", ""}, {"\x1b[1;5", ""}, {"\x1b[[", ""},
        {"\x1bO", ""},    {"\x1b\x1b[", ""},        {"\xd0", ""},  {"\x1b\xd0", ""},
    };
    for (const auto& c : cases) {
        TerminalKeys keys;
        EXPECT_EQ(take_bytes(keys, c.begun + "\x03", start), c.texts + "\x03") << c.begun;
        EXPECT_TRUE(keys.waiting.empty()) << c.begun;
    }
}

TEST(TerminalKeys, ADiscardDropsTheKeysBegunAndNotThoseAfter) {
    const auto start = Clock::now();
    TerminalKeys keys;
    // A key without a key text is still a key press.
    EXPECT_EQ(take_bytes(keys, "\x1b[1;5A", start), "");
    EXPECT_TRUE(keys.pressed);
    // An Esc inside its wait goes, and the note of the key before it.
    EXPECT_EQ(take_bytes(keys, "\x1b", start), "");
    discard_begun(keys);
    EXPECT_FALSE(keys.pressed);
    EXPECT_EQ(take_settled(keys, start + milliseconds(esc_wait_ms)), "");
    EXPECT_FALSE(keys.pressed);
    EXPECT_EQ(take_bytes(keys, "x", start + milliseconds(200)), "x");
    EXPECT_TRUE(keys.pressed);
    // A key whose rest comes after the discard goes whole; the key after it stays.
    EXPECT_EQ(take_bytes(keys, "\x1b[1;", start), "");
    discard_begun(keys);
    EXPECT_EQ(take_bytes(keys, "5Ay", start + milliseconds(20)), "y");
    EXPECT_TRUE(keys.waiting.empty());
}

TEST(TerminalKeys, ReadsWaitNoLongerThanTheEscWait) {
    TerminalKeys keys;
    std::deque<std::optional<std::string>> reads = {"\x1b", "", "[A", std::nullopt};
    std::deque<Deadline> asked;
    const auto read_bytes = [&](const Deadline& until) {
        asked.push_back(until);
        auto piece = reads.front();
        reads.pop_front();
        return piece;
    };
    EXPECT_EQ(read_terminal_keys(keys, Deadline(), read_bytes), "");
    EXPECT_FALSE(asked.back().bounded());
    // The waiting Esc bounds the next wait; its time up, the Esc is the key, and the bytes that
    // came meanwhile are not read with it.
    EXPECT_EQ(read_terminal_keys(keys, Deadline(), read_bytes), "");
    EXPECT_TRUE(asked.back().bounded());
    EXPECT_LE(asked.back().left(), milliseconds(esc_wait_ms));
    keys.last_arrival -= milliseconds(esc_wait_ms);
    EXPECT_EQ(read_terminal_keys(keys, Deadline(), read_bytes), "\x1b");
    EXPECT_EQ(asked.size(), 2U);
    EXPECT_EQ(read_terminal_keys(keys, Deadline(), read_bytes), "[A");
    EXPECT_EQ(read_terminal_keys(keys, Deadline(), read_bytes), std::nullopt);
    EXPECT_EQ(read_terminal_keys(keys, Deadline(), read_bytes), std::nullopt);
    EXPECT_TRUE(reads.empty());
}

}  // namespace
}  // namespace tick
