#pragma once
// The event stream: what happened, as JSON objects with "type", "time" and "realtime"
// (scene started, message sent, call by name run, sound started, setting written, ...).
// Sinks receive every event; tests keep them in memory, the driver writes JSON lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

struct Time;

class EventStream {
 public:
  explicit EventStream(const Time& time) : time_(time) {}
  void emit(const std::string& type, nlohmann::json fields = nlohmann::json::object());
  // Whether an event of this type would reach anybody: emitters whose fields take work to
  // gather (a sound for every shot, a log line) ask first.
  bool wants(std::string_view type) const;
  using Sink = std::function<void(const nlohmann::json&)>;
  // A sink for every event, or for the events of one type.
  void addSink(Sink sink) { sinks_.push_back({{}, std::move(sink)}); }
  void addSink(std::string type, Sink sink) { sinks_.push_back({std::move(type), std::move(sink)}); }
  void popSink() { sinks_.pop_back(); }
  // Keeps events in memory (tests).
  void record(bool on) { recording_ = on; }
  const std::vector<nlohmann::json>& recorded() const { return recorded_; }
  std::vector<nlohmann::json> ofType(const std::string& type) const;
  void clearRecorded() { recorded_.clear(); }

 private:
  const Time& time_;
  bool recording_ = false;
  std::vector<nlohmann::json> recorded_;
  struct Subscriber {
    std::string type;  // empty: every type
    Sink sink;
  };
  std::vector<Subscriber> sinks_;
};

}  // namespace platform
