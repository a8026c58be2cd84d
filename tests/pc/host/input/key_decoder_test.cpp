/*
 * Feeds byte strings to KeyDecoder and checks the PC keys that come out, plain characters or
 * extended scan codes. The large table decodes whole inputs at one moment; later tests spread the
 * bytes over several reads and call expire to settle what is still pending. Keys are appended to
 * the caller's vector, so a test that goes on with the same one expects the earlier keys as well.
 * Time is passed in as milliseconds, so no test has to wait.
 */
#include "pc/host/input/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::terminal {
namespace {

PcKey ch(std::uint8_t code) {
  return PcKey::character(code);
}
PcKey ext(std::uint8_t scanCode) {
  return PcKey::extended(scanCode);
}

// All bytes arrive at time 0 and expire is not called, so an unfinished sequence at the end yields
// no key; the case with two Escs depends on this.
std::vector<PcKey> decode(std::string_view bytes, CtrlC ctrlC = CtrlC::asKey) {
  KeyDecoder decoder(ctrlC);
  std::vector<PcKey> keys;
  decoder.feed(bytes, 0, keys);
  return keys;
}

struct Case {
  const char* name;
  // A std::string rather than a char pointer, because the case for Ctrl+@ holds a zero byte, which
  // would end a C string.
  std::string bytes;
  std::vector<PcKey> keys;
};

TEST(KeyDecoder, TurnsTerminalSequencesIntoPcCodes) {
  // In a sequence such as 1;7C the number after the semicolon is 1 plus the sum of Shift 1, Alt 2
  // and Ctrl 4: 7 means 6, Alt and Ctrl, and Ctrl decides. Some literals are split because a hex
  // escape takes in all the hex digits that follow: \x1b and 1 written together would be the
  // single escape 0x1b1.
  const std::vector<Case> cases = {
      {"letters and digits", "aZ7 ~", {ch('a'), ch('Z'), ch('7'), ch(' '), ch('~')}},
      {"Enter", "\r", {ch(13)}},
      {"Ctrl+J", "\n", {ch(10)}},
      {"Backspace as DEL", "\x7f", {ch(8)}},
      {"Backspace as BS", "\b", {ch(8)}},
      {"Tab", "\t", {ch(9)}},
      {"Shift+Tab", "\x1b[Z", {ext(15)}},
      {"Ctrl+letter", "\x01\x1a", {ch(1), ch(26)}},
      {"Ctrl+C as a key", "\x03", {ch(3)}},
      {"Ctrl+@", std::string(1, '\0'), {ext(3)}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
      {"arrows in application mode", "\x1bOA\x1bOD", {ext(72), ext(75)}},
      {"Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {ext(71), ext(79), ext(71), ext(79)}},
      {"Home and End as numbers",
       "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {ext(71), ext(79), ext(71), ext(79)}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(73), ext(81)}},
      {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
      {"F1-F4 as numbers", "\x1b[11~\x1b[14~", {ext(59), ext(62)}},
      {"F1-F5 of the Linux console", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
      {"F5-F12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
      {"Ctrl+arrows",
       "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B",
       {ext(115), ext(116), ext(141), ext(145)}},
      {"Ctrl+Home End PgUp PgDn",
       "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {ext(119), ext(117), ext(132), ext(118)}},
      {"Ctrl+F1 and Ctrl+F12", "\x1b[1;5P\x1b[24;5~", {ext(94), ext(138)}},
      {"Shift+F1 and Shift+F10", "\x1b[1;2P\x1b[21;2~", {ext(84), ext(93)}},
      {"Shift+arrow is the arrow", "\x1b[1;2A", {ext(72)}},
      {"Alt+arrows and Alt+F4", "\x1b[1;3D\x1b[1;3A\x1b[1;3S", {ext(155), ext(152), ext(107)}},
      {"Alt+Del and Alt+F11", "\x1b[3;3~\x1b[23;3~", {ext(163), ext(139)}},
      {"Ctrl+Alt counts as Ctrl", "\x1b[1;7C", {ext(116)}},
      {"rxvt Ctrl and Shift", "\x1b[5^\x1b[3$", {ext(132), ext(83)}},
      {"Alt+letters", "\x1by\x1bI\x1bq\x1bm", {ext(21), ext(23), ext(16), ext(50)}},
      {"Alt+digits and Alt+=",
       "\x1b"
       "1\x1b"
       "0\x1b=",
       {ext(120), ext(129), ext(131)}},
      {"Alt+Backspace and Alt+Enter", "\x1b\x7f\x1b\r", {ext(14), ext(28)}},
      {"Esc Esc is one Esc and one pending", "\x1b\x1b", {ch(27)}},
      {"Esc then a control key", "\x1b\x01", {ch(27), ch(1)}},
      {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy", {ch(13), ch('0'), ch('9')}},
      {"UTF-8 into code page 437", "é£░█π", {ch(130), ch(156), ch(176), ch(219), ch(227)}},
      {"UTF-8 without a code is dropped", "a€b", {ch('a'), ch('b')}},
      {"a stray continuation byte is dropped",
       "a\x80"
       "b",
       {ch('a'), ch('b')}},
      {"an unknown sequence is no key",
       "\x1b[?1;2c"
       "x",
       {ch('x')}},
      {"a sequence broken by a control byte", "\x1b[1\x01", {ch(1)}},
      {"a late colour read-back is no key",
       "\x1bP1$r0;38:2::1:2:3m\x1b\\"
       "x",
       {ch('x')}},
      {"a late graphics answer is no key",
       "\x1b_Gi=31;OK\x1b\\"
       "x",
       {ch('x')}},
      {"Esc and an underscore start no graphics answer", "\x1b_x", {ch(27), ch('_'), ch('x')}},
      {"Alt+P alone and then Shift+P", "\x1bP\x1bPx", {ext(25), ext(25), ch('x')}},
      {"no reply is that long: Alt+P and keys", "\x1bP1" + std::string(300, 'x'),
       [] {
         // The string is too long to be taken for a reply, so its bytes turn back into keys: ESC P
         // becomes Alt+P, scan code 25, then come the 1 and the 300 letters, 302 keys in all.
         std::vector<PcKey> keys{ext(25), ch('1')};
         keys.insert(keys.end(), 300, ch('x'));
         return keys;
       }()},
      // Ended, but later than any reply could: the same keys as when the end had not come yet.
      {"no reply is that long, even with its end", "\x1bP1" + std::string(300, 'x') + "\x1b\\",
       [] {
         std::vector<PcKey> keys{ext(25), ch('1')};
         keys.insert(keys.end(), 300, ch('x'));
         keys.push_back(ext(43));  // Alt+backslash
         return keys;
       }()},
      {"mouse reports are no keys",
       "\x1b[M !!a\x1b[<0;12;5Mb\x1b[<0;12;5m\x1b[32;12;5M",
       {ch('a'), ch('b')}},
  };
  // decode makes a new decoder each time, so bytes left pending by one case cannot reach the next.
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
  }
}

TEST(KeyDecoder, SevenBitLocaleTakesEachByteAsOneCharacter) {
  KeyDecoder decoder(CtrlC::asKey, CharacterSet::ascii7);
  std::vector<PcKey> keys;
  // Latin-1 é and £, a C1 control, then the two bytes UTF-8 would make é of (Ã and ©, which
  // code page 437 lacks), and an arrow.
  decoder.feed("\xe9\xa3\x85\xc3\xa9\x1b[A", 0, keys);
  // Five high bytes give two keys. The arrow shows that escape sequences are still decoded in this
  // mode and that the dropped bytes leave nothing pending.
  EXPECT_EQ(keys, (std::vector<PcKey>{ch(130), ch(156), ext(72)}));
}

TEST(KeyDecoder, CtrlCIsCtrlBreakWhenAskedFor) {
  EXPECT_EQ(decode("a\x03", CtrlC::asBreak), (std::vector<PcKey>{ch('a'), PcKey::ctrlBreak()}));
}

TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyAfterTheTimeOut) {
  KeyDecoder decoder(CtrlC::asKey);
  std::vector<PcKey> keys;
  decoder.feed("\x1b", 1000, keys);
  EXPECT_TRUE(keys.empty());
  ASSERT_EQ(decoder.expiryMs(), 1000 + KeyDecoder::kEscapeTimeoutMs);
  // One millisecond early changes nothing, while the exact moment already counts: the Esc fed at
  // 1000 becomes a key at 1000 plus the time-out.
  decoder.expire(1000 + KeyDecoder::kEscapeTimeoutMs - 1, keys);
  EXPECT_TRUE(keys.empty());
  decoder.expire(1000 + KeyDecoder::kEscapeTimeoutMs, keys);
  EXPECT_EQ(keys, std::vector<PcKey>{ch(27)});
  EXPECT_EQ(decoder.expiryMs(), std::nullopt);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeOutIsOneKey) {
  KeyDecoder decoder(CtrlC::asKey);
  std::vector<PcKey> keys;
  decoder.feed("\x1b", 0, keys);
  decoder.feed("[1;", 20, keys);
  decoder.feed("5", 40, keys);
  // The time-out counts from the Esc, and the sequence is still unfinished at 45 ms.
  decoder.expire(45, keys);
  // This needs a time-out longer than 45 ms; with one of 45 or less the unfinished sequence would
  // have been given up here.
  EXPECT_TRUE(keys.empty());
  decoder.feed("D", 45, keys);
  EXPECT_EQ(keys, std::vector<PcKey>{ext(115)});
}

// A read may end right after ESC P: whether a reply or Alt+P follows is known only later.
TEST(KeyDecoder, ControlStringSplitAfterItsIntroducerIsStillNoKey) {
  KeyDecoder decoder(CtrlC::asKey);
  std::vector<PcKey> keys;
  decoder.feed("\x1bP", 0, keys);
  EXPECT_TRUE(keys.empty());
  // These bytes complete the pending ESC P as a reply, up to its end mark ESC backslash; the x
  // after it is the first key.
  decoder.feed("1$r0m\x1b\\x", 1, keys);
  EXPECT_EQ(keys, std::vector<PcKey>{ch('x')});
  decoder.feed("\x1bP", 10, keys);
  // The same two bytes with nothing after them turn into Alt+P at the time-out.
  decoder.expire(10 + KeyDecoder::kEscapeTimeoutMs, keys);
  EXPECT_EQ(keys, (std::vector<PcKey>{ch('x'), ext(25)}));
}

TEST(KeyDecoder, UnfinishedSequenceAfterTheTimeOutBecomesOrdinaryKeys) {
  KeyDecoder decoder(CtrlC::asKey);
  std::vector<PcKey> keys;
  decoder.feed("\x1b[1", 0, keys);
  decoder.expire(KeyDecoder::kEscapeTimeoutMs, keys);
  // Nothing typed is lost: the Esc and the two characters after it are given out one by one, in
  // order.
  EXPECT_EQ(keys, (std::vector<PcKey>{ch(27), ch('['), ch('1')}));
}

TEST(KeyDecoder, UtfEightSplitAcrossReadsIsOneCharacter) {
  KeyDecoder decoder(CtrlC::asKey);
  std::vector<PcKey> keys;
  decoder.feed("\xC3", 0, keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed("\xA9", 1, keys);
  EXPECT_EQ(keys, std::vector<PcKey>{ch(130)});
  // A lead byte whose character never comes is dropped at the time-out.
  keys.clear();
  // E2 94 begins a character of three bytes. Unlike an unfinished escape sequence it does not fall
  // back to keys, since part of a character has no code to give.
  decoder.feed("\xE2\x94", 10, keys);
  decoder.expire(10 + KeyDecoder::kEscapeTimeoutMs, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(decoder.expiryMs(), std::nullopt);
}

}  // namespace
}  // namespace pc::terminal
