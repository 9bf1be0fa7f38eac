// A Win32 error as the teacher reads it: its errno value, and the reason
// the console gives for that.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/reasons.h"
#include "platform/windows/win32.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

TEST(WindowsErrors, EachWin32ErrorHasItsErrnoValueAndReason) {
  const struct {
    DWORD code;
    int error;
    // UTF-8, or, for an error not told in Chinese, the name it begins with
    const char* reason;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT, "不存在"},
      {ERROR_PATH_NOT_FOUND, ENOENT, "不存在"},
      {ERROR_ACCESS_DENIED, EACCES, "没有权限"},
      {ERROR_SHARING_VIOLATION, EBUSY, "正被使用"},
      {ERROR_LOCK_VIOLATION, EBUSY, "正被使用"},
      {ERROR_DISK_FULL, ENOSPC, "磁盘已满"},
      {ERROR_HANDLE_DISK_FULL, ENOSPC, "磁盘已满"},
      {ERROR_WRITE_PROTECT, EROFS, "只读的文件系统"},
      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, "名字太长"},
      {ERROR_TOO_MANY_OPEN_FILES, EMFILE, "打开的文件太多"},
      {ERROR_DIRECTORY, ENOTDIR, "路径中有一项不是文件夹"},
      {ERROR_FILE_EXISTS, EEXIST, "EEXIST "},
      {ERROR_ALREADY_EXISTS, EEXIST, "EEXIST "},
      {ERROR_NOT_SAME_DEVICE, EXDEV, "EXDEV "},
      {ERROR_BROKEN_PIPE, EPIPE, "EPIPE "},
      {ERROR_NO_DATA, EPIPE, "EPIPE "},
      {ERROR_CRC, EIO, "读写错误"},
  };
  for (const auto& c : cases) {
    const int error = platform::errno_from(c.code);
    EXPECT_EQ(error, c.error) << c.code;
    const std::string said =
        testing::with_console("", [&](console io) { put_reason(io.err, error); }).err;
    if (c.reason[0] == 'E')
      EXPECT_EQ(said.substr(0, std::strlen(c.reason)), c.reason) << c.code;
    else
      EXPECT_EQ(said, testing::gbk(c.reason)) << c.code;
  }
}

}  // namespace
}  // namespace quillmark
