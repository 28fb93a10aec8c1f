/*
 * Runs an engine with an AudioSystem on a recording virtual device and compares the samples and
 * the announced "sound" events with values worked out by hand. Stepping the engine advances the
 * audio by the same time, 800 samples a frame at 60 frames per second, so a frame number converts
 * directly into a place in the recording. Sources are either loaded from scene text or built
 * staged, given their fields and then committed, so that waking up sees the finished settings.
 * AudioWorld holds engine, device and system together, and can leave the audio out to test the
 * silent case.
 */
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/Wav.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "support/TempDir.h"

namespace platform::audio {
namespace {

using test::clickClip;
using test::constantClip;
using test::firstSoundingFrame;
using test::left;
using test::right;
using testing_support::TempDir;

// Rounds to the nearest sample instead of cutting off: 9108.8 samples become 9109.
std::int64_t sampleOf(double dspTime) { return std::llround(dspTime * kSampleRate); }

// Mean absolute level of one channel over recorded frames [from, to).
float level(const std::vector<float>& out, std::int64_t from, std::int64_t to, int channel) {
  // Samples are interleaved, so frame k has its left value at 2k and its right value at 2k + 1.
  // The range must not be empty, since the sum is divided by its length.
  double sum = 0;
  for (std::int64_t k = from; k < to; ++k) sum += std::abs(out[std::size_t(2 * k + channel)]);
  return float(sum / double(to - from));
}

// The tail of "shot" lasts 0.25 s, longer than two intervals of 0.097 s, which the alternating
// fire test depends on. "click" has no tail, so its one sample marks exactly where a sound
// started.
ClipLibrary testClips() {
  ClipLibrary clips;
  clips.add(constantClip(kSampleRate, 0.5f, "tone"));  // one second
  clips.add(clickClip(0, 0, "click"));
  // A gunshot stand-in: one full-scale sample, then a quiet tail that outlasts two shots.
  clips.add(clickClip(std::int64_t(0.25 * kSampleRate), 0.01f, "shot"));
  return clips;
}

EngineConfig configFor(const TempDir& dir, double fps) {
  EngineConfig config;
  config.assetDirectory = dir.str();
  config.fps = fps;
  return config;
}

// An engine with an AudioSystem on a recording virtual device and a few clips whose every
// sample is known.
struct AudioWorld {
  explicit AudioWorld(double fps = 60, bool withAudio = true) : engine(configFor(dir, fps)) {
    // Has to come before a scene is loaded or a source is added, since scenes name the component
    // type as text.
    registerAudioTypes(engine.types());
    engine.events().record(true);
    // Without audio, device and audio stay null, so out() and rendered() must not be called on
    // such a world.
    if (!withAudio) return;
    auto virtualDevice = std::make_unique<VirtualAudioDevice>();
    device = virtualDevice.get();
    // Recording starts before the first frame is rendered, so positions in out() are the same as
    // the mixer's own frame numbers.
    device->startRecording();
    audio = std::make_unique<AudioSystem>(engine, std::move(virtualDevice), testClips());
  }

  void loadScene(const std::string& text) {
    dir.write("scenes/Test.json", text);
    // The list holds just this one scene, which is therefore index 0 in the load below.
    engine.scenes().setBuildList({{"Test", "Test.json"}});
    engine.scenes().loadNow(0);
  }

  // A source built in code, its fields set before it wakes (as a scene file would).
  AudioSource* spawnSource(const std::string& name, const std::function<void(AudioSource&)>& set,
                           Vec3 position = Vec3(0), GameObject* parent = nullptr) {
    // A staged object does not wake until commit. Without that, a source with playOnAwake would
    // start before set had given it a clip or a volume.
    GameObject* object = engine.world().createStaged(name, parent);
    object->transform().setPosition(position);
    auto* source = object->addComponent<AudioSource>();
    set(*source);
    engine.world().commit(*object);
    return source;
  }

  std::vector<nlohmann::json> sounds() { return engine.events().ofType("sound"); }
  const std::vector<float>& out() const { return device->recording(); }
  std::int64_t rendered() const { return audio->mixer().framesRendered(); }

