// Scene and template files: parsed and built as a load builds them, into a live world, with
// a component that has a field of every kind a file can set.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneFile.h"

namespace {

using namespace platform;

struct Part {
  std::string label;
  int count = 0;
  static void describeRecord(RecordFields<Part>& f) { f.field("label", &Part::label).field("count", &Part::count); }
};

class Everything : public Component {
 public:
  int number = 0;
  float amount = 0;
  bool flag = false;
  std::string text;
  Vec3 place{0};
  Color tint{1};
  Quat turn{1, 0, 0, 0};
  std::vector<int> numbers;
  std::vector<Part> parts;
  Ref<Everything> other;
  std::vector<Ref<GameObject>> links;
  Prefab spawn;
  // Fields with a meaning: a range, a list within a range, and two that must be in order.
  float angle = 60;
  std::vector<float> angles;
  float low = 0, high = 1;

  static void describe(TypeBuilder<Everything>& t) {
    t.field("angle", &Everything::angle, Range{1, 179}).field("angles", &Everything::angles, Range{1, 179});
    t.field("low", &Everything::low).field("high", &Everything::high).check([](const Everything& e) {
      return e.high > e.low ? std::string() : std::string("high must lie above low");
    });
    t.field("number", &Everything::number).field("amount", &Everything::amount).field("flag", &Everything::flag);
    t.field("text", &Everything::text).field("place", &Everything::place).field("tint", &Everything::tint);
    t.field("turn", &Everything::turn).field("numbers", &Everything::numbers).field("parts", &Everything::parts);
    t.field("other", &Everything::other).field("links", &Everything::links).field("spawn", &Everything::spawn);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Engine* engine = [] {
    EngineConfig cfg;
    cfg.assetDirectory = COMMANDO_FUZZ_DIR "/scene";  // its prefabs/ holds a few templates
    auto* e = new Engine(cfg);
    e->types().add<Everything>("Everything");
    return e;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const SceneDesc desc = parseScene(parseJsonText(text, "fuzz.json"), "fuzz.json", "Fuzz", engine->prefabs());
    SceneBuilder builder(*engine);
    for (GameObject* root : builder.buildScene(desc, nullptr))
      for (const Everything* e : root->getComponentsInChildren<Everything>(true)) {
        // Whatever loaded means something: in range and in order.
        if (!(e->angle >= 1 && e->angle <= 179) || !(e->high > e->low)) std::abort();
      }
    engine->frame();
  } catch (const SceneError&) {
    // The one way a bad file may end: a message naming it.
  }
  engine->world().destroyAll();
  engine->frame();
  return 0;
}
