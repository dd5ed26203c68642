#pragma once
// The simulator's half of one window: the headless peer, and the log lines
// a change makes.

#include <string>

#include "kq/platform/sim/sim_platform.hpp"

namespace kq::platform::sim {

class SimPeer final : public headless::HeadlessPeer {
 public:
  SimPeer(SimPlatform& sim, Window& window, Handle handle, std::string name, bool caption_logged)
      : HeadlessPeer(window, handle, std::move(name)), sim_(sim), caption_logged_(caption_logged) {}

  void set_placement(Edge edge, float twips) override;
  void caption_changed(std::string_view caption) override;
  void show(bool modal) override;
  void close() override;

 private:
  SimPlatform& sim_;
  bool caption_logged_;
};

}  // namespace kq::platform::sim