  // The engine's configuration takes its asset path from dir, so dir must be declared, and thereby
  // built, first. audio stands last and is destroyed while engine still exists.
  TempDir dir;
  Engine engine;
  VirtualAudioDevice* device = nullptr;
  std::unique_ptr<AudioSystem> audio;
};

// ---- sound events --------------------------------------------------------------------------

TEST(AudioSystem, PlayOnAwakeSourceInASceneAnnouncesItsSound) {
  AudioWorld w;
  w.engine.runFrames(12);  // the scene starts partway into the audio clock
  w.loadScene(R"({ "objects": [ { "name": "Room", "children": [
      { "name": "Radio", "components": [ { "type": "AudioSource", "clip": "tone", "volume": 0.5 } ] },
      { "name": "Spare", "components": [ { "type": "AudioSource", "clip": "tone", "playOnAwake": false } ] }
    ] } ] })");
  w.engine.runFrames(3);

  const auto sounds = w.sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["clip"], "tone");
  EXPECT_EQ(sounds[0]["source"], "Room/Radio");
  // 12 frames of 800 samples are 9600 samples, so the sound starts at 0.2 s. The three frames
  // after loading then bring the source's own time to 0.05 s.
  EXPECT_DOUBLE_EQ(sounds[0]["start"].get<double>(), 12 * 800.0 / kSampleRate);
  EXPECT_EQ(sounds[0]["scheduled"], false);

  auto* radio = w.engine.world().find("Room/Radio")->getComponent<AudioSource>();
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_DOUBLE_EQ(radio->time(), 3 * 800.0 / kSampleRate);
  EXPECT_FALSE(w.engine.world().find("Room/Spare")->getComponent<AudioSource>()->isPlaying());
  // The sound begins on the first sample after loading, with no frame of delay.
  EXPECT_EQ(firstSoundingFrame(w.out()), 12 * 800);
  EXPECT_FLOAT_EQ(left(w.out(), 12 * 800), 0.25f);  // the scene's volume reached the mixer
}

TEST(AudioSystem, PointSoundIsAnnouncedWithItsPlaceAndRemovesItself) {
  AudioWorld w;
  w.engine.runFrames(2);
  ASSERT_TRUE(w.audio->playClipAtPoint("tone", Vec3(3, 0, 4), 0.75f));

  const auto sounds = w.sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["clip"], "tone");
  EXPECT_EQ(sounds[0]["source"], "");
  EXPECT_DOUBLE_EQ(sounds[0]["start"].get<double>(), 1600.0 / kSampleRate);
  EXPECT_EQ(sounds[0]["position"], nlohmann::json({3.0, 0.0, 4.0}));
  // The mixer has a source of its own for this sound although no game object was made for it.
  EXPECT_EQ(w.audio->mixer().sourceCount(), 1u);

  w.engine.runSeconds(1.1);  // the clip is one second long
  EXPECT_EQ(w.audio->mixer().sourceCount(), 0u);
  // 5 m away, heard in full to 1 m: a fifth of 0.5 x 0.75, leaning right (0.4 left, 1 right).
  const std::int64_t start = 1600;
  // The distance is 5 because 3² + 4² = 25. Left and right together come to 0.375 / 5 x 1.4 =
  // 0.105.
  EXPECT_NEAR(left(w.out(), start + 10) + right(w.out(), start + 10), 0.5f * 0.75f / 5 * 1.4f,
              1e-4f);
  EXPECT_GT(right(w.out(), start + 10), left(w.out(), start + 10));

  // An unknown name is reported through the return value and announces no sound, so the count of
  // events stays at one.
  EXPECT_FALSE(w.audio->playClipAtPoint("no_such_sound", Vec3(0)));
  EXPECT_EQ(w.sounds().size(), 1u);
}

// ---- the audio clock ----------------------------------------------------------------------

class AtFrameRate : public ::testing::TestWithParam<double> {};

// A behaviour that reads the audio clock every update, as the weapons do.
class ClockReader : public Component {
 public:
  std::vector<double> seen;
  // Reads the clock during the update, before the frame's own audio is rendered, so the first
  // value seen is 0.
  void update() override { seen.push_back(audioClock(engine())); }
};

TEST_P(AtFrameRate, AudioClockFollowsTheVirtualClockSampleForSample) {
  const double fps = GetParam();
  AudioWorld w(fps);
  auto* reader = w.engine.createObject("Reader")->addComponent<ClockReader>();
  w.engine.runFrames(100);
  ASSERT_EQ(reader->seen.size(), 100u);
  for (int k = 0; k < 100; ++k) {
    // Frame k sees the audio of the k frames before it, rounded to whole samples.
    EXPECT_DOUBLE_EQ(reader->seen[std::size_t(k)],
                     double(std::llround(k / fps * kSampleRate)) / kSampleRate)
        << "frame " << k;
  }
  // At 37 frames per second a frame is 1297.3 samples. Rounding each frame by itself would lose
  // about 30 samples over these 100 frames; rounding the total gives 129730.
  EXPECT_EQ(w.rendered(), std::llround(100 / fps * kSampleRate));
}

