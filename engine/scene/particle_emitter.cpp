/*
 * Spawns, ages, moves and draws a pool of textured quads. addParticle() makes the random draws
 * once at birth and turns start and end values into per-second rates, so update() only has to add
 * rate times dt. Each update() runs the emission clock first, then steps the particles, newborn
 * ones included; draw() turns the survivors into quads. Positions are stored in the space chosen
 * by frameTransform(), which birth and drawing must agree on. active_ and particles_ together
 * decide how long the per-frame step stays scheduled.
 */
#include "engine/scene/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"
#include "engine/scene/texture_cache.h"

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Uniform in [-1, 1] from the engine's shared random engine.
float randomMinus1To1() {
  Engine* e = Engine::instance();
  if (!e) return 0;
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  return d(e->getRandom());
}

// Zero variance takes no number from the shared engine, so making a variance non-zero shifts every
// later draw of a seeded run.
float varied(float base, float variance) { return variance == 0 ? base : base + variance * randomMinus1To1(); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F variedColor(Color4F base, Color4F var) {
  return {clamp01(varied(base.r, var.r)), clamp01(varied(base.g, var.g)), clamp01(varied(base.b, var.b)),
          clamp01(varied(base.a, var.a))};
}

// Stepped colours may drift outside 0..1, so they are clamped here: 1.2 gives 255, 0.5 gives 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

Ref<ParticleEmitter> ParticleEmitter::create(int totalParticles) {
  Ref<ParticleEmitter> p = makeRef<ParticleEmitter>();
  p->setTotalParticles(totalParticles);
  return p;
}

ParticleEmitter::ParticleEmitter() {
  setAnchorPoint({0.5f, 0.5f});
  scheduleUpdate();
}

void ParticleEmitter::setTotalParticles(int total) {
  total_ = std::max(0, total);
  // Cuts from the back of the vector, which is not necessarily the youngest, because update()
  // reorders particles when it removes one.
  if (static_cast<int>(particles_.size()) > total_) particles_.resize(static_cast<size_t>(total_));
  particles_.reserve(static_cast<size_t>(total_));
}

void ParticleEmitter::setTexture(const std::string& file) {
  // An empty name or a missing engine passes null on, which clears the current texture.
  Texture* t = nullptr;
  if (!file.empty()) {
    if (Engine* e = Engine::instance()) t = e->getTextureCache().addImage(file);
  }
  setTexture(t);
}

void ParticleEmitter::setTexture(const Ref<Texture>& texture) {
  texture_ = texture;
  markFrameDirty();
}

void ParticleEmitter::setBlendFunc(BlendFunc blend) {
  blend_ = blend;
  markFrameDirty();
}

// Leaves the step scheduled, because live particles still need it; update() drops it once the last
// one is gone.
void ParticleEmitter::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0;
}

void ParticleEmitter::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  // Must be tested before the clear, while it is still known whether there is something to erase
  // from the screen.
  if (!particles_.empty()) markFrameDirty();
  particles_.clear();
  // A finished system has unscheduled itself, so a restart has to schedule it again.
  scheduleUpdate();
}

void ParticleEmitter::onEnter() {
  Node::onEnter();
  // Removal with clean-up drops the per-frame step; a running system picks it up again.
  if (active_ || !particles_.empty()) scheduleUpdate();
}

AffineTransform ParticleEmitter::frameTransform() const {
  switch (positionType_) {
    case PositionType::Free: return nodeToWorldTransform();
    case PositionType::Relative: return nodeToParentTransform();
    case PositionType::Grouped: break;
  }
  return AffineTransform::identity();
}

