// Fuzz target: the parse rule of one record line, on arbitrary bytes.
//
// The line is what a read hands to the rule: the bytes up to the first zero
// byte. The record sits between guard bytes and starts out holding a known
// pattern, so the target sees every byte the rule writes. It checks that the
// rule writes only the fields it names, that the name is zero-terminated
// within its 12 bytes, that a cut name is the longest prefix of the word that
// fits without splitting a GBK character, and it compares the numbers with
// the C library's strtoll.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/student_table.h"

namespace {

using quillmark::student;

bool space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "parse_record_fuzz: %s\n", what);
    std::abort();
  }
}

// One "%d" by strtoll: white space, an optional sign, digits, 32 bits.
bool reference_number(const char*& p, std::int32_t& value) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  p = end;
  return true;
}

struct guarded {
  unsigned char before[16];
  student s;
  unsigned char after[16];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data),
                         strnlen(reinterpret_cast<const char*>(data), size));

  guarded g;
  std::memset(&g, 0x5A, sizeof g);
  std::memcpy(g.s.name, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b", 12);
  g.s.number = 0x11111111;
  g.s.score = 0x22222222;
  g.s.rank = 0x33333333;
  g.s.active = 0x44444444;
  const student before = g.s;

  const bool cut = quillmark::parse_record(line.c_str(), g.s);

  for (unsigned char c : g.before) check(c == 0x5A, "wrote before the record");
  for (unsigned char c : g.after) check(c == 0x5A, "wrote after the record");
  check(g.s.rank == before.rank, "rank changed");
  check(g.s.active == before.active, "active changed");
  const std::size_t name_length = strnlen(g.s.name, sizeof g.s.name);
  check(name_length <= 11, "name not zero-terminated within 12 bytes");

  // The reference: skip white space, take the word, then two numbers.
  std::size_t i = 0;
  while (i < line.size() && space(static_cast<unsigned char>(line[i]))) ++i;
  if (i == line.size()) {
    check(!cut, "a blank line cut a name");
    check(std::memcmp(&g.s, &before, sizeof before) == 0, "a blank line changed the record");
    return 0;
  }
  std::size_t end = i;
  while (end < line.size() && !space(static_cast<unsigned char>(line[end]))) ++end;
  const std::string word = line.substr(i, end - i);
  const std::string name(g.s.name, name_length);
  check(cut == (word.size() > 11), "cut reported for the wrong length");
  if (!cut) {
    check(name == word, "a name of at most 11 bytes was not kept byte for byte");
  } else {
    check(word.compare(0, name.size(), name) == 0, "a cut name is not a prefix of the word");
    // Walk the kept bytes character by character: the walk must end on the
    // cut exactly, and the next character must not have fitted.
    std::size_t at = 0;
    while (at < name.size()) at += lead(static_cast<unsigned char>(name[at])) ? 2 : 1;
    check(at == name.size(), "a cut name ends in half a GBK character");
    const std::size_t next = lead(static_cast<unsigned char>(word[at])) ? 2 : 1;
    check(at + next > 11, "a cut name is shorter than it needs to be");
  }

  std::int32_t number = before.number, score = before.score;
  const char* p = line.c_str() + end;
  if (reference_number(p, number)) reference_number(p, score);
  check(g.s.number == number, "number differs from strtoll");
  check(g.s.score == score, "score differs from strtoll");
  return 0;
}
