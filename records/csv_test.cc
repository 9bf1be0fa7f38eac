// The CSV table in memory: each name as a field, the lines and the ranks.
#include "records/csv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "records/ranking.h"

namespace quillmark {
namespace {

// The returned end pointer marks off the field, since write_csv_name adds no closing zero byte.
std::string field_of(const char* name) {
  char text[csv_name_size];
  return std::string(text, write_csv_name(text, name));
}

// The apostrophe alone calls for no quotes: -2 grows by one byte only. A quote inside calls for
// both kinds: the three bytes q"x become six.
TEST(CsvName, QuotesAsRfc4180AndDisarmsFormulas) {
  const struct {
    const char* name;
    std::string field;
  } cases[] = {
      {"plain", "plain"},
      {"\xd5\xc5\xc8\xfd", "\xd5\xc5\xc8\xfd"},  // GBK as it is
      {"a,b", "\"a,b\""},
      {"q\"x", "\"q\"\"x\""},
      {"\"\"", "\"\"\"\"\"\""},
      {"a\rb", "\"a\rb\""},
      {"a\nb", "\"a\nb\""},
      {"=1+1", "'=1+1"},
      {"+x", "'+x"},
      {"-2", "'-2"},
      {"@x", "'@x"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},  // the apostrophe first, then the quotes
      {"=a,\"b", "\"'=a,\"\"b\""},
      {"x=1", "x=1"},  // only the first byte counts
      {"'x", "'x"},
      {"x\x01y", "x\x01y"},
      {"", ""},
      // Eleven quotes: the longest field there is.
      {"\"\"\"\"\"\"\"\"\"\"\"", std::string(24, '"')},
      {"-\"\"\"\"\"\"\"\"\"\"", "\"'-" + std::string(20, '"') + "\""},
  };
  for (const auto& c : cases) EXPECT_EQ(field_of(c.name), c.field) << c.name;
  static_assert(csv_name_size == 3 + 2 * name_capacity);
}

TEST(CsvName, ReadsAtMostTheNameField) {
  // A full field has no zero byte after its eleven bytes.
  student s{};
  std::memcpy(s.name, "=ABCDEFGHIJ", 11);
  // The Z stands where a shorter name has its zero byte, so reading past name_capacity would show
  // it in the field.
  s.name[11] = 'Z';
  EXPECT_EQ(field_of(s.name), "'=ABCDEFGHIJ");
}

// A lambda without captures fits the sink's plain function pointer, so the string to fill travels
// through the context.
std::string csv_of(const class_book& book) {
  std::string text;
  const byte_sink sink{[](void* context, const char* data, std::size_t size) {
                         static_cast<std::string*>(context)->append(data, size);
                         return 0;
                       },
                       &text};
  EXPECT_EQ(write_csv(book, sink), 0);
  return text;
}

const std::string header =
    "\xd0\xd5\xc3\xfb,\xd1\xa7\xba\xc5,\xb3\xc9\xbc\xa8,\xc5\xc5\xc3\xfb\r\n";

TEST(Csv, OneLineForEachCurrentRecordInTableOrder) {
  class_book book;
  for (const char* line : {"A 1 70", "B 2 90", "C 3 70", "D -4 100", "E 5 2147483647"})
    book.append_line(line);
  // A deleted record is not in the table, and the ranks close up behind it.
  ASSERT_EQ(book.delete_named("E"), 1);
  // D's 100 ranks 1, B's 90 ranks 2 and the two 70s share 3. If E were still ranked, each of them
  // would stand one place lower.
  EXPECT_EQ(csv_of(book), header + "A,1,70,3\r\nB,2,90,2\r\nC,3,70,3\r\nD,-4,100,1\r\n");
}

TEST(Csv, AnEmptyClassIsTheHeaderAlone) {
  class_book book;
  EXPECT_EQ(csv_of(book), header);
  // The deleted record keeps its slot, so count() is 1 here and the table must still come out
  // without lines.
  book.append_line("A 1 2");
  book.delete_named("A");
  EXPECT_EQ(csv_of(book), header);
}

TEST(Csv, AFullTableOfTheLongestLinesGoesOutWhole) {
  class_book book;
  for (int i = 0; i < table_size; ++i)
    book.append_line("=\"\"\"\"\"\"\"\"\"\" -2147483648 -2147483648");
  // The name is '=' and ten quotes: with the apostrophe, the doubling and the outer quotes it
  // takes 24 bytes. All hundred scores are equal, so each rank is 1.
  const std::string line = "\"'=" + std::string(20, '"') + "\",-2147483648,-2147483648,1\r\n";
  std::string expected = header;
  for (int i = 0; i < table_size; ++i) expected += line;
  EXPECT_EQ(csv_of(book), expected);
}

TEST(Csv, TellsTheErrorOfTheWrite) {
  class_book book;
  book.append_line("A 1 2");
  // The sink fails at once, and its errno value must come back from write_csv unchanged.
  const byte_sink full{[](void*, const char*, std::size_t) { return ENOSPC; }, nullptr};
  EXPECT_EQ(write_csv(book, full), ENOSPC);
}

TEST(CompetitionRanks, EqualScoresShareARankAndTheNextSkipsPastTheTie) {
  class_book book;
  for (const char* line : {"A 1 80", "B 2 90", "C 3 80", "D 4 -5", "E 5 90", "F 6 101", "G 7 80"})
    book.append_line(line);
  book.delete_named("F");
  std::int32_t rank[table_size];
  competition_ranks(book, rank);
  // B and E share rank 1, so the three 80s take 3, and D, behind five records, takes 6. F is
  // deleted: its 101 pushes nobody down, and its own rank is 0.
  const std::int32_t expected[] = {3, 1, 3, 6, 1, 0, 3};
  for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(rank[slot], expected[slot]) << slot;
  // The array starts uninitialized, so these zeros show that competition_ranks also fills the
  // entries of slots not in use.
  for (int slot = 7; slot < table_size; ++slot) EXPECT_EQ(rank[slot], 0) << slot;
}

}  // namespace
}  // namespace quillmark
