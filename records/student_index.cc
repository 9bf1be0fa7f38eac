#include "records/student_index.h"

#include <cstring>

namespace quillmark {
namespace {

constexpr index_slot no_slot = -1;

// `word` padded with zero bytes to the size of a name field; false when it
// is longer than any name can be.
bool to_key(const char* word, char (&key)[sizeof(student::name)]) {
  const std::size_t length = strnlen(word, sizeof key);
  if (length == sizeof key) return false;
  std::memset(key, 0, sizeof key);
  std::memcpy(key, word, length);
  return true;
}

unsigned number_hash(std::int32_t number) {
  return static_cast<std::uint32_t>(number) * 2654435769u >> 24;
}

unsigned name_hash(const char (&key)[sizeof(student::name)]) {
  std::uint64_t head;
  std::uint32_t tail;
  std::memcpy(&head, key, sizeof head);
  std::memcpy(&tail, key + sizeof head, sizeof tail);
  return static_cast<unsigned>((head * 0x9E3779B97F4A7C15u + tail) * 0xC2B2AE3D27D4EB4Fu >> 56);
}

// Puts `slot` at the end of its bucket's list.
template <class Bucket>
void link(Bucket& bucket, index_slot* next, index_slot slot) {
  if (bucket.first == no_slot)
    bucket.first = slot;
  else
    next[bucket.last] = slot;
  bucket.last = slot;
}

}  // namespace

student_index::student_index() {
  std::memset(numbers_, 0xFF, sizeof numbers_);  // every first is no_slot
  std::memset(names_, 0xFF, sizeof names_);
  std::memset(next_numbered_, 0xFF, sizeof next_numbered_);
  std::memset(next_named_, 0xFF, sizeof next_named_);
}

// The bucket that holds `number`, or the free one where it would go.
unsigned student_index::number_bucket_of(std::int32_t number) const {
  for (unsigned b = number_hash(number);; b = (b + 1) % bucket_count)
    if (numbers_[b].first == no_slot || numbers_[b].number == number) return b;
}

unsigned student_index::name_bucket_of(const name_key& key) const {
  for (unsigned b = name_hash(key);; b = (b + 1) % bucket_count)
    if (names_[b].first == no_slot || std::memcmp(names_[b].name, key, sizeof key) == 0) return b;
}

void student_index::add(const student& s, int slot) {
  const auto at = static_cast<index_slot>(slot);
  number_bucket& by_number = numbers_[number_bucket_of(s.number)];
  by_number.number = s.number;
  link(by_number, next_numbered_, at);
  name_key key;
  if (!to_key(s.name, key)) return;  // no zero byte: no word equals it
  name_bucket& by_name = names_[name_bucket_of(key)];
  std::memcpy(by_name.name, key, sizeof key);
  link(by_name, next_named_, at);
}

slot_list student_index::numbered(std::int32_t number) const {
  return {numbers_[number_bucket_of(number)].first, next_numbered_};
}

slot_list student_index::named(const char* word) const {
  name_key key;
  if (!to_key(word, key)) return {no_slot, next_named_};
  return {names_[name_bucket_of(key)].first, next_named_};
}

}  // namespace quillmark
