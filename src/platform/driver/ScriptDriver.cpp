/*
 * Runs a text script against a live engine, one command per line, and answers questions about the
 * running world. run() splits each line into words and hands them to execute(), which acts through
 * the engine or a hook; print, expect, until and inspect() all get their values from query().
 * Objects are found by resolve(), which may follow references held in component fields. Errors
 * travel as exceptions up to run() or inspect(), while an unmet expectation is recorded in
 * expectFailed_ and ends the run with its own result. line_ and rawLine_ describe the line being
 * run and must be set before execute().
 */
#include "platform/driver/ScriptDriver.h"

#include <algorithm>
#include <cmath>
#include "platform/app/InputFiles.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/RunLimits.h"

namespace platform::driver {

using nlohmann::json;

namespace {

// Derives from std::runtime_error so that the std::exception handlers in run() and inspect() turn
// it into a message.
struct ScriptFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a function that returns a value or a reference, as resolve() and
// componentOf() do.
[[noreturn]] void fail(const std::string& what) { throw ScriptFailure(what); }


// The whole text must be a finite number: "12abc" parses as 12 but leaves characters over, and
// "inf" parses but is refused. The failure is raised after the try block, because the handler
// inside would swallow it.
double toNumber(const std::string& s, const char* what) {
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  fail(std::string(what) + ": expected a number, got \"" + s + "\"");
}

// A count or duration within the run limits; anything else is the line's error.
double bounded(const std::string& s, const char* what, double lo, double hi, bool whole = false) {
  if (const auto v = limits::number(s, lo, hi, whole)) return *v;
  std::ostringstream range;
  range << what << ": expected " << (whole ? "a whole number" : "a number") << " from " << lo << " to " << hi
        << ", got \"" << s << "\"";
  fail(range.str());
}

// The most of a script's error message that reaches the terminal.
constexpr size_t kMaxEchoedBytes = 400;

// References that lead to references: past this many hops the script has a mistake.
constexpr size_t kMaxReferenceHops = 32;

// Takes the newest path off the chain on every way out of resolve(), exceptions included. Without
// it a failed lookup would leave its path behind, and the next use of that path would be reported
// as a cycle.
struct Resolving {
  std::vector<std::string>& chain;
  ~Resolving() { chain.pop_back(); }
};

// The count includes the command word itself, so "load SCENE" needs 2.
void need(const std::vector<std::string>& args, size_t count, const char* usage) {
  if (args.size() != count) fail(std::string("usage: ") + usage);
}

// Resolves references in `set` values against live objects.
class LiveContext final : public LoadContext {
 public:
  explicit LiveContext(const ScriptDriver& d, Engine& e) : driver_(d), engine_(e) {}
  // Nothing is deferred here: the path is looked up at once among the objects that exist now. A
  // path that cannot be resolved throws ScriptFailure, which the FieldError handlers of the set
  // command let through, so it is not retried as plain text.
  void deferReference(const std::string& path, std::function<bool(GameObject*)> assign) override {
    if (!assign(&driver_.resolve(path))) throw FieldError("\"" + path + "\" has no component of the field's type");
  }
  Prefab prefab(const std::string& name) override { return Prefab{name, engine_.prefabs().get(name)}; }

