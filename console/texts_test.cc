// Every text the program writes, against GBK made by iconv from the Chinese.
#include "console/texts.h"

#include <gtest/gtest.h>

#include "tests/gbk.h"

namespace quillmark {
namespace {

using testing::gbk;

TEST(Texts, AreTheGbkFormOfTheirChinese) {
  const struct {
    std::string_view bytes;
    const char* utf8;
  } cases[] = {
      {texts::load_done, "从文本信息读入完毕\n"},
      {texts::saved, "修改后的信息已经保存\n"},
      {texts::add_prompt, "开始添加成绩记录，请在完毕后输入ESC退出添加\n"},
      {texts::change_prompt, "请输入“姓名”或“学号”来对指定学生修改成绩,输入ESC将退出修改\n"},
      {texts::change_name_prompt, "请输入该学生姓名 新分数\n"},
      {texts::change_number_prompt, "请输入该学生学号 新分数\n"},
      {texts::change_done, "修改学生成绩完毕\n"},
      {texts::delete_prompt, "请输入“姓名”或“学号”来对删除指定学生成绩,输入ESC将退出修改\n"},
      {texts::delete_name_prompt, "请输入该学生姓名\n"},
      {texts::delete_number_prompt, "请输入该学生学号\n"},
      {texts::delete_done, "删除完毕\n"},
      {texts::band_90, "下列是90分以上的学生信息\n"},
      {texts::band_80, "下列是80~89分的学生信息\n"},
      {texts::band_60, "下列是60~79分的学生信息\n"},
      {texts::band_below_60, "下列是60分以下的学生信息\n"},
      {texts::pass_rate_label, "及格率: "},
      {texts::average_label, " 平均分: "},
      {texts::highest_label, " 最高分: "},
      {texts::lowest_label, " 最低分: "},
      {texts::ranking_heading, "下列是所有学生排名\n"},
      {texts::rank_label, " 排名:"},
      {texts::name_keyword, "姓名\n"},
      {texts::number_keyword, "学号\n"},
      {texts::esc_line, "ESC\n"},
      {texts::unreadable, "无法读取数据文件datain.txt: "},
      {texts::save_failed, "保存失败，datain.txt未改动: "},
      {texts::overflow, "数据文件超过100条记录，其余内容未读入，保存时原样保留\n"},
      {texts::name_cut, "姓名超过11字节，已截断为: "},
      {texts::table_full, "记录已满，最多100条，此行未添加\n"},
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
  };
  for (const auto& c : cases) EXPECT_EQ(c.bytes, gbk(c.utf8)) << c.utf8;
  EXPECT_EQ(texts::menu, testing::menu_lines());
}

TEST(Texts, UseTheCurlyQuotesAndPlainComma) {
  // “ is A1 B0 and ” is A1 B1 in GBK; the comma before 输入ESC is ASCII.
  EXPECT_NE(texts::change_prompt.find("\xa1\xb0"), std::string_view::npos);
  EXPECT_NE(texts::change_prompt.find("\xa1\xb1"), std::string_view::npos);
  EXPECT_NE(texts::delete_prompt.find(",\xca\xe4"), std::string_view::npos);
}

}  // namespace
}  // namespace quillmark
