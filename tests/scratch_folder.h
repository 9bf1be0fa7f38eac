// Test helper for the in-process tests of the load and the save, on every
// system: a fresh folder made the working folder, as the programs use it,
// and its files read and written whole.
#pragma once

#include <string>
#include <string_view>

#include "records/data_file.h"

namespace quillmark::testing {

// Makes a fresh temporary folder the working folder; at the end puts the
// old working folder back and removes the scratch one with everything in it.
class scratch_working_folder {
 public:
  scratch_working_folder();
  ~scratch_working_folder();
  scratch_working_folder(const scratch_working_folder&) = delete;
  scratch_working_folder& operator=(const scratch_working_folder&) = delete;

  const std::string& path() const { return path_; }

  // The names in the folder, sorted, one a line, with the six random
  // letters of each recovery or temporary file's name shown as XXXXXX.
  std::string names() const;
  // The name of the one recovery file (datain.txt.unsaved-XXXXXX) in the
  // folder, or "" when there is none or more than one.
  std::string recovery() const;

 private:
  std::string before_;
  std::string path_;
};

// The bytes of the file `name`, or "<missing>".
std::string bytes_of(const std::string& name);
// Makes `name` a file of `bytes`.
void put_bytes(const std::string& name, std::string_view bytes);

// "ok", "changed", "failed" and the errno value's number, and so on, for
// comparing the outcomes of loads and saves.
std::string show(const file_result& r);

}  // namespace quillmark::testing
