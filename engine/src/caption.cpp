/*
 * Builds the running caption as the prefix, then the days, hours, minutes and seconds texts each
 * followed by its unit, as in "KQ-DADEDED: 1d, 2h, 3m, 4s". The worksheet form and the
 * string-returning forms all end in the four-view form, which clears and refills the caller's
 * string.
 */
#include "kq/engine/cascade.hpp"

namespace kq::engine {

std::string compose_caption(const Worksheet& sheet) {
  std::string caption;
  compose_caption(sheet, caption);
  return caption;
}

void compose_caption(const Worksheet& sheet, std::string& caption) {
  // The four cells as they stand: whatever text a driver left there shows.
  compose_caption(sheet.text(Cell::DAYS_ROUNDED_TB), sheet.text(Cell::HOURS_ROUNDED_TB),
                  sheet.text(Cell::MINUTES_DIFFERENCE_ROUNDED_TB),
                  sheet.text(Cell::SECONDS_DIFFERENCE_ROUNDED_TB), caption);
}

void compose_caption(std::string_view days, std::string_view hours, std::string_view minutes,
                     std::string_view seconds, std::string& caption) {
  caption.clear();
  // The 10 covers "d, ", "h, ", "m, " and "s", so the appends that follow never need to grow the
  // string.
  caption.reserve(caption_prefix.size() + days.size() + hours.size() + minutes.size() + seconds.size() + 10);
  caption.append(caption_prefix);
  caption.append(days).append("d, ");
  caption.append(hours).append("h, ");
  caption.append(minutes).append("m, ");
  caption.append(seconds).append("s");
}

std::string widest_running_caption() {
  std::string caption;
  compose_caption("999", "23", "59", "59", caption);
  return caption;
}

}  // namespace kq::engine
