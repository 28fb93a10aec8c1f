/*
 * Stamps events with the game's times and hands them to the recording and to matching sinks, doing
 * nothing when nobody listens.
 */
#include "platform/engine/EventStream.h"

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Time.h"

namespace platform {

bool EventStream::wants(std::string_view type) const {
  // Recording keeps events of every type, so it makes any type wanted.
  if (recording_) return true;
  for (const Subscriber& s : sinks_) {
    if (s.type.empty() || s.type == type) return true;
  }
  return false;
}

void EventStream::emit(const std::string& type, nlohmann::json fields) {
  if (!wants(type)) return;
  nlohmann::json e = {{"type", type}};
  for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
  // Set after the copied fields, so a field named time or realtime is replaced by the stamp.
  e["time"] = detail::floatJson(static_cast<float>(time_.time));
  e["realtime"] = detail::floatJson(static_cast<float>(time_.realtimeSinceStartup));
  if (recording_) recorded_.push_back(e);
  for (Subscriber& s : sinks_) {
    if (s.type.empty() || s.type == type) s.sink(e);
  }
}

std::vector<nlohmann::json> EventStream::ofType(const std::string& type) const {
  std::vector<nlohmann::json> out;
  for (auto& e : recorded_)
    if (e["type"] == type) out.push_back(e);
  return out;
}

}  // namespace platform
