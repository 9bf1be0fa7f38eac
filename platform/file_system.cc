/*
 * Binds the table's entries to this system's own functions, so that code handed the table works on
 * real files. The initializers must keep the order of the struct's members, and an operation left
 * out here would be a null pointer. step_retries() is called once, and its result stays fixed.
 */
#include "platform/file_system.h"

namespace quillmark::platform {

namespace {

// Made before main, so that no guard of a local static is needed.
const file_system real = {
    .open_for_load = open_for_load,
    .read = read_file,
    .read_at = read_file_at,
    .write = write_file,
    .copy_rest = copy_rest,
    .identity_of = identity_of,
    .close = close_file,
    .find_folder = find_data_folder,
    .still_leads_to = still_leads_to,
    .lock = lock_data_folder,
    .list = list_folder,
    .folder_write_error = folder_write_error,
    .look_at_name = look_at_name,
    .look_at_path = look_at_path,
    .create_new = create_new_file,
    .take_attributes = take_attributes,
    .make_private = make_private,
    .sync = sync_file,
    .open_old = open_old,
    .put_in_place = put_in_place,
    .rename = rename_in_folder,
    .remove = remove_file,
    .sync_folder = sync_folder,
    .temporary_folder = temporary_folder,
    .open_export_target = open_export_target,
    .held_by_another_program = held_by_another_program,
    .worth_retrying = worth_retrying,
    .pause = pause_for,
    .retries = step_retries(),
};

}  // namespace

// The reference stays valid until the program ends, but the table is const: a test that wants
// other operations changes a copy.
const file_system& system_files() { return real; }

}  // namespace quillmark::platform
