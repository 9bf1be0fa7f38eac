#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace quillmark::testing {

scratch_dir::scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

scratch_dir::~scratch_dir() {
  std::error_code ignored;
  // Folders a test made unwritable must become writable again to be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

program_result run_program(const char* binary, const std::string& dir, std::string_view input) {
  return run_program(binary, dir, input, {});
}

namespace {

// True when the binaries are the Windows build's .exe files, run under Wine
// (tests/windows_end_to_end).
bool for_windows() {
  const char* target = std::getenv("QUILLMARK_TARGET");
  return target != nullptr && std::string_view(target) == "windows";
}

// `text` with each "\r\n" as "\n". With `strict`, a line end without its
// "\r" is marked, so that the comparison with the expected text fails.
std::string from_windows_lines(const std::string& text, bool strict) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (strict && text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      lines += "<a line end without \\r>";
    lines += text[i];
  }
  return lines;
}

}  // namespace

program_result run_program(const char* binary, const std::string& dir, std::string_view input,
                           const std::vector<std::string>& arguments) {
  // QUILLMARK_RUN_UNDER puts a command before the binary, word by word: the
  // memcheck run sets it to "valgrind --error-exitcode=99 ...".
  std::vector<std::string> words;
  if (const char* under = std::getenv("QUILLMARK_RUN_UNDER")) {
    std::istringstream split(under);
    for (std::string word; split >> word;) words.push_back(word);
  }
  words.push_back(binary);
  words.insert(words.end(), arguments.begin(), arguments.end());
  program_result result = run_command(words, dir, input);
  if (for_windows()) {
    result.out = from_windows_lines(result.out, true);
    result.err = from_windows_lines(result.err, true);
  }
  return result;
}

program_result run_command(const std::vector<std::string>& command, const std::string& dir,
                           std::string_view input) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
    std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);

  // Feed the input and drain both outputs together, so no pipe fills up.
  signal(SIGPIPE, SIG_IGN);
  program_result result;
  std::size_t written = 0;
  int in_fd = in_pipe[1];
  // A blocking write of a long input would wait for the program to read it
  // all, while the program waits for its full output pipe to be drained.
  fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3] = {{in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) continue;
    if (in_fd >= 0 && fds[0].revents) {
      const ssize_t n = write(in_fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN) || n == 0 || written == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    int* fd_of[2] = {&out_fd, &err_fd};
    std::string* into[2] = {&result.out, &result.err};
    for (int i = 0; i < 2; ++i) {
      if (*fd_of[i] < 0 || !fds[i + 1].revents) continue;
      char block[65536];
      const ssize_t n = read(*fd_of[i], block, sizeof block);
      if (n > 0) {
        into[i]->append(block, static_cast<std::size_t>(n));
      } else {
        close(*fd_of[i]);
        *fd_of[i] = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The records a Windows program wrote, in the data file or a recovery
  // file, end in "\r\n"; the rest beyond the table is copied as it was, so
  // a line end without "\r" is no fault there. Other files, such as the
  // copy of the old file, are compared byte for byte.
  const bool records = path.ends_with("/datain.txt") || path.find(".unsaved-") != std::string::npos;
  return for_windows() && records ? from_windows_lines(bytes.str(), false) : bytes.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string masked(std::string text) {
  for (const char* marker : {"datain.txt.unsaved-", ".saving-"}) {
    const std::size_t length = std::strlen(marker);
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + length)) {
      if (at + length + 6 <= text.size()) text.replace(at + length, 6, "XXXXXX");
    }
  }
  return text;
}

std::string recovery_file(const std::string& dir) {
  std::string found;
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("datain.txt.unsaved-", 0) == 0 && name.size() == 25) {
      found = entry.path().string();
      ++count;
    }
  }
  return count == 1 ? found : "";
}

std::string listing(const std::string& dir) {
  std::vector<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    all.push_back(entry.path().filename().string());
  std::sort(all.begin(), all.end());
  std::string names;
  for (const std::string& name : all) names += name + "\n";
  return names;
}

}  // namespace quillmark::testing
