#include "run/StreetControler.h"

#include <cstdio>
#include <string>

#include "content/PoolSystem.h"
#include "content/eBundle.h"
#include "economy/Usefull.h"
#include "persistence/PlayerDataSystem.h"

namespace game {
namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

}  // namespace

void StreetControler::FirstCreateStreetBlock() {
  StartRoutine(FirstCreate(engine::Handle<StreetControler>(this)), "StreetControler.FirstCreateStreetBlock");
}

engine::Task<void> StreetControler::FirstCreate(engine::Handle<StreetControler> self) {
  for (int i = 0; i < 3; ++i) {
    if (!self) co_return;
    engine::Task<void> load = LoadStreetBlock(self);
    co_await load;
  }
}

void StreetControler::CreateStreetBlock() {
  StartRoutine(LoadStreetBlock(engine::Handle<StreetControler>(this)), "StreetControler.LoadStreetBlock");
}

void StreetControler::CreateStreetBlock(int32_t street) {
  const auto found = StreetBlocks.find(street);
  if (found != StreetBlocks.end()) {
    if (engine::GameObject* block = found->second.Get()) block->SetActive(true);
    return;
  }
  CreateStreetBlock();
}

engine::Task<void> StreetControler::LoadStreetBlock(engine::Handle<StreetControler> self) {
  if (!self || self->StreetBlocks.contains(self->nowStreet)) co_return;
  PoolSystem* pool = PoolSystem::Instance();
  if (!pool) co_return;
  const std::string name = "Map0" + std::to_string(self->nowStreet % 3 + 1);
  engine::Task<engine::Handle<engine::GameObject>> get =
      pool->GetInstance(eBundle::StreetBlocks, name, sFileExtension::Template,
                        engine::Handle<engine::Transform>(&self->transform()));
  const engine::Handle<engine::GameObject> block = co_await get;
  StreetControler* street = self.Get();
  if (!street || !block) co_return;
  const int32_t index = street->nowStreet;
  block->transform().SetLocalPosition(kForward * (static_cast<float>(index) * kBlockLength));
  street->StreetBlocks[index] = block;
  ++street->nowStreet;
}

void StreetControler::ResetStreetBlock() {
  for (auto& [index, block] : StreetBlocks) {
    if (index > 2 && block) block->SetActive(false);
  }
}

void StreetControler::ShowTextPosition(bool show) {
  if (engine::Transform* carrier = TransformDistance.Get()) carrier->gameObject().SetActive(show);
}

void StreetControler::UpdateTextPosition(float /*x*/, float /*y*/, float z) {
  if (engine::WorldText* text = TextDistance.Get()) {
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.2fm", static_cast<double>(z));
    text->text = shown;
  }
  if (engine::Transform* carrier = TransformDistance.Get()) carrier->SetLocalPosition(kForward * z);
}

void StreetControler::ShowBestScore(bool show) {
  const float best = PlayerDataSystem::Instance().GetBestRecord();
  engine::SpriteRenderer* first = SpriteRendererBestScore.Get();
  engine::SpriteRenderer* second = SpriteRendererBest.Get();
  if (show && best > 0.0f) {
    if (engine::Transform* marker = TransformBestScore.Get()) {
      marker->gameObject().SetActive(true);
      marker->SetLocalPosition(kForward * best);
    }
    const engine::Color clear = Usefull::HexToColor("FFFFFF00");
    tweensprite.Kill();
    tweentext.Kill();
    if (first) {
      // The line keeps its own colour, so it reads as the marker and not as road paint.
      first->color.a = 0.0f;
      tweensprite = engine::Tweens::Fade(*first, 1.0f, 0.5f);
    }
    if (second) {
      second->color = clear;
      tweentext = engine::Tweens::Fade(*second, 1.0f, 0.5f);
    }
    isShowBestScore = true;
    return;
  }
  tweensprite.Kill();
  tweentext.Kill();
  if (first) tweensprite = engine::Tweens::Fade(*first, 0.0f, 0.2f);
  const engine::Handle<engine::Transform> marker = TransformBestScore;
  if (second) {
    tweentext = engine::Tweens::Fade(*second, 0.0f, 0.2f);
    tweentext.OnComplete([marker] {
      if (engine::Transform* t = marker.Get()) t->gameObject().SetActive(false);
    });
  } else if (engine::Transform* t = marker.Get()) {
    t->gameObject().SetActive(false);
  }
  isShowBestScore = false;
}

void StreetControler::ShowRoom(bool show) {
  if (engine::MeshFader* wall = RoomWall.Get()) engine::Tweens::Fade(*wall, show ? 1.0f : 0.0f, show ? 0.0f : 1.0f);
}

void StreetControler::ShowSmoke(float x, float y, float z) {
  StartRoutine(LoadSmoke(engine::Handle<StreetControler>(this), glm::vec3(x, y, z)), "StreetControler.ShowSmoke");
}

engine::Task<void> StreetControler::LoadSmoke(engine::Handle<StreetControler> self, glm::vec3 position) {
  if (!self) co_return;
  PoolSystem* pool = PoolSystem::Instance();
  if (!pool) co_return;
  engine::Task<engine::Handle<engine::GameObject>> get =
      pool->GetInstance(eBundle::Particle, "ParticlStartSmoke", sFileExtension::Template,
                        engine::Handle<engine::Transform>(&self->transform()));
  const engine::Handle<engine::GameObject> smoke = co_await get;
  if (smoke) smoke->transform().SetPosition(position);
}

}  // namespace game
