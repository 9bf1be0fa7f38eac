/*
 * Spells out the screen texts the tests expect, in UTF-8, and passes them through gbk(), so they
 * can be compared byte for byte with what the program prints.
 */
#include "tests/gbk.h"

#include <cstdlib>
#include <string_view>

#include "platform/console.h"

namespace quillmark::testing {

std::string menu_lines() {
  // The order is a, b, c, e, d, while usage() lists d before e; a comparison of whole screens
  // fails if the two are made alike.
  return gbk(
      "请输入对应的字符选择功能\n"
      "a 添加成绩记录\n"
      "b 修改成绩\n"
      "c 显示成绩详细信息\n"
      "e 保存修改并退出系统\n"
      "d 删除某个学生的信息\n");
}

std::string usage_start_line() {
  // The .exe files under Wine are run from the Linux build's tests.
  const char* target = std::getenv("QUILLMARK_TARGET");
  // The null test must come before the string_view, which may not be built from a null pointer.
  if (platform::console_speaks_gbk() ||
      (target != nullptr && std::string_view(target) == "windows"))
    return windows_start_line();
  // Pure ASCII has the same bytes in GBK, so this line needs no conversion.
  return "On a UTF-8 terminal run: luit -encoding GBK quillmark\n";
}

std::string windows_start_line() {
  return gbk(
      "双击datain.txt所在文件夹中的quillmark.exe，或在cmd.exe中进入该文件夹后输入quillmark\n");
}

std::string load_done() { return gbk("从文本信息读入完毕\n"); }

std::string saved() { return gbk("修改后的信息已经保存\n"); }

std::string usage() {
  return gbk("用法: quillmark 或 quillmark-basic，不带参数；或加 --export 文件名\n"
             "班级考试成绩登记簿：记录保存在当前文件夹的datain.txt中（GBK编码），\n"
             "启动时读入，退出时保存。每行输入一个命令，只看第一个字符:\n"
             "a 添加成绩记录\n"
             "b 修改成绩\n"
             "c 显示成绩详细信息\n"
             "d 删除某个学生的信息\n"
             "e 保存修改并退出系统\n"
             "quillmark-basic是简化版，只有a、b和e。\n"
             "--export 文件名: 不进入菜单，把成绩表导出为CSV文件（GBK编码），Excel或WPS可直接打开\n"
             "详细说明见 man quillmark\n") +
         usage_start_line();
}

std::string add_prompt() { return gbk(utf8::add_prompt); }

std::string change_prompt() { return gbk(utf8::change_prompt); }

}  // namespace quillmark::testing
