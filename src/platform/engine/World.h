#pragma once
// The objects of the running scene and of the survivors of scene loads: creation,
// activation, the per-frame dispatch lists, finding and destruction.
//
// Memory rule: a destroyed object's callbacks run when it goes, but its memory is given
// back only when no pass over objects is on the stack (see Pass). A scene unloaded in the
// middle of a frame's work therefore never leaves a loop holding freed pointers, and every
// list that outlives a frame (the start queue, timed calls, routines) holds handles or is
// purged when its objects go.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"

namespace platform {

class Engine;
struct DeferredContent;

class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& engine() const { return engine_; }

  // A new object, active, at the root (or under `parent`); its components wake as they are
  // added.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Staged objects are built completely (fields, references) before any callback runs;
  // commit() then wakes the tree, or discard() removes it without a trace.
  GameObject* createStaged(std::string name, GameObject* parent = nullptr);
  void commit(GameObject& root);
  // Several trees at once (a scene): every object counts as active before the first awake,
  // so awake can already find the scene's other objects.
  void commit(const std::vector<GameObject*>& roots);
  void discard(GameObject& root);

  // Children a scene file left to build later (its "deferred" objects): built the first time
  // their object is switched on in the hierarchy, or when asked for here. They take the place
  // the file gave them, in the hierarchy and in creation order, so finding and the per-frame
  // order are as if they had been built with the scene.
  void defer(GameObject& object, std::shared_ptr<DeferredContent> content);
  bool isDeferred(const GameObject& object) const { return deferred_.count(&object) > 0; }
  DeferredContent* deferredOf(const GameObject& object) const;
  // Builds them now, staged under `object` and left for its activation to wake; false when
  // there was nothing to build, or the content was bad (a warning names the file and field).
  bool buildDeferred(GameObject& object);
  // A field of `component` ("Type.field") is being written anew: references from it that
  // still wait for deferred content are dropped, or their filling-in would write into the
  // value the field held before.
  void forgetWaiting(const Component& component, std::string_view field);

  // Destroys at the end of this frame, or once `delay` seconds of game time have passed.
  // Handles to the object, its components and its children read empty at once.
  void destroy(GameObject& object, float delay = 0);
  void destroy(Component& component, float delay = 0);
  void dontDestroyOnLoad(GameObject& object);
  bool isPersistent(const GameObject& object) const;

  // Finding sees active, live objects only, in creation order.
  GameObject* find(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType() const;
  template <class T>
  std::vector<T*> findObjectsOfType() const;
  // Every live component, active or not, in creation order.
  const std::vector<Component*>& components() const { return components_; }
  const std::vector<Transform*>& rootTransforms() const { return roots_; }
  std::vector<GameObject*> rootObjects() const;
  size_t objectCount() const { return objects_.size(); }

  // Held by every loop that calls into components through pointers it collected first
  // (dispatch, starts, messages, UI and physics callbacks, timed calls): while any is alive,
  // destroyed objects keep their memory, so such a loop can still ask them whether they are
  // destroyed. The memory goes at the next flush with no pass running.
  class Pass {
   public:
    explicit Pass(World& world) : world_(world) { ++world_.passes_; }
    ~Pass() { --world_.passes_; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    World& world_;
  };
  bool inPass() const { return passes_ > 0; }
  // Components waiting for their first start (live ones only).
  size_t startsPending() const;

  // Frame phases, called by the engine.
  void runStarts();
  void dispatch(void (Component::*hook)());
  void flushDestroyed(double gameTime);
  // Scene change: everything that does not survive loads goes now, with callbacks.
  void unloadScene();
  // Everything goes, survivors included, with callbacks (the engine is shutting down).
  void destroyAll();

  // Used by Transform and Component.
  void reparent(GameObject& object, GameObject* parent);
  void moveSibling(GameObject& object, int index);
  // Counts the changes of any object's tag or layer, so that systems that mirror them (the
  // physics filters) look again only after one.
  uint64_t labelChanges() const { return labelChanges_; }
  void noteLabelChange() { ++labelChanges_; }
  void setActive(GameObject& object, bool active);
  void setEnabled(Component& component, bool enabled);
  Component* attach(GameObject& object, std::unique_ptr<Component> component);

 private:
  void register_(Entity& e);
  void unstage(GameObject& object);
  void refreshActive(GameObject& object);
  void markActive(GameObject& object);
  void wake(GameObject& object);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void markDestroyed(GameObject& object);
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& c);
  void queueStart(Component& c);
  std::vector<Component*>* hookList(void (Component::*hook)());
  void rebuildHookLists();
  void joinHookLists(Component& c);  // at the end of each list its type has a hook for
  void runDestruction(double gameTime);
  void reclaim();
  void forgetDeferred(const GameObject& object);

  Engine& engine_;
  uint64_t labelChanges_ = 0;
  HandleTable handles_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Component*> components_;
  // For each frame hook, the components whose type overrides it, in creation order: the
  // per-frame passes walk these instead of every component of every level.
  std::vector<Component*> hooked_[3];
  bool hooksStale_ = false;  // components were put in the middle of components_ since
  // Handles, not pointers: a component destroyed (or a whole scene unloaded) between its
  // activation and its start simply reads empty here.
  std::vector<Ref<Component>> startQueue_;
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double at;
  };
  std::vector<PendingDestroy> delayed_;
  std::vector<GameObject*> doomed_;
  std::vector<Component*> doomedComponents_;
  bool dirty_ = false;  // components_ or objects_ hold dead entries
  int passes_ = 0;
  std::unordered_map<const GameObject*, std::shared_ptr<DeferredContent>> deferred_;
  // While deferred content is built: where its objects and components go in objects_ and
  // components_ (the end otherwise).
  struct InsertAt {
    size_t object;
    size_t component;
  };
  std::optional<InsertAt> insertAt_;
  int dispatching_ = 0;  // dispatch() loops running
};

template <class T>
T* World::findObjectOfType() const {
  for (Component* c : components_)
    if (!c->destroyed() && c->gameObject().activeInHierarchy())
      if (auto* t = componentAs<T>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (!c->destroyed() && c->gameObject().activeInHierarchy())
      if (auto* t = componentAs<T>(c)) out.push_back(t);
  return out;
}

}  // namespace platform