 private:
  const ScriptDriver& driver_;
  Engine& engine_;
};

}  // namespace

// The two streams are kept by reference and must outlive the driver. Results go to out as JSON
// lines, error messages to err as text.
ScriptDriver::ScriptDriver(Engine& engine, DriverHooks hooks, std::ostream& out, std::ostream& err)
    : engine_(engine), hooks_(std::move(hooks)), out_(out), err_(err) {}

// Quotes group characters and are dropped, and quoted text joins whatever touches it: a"b c"d is
// the single word ab cd. There is no escape character. An unquoted # ends the line even inside a
// word, so "tap Menu#1" yields tap and Menu.
std::vector<std::string> ScriptDriver::tokenize(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuotes = false, have = false;
  for (char ch : line) {
    if (inQuotes) {
      if (ch == '"')
        inQuotes = false;
      else
        cur += ch;
    } else if (ch == '"') {
      // Marking a word as begun at the opening quote lets "" stand for an empty argument instead
      // of vanishing.
      inQuotes = have = true;
    } else if (ch == '#') {
      break;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += ch;
      have = true;
    }
  }
  if (inQuotes) fail("unclosed double quote");
  if (have) out.push_back(cur);
  return out;
}

// A file that cannot be read counts as a script error, and no command has run by then.
ScriptDriver::Result ScriptDriver::runFile(const std::string& file) {
  std::string text;
  try {
    text = app::readInputFile(file, app::files::kScript);
  } catch (const app::InputFileError& e) {
    err_ << e.what() << "\n";
    return ScriptError;
  }
  return run(text, file);
}

// Stops at the first line that fails. Blank and comment lines are counted too, so the reported
// number matches the line in the file.
ScriptDriver::Result ScriptDriver::run(const std::string& script, const std::string& name) {
  std::istringstream in(script);
  line_ = 0;
  for (std::string text; std::getline(in, text);) {
    ++line_;
    try {
      // Kept before splitting because tokenize() drops quotes and spacing, which expectedValue()
      // needs to see.
      rawLine_ = text;
      // A script is text: a name or a key of broken UTF-8 would end up stored or echoed.
      if (!format::validUtf8(text)) fail("the line is not valid UTF-8");
      const auto args = tokenize(text);
      if (args.empty()) continue;
      execute(args);
      // execute() has already reported the mismatch, so nothing more is printed here.
      if (expectFailed_) return ExpectFailed;
    } catch (const Quit&) {
      // The quit command is a normal end of the script: the lines after it are not run.
      return Passed;
    } catch (const std::exception& e) {
      // Whatever the line held, the message echoes a bounded part of it.
      err_ << name << ": line " << line_ << ": " << format::excerpt(e.what(), kMaxEchoedBytes) << "\n";
      return ScriptError;
    }
  }
  return Passed;
}

// Takes the same questions as the print command. A failure comes back as data under "error"
// instead of being thrown, and line_ and the output streams are not touched.
json ScriptDriver::inspect(const std::string& what) {
  try {
    if (!format::validUtf8(what)) fail("the question is not valid UTF-8");
    const auto args = tokenize(what);
    return {{"value", query(args)}};
  } catch (const std::exception& e) {
    return {{"error", format::excerpt(e.what(), kMaxEchoedBytes)}};
  }
}

// The value reached from a component by "field", "field[i]", "field[i].sub" and so on.
json ScriptDriver::fieldPathValue(const Component& c, const std::string& steps, const std::string& path) {
  // For "slots[1].name" the field is "slots" and end is 5, where the walk below starts; without
  // further steps end is npos and the whole text is the field name.
  const size_t end = steps.find_first_of(".[");
  const std::string field = steps.substr(0, end);
  const FieldInfo* f = c.type()->findField(field);
  if (!f) fail(c.typeName() + " has no field \"" + field + "\"");
  // From here on the steps walk a JSON copy of the field, so nothing they do can change the
  // component.
  json value = f->write(c);
  std::string where = c.typeName() + "." + field;
  for (size_t at = end; at != std::string::npos && at < steps.size();) {
    if (steps[at] == '[') {
      const size_t close = steps.find(']', at);
      if (close == std::string::npos) fail("bad index in \"" + path + "\"");
      // The upper bound keeps the index exactly representable as a double and harmless to cast;
      // the real length is checked separately below.
      const double i = bounded(steps.substr(at + 1, close - at - 1), "index", 0, 1e9, true);
      if (!value.is_array()) fail(where + " is not a list");
      if (i >= static_cast<double>(value.size())) fail(path + ": index out of range");
      // The element lives inside value, so it is copied out before value is overwritten.
      // Parentheses matter: braces could wrap the element in a new array.
      value = json(value[static_cast<size_t>(i)]);
      where += steps.substr(at, close - at + 1);
      at = close + 1;
    } else if (steps[at] == '.') {
      const size_t next = steps.find_first_of(".[", at + 1);
      const std::string name = steps.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      // Catches a doubled or trailing dot, as in "slots..name" or "slots.".
      if (name.empty()) fail("bad path \"" + path + "\"");
      if (!value.is_object()) fail(where + " is not a record");
      if (!value.contains(name)) fail(where + " has no field \"" + name + "\"");
      value = json(value[name]);
      where += "." + name;
      at = next;
    } else {
      fail("bad path \"" + path + "\"");
    }
  }
  return value;
}

// Tries the readings of a path from strict to loose: a reference starting with @, a path from a
// scene root, a path below a uniquely named object, then a bare name anywhere. A looser reading is
// tried only when the stricter one found nothing, and an ambiguous result is an error, never a
// pick.
GameObject& ScriptDriver::resolve(const std::string& path) const {
  World& world = engine_.world();
  if (path.empty()) fail("empty object path");
  // resolving_ holds the paths now being followed. If a field of A holds "@B.target" and that
  // field of B holds "@A.target", the third step finds "@A.target" already on the chain and fails.
  if (std::find(resolving_.begin(), resolving_.end(), path) != resolving_.end()) {
    std::string cycle;
    for (const std::string& p : resolving_) cycle += p + " -> ";
    fail("reference cycle: " + cycle + path);
  }
  // Checked before the push, so 32 paths may be on the chain and the next one fails.
  if (resolving_.size() >= kMaxReferenceHops)
    fail("\"" + resolving_.front() + "\" leads through more than " + std::to_string(kMaxReferenceHops) + " references");
  resolving_.push_back(path);
  // Created only after the push, so that the pop has a matching entry; the failures above leave
  // the chain as it was.
  const Resolving unwind{resolving_};
  if (path[0] == '@') {
    // @Type, @Type.field, and steps into the field's value: [i] into a list, .name into a
    // record (@Type.field[i].sub).
    const std::string spec = path.substr(1);
    // For "@Gun.slots[1].target" the type is "Gun" and the steps passed on are "slots[1].target".
    const size_t dot = spec.find_first_of(".[");
    const std::string type = spec.substr(0, dot);
    Component* found = nullptr;
    // With several matches the first in the world's component order wins; unlike names, types are
    // not checked for ambiguity.
    for (Component* c : world.components())
      if (!c->destroyed() && c->gameObject().activeInHierarchy() && c->type() && c->type()->is(type)) {
        found = c;
        break;
      }
    if (!found) fail("no active object carries " + type);
    if (dot == std::string::npos) return found->gameObject();
    if (spec[dot] != '.') fail("bad path \"" + path + "\": a field name comes first");
    json value = fieldPathValue(*found, spec.substr(dot + 1), path);
    if (!value.is_string()) fail(path + " is empty");
    // The text found may itself be a reference. This call's own entry stays on the chain
    // meanwhile, which is how cycles and long chains are noticed.
    return resolve(value.get<std::string>());
  }
  // A path from a scene root, the survivors of scene loads included; inactive ones too.
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  std::vector<GameObject*> hits;
  // Several roots may share a name, so all are searched; each adds at most one hit, and two hits
  // make the path ambiguous.
  for (GameObject* r : world.rootObjects()) {
    if (r->name() != first) continue;
    if (slash == std::string::npos) {
      hits.push_back(r);
    } else if (Transform* t = r->transform().find(path.substr(slash + 1))) {
      hits.push_back(&t->gameObject());
    }
  }
  if (hits.size() == 1) return *hits[0];
  if (hits.empty() && slash != std::string::npos) {
    // Below a uniquely named object that is no root (a player a rig or a horse holds).
    std::vector<Transform*> roots;
    for (GameObject* r : world.rootObjects()) roots.push_back(&r->transform());
    if (Transform* t = findBelowUniqueName(roots, path, false)) return t->gameObject();
  }
  if (hits.empty() && slash == std::string::npos) {
    // A bare name, when exactly one object anywhere has it.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      // Collects every object of that name, inactive ones included, so that a second one makes the
      // name ambiguous instead of the first being taken.
      if (o.name() == path) hits.push_back(&o);
      for (Transform* c : o.transform().children())
        if (!c->gameObject().destroyed()) walk(c->gameObject());
    };
    for (GameObject* r : world.rootObjects()) walk(*r);
    if (hits.size() == 1) return *hits[0];
  }
  if (hits.empty()) fail("no object at \"" + path + "\"");
  fail("\"" + path + "\" names " + std::to_string(hits.size()) + " objects");
}