TEST_P(AtFrameRate, AudioClockKeepsToTheVirtualClockThroughAnHourOfPlay) {
  const double fps = GetParam();
  AudioWorld w(fps);
  // An hour of stereo at 48000 samples a second would be over 345 million floats in memory, and
  // only the count is needed here.
  w.device->stopRecording();
  const int frames = int(3600 * fps);
  w.engine.runFrames(frames);
  // Compared exactly, so even one sample of drift over 216000 frames at 60 per second, or 133200
  // at 37, fails the test.
  EXPECT_EQ(w.rendered(), std::llround(frames / fps * kSampleRate));
}

TEST_P(AtFrameRate, ScheduledStartLandsOnTheExactSample) {
  AudioWorld w(GetParam());
  AudioSource* gun = w.spawnSource("Gun", [](AudioSource& s) {
    s.clip = "click";
    s.playOnAwake = false;
  });
  w.engine.runFrames(7);
  // At 60 frames per second seven frames are 5600 samples, and 0.0731 s adds 3508.8, so the click
  // is due at sample 9109. That lies inside the frame from 8800 to 9600, so starting on a frame
  // boundary would miss it.
  const double at = w.audio->dspTime() + 0.0731;
  gun->playScheduled(at);
  EXPECT_FALSE(firstSoundingFrame(w.out()) >= 0) << "nothing sounds before its time";
  // Ten more frames carry the clock well past the scheduled time at either rate.
  w.engine.runFrames(10);

  const std::int64_t expected = sampleOf(at);
  EXPECT_EQ(firstSoundingFrame(w.out()), expected);
  EXPECT_EQ(left(w.out(), expected), 1.0f);
  // The click is one sample long, so a second sounding sample would mean it was smeared or played
  // twice.
  EXPECT_EQ(firstSoundingFrame(w.out(), expected + 1), -1);
  const auto sounds = w.sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["scheduled"], true);
  EXPECT_EQ(sounds[0]["source"], "Gun");
  // The event gives the time of the sample the sound really starts on, not the unrounded time that
  // was asked for.
  EXPECT_DOUBLE_EQ(sounds[0]["start"].get<double>(), double(expected) / kSampleRate);
}

// Automatic fire: each frame, when the next shot falls within the look-ahead, it is scheduled
// on the other of two sources, so a shot rings on while the next one starts.
class AlternatingFire : public Component {
 public:
  double fireRate = 0.097;
  double lookAhead = 0.1;
  double next = 0.2;
  std::size_t shots = 10;
  std::vector<double> scheduled;

  void update() override {
    const double now = audioClock(engine());
    // Waits until the next shot is less than lookAhead away. One shot per update is enough,
    // because the slowest frame here, 1/37 s, is far shorter than the 0.097 s between shots.
    if (scheduled.size() >= shots || now <= next - lookAhead) return;
    auto sources = gameObject().getComponents<AudioSource>();
    // Even shots go to the first source and odd ones to the second, so each source has two
    // intervals, 0.194 s, before it is needed again.
    sources[scheduled.size() % 2]->playScheduled(next);
    scheduled.push_back(next);
    // Counts on from the planned time and not from now, so the length of a frame never enters the
    // cadence.
    next += fireRate;
  }
};

