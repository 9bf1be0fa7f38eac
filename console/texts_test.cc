// Every text the program writes, against GBK made by iconv from the Chinese.
#include "console/texts.h"

#include <gtest/gtest.h>

#include "tests/gbk.h"
#include "tests/report_text.h"

namespace quillmark {
namespace {

using testing::gbk;

// Each row pairs a constant with its Chinese, taken from testing::utf8 or spelled out here, and
// the loop compares the constant with what gbk() makes of it. Only listed rows are checked, so a
// new text needs a row. Closing spaces and newlines count.
TEST(Texts, AreTheGbkFormOfTheirChinese) {
  const struct {
    // The view carries a length, so == compares whole texts and a missing last newline fails the
    // row.
    std::string_view bytes;
    // Must reach gbk() as UTF-8, so saving this source in another encoding would change the
    // expected bytes.
    const char* utf8;
  } cases[] = {
      {texts::add_prompt, testing::utf8::add_prompt},
      {texts::change_prompt, testing::utf8::change_prompt},
      {texts::change_name_prompt, testing::utf8::change_name_prompt},
      {texts::change_number_prompt, testing::utf8::change_number_prompt},
      {texts::change_done, testing::utf8::change_done},
      {texts::delete_prompt, testing::utf8::delete_prompt},
      {texts::delete_name_prompt, testing::utf8::delete_name_prompt},
      {texts::delete_number_prompt, testing::utf8::delete_number_prompt},
      {texts::delete_done, testing::utf8::delete_done},
      {texts::band_90, testing::utf8::band_headings[0]},
      {texts::band_80, testing::utf8::band_headings[1]},
      {texts::band_60, testing::utf8::band_headings[2]},
      {texts::band_below_60, testing::utf8::band_headings[3]},
      {texts::pass_rate_label, testing::utf8::pass_rate_label},
      {texts::average_label, testing::utf8::average_label},
      {texts::highest_label, testing::utf8::highest_label},
      {texts::lowest_label, testing::utf8::lowest_label},
      {texts::ranking_heading, testing::utf8::ranking_heading},
      {texts::rank_label, testing::utf8::rank_label},
      {texts::name_keyword, "姓名\n"},
      {texts::number_keyword, "学号\n"},
      {texts::esc_line, "ESC\n"},
      {texts::unreadable, "无法读取数据文件datain.txt: "},
      {texts::save_failed, "保存失败，datain.txt未改动: "},
      {texts::input_failed, "读取输入失败: "},
      {texts::output_failed, "输出失败: "},
      {texts::overflow, "数据文件超过100条记录，其余内容未读入，保存时原样保留\n"},
      {texts::name_cut, "姓名超过5个汉字（11字节），已截断为: "},
      {texts::table_full, "记录已满，最多100条，此行未添加\n"},
      {texts::unknown_argument, "未知参数: "},
      {texts::usage_hint, "除 --export 文件名外本程序不带参数；用法见 --help\n"},
      {texts::export_needs_file, "--export 后面缺少文件名\n"},
      {texts::export_no_data, "无法导出: datain.txt不存在\n"},
      {texts::export_failed, "无法导出到"},
      {texts::export_reserved, "不能覆盖datain.txt或它的备份和临时文件"},
      {texts::export_link, "是符号链接"},
      {texts::export_held, "正被另一个程序使用，请先关闭它"},
      {texts::export_overflow, "注意：datain.txt超过100条记录，只导出了前100条\n"},
      {texts::exported_prefix, "已导出"},
      {texts::exported, "名学生的成绩到"},
      {texts::in_use, "datain.txt正被另一个程序使用，请先关闭它\n"},
      {texts::not_regular, "不是普通文件"},
      {texts::changed_meanwhile, "datain.txt在运行期间被其他程序改动，未覆盖"},
      {texts::saved_instead, "本次的记录已另存为: "},
      {texts::records_follow, "无法另存，本次的记录如下:\n"},
      {texts::cannot_save_here, "注意：无法在datain.txt所在的文件夹中保存，退出时将另存: "},
      {texts::leftover_removed, "已删除上次中断的保存留下的临时文件: "},
      {texts::old_kept_as, "原来的datain.txt已保存为"},
      {texts::bad_name, "姓名含有无效字符，未添加: "},
      {texts::not_a_record, "此行不是“姓名 学号 成绩”，未添加: "},
      {texts::out_of_range, "学号或成绩超出范围，未添加: "},
      {texts::change_not_found, "没有找到该学生，成绩未修改: "},
      {texts::delete_not_found, "没有找到该学生，未删除: "},
      {texts::matched_prefix, "共有"},
      {texts::matched_changed, "名学生符合，均已修改\n"},
      {texts::matched_deleted, "名学生符合，均已删除\n"},
      {texts::change_name_unread, "输入的不是“姓名 新分数”，未修改\n"},
      {texts::change_number_unread, "输入的不是“学号 新分数”，未修改\n"},
      {texts::delete_number_unread, "输入的不是学号，未删除\n"},
      {texts::line_not_kept_prefix, "datain.txt第"},
      {texts::line_not_kept, "行无法按原样保存，将保存为: "},
      {texts::looks_utf8,
       "datain.txt似乎是UTF-8编码，本程序读写GBK；请先转换: iconv -f UTF-8 -t GBK\n"},
      {texts::score_out_of_range_prefix, "注意：成绩"},
      {texts::score_out_of_range, "不在0到100之间\n"},
      {texts::no_data_file, "datain.txt不存在，退出时将新建\n"},
      {texts::esc_hint, "结束请输入大写字母ESC\n"},
      {texts::half_width_hint, "请用半角的空格和数字\n"},
      {texts::hard_links_prefix, "注意：datain.txt另有"},
      {texts::hard_links, "个硬链接，保存后那些名字仍是原来的内容\n"},
      {texts::planted_link, "这是他人放在共享文件夹中的链接"},
      {texts::not_locked, "注意：无法锁定datain.txt所在的文件夹，请勿同时用另一个程序修改它\n"},
      {texts::control_name_prefix, "datain.txt第"},
      {texts::control_name, "行的姓名含有控制字符，显示时写作\\xNN\n"},
      {texts::attribute_dropped_prefix, "注意：datain.txt的扩展属性"},
      {texts::attribute_dropped, "无法保留\n"},
      {texts::press_any_key, "按任意键关闭窗口\n"},
      {texts::interrupt_again, "再按一次Ctrl+C放弃本次的所有修改；输入e保存并退出\n"},
  };
  // EXPECT rather than ASSERT lets one run report every row that differs. The message shows the
  // Chinese because GBK bytes would not read on a UTF-8 terminal.
  for (const auto& c : cases) EXPECT_EQ(c.bytes, gbk(c.utf8)) << c.utf8;
  // No gbk() from here on: the helpers' results are compared as they come, so they must already be
  // the bytes the program writes.
  EXPECT_EQ(texts::menu, testing::menu_lines());
  // Plain ASCII has the same bytes in GBK and UTF-8.
  EXPECT_EQ(texts::usage_start_luit, "On a UTF-8 terminal run: luit -encoding GBK quillmark\n");
  EXPECT_EQ(texts::usage_start_windows, testing::windows_start_line());
  // texts::usage stops short of the start line; with that line appended it must equal the whole
  // usage text.
  EXPECT_EQ(std::string(texts::usage) + testing::usage_start_line(), testing::usage());
  EXPECT_EQ(texts::load_done, testing::load_done());
  EXPECT_EQ(texts::saved, testing::saved());
}

// Rows are matched by position, so this list must keep the order of texts::error_reasons, while in
// the table above order is free. Some errno names share one reason, such as EACCES and EPERM.
TEST(Texts, GiveTheReasonsOfTheCommonSystemErrorsInChinese) {
  const struct {
    const char* name;
    const char* utf8;
  } cases[] = {
      {"ENOSPC", "磁盘已满"},
      {"EDQUOT", "超出磁盘配额"},
      {"EACCES", "没有权限"},
      {"EPERM", "没有权限"},
      {"EROFS", "只读的文件系统"},
      {"EIO", "读写错误"},
      {"ENOENT", "不存在"},
      {"EISDIR", "是文件夹"},
      {"ENOTDIR", "路径中有一项不是文件夹"},
      {"EMFILE", "打开的文件太多"},
      {"ENFILE", "打开的文件太多"},
      {"EFBIG", "文件太大"},
      {"ELOOP", "链接太多"},
      {"ENAMETOOLONG", "名字太长"},
      {"ETXTBSY", "正被使用"},
      {"EBUSY", "正被使用"},
  };
  // ASSERT ends the test here when the sizes differ, since the loop indexes both arrays with one i
  // and would read past the end of the shorter.
  ASSERT_EQ(std::size(texts::error_reasons), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(texts::error_reasons[i].name, cases[i].name);
    // The name goes into the message because the Chinese cannot tell shared reasons apart: 没有权限
    // belongs to both i = 2 and i = 3.
    EXPECT_EQ(texts::error_reasons[i].reason, gbk(cases[i].utf8)) << cases[i].name;
  }
}

// The bytes are written out here and not made by gbk(), so a wrong quote or comma that the
// constant and the shared Chinese had in common would pass the first test but fail this one.
TEST(Texts, UseTheCurlyQuotesAndPlainComma) {
  // “ is A1 B0 and ” is A1 B1 in GBK; the comma before 输入ESC is ASCII.
  EXPECT_NE(texts::change_prompt.find("\xa1\xb0"), std::string_view::npos);
  EXPECT_NE(texts::change_prompt.find("\xa1\xb1"), std::string_view::npos);
  // CA E4 is 输. A full-width comma is A3 AC in GBK, so it cannot match the single byte 2C looked
  // for here.
  EXPECT_NE(texts::delete_prompt.find(",\xca\xe4"), std::string_view::npos);
}

}  // namespace
}  // namespace quillmark