// Returns the first living component that is of the type; whether the object is active does not
// matter here.
Component& ScriptDriver::componentOf(GameObject& object, const std::string& type) const {
  for (auto& c : object.components())
    if (!c->destroyed() && c->type() && c->type()->is(type)) return *c;
  fail(object.path() + " has no " + type);
}

void ScriptDriver::waitRealSeconds(double seconds) { engine_.runSeconds(seconds); }

// Returns only once the scene has reported its start, so the next script line already sees it
// running.
void ScriptDriver::loadScene(const std::string& scene) {
  SceneManager& scenes = engine_.scenes();
  const int index = scenes.resolve(scene);
  if (index < 0) fail("no scene \"" + scene + "\" in the build list");
  bool started = false;
  // Listening begins before the load so that the start event cannot be missed; starts of other
  // scenes are ignored by their index.
  engine_.events().addSink("scene", [&started, index](const json& e) {
    if (e["index"] == index) started = true;
  });
  scenes.load(index);
  // A scene starts in the frame after it is loaded; a broken one never does.
  for (int i = 0; i < 10 && !started; ++i) engine_.frame();
  // The sink refers to the local variable started, so it has to be removed before this function
  // returns or fails.
  engine_.events().popSink();
  if (!started) fail("scene \"" + scene + "\" did not start (see the warnings above)");
}

