/*
 * Plays named clips on an object through one AnimationState per clip. Play, CrossFade, Blend and
 * Stop just change the time, weight and enabled flag of those states; nothing reaches the
 * transforms until lateUpdate or Sample runs applyPose, which hands the enabled, weighted states
 * to the mixer. lateUpdate advances first, poses next and stops ended clips last.
 */
#include "platform/anim/Animation.h"

#include "platform/engine/Engine.h"

namespace platform {

AnimationState* Animation::find(const std::string& name) const {
  for (const auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

void Animation::warn(const std::string& line) {
  engine().log().warn("Animation on \"" + gameObject().path() + "\": " + line);
}

AnimationState* Animation::known(const std::string& name) {
  AnimationState* s = find(name);
  // The insert succeeds just the first time, so a caller asking every frame for a missing clip
  // logs a single warning.
  if (!s && unknown_.insert(name).second) warn("no clip named \"" + name + "\"");
  return s;
}

std::vector<AnimationClip> Animation::clips() const {
  std::vector<AnimationClip> out;
  // What goes out is the state's own copy, keys already sorted. Speed, layer or wrap mode changed
  // on the state while playing is not in it.
  for (const auto& s : states_) out.push_back(s->clip());
  return out;
}

void Animation::setClips(std::vector<AnimationClip> clips) {
  // Checked before anything is cleared: a bad list throws and leaves the present clips playing.
  checkClips(clips);
  states_.clear();
  mixer_.clear();
  unknown_.clear();
  for (AnimationClip& c : clips) states_.push_back(std::make_unique<AnimationState>(std::move(c)));
}

void Animation::AddClip(AnimationClip c) {
  // Checked alone, so a name that is already in the player passes here and is replaced in place
  // below, keeping its position in the order.
  checkClips({c});
  for (auto& s : states_) {
    if (s->name() != c.name) continue;
    s = std::make_unique<AnimationState>(std::move(c));
    mixer_.clear();
    return;
  }
  // The name exists now, so forget that it was reported; if it is removed later, its absence is
  // reported afresh.
  unknown_.erase(c.name);
  states_.push_back(std::make_unique<AnimationState>(std::move(c)));
}

void Animation::RemoveClip(const std::string& name) {
  std::erase_if(states_, [&](const auto& s) { return s->name() == name; });
}

bool Animation::Play() { return !clip.empty() && Play(clip); }

bool Animation::Play(const std::string& name, PlayMode mode) {
  AnimationState* s = known(name);
  if (!s) return false;
  for (auto& other : states_)
    if (other.get() != s && (mode == PlayMode::StopAll || other->layer == s->layer)) other->stop();
  s->enabled = true;
  // Zero seconds sets the weight at once and cancels a fade-out under way, including its order to
  // stop at zero. The time is left alone.
  s->fadeTo(1, 0, false);
  return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
  AnimationState* s = known(name);
  if (!s) return false;
  // Clips fading out are marked to stop at zero: lateUpdate stops them when the weight gets there,
  // or fadeTo does so at once if fadeLength is 0.
  for (auto& other : states_)
    if (other.get() != s && other->enabled && (mode == PlayMode::StopAll || other->layer == s->layer))
      other->fadeTo(0, fadeLength, true);
  s->enabled = true;
  s->fadeTo(1, fadeLength, false);
  return true;
}

bool Animation::Blend(const std::string& name, float targetWeight, float fadeLength) {
  AnimationState* s = known(name);
  if (!s) return false;
  s->enabled = true;
  // Blending to 0 does not stop the clip: it stays enabled and its time runs on, though it adds
  // nothing to the pose.
  s->fadeTo(targetWeight, fadeLength, false);
  return true;
}

void Animation::Rewind() {
  for (auto& s : states_) s->time = 0;
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = known(name)) s->time = 0;
}

void Animation::Stop() {
  for (auto& s : states_) s->stop();
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = known(name)) s->stop();
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationState* s = find(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s->enabled) return true;
  return false;
}

void Animation::onEnable() {
  if (playAutomatically && !clip.empty()) Play();
}

void Animation::applyPose() {
  mixer_.begin();
  const PoseMixer::Warn report = [this](const std::string& line) { warn(line); };
  for (const auto& s : states_)
    if (s->enabled && s->weight > 0) mixer_.add(gameObject(), s->clip(), s->sampleTime(), s->weight, s->layer, report);
  mixer_.apply();
}

void Animation::Sample() { applyPose(); }

void Animation::lateUpdate() {
  const float dt = engine().time().deltaTime;
  // With time standing still the pose is not written again; Sample is the way to force it.
  if (dt <= 0) return;
  std::vector<AnimationState*> finished;
  for (auto& s : states_) {
    if (!s->enabled) continue;
    if (s->advance(dt)) finished.push_back(s.get());
  }
  // A clip that ran off its end shows its last pose once before it stops.
  applyPose();
  // Stopping sets time and weight to 0, so doing it before applyPose would lose the last pose.
  for (AnimationState* s : finished) s->stop();
  // A fade rate of 0 means the fade has arrived, so a clip still on its way down is not cut short.
  for (auto& s : states_)
    if (s->enabled && s->stopAtZero_ && s->fadeRate_ == 0 && s->weight <= 0) s->stop();
}

void Animation::describe(TypeBuilder<Animation>& t) {
  t.field("clip", &Animation::clip).field("playAutomatically", &Animation::playAutomatically);
  t.property<std::vector<AnimationClip>>(
      "clips", [](const Animation& a) { return a.clips(); },
      [](Animation& a, std::vector<AnimationClip> c) { a.setClips(std::move(c)); });
  t.property<std::vector<std::string>>(
      "playing",
      [](const Animation& a) {
        std::vector<std::string> names;
        for (const auto& s : a.states())
          if (s->enabled) names.push_back(s->name());
        return names;
      },
      [](Animation&, std::vector<std::string>) { throw FieldError("read only: the clips that play"); });
  t.op("Play", &Animation::playOp).op("CrossFade", &Animation::crossFadeOp);
  t.op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
  t.op("Rewind", static_cast<void (Animation::*)()>(&Animation::Rewind));
}

}  // namespace platform
