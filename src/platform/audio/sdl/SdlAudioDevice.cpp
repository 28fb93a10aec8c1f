#include "platform/audio/sdl/SdlAudioDevice.h"

#include "platform/sdl/SdlLibrary.h"

namespace platform::audio {
namespace {

void renderCallback(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                     bytes / int(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(MixerConfig config, std::string& error) {
  error = sdl::loadError();
  if (!error.empty()) return nullptr;
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(config));
  if (sdl::api().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = sdl::api().GetError();
    return nullptr;
  }
  device->subsystem_ = true;

  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms: short enough for the scheduling look-ahead
  want.callback = renderCallback;
  want.userdata = &device->mixer_;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the hardware wants another format, so the mixer
  // always renders 48 kHz stereo float.
  device->device_ = sdl::api().OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->device_ == 0) {
    error = sdl::api().GetError();
    return nullptr;
  }
  const char* driver = sdl::api().GetCurrentAudioDriver();
  device->name_ = std::string("sdl:") + (driver ? driver : "unknown");
  sdl::api().PauseAudioDevice(device->device_, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing waits for a running callback, so the mixer is never rendered after this.
  if (device_ != 0) sdl::api().CloseAudioDevice(device_);
  if (subsystem_) sdl::api().QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::audio
