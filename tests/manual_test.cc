// The manual page shows every text the programs print or expect, exactly as
// the programs have it, so a changed message cannot leave the manual behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "console/texts.h"
#include "tests/gbk.h"
#include "tests/run_program.h"

namespace quillmark {
namespace {

// The page sources lie beside this file's folder, in man/: the English page
// and the Chinese one.
constexpr const char* pages[] = {"quillmark.1.in", "zh_CN/quillmark.1.in"};

// A page's source in GBK, with roff's \- read as the minus sign it prints.
std::string manual_in_gbk(const char* name) {
  const auto page = std::filesystem::path(__FILE__).parent_path().parent_path() / "man" / name;
  const std::string utf8 = testing::read_file(page.string());
  EXPECT_NE(utf8, "<missing>") << page;
  std::string text = testing::gbk(utf8);
  for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

// A text without the blanks and line break around it, as it stands in the
// page's source.
std::string_view core(std::string_view text) {
  while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

TEST(Manual, QuotesEveryMessagePromptAndKeyword) {
  const std::string_view texts[] = {
      texts::load_done,
      texts::saved,
      texts::add_prompt,
      texts::change_prompt,
      texts::change_name_prompt,
      texts::change_number_prompt,
      texts::change_done,
      texts::delete_prompt,
      texts::delete_name_prompt,
      texts::delete_number_prompt,
      texts::delete_done,
      texts::band_90,
      texts::band_80,
      texts::band_60,
      texts::band_below_60,
      texts::pass_rate_label,
      texts::average_label,
      texts::highest_label,
      texts::lowest_label,
      texts::ranking_heading,
      texts::rank_label,
      texts::name_keyword,
      texts::number_keyword,
      texts::esc_line,
      texts::unreadable,
      texts::save_failed,
      texts::input_failed,
      texts::output_failed,
      texts::overflow,
      texts::name_cut,
      texts::table_full,
      texts::unknown_argument,
      texts::usage_hint,
      texts::in_use,
      texts::not_regular,
      texts::changed_meanwhile,
      texts::saved_instead,
      texts::records_follow,
      texts::cannot_save_here,
      texts::leftover_removed,
      texts::old_kept_as,
      texts::bad_name,
      texts::not_a_record,
      texts::out_of_range,
      texts::change_not_found,
      texts::delete_not_found,
      texts::matched_prefix,
      texts::matched_changed,
      texts::matched_deleted,
      texts::change_name_unread,
      texts::change_number_unread,
      texts::delete_number_unread,
      texts::line_not_kept_prefix,
      texts::line_not_kept,
      texts::looks_utf8,
  };
  for (const char* name : pages) {
    const std::string page = manual_in_gbk(name);
    for (const std::string_view text : texts)
      EXPECT_NE(page.find(core(text)), std::string::npos) << name << " lacks: " << core(text);
  }
}

TEST(Manual, ShowsTheMenuAndTheUsageAsTheProgramPrintsThem) {
  for (const char* name : pages) {
    const std::string page = manual_in_gbk(name);
    EXPECT_NE(page.find(std::string(texts::menu)), std::string::npos) << name;
    EXPECT_NE(page.find(std::string(texts::usage)), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace quillmark
