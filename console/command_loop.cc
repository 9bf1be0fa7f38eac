#include "console/command_loop.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/add_mode.h"
#include "console/grade_report.h"
#include "console/keyword_modes.h"
#include "console/line_reads.h"
#include "console/menu.h"
#include "console/texts.h"

namespace quillmark {
namespace {

// The most lines that one run of answer_idle_lines takes, so that the room
// for their menus fits any stream's buffer that holds a report.
constexpr int idle_run = 32;

// Whether a command line that starts with `first` runs a mode or ends the
// loop ("a" to "e"), which is for the loop itself.
bool starts_mode(char first) { return static_cast<unsigned char>(first - 'a') <= 'e' - 'a'; }

// Lines that run no mode, as a script may hold many of them, each answered
// by the menu: the ones that lie whole among the bytes read ahead, each
// under 16 bytes, are found and answered here in a run, with the room for
// their menus reserved once and the streams' positions kept in locals. The
// line buffer ends as it would after reading them one by one.
void answer_idle_lines(input_stream& in, output_stream& out, shared_line& line_buffer) {
  const std::string_view ahead = in.ahead();
  if (ahead.size() < 16 || starts_mode(ahead[0])) return;
  char* const room = out.reserve(idle_run * texts::menu.size());
  if (room == nullptr) return;
  const char* p = ahead.data();
  const char* const last_word = ahead.data() + ahead.size() - 16;
  char* o = room;
  std::uint64_t words[2] = {};
  std::size_t length = 0;
  for (int n = 0; n < idle_run && p <= last_word; ++n) {
    if (starts_mode(*p)) break;
    std::uint64_t w[2];
    std::memcpy(w, p, sizeof w);
    std::size_t end;
    if (const std::uint64_t marks = line_breaks(w[0]); marks != 0) {
      end = first_marked(marks);
    } else if (const std::uint64_t later = line_breaks(w[1]); later != 0) {
      end = 8 + first_marked(later);
    } else {
      break;
    }
    std::memcpy(o, texts::menu.data(), texts::menu.size());
    o += texts::menu.size();
    words[0] = w[0];
    words[1] = w[1];
    length = end;
    p += end + 1;
  }
  if (o != room) {
    std::memcpy(line_buffer, words, sizeof words);
    line_buffer[length] = '\0';
    in.consume(static_cast<std::size_t>(p - ahead.data()));
  }
  out.commit(o);
}

}  // namespace

void command_loop(class_book& book, console io) {
  const shared_line& line_buffer = book.line_buffer;
  menu(io.out);
  for (;;) {
    answer_idle_lines(io.in, io.out, book.line_buffer);
    if (!read_command_line(io.in, book.line_buffer)) break;
    if (line_buffer[0] == 'e') break;
    // Separate tests on the shared buffer, not one choice: a mode leaves its
    // last line in the buffer. One that ends on the ESC line leaves "ESC",
    // which no later test matches; one that ends at the end of input leaves
    // whatever was typed last, and the tests below look at that. A line
    // that starts with none of the four letters runs none of them.
    if (static_cast<unsigned char>(line_buffer[0] - 'a') <= 'd' - 'a') {
      if (line_buffer[0] == 'a') add_mode(book, io);
      if (line_buffer[0] == 'b') change_mode(book, io);
      if (line_buffer[0] == 'c') grade_report(book, io.out);
      if (line_buffer[0] == 'd') delete_mode(book, io);
    }
    menu(io.out);
  }
}

}  // namespace quillmark
