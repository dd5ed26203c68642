#pragma once
// A small settings store for the windows' tests, whose writes can be made to
// fail key by key.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "kq/settings/store.hpp"

namespace kq::ui::test {

class TestStore : public settings::Store {
 public:
  std::string read(std::string_view, std::string_view, std::string_view key, std::int16_t fallback) override {
    ++reads;
    auto found = values.find(std::string(key));
    return found != values.end() ? found->second : std::to_string(fallback);
  }
  void write(std::string_view, std::string_view, std::string_view key, std::string_view text) override {
    if (failing.contains(std::string(key))) throw settings::WriteError("cannot write");
    values[std::string(key)] = std::string(text);
  }
  std::string current_section() override { return "KQ-REZ-V1"; }

  std::map<std::string, std::string> values;
  std::set<std::string> failing;
  int reads = 0;
};

}  // namespace kq::ui::test
