/*
 * Owns the scene's objects and components and runs their life cycle. New objects are staged until
 * commit, then activation calls awake and onEnable and queues the start, after which dispatch
 * reaches them each frame. Destroying marks things and empties their handles at once;
 * flushDestroyed later runs the callbacks and frees memory, but only while no Pass is open, so
 * running loops may hold raw pointers. Content deferred on an object is built when refreshActive
 * is about to switch that object on.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"

namespace platform {

World::~World() {
  deferred_.clear();
  // Tear down without callbacks: the engine is going away.
  for (auto& o : objects_) {
    // The scheduler's tasks and calls hold raw owner pointers, so they go before the components
    // do.
    for (auto& c : o->components_) engine_.scheduler().forget(*c);
  }
  // These lists only borrow the components that the objects own, so they are emptied before
  // objects_ frees them.
  components_.clear();
  for (auto& list : hooked_) list.clear();
  objects_.clear();
}

// The id in the shared table is what references resolve through; removing it makes them read empty
// while the memory still exists.
void World::register_(Entity& e) {
  e.table_ = &handles_;
  e.id_ = handles_.add(&e);
}

// A staged object without a parent stays out of roots_ until commit, and refreshActive treats a
// staged object as inactive.
GameObject* World::createStaged(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* o = owned.get();
  register_(*o);
  // Set only while deferred content is being built. The index advances with each insertion, so
  // from 5 the first object lands at 5 and the next at 6, in order.
  if (insertAt_)
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(insertAt_->object++), std::move(owned));
  else
    objects_.push_back(std::move(owned));
  if (parent) {
    o->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o->transform_);
  }
  return o;
}

GameObject* World::createObject(std::string name, GameObject* parent) {
  GameObject* o = createStaged(std::move(name), parent);
  commit(*o);
  return o;
}

void World::unstage(GameObject& o) {
  o.staged_ = false;
  for (Transform* c : o.transform_.children_) unstage(c->gameObject());
}

void World::commit(GameObject& root) {
  Pass pass(*this);
  unstage(root);
  if (!root.transform_.parent_) roots_.push_back(&root.transform_);
  refreshActive(root);
}

// Flags for the whole batch are set before the first callback, so an awake in one root already
// sees the objects of the others as active.
void World::commit(const std::vector<GameObject*>& roots) {
  Pass pass(*this);
  for (GameObject* r : roots) {
    unstage(*r);
    if (!r->transform_.parent_) roots_.push_back(&r->transform_);
    markActive(*r);
  }
  for (GameObject* r : roots) wake(*r);
}

// Sets flags without callbacks. Parents come first because each child reads its parent's flag.
void World::markActive(GameObject& o) {
  const Transform* parent = o.transform_.parent_;
  o.activeInHierarchy_ = !o.destroyed_ && o.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  for (Transform* c : o.transform_.children_) markActive(c->gameObject());
}

// Runs the callbacks that markActive left out. The lists are copied because an awake may add
// components or children.
void World::wake(GameObject& o) {
  if (!o.activeInHierarchy_) return;
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!o.activeInHierarchy_) return;  // an awake switched it off; that already told the rest
    activateComponent(*c);
  }
  std::vector<Transform*> kids = o.transform_.children_;
  for (Transform* k : kids) wake(k->gameObject());
}

// Drops a tree without calling back its components. roots_ is not touched, so a parentless tree
// must still be staged; the memory goes with the next reclaim.
void World::discard(GameObject& root) {
  std::vector<GameObject*> tree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    tree.push_back(&o);
    for (Transform* c : o.transform_.children_) collect(c->gameObject());
  };
  collect(root);
  // Detached here so that the surviving parent holds no pointer to an object about to be freed.
  if (Transform* p = root.transform_.parent_) std::erase(p->children_, &root.transform_);
  for (GameObject* o : tree) {
    forgetDeferred(*o);
    o->destroyed_ = true;
    handles_.remove(o->id_);
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      handles_.remove(c->id_);
    }
  }
  dirty_ = true;
}

Component* World::attach(GameObject& object, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = &object;
  // typeid of the dereferenced pointer gives the dynamic class. Components from
  // TypeRegistry::create already carry their type.
  if (!c->type_) c->type_ = engine_.types().find(typeid(*c));
  // An entry for another class, such as a base, says nothing about the hooks this class overrides,
  // so only an exact match is used.
  if (c->type_ && c->type_->type == typeid(*c)) c->frameHooks_ = c->type_->frameHooks;
  register_(*c);
  object.components_.push_back(std::move(component));
  if (insertAt_) {
    components_.insert(components_.begin() + static_cast<std::ptrdiff_t>(insertAt_->component++), c);
    hooksStale_ = true;  // its place in the hook lists is found before the next pass
  } else {
    components_.push_back(c);
    joinHookLists(*c);
  }
  if (object.destroyed_) {
    // Added by a callback of its object's own destruction: it goes with the object.
    c->destroyed_ = true;
    handles_.remove(c->id_);
    dirty_ = true;
    return c;
  }
  // The callbacks may destroy this very component; the open Pass keeps its memory until they
  // return.
  Pass pass(*this);
  if (object.activeInHierarchy_) activateComponent(*c);
  return c;
}

// awake runs once, even for a disabled component, as long as its object is active; onEnable and
// the start wait until it is enabled too.
void World::activateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    // Set before the call, so an awake that toggles its own object does not run twice.
    c.awoken_ = true;
    c.awake();
    if (c.destroyed_ || !c.owner_->activeInHierarchy_) return;
  }
  if (c.enabled_ && !c.running_) {
    // Also set before its callback, so a nested activation finds nothing left to do.
    c.running_ = true;
    c.onEnable();
    queueStart(c);
  }
}

void World::deactivateComponent(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  c.onDisable();
}

// Enabling and disabling repeatedly before the first start leaves a single queue entry.
void World::queueStart(Component& c) {
  if (!c.started_ && !c.queuedForStart_) {
    c.queuedForStart_ = true;
    startQueue_.emplace_back(&c);
  }
}

// Entries whose component was destroyed remain queued but read empty, so they are not counted.
size_t World::startsPending() const {
  return static_cast<size_t>(std::count_if(startQueue_.begin(), startQueue_.end(), [](const Ref<Component>& r) { return bool(r); }));
}

// Recomputes one object's effective state and, if it changed, runs the callbacks and goes on to
// the children.
void World::refreshActive(GameObject& object) {
  const Transform* parent = object.transform_.parent_;
  const bool now = !object.staged_ && !object.destroyed_ && object.activeSelf_ &&
                   (!parent || parent->gameObject().activeInHierarchy_);
  // The children depend on this flag alone from above, so an unchanged flag ends the walk.
  if (now == object.activeInHierarchy_) return;
  // Built before the flag changes, so the new children are in place, still inactive, when the loop
  // below reaches them.
  if (now && !deferred_.empty()) buildDeferred(object);
  object.activeInHierarchy_ = now;
  // Components of this object first, then the children, in order. Copies guard against a
  // callback that adds components or children.
  std::vector<Component*> comps;
  for (auto& c : object.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!object.activeInHierarchy_ && now) break;  // a callback switched it off again
    if (now)
      activateComponent(*c);
    else {
      deactivateComponent(*c);
      // Deactivating the object ends its routines, whereas setEnabled leaves them running. Timed
      // calls are kept in both cases.
      engine_.scheduler().stopAllRoutines(*c);
    }
  }
  std::vector<Transform*> kids = object.transform_.children_;
  for (Transform* k : kids) refreshActive(k->gameObject());
}

void World::setActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active || object.destroyed_) return;
  object.activeSelf_ = active;
  Pass pass(*this);
  refreshActive(object);
}

void World::setEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled || c.destroyed_) return;
  c.enabled_ = enabled;
  // Under an inactive object only the flag is stored; activateComponent reads it when the object
  // comes on.
  if (!c.owner_->activeInHierarchy_) return;
  Pass pass(*this);
  if (enabled)
    activateComponent(c);
  else
    deactivateComponent(c);
}

// Local values stay as they are; Transform::setParent restores the world pose afterwards if asked.
void World::reparent(GameObject& object, GameObject* parent) {
  Transform& t = object.transform_;
  if (t.parent_)
    std::erase(t.parent_->children_, &t);
  else
    std::erase(roots_, &t);
  t.parent_ = parent ? &parent->transform_ : nullptr;
  // The cached world pose came from the old parent, and so did that of everything below.
  t.markDirty();
  if (parent)
    parent->transform_.children_.push_back(&t);
  else if (!object.staged_)
    roots_.push_back(&t);
  Pass pass(*this);
  if (!object.staged_) refreshActive(object);
}

// The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C.
// Out-of-range values are clamped to the ends.
void World::moveSibling(GameObject& object, int index) {
  Transform& t = object.transform_;
  auto& list = t.parent_ ? t.parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), &t);
  if (it == list.end()) return;
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, &t);
}

// The flag goes on the root because unloadScene looks at roots only, so the whole tree is kept. A
// child moved to another root later follows that root's flag.
void World::dontDestroyOnLoad(GameObject& object) {
  Transform* root = object.transform_.root();
  root->gameObject().persistent_ = true;
}

bool World::isPersistent(const GameObject& object) const {
  return const_cast<GameObject&>(object).transform_.root()->gameObject().persistent_;
}

std::vector<GameObject*> World::rootObjects() const {
  std::vector<GameObject*> out;
  for (Transform* t : roots_)
    if (!t->gameObject().destroyed_) out.push_back(&t->gameObject());
  return out;
}

GameObject* World::find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view first = nameOrPath.substr(0, slash);
    // Several roots may share the name, so a path that fails under one is tried under the next.
    for (Transform* r : roots_) {
      GameObject& o = r->gameObject();
      if (o.name_ != first || o.destroyed_) continue;
      Transform* t = r->find(nameOrPath.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
    }
    Transform* t = findBelowUniqueName(roots_, nameOrPath, true);
    return t ? &t->gameObject() : nullptr;
  }
  // A plain name matches at any depth; the first active object in creation order wins.
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyed_ && o->name_ == nameOrPath) return o.get();
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

void World::runStarts() {
  // A start may activate further objects; their starts run in this same pass, so nothing
  // that became active before the update phase misses its first update.
  Pass pass(*this);
  // Limits the rounds so that starts which keep creating objects cannot hang the frame; what
  // remains stays queued for the next call.
  for (int guard = 0; !startQueue_.empty() && guard < 64; ++guard) {
    std::vector<Ref<Component>> batch;
    // Swapped out because a start may queue more while this batch is being walked.
    batch.swap(startQueue_);
    for (const Ref<Component>& queued : batch) {
      Component* c = queued.get();
      if (!c) continue;  // destroyed since it was queued, perhaps with its whole scene
      // Cleared even when the component is not running, so enabling it later can queue it again.
      c->queuedForStart_ = false;
      if (c->running_ && !c->started_) {
        c->started_ = true;
        c->start();
      }
    }
  }
}

// Null for any other hook, in which case dispatch walks all components.
std::vector<Component*>* World::hookList(void (Component::*hook)()) {
  if (hook == &Component::fixedUpdate) return &hooked_[0];
  if (hook == &Component::update) return &hooked_[1];
  if (hook == &Component::lateUpdate) return &hooked_[2];
  return nullptr;
}

void World::rebuildHookLists() {
  hooksStale_ = false;
  for (auto& list : hooked_) list.clear();
  for (Component* c : components_) joinHookLists(*c);
}

// Bit k selects list k in hookList's order: a mask of 5 joins the fixed and late update lists but
// not the update list.
void World::joinHookLists(Component& c) {
  for (int k = 0; k < 3; ++k)
    if (c.frameHooks_ & (1 << k)) hooked_[k].push_back(&c);
}

void World::dispatch(void (Component::*hook)()) {
  // Components added during the pass wait for their start; destroyed ones are skipped.
  // Their memory stays while the pass runs, so the list holds no freed pointers.
  Pass pass(*this);
  // Rebuilding empties the lists, which would break an outer dispatch still indexing one of them,
  // so a nested call leaves it for later.
  if (hooksStale_ && dispatching_ == 0) rebuildHookLists();
  struct Dispatching {
    int& count;
    explicit Dispatching(int& c) : count(++c) {}
    // The destructor restores the count even when a hook throws.
    ~Dispatching() { --count; }
  } dispatching(dispatching_);
  const std::vector<Component*>* hooked = hookList(hook);
  const std::vector<Component*>& list = hooked ? *hooked : components_;
  // The length is fixed up front and items are read by index, because a hook may append to this
  // list and move its storage.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->running_ && c->started_ && !c->destroyed_) (c->*hook)();
  }
}

// Marks the whole subtree without callbacks. References to it read empty from here on, before any
// onDestroy has run.
void World::markDestroyed(GameObject& object) {
  if (object.destroyed_) return;
  forgetDeferred(object);
  object.destroyed_ = true;
  handles_.remove(object.id_);
  for (auto& c : object.components_) {
    if (!c->destroyed_) {
      c->destroyed_ = true;
      handles_.remove(c->id_);
    }
  }
  for (Transform* k : object.transform_.children_) markDestroyed(k->gameObject());
  doomed_.push_back(&object);
}

void World::destroy(GameObject& object, float delay) {
  if (object.destroyed_) return;
  if (delay > 0) {
    // The due time is on the scaled game clock: a delay of 2 requested at 10 falls due at 12,
    // however long that takes in real time.
    delayed_.push_back({&object, nullptr, engine_.time().time + delay});
    return;
  }
  markDestroyed(object);
}

void World::destroy(Component& component, float delay) {
  if (component.destroyed_) return;
  if (delay > 0) {
    delayed_.push_back({nullptr, &component, engine_.time().time + delay});
    return;
  }
  component.destroyed_ = true;
  handles_.remove(component.id_);
  doomedComponents_.push_back(&component);
}

// Calls onDisable, then drops scheduled work, then onDestroy, so anything onDisable schedules is
// dropped too. A component that never awoke gets no onDestroy.
void World::destroyComponentNow(Component& c) {
  // A start still queued for it reads empty: the queue holds handles, and this one is gone.
  if (c.running_) {
    c.running_ = false;
    c.onDisable();
  }
  engine_.scheduler().forget(c);
  if (c.awoken_) {
    c.awoken_ = false;  // onDestroy exactly once
    c.onDestroy();
  }
}

void World::destroyNow(GameObject& object) {
  // Children go first, so a parent's onDestroy still sees a consistent hierarchy above it.
  std::vector<Transform*> kids = object.transform_.children_;
  for (Transform* k : kids) destroyNow(k->gameObject());
  // A copy: an onDestroy may add components to its own object.
  std::vector<Component*> comps;
  for (auto& c : object.components_) comps.push_back(c.get());
  for (Component* c : comps) destroyComponentNow(*c);
  Transform& t = object.transform_;
  // Detached only after the callbacks, so they could still reach the parent.
  if (t.parent_)
    std::erase(t.parent_->children_, &t);
  else
    std::erase(roots_, &t);
  t.parent_ = nullptr;
  t.markDirty();
  object.activeInHierarchy_ = false;
  dirty_ = true;
}

void World::flushDestroyed(double gameTime) {
  runDestruction(gameTime);
  // Inside another Pass dirty_ stays set, and a later flush outside it frees the memory.
  if (dirty_ && passes_ == 0) reclaim();
}

void World::runDestruction(double gameTime) {
  Pass pass(*this);  // an onDestroy that unloads the scene must not free what this loop holds
  if (!delayed_.empty()) {
    std::vector<PendingDestroy> due;
    std::erase_if(delayed_, [&](const PendingDestroy& p) {
      if (!p.object && !p.component) return true;  // already gone
      if (p.at > gameTime) return false;
      due.push_back(p);
      return true;
    });
    for (auto& p : due) {
      // Handles are resolved again here, since an earlier entry may have destroyed this one along
      // with its parent.
      if (GameObject* o = p.object.get()) destroy(*o);
      if (Component* c = p.component.get()) destroy(*c);
    }
  }
  // onDestroy may destroy more; keep going until quiet.
  while (!doomed_.empty() || !doomedComponents_.empty()) {
    std::vector<Component*> comps;
    // Components destroyed by these callbacks go into the emptied list and are handled in the next
    // round.
    comps.swap(doomedComponents_);
    for (Component* c : comps) {
      destroyComponentNow(*c);
      dirty_ = true;
    }
    std::vector<GameObject*> objs;
    objs.swap(doomed_);
    for (GameObject* o : objs) {
      // Only the top of each doomed subtree: children were marked with it.
      Transform* p = o->transform_.parent_;
      // markDestroyed lists children before their parent, so they are skipped here while parent_
      // is still set; the parent's destroyNow then handles them.
      if (p && p->gameObject().destroyed_) continue;
      destroyNow(*o);
    }
  }
}

// Lists of borrowed pointers are pruned first, because their tests read destroyed_ from components
// that the last two steps free.
void World::reclaim() {
  dirty_ = false;
  std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r; });
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  for (auto& list : hooked_) std::erase_if(list, [](Component* c) { return c->destroyed_; });
  for (auto& o : objects_)
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::defer(GameObject& object, std::shared_ptr<DeferredContent> content) {
  deferred_[&object] = std::move(content);
}

DeferredContent* World::deferredOf(const GameObject& object) const {
  auto it = deferred_.find(&object);
  return it == deferred_.end() ? nullptr : it->second.get();
}

// The map is keyed by address, so an entry left behind could be taken for content of a new object
// at the same place.
void World::forgetDeferred(const GameObject& object) {
  if (!deferred_.empty()) deferred_.erase(&object);
}

bool World::buildDeferred(GameObject& object) {
  auto it = deferred_.find(&object);
  if (it == deferred_.end()) return false;
  // Taken out of the map before building, so an activation nested in the build cannot build it
  // again.
  std::shared_ptr<DeferredContent> content = std::move(it->second);
  deferred_.erase(it);
  // Right behind the object in creation order: before whatever the scene built after it.
  const auto self = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
  if (self == objects_.end()) return false;
  // Finds the first component whose object comes after this one. With objects A, B, C holding one
  // component each, content of B goes in at index 2 in both lists.
  size_t component = components_.size();
  {
    std::unordered_set<const GameObject*> before;
    for (auto o = objects_.begin(); o != std::next(self); ++o) before.insert(o->get());
    for (size_t i = 0; i < components_.size(); ++i) {
      if (!before.count(&components_[i]->gameObject())) {
        component = i;
        break;
      }
    }
  }
  // Switched on by an update: the loop over components_ holds indexes, so the content joins
  // at the end, as anything made during a frame does.
  if (!dispatching_) insertAt_ = InsertAt{static_cast<size_t>(std::distance(objects_.begin(), self)) + 1, component};
  // Children from this index on are the ones the build adds, and only those are unstaged below.
  const size_t first = object.transform_.children_.size();
  bool built = false;
  try {
    SceneBuilder(engine_).buildDeferred(object, *content);
    built = true;
  } catch (const SceneError& e) {
    // Content that fails with a SceneError is logged and not retried, since its entry is already
    // gone.
    engine_.log().warn(std::string("scene content not built: ") + e.what());
  }
  // Objects created from here on are appended again.
  insertAt_.reset();
  if (!built) return false;
  // Part of the scene now, asleep until the object's activation reaches them.
  if (!object.staged_)
    for (size_t i = first; i < object.transform_.children_.size(); ++i)
      unstage(object.transform_.children_[i]->gameObject());
  return true;
}

// Looks through the content of every deferred object, as any of them may hold a reference waiting
// on this field.
void World::forgetWaiting(const Component& component, std::string_view field) {
  for (auto& [object, content] : deferred_)
    std::erase_if(content->waiting, [&](const PendingReference& p) {
      return p.component.get() == &component && p.field == field;
    });
}

// Takes persistent objects too, unlike unloadScene.
void World::destroyAll() {
  for (Transform* r : std::vector<Transform*>(roots_)) markDestroyed(r->gameObject());
  delayed_.clear();
  flushDestroyed(-1);
}

void World::unloadScene() {
  for (Transform* r : std::vector<Transform*>(roots_)) {
    GameObject& o = r->gameObject();
    if (!o.persistent_) markDestroyed(o);
  }
  // Timers of persistent objects survive the unload; those whose target is gone or marked are
  // dropped.
  std::erase_if(delayed_, [&](const PendingDestroy& p) {
    GameObject* o = p.object.get();
    Component* c = p.component.get();
    return (!o && !c) || (o && o->destroyed_) || (c && c->destroyed_);
  });
  // A game time of -1 lies before every due time, so the surviving timers do not fire here.
  flushDestroyed(-1);
}

}  // namespace platform
