#pragma once
// Scenes own their objects. The scene manager holds the build list (index -> name and
// builder), the active scene and the persistent scene that keeps objects marked to
// survive scene changes. Loads are asynchronous: a request is carried out at the start
// of a later frame, replacing the active scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Task.h"

namespace engine {

class GameObject;
class Engine;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // A live scene runs its objects; a scene being built does not yet.
  bool isLive() const { return live_; }

  GameObject* CreateObject(std::string name);
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }
  // Every object, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;
  friend class Engine;

  int RootIndexOf(const GameObject& go) const;
  void SetRootIndex(GameObject& go, int index);
  void AddRoot(GameObject& go);
  void RemoveRoot(GameObject& go);
  // Moves an object and its descendants (not its root entry) to another scene.
  void MoveTree(GameObject& go, Scene& to);
  // Deletes objects that the engine has finished destroying.
  void EraseDestroyed();

  std::string name_;
  int buildIndex_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

// Fills a fresh scene with its objects. Throwing fails the load.
using SceneBuilder = std::function<void(Scene&)>;

class AsyncOperation {
 public:
  struct State {
    bool done = false;
    bool failed = false;
    float progress = 0.0f;
  };
  AsyncOperation() : state_(std::make_shared<State>()) {}
  explicit AsyncOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool isDone() const { return state_->done; }
  bool failed() const { return state_->failed; }
  float progress() const { return state_->progress; }
  // Awaitable completion: resumes at the routine step of the frame in which the scene
  // became active.
  Task<void> Wait() const;

 private:
  std::shared_ptr<State> state_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void RegisterBuildScene(int index, std::string name, SceneBuilder builder);

  AsyncOperation LoadSceneAsync(int buildIndex);

  Scene& GetActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  // The active scene, then the persistent one.
  std::vector<Scene*> LoadedScenes();

  // Marks a root object (and its descendants) to survive scene loads.
  void DontDestroyOnLoad(GameObject& go);

  // Carries out pending loads; called by the engine once a frame.
  void ProcessLoads();
  // Destroys every object of every scene (end of the program).
  void UnloadAll();

 private:
  struct BuildEntry {
    std::string name;
    SceneBuilder builder;
  };
  struct Pending {
    int index;
    std::shared_ptr<AsyncOperation::State> state;
  };
  void Unload(Scene& scene);

  Engine& engine_;
  std::vector<BuildEntry> build_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Pending> pending_;
};

// Shorthand for the current engine's scene manager.
void DontDestroyOnLoad(GameObject& go);

}  // namespace engine
