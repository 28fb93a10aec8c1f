#pragma once
// Scene and template files: JSON (comments allowed) describing object trees.
//
//   { "objects": [
//       { "name": "Player", "tag": "Player", "layer": 8, "active": true,
//         "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "PlayerMotor", "speed": 4 } ],
//         "children": [ ... ] },
//       { "template": "Soldier", "name": "Soldier 2", "position": [3, 0, 8],
//         "set": { "Body/Head": { "Damage": { "isHead": true } } } },
//       { "name": "Level 2", "active": false, "deferred": true, "children": [ ... ] } ] }
//
// A deferred object's children are read and built only when the object is first switched on
// in the hierarchy (or its content is asked for): a scene can hold content it rarely needs
// without paying for it at every load. References into such content wait until it is built.
//
// Parsing checks the shape of the file; building (SceneBuilder) checks types, fields and
// references against the registry. Both report one error naming file, object and field.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonReader.h"
#include "platform/engine/Math.h"

namespace platform {

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ComponentDesc {
  std::string type;
  bool enabled = true;
  nlohmann::json fields = nlohmann::json::object();
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0};
  Vec3 rotation{0};  // Euler degrees
  Vec3 scale{1};
  std::string templateName;  // set when instantiated from a template (its own reference scope)
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  // "deferred": the children as written, read when they are built (see SceneBuilder).
  std::shared_ptr<const nlohmann::json> deferredChildren;
  std::string file;  // where it was written, for messages
  // This object and every object below it, templates expanded (deferred children not yet).
  std::size_t objectCount = 1;
};

// What one scene may hold, templates expanded: a few bytes of templates that place ten of
// the next template make millions of objects, which no level of this game comes near.
inline constexpr std::size_t kMaxSceneObjects = 50'000;

struct SceneDesc {
  std::string name;
  std::string file;
  std::vector<ObjectDesc> objects;
};

// Loads template files ("<dir>/<Name>.json") once and shares them. Safe to use from the
// background loader.
class PrefabLibrary {
 public:
  // Templates that place templates that place templates...: past this many, a mistake.
  static constexpr size_t kMaxTemplateNesting = 16;

  explicit PrefabLibrary(std::string directory) : directory_(std::move(directory)) {}
  std::shared_ptr<const ObjectDesc> get(const std::string& name);
  const std::string& directory() const { return directory_; }
  // Whether the template has been read (a scene or another template placed it).
  bool loaded(const std::string& name);

 private:
  std::string directory_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const ObjectDesc>> cache_;
  std::vector<std::string> loading_;  // catches templates that include themselves
};

SceneDesc parseSceneFile(const std::string& file, const std::string& sceneName, PrefabLibrary& prefabs);
SceneDesc parseScene(const nlohmann::json& doc, const std::string& file, const std::string& sceneName,
                     PrefabLibrary& prefabs);
ObjectDesc parseObject(const nlohmann::json& j, const std::string& file, const std::string& parentPath,
                       PrefabLibrary& prefabs);

}  // namespace platform
