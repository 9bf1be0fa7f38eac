// What the file system holds around the data file, end to end: access lists
// and extended attributes, hard links, links planted in shared folders,
// sticky folders, folders that cannot be read or locked, a socket, names
// with control bytes, the end of a full table, and Ctrl-\ (SIGQUIT). Cases
// that need files of other users run the binaries under setpriv; their
// tests end in AsRoot, and are skipped, saying so, when the tests do not run
// as root. Cases that make a system call fail use strace's fault injection.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/gbk.h"
#include "tests/report_text.h"
#include "tests/run_program.h"
#include "tests/terminal.h"

namespace quillmark::testing {
namespace {

const std::string save_failed = gbk("保存失败，datain.txt未改动: ");
const std::string saved_instead = gbk("本次的记录已另存为: ");
const std::string in_use = gbk("datain.txt正被另一个程序使用，请先关闭它\n");
const std::string not_locked =
    gbk("注意：无法锁定datain.txt所在的文件夹，请勿同时用另一个程序修改它\n");
const std::string cannot_save_here =
    gbk("注意：无法在datain.txt所在的文件夹中保存，退出时将另存: ");
const std::string no_permission = gbk("没有权限\n");
const std::string overflow = gbk("数据文件超过100条记录，其余内容未读入，保存时原样保留\n");

std::string loaded() { return load_done() + menu_lines(); }

// The dialogue of "a\nB 2 70\nESC\ne\n" up to the save: the basic edition
// shows its menu only once and saves when add mode ends.
const std::string add_one = "a\nB 2 70\nESC\ne\n";
std::string added_one(const char* binary = full_binary) {
  return loaded() + add_prompt() + (binary == basic_binary ? "" : menu_lines());
}

// Two users that are neither root nor the user running the tests as root:
// nobody, and a user with no name at all.
constexpr uid_t nobody = 65534;
constexpr uid_t stranger = 65533;

bool is_root() { return geteuid() == 0; }

// The user whom a folder's mode binds, for the runs of a test that needs
// one: nobody under root, whom no mode binds, or else the test's own.
uid_t bound_user() { return is_root() ? nobody : geteuid(); }

// The command that runs `binary` as `uid` (and the group of that number),
// with no other groups; as it is where `uid` is the test's own.
std::vector<std::string> as_user(uid_t uid, const char* binary) {
  if (uid == geteuid()) return {binary};
  const std::string id = std::to_string(uid);
  return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", binary};
}

// The command that runs `binary` under strace, the system call `call` met
// with `injection` (such as "error=EOPNOTSUPP:when=1").
std::vector<std::string> under_strace(const char* binary, const std::string& call,
                                      const std::string& injection) {
  const std::string trace = "trace=" + call, inject = "inject=" + call + ":" + injection;
  // LeakSanitizer cannot stop a traced program's threads to look for leaks.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options =
      std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
  return {"env", options, "strace", "-qq", "-o", "/dev/null", "-e", trace, "-e", inject, binary};
}

// Whether strace is installed and may trace here.
bool have_strace() {
  return run_command({"sh", "-c", "command -v strace >/dev/null && strace -qq -o /dev/null true"},
                     "/", "")
             .status == 0;
}

// A folder inside `parent` with `mode` and `owner`, set after it is made so
// that the umask has no say.
std::string make_folder(const scratch_dir& parent, const char* name, mode_t mode, uid_t owner) {
  const std::string path = parent.file(name);
  if (mkdir(path.c_str(), 0700) != 0 || chown(path.c_str(), owner, owner) != 0 ||
      chmod(path.c_str(), mode) != 0)
    std::abort();
  return path;
}

// A file with `bytes`, `mode` and `owner`.
void make_file(const std::string& path, const std::string& bytes, mode_t mode, uid_t owner) {
  write_file(path, bytes);
  if (chown(path.c_str(), owner, owner) != 0 || chmod(path.c_str(), mode) != 0) std::abort();
}

// --- Extended attributes -------------------------------------------------

// The entries of a POSIX access list as Linux stores it in the attribute
// system.posix_acl_access: a header of version 2, then per entry a tag, the
// permission bits and the id, little-endian.
struct acl_entry {
  std::uint16_t tag;
  std::uint16_t perm;
  std::uint32_t id;
};
// The tags of the entries used here (a named group, 0x08, is not).
constexpr std::uint16_t acl_user_obj = 0x01, acl_user = 0x02, acl_group_obj = 0x04, acl_mask = 0x10,
                        acl_other = 0x20;
constexpr std::uint32_t no_id = 0xFFFFFFFF;

std::string acl_bytes(std::initializer_list<acl_entry> entries) {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const acl_entry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return bytes;
}

// owner rw-, nobody rw-, the owning group r--, the mask rw-, others ---: the
// group bits of the file's mode show the mask, rw-, though the group may
// only read.
const std::string nobody_may_write = acl_bytes({{acl_user_obj, 6, no_id},
                                                {acl_user, 6, nobody},
                                                {acl_group_obj, 4, no_id},
                                                {acl_mask, 6, no_id},
                                                {acl_other, 0, no_id}});

constexpr const char* access_list = "system.posix_acl_access";
constexpr const char* default_list = "system.posix_acl_default";

// The value of attribute `name` of `path`, or "<none>" when it has none.
std::string attribute(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return errno == ENODATA ? "<none>" : "<error " + std::to_string(errno) + ">";
  return std::string(value, static_cast<std::size_t>(size));
}

bool set_attribute(const std::string& path, const char* name, const std::string& value) {
  return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The permission bits of the entry tagged `tag` in the access list `acl`,
// or -1 when it has none.
int acl_perm(const std::string& acl, std::uint16_t tag) {
  for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(acl[at + i]); };
    if ((byte(0) | byte(1) << 8) == tag) return byte(2) | byte(3) << 8;
  }
  return -1;
}

// Whether the file system of the scratch folders takes user.* attributes
// and access lists; the reason where it does not, which fails the test: a
// test that cannot run has not passed.
std::string attributes_unsupported() {
  scratch_dir dir;
  write_file(dir.file("probe"), "");
  if (!set_attribute(dir.file("probe"), "user.probe", "1"))
    return "the file system of " + dir.path() + " takes no user.* attributes (" +
           std::strerror(errno) + "); set TMPDIR to a folder on one that does";
  if (!set_attribute(dir.file("probe"), access_list, nobody_may_write))
    return "the file system of " + dir.path() + " takes no access lists (" + std::strerror(errno) +
           "); set TMPDIR to a folder on one that does";
  return "";
}

TEST(FileSystem, AccessListsAndAttributesAreKeptAtASave) {
  if (const std::string why = attributes_unsupported(); !why.empty()) FAIL() << why;
  // The second class has a line the save writes otherwise, so the old file
  // is also kept as datain.txt.bak, a copy with the same attributes.
  const struct {
    const char* what;
    std::string old_file, warning, new_file;
    const char* copies[2];
  } cases[] = {
      {"a plain save", "A 1 90\n", "", "A 1 90\nB 2 70\n", {"datain.txt", nullptr}},
      {"a save that keeps the old file",
       "A 1 90 x\n",
       gbk("datain.txt第1行无法按原样保存，将保存为: A 1 90\n"),
       "A 1 90\nB 2 70\n",
       {"datain.txt", "datain.txt.bak"}},
  };
  for (const char* binary : {full_binary, basic_binary}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + binary);
      scratch_dir dir;
      const std::string data = dir.file("datain.txt");
      write_file(data, c.old_file);
      chmod(data.c_str(), 0640);
      ASSERT_TRUE(set_attribute(data, access_list, nobody_may_write));
      ASSERT_TRUE(set_attribute(data, "user.teacher", "Wang"));
      const std::string acl = attribute(data, access_list);
      ASSERT_EQ(mode_of(data), 0660u);
      const program_result r = run_program(binary, dir.path(), add_one);
      EXPECT_EQ(r.out, added_one(binary) + saved());
      const std::string kept_as =
          c.copies[1] != nullptr ? gbk("原来的datain.txt已保存为datain.txt.bak\n") : "";
      EXPECT_EQ(r.err, c.warning + kept_as);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(read_file(data), c.new_file);
      for (const char* copy : c.copies) {
        if (copy == nullptr) continue;
        SCOPED_TRACE(copy);
        const std::string path = dir.file(copy);
        EXPECT_EQ(attribute(path, access_list), acl);
        EXPECT_EQ(acl_perm(attribute(path, access_list), acl_group_obj), 4);
        EXPECT_EQ(attribute(path, "user.teacher"), "Wang");
        EXPECT_EQ(mode_of(path), 0660u);
      }
    }
  }
}

