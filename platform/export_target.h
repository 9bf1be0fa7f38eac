// The file an export writes: any name a person gives, replaced by a new file
// each time. Its folder is found through the links among its folders; the
// name itself is never followed.
#pragma once

#include <string_view>

#include "platform/data_file.h"
#include "platform/data_folder.h"

namespace quillmark::platform {

// What the last part of a path names, looked at without following it.
enum class entry_kind { missing, regular, folder, link, other };

// Opens the folder that holds the last part of `path` and looks at that part.
// `folder.name` is then the name that the save's create_new_file,
// rename_in_folder and remove_file take for it, and `leaf` the last part as
// written. Returns 0 or an errno value.
int open_export_target(const char* path, data_folder& folder, const char*& leaf, entry_kind& kind,
                       file_identity& identity);

// True when `name` and `reserved` would name one entry of a folder, as the
// system compares names: byte for byte on Linux; on Windows without regard to
// case and to dots and blanks at the end, which it drops.
bool same_entry_name(std::string_view name, std::string_view reserved);

// True when the file `folder.name` names is open in another program that
// keeps others from replacing it, as a spreadsheet keeps the file it shows.
bool held_by_another_program(const data_folder& folder);

}  // namespace quillmark::platform
