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
  float getEmissionRate() const { return emissionRate_; }
  // Seconds of emission from (re)start; kDurationInfinity for ever.
  void setDuration(float seconds) { duration_ = seconds; }
  float getDuration() const { return duration_; }
  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType getPositionType() const { return positionType_; }
  // Particles are born at the node's origin (its position) ± this, in points.
  void setPosVar(Vec2 variance) { posVar_ = variance; }
  Vec2 getPosVar() const { return posVar_; }

  // --- each particle ---------------------------------------------------------------------------
  void setLife(float seconds) { life_ = seconds; }
  float getLife() const { return life_; }
  void setLifeVar(float seconds) { lifeVar_ = seconds; }
  float getLifeVar() const { return lifeVar_; }
  // Sizes are the side of the square quad, in points.
  void setStartSize(float size) { startSize_ = size; }
  float getStartSize() const { return startSize_; }
  void setStartSizeVar(float v) { startSizeVar_ = v; }
  float getStartSizeVar() const { return startSizeVar_; }
  void setEndSize(float size) { endSize_ = size; }
  float getEndSize() const { return endSize_; }
  void setEndSizeVar(float v) { endSizeVar_ = v; }
  float getEndSizeVar() const { return endSizeVar_; }
  // Colours are 0..1 per component, alpha included.
  void setStartColor(Color4F c) { startColor_ = c; }
  Color4F getStartColor() const { return startColor_; }
  void setStartColorVar(Color4F c) { startColorVar_ = c; }
  Color4F getStartColorVar() const { return startColorVar_; }
  void setEndColor(Color4F c) { endColor_ = c; }
  Color4F getEndColor() const { return endColor_; }
  void setEndColorVar(Color4F c) { endColorVar_ = c; }
  Color4F getEndColorVar() const { return endColorVar_; }
  // Spin in degrees, clockwise.
  void setStartSpin(float degrees) { startSpin_ = degrees; }
  float getStartSpin() const { return startSpin_; }
  void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
  float getStartSpinVar() const { return startSpinVar_; }
  void setEndSpin(float degrees) { endSpin_ = degrees; }
  float getEndSpin() const { return endSpin_; }
  void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
  float getEndSpinVar() const { return endSpinVar_; }
  // Direction of travel in degrees, counter-clockwise from +x (90 is straight up).
  void setAngle(float degrees) { angle_ = degrees; }
  float getAngle() const { return angle_; }
  void setAngleVar(float degrees) { angleVar_ = degrees; }
  float getAngleVar() const { return angleVar_; }

  // --- gravity mode ----------------------------------------------------------------------------
  // Points per second.
  void setSpeed(float speed) { speed_ = speed; }
  float getSpeed() const { return speed_; }
  void setSpeedVar(float v) { speedVar_ = v; }
  float getSpeedVar() const { return speedVar_; }
  // Points per second squared.
  void setGravity(Vec2 g) { gravity_ = g; }
  Vec2 getGravity() const { return gravity_; }
  // Away from the birth point (radial) and across it (tangential), points per second squared.
  void setRadialAccel(float a) { radialAccel_ = a; }
  float getRadialAccel() const { return radialAccel_; }
  void setRadialAccelVar(float v) { radialAccelVar_ = v; }
  float getRadialAccelVar() const { return radialAccelVar_; }
  void setTangentialAccel(float a) { tangentialAccel_ = a; }
  float getTangentialAccel() const { return tangentialAccel_; }
  void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
  float getTangentialAccelVar() const { return tangentialAccelVar_; }

  // --- radius mode: particles circle the birth point -----------------------------------------
  // Radii in points; an end radius of kStartSizeEqualToEndSize keeps the start radius.
  void setStartRadius(float r) { startRadius_ = r; }
  float getStartRadius() const { return startRadius_; }
  void setStartRadiusVar(float v) { startRadiusVar_ = v; }
  void setEndRadius(float r) { endRadius_ = r; }
  float getEndRadius() const { return endRadius_; }
  void setEndRadiusVar(float v) { endRadiusVar_ = v; }
  void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
  float getRotatePerSecond() const { return rotatePerSecond_; }
  void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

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
