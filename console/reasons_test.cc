#include "console/reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

std::string reason_of(int error) {
  return testing::with_console("", [&](console io) { put_reason(io.err, error); }).err;
}

// The errors a teacher meets are told in Chinese; the rest by the error's
// name and the C library's words. (EDQUOT, which Windows lacks, is in
// reasons_linux_test.cc.)
TEST(Reasons, TellsTheCommonErrorsInChineseAndOthersByName) {
  const struct {
    int error;
    const char* reason;  // UTF-8
  } cases[] = {
      {ENOSPC, "磁盘已满"},       {EACCES, "没有权限"},
      {EPERM, "没有权限"},        {EROFS, "只读的文件系统"},
      {EIO, "读写错误"},          {ENOENT, "不存在"},
      {EISDIR, "是文件夹"},       {ENOTDIR, "路径中有一项不是文件夹"},
      {EMFILE, "打开的文件太多"}, {ENFILE, "打开的文件太多"},
      {EFBIG, "文件太大"},        {ELOOP, "链接太多"},
      {ENAMETOOLONG, "名字太长"}, {ETXTBSY, "正被使用"},
      {EBUSY, "正被使用"},
  };
  for (const auto& c : cases) EXPECT_EQ(reason_of(c.error), testing::gbk(c.reason)) << c.error;
  EXPECT_EQ(reason_of(EXDEV), std::string("EXDEV ") + std::strerror(EXDEV));
}

}  // namespace
}  // namespace quillmark
