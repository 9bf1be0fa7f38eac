/*
 * Moves the whole process into a new folder for one object's lifetime, so that bytes_of and
 * put_bytes, given a bare file name, work inside it. names and recovery read the folder through
 * path_ instead and show what a test left there. Because the working folder is shared by the
 * process, nested objects must end in reverse order of creation.
 */
#include "tests/scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace quillmark::testing {

namespace fs = std::filesystem;

scratch_working_folder::scratch_working_folder() : before_(fs::current_path().string()) {
  std::random_device random;
  for (int tries = 0; path_.empty() && tries < 100; ++tries) {
    const fs::path candidate =
        fs::temp_directory_path() / ("quillmark-" + std::to_string(random() % 1'000'000'000));
    std::error_code error;
    // create_directory also returns false for a name already taken, so path_ is set only for a
    // folder made here, and that ends the loop.
    if (fs::create_directory(candidate, error)) path_ = candidate.string();
  }
  if (path_.empty()) std::abort();
  fs::current_path(path_);
}

scratch_working_folder::~scratch_working_folder() {
  // Leaving comes first, since Windows refuses to remove a folder that is in use as the working
  // folder.
  fs::current_path(before_);
  std::error_code ignored;
  // What a test made read-only must become writable again to be removed.
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string scratch_working_folder::names() const {
  std::vector<std::string> all;
  for (const auto& entry : fs::directory_iterator(path_)) {
    std::string name = entry.path().filename().string();
    for (const std::string_view marker : {".unsaved-", ".saving-"}) {
      const std::size_t at = name.find(marker);
      // In "datain.txt.unsaved-Ab12Cd" the marker is at 10 and 9 long, so 19 + 6 <= 25 holds and
      // the letters from 19 are masked; a shorter ending stays as it is.
      if (at != std::string::npos && at + marker.size() + 6 <= name.size())
        name.replace(at + marker.size(), 6, "XXXXXX");
    }
    all.push_back(name);
  }
  // Sorted after masking, so the random letters cannot affect the order.
  std::sort(all.begin(), all.end());
  std::string listed;
  for (const std::string& name : all) listed += name + "\n";
  return listed;
}

std::string scratch_working_folder::recovery() const {
  std::string found;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    // The prefix's 19 characters plus six make 25.
    if (name.starts_with("datain.txt.unsaved-") && name.size() == 25) {
      found = name;
      ++count;
    }
  }
  return count == 1 ? found : "";
}

std::string bytes_of(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void put_bytes(const std::string& name, std::string_view bytes) {
  // Binary mode keeps Windows from writing "\n" as "\r\n".
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string show(const file_result& r) {
  switch (r.status) {
    case file_status::ok:
      return "ok";
    case file_status::not_found:
      return "not_found";
    case file_status::not_regular:
      return "not_regular";
    case file_status::changed:
      return "changed";
    case file_status::no_gbk_form:
      return "no_gbk_form " + std::to_string(r.line);
    case file_status::failed:
      return "failed " + std::to_string(r.error);
  }
  return "?";
}

}  // namespace quillmark::testing
