// The soldiers' and the match's counts at the ends of the int range, put there as a scene or
// the driver's set could: a kill neither wraps them nor reads past the patrol route.
#include <climits>
#include <functional>

#include "SoldierFixture.h"
#include "core/Store.h"
#include "support/Fields.h"

namespace opponents_testing {
namespace {

using testing_support::fieldOf;
using testing_support::setField;

// The match state too answers to the driver's set, as in the game.
struct SoldierCounts : SoldierWorld {
  void SetUp() override {
    engine.types().add<Vennik::GameManager>("GameManager");
    SoldierWorld::SetUp();
  }
};

TEST_F(SoldierCounts, KillsAndPatrolPositionsAtTheEndsOfTheIntRangeStayUsable) {
  const std::vector<Vec3> route{{0, 0, 0}, {10, 0, 0}, {10, 0, -10}};
  const auto kill = [](SoldierWorld& w, TerroristAI& s) { w.part(s, "Model/Hips/Torso/Head")->ApplyDamage(1, {0, 0, 1}); };
  // Standing on the route's first point, it picks the next one after StayTime.
  const auto walk = [](SoldierWorld& w, TerroristAI&) { w.seconds(0.3); };
  struct Row {
    const char* what;
    bool onTheMatch;  // the fields are the match state's, else the soldier's
    std::vector<std::pair<const char*, nlohmann::json>> values;
    std::function<void(SoldierWorld&, TerroristAI&)> act;
    std::vector<std::pair<const char*, nlohmann::json>> after;
    int storedKills;
  } rows[] = {
      {"the soldier's kill count", false, {{"deadCount", INT_MAX}}, kill, {{"deadCount", INT_MAX}}, INT_MAX},
      {"kills still needed, at the least int", true, {{"totalTarget", INT_MIN}}, kill,
       {{"totalTarget", INT_MIN}, {"gameState", "Completed"}}, 1},
      {"a patrol position at the largest int", false, {{"indexOfPosition", INT_MAX}}, walk, {{"indexOfPosition", 0}}, 0},
      {"a patrol position below the route", false, {{"indexOfPosition", -7}}, walk, {{"indexOfPosition", 0}}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prefs.deleteAll();
    TerroristAI* s = soldier({0, 0, 0}, route);
    s->_StartBehave = TerroristAI::StartBehave::WALKER;
    s->StayTime = 0.2f;
    engine.frame();
    platform::Component& c = row.onTheMatch ? static_cast<platform::Component&>(*manager) : *s;
    for (const auto& [field, value] : row.values) setField(c, field, value);
    row.act(*this, *s);
    for (const auto& [field, value] : row.after) EXPECT_EQ(fieldOf(c, field), value) << field;
    EXPECT_EQ(Vennik::Store::of(engine).get(Vennik::keys::DeadEnimies), row.storedKills);
    if (!s->gameObject().destroyed()) engine.destroy(&s->gameObject());
    manager->gameState = Vennik::GameState::Gameplay;
    engine.frame();
  }
}

}  // namespace
}  // namespace opponents_testing
