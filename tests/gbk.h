// Test helpers: GBK bytes made independently of the program's own texts.
#pragma once

#include <string>
#include <string_view>

namespace quillmark::testing {

// Converts UTF-8 text to GBK (iconv, or Windows' own code page 936); aborts the test
// program if the text has no GBK form.
std::string gbk(std::string_view utf8);

// The menu's six lines, in GBK.
std::string menu_lines();

// The load message and the save confirmation, each a line in GBK.
std::string load_done();
std::string saved();

// What --help prints, in GBK, ending with usage_details_line() and
// usage_start_line().
std::string usage();

// The usage's line on where the details are: the manual page, or on the
// Windows console the guide in the zip.
std::string usage_details_line();

// The usage's last line, on how to start the program: through luit on a
// UTF-8 terminal, or on the Windows console (also for the .exe files run
// under Wine, where QUILLMARK_TARGET is "windows").
std::string usage_start_line();
std::string windows_start_line();

// What add, change and delete mode print, in UTF-8, for tests that write a
// whole expected screen in UTF-8 and convert it at once.
namespace utf8 {
inline constexpr const char* add_prompt = "开始添加成绩记录，请在完毕后输入ESC退出添加\n";
inline constexpr const char* change_prompt =
    "请输入“姓名”或“学号”来对指定学生修改成绩,输入ESC将退出修改\n";
inline constexpr const char* change_name_prompt = "请输入该学生姓名 新分数\n";
inline constexpr const char* change_number_prompt = "请输入该学生学号 新分数\n";
inline constexpr const char* change_done = "修改学生成绩完毕\n";
inline constexpr const char* delete_prompt =
    "请输入“姓名”或“学号”来对删除指定学生成绩,输入ESC将退出修改\n";
inline constexpr const char* delete_name_prompt = "请输入该学生姓名\n";
inline constexpr const char* delete_number_prompt = "请输入该学生学号\n";
inline constexpr const char* delete_done = "删除完毕\n";
}  // namespace utf8

// The add prompt and the change prompt, each a line in GBK.
std::string add_prompt();
std::string change_prompt();

}  // namespace quillmark::testing
