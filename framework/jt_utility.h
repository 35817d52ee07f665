#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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
  // Shuffles a list on the C generator (rand, seeded once at launch, so a seeded run repeats):
  // for i = 1..n-1, j = rand() % (i + 1), swap positions i and j. The games shuffle their prompt
  // lists and play fields with it; single draws use the engine's random engine instead.
  template <class T>
  static void shuffleWithRand(std::vector<T>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
      const size_t j = static_cast<size_t>(std::rand()) % (i + 1);
      if (i != j) std::swap(list[i], list[j]);
    }
  }
};
