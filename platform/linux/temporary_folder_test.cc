// The folder for recovery files where the working folder takes none: the one
// TMPDIR names, when it is fit to hold them and to be shown, or else /tmp.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/save_files.h"
#include "tests/run_program.h"

namespace quillmark::platform {
namespace {

using quillmark::testing::scratch_dir;
using quillmark::testing::write_file;

// TMPDIR as `value` (unset for none) while it lives, as it was afterwards.
class tmpdir_as {
 public:
  explicit tmpdir_as(const std::optional<std::string>& value) {
    if (const char* was = std::getenv("TMPDIR")) was_ = was;
    if (value)
      setenv("TMPDIR", value->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  ~tmpdir_as() {
    if (was_)
      setenv("TMPDIR", was_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  tmpdir_as(const tmpdir_as&) = delete;
  tmpdir_as& operator=(const tmpdir_as&) = delete;

 private:
  std::optional<std::string> was_;
};

// A folder inside `base` whose path is `length` bytes long.
std::string folder_of_length(const std::string& base, std::size_t length) {
  std::string path = base;
  while (path.size() < length) {
    // Components of at most 200 bytes, each after its slash; the last one
    // is at least 2 bytes, so that the one before it may be cut short.
    const std::size_t left = length - path.size() - 1;
    const std::size_t part = left > 202 ? 200 : left;
    path += "/" + std::string(part, 'x');
  }
  std::filesystem::create_directories(path);
  return path;
}

TEST(TemporaryFolder, IsTheOneTmpdirNamesWhereItIsFitElseTmp) {
  scratch_dir dir;
  std::filesystem::create_directory(dir.file("class"));
  std::filesystem::create_directory(dir.file("line\nbreak"));
  std::filesystem::create_directory(dir.file("escape\x1b[2J"));
  std::filesystem::create_directory(dir.file("delete\x7f"));
  std::filesystem::create_directory(dir.file(" spaced"));
  write_file(dir.file("file"), "");
  ASSERT_EQ(symlink("class", dir.file("link").c_str()), 0);
  // The longest path it takes leaves 64 bytes for a file's name and the
  // zero byte in a path of 4096.
  const std::string longest = folder_of_length(dir.path(), 4031);
  const std::string too_long = folder_of_length(dir.path(), 4032);
  const std::string far_too_long = dir.path() + "/" + std::string(70000, 'y');
  // A relative name that would lead to a folder all the same.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string tmp = "/tmp/";
  const struct {
    const char* what;
    std::optional<std::string> tmpdir;
    std::string folder;
  } cases[] = {
      {"unset", std::nullopt, tmp},
      {"empty", "", tmp},
      {"a folder", dir.file("class"), dir.file("class") + "/"},
      {"a folder with a final slash", dir.file("class") + "/", dir.file("class") + "/"},
      {"a link to a folder", dir.file("link"), dir.file("link") + "/"},
      {"a name with a space", dir.file(" spaced"), dir.file(" spaced") + "/"},
      {"the root", "/", "/"},
      {"the longest it takes", longest, longest + "/"},
      {"relative", "class", tmp},
      {"the working folder, relative", ".", tmp},
      {"missing", dir.file("gone"), tmp},
      {"a file", dir.file("file"), tmp},
      {"a line break", dir.file("line\nbreak"), tmp},
      {"an escape sequence", dir.file("escape\x1b[2J"), tmp},
      {"a DEL byte", dir.file("delete\x7f"), tmp},
      {"a byte too long", too_long, tmp},
      {"far too long", far_too_long, tmp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const tmpdir_as set(c.tmpdir);
    EXPECT_EQ(temporary_folder(), c.folder);
  }
  std::filesystem::current_path(was);
}

}  // namespace
}  // namespace quillmark::platform