// For a line ending in == "big boss" # note the result is "big boss" with its quotes, which
// matches() then reads as a JSON string. A # counts as a comment only after a blank, so Yard#2
// stays whole.
std::string ScriptDriver::expectedValue(const std::string& line) {
  // The value is the raw text after "==", read as JSON when it is JSON ("big boss", 15,
  // [1, 2, 3], {"index": 1}) and as a plain word otherwise (Yard/Gate).
  bool inQuotes = false;
  size_t eq = std::string::npos, end = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') inQuotes = !inQuotes;
    if (inQuotes) continue;
    // Only the first == outside quotes separates question from value; a later one belongs to the
    // value.
    if (eq == std::string::npos && line.compare(i, 2, "==") == 0) eq = i, ++i;
    else if (line[i] == '#' && eq != std::string::npos && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      end = i;
      break;
    }
  }
  std::string v = line.substr(eq + 2, end - eq - 2);
  const size_t b = v.find_first_not_of(" \t\r"), e = v.find_last_not_of(" \t\r");
  v = b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
  return v;
}

// Compares by kind: numbers with a tolerance, text literally, lists element by element, and
// anything else by exact equality, so numbers inside a record get no tolerance.
bool ScriptDriver::matches(const json& got, const std::string& expected) {
  json want;
  try {
    want = json::parse(expected);
  } catch (const json::parse_error&) {
    want = expected;
  }
  if (got.is_number() && want.is_number()) {
    const double a = got.get<double>(), b = want.get<double>();
    if (got.is_number_integer() && want.is_number_integer()) return a == b;
    // The tolerance is absolute up to 1 and relative above it: an expected 0.5 accepts a
    // difference of 0.0001, an expected 2000.0 one of 0.2.
    return std::abs(a - b) <= 1e-4 * std::max(1.0, std::abs(b));
  }
  // A text field holding 15 should match an unquoted 15 although that parses as a number, so the
  // raw text is compared.
  if (got.is_string() && !want.is_string()) return got.get<std::string>() == expected;
  if (got.is_array() && want.is_array() && got.size() == want.size()) {
    // Each expected element is turned back into text and compared recursively, which gives list
    // elements the same tolerance: [1.00001, 2] matches [1, 2].
    for (size_t i = 0; i < got.size(); ++i)
      if (!matches(got[i], want[i].dump())) return false;
    return true;
  }
  return got == want;
}

