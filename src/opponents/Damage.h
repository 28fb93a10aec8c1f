#pragma once
// The damage relay on every body-part collider of a soldier: forwards hits and alerts to the
// soldier that owns it, and makes any hit on the head a fixed 120-point hit. The
// framework's weapons, impacts and blasts reach it as a DamageReceiver and through its
// "setAlerted" operation.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/fps/DamageReceiver.h"

class TerroristAI;

class Damage : public platform::Component, public platform::fps::DamageReceiver {
 public:
  platform::Ref<TerroristAI> _parent;
  platform::Ref<platform::audio::AudioSource> HeadShot;

  void awake() override;

  void ApplyDamage(float dmg, platform::Vec3 dir) override;
  void setAlerted();

  static void describe(platform::TypeBuilder<Damage>& t);

 private:
  TerroristAI* owner();
  void applyDamageOp(float dmg) { ApplyDamage(dmg, platform::Vec3(0)); }
};