void ParticleEmitter::addParticle() {
  Particle p;
  p.timeToLive = std::max(0.0f, varied(life_, lifeVar_));
  // A zero life gives zero rates instead of a division by zero; the particle is removed in the
  // same update().
  const float invLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;

  const AffineTransform frame = frameTransform();
  // The emitter's origin without the position variance: radial acceleration and circling are
  // measured from here, not from the varied start position.
  p.birth = frame.apply(Vec2(0, 0));
  p.pos = frame.apply(Vec2(varied(0, posVar_.x), varied(0, posVar_.y)));

  p.color = variedColor(startColor_, startColorVar_);
  const Color4F end = variedColor(endColor_, endColorVar_);
  // Red going from 1 to 0 over a 2 second life gives -0.5 per second.
  p.deltaColor = {(end.r - p.color.r) * invLife, (end.g - p.color.g) * invLife, (end.b - p.color.b) * invLife,
                  (end.a - p.color.a) * invLife};

  p.size = std::max(0.0f, varied(startSize_, startSizeVar_));
  if (endSize_ != kStartSizeEqualToEndSize) {
    const float endSize = std::max(0.0f, varied(endSize_, endSizeVar_));
    p.deltaSize = (endSize - p.size) * invLife;
  }

  p.rotation = varied(startSpin_, startSpinVar_);
  p.deltaRotation = (varied(endSpin_, endSpinVar_) - p.rotation) * invLife;

  const float a = varied(angle_, angleVar_) * kDegToRad;
  if (mode_ == Mode::Gravity) {
    const float s = varied(speed_, speedVar_);
    p.dir = Vec2(std::cos(a), std::sin(a)) * s;
    p.radialAccel = varied(radialAccel_, radialAccelVar_);
    p.tangentialAccel = varied(tangentialAccel_, tangentialAccelVar_);
  } else {
    p.radius = varied(startRadius_, startRadiusVar_);
    if (endRadius_ != kStartSizeEqualToEndSize)
      p.deltaRadius = (varied(endRadius_, endRadiusVar_) - p.radius) * invLife;
    p.angle = a;
    // Held in radians per second despite the name, to match the angle above.
    p.degreesPerSecond = varied(rotatePerSecond_, rotatePerSecondVar_) * kDegToRad;
  }
  particles_.push_back(p);
}

void ParticleEmitter::update(float dt) {
  const bool hadParticles = !particles_.empty();
  // Emission covers the duration and not a frame more: nothing is born once it is over.
  if (active_) {
    elapsed_ += dt;
    // Stopping before the emission step means the frame that passes the duration bears no
    // particles.
    if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
  }
  if (active_ && emissionRate_ > 0) {
    const float rate = 1.0f / emissionRate_;
    // Time is not added while full, so no burst builds up. At 10 per second, a dt of 0.25 from an
    // empty counter bears two particles and carries 0.05 over.
    if (getParticleCount() < total_) emitCounter_ += dt;
    while (getParticleCount() < total_ && emitCounter_ > rate) {
      addParticle();
      emitCounter_ -= rate;
    }
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // Order among particles does not matter: fill the hole with the last one.
      particles_[i] = particles_.back();
      particles_.pop_back();
      // The index stays put, as the particle moved into this slot has not been stepped yet.
      continue;
    }
    if (mode_ == Mode::Gravity) {
      const Vec2 offset = p.pos - p.birth;
      Vec2 radial;
      // At the birth point there is no outward direction, and dividing by a zero length would give
      // NaN.
      if (offset.x != 0 || offset.y != 0) {
        const float len = offset.length();
        radial = {offset.x / len, offset.y / len};
      }
      // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
      const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
      const Vec2 accel = radial * p.radialAccel + tangential + gravity_;
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // Recomputed from the birth point each step, not accumulated. Angle 0 with radius 10 lies 10
      // points to the left of it.
      p.pos = p.birth + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // A frame with particles moves; the frame that loses the last one must erase it.
  if (hadParticles || !particles_.empty()) markFrameDirty();
  // resetSystem() schedules the step again.
  if (!active_ && particles_.empty()) unscheduleUpdate();
}

void ParticleEmitter::draw(Renderer& renderer, const VisitState& state) {
  if (!texture_ || particles_.empty()) return;
  // Particles live in their own frame; bring them to where this visit draws the emitter.
  const AffineTransform t =
      positionType_ == PositionType::Grouped ? state.transform : state.transform * frameTransform().inverted();
  // Applied to alpha alone; the colour components keep their strength.
  const float fade = static_cast<float>(state.opacity) / 255.0f * state.alphaScale;
  for (const Particle& p : particles_) {
    const float half = p.size / 2;
    if (half <= 0) continue;
    // At 90 degrees the top-right corner (h, h) lands at (h, -h), the bottom right.
    const float rad = p.rotation * kDegToRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Clockwise with y up.
    auto corner = [&](float x, float y) { return t.apply(Vec2(p.pos.x + x * cs + y * sn, p.pos.y - x * sn + y * cs)); };
    const Color4B c{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * fade)};
    // Bottom-left, bottom-right, top-left, top-right; v is 1 along the bottom edge and 0 along the
    // top.
    const Vertex q[4] = {{corner(-half, -half), c, 0, 1},
                         {corner(half, -half), c, 1, 1},
                         {corner(-half, half), c, 0, 0},
                         {corner(half, half), c, 1, 0}};
    renderer.drawQuad(texture_.get(), q, blend_);
  }
}

}  // namespace engine
