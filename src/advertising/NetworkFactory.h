#pragma once
#include "advertising/IAds.h"
#include "advertising/NetworkType.h"
#include "platform/engine/Engine.h"

// Maps a network type to its adapter; the host reaches only the Audience Network adapter.
class NetworkFactory {
 public:
  static IAds& Network(NetworkType type, platform::GameObject& host);
};