TEST_P(AtFrameRate, TwoAlternatingSourcesKeepAnExactCadenceAcrossFrames) {
  AudioWorld w(GetParam());
  GameObject* weapon = w.engine.world().createStaged("Weapon");
  // Both sources and the firing component are added before the commit, so they wake together with
  // their fields set.
  for (int i = 0; i < 2; ++i) {
    auto* source = weapon->addComponent<AudioSource>();
    source->clip = "shot";
    source->playOnAwake = false;
  }
  auto* fire = weapon->addComponent<AlternatingFire>();
  w.engine.world().commit(*weapon);
  // The tenth shot is due at 0.2 + 9 x 0.097 = 1.073 s, so all of them start within this time.
  w.engine.runSeconds(1.5);
  ASSERT_EQ(fire->scheduled.size(), fire->shots);

  // Every shot starts exactly on its sample, and nothing else is that loud.
  std::vector<std::int64_t> onsets;
  for (std::int64_t k = 0; 2 * k < std::int64_t(w.out().size()); ++k) {
    // The tails are at 0.01 and cannot reach the threshold, so only the full-scale first sample of
    // a shot is collected.
    if (left(w.out(), k) > 0.5f) onsets.push_back(k);
  }
  std::vector<std::int64_t> expected;
  for (double t : fire->scheduled) expected.push_back(sampleOf(t));
  // Comparing the whole lists also catches missing, doubled and extra shots, not just misplaced
  // ones.
  EXPECT_EQ(onsets, expected);

  const auto sounds = w.sounds();
  ASSERT_EQ(sounds.size(), fire->shots);
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_DOUBLE_EQ(sounds[i]["start"].get<double>(), double(expected[i]) / kSampleRate);
  }
  // Between two shots the tails of both sound: neither source cut the other's shot.
  for (std::size_t i = 1; i + 1 < expected.size(); ++i) {
    // Halfway to the next shot, shot i and the one before it each add 0.01. The shot before those
    // would still have 0.0075 s of tail left, but it shared a source with shot i and was cut off
    // when that one started. The loop leaves out the first and last shots, which lack a neighbour
    // on one side.
    const std::int64_t middle = (expected[i] + expected[i + 1]) / 2;
    EXPECT_NEAR(left(w.out(), middle), 0.02f, 1e-6f) << "after shot " << i;
  }
}

// 60 divides the sample rate evenly into 800 per frame, while 37 leaves a fraction in each frame
// and so tests the rounding.
INSTANTIATE_TEST_SUITE_P(Rates, AtFrameRate, ::testing::Values(60.0, 37.0));

// ---- placement -----------------------------------------------------------------------------

struct EarsCase {
  const char* name;
  bool listenerComponent;  // else an object tagged "MainCamera"
  bool decoyCamera;        // a "MainCamera" turned the other way, which must not win
  // The listener stays at the origin, so a half turn of 180 puts a source at x = -5 on its right.
  float yaw;               // of the listening object, degrees
  float sourceX;
  bool leftLouder;
};

// Each case places one source five metres to a side of the listening object and states which
// channel has to win.
class Ears : public ::testing::TestWithParam<EarsCase> {};

