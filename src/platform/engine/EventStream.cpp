#include "platform/engine/EventStream.h"

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Time.h"

namespace platform {

void EventStream::emit(const std::string& type, nlohmann::json fields) {
  if (sinks_.empty() && !recording_) return;
  nlohmann::json e = {{"type", type}};
  for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
  e["time"] = detail::floatJson(static_cast<float>(time_.time));
  e["realtime"] = detail::floatJson(static_cast<float>(time_.realtimeSinceStartup));
  if (recording_) recorded_.push_back(e);
  for (auto& s : sinks_) s(e);
}

std::vector<nlohmann::json> EventStream::ofType(const std::string& type) const {
  std::vector<nlohmann::json> out;
  for (auto& e : recorded_)
    if (e["type"] == type) out.push_back(e);
  return out;
}

}  // namespace platform
