// A street block as the build writes it, drawn by the game camera: its stretches of the
// street are culled one by one, so those behind the camera or past the far plane are
// not drawn, and the stretches together draw the whole block.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/RenderRegistry.h"

namespace {

class StreetBlockPiecesTest : public engine_test::EngineFixture {
 protected:
  // The block at z along the street, seen by the game's camera (50 degrees, far plane
  // 1200) from cameraZ, a little above the road, looking down the street.
  void Place(const std::string& model, float z, float cameraZ) {
    std::string error;
    model_ = engine::ModelAsset::LoadFile(std::string(DOGJUMP_GENERATED_ASSETS) + "/Models/StreetBlocks/" + model,
                                          error);
    ASSERT_NE(model_, nullptr) << error;
    block_ = model_->Instantiate();
    block_->transform().SetPosition({0, 0, z});
    engine::GameObject* go = camera_ = engine::GameObject::Create("Main Camera");
    go->transform().SetPosition({0, 3, cameraZ});
    auto* camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 50;
    camera->farClipPlane = 1200;
    engine.Step(16667);
  }
  void Clear() {
    engine::Destroy(block_);
    engine::Destroy(camera_);
    engine.Step(16667);
  }

  // The triangles each piece draws this frame, by name.
  std::map<std::string, int64_t> Drawn() {
    const engine::DrawList& list =
        builder_.Build(engine::RenderRegistry::Cameras(), engine::RenderRegistry::Renderers(), 540, 960);
    std::map<std::string, int64_t> out;
    for (const engine::DrawItem& item : list.items) {
      out[list.objects[item.object].renderer->gameObject().name] += item.indexCount / 3;
    }
    return out;
  }

  // Every piece of the block with its triangles.
  static std::map<std::string, int64_t> Pieces() {
    std::map<std::string, int64_t> out;
    for (const engine::MeshRenderer* r : engine::RenderRegistry::Renderers()) {
      out[r->gameObject().name] = static_cast<int64_t>(r->sharedMesh->indexCount() / 3);
    }
    return out;
  }

  std::shared_ptr<engine::ModelAsset> model_;
  engine::GameObject* block_ = nullptr;
  engine::GameObject* camera_ = nullptr;
  engine::DrawListBuilder builder_;
};

TEST_F(StreetBlockPiecesTest, PiecesBehindTheCameraOrPastTheFarPlaneAreNotDrawn) {
  const struct {
    const char* model;
    float blockZ;
    float cameraZ;
    std::set<std::string> drawn;  // the pieces drawn; the block's others are not
  } cases[] = {
      // At home, block 2: its start is in view, its end past the far plane.
      {"Map03.glb", 1000, -3, {"Piece0", "Piece1", "Spans"}},
      // In flight over block 0: its first stretches are behind the camera.
      {"Map01.glb", 0, 330, {"Piece3", "Piece4", "Spans"}},
      // The whole block in view: every piece.
      {"Map02.glb", 0, -5, {"Piece0", "Piece1", "Piece2", "Piece3", "Piece4", "Spans"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.blockZ) + ", camera at " + std::to_string(c.cameraZ));
    Place(c.model, c.blockZ, c.cameraZ);
    const std::map<std::string, int64_t> pieces = Pieces(), drawn = Drawn();
    ASSERT_EQ(pieces.size(), 6u);
    std::set<std::string> names;
    for (const auto& [name, triangles] : drawn) {
      names.insert(name);
      EXPECT_EQ(triangles, pieces.at(name)) << name << " is drawn whole";
    }
    EXPECT_EQ(names, c.drawn);
    Clear();
  }
}

}  // namespace
