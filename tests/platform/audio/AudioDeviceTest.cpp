/*
 * Checks that the virtual audio device turns elapsed seconds into whole sample frames without
 * drift, that it records what it renders, and that openAudioDevice picks the right device. Time
 * reaches the virtual device only through advance(), and the tests read the result from its
 * mixer's frame count or from the recording. Which SDL driver is tried is steered by an
 * environment variable, set before the device is opened.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioTestClips.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"

namespace platform::audio {
namespace {

class FrameRate : public ::testing::TestWithParam<double> {};

TEST_P(FrameRate, VirtualDeviceRendersExactlyTheFramesOfTheTimeGiven) {
  const double fps = GetParam();
  VirtualAudioDevice device;
  std::int64_t smallest = INT64_MAX, largest = 0;
  for (int second = 1; second <= 10; ++second) {
    for (int frame = 0; frame < int(fps); ++frame) {
      const std::int64_t before = device.mixer().framesRendered();
      // At 7 frames per second a step is 48000 / 7 = 6857.14 samples, so single steps are 6857 or
      // 6858 and the total is exact again after each second.
      device.advance(1.0 / fps);
      const std::int64_t step = device.mixer().framesRendered() - before;
      smallest = std::min(smallest, step);
      largest = std::max(largest, step);
    }
    ASSERT_EQ(device.mixer().framesRendered(), std::int64_t(kSampleRate) * second);
  }
  EXPECT_DOUBLE_EQ(device.mixer().dspTime(), 10.0);
  // The remainder is carried, never dumped into one frame.
  EXPECT_LE(largest - smallest, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRate, ::testing::Values(60.0, 30.0, 144.0, 50.0, 24.0, 7.0));

TEST(VirtualAudioDevice, IgnoresStepsThatWouldRunTheClockBackwards) {
  VirtualAudioDevice device;
  device.advance(0.5);
  // NaN compares false with everything, so a plain test for "zero or less" would let it through.
  // The count stays at 0.5 x 48000 = 24000.
  for (const double bad : {-1.0, 0.0, double(NAN), double(INFINITY)}) device.advance(bad);
  EXPECT_EQ(device.mixer().framesRendered(), 24000);
}

TEST(VirtualAudioDevice, RecordsEveryRenderedFrameFromTheStartOfRecording) {
  VirtualAudioDevice device;
  SourceSettings settings;
  settings.clip = test::constantClip(48000, 0.5f);
  settings.loop = true;
  device.mixer().play(device.mixer().createSource(settings));
  // A quarter second, 12000 frames, passes unrecorded, so the start frame differs from zero.
  device.advance(0.25);
  device.startRecording();
  EXPECT_EQ(device.recordingStartFrame(), 12000);
  for (int i = 0; i < 30; ++i) device.advance(1.0 / 60);
  device.stopRecording();
  // This second is rendered after recording stopped and must not be added: 30 steps of 1/60 s give
  // 24000 frames of two samples each.
  device.advance(1);
  ASSERT_EQ(device.recording().size(), 2u * 24000);
  for (const float s : device.recording()) ASSERT_EQ(s, 0.5f);
}

// Sets an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set before, so it is removed rather than left
    // behind with some value.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(OpenAudioDevice, HeadlessGivesTheVirtualDeviceQuietly) {
  std::vector<std::string> lines;
  auto device = openAudioDevice(true, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->name(), "virtual");
  EXPECT_TRUE(lines.empty());
}

TEST(OpenAudioDevice, NoSoundDeviceFallsBackToTheVirtualDeviceWithOneLogLine) {
  // Declared before the device, so the variable is in place when the device opens and is put back
  // only after the device is destroyed.
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  std::vector<std::string> lines;
  auto device = openAudioDevice(false, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->name(), "virtual");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("virtual"), std::string::npos) << lines[0];

  // The fallback is a working device: the game's clock still drives audio.
  device->advance(1.0 / 60);
  EXPECT_EQ(device->mixer().framesRendered(), 800);
}

TEST(OpenAudioDevice, SdlDeviceOpensOnTheDummyDriverAndClosesCleanly) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::vector<std::string> lines;
  auto device = openAudioDevice(false, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->name(), "sdl:dummy");
  ASSERT_EQ(lines.size(), 1u);
  // Commands from this thread while SDL's thread renders.
  Mixer& mixer = device->mixer();
  SourceSettings settings;
  settings.clip = test::constantClip(4800, 0.5f);
  const SourceId source = mixer.createSource(settings);
  // The calls overlap with rendering on the other thread, restarting the source and moving its
  // pitch from 0.5 to 1.49. Nothing is asserted about the sound itself.
  for (int i = 0; i < 100; ++i) {
    mixer.play(source);
    mixer.playOneShot(source, settings.clip);
    mixer.setPitch(source, 0.5f + 0.01f * float(i));
  }
  EXPECT_TRUE(mixer.destroySource(source));
  device.reset();
}

}  // namespace
}  // namespace platform::audio
