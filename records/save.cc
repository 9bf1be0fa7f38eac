#include "records/save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common.h"
#include "platform/file_system.h"
#include "records/retries.h"

namespace quillmark {
namespace {

using platform::path_capacity;

constexpr const char recovery_infix[] = ".unsaved-";
constexpr const char backup_suffix[] = ".bak";

// Joins `a`, `b` and `c` into `out`; false when they do not fit.
bool join(char (&out)[path_capacity], const char* a, const char* b, const char* c = "") {
  const int length = std::snprintf(out, sizeof out, "%s%s%s", a, b, c);
  return length >= 0 && static_cast<std::size_t>(length) < sizeof out;
}

file_result from_errno(int error) { return error == 0 ? file_result{} : failure(error); }

// The first identity check, before anything is written: the name in the held
// folder holds the loaded file, unchanged. Fills `old`, whose attributes the
// new file takes.
file_result check_name(const platform::file_system& fs, const platform::data_folder& folder,
                       const data_file& loaded, platform::old_file& old) {
  if (const int error = fs.look_at_name(folder, old)) return failure(error);
  if (!(old.identity == loaded.loaded)) return {file_status::changed, 0};
  return {};
}

// The second, just before the rename: `path` still leads through its links
// to the same folder and name, and there, found both by the system's own walk
// and by name in the held folder, is the loaded file, unchanged. The bytes
// beyond the table were copied from the loaded file while it was as loaded
// only if it still is.
file_result check_place(const platform::file_system& fs, const char* path,
                        const platform::data_folder& folder, const data_file& loaded,
                        platform::old_file& old) {
  bool same = false;
  if (const int error = fs.still_leads_to(path, folder, same)) return failure(error);
  if (!same) return {file_status::changed, 0};
  platform::file_identity by_path;
  if (const int error = fs.look_at_path(path, by_path)) return failure(error);
  if (!(by_path == loaded.loaded)) return {file_status::changed, 0};
  return check_name(fs, folder, loaded, old);
}

// Writes the records into the open new file and puts it on disk.
int write_new(const platform::file_system& fs, platform::file& f, const class_book& book,
              const data_file& loaded, bool tail) {
  const int error = write_records(book, loaded, tail, {}, &f);
  return error != 0 ? error : fs.sync(f);
}

// Removes a file this save made and no longer needs.
void remove_made(const platform::file_system& fs, const platform::data_folder* folder,
                 const char* name) {
  with_retries(fs, name, [&] { return fs.remove(folder, name); });
}

// Copies the old file in `folder` into `to` and puts the copy on disk, when
// the old file is still the loaded one, unchanged.
file_result copy_old(const platform::file_system& fs, platform::file& to,
                     const platform::data_folder& folder, const data_file& loaded) {
  platform::file from;
  if (const int error = fs.open_old(folder, from)) return failure(error);
  platform::file_identity now;
  file_result result = from_errno(fs.identity_of(from, now));
  if (result.is_ok() && !(now == loaded.loaded)) result = {file_status::changed, 0};
  if (result.is_ok()) result = from_errno(fs.copy_rest(from, 0, -1, to));
  fs.close(from);
  if (result.is_ok()) result = from_errno(fs.sync(to));
  return result;
}

// Notes the name of an attribute the new file could not take, when it fits.
void note_dropped(void* context, const char* name) {
  save_result& result = *static_cast<save_result*>(context);
  const std::size_t length = std::strlen(name) + 1;
  if (result.dropped_size + length > sizeof result.dropped_attributes) return;
  std::memcpy(result.dropped_attributes + result.dropped_size, name, length);
  result.dropped_size += length;
}

// Creates a new file, `prefix` and six letters or digits, in `folder` (the
// working folder where null), with the old file's attributes (telling
// `notes` of those it could not take) or, without `old`, owner-only ones,
// and hands it to fill(file), which writes it and puts it on disk. Its name
// goes to `name`. On failure no file is left.
template <class Fill>
file_result create_filled(const platform::file_system& fs, const platform::data_folder* folder,
                          const char* prefix, const platform::old_file* old, save_result& notes,
                          char (&name)[path_capacity], Fill fill) {
  platform::file f;
  if (const int error = fs.create_new(folder, prefix, name, f)) return failure(error);
  file_result result =
      from_errno(old != nullptr ? fs.take_attributes(*folder, f, *old, note_dropped, &notes)
                                : fs.make_private(f));
  if (result.is_ok()) result = fill(f);
  const int close_error = fs.close(f);
  if (result.is_ok()) result = from_errno(close_error);
  if (!result.is_ok()) remove_made(fs, folder, name);
  return result;
}

// A new file in `folder`, named after the data file with the saving infix,
// with the old file's attributes, filled by fill(file).
template <class Fill>
file_result make_new_file(const platform::file_system& fs, const platform::data_folder& folder,
                          const platform::old_file& old, save_result& notes,
                          char (&temporary)[path_capacity], Fill fill) {
  char prefix[path_capacity];
  if (!join(prefix, folder.name, platform::saving_infix)) return failure(ENAMETOOLONG);
  return create_filled(fs, &folder, prefix, &old, notes, temporary, fill);
}

// Keeps the old file as `name`.bak beside it, replacing an older copy: a
// copy of its bytes, not a second name for it, so that a program still
// writing into the old file afterwards cannot change the copy.
file_result keep_old_copy(const platform::file_system& fs, const platform::data_folder& folder,
                          const data_file& loaded, const platform::old_file& old) {
  char temporary[path_capacity], backup[path_capacity];
  if (!join(backup, folder.name, backup_suffix)) return failure(ENAMETOOLONG);
  // The copy's attributes were told of already, for the new file.
  static save_result unheard;
  file_result result = make_new_file(fs, folder, old, unheard, temporary, [&](platform::file& f) {
    return copy_old(fs, f, folder, loaded);
  });
  if (result.is_ok()) {
    result =
        from_errno(with_retries(fs, backup, [&] { return fs.rename(folder, temporary, backup); }));
    if (!result.is_ok()) remove_made(fs, &folder, temporary);
  }
  return result;
}

// Puts the rename that made the .bak on disk before the next one. A file
// system that cannot flush a folder (EINVAL), or a folder held only to be
// searched (EBADF), gives no order to keep.
int sync_between_renames(const platform::file_system& fs, const platform::data_folder& folder) {
  const int error = fs.sync_folder(folder);
  return error == EINVAL || error == EBADF ? 0 : error;
}

// Finishes a replace that moved the old file away but left the new one under
// its temporary name: the new file goes where the old one was, or, where
// that fails, stays where it is, since it may be the only copy left.
file_result finish_moved_replace(const platform::file_system& fs,
                                 const platform::data_folder& folder, const char* temporary,
                                 bool& keep_new) {
  const int error = with_retries(
      fs, folder.name, [&] { return fs.put_in_place(folder, temporary, /*old_exists=*/false); });
  if (error != 0) keep_new = true;
  return from_errno(error);
}

// Renames the new file over the old one; where there was none, only if there
// still is none. Other programs are kept from writing the old file while
// it is replaced: where an attempt let them in and failed, they are kept off
// again at once, and before the next attempt the file must still be the
// loaded one.
file_result rename_into_place(const platform::file_system& fs, const platform::data_folder& folder,
                              const char* temporary, const data_file& loaded,
                              platform::old_file& old, bool& keep_new) {
  const bool old_exists = old.identity.exists;
  // A writer that got in while the hold was let go has the file open: it is
  // not safe to replace any more.
  const auto hold = [&]() -> file_result {
    if (!old_exists) return {};
    const int error = fs.hold_writers_off(folder);
    if (error == EBUSY) return {file_status::changed, 0};
    return from_errno(error);
  };
  for (int attempt = 0;; ++attempt) {
    if (file_result held = hold(); !held.is_ok()) return held;
    if (old_exists)
      if (file_result checked = check_name(fs, folder, loaded, old); !checked.is_ok())
        return checked;
    const int error = fs.put_in_place(folder, temporary, old_exists);
    if (error == 0) return {};
    if (error == platform::old_file_moved_away)
      return finish_moved_replace(fs, folder, temporary, keep_new);
    if (error == EEXIST && !old_exists) return {file_status::changed, 0};
    if (file_result held = hold(); !held.is_ok()) return held;
    if (!fs.worth_retrying(folder.name, error)) return failure(error);
    // Held up through every retry: held_by_another tells this failure, with
    // the hold taken again, to the question in replace.
    if (attempt >= fs.retries) return failure(error);
    fs.pause(retry_pause(attempt));
  }
}

// True when the replace failed because another program still holds the old
// file: a sharing violation, which waiting might have mended and did not.
bool held_by_another(const platform::file_system& fs, const platform::data_folder& folder,
                     const file_result& outcome) {
  return outcome.status == file_status::failed && outcome.error == EBUSY &&
         fs.worth_retrying(folder.name, EBUSY);
}

file_result replace(const platform::file_system& fs, const char* path,
                    const platform::data_folder& folder, const class_book& book,
                    const data_file& loaded, bool keep_backup, save_result& result,
                    held_answer held) {
  if (folder.handle == -1) return failure(folder.open_error);
  platform::old_file old;
  if (file_result checked = check_name(fs, folder, loaded, old); !checked.is_ok()) return checked;
  char temporary[path_capacity];
  if (file_result made =
          make_new_file(fs, folder, old, result, temporary,
                        [&](platform::file& f) {
                          return from_errno(write_new(fs, f, book, loaded, has_tail(loaded)));
                        });
      !made.is_ok())
    return made;
  file_result outcome = check_place(fs, path, folder, loaded, old);
  if (outcome.is_ok() && keep_backup && old.identity.exists) {
    outcome = keep_old_copy(fs, folder, loaded, old);
    // Renames may reach the disk out of order: without this, a crash could
    // leave the new file in place beside an older .bak.
    if (outcome.is_ok()) outcome = from_errno(sync_between_renames(fs, folder));
    if (outcome.is_ok() && !join(result.backup, folder.shown, folder.name, backup_suffix))
      result.backup[0] = '\0';
  }
  bool keep_new = false;
  if (outcome.is_ok()) outcome = rename_into_place(fs, folder, temporary, loaded, old, keep_new);
  // The teacher may close the other program and have the save try again;
  // the file is checked again first, since that program may have changed it.
  while (held_by_another(fs, folder, outcome) && held.ask != nullptr && held.ask(held.context)) {
    outcome = check_place(fs, path, folder, loaded, old);
    if (outcome.is_ok()) outcome = rename_into_place(fs, folder, temporary, loaded, old, keep_new);
  }
  if (!outcome.is_ok()) {
    if (!keep_new) remove_made(fs, &folder, temporary);
    result.backup[0] = '\0';
    return outcome;
  }
  // The file is replaced by now; flushing the folder only makes the rename
  // outlive a crash, so a failure here is not reported.
  fs.sync_folder(folder);
  return {};
}

// True when the loaded file still holds the bytes beyond the table as they
// were at the load.
bool loaded_tail_intact(const platform::file_system& fs, const data_file& loaded) {
  if (!has_tail(loaded)) return false;
  platform::file_identity now;
  return fs.identity_of(loaded.handle, now) == 0 && now == loaded.loaded;
}

// Writes the records to a new recovery file, in the working folder or else
// in the temporary folder, and names it in `result.recovery`.
void recover(const platform::file_system& fs, const char* path, const class_book& book,
             const data_file& loaded, save_result& result) {
  result.tail_intact = loaded_tail_intact(fs, loaded);
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  const struct {
    const char* folder;
    const char* name;
  } places[] = {{"", path}, {fs.temporary_folder(), base}};
  for (const auto& place : places) {
    char prefix[path_capacity], name[path_capacity];
    if (!join(prefix, place.folder, place.name, recovery_infix)) continue;
    if (!create_filled(fs, nullptr, prefix, nullptr, result, name, [&](platform::file& f) {
           return from_errno(write_new(fs, f, book, loaded, result.tail_intact));
         }).is_ok())
      continue;
    std::memcpy(result.recovery, name, sizeof name);
    return;
  }
}

}  // namespace

int write_unsaved(byte_sink sink, const class_book& book, const data_file& loaded,
                  bool tail_intact) {
  return write_records(book, loaded, tail_intact, sink);
}

void save_data_file(const platform::file_system& fs, const char* path,
                    const platform::data_folder& folder, const class_book& book,
                    const data_file& loaded, bool keep_backup, save_result& result,
                    held_answer held) {
  result = save_result{};
  result.outcome = replace(fs, path, folder, book, loaded, keep_backup, result, held);
  if (!result.outcome.is_ok()) recover(fs, path, book, loaded, result);
}

namespace {

struct cleanup {
  const platform::file_system& fs;
  const platform::data_folder& folder;
  void (*removed)(void* context, const char* name);
  void* context;
};

void remove_if_leftover(void* context, const platform::folder_entry& entry) {
  const cleanup& c = *static_cast<const cleanup*>(context);
  // Only a regular file of this user's: another user's file in a shared
  // folder, or a link of any name, is not a leftover of this program.
  if (!entry.regular || !entry.owned || !platform::is_leftover_name(entry.name, c.folder.name))
    return;
  if (c.fs.remove(&c.folder, entry.name) == 0) c.removed(c.context, entry.name);
}

}  // namespace

void remove_leftovers(const platform::file_system& fs, const platform::data_folder& folder,
                      void (*removed)(void* context, const char* name), void* context) {
  if (folder.handle == -1) return;
  char prefix[path_capacity];
  if (!join(prefix, folder.name, platform::saving_infix)) return;
  cleanup c{fs, folder, removed, context};
  fs.list(folder, prefix, remove_if_leftover, &c);
}

}  // namespace quillmark
