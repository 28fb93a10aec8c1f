/*
 * Stands in for several advert networks inside the engine, with behaviour read from settings and
 * changeable at run time through override. The network objects are built on this one and share its
 * behaviours, random generator, cover screen and callback queue. Callbacks go into the queue
 * through later and run from beginFrame once due, so none of them runs inside the call that asked
 * for it. What happens is announced as "ad" events, and app events can also be kept in a log file.
 */
#include "platform/sdk/AdSandbox.h"

#include <algorithm>
#include "platform/app/InputFiles.h"

#include <filesystem>

#include "platform/sdk/AppLovin.h"
#include "platform/sdk/AudienceNetwork.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/IronSource.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/sdk/UnityAds.h"

namespace platform::sdk {

using nlohmann::json;

namespace {

// A missing key gives the fallback silently; a value that is no number or lies outside 0 to 600
// gives it with a message. A good value leaves problem untouched, so a message from an earlier
// call survives.
double seconds(const json* section, const char* key, double fallback, std::string& problem) {
  if (!section || !section->contains(key)) return fallback;
  const json& v = (*section)[key];
  if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 600) return v.get<double>();
  problem = std::string("adSandbox.") + key + ": expected seconds from 0 to 600";
  return fallback;
}

}  // namespace

AdSandbox::AdSandbox(Engine& engine, SandboxOptions options)
    : engine_(engine), options_(std::move(options)), random_(options_.seed), screen_(engine, options_.pauseAudio) {
  // Settings that are not a JSON object count as none, which leaves the defaults. The pointer is
  // read from options_ because the parameter has been moved from.
  const json* section = options_.settings && options_.settings->is_object() ? options_.settings : nullptr;
  const json* networks = section && section->contains("networks") ? &(*section)["networks"] : nullptr;
  // Each network gets an entry in behaviours_, with a null entry passed to read when the settings
  // don't mention it. A bad entry costs a warning and does not stop construction.
  for (Network n : kNetworks) {
    const std::string name(networkName(n));
    const json* entry = networks && networks->is_object() && networks->contains(name) ? &(*networks)[name] : nullptr;
    std::string problem;
    behaviours_[n] = NetworkBehaviour::read(n, entry, problem);
    if (!problem.empty()) engine_.log().warn("ad sandbox: " + problem + "; " + name + " will never have an advert");
  }
  std::string problem;
  interstitialSeconds_ = seconds(section, "interstitialSeconds", 2, problem);
  rewardedSeconds_ = seconds(section, "rewardedSeconds", 5, problem);
  if (!problem.empty()) engine_.log().warn("ad sandbox: " + problem);

  // By this point the behaviours and durations are set, so the network objects built below receive
  // a sandbox that is already configured and registered.
  engine_.provide<AdSandbox>(this);
  engine_.addSubsystem(this);
  audienceNetwork_ = std::make_unique<AudienceNetwork>(*this);
  unityAds_ = std::make_unique<UnityAds>(*this);
  ironSource_ = std::make_unique<IronSource>(*this);
  appLovin_ = std::make_unique<AppLovin>(*this);
  chartboost_ = std::make_unique<Chartboost>(*this);
  social_ = std::make_unique<SocialSdk>(*this);
}

AdSandbox::~AdSandbox() {
  engine_.removeSubsystem(this);
  // The service is cleared only if it is still this sandbox, so one provided since then stays in
  // place.
  if (engine_.service<AdSandbox>() == this) engine_.provide<AdSandbox>(nullptr);
}

AdSandbox* AdSandbox::of(const Engine& engine) { return engine.service<AdSandbox>(); }

// Returns an empty string on success and the reason otherwise. The value is tried as JSON first,
// so 0.5 becomes a number and true a boolean, while text that doesn't parse is kept as a string.
std::string AdSandbox::override(const std::string& network, const std::string& key, const std::string& value) {
  const auto n = networkNamed(network);
  if (!n) return "ads: no network \"" + network + "\" (AudienceNetwork, UnityAds, IronSource, AppLovin, Chartboost)";
  json v;
  try {
    v = json::parse(value);
  } catch (const json::parse_error&) {
    v = value;  // a bare word: a failure reason or an outcome
  }
  // The change is tried on a copy, so a refused one leaves the stored behaviour as it was.
  NetworkBehaviour changed = behaviours_[*n];
  if (std::string why = changed.set(*n, key, v); !why.empty()) return "ads: " + why;
  behaviours_[*n] = changed;
  record(*n, "settings", "", key + " = " + v.dump());
  if (*n == Network::UnityAds) unityAds_->refresh();
  return "";
}

