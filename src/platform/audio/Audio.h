#pragma once
// Audio: the game's own mixer and its sounds.
//
// What it does: a stereo 48 kHz float Mixer with sources (clip, volume, pitch, loop,
// spatial blend with logarithmic distance rolloff, stereo pan), play / one-shot / stop,
// playback scheduled on the audio clock to the exact sample, and temporary sounds at a
// point; WAV loading (integer PCM 8 to 32 bits, 32/64-bit float, mono or stereo, any rate);
// a ClipLibrary holding the synthesised sounds (each made on first use). An AudioDevice pulls the mixer:
// SDL2 audio on a sound card, or the VirtualAudioDevice that renders in step with the
// game's clock (headless, tests, or when no sound card can be opened).
//
// What it needs: glm for positions. SDL2 only inside sdl/, built as its own library
// (platform_audio_sdl, with openAudioDevice); everything else is platform_audio. The engine
// side (AudioSystem, AudioSource, AudioListener; see AudioSystem.h) is platform_audio_engine.
//
// Limits: every clip is kept decoded in memory at 48 kHz; resampling is linear; no
// streaming, effects, Doppler or HRTF; a sound card's clock moves one buffer (~10 ms) at a
// time; at most MixerConfig::maxVoices sounds at once.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synthesiser.h"
#include "platform/audio/Wav.h"
