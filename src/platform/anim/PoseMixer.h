#pragma once
// Mixes the poses of the clips an object plays this frame and writes the result onto its
// transforms. Each animated property (a child's position, rotation or scale) takes its
// weight from the highest layer first; what a layer leaves over goes to the layers below,
// and what all of them leave over to the property's rest value, the one it had before any
// clip moved it. A property that no playing clip animates is left alone.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace platform {

class GameObject;

class PoseMixer {
 public:
  using Warn = std::function<void(const std::string&)>;

  void begin();
  // Adds the clip's pose at `clipTime` (already wrapped into the clip) with `weight`.
  void add(GameObject& root, const AnimationClip& clip, float clipTime, float weight, int layer, const Warn& warn);
  void apply();
  // Forgets targets and rest values (the clips changed).
  void clear() {
    bindings_.clear();
    index_.clear();
    clips_.clear();
  }

 private:
  struct Contribution {
    int layer;
    float weight;
    Vec3 value;
    Quat rotation;
  };
  struct Binding {
    Ref<GameObject> target;
    TrackProperty property = TrackProperty::Position;
    Vec3 rest{0};
    Quat restRotation = math::identity();
    bool missing = false;  // warned about once
    std::vector<Contribution> contributions;
  };

  // The binding of each of the clip's tracks, found by path and property the first time the
  // clip plays; later frames go straight to them.
  const std::vector<size_t>& bindingsOf(const AnimationClip& clip);
  // Finds the binding's target below `root`: false (and one warning) when there is none.
  static bool resolve(Binding& b, GameObject& root, const AnimationTrack& track, const AnimationClip& clip,
                      const Warn& warn);

  struct Key {
    std::string path;
    TrackProperty property;
    bool operator<(const Key& o) const { return path != o.path ? path < o.path : property < o.property; }
  };
  std::vector<Binding> bindings_;         // one per animated property, shared by the clips
  std::map<Key, size_t> index_;            // bindings_ by path and property
  std::vector<std::pair<const AnimationClip*, std::vector<size_t>>> clips_;  // an object plays a few
};

}  // namespace platform
