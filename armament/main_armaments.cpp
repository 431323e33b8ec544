#include "armament/main_armaments.h"

#include "play/game_state.h"

namespace {

// A forward shot retires once it has gone this far, after that frame's hits.
void RetireBeyondForwardLimit(ShotRecord& shot) {
  if (shot.position.z >= kForwardLimitZ) Retire(shot);
}

}  // namespace

s_初期武装::s_初期武装(ModelHandle source)
    : FiringArmament(source, ShotLook{24, kMainArmamentFacts[0], std::nullopt}) {}

void s_初期武装::Update() {
  ForEachShotInFlight([](ShotRecord& shot) {
    shot.position.z += 0.2f;
    HitFlat(shot, 25);
    RetireBeyondForwardLimit(shot);
  });
  if (VolleyDue(15)) Fire(PlayerPosition());
}

s_正面直線弾::s_正面直線弾(ModelHandle source)
    : FiringArmament(source, ShotLook{48, kMainArmamentFacts[1], std::nullopt}) {}

void s_正面直線弾::Update() {
  ForEachShotInFlight([](ShotRecord& shot) {
    shot.position.z += 0.5f;
    HitFlat(shot, 15);
    RetireBeyondForwardLimit(shot);
  });
  if (!VolleyDue(12)) return;
  const Vector p = PlayerPosition();
  for (const float dx : {-0.3f, 0.0f, 0.3f}) Fire(Vector{p.x + dx, p.y, p.z});
}

s_正面巨大弾::s_正面巨大弾(ModelHandle source)
    : FiringArmament(source, ShotLook{16, kMainArmamentFacts[2], 3.0f}) {}

void s_正面巨大弾::Update() {
  ForEachShotInFlight([](ShotRecord& shot) {
    shot.position.z += 0.7f;
    // The block hit loses 50, then the splash takes 50 from every block around the shot that
    // still has hit points, the one just hit included if it has any left.
    ScanBlocks(shot, HoldsFlat, [&shot](BodyRecord& block) {
      block.hitPoints -= 50;
      Splash(shot.position, 4.0f, 50);
    });
    RetireBeyondForwardLimit(shot);
  });
  if (VolleyDue(80)) Fire(PlayerPosition());
}

s_正面拡散弾::s_正面拡散弾(ModelHandle source)
    : FiringArmament(source, ShotLook{80, kMainArmamentFacts[3], std::nullopt}) {}

void s_正面拡散弾::Update() {
  ForEachShotInFlight([](ShotRecord& shot) {
    shot.position.x += shot.velocity.x;
    shot.position.y += shot.velocity.y;  // never written: stays 0
    shot.position.z = (shot.position.z + 0.3f) + shot.velocity.z;
    HitFlat(shot, 14);
    RetireBeyondForwardLimit(shot);  // however far it has drifted on x
  });
  if (!VolleyDue(15)) return;
  // The fan, left to right: the inner pair drifts 0.1 sideways per update, the outer pair 0.2.
  struct Lane {
    float dx;
    float vx;
  };
  static constexpr Lane kFan[] = {
      {-0.4f, -0.2f}, {-0.2f, -0.1f}, {0.0f, 0.0f}, {0.2f, 0.1f}, {0.4f, 0.2f}};
  const Vector p = PlayerPosition();
  for (const Lane& lane : kFan) {
    Fire(Vector{p.x + lane.dx, p.y, p.z}, [&lane](Vector& velocity) {
      velocity.x = lane.vx;
      velocity.z = 0.3f;
    });
  }
}
