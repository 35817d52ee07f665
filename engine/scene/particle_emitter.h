#pragma once

#include <string>
#include <vector>

#include "engine/core/texture.h"
#include "engine/scene/node.h"

namespace engine {

// A system of textured quad particles. Each particle is born at the emitter (within the position
// variance), lives a while, and changes linearly from its start size, colour and spin to its end
// ones. Every setting starts at zero (no life, no speed, no gravity, no variance) except those
// that have no useful zero: the emitter runs for ever, in gravity mode, in free position mode,
// with alpha blending and white, opaque particles. Variances are drawn uniformly within
// ± variance from the engine's shared random engine, so a seeded run repeats.
//
// The emitter steps itself every frame while it is active or has particles, and draws all of them
// as one batch (one texture, one blend function: one draw call). When its duration is over it stops
// emitting; it is never removed by itself and stays, empty, until its parent goes.
class ParticleEmitter : public Node {
 public:
  enum class Mode { Gravity, Radius };
  // Where live particles are kept when the emitter (or its parents) move:
  //   Free: in the world: a particle stays where it was born.
  //   Relative: in the emitter's parent: moving the parent carries them, moving the emitter not.
  //   Grouped: in the emitter: they move, turn and scale with it.
  enum class PositionType { Free, Relative, Grouped };

  static constexpr float kDurationInfinity = -1;
  // As an end size: the particle keeps its start size.
  static constexpr float kStartSizeEqualToEndSize = -1;
  static Ref<ParticleEmitter> create(int totalParticles);
  ParticleEmitter();

  // --- capacity and texture ------------------------------------------------------------------
  // At most this many particles live at once; emission waits while the system is full.
  void setTotalParticles(int total);
  int getTotalParticles() const { return total_; }
  // The whole picture is one particle. A missing file leaves no texture and draws nothing.
  void setTexture(const std::string& file);
  void setTexture(const Ref<Texture>& texture);
  Texture* getTexture() const { return texture_.get(); }
  void setBlendFunc(BlendFunc blend);
  BlendFunc getBlendFunc() const { return blend_; }

  // --- emission ------------------------------------------------------------------------------
  void setEmitterMode(Mode mode) { mode_ = mode; }
  Mode getEmitterMode() const { return mode_; }
  // Particles per second.
  void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
  // Seconds of emission from (re)start; kDurationInfinity for ever.
  void setDuration(float seconds) { duration_ = seconds; }
  float getDuration() const { return duration_; }
  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType getPositionType() const { return positionType_; }
  // Particles are born at the node's origin (its position) ± this, in points.
  void setPosVar(Vec2 variance) { posVar_ = variance; }

  // --- each particle ---------------------------------------------------------------------------
  void setLife(float seconds) { life_ = seconds; }
  void setLifeVar(float seconds) { lifeVar_ = seconds; }
  // Sizes are the side of the square quad, in points.
  void setStartSize(float size) { startSize_ = size; }
  void setStartSizeVar(float v) { startSizeVar_ = v; }
  void setEndSize(float size) { endSize_ = size; }
  void setEndSizeVar(float v) { endSizeVar_ = v; }
  // Colours are 0..1 per component, alpha included.
  void setStartColor(Color4F c) { startColor_ = c; }
  Color4F getStartColorVar() const { return startColorVar_; }
  void setEndColor(Color4F c) { endColor_ = c; }
  // Spin in degrees, clockwise.
  void setStartSpin(float degrees) { startSpin_ = degrees; }
  void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
  void setEndSpin(float degrees) { endSpin_ = degrees; }
  void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
  // Direction of travel in degrees, counter-clockwise from +x (90 is straight up).
  void setAngle(float degrees) { angle_ = degrees; }
  float getAngleVar() const { return angleVar_; }

  // --- gravity mode ----------------------------------------------------------------------------
  // Points per second.
  void setSpeed(float speed) { speed_ = speed; }
  float getSpeed() const { return speed_; }
  // Points per second squared.
  void setGravity(Vec2 g) { gravity_ = g; }
  Vec2 getGravity() const { return gravity_; }

  // --- running ---------------------------------------------------------------------------------
  // Stops emitting; live particles play out.
  void stopSystem();
  // Drops every particle and emits again from the start of the duration.
  void resetSystem();
  // True while emitting.
  bool isActive() const { return active_; }
  int getParticleCount() const { return static_cast<int>(particles_.size()); }

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const VisitState& state) override;
  std::string automationPicture() const override { return texture_ ? texture_->path() : std::string(); }

 private:
  struct Particle {
    Vec2 pos;                   // in the frame of the position type (see frameTransform)
    Vec2 birth;                 // where it was born, same frame
    Color4F color, deltaColor;  // per second
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
  };
  void addParticle();
  // From the emitter's own space to the frame its particles live in.
  AffineTransform frameTransform() const;

  std::vector<Particle> particles_;
  int total_ = 0;
  Ref<Texture> texture_;
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
  Mode mode_ = Mode::Gravity;
  PositionType positionType_ = PositionType::Free;
  bool active_ = true;
  float elapsed_ = 0;
  float emitCounter_ = 0;

  float emissionRate_ = 0;
  float duration_ = kDurationInfinity;
  Vec2 posVar_;
  float life_ = 0, lifeVar_ = 0;
  float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
  Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0};
  Color4F endColor_{1, 1, 1, 1}, endColorVar_{0, 0, 0, 0};
  float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
  float angle_ = 0, angleVar_ = 0;
  float speed_ = 0, speedVar_ = 0;
  Vec2 gravity_;
  float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
  float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
  float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
};

}  // namespace engine
