#pragma once

#include <string>

#include "engine/action/animation.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"

// Visual helpers the mini-games share.
class JTUtility {
 public:
  // Two seconds of white stars twinkling within +/- variance of the emitter's position. Not
  // added anywhere: the caller places it.
  static engine::Ref<engine::ParticleEmitter> animatedStarsWithPositionVariance(engine::Vec2 variance);
  // Frames prefix + n + ".png" for n = first..last, `delay` seconds each, played once. Frames
  // whose picture cannot be loaded are left out.
  static engine::Ref<engine::Animation> AnimationWithFormat(const std::string& prefix, int first, int last,
                                                            float delay);
  // The whole picture as a frame, cached by name.
  static engine::Ref<engine::SpriteFrame> createSpriteFrame(const std::string& pictureName);
  // Share of fully transparent pixels, 0..100; -1 when the pixels cannot be held.
  static float getPercentageTransparent(engine::RenderTexture* texture);
};
