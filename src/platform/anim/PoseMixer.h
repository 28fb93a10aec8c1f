#pragma once
// Mixes the poses of the clips an object plays this frame and writes the result onto its
// transforms. Each animated property (a child's position, rotation or scale) takes its
// weight from the highest layer first; what a layer leaves over goes to the layers below,
// and what all of them leave over to the property's rest value, the one it had before any
// clip moved it. A property that no playing clip animates is left alone.
#include <functional>
#include <map>
#include <string>
#include <string_view>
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
  void clear() { bindings_.clear(); }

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

  Binding* bind(GameObject& root, const AnimationTrack& track, const AnimationClip& clip, const Warn& warn);

  // Keyed by the track's path and property; looked up every frame for every track, so the
  // lookup takes the track's own path without copying it.
  struct Key {
    std::string path;
    TrackProperty property;
  };
  struct KeyView {
    std::string_view path;
    TrackProperty property;
  };
  struct KeyOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const std::string_view pa = a.path, pb = b.path;
      return pa != pb ? pa < pb : a.property < b.property;
    }
  };
  std::map<Key, Binding, KeyOrder> bindings_;
};

}  // namespace platform
