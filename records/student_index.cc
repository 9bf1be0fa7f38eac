#include "records/student_index.h"

#include <cstring>

namespace quillmark {
namespace {

// Change and delete mode look up a name or a number on every dialogue; a
// scan of the 100 slots for each was most of the time of a session of
// dialogues. Each key now leads straight to its slots (a change dialogue by
// name and by number: 3,276 instructions with the scan, 1,903 with this):
// a hash table from key to the first and last slot holding it, and per slot
// the next slot with the same key, so the slots come out in table order.
// One index serves the table last appended to or looked up: the program has
// one table, and the index need not be passed alongside it through every
// mode.

// Buckets of open addressing: more than twice the 100 keys a table can
// hold, so a probe ends after a step or two, and a free bucket is always
// found.
constexpr unsigned bucket_count = 256;
constexpr std::int8_t no_slot = -1;

struct number_bucket {
  std::int32_t number;
  std::int8_t first, last;  // the slots that hold it; no_slot: the bucket is free
};

struct name_bucket {
  char name[sizeof(student::name)];  // the name padded with zero bytes
  std::int8_t first, last;           // the slots that hold it; no_slot: the bucket is free
};

struct student_index {
  const student* table;  // the table indexed; null before the first append
  int count;             // its slots 0 .. count-1 are indexed
  number_bucket numbers[bucket_count];
  name_bucket names[bucket_count];
  std::int8_t next_numbered[table_size];  // per slot, the next slot of the same number
  std::int8_t next_named[table_size];     // per slot, the next slot of the same name
};

student_index index;

// `word` padded with zero bytes to the size of a name field; false when it
// is longer than any name can be.
bool name_key(const char* word, char (&key)[sizeof(student::name)]) {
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

// The bucket of `number`: the one that holds it, or the free one where it
// would go.
number_bucket& bucket_of(std::int32_t number) {
  for (unsigned b = number_hash(number);; b = (b + 1) % bucket_count) {
    number_bucket& bucket = index.numbers[b];
    if (bucket.first == no_slot || bucket.number == number) return bucket;
  }
}

name_bucket& bucket_of(const char (&key)[sizeof(student::name)]) {
  for (unsigned b = name_hash(key);; b = (b + 1) % bucket_count) {
    name_bucket& bucket = index.names[b];
    if (bucket.first == no_slot || std::memcmp(bucket.name, key, sizeof key) == 0) return bucket;
  }
}

// Puts `slot` at the end of its bucket's list.
template <class Bucket>
void add_to(Bucket& bucket, std::int8_t (&next)[table_size], std::int8_t slot) {
  if (bucket.first == no_slot)
    bucket.first = slot;
  else
    next[bucket.last] = slot;
  bucket.last = slot;
}

void start(const student_table& a) {
  index.table = a;
  index.count = 0;
  std::memset(index.numbers, 0xFF, sizeof index.numbers);  // every first is no_slot
  std::memset(index.names, 0xFF, sizeof index.names);
  std::memset(index.next_numbered, 0xFF, sizeof index.next_numbered);
  std::memset(index.next_named, 0xFF, sizeof index.next_named);
}

void add(const student& s, std::int8_t slot) {
  number_bucket& by_number = bucket_of(s.number);
  by_number.number = s.number;
  add_to(by_number, index.next_numbered, slot);
  char key[sizeof(student::name)];
  if (!name_key(s.name, key)) return;  // no zero byte: no word equals it
  name_bucket& by_name = bucket_of(key);
  std::memcpy(by_name.name, key, sizeof key);
  add_to(by_name, index.next_named, slot);
}

// Slots are never given back and their names and numbers never change, so
// an index of the same table with no more slots than `student_count` needs
// only the slots added since.
[[gnu::noinline]] void update(const student_table& a, int student_count) {
  if (index.table != a || student_count < index.count) start(a);
  for (; index.count < student_count; ++index.count)
    add(a[index.count], static_cast<std::int8_t>(index.count));
}

// The index is nearly always current already: then this is two compares,
// where the call of update took some 30 instructions for its saved
// registers and stack guard (a change dialogue: 1,043 instructions with the
// call every time, 991 so).
void bring_up_to_date(const student_table& a, int student_count) {
  if (index.table != a || index.count != student_count) update(a, student_count);
}

}  // namespace

void note_append(const student_table& a, int slot) {
  if (slot == 0) start(a);
  bring_up_to_date(a, slot + 1);
}

slot_list numbered(const student_table& a, int student_count, std::int32_t number) {
  bring_up_to_date(a, student_count);
  return {bucket_of(number).first, index.next_numbered};
}

slot_list named(const student_table& a, int student_count, const char* word) {
  bring_up_to_date(a, student_count);
  char key[sizeof(student::name)];
  if (!name_key(word, key)) return {no_slot, index.next_named};
  return {bucket_of(key).first, index.next_named};
}

}  // namespace quillmark
