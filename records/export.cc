#include "records/export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "records/csv.h"
#include "records/retries.h"

namespace quillmark {
namespace {

using platform::path_capacity;

// The infixes of the names that a save makes beside the data file.
constexpr std::string_view reserved_prefixes[] = {platform::saving_infix, ".unsaved-"};

// True when `leaf` is a name that the save and the run keep for themselves
// beside a data file called `base`: the name itself, its ".bak" copy, and
// every name of a temporary or recovery file.
bool is_reserved_name(std::string_view leaf, std::string_view base) {
  char name[platform::name_capacity + 16];  // the longest base and infix
  const int length =
      std::snprintf(name, sizeof name, "%.*s.bak", static_cast<int>(base.size()), base.data());
  if (platform::same_entry_name(leaf, base)) return true;
  if (length > 0 && static_cast<std::size_t>(length) < sizeof name &&
      platform::same_entry_name(leaf, name))
    return true;
  for (const std::string_view infix : reserved_prefixes) {
    const std::size_t size = base.size() + infix.size();
    if (leaf.size() < size) continue;
    std::snprintf(name, sizeof name, "%.*s%.*s", static_cast<int>(base.size()), base.data(),
                  static_cast<int>(infix.size()), infix.data());
    if (platform::same_entry_name(leaf.substr(0, size), name)) return true;
  }
  return false;
}

bool same_file(const platform::file_identity& x, const platform::file_identity& y) {
  return x.exists && y.exists && x.device == y.device && x.index == y.index;
}

// True when the entry `identity` is the data file or its ".bak" copy under
// any name.
bool is_data_file(const platform::file_system& fs, const platform::file_identity& identity,
                  const platform::data_folder& data, const data_file& loaded) {
  if (same_file(identity, loaded.loaded)) return true;
  // The copy's name in the data folder: a second folder record, off the stack.
  static platform::data_folder copy;
  copy = data;
  if (std::snprintf(copy.name, sizeof copy.name, "%s.bak", data.name) >=
      static_cast<int>(sizeof copy.name))
    return false;
  platform::old_file old;
  return fs.look_at_name(copy, old) == 0 && same_file(identity, old.identity);
}

// The file a write goes to and the operations that write it.
struct open_file {
  const platform::file_system& fs;
  platform::file& f;
};

int write_to_file(void* context, const char* data, std::size_t size) {
  const open_file& to = *static_cast<const open_file*>(context);
  return to.fs.write(to.f, data, size);
}

// Removes the new file when it is not wanted after all.
void remove_new(const platform::file_system& fs, const platform::data_folder& target,
                const char* temporary) {
  with_retries(fs, temporary, [&] { return fs.remove(&target, temporary); });
}

// Creates the new file beside the target, writes the table into it and puts
// it on disk; its name goes to `temporary`. On failure no file is left.
int write_new(const platform::file_system& fs, const platform::data_folder& target,
              const class_book& book, char (&temporary)[path_capacity]) {
  char prefix[path_capacity];
  const int length =
      std::snprintf(prefix, sizeof prefix, "%s%s", target.name, platform::saving_infix);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof prefix) return ENAMETOOLONG;
  platform::file f;
  if (const int error = fs.create_new(&target, prefix, temporary, f)) return error;
  // With no old file to take after, the permissions a new file gets.
  int error = fs.take_attributes(target, f, platform::old_file{}, nullptr, nullptr);
  open_file to{fs, f};
  if (error == 0) error = write_csv(book, {write_to_file, &to});
  if (error == 0) error = fs.sync(f);
  const int close_error = fs.close(f);
  if (error == 0) error = close_error;
  if (error != 0) remove_new(fs, target, temporary);
  return error;
}

}  // namespace

export_result export_csv(const platform::file_system& fs, const char* path, const class_book& book,
                         const platform::data_folder& data, const data_file& loaded) {
  // Held for the rest of the run, as the data folder is.
  static platform::data_folder target;
  const char* leaf = nullptr;
  platform::entry_kind kind;
  platform::file_identity identity;
  if (const int error = fs.open_export_target(path, target, leaf, kind, identity))
    return {export_status::failed, error};
  if (is_reserved_name(leaf, data_file_name) || is_reserved_name(leaf, data.name) ||
      is_data_file(fs, identity, data, loaded))
    return {export_status::reserved, 0};
  switch (kind) {
    case platform::entry_kind::folder:
      return {export_status::folder, 0};
    case platform::entry_kind::link:
      return {export_status::link, 0};
    case platform::entry_kind::other:
      return {export_status::not_regular, 0};
    case platform::entry_kind::missing:
    case platform::entry_kind::regular:
      break;
  }
  char temporary[path_capacity];
  if (const int error = write_new(fs, target, book, temporary))
    return {export_status::failed, error};
  if (const int error = with_retries(fs, target.name,
                                     [&] { return fs.rename(target, temporary, target.name); })) {
    remove_new(fs, target, temporary);
    if (fs.held_by_another_program(target)) return {export_status::held, 0};
    return {export_status::failed, error};
  }
  // The file is in place; flushing the folder only makes the rename outlive
  // a crash.
  fs.sync_folder(target);
  return {};
}

}  // namespace quillmark
