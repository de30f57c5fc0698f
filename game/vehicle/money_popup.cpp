/*
 * Shows an amount of money as a popping label and plays short bursts of banknotes or stars.
 * MoneyPopup drives one label with one tween, which Show, Close and Hide stop before they change
 * anything. The two play functions build a burst object with its pieces as children and then
 * switch it on; the burst's Start sends the pieces out and later destroys the whole object, so
 * callers have nothing to clean up.
 */
#include "game/vehicle/money_popup.h"

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "engine/scene/world_label.h"
#include "engine/tween/tweens.h"

#include <cmath>
#include <string>

namespace curbside {
namespace {
constexpr float kTextSize = 52;
constexpr glm::vec4 kCashGreen{0.45f, 0.95f, 0.4f, 1};

// The burst's own object: starts the notes on its first frame and removes itself when they land.
class MoneyBurst : public engine::Component {
 protected:
  void Start() override {
    auto& rng = GetWorld().GetRandom();
    for (auto* note : transform().Children()) {
      // A random direction on the full circle, in radians. With angle 0 and reach 2 the note lands
      // at x = 2, z = 0, at a height between 1.5 and 3.2.
      float angle = rng.Range(0.0f, 6.2831853f);
      float reach = rng.Range(1.2f, 2.6f);
      glm::vec3 to{std::cos(angle) * reach, rng.Range(1.5f, 3.2f), std::sin(angle) * reach};
      engine::Tweens::LocalMove(note->gameObject(), to, 0.7f).SetEase(engine::Ease::OutCubic);
      engine::Tweens::LocalRotate(note->gameObject(), {rng.Range(-180.0f, 180.0f), rng.Range(0.0f, 360.0f), 0}, 0.7f);
      // The shrinking runs from 0.55 to 0.85 seconds, so the notes have vanished before the burst
      // is destroyed at 0.9.
      engine::Tweens::Scale(note->gameObject(), 0.0f, 0.3f).SetDelay(0.55).SetEase(engine::Ease::InQuad);
    }
    Invoke([this] { gameObject().GetScene().Destroy(gameObject()); }, 0.9);
  }
};
// Used both to build the stars and to space them, so the ring closes evenly at 36 degrees a step.
constexpr int kStars = 10;
constexpr float kStarTime = 0.6f;  // seconds of game time

// Spreads the stars in an even ring, alternately high and low, spinning as they go.
class StarBurst : public engine::Component {
 protected:
  void Start() override {
    int i = 0;
    for (auto* star : transform().Children()) {
      const float angle = 6.2831853f * static_cast<float>(i) / kStars;
      const float rise = i % 2 ? 1.3f : 0.6f;
      // The ring is wide in x and flat in z. Star 3 stands at 108 degrees and is a high one: x is
      // about -0.53, y about 1.3 + 0.48 = 1.78 and z about 0.57.
      const glm::vec3 to{std::cos(angle) * 1.7f, rise + std::sin(angle) * 0.5f, std::sin(angle) * 0.6f};
      engine::Tweens::LocalMove(star->gameObject(), to, kStarTime).SetEase(engine::Ease::OutCubic);
      engine::Tweens::LocalRotate(star->gameObject(), {0, 0, i % 2 ? 180.0f : -180.0f}, kStarTime);
      // The delay of 0.35 makes the shrinking end together with the move at 0.6; the burst goes
      // 0.1 seconds later.
      engine::Tweens::Scale(star->gameObject(), 0.0f, 0.25f).SetDelay(kStarTime - 0.25f).SetEase(engine::Ease::InQuad);
      ++i;
    }
    Invoke([this] { gameObject().GetScene().Destroy(gameObject()); }, kStarTime + 0.1);
  }
};
}  // namespace

void MoneyPopup::Awake() {
  if (!textMoney) textMoney = gameObject().GetComponent<engine::WorldLabel>();
  Hide();
}

void MoneyPopup::Show(int amount) {
  if (!textMoney) return;
  // A fade or pop still running would go on writing to the label alongside the new tween.
  _tween.Kill();
  textMoney->text = "+" + std::to_string(amount);
  // Also brings the alpha back to 1 after Close has faded it to 0.
  textMoney->color = kCashGreen;
  textMoney->size = 0;
  textMoney->SetEnabled(true);
  auto* label = textMoney;
  // Grows the text from 0 to 52; the OutBack ease overshoots a little before it settles.
  _tween = engine::Tweens::Float(gameObject().GetScene(), 0, kTextSize, 0.25f, [label](float s) { label->size = s; })
               .SetEase(engine::Ease::OutBack);
}

// Only fades the text. The label stays enabled at alpha 0 until Hide is called.
void MoneyPopup::Close() {
  if (!textMoney) return;
  _tween.Kill();
  auto* label = textMoney;
  _tween = engine::Tweens::Float(gameObject().GetScene(), 1, 0, 0.25f, [label](float a) { label->color.a = a; });
}

void MoneyPopup::Hide() {
  _tween.Kill();
  if (textMoney) textMoney->SetEnabled(false);
}

// Tells whether the label is enabled, so one faded out by Close still counts as shown.
bool MoneyPopup::IsShown() const { return textMoney && textMoney->Enabled(); }

void PlayMoneyBurst(engine::Scene& scene, glm::vec3 position) {
  auto& burst = scene.CreateObject("MoneyBurst");
  // Kept inactive while it is built, so that Start finds all the notes in place.
  burst.SetActive(false);
  burst.transform().SetPosition(position + glm::vec3(0, 1.2f, 0));
  for (int i = 0; i < 12; ++i) {
    auto& note = scene.CreateObject("Banknote");
    note.transform().SetParent(&burst.transform(), false);
    auto& shape = note.AddComponent<engine::MeshShape>();
    shape.size = {0.34f, 0.02f, 0.17f};
    // Notes 0, 3, 6 and 9 get the lighter green, the other eight the darker one.
    shape.color = i % 3 ? glm::vec4(0.35f, 0.7f, 0.35f, 1) : glm::vec4(0.55f, 0.85f, 0.45f, 1);
  }
  burst.AddComponent<MoneyBurst>();
  burst.SetActive(true);
}

void PlayStarBurst(engine::Scene& scene, glm::vec3 position) {
  auto& burst = scene.CreateObject("StarBurst");
  burst.SetActive(false);
  burst.transform().SetPosition(position + glm::vec3(0, 1.4f, 0));
  const glm::vec4 gold{1.0f, 0.84f, 0.2f, 1}, pale{1.0f, 0.95f, 0.6f, 1};
  for (int i = 0; i < kStars; ++i) {
    // Four points: two thin bars crossed, the second turned by 45 degrees.
    auto& star = scene.CreateObject("Star");
    star.transform().SetParent(&burst.transform(), false);
    for (int bar = 0; bar < 2; ++bar) {
      auto& arm = scene.CreateObject("StarArm");
      arm.transform().SetParent(&star.transform(), false);
      arm.transform().SetLocalEulerAngles({0, 0, bar ? 45.0f : 0.0f});
      auto& shape = arm.AddComponent<engine::MeshShape>();
      // Bar 0 is the long level arm. Bar 1 is a square of 0.2 that stands on its corner as a pale
      // diamond about 0.28 across, so the tips of the 0.36 arms show beyond it.
      shape.size = bar ? glm::vec3(0.2f, 0.2f, 0.03f) : glm::vec3(0.36f, 0.07f, 0.03f);
      shape.color = bar ? pale : gold;
    }
    // The upright arm: the level arm's size with width and height swapped, which completes the
    // four points.
    auto& cross = scene.CreateObject("StarArm");
    cross.transform().SetParent(&star.transform(), false);
    auto& shape = cross.AddComponent<engine::MeshShape>();
    shape.size = {0.07f, 0.36f, 0.03f};
    shape.color = gold;
  }
  burst.AddComponent<StarBurst>();
  burst.SetActive(true);
}

}  // namespace curbside
