// Every file operation of the load, the save, the copy of the old file, the
// recovery file and the leftover cleanup, in one table. The code above the
// floor reaches the file system only through a table like this, handed to it
// as a parameter: system_files() gives the real one, and a test gives one
// that wraps it to fail, delay or record any call, on every system alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/data_file.h"
#include "platform/data_folder.h"
#include "platform/export_target.h"
#include "platform/save_files.h"

namespace quillmark::platform {

// The operations, each as the function of the same name in data_file.h,
// data_folder.h, save_files.h or export_target.h describes it.
struct file_system {
  // The data file as the load opens and reads it.
  open_outcome (*open_for_load)(const char* path, file& f, file_identity& identity, int& error);
  long (*read)(file f, char* buffer, std::size_t size, int& error);
  long (*read_at)(file f, std::int64_t offset, char* buffer, std::size_t size, int& error);
  int (*write)(file f, const char* data, std::size_t size);
  int (*copy_rest)(file from, std::int64_t offset, file to);
  int (*identity_of)(file f, file_identity& identity);
  int (*close)(file& f);

  // The folder that holds the data file, its lock, and its entries.
  int (*find_folder)(const char* path, data_folder& folder);
  int (*still_leads_to)(const char* path, const data_folder& held, bool& same);
  lock_outcome (*lock)(const data_folder& folder);
  int (*list)(const data_folder& folder, const char* prefix,
              void (*each)(void* context, const folder_entry& entry), void* context);
  int (*folder_write_error)(const data_folder& folder);

  // The save's steps.
  int (*look_at_name)(const data_folder& folder, old_file& old);
  int (*look_at_path)(const char* path, file_identity& identity);
  int (*create_new)(const data_folder* folder, const char* prefix, char (&name)[path_capacity],
                    file& f);
  int (*take_attributes)(const data_folder& folder, file f, const old_file& old,
                         void (*dropped)(void* context, const char* name), void* context);
  int (*make_private)(file f);
  int (*sync)(file f);
  int (*open_old)(const data_folder& folder, file& f);
  // One attempt each: the save itself retries what worth_retrying says a
  // short wait may mend.
  int (*put_in_place)(const data_folder& folder, const char* temporary, bool old_exists);
  int (*rename)(const data_folder& folder, const char* from, const char* to);
  int (*remove)(const data_folder* folder, const char* name);
  int (*sync_folder)(const data_folder& folder);
  const char* (*temporary_folder)();

  // The file an export writes.
  int (*open_export_target)(const char* path, data_folder& folder, const char*& leaf,
                            entry_kind& kind, file_identity& identity);
  bool (*held_by_another_program)(const data_folder& folder);

  // True when `error`, from a rename, replace or removal onto `target` in
  // the working or held folder, comes from another program that has the
  // file open for a moment (a virus scanner, the search indexer), so that
  // the step is worth trying again after a pause.
  bool (*worth_retrying)(const char* target, int error);
  // Waits `milliseconds`.
  void (*pause)(int milliseconds);
  // How many times a step that is worth retrying is tried again.
  int retries;
};

// The real operations of this system.
const file_system& system_files();

}  // namespace quillmark::platform
