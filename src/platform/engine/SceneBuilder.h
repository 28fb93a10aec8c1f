#pragma once
// Builds object trees from descriptions into the world: every object and component first,
// staged; then references; then the whole tree wakes. Any error discards everything built
// so far and reports file, object path and field.
//
// A "deferred" object that starts switched off keeps its children as written (DeferredContent,
// held by the world) until it is first switched on; references from elsewhere into them wait
// there and are filled in when they are built. EngineConfig::buildDeferred builds everything
// with the scene instead (validation).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneFile.h"

namespace platform {

class Engine;
class GameObject;
class Component;

// A reference read from a file, filled in once its target exists.
struct PendingReference {
  std::string path;
  std::function<bool(GameObject*)> assign;
  Ref<GameObject> scope;      // the template instance it was written in, if any
  Ref<GameObject> at;         // the object it was written on
  Ref<Component> component;   // the component whose field it fills
  std::string field;
  std::string file;
};

struct DeferredContent {
  std::shared_ptr<const nlohmann::json> children;  // the "children" list as written
  std::string file;
  Ref<GameObject> scope;                   // the template instance the object sits in, if any
  std::vector<Ref<GameObject>> sceneRoots; // where its paths start, as for the rest of its scene
  std::vector<PendingReference> waiting;   // references from elsewhere into these children
};

class SceneBuilder final : public LoadContext {
 public:
  explicit SceneBuilder(Engine& engine) : engine_(engine) {}

  // Builds the scene's roots, in file order, and wakes them after `beforeWake` (which
  // clears the previous scene away once nothing can fail any more).
  std::vector<GameObject*> buildScene(const SceneDesc& scene, const std::function<void()>& beforeWake = {});
  // Builds one tree (a template instance) under `parent`, woken.
  GameObject* buildObject(const ObjectDesc& desc, GameObject* parent, const Vec3* position,
                          const Quat* rotation);
  // Stages a deferred object's children under it (World::buildDeferred calls it) and fills in
  // the references that waited for them; on an error nothing of it stays.
  void buildDeferred(GameObject& object, DeferredContent& content);

  void deferReference(const std::string& path, std::function<bool(GameObject*)> assign) override;
  Prefab prefab(const std::string& name) override;

 private:
  // `live`: the parent is active in the hierarchy (or will be once committed).
  GameObject* stage(const ObjectDesc& desc, GameObject* parent, GameObject* scope, bool live);
  void stageChildren(const nlohmann::json& children, const std::string& file, GameObject& parent,
                     GameObject* scope, bool live);
  void resolveAll();
  bool resolve(PendingReference& p);
  GameObject* lookup(const std::string& path, GameObject* scope) const;
  // The deferred object on the way to `path` whose children are not built yet, if any.
  GameObject* deferredHolder(const std::string& path, GameObject* scope) const;
  void rootScene(const std::vector<GameObject*>& roots);
  [[noreturn]] void fail(const std::string& file, const GameObject* at, const std::string& what) const;

  Engine& engine_;
  std::vector<PendingReference> pending_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> deferredHere_;  // deferred objects staged by this build
  // What is being read right now, for deferred references and messages.
  GameObject* scope_ = nullptr;
  GameObject* at_ = nullptr;
  Component* component_ = nullptr;
  std::string field_;
  std::string file_;
};

}  // namespace platform
