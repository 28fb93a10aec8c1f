#include "platform/anim/PoseMixer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace platform {

void PoseMixer::begin() {
  for (Binding& b : bindings_) b.contributions.clear();
}

const std::vector<size_t>& PoseMixer::bindingsOf(const AnimationClip& clip) {
  for (const auto& [known, slots] : clips_)
    if (known == &clip) return slots;
  std::vector<size_t> slots;
  slots.reserve(clip.tracks.size());
  for (const AnimationTrack& track : clip.tracks) {
    auto [it, added] = index_.try_emplace(Key{track.path, track.property}, bindings_.size());
    if (added) bindings_.emplace_back();
    slots.push_back(it->second);
  }
  clips_.emplace_back(&clip, std::move(slots));
  return clips_.back().second;
}

bool PoseMixer::resolve(Binding& b, GameObject& root, const AnimationTrack& track, const AnimationClip& clip,
                        const Warn& warn) {
  if (b.missing) return false;
  Transform* t = track.path.empty() ? &root.transform() : root.transform().find(track.path);
  if (!t) {
    b.missing = true;
    warn("clip \"" + clip.name + "\" animates \"" + track.path + "\", which is not below \"" + root.path() + "\"");
    return false;
  }
  // The value before any clip moved it: what weight left over by the clips blends towards.
  b.target = &t->gameObject();
  b.property = track.property;
  b.rest = track.property == TrackProperty::Scale ? t->localScale() : t->localPosition();
  b.restRotation = t->localRotation();
  return true;
}

void PoseMixer::add(GameObject& root, const AnimationClip& clip, float clipTime, float weight, int layer,
                    const Warn& warn) {
  if (weight <= 0) return;
  const std::vector<size_t>& slots = bindingsOf(clip);
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    if (track.keys.empty()) continue;
    Binding& b = bindings_[slots[i]];
    // A target that went away is looked for again.
    if (!b.target && !resolve(b, root, track, clip, warn)) continue;
    const Vec3 v = track.sample(clipTime);
    b.contributions.push_back(
        {layer, weight, v, track.property == TrackProperty::Rotation ? math::euler(v) : math::identity()});
  }
}

void PoseMixer::apply() {
  for (Binding& b : bindings_) {
    if (b.contributions.empty()) continue;
    GameObject* target = b.target.get();
    if (!target) continue;  // went away this frame; bind() looks for it again
    auto& cs = b.contributions;
    const auto higherLayer = [](const Contribution& x, const Contribution& y) { return x.layer > y.layer; };
    // Mostly one clip on one layer: already in order, and a stable sort would move nothing.
    if (!std::is_sorted(cs.begin(), cs.end(), higherLayer)) std::stable_sort(cs.begin(), cs.end(), higherLayer);

    // Weights per contribution: layers from the top down, each taking what is left.
    float left = 1;
    for (size_t i = 0; i < cs.size();) {
      size_t end = i;
      float sum = 0;
      while (end < cs.size() && cs[end].layer == cs[i].layer) sum += cs[end++].weight;
      const float take = std::min(std::min(sum, 1.0f), left);
      for (size_t k = i; k < end; ++k) cs[k].weight = sum > 0 ? cs[k].weight / sum * take : 0;
      left -= take;
      i = end;
    }

    Transform& t = target->transform();
    if (b.property == TrackProperty::Rotation) {
      // A running weighted average, so any number of clips mix in any order.
      size_t k = 0;
      Quat q = b.restRotation;
      float total = left;
      if (total <= 0) {
        q = cs.front().rotation;
        total = cs.front().weight;
        k = 1;
      }
      for (; k < cs.size(); ++k) {
        total += cs[k].weight;
        if (total > 0) q = glm::slerp(q, cs[k].rotation, cs[k].weight / total);
      }
      t.setLocalRotation(q);
    } else {
      Vec3 v = b.rest * left;
      for (const Contribution& c : cs) v += c.value * c.weight;
      if (b.property == TrackProperty::Position)
        t.setLocalPosition(v);
      else
        t.setLocalScale(v);
    }
  }
}

}  // namespace platform
