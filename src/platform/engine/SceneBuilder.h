#pragma once
// Builds object trees from descriptions into the world: every object and component first,
// staged; then references; then the whole tree wakes. Any error discards everything built
// so far and reports file, object path and field.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/SceneFile.h"

namespace platform {

class Engine;
class GameObject;

class SceneBuilder final : public LoadContext {
 public:
  explicit SceneBuilder(Engine& engine) : engine_(engine) {}

  // Builds the scene's roots, in file order, and wakes them after `beforeWake` (which
  // clears the previous scene away once nothing can fail any more).
  std::vector<GameObject*> buildScene(const SceneDesc& scene, const std::function<void()>& beforeWake = {});
  // Builds one tree (a template instance) under `parent`, woken.
  GameObject* buildObject(const ObjectDesc& desc, GameObject* parent, const Vec3* position,
                          const Quat* rotation);

  void deferReference(const std::string& path, std::function<bool(GameObject*)> assign) override;
  Prefab prefab(const std::string& name) override;

 private:
  GameObject* stage(const ObjectDesc& desc, GameObject* parent, GameObject* scope);
  void resolveAll();
  GameObject* lookup(const std::string& path, GameObject* scope) const;
  [[noreturn]] void fail(const std::string& file, const GameObject* at, const std::string& what) const;

  Engine& engine_;
  struct Pending {
    std::string path;
    std::function<bool(GameObject*)> assign;
    GameObject* scope;
    GameObject* at;
    std::string field;
    std::string file;
  };
  std::vector<Pending> pending_;
  std::vector<GameObject*> roots_;
  // What is being read right now, for deferred references and messages.
  GameObject* scope_ = nullptr;
  GameObject* at_ = nullptr;
  std::string field_;
  std::string file_;
};

}  // namespace platform
