/*
 * Turns each window change into a simulator log line: placements, captions when the design asks
 * for them, shows and closes. Placements and closes are also passed on to the headless peer.
 */
#include "sim_peer.hpp"

#include <string>

#include "kq/numbers/exact_decimal.hpp"

namespace kq::platform::sim {

namespace {

std::string_view edge_name(Edge edge) {
  switch (edge) {
    case Edge::left: return "Left";
    case Edge::top: return "Top";
    case Edge::width: return "Width";
    case Edge::height: return "Height";
  }
  // Reached only for a value outside the enum.
  return "?";
}

}  // namespace

void SimPeer::set_placement(Edge edge, float twips) {
  sim_.log("set " + name() + "." + std::string(edge_name(edge)) + " " + numbers::fixed_text(twips));
  HeadlessPeer::set_placement(edge, twips);
}

void SimPeer::caption_changed(std::string_view caption) {
  if (caption_logged_) sim_.log("caption " + std::string(caption));
}

void SimPeer::show(bool) { sim_.log("shown " + name()); }

void SimPeer::close() {
  HeadlessPeer::close();
  sim_.log("closed " + name());
}

}  // namespace kq::platform::sim
