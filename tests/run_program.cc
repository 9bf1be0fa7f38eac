#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace quillmark::testing {

namespace {

// Removes `path` with everything in it; folders a test made unwritable
// become writable again first.
void remove_everything(const std::string& path) {
  std::error_code ignored;
  for (auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

// Each test has a temporary folder of its own, which TMPDIR names while it
// runs: its scratch folders are made there, and the programs it runs put
// their recovery files there where the working folder takes none, never in
// the /tmp that everyone shares. As in /tmp, anyone may add a file (a test
// may run a program as another user) and only its owner may remove it.
class own_temporary_folder : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::string pattern = (base_ / "quillmark-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chmod(pattern.c_str(), 01777) != 0) std::abort();
    folder_ = pattern;
    setenv("TMPDIR", folder_.c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (was_set_)
      setenv("TMPDIR", was_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    remove_everything(folder_);
  }

 private:
  // The folder that the test program was given for temporary files.
  const std::filesystem::path base_ = std::filesystem::temp_directory_path();
  const bool was_set_ = std::getenv("TMPDIR") != nullptr;
  const std::string was_ = was_set_ ? std::getenv("TMPDIR") : "";
  std::string folder_;
};

const bool own_temporary_folders = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new own_temporary_folder);
  return true;
}();

}  // namespace

scratch_dir::scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

scratch_dir::~scratch_dir() { remove_everything(path_); }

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

pid_t start_program(const std::vector<std::string>& words, const std::string& dir,
                    program_streams streams, const program_session& session) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (!session.controlling_terminal.empty()) {
    if (streams.in != the_terminal) std::abort();
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // Opened without O_NOCTTY by a session leader: its controlling terminal.
    posix_spawn_file_actions_addopen(&actions, 0, session.controlling_terminal.c_str(), O_RDWR, 0);
  }
  const int given[3] = {streams.in, streams.out, streams.err};
  for (int fd = 0; fd < 3; ++fd) {
    if (given[fd] == the_terminal) {
      if (session.controlling_terminal.empty()) std::abort();
      if (fd != 0) posix_spawn_file_actions_adddup2(&actions, 0, fd);
    } else if (given[fd] == null_device) {
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, given[fd], fd);
    }
  }
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  // An ignored signal stays ignored across exec; the test's own disposition
  // comes back at once.
  struct sigaction ignore = {}, before;
  ignore.sa_handler = SIG_IGN;
  if (session.hangup_ignored) sigaction(SIGHUP, &ignore, &before);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  if (session.hangup_ignored) sigaction(SIGHUP, &before, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) std::abort();
  return pid;
}

pipe_ends make_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
  return {ends[0], ends[1]};
}

program_result run_command(const std::vector<std::string>& command, const std::string& dir,
                           std::string_view input) {
  const pipe_ends in_pipe = make_pipe(), out_pipe = make_pipe(), err_pipe = make_pipe();
  const pid_t pid = start_program(command, dir, {in_pipe.read, out_pipe.write, err_pipe.write});
  close(in_pipe.read);
  close(out_pipe.write);
  close(err_pipe.write);

  // Feed the input and drain both outputs together, so no pipe fills up.
  signal(SIGPIPE, SIG_IGN);
  program_result result;
  std::size_t written = 0;
  int in_fd = in_pipe.write;
  // A blocking write of a long input would wait for the program to read it
  // all, while the program waits for its full output pipe to be drained.
  fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  int out_fd = out_pipe.read, err_fd = err_pipe.read;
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

live_program::live_program(const std::vector<std::string>& words, const std::string& dir,
                           bool on_terminal) {
  const pipe_ends in = make_pipe(), out = make_pipe(), err = make_pipe();
  if (on_terminal) tty_ = std::make_unique<terminal>(terminal::mode::lines_no_echo);
  pid_ = start_program(words, dir, {tty_ ? tty_->slave() : in.read, out.write, err.write});
  if (tty_) tty_->close_slave();
  close(in.read);
  close(out.write);
  close(err.write);
  if (tty_) close(in.write);
  in_ = tty_ ? tty_->master() : in.write;
  out_ = out.read;
  err_ = err.read;
}

live_program::~live_program() {
  if (pid_ > 0) kill_now();
  if (!tty_ && in_ >= 0) close(in_);
  for (int fd : {out_, err_})
    if (fd >= 0) close(fd);
}

bool live_program::wait_for(const std::string& text, const std::string& err_text) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (result_.out.find(text) == std::string::npos ||
         result_.err.find(err_text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(p, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (p[i].revents == 0) continue;
      char block[4096];
      const ssize_t got = read(p[i].fd, block, sizeof block);
      if (got <= 0) return false;
      (i == 0 ? result_.out : result_.err).append(block, static_cast<std::size_t>(got));
    }
  }
  return true;
}

void live_program::type(const std::string& text) {
  // A program that has already ended fails the write, not the test program.
  signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

program_result live_program::finish(const std::string& input) {
  if (tty_) {
    type(input + "\x04");
  } else {
    type(input);
    close(in_);
    in_ = -1;
  }
  return collect();
}

program_result live_program::signal_and_collect(int signal_number) {
  kill(pid_, signal_number);
  return collect();
}

void live_program::kill_now() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

program_result live_program::collect() {
  for (const auto& [fd, into] : {std::pair{out_, &result_.out}, std::pair{err_, &result_.err}}) {
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;)
      into->append(block, static_cast<std::size_t>(got));
  }
  result_.status = wait_for_exit(pid_);
  pid_ = -1;
  return result_;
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
