#include "armament/sub_armaments.h"

#include "platform/kit.h"
#include "play/game_state.h"

namespace {

constexpr float kPull = 0.01f;        // taken off a bomb's upward speed every update
constexpr float kFloorY = -10.0f;     // a bomb that falls this low retires
constexpr float kSideLimitX = 20.0f;  // a side shot retires beyond ±20

// A bomb's window: within 1 of the block on x and z, and from `below` under its centre to 1
// above it.
bool HoldsBomb(Vector block, Vector shot, float below) {
  return Between(shot.x, block.x - 1.0f, block.x + 1.0f) &&
         Between(shot.y, block.y - below, block.y + 1.0f) &&
         Between(shot.z, block.z - 1.0f, block.z + 1.0f);
}

// A random spread of ±0.05 from one KitRandom(255) draw.
float Scatter() {
  return static_cast<float>(KitRandom(255) - 128) / 127.0f * 0.05f;
}

}  // namespace

s_投射ボム::s_投射ボム(ModelHandle source)
    : FiringArmament(source, ShotLook{2, kSubArmamentFacts[1], 3.0f}) {}

void s_投射ボム::Update() {
  ForEachShotInFlight([](ShotRecord& bomb) {
    bomb.position.z += 0.6f;
    bomb.velocity.y -= kPull;
    bomb.position.y += bomb.velocity.y;
    ScanBlocks(
        bomb, [](Vector block, Vector shot) { return HoldsBomb(block, shot, 1.0f); },
        [&bomb](BodyRecord&) { Splash(bomb.position, 8.0f, 100); });
    if (bomb.position.y <= kFloorY || bomb.position.z >= kForwardLimitZ) Retire(bomb);
  });
  if (VolleyDue(60)) Fire(PlayerPosition(), [](Vector& velocity) { velocity.y = 0.3f; });
}

s_拡散投射ボム::s_拡散投射ボム(ModelHandle source)
    : FiringArmament(source, ShotLook{32, kSubArmamentFacts[2], 3.0f}) {}

void s_拡散投射ボム::Update() {
  ForEachShotInFlight([](ShotRecord& bomb) {
    bomb.position.x += bomb.velocity.x;
    bomb.velocity.y -= kPull;
    bomb.position.z += bomb.velocity.z;
    bomb.position.y += bomb.velocity.y;
    // The window reaches 2 below the block's centre but only 1 above it.
    ScanBlocks(
        bomb, [](Vector block, Vector shot) { return HoldsBomb(block, shot, 2.0f); },
        [&bomb](BodyRecord&) { Splash(bomb.position, 6.0f, 50); });
    if (bomb.position.y <= kFloorY) Retire(bomb);  // however far it went on x or z
  });
  if (!VolleyDue(60)) return;
  const Vector p = PlayerPosition();
  for (int i = 0; i < 8; ++i) {
    // x is drawn before z; a bomb that finds the pool full draws nothing.
    Fire(p, [](Vector& velocity) {
      velocity.x = Scatter();
      velocity.y = 1.0f;
      velocity.z = Scatter() + 0.2f;
    });
  }
}

s_横拡散弾::s_横拡散弾(ModelHandle source)
    : FiringArmament(source, ShotLook{60, kSubArmamentFacts[3], 2.0f}) {}

void s_横拡散弾::Update() {
  ForEachShotInFlight([](ShotRecord& shot) {
    shot.position.x += shot.velocity.x;
    shot.position.y += shot.velocity.y;  // never written: stays 0
    shot.position.z += shot.velocity.z;
    HitFlat(shot, 35);
    if (shot.position.x <= -kSideLimitX || shot.position.x >= kSideLimitX) Retire(shot);
  });
  if (!VolleyDue(20)) return;
  // Those flying toward +x start on the ship's -x side and the others on its +x side, so both
  // sets cross the ship's line in their first update.
  struct Side {
    float dx, vx, dz, vz;
  };
  static constexpr Side kVolley[] = {
      {-0.5f, 1.0f, -0.2f, -0.1f}, {-0.5f, 1.0f, 0.0f, 0.0f}, {-0.5f, 1.0f, 0.2f, 0.1f},
      {0.5f, -1.0f, -0.2f, -0.1f}, {0.5f, -1.0f, 0.0f, 0.0f}, {0.5f, -1.0f, 0.2f, 0.1f},
  };
  const Vector p = PlayerPosition();
  for (const Side& side : kVolley) {
    Fire(Vector{p.x + side.dx, p.y, p.z + side.dz}, [&side](Vector& velocity) {
      velocity.x = side.vx;
      velocity.z = side.vz;
    });
  }
}