TEST_P(Ears, SpatialSourceIsLouderOnTheListenersNearSide) {
  const EarsCase& c = GetParam();
  AudioWorld w;
  GameObject* ears = w.engine.createObject("Ears");
  ears->transform().setEulerAngles(Vec3(0, c.yaw, 0));
  if (c.listenerComponent) {
    ears->addComponent<AudioListener>();
  } else {
    ears->setTag("MainCamera");
  }
  if (c.decoyCamera) {
    GameObject* camera = w.engine.createObject("Camera");
    camera->setTag("MainCamera");
    // Faces the opposite way, so if it were taken as the listener the louder side would swap and
    // the level checks would fail.
    camera->transform().setEulerAngles(Vec3(0, c.yaw + 180, 0));
  }
  w.spawnSource(
      "Speaker",
      [](AudioSource& s) {
        s.clip = "tone";
        // Fully placed in space; with the default blend the position would not change the level of
        // either channel.
        s.spatialBlend = 1;
      },
      Vec3(c.sourceX, 0, 0));
  w.engine.runFrames(10);

  // Measures frames two to ten and leaves the first out. Five metres away the near side is at
  // about 0.5 / 5 = 0.1, comfortably above the 0.05 asked for below.
  const float l = level(w.out(), 800, 8000, 0), r = level(w.out(), 800, 8000, 1);
  if (c.leftLouder) {
    EXPECT_GT(l, 0.05f);
    EXPECT_LT(r, 0.1f * l);
  } else {
    EXPECT_GT(r, 0.05f);
    EXPECT_LT(l, 0.1f * r);
  }
  EXPECT_EQ(w.audio->listenerObject(), ears);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ears,
    ::testing::Values(EarsCase{"listener_source_left", true, false, 0, -5, true},
                      EarsCase{"listener_source_right", true, false, 0, 5, false},
                      EarsCase{"listener_turned_round", true, false, 180, -5, false},
                      EarsCase{"listener_beats_main_camera", true, true, 0, -5, true},
                      EarsCase{"main_camera_source_left", false, false, 0, -5, true},
                      EarsCase{"main_camera_turned_round", false, false, 180, -5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- fields changed by code ------------------------------------------------------------------

struct ChangeCase {
  const char* name;
  // Changes the component's fields directly, without telling the audio system, which has to notice
  // by itself.
  std::function<void(AudioSource&)> change;
  float left, right;  // levels after the change
};

class CodeChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(CodeChange, TakesEffectByTheNextFrame) {
  AudioWorld w;
  GameObject* listener = w.engine.createObject("Listener");
  listener->addComponent<AudioListener>();
  // Starts two metres to the left but with the default blend, so both channels are at the full 0.5
  // until a case changes something.
  AudioSource* source = w.spawnSource(
      "Source",
      [](AudioSource& s) {
        s.clip = "tone";
        s.loop = true;
      },
      Vec3(-2, 0, 0));
  w.engine.runFrames(5);
  EXPECT_NEAR(level(w.out(), 0, 4000, 0), 0.5f, 1e-6f);
  EXPECT_NEAR(level(w.out(), 0, 4000, 1), 0.5f, 1e-6f);

  GetParam().change(*source);
  w.engine.runFrames(3);  // a frame to glide there, then settled
  // Only the last rendered frame is measured, so the glide from the old level to the new one does
  // not enter the mean.
  const std::int64_t from = w.rendered() - 800, to = w.rendered();
  EXPECT_NEAR(level(w.out(), from, to, 0), GetParam().left, 1e-5f);
  EXPECT_NEAR(level(w.out(), from, to, 1), GetParam().right, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeChange,
    ::testing::Values(ChangeCase{"volume", [](AudioSource& s) { s.volume = 0.5f; }, 0.25f, 0.25f},
                      ChangeCase{"mute", [](AudioSource& s) { s.mute = true; }, 0, 0},
                      ChangeCase{"pan", [](AudioSource& s) { s.panStereo = 1; }, 0, 0.5f},
                      // Two metres to the left, fully placed: half the level, all on the left.
                      ChangeCase{"spatial_blend", [](AudioSource& s) { s.spatialBlend = 1; }, 0.25f,
                                 0},
                      ChangeCase{"moved_object",
                                 [](AudioSource& s) {
                                   s.spatialBlend = 1;
                                   // Moving the object is a change to its transform and not to the
                                   // source. Four metres to the right gives 0.5 / 4 = 0.125, all
                                   // on the right.
                                   s.transform().setPosition(Vec3(4, 0, 0));
                                 },
                                 0, 0.125f},
                      ChangeCase{"min_distance",
                                 [](AudioSource& s) {
                                   s.spatialBlend = 1;
                                   // Full level holds out to the minimum distance. The source is
                                   // exactly two metres away, so it keeps its 0.5 instead of
                                   // dropping to 0.25.
                                   s.minDistance = 2;
                                 },
                                 0.5f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, SettingsMadeJustBeforePlayApplyToThatPlay) {
  AudioWorld w;
  AudioSource* source = w.spawnSource("Source", [](AudioSource& s) { s.playOnAwake = false; });
  w.engine.runFrames(1);
  source->setClip("tone");
  // Set by plain assignment with no frame in between, so play() has to hand over the current
  // fields itself. Otherwise the first sample would still be at 0.5.
  source->volume = 0.5f;
  source->play();
  w.engine.runFrames(1);
  EXPECT_FLOAT_EQ(left(w.out(), 800), 0.25f);  // its first sample
  ASSERT_EQ(w.sounds().size(), 1u);
  EXPECT_EQ(w.sounds()[0]["clip"], "tone");

  // The same clip again changes nothing; another stops the source.
  source->setClip("tone");
  EXPECT_TRUE(source->isPlaying());
  // The source stops although "click" is a known clip, and it does not start the new one until it
  // is told to play.
  source->setClip("click");
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip, "click");
}

TEST(AudioSource, OneShotsOverlapTheSourceAndFollowItsVolume) {
  AudioWorld w;
  AudioSource* source = w.spawnSource("Source", [](AudioSource& s) {
    s.clip = "tone";
    s.volume = 0.5f;
  });
  w.engine.runFrames(1);
  source->playOneShot("tone", 0.5f);
  // A one-shot can be given as a clip or by name; both are scaled by the source's volume.
  source->playOneShot(w.audio->clips().find("click"), 1);
  w.engine.runFrames(1);
  // The looping part of the sum is 0.5 x 0.5 = 0.25, the "tone" one-shot adds 0.5 x 0.5 x 0.5 =
  // 0.125 and the click adds 1 x 0.5. One sample later the click is over.
  EXPECT_FLOAT_EQ(left(w.out(), 800), 0.25f + 0.125f + 0.5f);
  EXPECT_FLOAT_EQ(left(w.out(), 801), 0.25f + 0.125f);
  EXPECT_TRUE(source->isPlaying());

  const auto sounds = w.sounds();
  // The first event comes from the source playing on awake, the other two from the one-shots.
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[1]["oneShot"], true);
  EXPECT_EQ(sounds[1]["source"], "Source");
  EXPECT_EQ(sounds[2]["clip"], "click");

  // Stopping takes the one-shots along. The "tone" one-shot had most of its second left and would
  // otherwise still be heard.
  source->stop();
  w.engine.runFrames(1);
  // A stopped voice fades over kDeclickFrames instead of being cut, so silence is only expected
  // after that many samples.
  EXPECT_EQ(firstSoundingFrame(w.out(), 1600 + Mixer::kDeclickFrames), -1);
}

// ---- lifetime ------------------------------------------------------------------------------

TEST(AudioSource, DestroyingItsObjectStopsAndFreesItsVoice) {
  AudioWorld w;
  AudioSource* source = w.spawnSource("Radio", [](AudioSource& s) {
    s.clip = "tone";
    s.loop = true;
  });
  Ref<AudioSource> handle = source;
  w.engine.runFrames(3);
  EXPECT_EQ(w.audio->mixer().sourceCount(), 1u);
  EXPECT_EQ(w.audio->mixer().activeVoices(), 1);

  w.engine.destroy(&source->gameObject());
  // The handle turns empty as soon as destruction is asked for, although the object itself stays
  // until the end of the frame.
  EXPECT_FALSE(handle);
  w.engine.runFrames(1);  // goes at the end of this frame, before its audio is rendered
  EXPECT_EQ(w.audio->mixer().sourceCount(), 0u);
  EXPECT_EQ(w.audio->mixer().activeVoices(), 0);
  EXPECT_EQ(firstSoundingFrame(w.out(), 3 * 800 + Mixer::kDeclickFrames), -1);
}

struct SwitchCase {
  const char* name;
  // Switches the source off with false and on again with true, each case at a different level of
  // the object tree.
  std::function<void(AudioSource&, bool)> set;
};

class SwitchedOff : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchedOff, StopsTheSourceAndItPlaysAgainWhenBack) {
  AudioWorld w;
  // The "parent" case switches off the object above the source, so the source needs one.
  GameObject* shelf = w.engine.createObject("Shelf");
  AudioSource* source = w.spawnSource(
      "Radio",
      [](AudioSource& s) {
        s.clip = "tone";
        s.loop = true;
      },
      Vec3(0), shelf);
  w.engine.runFrames(2);

  GetParam().set(*source, false);
  EXPECT_FALSE(source->isPlaying());
  source->play();  // refused while off
  source->playOneShot("click");
  w.engine.runFrames(2);
  EXPECT_EQ(firstSoundingFrame(w.out(), 2 * 800 + Mixer::kDeclickFrames), -1);
  // The one event is from the first start. The two refused calls must not announce a sound that
  // nobody hears.
  EXPECT_EQ(w.sounds().size(), 1u);
  EXPECT_EQ(w.audio->mixer().sourceCount(), 1u) << "the voice lives while the component does";

  GetParam().set(*source, true);  // plays on awake again
  EXPECT_TRUE(source->isPlaying());
  w.engine.runFrames(1);
  // Two frames played and two were off, so the new start falls on sample 4 x 800 = 3200, right
  // when the source is switched on again.
  EXPECT_EQ(firstSoundingFrame(w.out(), 2 * 800 + Mixer::kDeclickFrames), 4 * 800);
  EXPECT_EQ(w.sounds().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOff,
    ::testing::Values(
        SwitchCase{"component", [](AudioSource& s, bool on) { s.setEnabled(on); }},
        SwitchCase{"object", [](AudioSource& s, bool on) { s.gameObject().setActive(on); }},
        SwitchCase{"parent", [](AudioSource& s,
                                bool on) { s.transform().parent()->gameObject().setActive(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, UnknownClipNameWarnsOnceAndPlaysNothing) {
  AudioWorld w;
  w.loadScene(R"({ "objects": [ { "name": "Enemy", "children": [
      { "name": "Gun", "components": [ { "type": "AudioSource", "clip": "gunshot_rilfe" } ] } ] } ] })");
  w.engine.runFrames(3);
  auto* gun = w.engine.world().find("Enemy/Gun")->getComponent<AudioSource>();
  // Waking has already tried the clip and warned about it. Asking for the same missing name again
  // must not repeat the warning.
  gun->play();
  w.engine.runFrames(1);

  const auto& warnings = w.engine.log().warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], R"(AudioSource on "Enemy/Gun": no audio clip named "gunshot_rilfe")");
  EXPECT_TRUE(w.sounds().empty());
  EXPECT_FALSE(gun->isPlaying());

  // A different unknown name is a new mistake and gets a warning of its own.
  gun->playOneShot("shout_hye");
  EXPECT_EQ(w.engine.log().warnings().size(), 2u);
  EXPECT_NE(w.engine.log().warnings()[1].find("shout_hye"), std::string::npos);
  EXPECT_TRUE(w.sounds().empty());
}

TEST(AudioSource, ClipsAddedLaterAreFoundByName) {
  AudioWorld w;
  w.dir.write("sounds/readme.txt", "not a sound");
  w.dir.write("sounds/broken.wav", "RIFF....WAVE");
  w.dir.write("sounds/music/notes.txt", "the fanfare goes here");
  // Lies in a subfolder and has its extension in capitals, and must be found all the same.
  saveWav(w.dir.path() / "sounds/music/fanfare.WAV", *constantClip(480, 0.5f));
  AudioSource* source = w.spawnSource("Band", [](AudioSource& s) {
    s.clip = "fanfare";
    s.playOnAwake = false;
  });
  source->play();
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(w.engine.log().warnings().size(), 1u);

  // Only the fanfare counts. The broken file is skipped with a warning and does not end the scan,
  // and the text files are passed over without one.
  EXPECT_EQ(w.audio->loadClips(w.dir.path() / "sounds"), 1);
  ASSERT_EQ(w.engine.log().warnings().size(), 2u);
  EXPECT_NE(w.engine.log().warnings()[1].find("broken"), std::string::npos)
      << w.engine.log().warnings()[1];
  // The name is looked up again at each play, so the earlier failure does not stick once the clip
  // has been added.
  source->play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clipRef()->frames(), 480);

  // A missing folder gives zero clips and a warning instead of an exception.
  EXPECT_EQ(w.audio->loadClips(w.dir.path() / "missing"), 0);
  EXPECT_EQ(w.engine.log().warnings().size(), 3u);
}

// ---- scripts and scenes ------------------------------------------------------------------------

TEST(AudioSource, OperationsAnswerMessagesByName) {
  AudioWorld w;
  AudioSource* source = w.spawnSource("Jukebox", [](AudioSource& s) {
    s.clip = "tone";
    s.playOnAwake = false;
  });
  GameObject& box = source->gameObject();
  const FieldInfo* playing = source->type()->findField("isPlaying");
  ASSERT_NE(playing, nullptr);

  EXPECT_TRUE(w.engine.sendMessage(box, "PlayScheduled", 0.5));
  EXPECT_TRUE(w.engine.sendMessage(box, "PlayOneShot", "click"));
  // write() hands out the field's current value and leaves the source unchanged. The source
  // already counts as playing although its start is half a second away.
  EXPECT_EQ(playing->write(*source), true);
  EXPECT_TRUE(w.engine.sendMessage(box, "Stop"));
  EXPECT_EQ(playing->write(*source), false);
  EXPECT_TRUE(w.engine.sendMessage(box, "Play"));
  EXPECT_EQ(playing->write(*source), true);

  const auto sounds = w.sounds();
  // One event for each of the three starts; Stop announces nothing.
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0]["scheduled"], true);
  EXPECT_DOUBLE_EQ(sounds[0]["start"].get<double>(), 0.5);
  EXPECT_EQ(sounds[1]["clip"], "click");
  EXPECT_EQ(sounds[1]["oneShot"], true);
  EXPECT_EQ(sounds[2]["scheduled"], false);
}

