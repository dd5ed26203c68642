/*
 * Reads and writes each Key through the store, in the section the store names for the current
 * program, turning its text into placement floats or option integers and back.
 */
#include "kq/settings/keys.hpp"

#include "kq/settings/values.hpp"

namespace kq::settings {

float Settings::read_placement(const Key& key) {
  const std::string section = store_.current_section();
  // The fallback goes to the store, which returns it as decimal text when nothing is stored, and
  // again to to_placement as a float.
  return to_placement(store_.read(application, section, key.name, key.fallback),
                      static_cast<float>(key.fallback));
}

std::int16_t Settings::read_option(const Key& key) {
  const std::string section = store_.current_section();
  return to_option(store_.read(application, section, key.name, key.fallback), key.fallback);
}

void Settings::write_placement(const Key& key, float value) {
  const std::string section = store_.current_section();
  store_.write(application, section, key.name, placement_text(value));
}

void Settings::write_option(const Key& key, std::int16_t value) {
  const std::string section = store_.current_section();
  store_.write(application, section, key.name, option_text(value));
}

}  // namespace kq::settings
