/*
 * Puts a layer over the system's own file functions that counts and logs the calls and can delay
 * them, run a test's step before them or make them fail. A test creates a faulty_files, adds
 * rules, hands its table() to the code under test and afterwards reads the counts and the log. The
 * wrappers are plain functions, so they reach the rules and the log through one global pointer.
 * The object must therefore exist for as long as its table is in use, and there can be just one at
 * a time. A wrapper first goes through enter(), and calls the real function if no error came back.
 */
#include "tests/faulty_files.h"

#include <cstdlib>
#include <vector>

namespace quillmark::testing {
namespace {

using platform::file_system;

// One effect on the calls of `op`. The fields left at 0 or null do nothing, so a single rule could
// wait, run a step and fail, although the public methods set one of these at a time.
struct rule {
  file_op op;
  // Calls are numbered from 1, counted for each op since the object was made or forget() was last
  // called.
  int call;  // 0: every call
  int error = 0;
  int milliseconds = 0;
  void (*step)(void*) = nullptr;
  void* context = nullptr;
};

// All that belongs to the living faulty_files: its rules, what it has recorded, and the callbacks
// around list().
struct state {
  std::vector<rule> rules;
  // Indexed by file_op, whose last value `count` gives the size.
  int counts[static_cast<int>(file_op::count)] = {};
  // The names in the order of the calls, each followed by a space, such as "find_folder lock ".
  std::string calls;
  // Null lets the folder entries through as they are.
  void (*change)(void*, platform::folder_entry&) = nullptr;
  void* change_context = nullptr;
  // The callback of the latest list() call, kept here for each_changed, which gets no context of
  // its own.
  void (*each)(void*, const platform::folder_entry&) = nullptr;
  void* each_context = nullptr;
};

// Set by the constructor and null again after the destructor. The wrappers use it without a check,
// so they may run only in between.
state* current = nullptr;

// Calls made through this are neither counted nor logged, and no rule applies to them.
const file_system& real() { return platform::system_files(); }

// Counts and records a call of `op`, waits and runs the steps asked for it,
// and returns the errno value it is to fail with, or 0.
int enter(file_op op) {
  state& s = *current;
  // Raised before the rules are looked at, so the first call is number 1.
  const int call = ++s.counts[static_cast<int>(op)];
  s.calls += name_of(op);
  s.calls += ' ';
  int error = 0;
  // Rules apply in the order they were added, and the loop does not stop at a match. A step must
  // not add or clear rules, because that would change the vector being walked.
  for (const rule& r : s.rules) {
    // A rule for write with call 2 is passed over on the first write, applies to the second and is
    // passed over again on the third; with call 0 it applies to all three.
    if (r.op != op || (r.call != 0 && r.call != call)) continue;
    // Waits through the real function, so the delay does not show up in the log as a pause.
    if (r.milliseconds > 0) real().pause(r.milliseconds);
    if (r.step != nullptr) r.step(r.context);
    // If several matching rules carry an error, the last one wins.
    if (r.error != 0) error = r.error;
  }
  return error;
}

// A forced failure leaves `f` and `identity` untouched. Otherwise enter() has set `error` to 0
// before the real function gets it.
platform::open_outcome open_for_load(const char* path, platform::file& f,
                                     platform::file_identity& identity, int& error) {
  if ((error = enter(file_op::open_for_load)) != 0) return platform::open_outcome::failed;
  return real().open_for_load(path, f, identity, error);
}

// The failure is told by -1, with the reason in `error`; the buffer is not touched.
long read(platform::file f, char* buffer, std::size_t size, int& error) {
  if ((error = enter(file_op::read)) != 0) return -1;
  return real().read(f, buffer, size, error);
}

long read_at(platform::file f, std::int64_t offset, char* buffer, std::size_t size, int& error) {
  if ((error = enter(file_op::read_at)) != 0) return -1;
  return real().read_at(f, offset, buffer, size, error);
}

// Here the return value is itself the error, with 0 for success. A forced failure comes before the
// real write, so none of the data reaches the file.
int write(platform::file f, const char* data, std::size_t size) {
  if (const int error = enter(file_op::write)) return error;
  return real().write(f, data, size);
}

int copy_rest(platform::file from, std::int64_t offset, std::int64_t end, platform::file to) {
  if (const int error = enter(file_op::copy_rest)) return error;
  return real().copy_rest(from, offset, end, to);
}

int open_scratch(platform::file& f) {
  if (const int error = enter(file_op::open_scratch)) return error;
  return real().open_scratch(f);
}

int identity_of(platform::file f, platform::file_identity& identity) {
  if (const int error = enter(file_op::identity_of)) return error;
  return real().identity_of(f, identity);
}

// A close that fails still closes, as the systems' own do.
int close(platform::file& f) {
  const int error = enter(file_op::close);
  // Runs whatever the rules say. A forced error takes precedence over the result of the real
  // close.
  const int closed = real().close(f);
  return error != 0 ? error : closed;
}

int find_folder(const char* path, platform::data_folder& folder) {
  if (const int error = enter(file_op::find_folder)) {
    // The caller may look at the struct as well as at the result, so a forced failure leaves a
    // blank folder that carries the same error.
    folder = platform::data_folder{};
    folder.open_error = error;
    return error;
  }
  return real().find_folder(path, folder);
}

int still_leads_to(const char* path, const platform::data_folder& held, bool& same) {
  if (const int error = enter(file_op::still_leads_to)) return error;
  return real().still_leads_to(path, held, same);
}

// The outcome has no room for an errno value, so whatever error a rule gives, the lock simply
// counts as not taken.
platform::lock_outcome lock(const platform::data_folder& folder) {
  if (enter(file_op::lock) != 0) return platform::lock_outcome::not_taken;
  return real().lock(folder);
}

// Stands between the real list() and the caller's callback. Its own context is null; the callback
// and its context come from the state, where list() put them.
void each_changed(void*, const platform::folder_entry& entry) {
  state& s = *current;
  // The entry arrives const, so the test's change is made to a copy and the caller sees that copy.
  platform::folder_entry changed = entry;
  if (s.change != nullptr) s.change(s.change_context, changed);
  s.each(s.each_context, changed);
}

int list(const platform::data_folder& folder, const char* prefix,
         void (*each)(void* context, const platform::folder_entry& entry), void* context) {
  if (const int error = enter(file_op::list)) return error;
  // Must be set before the real list() starts, since that calls each_changed. A second list() from
  // within the callback would overwrite both fields.
  current->each = each;
  current->each_context = context;
  return real().list(folder, prefix, each_changed, nullptr);
}

int folder_write_error(const platform::data_folder& folder) {
  if (const int error = enter(file_op::folder_write_error)) return error;
  return real().folder_write_error(folder);
}

// A failure of a look at the file's attributes is one that finds it so.
bool read_only_attribute(const platform::data_folder& folder) {
  if (enter(file_op::read_only_attribute) != 0) return true;
  return real().read_only_attribute(folder);
}

// With no error value to return, a forced failure reads as the file being held open.
bool held_open(const platform::data_folder& folder) {
  if (enter(file_op::held_open) != 0) return true;
  return real().held_open(folder);
}

int look_at_name(const platform::data_folder& folder, platform::old_file& old) {
  if (const int error = enter(file_op::look_at_name)) return error;
  return real().look_at_name(folder, old);
}

int look_at_path(const char* path, platform::file_identity& identity) {
  if (const int error = enter(file_op::look_at_path)) return error;
  return real().look_at_path(path, identity);
}

// A forced failure creates no file and leaves `name` as it was, so the caller has nothing to
// remove.
int create_new(const platform::data_folder* folder, const char* prefix,
               char (&name)[platform::path_capacity], platform::file& f) {
  if (const int error = enter(file_op::create_new)) return error;
  return real().create_new(folder, prefix, name, f);
}

int take_attributes(const platform::data_folder& folder, platform::file f,
                    const platform::old_file& old, void (*dropped)(void*, const char*),
                    void* context) {
  if (const int error = enter(file_op::take_attributes)) return error;
  return real().take_attributes(folder, f, old, dropped, context);
}

int make_private(platform::file f) {
  if (const int error = enter(file_op::make_private)) return error;
  return real().make_private(f);
}

int sync(platform::file f) {
  if (const int error = enter(file_op::sync)) return error;
  return real().sync(f);
}

int open_old(const platform::data_folder& folder, platform::file& f) {
  if (const int error = enter(file_op::open_old)) return error;
  return real().open_old(folder, f);
}

int hold_writers_off(const platform::data_folder& folder) {
  if (const int error = enter(file_op::hold_writers_off)) return error;
  return real().hold_writers_off(folder);
}

// Failing before the real call leaves both the temporary file and the old one where they are.
int put_in_place(const platform::data_folder& folder, const char* temporary, bool old_exists) {
  if (const int error = enter(file_op::put_in_place)) return error;
  return real().put_in_place(folder, temporary, old_exists);
}

int rename(const platform::data_folder& folder, const char* from, const char* to) {
  if (const int error = enter(file_op::rename)) return error;
  return real().rename(folder, from, to);
}

// After a forced failure the file is still there, as when the system refuses to remove it.
int remove(const platform::data_folder* folder, const char* name) {
  if (const int error = enter(file_op::remove)) return error;
  return real().remove(folder, name);
}

int sync_folder(const platform::data_folder& folder) {
  if (const int error = enter(file_op::sync_folder)) return error;
  return real().sync_folder(folder);
}

// A failure is told by an empty string; the error value of the rule is lost.
const char* temporary_folder() {
  if (enter(file_op::temporary_folder) != 0) return "";
  return real().temporary_folder();
}

int open_export_target(const char* path, platform::data_folder& folder, const char*& leaf,
                       platform::entry_kind& kind, platform::file_identity& identity) {
  if (const int error = enter(file_op::open_export_target)) return error;
  return real().open_export_target(path, folder, leaf, kind, identity);
}

// Any error in a rule means yes, another program holds it.
bool held_by_another_program(const platform::data_folder& folder) {
  if (enter(file_op::held_by_another_program) != 0) return true;
  return real().held_by_another_program(folder);
}

void pause(int milliseconds) {
  // The result is dropped: a pause cannot fail, so an error rule for it has no effect, while a
  // delay adds to the wait.
  enter(file_op::pause);
  real().pause(milliseconds);
}

// Passed straight on. It has no file_op, so it appears in neither the counts nor the log.
bool worth_retrying(const char* target, int error) { return real().worth_retrying(target, error); }

// The members are named, and C++ wants them in the order in which file_system declares them. One
// left out would be null or zero without an error, so a new function there needs a wrapper here
// too. The number of retries is the system's own.
file_system wrapped() {
  return {
      .open_for_load = open_for_load,
      .read = read,
      .read_at = read_at,
      .write = write,
      .copy_rest = copy_rest,
      .open_scratch = open_scratch,
      .identity_of = identity_of,
      .close = close,
      .find_folder = find_folder,
      .still_leads_to = still_leads_to,
      .lock = lock,
      .list = list,
      .folder_write_error = folder_write_error,
      .read_only_attribute = read_only_attribute,
      .held_open = held_open,
      .look_at_name = look_at_name,
      .look_at_path = look_at_path,
      .create_new = create_new,
      .take_attributes = take_attributes,
      .make_private = make_private,
      .sync = sync,
      .open_old = open_old,
      .hold_writers_off = hold_writers_off,
      .put_in_place = put_in_place,
      .rename = rename,
      .remove = remove,
      .sync_folder = sync_folder,
      .temporary_folder = temporary_folder,
      .open_export_target = open_export_target,
      .held_by_another_program = held_by_another_program,
      .worth_retrying = worth_retrying,
      .pause = pause,
      .retries = real().retries,
  };
}

}  // namespace

// The names are looked up by the value of `op`, so their order has to be that of file_op, which is
// not the order of the table above. `op` must be a real operation and not `count`.
const char* name_of(file_op op) {
  static const char* const names[] = {"open_for_load",
                                      "read",
                                      "read_at",
                                      "write",
                                      "copy_rest",
                                      "identity_of",
                                      "close",
                                      "find_folder",
                                      "still_leads_to",
                                      "lock",
                                      "list",
                                      "folder_write_error",
                                      "look_at_name",
                                      "look_at_path",
                                      "create_new",
                                      "take_attributes",
                                      "make_private",
                                      "sync",
                                      "open_old",
                                      "put_in_place",
                                      "rename",
                                      "remove",
                                      "sync_folder",
                                      "temporary_folder",
                                      "open_export_target",
                                      "held_by_another_program",
                                      "pause",
                                      "open_scratch",
                                      "read_only_attribute",
                                      "held_open",
                                      "hold_writers_off"};
  // Catches a name missing or too many, but not two names that have changed places.
  static_assert(sizeof names / sizeof names[0] == static_cast<int>(file_op::count));
  return names[static_cast<int>(op)];
}

faulty_files::faulty_files() {
  // One at a time: the table's functions find their state here.
  if (current != nullptr) std::abort();
  // Starts with no rules, all counts at 0 and an empty log, whatever an earlier object recorded.
  current = new state;
}

faulty_files::~faulty_files() {
  delete current;
  // Lets the next test make its own object; the constructor aborts while this is set.
  current = nullptr;
}

const platform::file_system& faulty_files::table() const {
  // Built on the first call and shared by all later objects. That works because the table holds
  // only functions, and these look up the current state on each call.
  static const file_system table = wrapped();
  return table;
}

// `error` has to be nonzero, as 0 means no failure. Rules add up until reset() clears them.
void faulty_files::fail(file_op op, int call, int error) {
  current->rules.push_back({.op = op, .call = call, .error = error});
}

// The wait comes before the real call, which then goes ahead normally unless another rule makes it
// fail.
void faulty_files::delay(file_op op, int call, int milliseconds) {
  current->rules.push_back({.op = op, .call = call, .milliseconds = milliseconds});
}

// Lets a test change things at an exact point, such as just before the second read. `context` is
// kept as a bare pointer and must stay valid for as long as the rule can apply.
void faulty_files::before(file_op op, int call, void (*step)(void*), void* context) {
  current->rules.push_back({.op = op, .call = call, .step = step, .context = context});
}

// Holds one change at a time: a second call replaces the first.
void faulty_files::change_entries(void (*change)(void*, platform::folder_entry&), void* context) {
  current->change = change;
  current->change_context = context;
}

// A copy, so it does not grow with later calls.
std::string faulty_files::calls() const { return current->calls; }

int faulty_files::count(file_op op) const { return current->counts[static_cast<int>(op)]; }

// Numbering starts again at 1 while the rules stay, so a rule for call 2 can apply once more.
void faulty_files::forget() {
  for (int& c : current->counts) c = 0;
  current->calls.clear();
}

// The counterpart of forget(): the rules and the change go, the counts and the log stay. After
// three reads, a new rule for the next read therefore needs call 4, unless forget() is called too.
void faulty_files::reset() {
  current->rules.clear();
  current->change = nullptr;
}

}  // namespace quillmark::testing