TEST(AudioSource, SceneThatSetsIsPlayingIsToldHowToStartASource) {
  AudioWorld w;
  // The field can be read but not set from a scene, so loading has to fail with a message that
  // names the object and the operations to use instead.
  try {
    w.loadScene(R"({ "objects": [ { "name": "Radio",
        "components": [ { "type": "AudioSource", "clip": "tone", "isPlaying": true } ] } ] })");
    FAIL() << "the scene loaded";
  } catch (const SceneError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Radio"), std::string::npos) << what;
    EXPECT_NE(what.find("use the Play and Stop operations"), std::string::npos) << what;
  }
}

// ---- without sound -------------------------------------------------------------------------

TEST(AudioSource, WithoutAnAudioSystemEveryCallIsASilentNoOp) {
  AudioWorld w(60, false);
  w.loadScene(R"({ "objects": [ { "name": "Radio",
      "components": [ { "type": "AudioSource", "clip": "tone" } ] } ] })");
  auto* radio = w.engine.world().find("Radio")->getComponent<AudioSource>();
  radio->play();
  radio->playScheduled(0.5);
  radio->playOneShot("click");
  // No library holds this name here, yet without an audio system no clip is looked up and so no
  // warning appears.
  radio->setClip("reload");
  EXPECT_FALSE(radio->isPlaying());
  EXPECT_EQ(radio->time(), 0);
  EXPECT_EQ(radio->clipRef(), nullptr);
  radio->stop();
  // Frames and destruction are included because update and teardown reach for the audio system
  // too, not only the direct calls above.
  w.engine.runFrames(30);
  w.engine.destroy(&radio->gameObject());
  w.engine.runFrames(1);

  EXPECT_TRUE(w.sounds().empty());
  EXPECT_TRUE(w.engine.log().warnings().empty());
  EXPECT_EQ(AudioSystem::of(w.engine), nullptr);
  // Clock-timed behaviour still sees time pass.
  EXPECT_DOUBLE_EQ(audioClock(w.engine), w.engine.time().realtimeSinceStartup);
}