// Everything after the first dot is looked up as one field name; steps into lists and records are
// not followed as they are in fieldPathValue(). The returned pointers are for immediate use, as
// the component may be destroyed in a later frame.
std::pair<Component*, const FieldInfo*> ScriptDriver::fieldOf(const std::string& path,
                                                             const std::string& typeDotField) const {
  GameObject& o = resolve(path);
  const size_t dot = typeDotField.find('.');
  if (dot == std::string::npos) fail("write the field as TYPE.FIELD");
  Component& c = componentOf(o, typeDotField.substr(0, dot));
  const FieldInfo* f = c.type()->findField(typeDotField.substr(dot + 1));
  if (!f) fail(typeDotField.substr(0, dot) + " has no field \"" + typeDotField.substr(dot + 1) + "\"");
  return {&c, f};
}

// The first word picks the question and the rest are its arguments; an unknown question or a wrong
// number of words fails instead of giving null.
json ScriptDriver::query(const std::vector<std::string>& w) {
  if (w.empty()) fail("what to print?");
  const std::string& what = w[0];
  auto arg = [&](const char* usage) -> const std::string& {
    if (w.size() != 2) fail(std::string("usage: ") + usage);
    return w[1];
  };
  const Time& t = engine_.time();
  if (what == "scene") {
    // With no active scene the answer is null, which a script can test with == null.
    if (engine_.scenes().activeIndex() < 0) return nullptr;
    return {{"index", engine_.scenes().activeIndex()}, {"name", engine_.scenes().activeName()}};
  }
  if (what == "time") return detail::floatJson(static_cast<float>(t.time));
  if (what == "realtime") return detail::floatJson(static_cast<float>(t.realtimeSinceStartup));
  if (what == "timescale") return detail::floatJson(t.timeScale);
  if (what == "text") {
    GameObject& o = resolve(arg("text PATH"));
    Component& c = componentOf(o, "Text");
    return c.type()->findField("text")->write(c);
  }
  if (what == "active") return resolve(arg("active PATH")).activeInHierarchy();
  if (what == "rect") {
    GameObject& o = resolve(arg("rect PATH"));
    if (!hooks_.rect) fail("widgets' places are not available in this run");
    return hooks_.rect(o);
  }
  if (what == "screen") {
    if (!hooks_.screen) fail("the screen is not available in this run");
    return hooks_.screen();
  }
  if (what == "sight") {
    if (w.size() != 1) fail("usage: sight");
    if (!hooks_.sight) fail("the view is not available in this run");
    return hooks_.sight();
  }
  if (what == "tag") return resolve(arg("tag PATH")).tag();
  if (what == "position") {
    const Vec3 p = resolve(arg("position PATH")).transform().position();
    return json::array({detail::floatJson(p.x), detail::floatJson(p.y), detail::floatJson(p.z)});
  }
  if (what == "name") return resolve(arg("name PATH")).name();
  if (what == "children") {
    json names = json::array();
    for (Transform* c : resolve(arg("children PATH")).transform().children())
      if (!c->gameObject().destroyed()) names.push_back(c->gameObject().name());
    return names;
  }
  if (what == "field") {
    // TYPE.FIELD, and on into its lists and records: TYPE.FIELD[i].sub
    if (w.size() != 3) fail("usage: field PATH TYPE.FIELD");
    const size_t dot = w[2].find('.');
    if (dot == std::string::npos) fail("write the field as TYPE.FIELD");
    // The type goes to componentOf(), the rest to fieldPathValue() as steps, and the full text
    // along with it for error messages.
    return fieldPathValue(componentOf(resolve(w[1]), w[2].substr(0, dot)), w[2].substr(dot + 1), w[2]);
  }
  if (what == "prefs") {
    if (!hooks_.prefsGet) fail("stored settings are not available");
    return hooks_.prefsGet(arg("prefs KEY"));
  }
  // All three share one search over active objects. When nothing matches, count gives 0, paths an
  // empty list and path null. An object carrying two matching components is counted and listed
  // twice.
  if (what == "count" || what == "path" || what == "paths") {
    const std::string& type = arg("count|path|paths TYPE");
    int count = 0;
    json paths = json::array();
    for (Component* c : engine_.world().components())
      if (!c->destroyed() && c->gameObject().activeInHierarchy() && c->type() && c->type()->is(type)) {
        ++count;
        paths.push_back(c->gameObject().path());
      }
    if (what == "count") return count;
    if (what == "paths") return paths;
    return paths.empty() ? json() : paths[0];
  }
  if (what == "tagged" || what == "tagpaths") {
    auto objects = engine_.world().findGameObjectsWithTag(arg("tagged|tagpaths TAG"));
    if (what == "tagged") return objects.size();
    json paths = json::array();
    for (GameObject* o : objects) paths.push_back(o->path());
    return paths;
  }
  fail("cannot print \"" + what + "\"");
}

