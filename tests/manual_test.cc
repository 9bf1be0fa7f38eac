// The manual page shows every text the programs print or expect, exactly as
// the programs have it, so a changed message cannot leave the manual behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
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

// The heading of each page's section on the Windows edition, in UTF-8.
constexpr const char* windows_headings[] = {".SH WINDOWS\n", ".SH Windows 版\n"};

// A page's source in GBK, with roff's \- and \e read as the minus sign and
// the backslash they print.
std::string manual_in_gbk(const char* name) {
  const auto page = std::filesystem::path(__FILE__).parent_path().parent_path() / "man" / name;
  const std::string utf8 = testing::read_file(page.string());
  EXPECT_NE(utf8, "<missing>") << page;
  const std::string gbk = testing::gbk(utf8);
  std::string text;
  for (std::size_t at = 0; at < gbk.size(); ++at) {
    // A GBK character goes over whole: its trail byte may be a backslash.
    if (static_cast<unsigned char>(gbk[at]) >= 0x81 && at + 1 < gbk.size()) {
      text += gbk.substr(at++, 2);
      continue;
    }
    if (gbk[at] == '\\' && at + 1 < gbk.size() && (gbk[at + 1] == '-' || gbk[at + 1] == 'e')) {
      text += gbk[at + 1] == '-' ? '-' : '\\';
      ++at;
      continue;
    }
    text += gbk[at];
  }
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
      texts::score_out_of_range_prefix,
      texts::score_out_of_range,
      texts::no_data_file,
      texts::esc_hint,
      texts::half_width_hint,
      texts::hard_links_prefix,
      texts::hard_links,
      texts::planted_link,
      texts::not_locked,
      texts::control_name_prefix,
      texts::control_name,
      texts::attribute_dropped_prefix,
      texts::attribute_dropped,
      texts::interrupt_again,
      texts::usage_start_luit,
      texts::export_needs_file,
      texts::export_no_data,
      texts::export_failed,
      texts::export_reserved,
      texts::export_link,
      texts::export_held,
      texts::export_overflow,
      texts::exported_prefix,
      texts::exported,
  };
  for (const char* name : pages) {
    const std::string page = manual_in_gbk(name);
    for (const std::string_view text : texts)
      EXPECT_NE(page.find(core(text)), std::string::npos) << name << " lacks: " << core(text);
  }
}

// Each system error that has a Chinese reason is listed with it.
TEST(Manual, ListsTheChineseReasonOfEachCommonError) {
  for (const char* name : pages) {
    const std::string page = manual_in_gbk(name);
    for (const texts::error_reason& known : texts::error_reasons) {
      EXPECT_NE(page.find(known.name), std::string::npos) << name << " lacks: " << known.name;
      EXPECT_NE(page.find(known.reason), std::string::npos)
          << name << " lacks the reason of " << known.name;
    }
  }
}

// What only the Windows edition prints stands in the page's Windows section.
TEST(Manual, QuotesTheWindowsTextsInTheWindowsSection) {
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    const std::string page = manual_in_gbk(pages[i]);
    const std::size_t section = page.find(testing::gbk(windows_headings[i]));
    ASSERT_NE(section, std::string::npos) << pages[i] << " lacks: " << windows_headings[i];
    for (const std::string_view text :
         {texts::usage_start_windows, texts::press_any_key, texts::export_held})
      EXPECT_NE(page.find(core(text), section), std::string::npos)
          << pages[i] << " lacks in its Windows section: " << core(text);
  }
}

TEST(Manual, ShowsTheMenuAndTheUsageAsTheProgramPrintsThem) {
  for (const char* name : pages) {
    const std::string page = manual_in_gbk(name);
    EXPECT_NE(page.find(std::string(texts::menu)), std::string::npos) << name;
    // On Linux the usage ends with the line on luit.
    EXPECT_NE(page.find(std::string(texts::usage) + std::string(texts::usage_start_luit)),
              std::string::npos)
        << name;
  }
}

}  // namespace
}  // namespace quillmark
