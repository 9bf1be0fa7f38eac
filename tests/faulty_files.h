// A table of file operations for tests: the system's own, wrapped so that a
// test can make any call fail with a chosen errno value, wait before it, or
// run a step of the test's own before it, by operation and by call number,
// and can read back the calls made, in order. The same on every system.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace quillmark::testing {

// The operations of platform::file_system, and pause.
enum class file_op {
  open_for_load,
  read,
  read_at,
  write,
  copy_rest,
  identity_of,
  close,
  find_folder,
  still_leads_to,
  lock,
  list,
  folder_write_error,
  look_at_name,
  look_at_path,
  create_new,
  take_attributes,
  make_private,
  sync,
  open_old,
  put_in_place,
  rename,
  remove,
  sync_folder,
  temporary_folder,
  open_export_target,
  held_by_another_program,
  pause,
  open_scratch,
  read_only_attribute,
  held_open,
  hold_writers_off,
  count
};

// The operation's name as the record of calls gives it: "write", "sync", ...
const char* name_of(file_op op);

// The wrapped table and what it is told to do. One is alive at a time; the
// table it gives is valid while it lives.
class faulty_files {
 public:
  faulty_files();
  ~faulty_files();
  faulty_files(const faulty_files&) = delete;
  faulty_files& operator=(const faulty_files&) = delete;

  const platform::file_system& table() const;

  // Call `call` of `op` (counted from 1 since the last forget(); 0 for every
  // call) fails with `error` without reaching the system. A failed lock is
  // not_taken, a failed open_for_load is failed, a failed temporary_folder
  // is "", a failed list gives no entries, and a failed
  // held_by_another_program says the file is held. Pause cannot fail.
  void fail(file_op op, int call, int error);
  // Call `call` of `op` (0: every call) first waits `milliseconds`.
  void delay(file_op op, int call, int milliseconds);
  // Call `call` of `op` (0: every call) first runs step(context).
  void before(file_op op, int call, void (*step)(void* context), void* context);
  // The entries that list gives are changed by change(context, entry) on
  // their way to its caller.
  void change_entries(void (*change)(void* context, platform::folder_entry& entry), void* context);

  // The calls made since the last forget(), in order, each operation's name
  // followed by a space.
  std::string calls() const;
  // How many calls of `op` were made since the last forget().
  int count(file_op op) const;
  // Starts the count of calls and the record afresh; what the test told
  // the table to do stays.
  void forget();
  // Drops every fault, delay, step and change.
  void reset();
};

}  // namespace quillmark::testing