// Expects at least one word, which run() ensures by skipping empty lines. Each branch checks its
// word count before it acts, so a mistyped line changes nothing.
void ScriptDriver::execute(const std::vector<std::string>& a) {
  const std::string& cmd = a[0];
  // Calling an empty std::function would throw an error that tells the script's author nothing, so
  // the missing ability is named here instead.
  auto hook = [&](const auto& fn, const char* name) -> const auto& {
    if (!fn) fail(std::string(name) + " is not available in this run");
    return fn;
  };
  auto check = [](const std::string& error) {
    if (!error.empty()) fail(error);
  };

  if (cmd == "prefs.clear") {
    need(a, 1, "prefs.clear");
    hook(hooks_.prefsClear, "stored settings")();
  } else if (cmd == "prefs.set") {
    need(a, 4, "prefs.set KEY int|float|string VALUE");
    check(hook(hooks_.prefsSet, "stored settings")(a[1], a[2], a[3]));
  } else if (cmd == "load") {
    need(a, 2, "load SCENE");
    loadScene(a[1]);
  } else if (cmd == "wait") {
    need(a, 2, "wait SECONDS");
    waitRealSeconds(bounded(a[1], "wait", 0, limits::kMaxRunSeconds));
  } else if (cmd == "frames") {
    need(a, 2, "frames N");
    engine_.runFrames(static_cast<int>(bounded(a[1], "frames", 0, limits::kMaxRunFrames, true)));
  } else if (cmd == "fps") {
    need(a, 2, "fps N");
    const double fps = bounded(a[1], "fps", limits::kMinFps, limits::kMaxFps);
    // Only a run on a virtual clock can change its frame rate; otherwise the pointer is null and
    // the line fails.
    VirtualClock* clock = engine_.virtualClock();
    if (!clock) fail("fps: only a headless run has a virtual clock");
    clock->setFps(fps);
  } else if (cmd == "tap" || cmd == "press" || cmd == "release") {
    need(a, 2, "tap|press|release PATH");
    GameObject& o = resolve(a[1]);
    const auto& fn = cmd == "tap" ? hooks_.tap : cmd == "press" ? hooks_.press : hooks_.release;
    check(hook(fn, "touching widgets")(o));
  } else if (cmd == "joystick") {
    need(a, 3, "joystick X Y");
    // The stick's axes end at its rim.
    const auto x = static_cast<float>(bounded(a[1], "joystick X", -1, 1));
    const auto y = static_cast<float>(bounded(a[2], "joystick Y", -1, 1));
    check(hook(hooks_.joystick, "the joystick")(x, y));
  } else if (cmd == "look") {
    need(a, 3, "look YAW PITCH");
    const auto yaw = static_cast<float>(bounded(a[1], "look YAW", -limits::kMaxTurnDegrees, limits::kMaxTurnDegrees));
    const auto pitch = static_cast<float>(bounded(a[2], "look PITCH", -limits::kMaxTurnDegrees, limits::kMaxTurnDegrees));
    check(hook(hooks_.look, "looking")(yaw, pitch));
  } else if (cmd == "aim") {
    need(a, 2, "aim PATH");
    check(hook(hooks_.aim, "aiming")(resolve(a[1])));
  } else if (cmd == "call") {
    if (a.size() < 3 || a.size() > 4) fail("usage: call PATH TYPE.OPERATION [ARG]");
    GameObject& o = resolve(a[1]);
    const size_t dot = a[2].find('.');
    if (dot == std::string::npos) fail("call: write TYPE.OPERATION");
    Component& c = componentOf(o, a[2].substr(0, dot));
    const std::string opName = a[2].substr(dot + 1);
    // The argument is passed as a JSON string even when it looks like a number; without one the
    // value is null.
    const json arg = a.size() == 4 ? json(a[3]) : json();
    // Operations are looked up before routines, so an operation hides a routine of the same name.
    if (const OperationInfo* op = c.type()->findOperation(opName)) {
      if (op->parameter.empty() && a.size() == 4) fail(opName + " takes no argument");
      if (!op->parameter.empty() && a.size() != 4) fail(opName + " takes one " + op->parameter + " argument");
      try {
        op->call(c, arg);
      } catch (const FieldError& e) {
        fail(opName + ": " + e.what());
      }
    } else if (const RoutineInfo* r = c.type()->findRoutine(opName)) {
      try {
        engine_.scheduler().start(c, r->start(c, arg), opName);
      } catch (const FieldError& e) {
        fail(opName + ": " + e.what());
      }
    } else {
      fail(a[2].substr(0, dot) + " has no operation \"" + opName + "\"");
    }
  } else if (cmd == "set") {
    need(a, 4, "set PATH TYPE.FIELD VALUE");
    auto [cp, f] = fieldOf(a[1], a[2]);
    Component& c = *cp;
    LiveContext ctx(*this, engine_);
    // Taken before the write so that the old value can be put back if the new one does not fit the
    // component's other fields.
    const json before = f->write(c);
    json value;
    try {
      // JSON comes first so that 5, true and [1, 2] arrive typed; text that does not parse is used
      // as a plain string.
      value = json::parse(a[3]);
    } catch (const json::parse_error&) {
      value = a[3];
    }
    try {
      f->read(c, value, ctx);
    } catch (const FieldError& first) {
      // A value that is already a string has no second reading left, so the first error is final.
      // Otherwise the raw text is tried: quotes are gone by now, so a text field set to "5" first
      // refuses the number 5 and then accepts the string.
      if (value.is_string()) fail(a[2] + ": " + first.what());
      try {
        f->read(c, json(a[3]), ctx);  // a text that happened to read as JSON
      } catch (const FieldError&) {
        fail(a[2] + ": " + first.what());
      }
    }
    // A value can be valid for its field and still clash with others, so the component as a whole
    // is checked after the write.
    if (const std::string problem = c.type()->problem(c); !problem.empty()) {
      PlainContext plain;
      try {
        f->read(c, before, plain);  // the component keeps values that make sense together
      } catch (const FieldError&) {
      }
      fail(a[2] + ": " + problem);
    }
    // The old value's references into levels not built yet must not be filled in later.
    if (c.type()) engine_.world().forgetWaiting(c, c.type()->name + "." + f->name);
  } else if (cmd == "print") {
    const std::vector<std::string> what(a.begin() + 1, a.end());
    std::string label;
    for (auto& s : what) label += (label.empty() ? "" : " ") + s;
    // The question is answered while the record is being built, so one that fails prints no
    // partial line and becomes the script's error.
    json lineOut = {{"line", line_}, {"what", label}, {"value", query(what)},
                    {"time", detail::floatJson(static_cast<float>(engine_.time().time))},
                    {"realtime", detail::floatJson(static_cast<float>(engine_.time().realtimeSinceStartup))}};
    out_ << jsonLine(lineOut) << "\n" << std::flush;
  } else if (cmd == "expect" || cmd == "until") {
    // WHAT == VALUE, or a number against a bound: WHAT < NUMBER, WHAT > NUMBER. "until
    // SECONDS ..." runs frames until it holds, for at most SECONDS of real time (what happens
    // outside the game, in a window, takes its time), then checks as expect does.
    const bool waits = cmd == "until";
    const char* usage = waits ? "usage: until SECONDS WHAT == VALUE (or < NUMBER, > NUMBER)"
                              : "usage: expect WHAT == VALUE (or < NUMBER, > NUMBER)";
    // Keeps the step past SECONDS below from running beyond the end of a lone "until".
    if (waits && a.size() < 2) fail(usage);
    const auto from = a.begin() + (waits ? 2 : 1);
    // In "until 5 count Enemy < 3" the question is count Enemy, the operator < and the bound 3.
    auto eq = std::find_if(from, a.end(), [](const std::string& s) { return s == "==" || s == "<" || s == ">"; });
    if (eq == a.end() || eq + 1 == a.end() || eq == from) fail(usage);
    const std::string op = *eq;
    const std::vector<std::string> what(from, eq);
    if (op != "==" && eq + 2 != a.end()) fail("usage: expect WHAT " + op + " NUMBER");
    const std::string expected = op == "==" ? expectedValue(rawLine_) : *(eq + 1);
    // Parsed before any frame runs, so a bad bound fails at once and not after the wait.
    const double bound = op == "==" ? 0.0 : toNumber(expected, "NUMBER");
    auto holds = [&](const json& got) {
      // Comparing something that is no number with < or > is a script error, not an unmet
      // expectation, and it also ends an until in progress.
      if (op != "==" && !got.is_number()) fail(jsonLine(got) + " is not a number to compare with " + op);
      return op == "==" ? matches(got, expected) : op == "<" ? got.get<double>() < bound : got.get<double>() > bound;
    };
    json got = query(what);
    if (waits) {
      const double until = engine_.time().realtimeSinceStartup + bounded(a[1], "until", 0, limits::kMaxRunSeconds);
      // The condition is tested before each frame, so one that already holds costs no frames, and
      // a limit of 0 makes until behave like expect. A requested quit also ends the wait.
      while (!holds(got) && engine_.time().realtimeSinceStartup < until && !engine_.quitRequested()) {
        engine_.frame();
        // Asked afresh each frame, so the path may lead to a different object than before; if it
        // leads to none, the line fails at once instead of waiting on.
        got = query(what);
      }
    }
    const bool ok = holds(got);
    // Nothing is thrown here: both reports are written first, and run() stops after this line
    // because of expectFailed_.
    if (!ok) {
      std::string label;
      for (auto& s : what) label += (label.empty() ? "" : " ") + s;
      json lineOut = {{"line", line_}, {"what", label}, {"value", got}, {"expected", expected},
                      {"time", detail::floatJson(static_cast<float>(engine_.time().time))},
                      {"realtime", detail::floatJson(static_cast<float>(engine_.time().realtimeSinceStartup))}};
      out_ << jsonLine(lineOut) << "\n" << std::flush;
      err_ << "line " << line_ << ": expected " << label << " " << op << " " << expected << ", got " << jsonLine(got) << "\n";
      expectFailed_ = true;
    }
  } else if (cmd == "ads") {
    need(a, 4, "ads NETWORK KEY VALUE");
    check(hook(hooks_.ads, "the ad sandbox")(a[1], a[2], a[3]));
  } else if (cmd == "screenshot") {
    need(a, 2, "screenshot FILE");
    check(hook(hooks_.screenshot, "rendering")(a[1]));
  } else if (cmd == "quit") {
    need(a, 1, "quit");
    // The event goes out before the engine is told to stop; the throw then leaves the command and
    // ends the script in run().
    engine_.events().emit("quit");
    engine_.requestQuit();
    throw Quit{};
  } else {
    fail("unknown command \"" + cmd + "\"");
  }
}

}  // namespace platform::driver
