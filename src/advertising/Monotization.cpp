/*
 * Turns ad requests from game code and scene controls into named messages, so callers need no
 * reference to the dispatcher. The static calls take the engine from the caller, while the
 * component's own operations use the engine it lives in. The button operations first translate a
 * short key through a table.
 */
#include "advertising/Monotization.h"

namespace {

// The object is looked up by name on every call, so nothing has to be registered again after a
// scene change. If it is not found, the message is dropped silently.
void toMainCamera(platform::Engine& engine, const std::string& message, const nlohmann::json& arg = nullptr) {
  if (platform::GameObject* camera = engine.world().find("Main Camera")) engine.sendMessage(*camera, message, arg);
}

}  // namespace

void Monotization::LoadAds(platform::Engine& e) { toMainCamera(e, "LoadAd"); }
void Monotization::ShowAds(platform::Engine& e, bool lvlEnd) { toMainCamera(e, "ShowAd", lvlEnd); }
void Monotization::ShowAds_NONFACEBOOK(platform::Engine& e, bool lvlEnd) {
  toMainCamera(e, "ShowAd_NONFACEBOOK", lvlEnd);
}
void Monotization::LoadAds_Banner(platform::Engine& e) { toMainCamera(e, "LoadBanner"); }
// The flag is not forwarded here: banner messages carry no argument.
void Monotization::ShowAds_Banner(platform::Engine& e, bool) { toMainCamera(e, "ShowBanner"); }
void Monotization::Hide_Banner(platform::Engine& e, bool) { toMainCamera(e, "HideBanner"); }
void Monotization::LoadAds_BigBanner(platform::Engine& e) { toMainCamera(e, "LoadBigBanner"); }
void Monotization::ShowAds_BigBanner(platform::Engine& e, bool) { toMainCamera(e, "ShowBigBanner"); }
void Monotization::Hide_BigBanner(platform::Engine& e, bool) { toMainCamera(e, "HideBigBanner"); }

void Monotization::_ShowAds() { toMainCamera(engine(), "ShowAd"); }

void Monotization::LoadAdButtons(std::string any) {
  static const std::pair<const char*, const char*> table[] = {
      {"loadFb", "LoadFaceBook"}, {"loadAir", "LoadAirpush"}, {"loadChart", "LoadChartBoost"}, {"loadStart", "LoadStartApp"}};
  // Keys must match exactly, case included; "loadChart" sends LoadChartBoost, and an unknown key
  // sends nothing.
  for (auto& [key, message] : table)
    if (any == key) return toMainCamera(engine(), message);
}

void Monotization::ShowAdButton(std::string any) {
  // "showAirpush" keeps its lower-case s: it is the message the buttons have always sent.
  static const std::pair<const char*, const char*> table[] = {
      {"showFb", "ShowFaceBook"}, {"showAir", "showAirpush"}, {"showChart", "ShowChartBoost"}, {"showStart", "ShowStartApp"}};
  for (auto& [key, message] : table)
    if (any == key) return toMainCamera(engine(), message);
}

void Monotization::describe(platform::TypeBuilder<Monotization>& t) {
  t.op("_LoadAds", &Monotization::_LoadAds).op("_ShowAds", &Monotization::_ShowAds);
  t.op("LoadAdButtons", &Monotization::LoadAdButtons).op("ShowAdButton", &Monotization::ShowAdButton);
}