TEST(AudioSystem, GoingAwayLeavesItsSourcesSilentAndHarmless) {
  AudioWorld w;
  AudioSource* source = w.spawnSource("Radio", [](AudioSource& s) { s.clip = "tone"; });
  w.engine.createObject("Ears")->addComponent<AudioListener>();
  w.engine.runFrames(2);
  ASSERT_TRUE(source->isPlaying());

  // Takes the system away while a source and a listener are still alive, the reverse of the usual
  // order of destruction.
  w.audio.reset();
  EXPECT_EQ(AudioSystem::of(w.engine), nullptr);
  EXPECT_FALSE(source->isPlaying());
  source->play();
  // Switching off and destroying would normally stop and free a voice in the mixer, which no
  // longer exists at this point.
  source->setEnabled(false);
  w.engine.runFrames(2);
  w.engine.destroy(&source->gameObject());
  w.engine.runFrames(1);
}

TEST(AudioSystem, InstallHeadlessUsesTheVirtualDeviceAndTheGamesSounds) {
  TempDir dir;
  // A clip of the test's own in the extra folder; the other names looked up below have to come
  // from the game's sounds.
  saveWav(dir.path() / "extra_beep.wav", *constantClip(100, 0.25f));
  Engine engine;
  std::vector<std::string> lines;
  auto audio = AudioSystem::install(
      engine, true, [&](const std::string& l) { lines.push_back(l); }, dir.path());
  EXPECT_EQ(AudioSystem::of(engine), audio.get());
  EXPECT_EQ(audio->device().name(), "virtual");
  EXPECT_TRUE(lines.empty());
  for (const char* name : {"gunshot_rifle", "music_menu", "button_click", "extra_beep"}) {
    EXPECT_NE(audio->clips().find(name), nullptr) << name;
  }
  // Sixty frames at the default rate are one second, hence exactly kSampleRate samples.
  engine.runFrames(60);
  EXPECT_EQ(audio->mixer().framesRendered(), kSampleRate);

  // Two engines, two audio systems, one process.
  Engine other;
  auto otherAudio = AudioSystem::install(other, true);
  // Six frames are 4800 samples for the second engine, and the first engine's count must stand
  // still meanwhile.
  other.runFrames(6);
  EXPECT_EQ(otherAudio->mixer().framesRendered(), 4800);
  EXPECT_EQ(audio->mixer().framesRendered(), kSampleRate);
}

TEST(AudioSystem, MasterVolumeAndMuteScaleEverything) {
  AudioWorld w;
  w.spawnSource("Radio", [](AudioSource& s) {
    s.clip = "tone";
    s.loop = true;
  });
  w.engine.runFrames(1);
  w.audio->setMasterVolume(0.5f);
  // The first of the two frames leaves room for the gain to glide, so the last sample is at the
  // settled 0.5 x 0.5 = 0.25.
  w.engine.runFrames(2);
  EXPECT_FLOAT_EQ(left(w.out(), w.rendered() - 1), 0.25f);
  EXPECT_FLOAT_EQ(w.audio->masterVolume(), 0.5f);

  w.audio->setMuted(true);
  w.engine.runFrames(2);
  EXPECT_TRUE(w.audio->muted());
  // Only the last frame is searched, since the one before it may still hold the fade down to
  // silence.
  EXPECT_EQ(firstSoundingFrame(w.out(), w.rendered() - 800), -1);
}

}  // namespace
}  // namespace platform::audio