// A folder's default access list gives every new file in it an access list
// of its own; the new file of a save must not keep it where the old file
// had none, or the users it names could read the new file.
TEST(FileSystem, AFolderDefaultAccessListGivesNoAccessTheOldFileDidNotGive) {
  if (const std::string why = attributes_unsupported(); !why.empty()) FAIL() << why;
  scratch_dir dir;
  const std::string data = dir.file("datain.txt");
  write_file(data, "A 1 90\n");
  chmod(data.c_str(), 0640);
  ASSERT_TRUE(set_attribute(dir.path(), default_list, nobody_may_write));
  ASSERT_EQ(attribute(data, access_list), "<none>");
  const program_result r = run_program(full_binary, dir.path(), add_one);
  EXPECT_EQ(r.out, added_one() + saved());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(data), "A 1 90\nB 2 70\n");
  EXPECT_EQ(attribute(data, access_list), "<none>");
  EXPECT_EQ(mode_of(data), 0640u);
}

// strace makes the new file refuse an attribute: with ENOTSUP, as a file
// system without such attributes would, the save goes on and names it, and
// a refused access list leaves the owning group no more than the list gave
// it; with any other error a refused access list fails the save.
TEST(FileSystem, AnAttributeTheNewFileCannotTakeIsNamedOrFailsTheSave) {
  if (const std::string why = attributes_unsupported(); !why.empty()) FAIL() << why;
  ASSERT_TRUE(have_strace()) << "strace is needed (Debian package strace)";
  const std::string acl_dropped =
      gbk("注意：datain.txt的扩展属性system.posix_acl_access无法保留\n");
  const struct {
    const char* what;
    bool with_acl;
    const char* injection;
    std::string err;
    int status;
    std::string file;
    std::string acl_after;  // "" for the old file's
    const char* user_attribute_after;
    mode_t mode;
  } cases[] = {
      {"a user attribute refused as unsupported", false, "error=EOPNOTSUPP:when=1",
       gbk("注意：datain.txt的扩展属性user.teacher无法保留\n"), 0, "A 1 90\nB 2 70\n", "<none>",
       "<none>", 0640},
      {"an access list refused as unsupported", true, "error=EOPNOTSUPP:when=1", acl_dropped, 0,
       "A 1 90\nB 2 70\n", "<none>", "<none>", 0640},
      {"an access list that cannot be written", true, "error=EIO:when=1",
       save_failed + gbk("读写错误\n") + saved_instead + "datain.txt.unsaved-XXXXXX\n", 1,
       "A 1 90\n", "", "<none>", 0660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    const std::string data = dir.file("datain.txt");
    write_file(data, "A 1 90\n");
    chmod(data.c_str(), 0640);
    if (c.with_acl)
      ASSERT_TRUE(set_attribute(data, access_list, nobody_may_write));
    else
      ASSERT_TRUE(set_attribute(data, "user.teacher", "Wang"));
    const std::string acl = attribute(data, access_list);
    const program_result r =
        run_command(under_strace(full_binary, "fsetxattr", c.injection), dir.path(), add_one);
    EXPECT_EQ(r.out, added_one() + (c.status == 0 ? saved() : ""));
    EXPECT_EQ(masked(r.err), c.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(read_file(data), c.file);
    EXPECT_EQ(attribute(data, access_list), c.acl_after.empty() ? acl : c.acl_after);
    EXPECT_EQ(attribute(data, "user.teacher"), c.user_attribute_after);
    EXPECT_EQ(mode_of(data), c.mode);
    if (c.status == 0) {
      EXPECT_EQ(listing(dir.path()), "datain.txt\n");
    } else {
      EXPECT_EQ(masked(listing(dir.path())), "datain.txt\ndatain.txt.unsaved-XXXXXX\n");
      EXPECT_EQ(read_file(recovery_file(dir.path())), "A 1 90\nB 2 70\n");
    }
  }
}

// --- Links and folders -----------------------------------------------------

TEST(FileSystem, AHardLinkIsToldAtTheLoadAndKeepsTheOldContent) {
  for (const char* binary : {full_binary, basic_binary}) {
    for (const int others : {1, 2}) {
      SCOPED_TRACE(std::string(binary) + ", " + std::to_string(others) + " other names");
      scratch_dir dir;
      write_file(dir.file("datain.txt"), "A 1 90\n");
      std::string names = "datain.txt\n";
      for (int i = 1; i <= others; ++i) {
        const std::string other = "other" + std::to_string(i) + ".txt";
        ASSERT_EQ(link(dir.file("datain.txt").c_str(), dir.file(other).c_str()), 0);
        names += other + "\n";
      }
      const program_result r = run_program(binary, dir.path(), add_one);
      EXPECT_EQ(r.out, added_one(binary) + saved());
      EXPECT_EQ(r.err, gbk("注意：datain.txt另有" + std::to_string(others) +
                           "个硬链接，保存后那些名字仍是原来的内容\n"));
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 90\nB 2 70\n");
      // The save put a new file in the name's place: the other names keep
      // the old one, whole.
      struct stat st;
      ASSERT_EQ(stat(dir.file("datain.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_nlink, 1u);
      for (int i = 1; i <= others; ++i)
        EXPECT_EQ(read_file(dir.file("other" + std::to_string(i) + ".txt")), "A 1 90\n");
      EXPECT_EQ(listing(dir.path()), names);
    }
  }
}

// A link in a sticky folder that anyone may write to, on the way to a file
// of the user who runs the program: followed only when it belongs to the
// folder's owner (root) or to that user, whatever the system's
// fs.protected_symlinks says. The link is datain.txt itself, leading to the
// file, or a link to a folder along the path: datain.txt leads to
// shared/class/class.txt, and class is the link to the user's folder.
TEST(FileSystem, ALinkPlantedInASharedFolderIsNotFollowedAsRoot) {
  if (!is_root()) GTEST_SKIP() << "needs root: links and files of other users";
  const struct {
    const char* what;
    uid_t link_owner, runs_as;
    bool followed;
  } cases[] = {
      {"planted for root", stranger, 0, false},
      {"planted for another user", stranger, nobody, false},
      {"the folder owner's link", 0, nobody, true},
      {"the running user's own link", nobody, nobody, true},
  };
  for (const bool to_folder : {false, true}) {
    for (const char* binary : {full_binary, basic_binary}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + binary +
                     (to_folder ? ", a link to a folder" : ", a link to the file"));
        scratch_dir dir;
        chmod(dir.path().c_str(), 0755);
        const std::string shared = make_folder(dir, "shared", 01777, 0);
        const std::string home = make_folder(dir, "home", 0755, c.runs_as);
        const std::string work = to_folder ? make_folder(dir, "work", 0755, c.runs_as) : shared;
        const std::string victim = home + "/class.txt";
        make_file(victim, "A 1 90\n", 0644, c.runs_as);
        const std::string planted = shared + (to_folder ? "/class" : "/datain.txt");
        ASSERT_EQ(symlink((to_folder ? home : victim).c_str(), planted.c_str()), 0);
        ASSERT_EQ(lchown(planted.c_str(), c.link_owner, c.link_owner), 0);
        if (to_folder) {
          const std::string data = work + "/datain.txt";
          ASSERT_EQ(symlink("../shared/class/class.txt", data.c_str()), 0);
          ASSERT_EQ(lchown(data.c_str(), c.runs_as, c.runs_as), 0);
        }
        const program_result r = run_command(as_user(c.runs_as, binary), work, add_one);
        if (c.followed) {
          EXPECT_EQ(r.out, added_one(binary) + saved());
          EXPECT_EQ(r.err, "");
          EXPECT_EQ(r.status, 0);
          EXPECT_EQ(read_file(victim), "A 1 90\nB 2 70\n");
        } else {
          EXPECT_EQ(r.out, "");
          EXPECT_EQ(r.err, gbk("无法读取数据文件datain.txt: 这是他人放在共享文件夹中的链接\n"));
          EXPECT_EQ(r.status, 1);
          EXPECT_EQ(read_file(victim), "A 1 90\n");
        }
        struct stat st;
        ASSERT_EQ(lstat(planted.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(listing(shared), to_folder ? "class\n" : "datain.txt\n");
        EXPECT_EQ(listing(home), "class.txt\n");
        if (to_folder) {
          EXPECT_EQ(listing(work), "datain.txt\n");
        }
      }
    }
  }
}

// The kernel follows up to 40 links on a path: a data file at the end of a
// chain of 40 is loaded, locked (no warning) and saved; one of 41 is not
// loaded, and its folder is not found to be locked.
TEST(FileSystem, AChainOfFortyLinksIsLoadedLockedAndSaved) {
  for (const char* binary : {full_binary, basic_binary}) {
    for (const int links : {40, 41}) {
      SCOPED_TRACE(std::string(binary) + ", " + std::to_string(links) + " links");
      scratch_dir dir;
      write_file(dir.file("class.txt"), "A 1 90\n");
      // datain.txt, then hop-2 ... hop-N, each a link to the next; the last
      // to class.txt, in a folder reached through a link of its own.
      ASSERT_EQ(symlink(".", dir.file("here").c_str()), 0);
      for (int i = 2; i <= links - 1; ++i) {
        const std::string next = i == links - 1 ? "here/class.txt" : "hop-" + std::to_string(i + 1);
        ASSERT_EQ(symlink(next.c_str(), dir.file("hop-" + std::to_string(i)).c_str()), 0);
      }
      ASSERT_EQ(symlink("hop-2", dir.file("datain.txt").c_str()), 0);
      const program_result r = run_program(binary, dir.path(), add_one);
      if (links == 40) {
        EXPECT_EQ(r.out, added_one(binary) + saved());
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(read_file(dir.file("class.txt")), "A 1 90\nB 2 70\n");
      } else {
        EXPECT_EQ(r.out, "");
        // No folder to lock either.
        EXPECT_EQ(r.err, not_locked + gbk("无法读取数据文件datain.txt: 链接太多\n"));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(read_file(dir.file("class.txt")), "A 1 90\n");
      }
    }
  }
}

// In a sticky folder only the owner of a file, or of the folder, may put
// another file in its place: the early warning says so before anything is
// typed, and the records go to a recovery file at the exit.
TEST(FileSystem, AnotherUsersFileInAStickyFolderIsToldAtTheStartAsRoot) {
  if (!is_root()) GTEST_SKIP() << "needs root: files of other users";
  for (const uid_t file_owner : {stranger, nobody}) {
    const bool others = file_owner != nobody;
    SCOPED_TRACE(others ? "another user's file" : "the running user's own file");
    scratch_dir dir;
    chmod(dir.path().c_str(), 0755);
    const std::string shared = make_folder(dir, "shared", 01777, 0);
    make_file(shared + "/datain.txt", "A 1 90\n", 0666, file_owner);
    live_program session(as_user(nobody, full_binary), shared, true);
    // Told before the program waits for its first command.
    const std::string warning = others ? cannot_save_here + no_permission : "";
    ASSERT_TRUE(session.wait_for(loaded(), warning));
    EXPECT_EQ(session.so_far().err, warning);
    const program_result r = session.finish(add_one);
    EXPECT_EQ(r.out, added_one() + (others ? "" : saved()));
    if (others) {
      EXPECT_EQ(masked(r.err), warning + save_failed + no_permission + saved_instead +
                                   "datain.txt.unsaved-XXXXXX\n");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(read_file(shared + "/datain.txt"), "A 1 90\n");
      const std::string recovery = recovery_file(shared);
      EXPECT_EQ(read_file(recovery), "A 1 90\nB 2 70\n");
      struct stat st;
      ASSERT_EQ(stat(recovery.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, nobody);
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_EQ(masked(listing(shared)), "datain.txt\ndatain.txt.unsaved-XXXXXX\n");
    } else {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(read_file(shared + "/datain.txt"), "A 1 90\nB 2 70\n");
      EXPECT_EQ(listing(shared), "datain.txt\n");
    }
  }
}

// In a sticky folder that anyone may write to, a file named as a leftover
// of a save is removed only when it belongs to the user who runs the
// program, root included: another user's may be that user's save under way.
TEST(FileSystem, OnlyTheRunningUsersLeftoversAreRemovedAsRoot) {
  if (!is_root()) GTEST_SKIP() << "needs root: files of other users";
  const struct {
    const char* name;
    uid_t owner;
  } leftovers[] = {
      {"datain.txt.saving-Strngr", stranger},
      {"datain.txt.saving-Nobody", nobody},
      {"datain.txt.saving-Root00", 0},
      // Not the name of a leftover, whoever owns it.
      {"datain.txt.saving-Nobod", nobody},
      {"datain.txt.saving-Nobody1", nobody},
      {"datain.txt.saving-No-ody", nobody},
      {"datain.txt.saving-Root0", 0},
      {"datain.txt.saving-Root_0", 0},
  };
  for (const uid_t runs_as : {uid_t{0}, nobody}) {
    SCOPED_TRACE(runs_as == 0 ? "run as root" : "run as nobody");
    scratch_dir dir;
    chmod(dir.path().c_str(), 0755);
    const std::string shared = make_folder(dir, "shared", 01777, 0);
    make_file(shared + "/datain.txt", "A 1 90\n", 0644, runs_as);
    for (const auto& l : leftovers) make_file(shared + "/" + l.name, "x\n", 0600, l.owner);
    const char* mine = runs_as == 0 ? "datain.txt.saving-Root00" : "datain.txt.saving-Nobody";
    const program_result r = run_command(as_user(runs_as, full_binary), shared, add_one);
    EXPECT_EQ(r.out, added_one() + saved());
    EXPECT_EQ(r.err, gbk("已删除上次中断的保存留下的临时文件: ") + mine + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(shared + "/datain.txt"), "A 1 90\nB 2 70\n");
    std::vector<std::string> kept = {"datain.txt"};
    for (const auto& l : leftovers)
      if (std::strcmp(l.name, mine) != 0) kept.push_back(l.name);
    std::sort(kept.begin(), kept.end());
    std::string names;
    for (const std::string& name : kept) names += name + "\n";
    EXPECT_EQ(listing(shared), names);
  }
}

// A folder that may be written and searched but not read (mode 0333) cannot
// be locked through its own descriptor: the data file in it is locked. The
// folder is the test's, the programs run as bound_user(), so that the mode
// binds them.
TEST(FileSystem, AFolderThatCannotBeReadIsLockedThroughTheDataFile) {
  for (const char* second : {full_binary, basic_binary}) {
    SCOPED_TRACE(second);
    scratch_dir dir;
    chmod(dir.path().c_str(), 0755);
    const std::string folder = make_folder(dir, "class", 0333, geteuid());
    make_file(folder + "/datain.txt", "A 1 90\n", 0644, bound_user());
    live_program first(as_user(bound_user(), full_binary), folder);
    ASSERT_TRUE(first.wait_for(loaded()));
    const program_result r = run_command(as_user(bound_user(), second), folder, add_one);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, in_use);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(folder + "/datain.txt"), "A 1 90\n");
    const program_result f = first.finish("a\nC 3 77\nESC\ne\n");
    EXPECT_EQ(f.out, loaded() + add_prompt() + menu_lines() + saved());
    EXPECT_EQ(f.err, "");
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(read_file(folder + "/datain.txt"), "A 1 90\nC 3 77\n");
    // Readable again, for the test to look in.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(listing(folder), "datain.txt\n");
  }
}

// Where no lock can be had, the run says so and goes on.
TEST(FileSystem, ALockThatCannotBeTakenIsTold) {
  const std::string no_data_file = gbk("datain.txt不存在，退出时将新建\n");
  const struct {
    const char* what;
    bool data_file;
  } cases[] = {
      // Nothing in the folder to lock instead of the folder.
      {"a folder that cannot be read, without a data file", false},
      // strace makes the lock fail as on a file system without locks.
      {"a file system without locks", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_dir dir;
    chmod(dir.path().c_str(), 0755);
    std::vector<std::string> command;
    std::string folder;
    if (!c.data_file) {
      // The test's folder, the program run as bound_user(), as above.
      folder = make_folder(dir, "class", 0333, geteuid());
      command = as_user(bound_user(), full_binary);
    } else {
      ASSERT_TRUE(have_strace()) << "strace is needed (Debian package strace)";
      folder = dir.path();
      write_file(folder + "/datain.txt", "A 1 90\n");
      command = under_strace(full_binary, "flock", "error=ENOLCK");
    }
    const program_result r =
        run_command(command, folder, c.data_file ? add_one : "a\nA 1 90\nB 2 70\nESC\ne\n");
    EXPECT_EQ(r.out, added_one() + saved());
    EXPECT_EQ(r.err, not_locked + (c.data_file ? "" : no_data_file));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(folder + "/datain.txt"), "A 1 90\nB 2 70\n");
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(listing(folder), "datain.txt\n");
  }
}

TEST(FileSystem, ASocketIsNotLoaded) {
  for (const char* binary : {full_binary, basic_binary}) {
    SCOPED_TRACE(binary);
    scratch_dir dir;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.file("datain.txt");
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const program_result r = run_program(binary, dir.path(), add_one);
    close(fd);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, gbk("无法读取数据文件datain.txt: 不是普通文件\n"));
    EXPECT_EQ(r.status, 1);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(listing(dir.path()), "datain.txt\n");
  }
}

// --- What the file holds ---------------------------------------------------

// A name in the file may hold bytes that act on a terminal: ESC [ 2 J clears
// the screen, BEL rings, DEL erases. The report shows each as \xNN, the load
// names each such line once, and the save writes the bytes as they were.
TEST(FileSystem, ControlBytesInANameAreShownAsHexAndSavedAsTheyWere) {
  const std::string file =
      "A 1001 95\nB\x1b[2J 1002 85\nC\x07\x7f\x01 1003 70\nD 1004 50\n\x1b]0;x\x07 1005 40\n";
  scratch_dir dir;
  write_file(dir.file("datain.txt"), file);
  const program_result r = run_program(full_binary, dir.path(), "c\ne\n");
  const std::string shown[] = {"A", "B\\x1b[2J", "C\\x07\\x7f\\x01", "D", "\\x1b]0;x\\x07"};
  const std::string bands[4] = {shown[0] + " 1001 95\n", shown[1] + " 1002 85\n",
                                shown[2] + " 1003 70\n",
                                shown[3] + " 1004 50\n" + shown[4] + " 1005 40\n"};
  const std::string ranking = shown[0] + " 1001 95 排名:1\n" + shown[1] + " 1002 85 排名:2\n" +
                              shown[2] + " 1003 70 排名:3\n" + shown[3] + " 1004 50 排名:4\n" +
                              shown[4] + " 1005 40 排名:5\n";
  EXPECT_EQ(r.out, loaded() + report(bands, {"0.600", "68.000", "95.000", "40.000"}, ranking) +
                       menu_lines() + saved());
  std::string named;
  for (const int line : {2, 3, 5})
    named +=
        gbk("datain.txt第" + std::to_string(line) + "行的姓名含有控制字符，显示时写作") + "\\xNN\n";
  EXPECT_EQ(r.err, named);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("datain.txt")), file);
}

// The table holds 100 records. Blank lines after the 100th make no record,
// as blank lines before it make none; only a record line there is a rest to
// warn of and keep.
TEST(FileSystem, OnlyARecordLineAfterTheHundredthIsARest) {
  std::string hundred;
  for (int i = 1; i <= 100; ++i)
    hundred += "S" + std::to_string(i) + " " + std::to_string(1000 + i) + " 60\n";
  const struct {
    const char* what;
    std::string after;
    std::string err;
    std::string saved;
  } cases[] = {
      {"a blank line", "\n", "", hundred},
      {"blank lines of blanks and tabs", "\n  \t\n\r\n", "", hundred},
      {"a record line after a blank one", "\nX 1 1\n", overflow, hundred + "\nX 1 1\n"},
      {"a record line with no line break", "X 1 1", overflow, hundred + "X 1 1"},
  };
  for (const char* binary : {full_binary, basic_binary}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + binary);
      scratch_dir dir;
      write_file(dir.file("datain.txt"), hundred + c.after);
      const program_result r = run_program(binary, dir.path(), "e\n");
      EXPECT_EQ(r.out, loaded() + saved());
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(read_file(dir.file("datain.txt")), c.saved);
      EXPECT_EQ(listing(dir.path()), "datain.txt\n");
    }
  }
}