void AdSandbox::record(Network network, const std::string& call, const std::string& placement, const std::string& result) {
  json e = {{"network", std::string(networkName(network))}, {"call", call}};
  if (!placement.empty()) e["placement"] = placement;
  e["result"] = result;
  engine_.events().emit("ad", std::move(e));
}

// A negative delay counts as zero. The order number keeps callbacks that fall due in the same
// frame in the order they were asked for.
void AdSandbox::later(double delay, std::function<void()> callback) {
  pending_.push_back({engine_.time().realtimeSinceStartup + std::max(0.0, delay), nextOrder_++, std::move(callback)});
}

// Only a fill strictly between 0 and 1 draws from random_, so networks that never or always fill
// don't shift the seeded sequence for the others. A fill of 0.25 succeeds about one time in four.
bool AdSandbox::fills(Network network) {
  const NetworkBehaviour& b = behaviour(network);
  if (!b.present || b.fill <= 0) return false;
  if (b.fill >= 1) return true;
  return std::uniform_real_distribution<double>(0, 1)(random_) < b.fill;
}

void AdSandbox::coverWithInterstitial(Network network, const std::string& placement, std::function<void()> closed) {
  later(0, [this, network, placement, closed = std::move(closed)] {
    SandboxScreen::Cover cover;
    cover.title = std::string(displayName(network));
    cover.caption = "Interstitial advert (sandbox)";
    cover.closeAfter = options_.headless ? interstitialSeconds_ : -1;
    cover.closed = [this, closed](bool) {
      // The network hears of the close at the next frame boundary, as from its own activity.
      if (closed) later(0, closed);
    };
    screen_.show(std::move(cover));
    record(network, "display", placement, "covering the game");
  });
}

void AdSandbox::appendAnalytics(const json& line) {
  if (options_.analyticsFile.empty()) return;
  // A log the game cannot keep costs one warning, and the game goes on without it.
  const auto giveUp = [this](const std::string& why) {
    // Clearing the path makes later calls return at the first check, which is what limits this to
    // one warning.
    engine_.log().warn("ad sandbox: cannot keep the analytics log (" + why + "); app events go on without it");
    options_.analyticsFile.clear();
  };
  if (!analyticsRead_) {
    analyticsRead_ = true;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and goes to readInputFile. An absent file simply starts an empty log.
    std::error_code absent;
    if (std::filesystem::exists(std::filesystem::symlink_status(options_.analyticsFile, absent))) {
      try {
        analyticsLog_ = app::readInputFile(options_.analyticsFile, app::files::kAnalyticsLog);
      } catch (const app::InputFileError& e) {
        return giveUp(e.what());
      }
    }
  }
  json stamped = line;
  stamped["realtime"] = engine_.time().realtimeSinceStartup;
  analyticsLog_ += stamped.dump() + "\n";
  // The newest lines that fit the limit are kept.
  while (analyticsLog_.size() > app::files::kAnalyticsLog.maxBytes) {
    // Whole lines go from the front. A log without a line break is emptied, so the loop always
    // ends.
    const size_t end = analyticsLog_.find('\n');
    analyticsLog_.erase(0, end == std::string::npos ? analyticsLog_.size() : end + 1);
  }
  try {
    app::writeOutputFile(options_.analyticsFile, analyticsLog_);
  } catch (const app::OutputFileError& e) {
    giveUp(e.what());
  }
}

void AdSandbox::beginFrame(Engine& engine) {
  // Everything due now, in the order it was asked for; what these callbacks ask for in turn
  // waits for a later frame.
  const double now = engine.time().realtimeSinceStartup + 1e-9;
  // Due callbacks are moved out of pending_ before any runs, because a callback may call later,
  // which appends to pending_ and could invalidate a loop over it.
  std::vector<Pending> due;
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.due > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
  // A cover put up by these callbacks starts counting from the next frame.
  screen_.tick(engine.time().unscaledDeltaTime);
  for (Pending& p : due) p.callback();
}

}  // namespace platform::sdk
