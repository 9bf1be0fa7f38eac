// Every text quillmark shows, as the GBK bytes it writes. The programs never
// convert encodings, so each text is spelled out byte for byte; the comment
// above it shows what the bytes say.
#pragma once

#include <cstdio>
#include <string_view>

namespace quillmark::texts {

// 从文本信息读入完毕 (reading from the text file is complete)
inline constexpr std::string_view load_done =
    "\xb4\xd3\xce\xc4\xb1\xbe\xd0\xc5\xcf\xa2\xb6\xc1\xc8\xeb\xcd\xea\xb1\xcf\n";

// 修改后的信息已经保存 (the changed information has been saved)
inline constexpr std::string_view saved =
    "\xd0\xde\xb8\xc4\xba\xf3\xb5\xc4\xd0\xc5\xcf\xa2\xd2\xd1\xbe\xad\xb1\xa3\xb4\xe6\n";

// The menu, six lines; "e" stands before "d".
// 请输入对应的字符选择功能 (type the character of the function you want)
// a 添加成绩记录 (add score records)
// b 修改成绩 (change scores)
// c 显示成绩详细信息 (show the detailed score information)
// e 保存修改并退出系统 (save the changes and leave)
// d 删除某个学生的信息 (delete a student's information)
inline constexpr std::string_view menu =
    "\xc7\xeb\xca\xe4\xc8\xeb\xb6\xd4\xd3\xa6\xb5\xc4\xd7\xd6\xb7\xfb\xd1\xa1\xd4\xf1\xb9\xa6\xc4"
    "\xdc\n"
    "a \xcc\xed\xbc\xd3\xb3\xc9\xbc\xa8\xbc\xc7\xc2\xbc\n"
    "b \xd0\xde\xb8\xc4\xb3\xc9\xbc\xa8\n"
    "c \xcf\xd4\xca\xbe\xb3\xc9\xbc\xa8\xcf\xea\xcf\xb8\xd0\xc5\xcf\xa2\n"
    "e \xb1\xa3\xb4\xe6\xd0\xde\xb8\xc4\xb2\xa2\xcd\xcb\xb3\xf6\xcf\xb5\xcd\xb3\n"
    "d \xc9\xbe\xb3\xfd\xc4\xb3\xb8\xf6\xd1\xa7\xc9\xfa\xb5\xc4\xd0\xc5\xcf\xa2\n";

// 开始添加成绩记录，请在完毕后输入ESC退出添加 (adding starts; type ESC to stop)
inline constexpr std::string_view add_prompt =
    "\xbf\xaa\xca\xbc\xcc\xed\xbc\xd3\xb3\xc9\xbc\xa8\xbc\xc7\xc2\xbc\xa3\xac\xc7\xeb\xd4\xda\xcd"
    "\xea"
    "\xb1\xcf\xba\xf3\xca\xe4\xc8\xeb"
    "ESC\xcd\xcb\xb3\xf6\xcc\xed\xbc\xd3\n";

// 请输入“姓名”或“学号”来对指定学生修改成绩,输入ESC将退出修改
// (type name or student number to change a score; type ESC to stop)
inline constexpr std::string_view change_prompt =
    "\xc7\xeb\xca\xe4\xc8\xeb\xa1\xb0\xd0\xd5\xc3\xfb\xa1\xb1\xbb\xf2\xa1\xb0\xd1\xa7\xba\xc5\xa1"
    "\xb1"
    "\xc0\xb4\xb6\xd4\xd6\xb8\xb6\xa8\xd1\xa7\xc9\xfa\xd0\xde\xb8\xc4\xb3\xc9\xbc\xa8,"
    "\xca\xe4\xc8\xeb"
    "ESC\xbd\xab\xcd\xcb\xb3\xf6\xd0\xde\xb8\xc4\n";

// 请输入该学生姓名 新分数 (type the student's name and the new score)
inline constexpr std::string_view change_name_prompt =
    "\xc7\xeb\xca\xe4\xc8\xeb\xb8\xc3\xd1\xa7\xc9\xfa\xd0\xd5\xc3\xfb \xd0\xc2\xb7\xd6\xca\xfd\n";

// 请输入该学生学号 新分数 (type the student's number and the new score)
inline constexpr std::string_view change_number_prompt =
    "\xc7\xeb\xca\xe4\xc8\xeb\xb8\xc3\xd1\xa7\xc9\xfa\xd1\xa7\xba\xc5 \xd0\xc2\xb7\xd6\xca\xfd\n";

// 修改学生成绩完毕 (changing the scores is complete)
inline constexpr std::string_view change_done =
    "\xd0\xde\xb8\xc4\xd1\xa7\xc9\xfa\xb3\xc9\xbc\xa8\xcd\xea\xb1\xcf\n";

// 请输入“姓名”或“学号”来对删除指定学生成绩,输入ESC将退出修改
// (type name or student number to delete a student; type ESC to stop)
inline constexpr std::string_view delete_prompt =
    "\xc7\xeb\xca\xe4\xc8\xeb\xa1\xb0\xd0\xd5\xc3\xfb\xa1\xb1\xbb\xf2\xa1\xb0\xd1\xa7\xba\xc5\xa1"
    "\xb1"
    "\xc0\xb4\xb6\xd4\xc9\xbe\xb3\xfd\xd6\xb8\xb6\xa8\xd1\xa7\xc9\xfa\xb3\xc9\xbc\xa8,"
    "\xca\xe4\xc8\xeb"
    "ESC\xbd\xab\xcd\xcb\xb3\xf6\xd0\xde\xb8\xc4\n";

// 请输入该学生姓名 (type the student's name)
inline constexpr std::string_view delete_name_prompt =
    "\xc7\xeb\xca\xe4\xc8\xeb\xb8\xc3\xd1\xa7\xc9\xfa\xd0\xd5\xc3\xfb\n";

// 请输入该学生学号 (type the student's number)
inline constexpr std::string_view delete_number_prompt =
    "\xc7\xeb\xca\xe4\xc8\xeb\xb8\xc3\xd1\xa7\xc9\xfa\xd1\xa7\xba\xc5\n";

// 删除完毕 (deletion complete)
inline constexpr std::string_view delete_done = "\xc9\xbe\xb3\xfd\xcd\xea\xb1\xcf\n";

// 下列是90分以上的学生信息 (students with 90 points or more)
inline constexpr std::string_view band_90 =
    "\xcf\xc2\xc1\xd0\xca\xc7"
    "90\xb7\xd6\xd2\xd4\xc9\xcf\xb5\xc4\xd1\xa7\xc9\xfa\xd0\xc5\xcf\xa2\n";

// 下列是80~89分的学生信息 (students with 80 to 89 points)
inline constexpr std::string_view band_80 =
    "\xcf\xc2\xc1\xd0\xca\xc7"
    "80~89\xb7\xd6\xb5\xc4\xd1\xa7\xc9\xfa\xd0\xc5\xcf\xa2\n";

// 下列是60~79分的学生信息 (students with 60 to 79 points)
inline constexpr std::string_view band_60 =
    "\xcf\xc2\xc1\xd0\xca\xc7"
    "60~79\xb7\xd6\xb5\xc4\xd1\xa7\xc9\xfa\xd0\xc5\xcf\xa2\n";

// 下列是60分以下的学生信息 (students below 60 points)
inline constexpr std::string_view band_below_60 =
    "\xcf\xc2\xc1\xd0\xca\xc7"
    "60\xb7\xd6\xd2\xd4\xcf\xc2\xb5\xc4\xd1\xa7\xc9\xfa\xd0\xc5\xcf\xa2\n";

// The statistics line: 及格率: x 平均分: x 最高分: x 最低分: x
// (pass rate, average, highest, lowest), each figure with three decimals.
inline constexpr std::string_view pass_rate_label = "\xbc\xb0\xb8\xf1\xc2\xca: ";
inline constexpr std::string_view average_label = " \xc6\xbd\xbe\xf9\xb7\xd6: ";
inline constexpr std::string_view highest_label = " \xd7\xee\xb8\xdf\xb7\xd6: ";
inline constexpr std::string_view lowest_label = " \xd7\xee\xb5\xcd\xb7\xd6: ";

// 下列是所有学生排名 (the ranking of all students)
inline constexpr std::string_view ranking_heading =
    "\xcf\xc2\xc1\xd0\xca\xc7\xcb\xf9\xd3\xd0\xd1\xa7\xc9\xfa\xc5\xc5\xc3\xfb\n";

// " 排名:" (rank), between a student's score and rank in the ranking.
inline constexpr std::string_view rank_label = " \xc5\xc5\xc3\xfb:";

// The lines that steer change and delete mode: 姓名 (name), 学号 (number), ESC.
inline constexpr std::string_view name_keyword = "\xd0\xd5\xc3\xfb\n";
inline constexpr std::string_view number_keyword = "\xd1\xa7\xba\xc5\n";
inline constexpr std::string_view esc_line = "ESC\n";

// Messages on standard error. Those that end in ": " are followed by a reason
// or a name and a line break.

// 无法读取数据文件datain.txt: (cannot read the data file datain.txt)
inline constexpr std::string_view unreadable =
    "\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1\xca\xfd\xbe\xdd\xce\xc4\xbc\xfe"
    "datain.txt: ";

// 保存失败，datain.txt未改动: (saving failed, datain.txt is unchanged)
inline constexpr std::string_view save_failed =
    "\xb1\xa3\xb4\xe6\xca\xa7\xb0\xdc\xa3\xac"
    "datain.txt\xce\xb4\xb8\xc4\xb6\xaf: ";

// 读取输入失败: (reading the input failed)
inline constexpr std::string_view input_failed =
    "\xb6\xc1\xc8\xa1\xca\xe4\xc8\xeb\xca\xa7\xb0\xdc: ";

// 输出失败: (writing the output failed)
inline constexpr std::string_view output_failed = "\xca\xe4\xb3\xf6\xca\xa7\xb0\xdc: ";

// 数据文件超过100条记录，其余内容未读入，保存时原样保留
// (the data file holds more than 100 records; the rest was not read in and is
// kept as it is at the save)
inline constexpr std::string_view overflow =
    "\xca\xfd\xbe\xdd\xce\xc4\xbc\xfe\xb3\xac\xb9\xfd"
    "100\xcc\xf5\xbc\xc7\xc2\xbc\xa3\xac\xc6\xe4\xd3\xe0\xc4\xda\xc8\xdd\xce\xb4\xb6\xc1\xc8\xeb"
    "\xa3\xac"
    "\xb1\xa3\xb4\xe6\xca\xb1\xd4\xad\xd1\xf9\xb1\xa3\xc1\xf4\n";

// 姓名超过5个汉字（11字节），已截断为: (the name is longer than 5 Chinese
// characters, 11 bytes; cut to)
inline constexpr std::string_view name_cut =
    "\xd0\xd5\xc3\xfb\xb3\xac\xb9\xfd"
    "5\xb8\xf6\xba\xba\xd7\xd6\xa3\xa8"
    "11\xd7\xd6\xbd\xda\xa3\xa9\xa3\xac\xd2\xd1\xbd\xd8\xb6\xcf\xce\xaa: ";

// 记录已满，最多100条，此行未添加 (the table is full, 100 records at most; line not added)
inline constexpr std::string_view table_full =
    "\xbc\xc7\xc2\xbc\xd2\xd1\xc2\xfa\xa3\xac\xd7\xee\xb6\xe0"
    "100\xcc\xf5\xa3\xac\xb4\xcb\xd0\xd0\xce\xb4\xcc\xed\xbc\xd3\n";

// The command line. Neither program takes arguments but --export FILE; these
// answer --help, -h and an argument it does not know. --version prints plain
// ASCII.

// The usage, on standard output:
// 用法: quillmark 或 quillmark-basic，不带参数；或加 --export 文件名
//   (usage: quillmark or quillmark-basic, without arguments, or with
//   --export FILE)
// 班级考试成绩登记簿：记录保存在当前文件夹的datain.txt中（GBK编码），
//   (a record book of a class's exam scores: the records are kept in
//   datain.txt in the working folder, GBK-encoded,)
// 启动时读入，退出时保存。每行输入一个命令，只看第一个字符:
//   (read at start, saved at exit. Type one command a line; only its first
//   character counts:)
// a 添加成绩记录 (add score records)
// b 修改成绩 (change scores)
// c 显示成绩详细信息 (show the detailed score information)
// d 删除某个学生的信息 (delete a student's information)
// e 保存修改并退出系统 (save the changes and leave)
// quillmark-basic是简化版，只有a、b和e。
//   (quillmark-basic is the smaller edition, with a, b and e only.)
// --export 文件名: 不进入菜单，把成绩表导出为CSV文件（GBK编码），Excel或WPS可直接打开
//   (--export FILE: without the menu, export the scores as a CSV file, GBK,
//   which Excel or WPS opens directly)
// 详细说明见 man quillmark (the details are in man quillmark)
// then one of the two lines below, on how to start it.
inline constexpr std::string_view usage =
    "\xd3\xc3\xb7\xa8: quillmark \xbb\xf2 "
    "quillmark-basic\xa3\xac\xb2\xbb\xb4\xf8\xb2\xce\xca\xfd\xa3\xbb\xbb\xf2\xbc\xd3 --export "
    "\xce\xc4\xbc\xfe\xc3\xfb\n"
    "\xb0\xe0\xbc\xb6\xbf\xbc\xca\xd4\xb3\xc9\xbc\xa8\xb5\xc7\xbc\xc7\xb2\xbe\xa3\xba\xbc\xc7\xc2"
    "\xbc"
    "\xb1\xa3\xb4\xe6\xd4\xda\xb5\xb1\xc7\xb0\xce\xc4\xbc\xfe\xbc\xd0\xb5\xc4"
    "datain.txt\xd6\xd0\xa3\xa8GBK\xb1\xe0\xc2\xeb\xa3\xa9\xa3\xac\n"
    "\xc6\xf4\xb6\xaf\xca\xb1\xb6\xc1\xc8\xeb\xa3\xac\xcd\xcb\xb3\xf6\xca\xb1\xb1\xa3\xb4\xe6\xa1"
    "\xa3"
    "\xc3\xbf\xd0\xd0\xca\xe4\xc8\xeb\xd2\xbb\xb8\xf6\xc3\xfc\xc1\xee\xa3\xac\xd6\xbb\xbf\xb4\xb5"
    "\xda"
    "\xd2\xbb\xb8\xf6\xd7\xd6\xb7\xfb:\n"
    "a \xcc\xed\xbc\xd3\xb3\xc9\xbc\xa8\xbc\xc7\xc2\xbc\n"
    "b \xd0\xde\xb8\xc4\xb3\xc9\xbc\xa8\n"
    "c \xcf\xd4\xca\xbe\xb3\xc9\xbc\xa8\xcf\xea\xcf\xb8\xd0\xc5\xcf\xa2\n"
    "d \xc9\xbe\xb3\xfd\xc4\xb3\xb8\xf6\xd1\xa7\xc9\xfa\xb5\xc4\xd0\xc5\xcf\xa2\n"
    "e \xb1\xa3\xb4\xe6\xd0\xde\xb8\xc4\xb2\xa2\xcd\xcb\xb3\xf6\xcf\xb5\xcd\xb3\n"
    "quillmark-basic\xca\xc7\xbc\xf2\xbb\xaf\xb0\xe6\xa3\xac\xd6\xbb\xd3\xd0"
    "a\xa1\xa2"
    "b\xba\xcd"
    "e\xa1\xa3\n"
    "--export \xce\xc4\xbc\xfe\xc3\xfb: "
    "\xb2\xbb\xbd\xf8\xc8\xeb\xb2\xcb\xb5\xa5\xa3\xac\xb0\xd1\xb3\xc9\xbc\xa8\xb1\xed\xb5\xbc\xb3"
    "\xf6\xce\xaa"
    "CSV\xce\xc4\xbc\xfe\xa3\xa8GBK\xb1\xe0\xc2\xeb\xa3\xa9\xa3\xac"
    "Excel\xbb\xf2WPS\xbf\xc9\xd6\xb1\xbd\xd3\xb4\xf2\xbf\xaa\n"
    "\xcf\xea\xcf\xb8\xcb\xb5\xc3\xf7\xbc\xfb man quillmark\n";

// The usage's last line, where a UTF-8 terminal needs luit: plain ASCII,
// which such a terminal shows as it is.
inline constexpr std::string_view usage_start_luit =
    "On a UTF-8 terminal run: luit -encoding GBK quillmark\n";

// The usage's last line on the Chinese Windows console:
// 双击datain.txt所在文件夹中的quillmark.exe，或在cmd.exe中进入该文件夹后输入quillmark
// (double-click quillmark.exe in the folder that holds datain.txt, or in
// cmd.exe go to that folder and type quillmark)
inline constexpr std::string_view usage_start_windows =
    "\xcb\xab\xbb\xf7"
    "datain.txt\xcb\xf9\xd4\xda\xce\xc4\xbc\xfe\xbc\xd0\xd6\xd0\xb5\xc4quillmark."
    "exe\xa3\xac\xbb\xf2\xd4\xda"
    "cmd."
    "exe\xd6\xd0\xbd\xf8\xc8\xeb\xb8\xc3\xce\xc4\xbc\xfe\xbc\xd0\xba\xf3\xca\xe4\xc8\xebquillmark"
    "\n";

// On standard error, for an argument neither program knows: this, the
// argument and a line break, then the hint.
// 未知参数: (unknown argument)
inline constexpr std::string_view unknown_argument = "\xce\xb4\xd6\xaa\xb2\xce\xca\xfd: ";

// 除 --export 文件名外本程序不带参数；用法见 --help (but for --export FILE
// this program takes no arguments; see --help)
inline constexpr std::string_view usage_hint =
    "\xb3\xfd --export "
    "\xce\xc4\xbc\xfe\xc3\xfb\xcd\xe2\xb1\xbe\xb3\xcc\xd0\xf2\xb2\xbb\xb4\xf8\xb2\xce\xca\xfd\xa3"
    "\xbb"
    "\xd3\xc3\xb7\xa8\xbc\xfb --help\n";

// On standard error for --export with nothing after it, before the hint:
// --export 后面缺少文件名 (the file name after --export is missing)
inline constexpr std::string_view export_needs_file =
    "--export \xba\xf3\xc3\xe6\xc8\xb1\xc9\xd9\xce\xc4\xbc\xfe\xc3\xfb\n";

// The export's messages, on standard error.

// 无法导出: datain.txt不存在 (cannot export: datain.txt does not exist)
inline constexpr std::string_view export_no_data =
    "\xce\xde\xb7\xa8\xb5\xbc\xb3\xf6: datain.txt\xb2\xbb\xb4\xe6\xd4\xda\n";

// 无法导出到 (cannot export to), then the file, ": " and the reason.
inline constexpr std::string_view export_failed = "\xce\xde\xb7\xa8\xb5\xbc\xb3\xf6\xb5\xbd";

// 不能覆盖datain.txt或它的备份和临时文件 (datain.txt, its backup and its
// temporary files cannot be overwritten), a reason after `export_failed`.
inline constexpr std::string_view export_reserved =
    "\xb2\xbb\xc4\xdc\xb8\xb2\xb8\xc7"
    "datain.txt\xbb\xf2\xcb\xfc\xb5\xc4\xb1\xb8\xb7\xdd\xba\xcd\xc1\xd9\xca\xb1\xce\xc4\xbc\xfe";

// 是符号链接 (is a symbolic link), a reason after `export_failed`.
inline constexpr std::string_view export_link = "\xca\xc7\xb7\xfb\xba\xc5\xc1\xb4\xbd\xd3";

// 正被另一个程序使用，请先关闭它 (is being used by another program; close it
// first), a reason after `export_failed`.
inline constexpr std::string_view export_held =
    "\xd5\xfd\xb1\xbb\xc1\xed\xd2\xbb\xb8\xf6\xb3\xcc\xd0\xf2\xca\xb9\xd3\xc3\xa3\xac\xc7\xeb\xcf"
    "\xc8\xb9\xd8\xb1\xd5\xcb\xfc";

// 注意：datain.txt超过100条记录，只导出了前100条 (note: datain.txt holds more
// than 100 records; only the first 100 were exported)
inline constexpr std::string_view export_overflow =
    "\xd7\xa2\xd2\xe2\xa3\xba"
    "datain.txt\xb3\xac\xb9\xfd"
    "100\xcc\xf5\xbc\xc7\xc2\xbc\xa3\xac\xd6\xbb\xb5\xbc\xb3\xf6\xc1\xcb\xc7\xb0"
    "100\xcc\xf5\n";

// 已导出N名学生的成绩到 (exported the scores of N students to), then the
// file: the text before N and the text after it.
inline constexpr std::string_view exported_prefix = "\xd2\xd1\xb5\xbc\xb3\xf6";

inline constexpr std::string_view exported =
    "\xc3\xfb\xd1\xa7\xc9\xfa\xb5\xc4\xb3\xc9\xbc\xa8\xb5\xbd";
// datain.txt正被另一个程序使用，请先关闭它
// (datain.txt is being used by another program; close it first)
inline constexpr std::string_view in_use =
    "datain.txt\xd5\xfd\xb1\xbb\xc1\xed\xd2\xbb\xb8\xf6\xb3\xcc\xd0\xf2\xca\xb9\xd3\xc3\xa3\xac"
    "\xc7\xeb\xcf\xc8\xb9\xd8\xb1\xd5\xcb\xfc\n";

// 不是普通文件 (not a regular file), the reason after `unreadable`.
inline constexpr std::string_view not_regular = "\xb2\xbb\xca\xc7\xc6\xd5\xcd\xa8\xce\xc4\xbc\xfe";

// datain.txt在运行期间被其他程序改动，未覆盖
// (datain.txt was changed by another program meanwhile; not overwritten),
// the reason after `save_failed`.
inline constexpr std::string_view changed_meanwhile =
    "datain.txt\xd4\xda\xd4\xcb\xd0\xd0\xc6\xda\xbc\xe4\xb1\xbb\xc6\xe4\xcb\xfb\xb3\xcc\xd0\xf2"
    "\xb8\xc4\xb6\xaf\xa3\xac\xce\xb4\xb8\xb2\xb8\xc7";

// 本次的记录已另存为: (this session's records were saved instead as)
inline constexpr std::string_view saved_instead =
    "\xb1\xbe\xb4\xce\xb5\xc4\xbc\xc7\xc2\xbc\xd2\xd1\xc1\xed\xb4\xe6\xce\xaa: ";

// 无法另存，本次的记录如下: (cannot save elsewhere either; the records
// follow), then the records in the data file's format.
inline constexpr std::string_view records_follow =
    "\xce\xde\xb7\xa8\xc1\xed\xb4\xe6\xa3\xac\xb1\xbe\xb4\xce\xb5\xc4\xbc\xc7\xc2\xbc\xc8\xe7"
    "\xcf\xc2:\n";

// 注意：无法在datain.txt所在的文件夹中保存，退出时将另存:
// (note: cannot save in the folder that holds datain.txt; at the exit the
// records will be saved elsewhere)
inline constexpr std::string_view cannot_save_here =
    "\xd7\xa2\xd2\xe2\xa3\xba\xce\xde\xb7\xa8\xd4\xda"
    "datain.txt\xcb\xf9\xd4\xda\xb5\xc4\xce\xc4\xbc\xfe\xbc\xd0\xd6\xd0\xb1\xa3\xb4\xe6\xa3\xac"
    "\xcd\xcb\xb3\xf6\xca\xb1\xbd\xab\xc1\xed\xb4\xe6: ";

// 已删除上次中断的保存留下的临时文件:
// (removed the temporary file left by an interrupted save)
inline constexpr std::string_view leftover_removed =
    "\xd2\xd1\xc9\xbe\xb3\xfd\xc9\xcf\xb4\xce\xd6\xd0\xb6\xcf\xb5\xc4\xb1\xa3\xb4\xe6\xc1\xf4"
    "\xcf\xc2\xb5\xc4\xc1\xd9\xca\xb1\xce\xc4\xbc\xfe: ";

// 原来的datain.txt已保存为 (the old datain.txt was kept as), then the name.
inline constexpr std::string_view old_kept_as =
    "\xd4\xad\xc0\xb4\xb5\xc4"
    "datain.txt\xd2\xd1\xb1\xa3\xb4\xe6\xce\xaa";
// Warnings of add mode for a typed line that is not added; each is followed
// by the line as typed, without its line break.

// 姓名含有无效字符，未添加: (the name holds an invalid character; not added)
inline constexpr std::string_view bad_name =
    "\xd0\xd5\xc3\xfb\xba\xac\xd3\xd0\xce\xde\xd0\xa7\xd7\xd6\xb7\xfb\xa3\xac\xce\xb4\xcc\xed\xbc"
    "\xd3: ";

// 此行不是“姓名 学号 成绩”，未添加: (this line is not "name number score"; not
// added)
inline constexpr std::string_view not_a_record =
    "\xb4\xcb\xd0\xd0\xb2\xbb\xca\xc7\xa1\xb0\xd0\xd5\xc3\xfb \xd1\xa7\xba\xc5 "
    "\xb3\xc9\xbc\xa8\xa1\xb1\xa3\xac\xce\xb4\xcc\xed\xbc\xd3: ";

// 学号或成绩超出范围，未添加: (the number or the score is out of range; not added)
inline constexpr std::string_view out_of_range =
    "\xd1\xa7\xba\xc5\xbb\xf2\xb3\xc9\xbc\xa8\xb3\xac\xb3\xf6\xb7\xb6\xce\xa7\xa3\xac\xce\xb4\xcc"
    "\xed\xbc\xd3: ";

// Change and delete mode, when nothing matched: followed by the name or the
// number typed.

// 没有找到该学生，成绩未修改: (no such student; no score changed)
inline constexpr std::string_view change_not_found =
    "\xc3\xbb\xd3\xd0\xd5\xd2\xb5\xbd\xb8\xc3\xd1\xa7\xc9\xfa\xa3\xac\xb3\xc9\xbc\xa8\xce\xb4\xd0"
    "\xde\xb8\xc4: ";

// 没有找到该学生，未删除: (no such student; nothing deleted)
inline constexpr std::string_view delete_not_found =
    "\xc3\xbb\xd3\xd0\xd5\xd2\xb5\xbd\xb8\xc3\xd1\xa7\xc9\xfa\xa3\xac\xce\xb4\xc9\xbe\xb3\xfd: ";

// 共有N名学生符合，均已修改 (N students match; all were changed) and
// 共有N名学生符合，均已删除 (N students match; all were deleted): the text
// before N and the two texts after it.
inline constexpr std::string_view matched_prefix = "\xb9\xb2\xd3\xd0";

inline constexpr std::string_view matched_changed =
    "\xc3\xfb\xd1\xa7\xc9\xfa\xb7\xfb\xba\xcf\xa3\xac\xbe\xf9\xd2\xd1\xd0\xde\xb8\xc4\n";

inline constexpr std::string_view matched_deleted =
    "\xc3\xfb\xd1\xa7\xc9\xfa\xb7\xfb\xba\xcf\xa3\xac\xbe\xf9\xd2\xd1\xc9\xbe\xb3\xfd\n";

// 输入的不是“姓名 新分数”，未修改 (what was typed is not "name new-score";
// nothing changed)
inline constexpr std::string_view change_name_unread =
    "\xca\xe4\xc8\xeb\xb5\xc4\xb2\xbb\xca\xc7\xa1\xb0\xd0\xd5\xc3\xfb "
    "\xd0\xc2\xb7\xd6\xca\xfd\xa1\xb1\xa3\xac\xce\xb4\xd0\xde\xb8\xc4\n";

// 输入的不是“学号 新分数”，未修改 (what was typed is not "number new-score";
// nothing changed)
inline constexpr std::string_view change_number_unread =
    "\xca\xe4\xc8\xeb\xb5\xc4\xb2\xbb\xca\xc7\xa1\xb0\xd1\xa7\xba\xc5 "
    "\xd0\xc2\xb7\xd6\xca\xfd\xa1\xb1\xa3\xac\xce\xb4\xd0\xde\xb8\xc4\n";

// 输入的不是学号，未删除 (what was typed is not a student number; nothing deleted)
inline constexpr std::string_view delete_number_unread =
    "\xca\xe4\xc8\xeb\xb5\xc4\xb2\xbb\xca\xc7\xd1\xa7\xba\xc5\xa3\xac\xce\xb4\xc9\xbe\xb3\xfd\n";

// datain.txt第N行无法按原样保存，将保存为: (line N of datain.txt cannot be
// saved as it stands; it will be saved as), then the saved form: the text
// before N and the text after it.
inline constexpr std::string_view line_not_kept_prefix = "datain.txt\xb5\xda";

inline constexpr std::string_view line_not_kept =
    "\xd0\xd0\xce\xde\xb7\xa8\xb0\xb4\xd4\xad\xd1\xf9\xb1\xa3\xb4\xe6\xa3\xac\xbd\xab\xb1\xa3\xb4"
    "\xe6\xce\xaa: ";

// datain.txt似乎是UTF-8编码，本程序读写GBK；请先转换: iconv -f UTF-8 -t GBK
// (datain.txt seems to be UTF-8; this program reads and writes GBK; convert it
// first with iconv -f UTF-8 -t GBK)
inline constexpr std::string_view looks_utf8 =
    "datain.txt\xcb\xc6\xba\xf5\xca\xc7"
    "UTF-8\xb1\xe0\xc2\xeb\xa3\xac\xb1\xbe\xb3\xcc\xd0\xf2\xb6\xc1\xd0\xb4"
    "GBK\xa3\xbb\xc7\xeb\xcf\xc8\xd7\xaa\xbb\xbb: iconv -f UTF-8 -t GBK\n";

// Notes on standard error that warn and change nothing.
// 注意：成绩 (note: the score), then the score and
inline constexpr std::string_view score_out_of_range_prefix =
    "\xd7\xa2\xd2\xe2\xa3\xba\xb3\xc9\xbc\xa8";

// 不在0到100之间 (is not between 0 and 100)
inline constexpr std::string_view score_out_of_range =
    "\xb2\xbb\xd4\xda"
    "0\xb5\xbd"
    "100\xd6\xae\xbc\xe4\n";

// datain.txt不存在，退出时将新建 (datain.txt does not exist; it is made at the exit)
inline constexpr std::string_view no_data_file =
    "datain.txt\xb2\xbb\xb4\xe6\xd4\xda\xa3\xac\xcd\xcb\xb3\xf6\xca\xb1\xbd\xab\xd0\xc2\xbd\xa8\n";

// 结束请输入大写字母ESC (to end, type ESC in capital letters), after a refused Esc key or esc
inline constexpr std::string_view esc_hint =
    "\xbd\xe1\xca\xf8\xc7\xeb\xca\xe4\xc8\xeb\xb4\xf3\xd0\xb4\xd7\xd6\xc4\xb8"
    "ESC\n";

// 请用半角的空格和数字 (use half-width spaces and digits), after a refused line of full-width ones
inline constexpr std::string_view half_width_hint =
    "\xc7\xeb\xd3\xc3\xb0\xeb\xbd\xc7\xb5\xc4\xbf\xd5\xb8\xf1\xba\xcd\xca\xfd\xd7\xd6\n";

// 注意：datain.txt另有N个硬链接，保存后那些名字仍是原来的内容 (note: datain.txt has N more hard
// links; after the save those names keep the old content): the text before N
inline constexpr std::string_view hard_links_prefix =
    "\xd7\xa2\xd2\xe2\xa3\xba"
    "datain.txt\xc1\xed\xd3\xd0";

inline constexpr std::string_view hard_links =
    "\xb8\xf6\xd3\xb2\xc1\xb4\xbd\xd3\xa3\xac\xb1\xa3\xb4\xe6\xba\xf3\xc4\xc7\xd0\xa9\xc3\xfb\xd7"
    "\xd6\xc8\xd4\xca\xc7\xd4\xad\xc0\xb4\xb5\xc4\xc4\xda\xc8\xdd\n";

// 这是他人放在共享文件夹中的链接 (this is a link someone else put in a shared folder), the reason
// after `unreadable`
inline constexpr std::string_view planted_link =
    "\xd5\xe2\xca\xc7\xcb\xfb\xc8\xcb\xb7\xc5\xd4\xda\xb9\xb2\xcf\xed\xce\xc4\xbc\xfe\xbc\xd0\xd6"
    "\xd0\xb5\xc4\xc1\xb4\xbd\xd3";

// 注意：无法锁定datain.txt所在的文件夹，请勿同时用另一个程序修改它 (note: the folder of datain.txt
// cannot be locked; do not change it with another program meanwhile)
inline constexpr std::string_view not_locked =
    "\xd7\xa2\xd2\xe2\xa3\xba\xce\xde\xb7\xa8\xcb\xf8\xb6\xa8"
    "datain."
    "txt\xcb\xf9\xd4\xda\xb5\xc4\xce\xc4\xbc\xfe\xbc\xd0\xa3\xac\xc7\xeb\xce\xf0\xcd\xac\xca\xb1"
    "\xd3\xc3\xc1\xed\xd2\xbb\xb8\xf6\xb3\xcc\xd0\xf2\xd0\xde\xb8\xc4\xcb\xfc\n";

// datain.txt第N行的姓名含有控制字符，显示时写作\xNN (the name on line N of datain.txt holds control
// characters, shown as \xNN): the text before N
inline constexpr std::string_view control_name_prefix = "datain.txt\xb5\xda";

inline constexpr std::string_view control_name =
    "\xd0\xd0\xb5\xc4\xd0\xd5\xc3\xfb\xba\xac\xd3\xd0\xbf\xd8\xd6\xc6\xd7\xd6\xb7\xfb\xa3\xac\xcf"
    "\xd4\xca\xbe\xca\xb1\xd0\xb4\xd7\xf7\\xNN\n";

// 注意：datain.txt的扩展属性X无法保留 (note: the extended attribute X of datain.txt cannot be
// kept): the text before X
inline constexpr std::string_view attribute_dropped_prefix =
    "\xd7\xa2\xd2\xe2\xa3\xba"
    "datain.txt\xb5\xc4\xc0\xa9\xd5\xb9\xca\xf4\xd0\xd4";

inline constexpr std::string_view attribute_dropped = "\xce\xde\xb7\xa8\xb1\xa3\xc1\xf4\n";

// 按任意键关闭窗口 (press any key to close the window), in a window of the program's own
inline constexpr std::string_view press_any_key =
    "\xb0\xb4\xc8\xce\xd2\xe2\xbc\xfc\xb9\xd8\xb1\xd5\xb4\xb0\xbf\xda\n";

// 再按一次Ctrl+C放弃本次的所有修改；输入e保存并退出 (press Ctrl+C again to give up every change of
// this session; type e to save and leave)
inline constexpr std::string_view interrupt_again =
    "\xd4\xd9\xb0\xb4\xd2\xbb\xb4\xce"
    "Ctrl+"
    "C\xb7\xc5\xc6\xfa\xb1\xbe\xb4\xce\xb5\xc4\xcb\xf9\xd3\xd0\xd0\xde\xb8\xc4\xa3\xbb\xca\xe4\xc8"
    "\xeb"
    "e\xb1\xa3\xb4\xe6\xb2\xa2\xcd\xcb\xb3\xf6\n";

// The reasons of the system errors a teacher meets, by the error's symbolic
// name: 磁盘已满 (the disk is full), 超出磁盘配额 (over the disk quota),
// 没有权限 (no permission), 只读的文件系统 (a read-only file system),
// 读写错误 (an input/output error), 不存在 (does not exist), 是文件夹 (is a
// folder), 路径中有一项不是文件夹 (a part of the path is not a folder),
// 打开的文件太多 (too many open files), 文件太大 (the file is too large),
// 链接太多 (too many links), 名字太长 (the name is too long), 正被使用 (in
// use). Any other error is shown by its name and the C library's text.
struct error_reason {
  std::string_view name;
  std::string_view reason;
};

inline constexpr error_reason error_reasons[] = {
    {"ENOSPC", "\xb4\xc5\xc5\xcc\xd2\xd1\xc2\xfa"},
    {"EDQUOT", "\xb3\xac\xb3\xf6\xb4\xc5\xc5\xcc\xc5\xe4\xb6\xee"},
    {"EACCES", "\xc3\xbb\xd3\xd0\xc8\xa8\xcf\xde"},
    {"EPERM", "\xc3\xbb\xd3\xd0\xc8\xa8\xcf\xde"},
    {"EROFS", "\xd6\xbb\xb6\xc1\xb5\xc4\xce\xc4\xbc\xfe\xcf\xb5\xcd\xb3"},
    {"EIO", "\xb6\xc1\xd0\xb4\xb4\xed\xce\xf3"},
    {"ENOENT", "\xb2\xbb\xb4\xe6\xd4\xda"},
    {"EISDIR", "\xca\xc7\xce\xc4\xbc\xfe\xbc\xd0"},
    {"ENOTDIR",
     "\xc2\xb7\xbe\xb6\xd6\xd0\xd3\xd0\xd2\xbb\xcf\xee\xb2\xbb\xca\xc7\xce\xc4\xbc\xfe\xbc\xd0"},
    {"EMFILE", "\xb4\xf2\xbf\xaa\xb5\xc4\xce\xc4\xbc\xfe\xcc\xab\xb6\xe0"},
    {"ENFILE", "\xb4\xf2\xbf\xaa\xb5\xc4\xce\xc4\xbc\xfe\xcc\xab\xb6\xe0"},
    {"EFBIG", "\xce\xc4\xbc\xfe\xcc\xab\xb4\xf3"},
    {"ELOOP", "\xc1\xb4\xbd\xd3\xcc\xab\xb6\xe0"},
    {"ENAMETOOLONG", "\xc3\xfb\xd7\xd6\xcc\xab\xb3\xa4"},
    {"ETXTBSY", "\xd5\xfd\xb1\xbb\xca\xb9\xd3\xc3"},
    {"EBUSY", "\xd5\xfd\xb1\xbb\xca\xb9\xd3\xc3"},
};

}  // namespace quillmark::texts
