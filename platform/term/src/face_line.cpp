/*
 * Turns captions into output bytes, counting characters as UTF-8 lead bytes and cutting them to
 * columns - 1. On a dumb terminal it remembers the width last drawn in drawn_, so the next caption
 * can blank what is left over. closed() sets drawn_ back to 0 because the line is then ended.
 */
#include "kq/platform/term/detail/face_line.hpp"

#include <algorithm>

namespace kq::platform::term::detail {

namespace {

// A byte of the form 10xxxxxx continues a UTF-8 sequence; every other byte starts a character.
bool continues_a_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (char byte : text)
    if (!continues_a_character(byte)) ++count;
  return count;
}

std::string_view cut_to(std::string_view text, std::size_t room) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (continues_a_character(text[at])) continue;
    // This stops at the lead byte of character room + 1, so "héllo" with room 2 gives "hé", which
    // is 3 bytes.
    if (seen == room) return text.substr(0, at);
    ++seen;
  }
  return text;
}

}  // namespace

Output output_kind(bool is_terminal, std::string_view term) {
  if (!is_terminal) return Output::lines;
  return term.empty() || term == "dumb" ? Output::dumb : Output::ansi;
}

std::string_view fit_to_width(std::string_view caption, int columns) {
  if (columns <= 0) return caption;
  // For example, 80 columns give room for 79 characters.
  auto room = static_cast<std::size_t>(columns - 1);
  if (characters(caption) <= room) return caption;
  // The name before ": " says least: it goes first.
  if (auto colon = caption.find(": "); colon != std::string_view::npos) caption.remove_prefix(colon + 2);
  return cut_to(caption, room);
}

std::string FaceLine::shown() const {
  // Keep the terminal's own title (XTWINOPS push); hide the cursor.
  return output_ == Output::ansi ? "\x1b[22;0t\x1b[?25l" : "";
}

std::string FaceLine::caption(std::string_view caption, int columns) {
  std::string out;
  switch (output_) {
    case Output::lines: out.append(caption).append("\n"); break;
    case Output::dumb: {
      std::string_view line = fit_to_width(caption, columns);
      std::size_t width = characters(line);
      out.append("\r").append(line);
      // No erase sequence here: blanks cover what the last caption left,
      // never reaching the last column either.
      std::size_t covered = drawn_;
      if (columns > 0) covered = std::min(covered, static_cast<std::size_t>(columns - 1));
      // If drawn_ was 10 and the new width is 4, six blanks follow, then the line is drawn again
      // so the cursor ends just after it.
      if (width < covered) out.append(covered - width, ' ').append("\r").append(line);
      drawn_ = width;
      break;
    }
    case Output::ansi:
      out.append("\r").append(fit_to_width(caption, columns)).append("\x1b[K");
      // The title gets the whole caption, not the cut one.
      out.append("\x1b]0;").append(caption).append("\x07");
      break;
  }
  return out;
}

std::string FaceLine::closed() {
  drawn_ = 0;
  switch (output_) {
    case Output::lines: return "";
    case Output::dumb: return "\r\n";
    case Output::ansi: return "\x1b[?25h\x1b[23;0t\r\n";  // cursor back, the terminal's title back
  }
  return "";
}

}  // namespace kq::platform::term::detail
