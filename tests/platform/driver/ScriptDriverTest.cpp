/*
 * Runs short scripts through a ScriptDriver against a small scene, then checks the exit code, the
 * JSON lines in one stream and the messages in the other. The fixture writes the scene file and
 * builds the engine before each test, but a script has to load Yard before it can name an object
 * in it. Each run makes a new driver on the same engine, so the loaded scene and its field values
 * carry over to the next run. The exit codes tell outcomes apart: 0 for success, 1 for an expect
 * that does not hold, 2 for a line that cannot be carried out.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/driver/ScriptDriver.h"
#include "support/Probe.h"
#include "support/TempDir.h"

using namespace platform;
using platform::driver::ScriptDriver;
using testing_support::Probe;

namespace {

// A record in a list, reached by the driver as @Holder.posts[i].door.
struct Post {
  std::string label;
  Ref<GameObject> door;
  std::vector<Ref<GameObject>> keys;
  // The names given here serve both as keys in the scene's JSON and as steps in a path. A name not
  // listed, such as window, is refused with "has no field".
  static void describeRecord(RecordFields<Post>& f) {
    f.field("label", &Post::label).field("door", &Post::door).field("keys", &Post::keys);
  }
};

// The component the scripts read, set and call. It offers each shape a path can lead through: a
// single reference, a list of references, a list of records, a vector and plain numbers. Its
// starting values satisfy its own ranges and check, and some tests rely on them, such as fov 60
// and farClip 100.
class Holder : public Component {
 public:
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> spots;
  std::vector<Post> posts;
  Vec3 aim{0};
  bool armed = false;
  float fov = 60, nearClip = 0.3f, farClip = 100;
  void Arm(bool on) { armed = on; }
  void Point(Vec3 v) { aim = v; }
  static void describe(TypeBuilder<Holder>& t) {
    t.field("target", &Holder::target).field("spots", &Holder::spots).field("aim", &Holder::aim);
    t.field("posts", &Holder::posts);
    t.field("armed", &Holder::armed).op("Arm", &Holder::Arm).op("Point", &Holder::Point);
    t.field("fov", &Holder::fov, Range{1, 179}).field("nearClip", &Holder::nearClip, Range{1e-4, 1e5});
    // A rule across two fields, which a range on one field cannot express. An empty string accepts
    // the values and any other text is the reason for refusing them. With nearClip at 0.3, a
    // farClip of 0.2 lies inside its own range yet is refused here; equal values are refused too.
    t.field("farClip", &Holder::farClip, Range{1e-3, 1e7}).check([](const Holder& h) {
      return h.farClip > h.nearClip ? std::string() : std::string("farClip must lie beyond nearClip");
    });
  }
};

struct DriverTest : ::testing::Test {
  // Declared before the engine and so destroyed after it: the directory object outlives the engine
  // that was given its path.
  testing_support::TempDir dir;
  std::unique_ptr<Engine> engine;
  // Both streams gather text over all runs of a test. A test that looks for a message after each
  // of several runs has to clear err in between, or an earlier message could satisfy the search.
  std::ostringstream out, err;
  std::vector<std::string> tapped;

  void SetUp() override {
    // Gate and Shed share a tag but only Gate is active, so a count by tag shows whether inactive
    // objects are included. Lamp sits under the inactive Shed, and the front post has no keys,
    // which leaves that list empty.
    dir.write("scenes/Yard.json", R"({ "objects": [
      { "name": "Yard", "children": [
        { "name": "Gate", "tag": "Door", "position": [4, 0, -2.5] },
        { "name": "Shed", "active": false, "tag": "Door", "children": [ { "name": "Lamp" } ] },
        { "name": "Boss", "components": [ { "type": "Holder", "target": "Yard/Gate",
            "spots": [ "Yard/Shed", "Yard/Gate" ],
            "posts": [ { "label": "front", "door": "Yard/Gate" },
                       { "label": "back", "door": "Yard/Shed/Lamp", "keys": [ "Yard/Gate", "Yard/Shed" ] } ] }, { "type": "Probe", "label": "boss" } ] } ] } ] })");
    EngineConfig cfg;
    cfg.assetDirectory = dir.str();
    engine = std::make_unique<Engine>(cfg);
    // Both types are added before any script can load the scene, because its Boss object names
    // them.
    engine->types().add<Holder>("Holder");
    engine->types().add<Probe>("Probe");
    engine->scenes().setBuildList({{"Yard", "Yard.json"}});
  }
  int run(const std::string& script) {
    driver::DriverHooks hooks;
    // An empty result means the tap was done; any other text becomes the driver's error for that
    // line. Only a tap that gets past the active check is recorded. No other hook is filled in, so
    // in these runs a well-formed joystick command reports that the joystick is not available.
    hooks.tap = [this](GameObject& o) -> std::string {
      if (!o.activeInHierarchy()) return o.path() + " is inactive";
      tapped.push_back(o.path());
      return "";
    };
    ScriptDriver d(*engine, hooks, out, err);
    return d.run(script);
  }
  // Parses everything printed so far, one JSON value to a line, including the output of earlier
  // runs in the same test. A line that is not JSON makes the parse throw and fails the test.
  std::vector<nlohmann::json> printed() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
  }
};

TEST_F(DriverTest, Tokenizer) {
  EXPECT_EQ(ScriptDriver::tokenize(R"(expect text "Top Bar/Title" == "Level 1"  # note)"),
            (std::vector<std::string>{"expect", "text", "Top Bar/Title", "==", "Level 1"}));
  // An empty pair of quotes has to stay a token of its own, or a script could not set a text field
  // to nothing.
  EXPECT_EQ(ScriptDriver::tokenize(R"(set X T.f "")"), (std::vector<std::string>{"set", "X", "T.f", ""}));
  EXPECT_TRUE(ScriptDriver::tokenize("   # only a comment").empty());
}

TEST_F(DriverTest, PathsOfEveryForm) {
  ASSERT_EQ(run(R"(load Yard
print name Yard/Shed/Lamp
print name Lamp
print name @Holder
print name @Holder.target
print name @Holder.spots[0]
print active Yard/Shed
print field Boss Holder.spots
print tagged Door
print tagpaths Door
)"), 0) << err.str();
  const auto lines = printed();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0]["value"], "Lamp") << "inactive objects are reached";
  EXPECT_EQ(lines[1]["value"], "Lamp") << "a unique bare name";
  EXPECT_EQ(lines[2]["value"], "Boss");
  EXPECT_EQ(lines[3]["value"], "Gate");
  EXPECT_EQ(lines[4]["value"], "Shed");
  EXPECT_EQ(lines[5]["value"], false);
  // References print as the full paths of their objects, in list order.
  EXPECT_EQ(lines[6]["value"], nlohmann::json::parse(R"(["Yard/Shed", "Yard/Gate"])"));
  EXPECT_EQ(lines[7]["value"], 1) << "tagged counts active objects only";
  EXPECT_EQ(lines[8]["value"], nlohmann::json::parse(R"(["Yard/Gate"])"));
  EXPECT_EQ(lines[0]["line"], 2);
  EXPECT_TRUE(lines[0].contains("time") && lines[0].contains("realtime"));
}

TEST_F(DriverTest, PathsIntoRecordsOfAList) {
  ASSERT_EQ(run(R"(load Yard
print name @Holder.posts[0].door
print name @Holder.posts[1].door
print name @Holder.posts[1].keys[1]
tap @Holder.posts[0].door
)"), 0) << err.str();
  const auto lines = printed();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["value"], "Gate");
  EXPECT_EQ(lines[1]["value"], "Lamp");
  EXPECT_EQ(lines[2]["value"], "Shed");
  // The hook receives the object the path led to, so the record holds its scene path and not the @
  // form.
  EXPECT_EQ(tapped, (std::vector<std::string>{"Yard/Gate"}));

  // Each path breaks at a different step, and the message names how far it got. A label is text,
  // so "front" is taken as a path to look up and no such object exists. For posts[0].keys[0] the
  // list is there but empty.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"@Holder.posts[2].door", "index out of range"},
      {"@Holder.posts[0].window", "Holder.posts[0] has no field \"window\""},
      {"@Holder.posts[0].label", "no object at \"front\""},
      {"@Holder.posts[0].door.x", "Holder.posts[0].door is not a record"},
      {"@Holder.posts[0].keys[0]", "Holder.posts[0].keys[0]: index out of range"},
      {"@Holder.target[0]", "Holder.target is not a list"},
      {"@Holder.posts[-1].door", "index: expected a whole number"},
      {"@Holder[0]", "a field name comes first"},
      {"@Holder.posts[1", "bad index"},
      {"@Holder.posts..door", "bad path"},
  };
  for (const auto& [path, message] : bad) {
    SCOPED_TRACE(path);
    err.str("");
    EXPECT_EQ(run("load Yard\nprint name " + path), 2);
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
  }
}

TEST_F(DriverTest, CallsAndSetsConvertArguments) {
  // Arguments arrive as text and are converted to the type of the parameter or field: a vector is
  // written 1,2.5,-3 and a reference as a path. After == a list may contain spaces without quotes,
  // whereas > and < take exactly one number.
  ASSERT_EQ(run(R"(load Yard
call Boss Holder.Arm true
call Boss Holder.Point 1,2.5,-3
set Boss Holder.target Yard/Shed
set Boss Probe.label "big boss"
call Boss Probe.Hit
expect field Boss Holder.armed == true
expect field Boss Holder.aim == [1, 2.5, -3]
expect field Boss Holder.target == Yard/Shed
expect field Boss Probe.label == "big boss"
expect field Boss Probe.hits == 1
expect field Boss Holder.aim[1] > 2.4
expect field Boss Holder.aim[2] < -2.9
expect field Boss Probe.hits < 1.5
expect position Yard/Gate == [4, 0, -2.5]
)"), 0) << err.str();
}

TEST_F(DriverTest, ErrorsAndFailures) {
  struct Case {
    std::string script;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"load Yard\nexpect name Boss == Gate\nprint time", 1, "line 2: expected name Boss == Gate"},
      {"load Nowhere", 2, "line 1: no scene \"Nowhere\""},
      {"load Yard\n\ntap Yard/Nope", 2, "line 3: no object at \"Yard/Nope\""},
      {"load Yard\ntap Yard/Shed", 2, "line 2: Yard/Shed is inactive"},
      {"load Yard\ncall Boss Holder.Point 1,2.5,-3\nexpect field Boss Holder.aim[1] > 2.5", 1,
       "line 3: expected field Boss Holder.aim[1] > 2.5, got 2.5"},
      {"load Yard\nexpect field Boss Probe.hits < -1", 1, "line 2: expected field Boss Probe.hits < -1, got 0"},
      {"load Yard\nexpect name Boss < 3", 2, "line 2: \"Boss\" is not a number to compare with <"},
      {"load Yard\nexpect field Boss Probe.hits > lots", 2, "NUMBER: expected a number"},
      {"load Yard\nexpect field Boss Probe.hits > 1 2", 2, "usage: expect WHAT > NUMBER"},
      {"load Yard\ncall Boss Holder.Fly", 2, "has no operation \"Fly\""},
      {"load Yard\ncall Boss Holder.Arm maybe", 2, "Arm: expected true or false"},
      {"load Yard\nset Boss Holder.target Ghost", 2, "no object at \"Ghost\""},
      {"jump", 2, "unknown command \"jump\""},
      {"wait soon", 2, "expected a number"},
      {"joystick 1 0", 2, "the joystick is not available"},
      // Numbers are checked where they are read: no NaN, no endless wait, no wrapped count.
      {"wait nan", 2, "line 1: wait: expected a number from 0 to 86400"},
      {"wait 1e12", 2, "line 1: wait: expected a number from 0 to 86400"},
      {"frames 3e9", 2, "line 1: frames: expected a whole number from 0 to 1e+06"},
      {"frames 2.5", 2, "frames: expected a whole number"},
      {"fps 1e-7", 2, "line 1: fps: expected a number from 1 to 1000"},
      {"fps inf", 2, "fps: expected a number"},
      {"load Yard\nprint name @Holder.spots[99999999999999]", 2, "line 2: index: expected a whole number"},
      {"load Yard\nset Boss Probe.hits 99999999999", 2, "line 2: Probe.hits: the integer 99999999999 is outside"},
      {"load Yard\nset Boss Holder.aim 1e300,0,0", 2, "outside the range of a float"},
      // A path that leads back through itself is a cycle, not a stack overflow.
      {"load Yard\nset Boss Probe.label @Probe.label\nprint name @Probe.label", 2,
       "line 3: reference cycle: @Probe.label -> @Probe.label"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    err.str("");
    EXPECT_EQ(run(c.script), c.code);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

// What a line can ask for is bounded and means something: field ranges, the stick's rim, a
// turn of the view, text that is text, one budget of frames for the run, and messages that
// echo a bounded part of what they quote.
TEST_F(DriverTest, EveryInputOfALineIsBoundedAndMeaningful) {
  struct Case {
    std::string script;
    std::string message;
  };
  // The joystick cases expect the number to be refused first, although these runs have no joystick
  // hook. The bytes c0 af are an overlong form of a slash, which UTF-8 forbids. In the last case
  // each number is within its own range, but 86400 seconds at 1000 frames a second is 86.4 million
  // frames, far past the million a run may use.
  const std::vector<Case> cases = {
      {"load Yard\nset Boss Holder.fov 0", "line 2: Holder.fov: 0 is outside the range 1 to 179"},
      {"load Yard\nset Boss Holder.fov 1e30", "Holder.fov: 1.00000002e+30 is outside"},
      {"load Yard\nset Boss Holder.nearClip -1", "Holder.nearClip: -1 is outside"},
      {"load Yard\nset Boss Holder.farClip 0.1", "line 2: Holder.farClip: farClip must lie beyond nearClip"},
      {"joystick 1e308 1e308", "line 1: joystick X: expected a number from -1 to 1"},
      {"joystick 0 -inf", "joystick Y: expected a number"},
      {"look 1e308 1e308", "line 1: look YAW: expected a number from -3600 to 3600"},
      {"look 0 nan", "look PITCH: expected a number"},
      {"prefs.set \xff\xfe int 1", "line 1: the line is not valid UTF-8"},
      {"print name \xc0\xaf", "line 1: the line is not valid UTF-8"},
      {"fps 1000\nwait 86400", "line 2: the run would pass its limit of 1000000 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    err.str("");
    EXPECT_EQ(run(c.script), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST_F(DriverTest, ARefusedSetLeavesTheFieldAsItWas) {
  // The first set is accepted and the second refused, so 90 is the value that has to survive.
  ASSERT_EQ(run("load Yard\nset Boss Holder.fov 90\nset Boss Holder.fov -60"), 2);
  err.str("");
  // No load here: loading again would bring back a fresh Boss and hide what the refused set left
  // behind. The farClip of 0.2 is refused because it does not lie beyond the nearClip of 0.3.
  ASSERT_EQ(run("expect field Boss Holder.fov == 90\nset Boss Holder.farClip 0.2"), 2);
  ASSERT_EQ(run("expect field Boss Holder.farClip == 100\nset Boss Holder.farClip 50\nexpect field Boss Holder.farClip == 50"), 0)
      << err.str();
}

TEST_F(DriverTest, AnUnknownHugeLineIsEchoedInPart) {
  // One token of fifty million bytes. The message has to show its beginning and state that more
  // was left out, all in under 1000 bytes.
  const std::string huge(50'000'000, 'x');
  ASSERT_EQ(run(huge), 2);
  EXPECT_NE(err.str().find("unknown command \"xxxx"), std::string::npos);
  EXPECT_NE(err.str().find("more bytes)"), std::string::npos);
  EXPECT_LT(err.str().size(), 1000u);
}

TEST_F(DriverTest, WaitAdvancesRealTimeFrameByFrame) {
  ASSERT_EQ(run("load Yard\nfps 20\nwait 1.5\nprint realtime\nframes 4\nprint realtime\nquit\nprint time"), 0);
  const auto lines = printed();
  ASSERT_EQ(lines.size(), 2u) << "nothing runs after quit";
  // Four frames at 20 a second take 0.2 seconds, and the earlier reading is the smaller one, hence
  // the minus sign.
  EXPECT_NEAR(lines[0]["value"].get<double>() - lines[1]["value"].get<double>(), -0.2, 1e-4);
}

// The page asks the running game the script's questions from outside a script: answers as
// `print` gives them, errors as values, and nothing in the game changed by asking.
TEST_F(DriverTest, InspectAnswersPrintsQuestionsWithoutChangingTheGame) {
  ASSERT_EQ(run("load Yard"), 0) << err.str();
  driver::DriverHooks hooks;
  // Null stands for an object without a rectangle. It has to come back as a null value and not as
  // an error, which the question about Yard/Shed checks.
  hooks.rect = [](GameObject& o) -> nlohmann::json {
    if (o.name() != "Gate") return nullptr;
    return nlohmann::json::array({10, 20, 30, 40});
  };
  hooks.sight = [] { return nlohmann::json("Yard/Gate"); };
  ScriptDriver d(*engine, hooks, out, err);
  // The doubled braces build an object with the single key "value", the form in which inspect
  // returns an answer. JSON numbers compare by value, so the integer 60 matches a float field.
  const auto value = [](const nlohmann::json& v) { return nlohmann::json{{"value", v}}; };
  const std::vector<std::pair<std::string, nlohmann::json>> answers = {
      {"position Yard/Gate", value(nlohmann::json::parse("[4, 0, -2.5]"))},
      {"rect Gate", value(nlohmann::json::parse("[10, 20, 30, 40]"))},
      {"rect Yard/Shed", value(nullptr)},
      {"name @Holder.posts[1].door", value("Lamp")},
      {R"(field "Yard/Boss" Holder.fov)", value(60)},
      {"active Yard/Shed   # a comment", value(false)},
      {"scene", value(nlohmann::json::parse(R"({"index": 0, "name": "Yard"})"))},
      {"sight", value("Yard/Gate")},
  };
  for (const auto& [question, answer] : answers) {
    SCOPED_TRACE(question);
    EXPECT_EQ(d.inspect(question), answer);
  }
  // Besides malformed questions, commands that act, such as tap and quit, are refused by name,
  // since inspect accepts only what print can answer.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"", "what to print?"},
      {"rect Nowhere", "no object at \"Nowhere\""},
      {"screen", "the screen is not available in this run"},
      {"sight Gate", "usage: sight"},
      {"field Boss Holder", "write the field as TYPE.FIELD"},
      {"text \"Yard/Gate", "unclosed double quote"},
      {"name Yard/\xff", "not valid UTF-8"},
      {"tap Yard/Gate", "cannot print \"tap\""},
      {"quit", "cannot print \"quit\""},
  };
  for (const auto& [question, message] : refused) {
    SCOPED_TRACE(question);
    const nlohmann::json got = d.inspect(question);
    ASSERT_TRUE(got.contains("error")) << got;
    EXPECT_NE(got["error"].get<std::string>().find(message), std::string::npos) << got;
  }
  // The refused quit must not have reached the engine.
  EXPECT_FALSE(engine->quitRequested());
  EXPECT_TRUE(out.str().empty()) << "an answer goes back to the asker, not to the script's output";
  // A driver without any hooks still answers, with an error that says the view is missing. Neither
  // this nor the refusals above may write to err.
  EXPECT_EQ(ScriptDriver(*engine, {}, out, err).inspect("sight"),
            (nlohmann::json{{"error", "the view is not available in this run"}}));
  EXPECT_TRUE(err.str().empty());
}

}  // namespace
