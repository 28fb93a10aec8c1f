/*
 * Drives a Mixer through a virtual device and checks what it renders sample by sample. The usual
 * path is to create a source from a clip, call the mixer, advance the device by a number of frames
 * and read the recording at an index worked out from 48000 frames per second. A call acts from the
 * next frame rendered, so the order of calls and advances fixes the expected indices. Recording
 * has to start before the first advance for index 0 to mean frame 0. The tests near the end build
 * their own devices, to limit the voices or to compare two renderings for exact equality.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/audio/AudioTestClips.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"

namespace platform::audio {
namespace {

using test::clickClip;
using test::constantClip;
using test::firstSoundingFrame;
using test::left;
using test::rampClip;
using test::right;

class MixerTest : public ::testing::Test {
 protected:
  // Recording starts before anything is rendered, so an index into out() is also the mixer's own
  // frame number.
  void SetUp() override { device.startRecording(); }

  // The samples are interleaved stereo, so a recording holds size() / 2 frames. Loops over it
  // therefore run while 2 * k < size().
  const std::vector<float>& out() const { return device.recording(); }
  // The device takes seconds. Tests count in frames so that expected indices stay whole numbers:
  // 480 frames is 0.01 s.
  void advanceFrames(std::int64_t frames) { device.advance(double(frames) / kSampleRate); }
  std::int64_t now() const { return mixer.framesRendered(); }
  // Everything except the clip keeps its default setting, and the tests rely on that giving the
  // clip's own level on both sides.
  SourceId sourceWith(ClipRef clip) {
    SourceSettings settings;
    settings.clip = std::move(clip);
    return mixer.createSource(settings);
  }

  // The device must be declared before the reference below, because members are initialised in
  // this order and the mixer comes out of the device.
  VirtualAudioDevice device;
  Mixer& mixer = device.mixer();
};

// ---- scheduling ----------------------------------------------------------------------------

class ScheduledStart : public MixerTest, public ::testing::WithParamInterface<double> {};

// The expected frame is the clock time times the sample rate, rounded to nearest. The two times
// just past 0.25 s fall on either side of the rounding point: 12000.4 must land on frame 12000 and
// 12000.6 on 12001.
TEST_P(ScheduledStart, LandsOnTheSampleNearestItsClockTime) {
  const double at = GetParam();
  const SourceId source = sourceWith(clickClip());
  // Scheduled ahead from inside a frame, as a weapon does, then rendered at 60 fps.
  device.advance(at > 0.2 ? at - 0.1 : 0);
  // Later times are scheduled 0.1 s ahead and the early ones from time 0. The 20 frames below
  // cover a third of a second, which is enough to reach the start in both cases.
  ASSERT_TRUE(mixer.playScheduled(source, at));
  for (int frame = 0; frame < 20; ++frame) device.advance(1.0 / 60);

  const auto expected = std::int64_t(std::llround(at * kSampleRate));
  EXPECT_EQ(firstSoundingFrame(out()), expected);
  EXPECT_EQ(left(out(), expected), 1.0f);  // not smeared over neighbouring samples
  EXPECT_EQ(right(out(), expected), 1.0f);
  // Nothing may sound after the click, so a start that was rendered twice would show here.
  EXPECT_EQ(firstSoundingFrame(out(), expected + 1), -1);
}

INSTANTIATE_TEST_SUITE_P(Times, ScheduledStart,
                         ::testing::Values(0.0, 0.0123, 0.1, 0.25 + 0.4 / kSampleRate,
                                           0.25 + 0.6 / kSampleRate, 1.0, 1.0 / 3));

// 0.001 s is frame 48, long gone once 1000 frames are rendered. The clip starts late but whole:
// its single loud sample comes first, at frame 1000, and is not skipped to catch up.
TEST_F(MixerTest, ScheduleInThePastStartsAtTheNextSample) {
  const SourceId source = sourceWith(clickClip());
  advanceFrames(1000);
  mixer.playScheduled(source, 0.001);
  advanceFrames(100);
  EXPECT_EQ(firstSoundingFrame(out()), 1000);
}

// Automatic fire: two sources take turns so each shot rings on while the next one starts,
// scheduled a little ahead from 60 fps frames.
TEST_F(MixerTest, AlternatingScheduledSourcesKeepExactCadenceWithoutCuttingEachOther) {
  // The look-ahead is a little longer than the gap between shots and several 60 fps frames long,
  // so each start is handed over before it is due, however the frames fall.
  constexpr double kFireRate = 0.097, kLookAhead = 0.1;
  constexpr float kTail = 0.01f;
  // A shot: one loud sample, then a tail that outlasts two shots.
  const ClipRef shot = clickClip(std::int64_t(0.3 * kSampleRate), kTail);
  const SourceId sources[2] = {sourceWith(shot), sourceWith(shot)};
  std::vector<double> scheduled;
  double next = 0.05;
  for (int frame = 0; frame < 60; ++frame) {
    // The shot at 0.147 s, for example, is scheduled on the first frame whose clock is past 0.047
    // s. Eight shots end with one at 0.729 s, well inside the one second rendered.
    if (mixer.dspTime() > next - kLookAhead && scheduled.size() < 8) {
      // Taking turns matters because a new start on a source cuts that source's previous shot.
      // With two sources, a shot is cut only when the second one after it begins.
      mixer.playScheduled(sources[scheduled.size() % 2], next);
      scheduled.push_back(next);
      next += kFireRate;
    }
    device.advance(1.0 / 60);
  }
  ASSERT_EQ(scheduled.size(), 8u);

  std::vector<std::int64_t> onsets;
  for (std::int64_t k = 1; 2 * k < std::int64_t(out().size()); ++k) {
    // Only a rise counts as an onset. The drop from the loud sample to the tail is negative, and
    // the tails are far too quiet to pass 0.5. The loop starts at 1 because it looks one frame
    // back.
    if (left(out(), k) - left(out(), k - 1) > 0.5f) onsets.push_back(k);
  }
  ASSERT_EQ(onsets.size(), scheduled.size());
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    EXPECT_EQ(onsets[i], std::llround(scheduled[i] * kSampleRate)) << "shot " << i;
  }
  // Between two onsets both shots' tails sound: neither source cut the other.
  for (std::size_t i = 1; i + 1 < onsets.size(); ++i) {
    // Halfway between onsets i and i + 1, shot i and shot i - 1 are both in their tails, which
    // gives 0.02. Shot i - 1 is not cut before onset i + 1.
    const std::int64_t middle = (onsets[i] + onsets[i + 1]) / 2;
    EXPECT_NEAR(left(out(), middle), 2 * kTail, 1e-6f) << "after shot " << i;
  }
}

// The starts are frames 480 and 2400. The second call comes at frame 1000, while the first voice
// sounds, and that voice must go on untouched until frame 2400.
TEST_F(MixerTest, ReschedulingASoundingSourceCutsItAtTheNewStart) {
  const SourceId source = sourceWith(constantClip(48000, 0.5f));
  mixer.playScheduled(source, 0.01);
  advanceFrames(1000);
  mixer.playScheduled(source, 0.05);
  advanceFrames(2400 + Mixer::kDeclickFrames + 10);
  // The old voice fades over the declick frames while the new one starts at full level.
  EXPECT_FLOAT_EQ(left(out(), 2399), 0.5f);
  // At the first frame of the overlap the old voice has hardly begun to fade, so 0.5 and almost
  // 0.5 add up to nearly 1.
  EXPECT_NEAR(left(out(), 2400), 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(left(out(), 2400 + Mixer::kDeclickFrames), 0.5f);
}

// Without the replacement the click would sound at frame 960 as well as at 1440. The 2400 frames
// rendered cover both.
TEST_F(MixerTest, ReschedulingAPendingStartReplacesIt) {
  const SourceId source = sourceWith(clickClip());
  mixer.playScheduled(source, 0.02);
  mixer.playScheduled(source, 0.03);
  advanceFrames(2400);
  EXPECT_EQ(firstSoundingFrame(out()), 1440);
  EXPECT_EQ(firstSoundingFrame(out(), 1441), -1);
}

// ---- playback ----------------------------------------------------------------------------

struct PitchCase {
  // The duration is the clip length divided by the pitch: 4800 / 0.75 is 6400 frames.
  float pitch;
  std::int64_t frames;  // how long a 4800-frame clip sounds
};

class Pitch : public MixerTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(Pitch, ScalesTheDuration) {
  const SourceId source = sourceWith(constantClip(4800, 0.5f));
  mixer.setPitch(source, GetParam().pitch);
  mixer.play(source);
  // The end is pinned from both sides: still playing one frame before the expected end, finished
  // one frame after it.
  advanceFrames(GetParam().frames - 1);
  EXPECT_TRUE(mixer.isPlaying(source));
  advanceFrames(2);
  EXPECT_FALSE(mixer.isPlaying(source));
  advanceFrames(20000);
  std::int64_t sounding = 0;
  // The clip is a constant 0.5, so each frame it plays is nonzero and the count is its exact
  // length. A clip that ends by itself gets no extra fade frames.
  for (std::int64_t k = 0; 2 * k < std::int64_t(out().size()); ++k) sounding += left(out(), k) != 0;
  EXPECT_EQ(sounding, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Rates, Pitch,
                         ::testing::Values(PitchCase{0.5f, 9600}, PitchCase{0.75f, 6400},
                                           PitchCase{1, 4800}, PitchCase{1.5f, 3200},
                                           PitchCase{2, 2400}));

// Sample k of the ramp is (k + 1) / 100. At half pitch the read positions are 0, 0.5 and 1, so
// frame 1 must be the midpoint of 0.01 and 0.02.
TEST_F(MixerTest, PitchReadsBetweenSamples) {
  const SourceId source = sourceWith(rampClip(100));
  mixer.setPitch(source, 0.5f);
  mixer.play(source);
  advanceFrames(10);
  EXPECT_FLOAT_EQ(left(out(), 0), 0.01f);
  EXPECT_FLOAT_EQ(left(out(), 1), 0.015f);
  EXPECT_FLOAT_EQ(left(out(), 2), 0.02f);
}

// Pitch 0 stops the read position without ending the voice. The first 100 frames used samples
// 1/1000 to 100/1000, so after 500 silent frames the next one heard, at frame 600, is 101/1000.
TEST_F(MixerTest, PitchZeroHoldsTheVoiceSilentAndResumesWhereItWas) {
  const SourceId source = sourceWith(rampClip(1000));
  mixer.play(source);
  advanceFrames(100);
  mixer.setPitch(source, 0);
  advanceFrames(500);
  EXPECT_TRUE(mixer.isPlaying(source));
  EXPECT_EQ(firstSoundingFrame(out(), 100), -1);
  mixer.setPitch(source, 1);
  advanceFrames(10);
  EXPECT_FLOAT_EQ(left(out(), 600), 101.0f / 1000);
}

// The ramp gives each clip frame its own value, so a frame repeated or dropped at a wrap would
// show. At pitch 1 the match is exact. 3500 frames are three passes and a half, which leaves the
// position at 500.
TEST_F(MixerTest, LoopWrapsSeamlessly) {
  const SourceId source = sourceWith(rampClip(1000));
  mixer.setLoop(source, true);
  mixer.play(source);
  advanceFrames(3500);
  for (std::int64_t k = 0; k < 3500; ++k) {
    ASSERT_EQ(left(out(), k), float(k % 1000 + 1) / 1000) << "frame " << k;
  }
  EXPECT_TRUE(mixer.isPlaying(source));
  EXPECT_DOUBLE_EQ(mixer.time(source), 500.0 / kSampleRate);
}

TEST_F(MixerTest, PlayRestartsALoopingSourceFromItsBeginning) {
  const SourceId music = sourceWith(rampClip(48000, "music"));
  mixer.setLoop(music, true);
  mixer.play(music);
  advanceFrames(30000);
  mixer.play(music);
  // The position is back at 0 as soon as play() returns, before anything is rendered.
  EXPECT_DOUBLE_EQ(mixer.time(music), 0);
  advanceFrames(1000);
  // After the old voice's declick fade only the new one is heard, from the clip's start.
  for (std::int64_t k = Mixer::kDeclickFrames; k < 1000; ++k) {
    ASSERT_FLOAT_EQ(left(out(), 30000 + k), float(k + 1) / 48000) << "frame " << k;
  }
}

// The main voice and the one-shots are separate voices of one source, and their levels simply add
// up. The first one-shot is scaled by 0.5 to 0.25, while the second keeps its full 0.5.
TEST_F(MixerTest, OneShotsOverlapTheMainVoiceAndEachOther) {
  const SourceId source = sourceWith(constantClip(48000, 0.25f));
  mixer.play(source);
  advanceFrames(100);
  mixer.playOneShot(source, constantClip(1000, 0.5f), 0.5f);
  advanceFrames(100);
  mixer.playOneShot(source, constantClip(1000, 0.5f));
  advanceFrames(100);
  EXPECT_FLOAT_EQ(left(out(), 50), 0.25f);
  EXPECT_FLOAT_EQ(left(out(), 150), 0.25f + 0.25f);
  EXPECT_FLOAT_EQ(left(out(), 250), 0.25f + 0.25f + 0.5f);

  // Restarting the main voice leaves the one-shots ringing; stop silences everything.
  mixer.play(source);
  advanceFrames(200);
  // Frame 450 is 150 frames after the restart, so the old main voice has faded out. The one-shots
  // began at frames 100 and 200 and last 1000 frames each, so the sum is still 1.
  EXPECT_FLOAT_EQ(left(out(), 450), 0.25f + 0.25f + 0.5f);
  mixer.stop(source);
  advanceFrames(200);
  // The stop came at frame 500, and the fade may take kDeclickFrames from there. Once it is over
  // the voices must be released too, not just silent.
  EXPECT_EQ(firstSoundingFrame(out(), 500 + Mixer::kDeclickFrames), -1);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(MixerTest, StopSilencesAtOnceWithoutAClick) {
  const SourceId source = sourceWith(constantClip(48000, 0.8f));
  mixer.play(source);
  advanceFrames(1000);
  mixer.stop(source);
  // The source counts as stopped from the call on, although its voice is still to be rendered
  // through the fade.
  EXPECT_FALSE(mixer.isPlaying(source));
  advanceFrames(1000);
  for (int k = 0; k < Mixer::kDeclickFrames; ++k) {
    // At k = 0 this compares the first faded frame with the last full one, so the fade has to
    // start with the very first frame after the stop.
    ASSERT_LT(left(out(), 1000 + k), left(out(), 999 + k)) << "the fade falls every sample";
  }
  EXPECT_EQ(firstSoundingFrame(out(), 1000 + Mixer::kDeclickFrames), -1);
}

// A voice that has not yet rendered a sample has nothing to fade from, so stopping it must not let
// the start of the clip through.
TEST_F(MixerTest, PlayThenStopInTheSameFrameIsSilent) {
  const SourceId source = sourceWith(constantClip(4800, 1));
  mixer.play(source);
  mixer.stop(source);
  advanceFrames(500);
  EXPECT_EQ(firstSoundingFrame(out()), -1);
}

// Setting a different clip, or none, ends the main voice because it was playing the old one.
// One-shots carry their own clip and go on, so only their 0.5 is left at frame 250.
TEST_F(MixerTest, ANewClipStopsTheMainVoiceButNotOneShots) {
  const SourceId source = sourceWith(constantClip(48000, 0.25f));
  mixer.play(source);
  mixer.playOneShot(source, constantClip(48000, 0.5f));
  advanceFrames(100);
  mixer.setClip(source, mixer.settings(source)->clip);  // the same clip changes nothing
  EXPECT_TRUE(mixer.isPlaying(source));
  mixer.setClip(source, nullptr);
  EXPECT_FALSE(mixer.isPlaying(source));
  advanceFrames(200);
  EXPECT_FLOAT_EQ(left(out(), 250), 0.5f);
  EXPECT_FALSE(mixer.play(source)) << "nothing to play";
}

// A scheduled source counts as playing while it waits, with its time held at 0. The start is frame
// 24000 and 28800 frames are rendered in the end, so the time is 4800 frames, or 0.1 s.
TEST_F(MixerTest, TimeFollowsTheMainVoice) {
  const SourceId source = sourceWith(constantClip(48000, 0.1f));
  EXPECT_EQ(mixer.time(source), 0);
  mixer.playScheduled(source, 0.5);
  advanceFrames(12000);
  EXPECT_TRUE(mixer.isPlaying(source));
  EXPECT_EQ(mixer.time(source), 0);
  advanceFrames(12000 + 4800);
  EXPECT_DOUBLE_EQ(mixer.time(source), 0.1);
}

// ---- placement -----------------------------------------------------------------------------

struct Placement {
  const char* what;
  glm::vec3 source;
  float spatialBlend, panStereo;
  glm::quat listener;
  // Expected gain on each side for a clip whose samples are all 1.
  float left, right;
};

class Spatial : public MixerTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(Spatial, AttenuatesWithDistanceAndPansTowardsTheSource) {
  const Placement& p = GetParam();
  mixer.setListener({glm::vec3(0.0f), p.listener});
  SourceSettings settings;
  settings.clip = constantClip(4800, 1);
  settings.spatialBlend = p.spatialBlend;
  settings.panStereo = p.panStereo;
  settings.minDistance = 1;
  settings.maxDistance = 10;
  settings.position = p.source;
  mixer.play(mixer.createSource(settings));
  advanceFrames(100);
  EXPECT_NEAR(left(out(), 50), p.left, 1e-5f) << p.what;
  EXPECT_NEAR(right(out(), 50), p.right, 1e-5f) << p.what;
}

// glm takes w first, so this is the identity rotation: the listener faces +Z and its right is +X.
const glm::quat kAhead{1, 0, 0, 0};
// Turned a quarter right: the listener faces +X and its right is -Z.
const glm::quat kTurnedRight = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

// The half blend row shows that distance and pan are blended separately and then multiplied. The
// distance gain goes halfway from 1 to 0.5, which is 0.75, and the pan halfway to the right, which
// halves the left side. That gives 0.375 and 0.75. Blending the finished gains instead would give
// 0.5 on the left.
INSTANTIATE_TEST_SUITE_P(
    Placements, Spatial,
    ::testing::Values(Placement{"2D ignores position", {50, 0, 0}, 0, 0, kAhead, 1, 1},
                      Placement{"2D pan left", {0, 0, 0}, 0, -1, kAhead, 1, 0},
                      Placement{"2D half right", {0, 0, 0}, 0, 0.5f, kAhead, 0.5f, 1},
                      Placement{"inside min distance", {0, 0, 0.5f}, 1, 0, kAhead, 1, 1},
                      Placement{"ahead at 4 m", {0, 0, 4}, 1, 0, kAhead, 0.25f, 0.25f},
                      Placement{"right at 2 m", {2, 0, 0}, 1, 0, kAhead, 0, 0.5f},
                      Placement{"left at 4 m", {-4, 0, 0}, 1, 0, kAhead, 0.25f, 0},
                      Placement{"beyond max distance", {0, 0, 40}, 1, 0, kAhead, 0.1f, 0.1f},
                      Placement{
                          "half blend, right at 2 m", {2, 0, 0}, 0.5f, 0, kAhead, 0.375f, 0.75f},
                      Placement{"full blend ignores pan", {0, 0, 2}, 1, -1, kAhead, 0.5f, 0.5f},
                      Placement{"turned: +X is ahead", {2, 0, 0}, 1, 0, kTurnedRight, 0.5f, 0.5f},
                      Placement{"turned: -Z is right", {0, 0, -2}, 1, 0, kTurnedRight, 0, 0.5f}));

// Moving from 1 m to 2 m halves the gain. Applied at once, that would be a step of 0.5 between two
// samples, heard as a click.
TEST_F(MixerTest, MovingSourceGlidesInsteadOfJumping) {
  SourceSettings settings;
  settings.clip = constantClip(48000, 1);
  settings.spatialBlend = 1;
  settings.position = {0, 0, 1};
  const SourceId source = mixer.createSource(settings);
  mixer.play(source);
  advanceFrames(1024);
  mixer.setPosition(source, {0, 0, 2});
  advanceFrames(1024);
  advanceFrames(10);
  float biggestStep = 0;
  for (std::int64_t k = 1; k < 2058; ++k) {
    biggestStep = std::max(biggestStep, std::abs(left(out(), k) - left(out(), k - 1)));
  }
  // Steps under 0.01 spread the change over more than 50 frames, yet it must be complete by frame
  // 2050, about 1000 frames after the move.
  EXPECT_LT(biggestStep, 0.01f);
  EXPECT_FLOAT_EQ(left(out(), 2050), 0.5f);
}

// The mixer owns the source made for a point sound and destroys it when the clip ends. At 2 m the
// volume 0.75 is halved to 0.375.
TEST_F(MixerTest, PointSoundPlaysPlacedAndRemovesItselfWhenDone) {
  const SourceId point = mixer.playClipAtPoint(constantClip(4800, 1, "pickup"), {0, 0, 2}, 0.75f);
  ASSERT_TRUE(mixer.isValid(point));
  EXPECT_EQ(mixer.sourceCount(), 1u);
  EXPECT_TRUE(mixer.isPlaying(point));
  advanceFrames(4799);
  EXPECT_TRUE(mixer.isValid(point));
  EXPECT_NEAR(left(out(), 100), 0.75f * 0.5f, 1e-6f);
  advanceFrames(2);
  EXPECT_FALSE(mixer.isValid(point));
  EXPECT_EQ(mixer.sourceCount(), 0u);
  // The id goes stale when the sound ends, so a caller who kept it gets false instead of reaching
  // another source.
  EXPECT_FALSE(mixer.stop(point));

  const SourceId reused = mixer.createSource();
  // The slot is handed out again under a new generation, and that is what tells the old id from
  // the new one.
  EXPECT_EQ(reused.index, point.index);
  EXPECT_NE(reused.generation, point.generation);
}

// The source has to outlive stop() until its voice has faded, and is gone one frame after the
// declick length.
TEST_F(MixerTest, StoppedPointSoundRemovesItself) {
  const SourceId point = mixer.playClipAtPoint(constantClip(48000, 1), {0, 0, 0});
  advanceFrames(100);
  mixer.stop(point);
  advanceFrames(Mixer::kDeclickFrames + 1);
  EXPECT_FALSE(mixer.isValid(point));
}

// ---- ids and bookkeeping -------------------------------------------------------------------

TEST_F(MixerTest, StaleAndEmptyIdsAreRefusedAndLeaveTheNewOccupantAlone) {
  const SourceId old = sourceWith(constantClip(48000, 0.5f));
  ASSERT_TRUE(mixer.destroySource(old));
  const SourceId fresh = sourceWith(constantClip(48000, 0.5f));
  // The rest of the test depends on the slot being reused. Only then do the two ids differ by
  // generation alone.
  ASSERT_EQ(fresh.index, old.index);
  mixer.play(fresh);

  // The three ids are one whose source was destroyed, an empty one, and one with an index that was
  // not handed out here.
  for (const SourceId stale : {old, SourceId{}, SourceId{999, 1}}) {
    EXPECT_FALSE(mixer.isValid(stale));
    EXPECT_FALSE(mixer.setVolume(stale, 0));
    EXPECT_FALSE(mixer.setClip(stale, nullptr));
    EXPECT_FALSE(mixer.stop(stale));
    EXPECT_FALSE(mixer.play(stale));
    EXPECT_FALSE(mixer.playScheduled(stale, 0));
    EXPECT_FALSE(mixer.playOneShot(stale, constantClip(10, 1)));
    EXPECT_FALSE(mixer.isPlaying(stale));
    EXPECT_FALSE(mixer.settings(stale).has_value());
    EXPECT_FALSE(mixer.destroySource(stale));
  }
  // Had a stale call reached the slot, fresh would now be muted, stopped, without its clip or
  // destroyed.
  EXPECT_TRUE(mixer.isPlaying(fresh));
  EXPECT_EQ(mixer.settings(fresh)->volume, 1);
  advanceFrames(10);
  EXPECT_FLOAT_EQ(left(out(), 5), 0.5f);
}

// Destroying the source ends its id at once, but the main voice and the one-shot still fade over
// the declick frames, since cutting them dead would click.
TEST_F(MixerTest, DestroyingAPlayingSourceFadesItsVoicesOut) {
  const SourceId source = sourceWith(constantClip(48000, 0.5f));
  mixer.play(source);
  mixer.playOneShot(source, constantClip(48000, 0.25f));
  advanceFrames(100);
  mixer.destroySource(source);
  advanceFrames(200);
  EXPECT_GT(left(out(), 100), 0.0f);
  EXPECT_EQ(firstSoundingFrame(out(), 100 + Mixer::kDeclickFrames), -1);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

// Values out of range are moved to the nearest limit, not refused. A maxDistance below minDistance
// is raised to it, here from 5 to 20, and a position holding NaN becomes the origin.
TEST_F(MixerTest, SettingsAreClampedToTheirRanges) {
  SourceSettings wild;
  wild.volume = 7;
  wild.pitch = -2;
  wild.spatialBlend = 3;
  wild.panStereo = -9;
  wild.minDistance = 20;
  wild.maxDistance = 5;
  wild.position = {NAN, 0, 0};
  const SourceSettings s = *mixer.settings(mixer.createSource(wild));
  EXPECT_EQ(s.volume, 1);
  EXPECT_EQ(s.pitch, 0);
  EXPECT_EQ(s.spatialBlend, 1);
  EXPECT_EQ(s.panStereo, -1);
  EXPECT_EQ(s.minDistance, 20);
  EXPECT_EQ(s.maxDistance, 20);
  EXPECT_EQ(s.position, glm::vec3(0.0f));
}

TEST_F(MixerTest, ObserverHearsOfEveryStart) {
  std::vector<PlayEvent> events;
  std::vector<std::string> clips;
  // The names are copied into strings during the callback, so the checks below do not depend on
  // what e.clip refers to afterwards.
  mixer.setPlayObserver([&](const PlayEvent& e) {
    events.push_back(e);
    clips.emplace_back(e.clip);
  });
  const SourceId source = sourceWith(constantClip(100, 1, "gunshot"));
  advanceFrames(480);
  mixer.play(source);
  mixer.playOneShot(source, constantClip(100, 1, "reload"));
  mixer.playScheduled(source, 0.5);
  const SourceId point = mixer.playClipAtPoint(constantClip(100, 1, "pickup"), {1, 0, 0});
  // A refused call starts nothing and must not be reported, which is why four events are expected
  // and not five.
  EXPECT_FALSE(mixer.play(SourceId{}));

  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(clips, (std::vector<std::string>{"gunshot", "reload", "gunshot", "pickup"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(events[std::size_t(i)].source, source);
  EXPECT_EQ(events[3].source, point);
  EXPECT_DOUBLE_EQ(events[0].startTime, 0.01);
  // Only 0.01 s has been rendered, so a scheduled start is reported when it is requested, with the
  // time at which it will sound.
  EXPECT_DOUBLE_EQ(events[2].startTime, 0.5);
  EXPECT_EQ(events[2].scheduled, true);
  EXPECT_EQ(events[0].scheduled, false);
  EXPECT_EQ(events[1].oneShot, true);
  EXPECT_EQ(events[0].oneShot, false);
}

// The music and the first two one-shots fill the three voices. The third and fourth one-shots need
// a voice each, and a one-shot has to give it up, not the main voice of another source.
TEST(MixerVoices, WhenAllAreBusyTheOldestOneShotGivesWay) {
  VirtualAudioDevice device(MixerConfig{.maxVoices = 3});
  Mixer& mixer = device.mixer();
  SourceSettings settings;
  settings.clip = constantClip(48000, 0.1f, "music");
  const SourceId music = mixer.createSource(settings);
  // This source has no clip of its own; a one-shot brings its clip with it.
  const SourceId effects = mixer.createSource();
  mixer.play(music);
  for (int i = 0; i < 4; ++i) {
    mixer.playOneShot(effects, constantClip(48000, 0.2f));
    device.advance(0.01);
  }
  EXPECT_EQ(mixer.activeVoices(), 3);
  EXPECT_TRUE(mixer.isPlaying(music));
}

TEST(MixerMaster, MuteAndMasterVolumeScaleTheOutput) {
  VirtualAudioDevice device;
  device.startRecording();
  Mixer& mixer = device.mixer();
  SourceSettings settings;
  settings.clip = constantClip(48000, 0.5f);
  mixer.play(mixer.createSource(settings));
  mixer.setMasterVolume(0.5f);
  device.advance(0.01);
  mixer.setMuted(true);
  device.advance(0.01);
  // Muting is given one more block of 480 frames to settle. Frame 1400 lies in this third block,
  // past any glide in the second.
  device.advance(0.01);
  EXPECT_FLOAT_EQ(left(device.recording(), 100), 0.25f);
  EXPECT_FLOAT_EQ(left(device.recording(), 1400), 0.0f);
}

TEST(MixerInstances, TwoMixersAreIndependent) {
  VirtualAudioDevice a, b;
  SourceSettings settings;
  settings.clip = constantClip(100, 1);
  const SourceId id = a.mixer().createSource(settings);
  b.mixer().createSource();
  a.mixer().play(id);
  a.advance(0.5);
  // Ids are only meaningful to the mixer that made them. Both mixers hand out the same first id,
  // so it is valid in b as well but names a source that was not played.
  EXPECT_TRUE(b.mixer().isValid(id));  // same slot number, its own source
  EXPECT_FALSE(b.mixer().isPlaying(id));
  EXPECT_EQ(b.mixer().framesRendered(), 0);
}

// Headless runs mix nothing unless something records; sounds must still start, end, steal
// voices and keep their places to the sample, so that a recording started later hears exactly
// what it would have.
// A clip kept as 16-bit samples sounds exactly as the float clip of the same values, through
// pitch, loops, the stereo path, placement and the declick fade.
TEST(MixerPcm16, MixesAsTheFloatClipOfTheSameSamples) {
  struct Case {
    int channels;
    float pitch;
    bool loop;
    float spatialBlend;
  };
  for (const Case c : {Case{1, 1.0f, false, 0}, Case{1, 0.73f, true, 0}, Case{2, 1.0f, true, 0.5f},
                       Case{2, 1.37f, false, 1}}) {
    SCOPED_TRACE("channels " + std::to_string(c.channels) + " pitch " + std::to_string(c.pitch));
    std::vector<std::int16_t> pcm(std::size_t(c.channels * 7001));
    // Flipping the sign of every third sample makes neighbours differ widely, so a difference in
    // how the two formats are read between samples would show.
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = std::int16_t(std::lround(32767 * std::sin(0.013 * double(i)) * (i % 3 == 0 ? -1 : 1)));
    pcm[0] = -32768;  // the far end of the range too
    std::vector<float> same(pcm.size());
    // Dividing by a power of two is exact for 16-bit values held in a float, so both clips have
    // identical values and the outputs can be compared without a tolerance.
    for (std::size_t i = 0; i < pcm.size(); ++i) same[i] = float(pcm[i]) / 32768.0f;
    const ClipRef clips[2] = {std::make_shared<const AudioClip>("pcm16", c.channels, pcm),
                              std::make_shared<const AudioClip>("float", c.channels, same)};
    // If both clips were stored the same way, the comparison would prove nothing.
    ASSERT_TRUE(clips[0]->isPcm16());
    ASSERT_FALSE(clips[1]->isPcm16());
    std::vector<float> heard[2];
    for (int k = 0; k < 2; ++k) {
      VirtualAudioDevice device;
      device.startRecording();
      Mixer& m = device.mixer();
      SourceSettings settings;
      settings.clip = clips[k];
      settings.pitch = c.pitch;
      settings.loop = c.loop;
      settings.volume = 0.8f;
      settings.spatialBlend = c.spatialBlend;
      settings.position = {2, 0, 1};
      const SourceId source = m.createSource(settings);
      m.play(source);
      m.playOneShot(source, clips[k], 0.5f);
      // 0.1 s is 4800 frames, which at the highest pitch reads 6576 of the 7001 clip frames. The
      // voices are thus still sounding at the stop, and their fade is compared as well.
      device.advance(0.1);
      m.stop(source);
      device.advance(0.05);
      heard[k] = device.recording();
    }
    // Two silent recordings would be equal too.
    EXPECT_GT(firstSoundingFrame(heard[0]), -1);
    EXPECT_EQ(heard[0], heard[1]);
  }
}

TEST(MixerUnheard, MovesEveryVoiceExactlyAsMixingWould) {
  VirtualAudioDevice heard(MixerConfig{.maxVoices = 4}), unheard(MixerConfig{.maxVoices = 4});
  heard.startRecording();
  // Ids belong to one mixer, so each device keeps its own list, filled in the same order.
  struct Side {
    VirtualAudioDevice& device;
    std::vector<SourceId> sources;
  };
  std::vector<Side> sides{{heard, {}}, {unheard, {}}};
  const ClipRef music = rampClip(30011, "music"), shot = clickClip(2400, 0.3f, "shot");
  for (Side& side : sides) {
    Mixer& m = side.device.mixer();
    SourceSettings looping;
    looping.clip = music;
    looping.loop = true;
    looping.pitch = 0.73f;
    // The steps below use these by position: 0 is the looping music, 1 the plain shot, and 2 the
    // shot placed 5 m away at a higher pitch.
    side.sources.push_back(m.createSource(looping));
    SourceSettings plain;
    plain.clip = shot;
    side.sources.push_back(m.createSource(plain));
    plain.pitch = 1.37f;
    plain.spatialBlend = 1;
    plain.position = {3, 0, 4};
    side.sources.push_back(m.createSource(plain));
  }
  // Each step does the same to both mixers, then lets an odd stretch of time pass.
  const std::vector<std::function<void(Mixer&, const std::vector<SourceId>&)>> steps{
      [](Mixer& m, auto& s) { m.play(s[0]); },
      [](Mixer& m, auto& s) { m.play(s[1]); },
      [](Mixer& m, auto& s) { m.playScheduled(s[2], m.dspTime() + 0.0123); },
      [&](Mixer& m, auto& s) {
        for (int i = 0; i < 5; ++i) m.playOneShot(s[1], shot, 0.5f);  // more than there are voices
      },
      [](Mixer& m, auto& s) { m.setPitch(s[0], 1.0f); },
      [](Mixer& m, auto& s) { m.play(s[0]); },  // a restart at pitch 1 from a whole position
      [](Mixer& m, auto& s) { m.stop(s[1]); },
      [&](Mixer& m, auto&) { m.playClipAtPoint(shot, {0, 0, 2}); },
      [](Mixer& m, auto& s) { m.setPitch(s[0], 0.0f); },
      [](Mixer& m, auto& s) { m.setPitch(s[0], 2.5f); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    for (Side& side : sides) {
      steps[i](side.device.mixer(), side.sources);
      // The stretches are not whole numbers of frames: 1780.8 for the first step, 3561.6 for the
      // second. They also grow, so voices end, wrap and start at varied points within a step.
      side.device.advance(0.0371 * double(i + 1));
    }
    Mixer &a = heard.mixer(), &b = unheard.mixer();
    ASSERT_EQ(a.framesRendered(), b.framesRendered());
    EXPECT_EQ(a.activeVoices(), b.activeVoices());
    for (std::size_t k = 0; k < sides[0].sources.size(); ++k) {
      EXPECT_EQ(a.isPlaying(sides[0].sources[k]), b.isPlaying(sides[1].sources[k])) << "source " << k;
      // The times are compared exactly. An unheard voice has to reach the very same fractional
      // position, as a small drift would change the samples read later.
      EXPECT_EQ(a.time(sides[0].sources[k]), b.time(sides[1].sources[k])) << "source " << k;
    }
  }
  // From here on both are heard: the same samples, bit for bit.
  unheard.startRecording();
  // The heard device has recorded since the start, so its earlier output has to be left out before
  // the two recordings can be compared.
  const std::size_t before = heard.recording().size();
  heard.advance(0.05);
  unheard.advance(0.05);
  const std::vector<float> tail(heard.recording().begin() + std::ptrdiff_t(before), heard.recording().end());
  ASSERT_EQ(tail.size(), unheard.recording().size());
  EXPECT_EQ(tail, unheard.recording());
  EXPECT_GT(firstSoundingFrame(tail), -1);
}

}  // namespace
}  // namespace platform::audio