// --- Ctrl-\ ------------------------------------------------------------------

// SIGQUIT's default action dumps core; the tests want no core file in the
// folders they list.
class no_core_files {
 public:
  no_core_files() {
    getrlimit(RLIMIT_CORE, &before_);
    rlimit none = before_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &none);
  }
  ~no_core_files() { setrlimit(RLIMIT_CORE, &before_); }

 private:
  rlimit before_{};
};

TEST(FileSystem, AQuitWhileWaitingAbandonsTheSession) {
  no_core_files no_core;
  for (const char* binary : {full_binary, basic_binary}) {
    SCOPED_TRACE(binary);
    scratch_dir dir;
    write_file(dir.file("datain.txt"), "A 1 90\n");
    live_program session({binary}, dir.path());
    session.type("a\nB 2 70\n");
    ASSERT_TRUE(session.wait_for(loaded() + add_prompt()));
    const program_result r = session.signal_and_collect(SIGQUIT);
    EXPECT_EQ(r.out, loaded() + add_prompt());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 128 + SIGQUIT);
    EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 90\n");
    EXPECT_EQ(listing(dir.path()), "datain.txt\n");
  }
}

// strace sends SIGINT or SIGQUIT as the new file is put on disk, its
// temporary name beside the data file, and in a second run fails that fsync
// too: once the save has begun both signals are ignored, so its outcome is
// told in full and the status is the save's.
TEST(FileSystem, AnInterruptOrAQuitDuringTheSaveIsIgnoredAndTheOutcomeTold) {
  ASSERT_TRUE(have_strace()) << "strace is needed (Debian package strace)";
  no_core_files no_core;
  for (const char* binary : {full_binary, basic_binary}) {
    for (const char* signal_name : {"INT", "QUIT"}) {
      for (const bool fails : {false, true}) {
        SCOPED_TRACE(std::string(binary) + ", SIG" + signal_name +
                     (fails ? ", a failed save" : ""));
        scratch_dir dir;
        write_file(dir.file("datain.txt"), "A 1 90\n");
        const std::string injection =
            std::string(fails ? "error=EIO:" : "") + "signal=" + signal_name + ":when=1";
        const program_result r =
            run_command(under_strace(binary, "fsync", injection), dir.path(), add_one);
        if (!fails) {
          EXPECT_EQ(r.out, added_one(binary) + saved());
          EXPECT_EQ(r.err, "");
          EXPECT_EQ(r.status, 0);
          EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 90\nB 2 70\n");
          EXPECT_EQ(listing(dir.path()), "datain.txt\n");
          continue;
        }
        const std::string recovery = recovery_file(dir.path());
        const std::string name = recovery.substr(recovery.rfind('/') + 1);
        EXPECT_EQ(r.out, added_one(binary));
        EXPECT_EQ(r.err,
                  gbk("保存失败，datain.txt未改动: 读写错误\n本次的记录已另存为: ") + name + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(read_file(dir.file("datain.txt")), "A 1 90\n");
        EXPECT_EQ(read_file(recovery), "A 1 90\nB 2 70\n");
      }
    }
  }
}

}  // namespace
}  // namespace quillmark::testing
