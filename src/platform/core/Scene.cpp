/*
 * Keeps a scene's objects in one list that owns them and one that orders the roots, and swaps
 * whole scenes. LoadSceneAsync only queues a request; ProcessLoads later builds the new scene
 * aside and unloads the old one once the builder has succeeded. Removal takes two stages: teardown
 * and the destroying_ mark come first, then EraseDestroyed deletes what is marked.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // The roots are raw pointers to objects in the other list, so they go first.
  roots_.clear();
  objects_.clear();
}

// A new object starts as a root. Its address stays the same when the list grows or the object
// changes scene.
GameObject* Scene::CreateObject(std::string name) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), *this)));
  GameObject* go = objects_.back().get();
  roots_.push_back(go);
  return go;
}

int Scene::RootIndexOf(const GameObject& go) const {
  auto it = std::find(roots_.begin(), roots_.end(), &go);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

// The object is taken out first, so index counts among the other roots: with A B C, moving A to 2
// gives B C A. Values out of range go to the nearest end.
void Scene::SetRootIndex(GameObject& go, int index) {
  RemoveRoot(go);
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, &go);
}

void Scene::AddRoot(GameObject& go) {
  if (RootIndexOf(go) < 0) roots_.push_back(&go);
}

void Scene::RemoveRoot(GameObject& go) { std::erase(roots_, &go); }

// Collects the tree first, then moves the owning pointers in one pass, so that moved and remaining
// objects both keep their relative order.
void Scene::MoveTree(GameObject& go, Scene& to) {
  std::unordered_set<GameObject*> tree;
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.insert(g);
    for (Transform* c : g->transform().Children()) stack.push_back(&c->gameObject());
  }
  auto keep = objects_.begin();
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (tree.count(it->get())) {
      (*it)->scene_ = &to;
      to.objects_.push_back(std::move(*it));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  objects_.erase(keep, objects_.end());
}

void Scene::EraseDestroyed() {
  // Must come before the deletion, as it reads the mark through the root pointers.
  std::erase_if(roots_, [](GameObject* g) { return g->destroying_; });
  // Move the doomed objects out before deleting them, so that no destructor sees the
  // list half-edited.
  std::vector<std::unique_ptr<GameObject>> doomed;
  auto keep = objects_.begin();
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if ((*it)->destroying_) {
      doomed.push_back(std::move(*it));
    } else {
      if (keep != it) *keep = std::move(*it);
      ++keep;
    }
  }
  objects_.erase(keep, objects_.end());
  doomed.clear();
}

namespace {
// A free coroutine that owns the state: a member coroutine would read this operation
// only when first awaited, after a temporary operation is gone.
Task<void> WaitFor(std::shared_ptr<AsyncOperation::State> s) {
  Until done([s] { return s->done; });  // named: see the note at Until
  co_await done;
}
}  // namespace

Task<void> AsyncOperation::Wait() const { return WaitFor(state_); }

// RegisterBuildScene refuses negative indices, so -1 can't clash with a scene of the build list.
SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  active_ = std::make_unique<Scene>("Untitled", -1);
  active_->live_ = true;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  persistent_->live_ = true;
}

SceneManager::~SceneManager() = default;

// Scenes may be registered in any order: index 3 first leaves 0 to 2 without a builder, and
// loading those fails. Registering an index again replaces its entry.
void SceneManager::RegisterBuildScene(int index, std::string name, SceneBuilder builder) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= build_.size()) build_.resize(static_cast<size_t>(index) + 1);
  build_[static_cast<size_t>(index)] = {std::move(name), std::move(builder)};
}

// The index isn't checked here; a bad one shows up later as failed() on the returned operation,
// which shares its state with the queue entry.
AsyncOperation SceneManager::LoadSceneAsync(int buildIndex) {
  auto state = std::make_shared<AsyncOperation::State>();
  pending_.push_back({buildIndex, state});
  return AsyncOperation(state);
}

std::vector<Scene*> SceneManager::LoadedScenes() { return {active_.get(), persistent_.get()}; }

// Moves the whole tree from its root, even when go is a child. MoveTree leaves the root lists
// alone, so the root entry is moved separately.
void SceneManager::DontDestroyOnLoad(GameObject& go) {
  GameObject& root = go.transform().root().gameObject();
  if (&root.scene() == persistent_.get()) return;
  Scene& from = root.scene();
  from.RemoveRoot(root);
  from.MoveTree(root, *persistent_);
  persistent_->AddRoot(root);
  root.UpdateActiveInHierarchy();
}

void SceneManager::Unload(Scene& scene) {
  // A copy, because teardown callbacks may change the root list.
  const std::vector<GameObject*> roots = scene.roots_;
  for (GameObject* root : roots) engine_.TearDown(*root);
  // Everything of the scene goes, including objects made by the teardown callbacks.
  for (auto& go : scene.objects_) go->destroying_ = true;
  scene.EraseDestroyed();
}

// Carries out at most one request per call, oldest first.
void SceneManager::ProcessLoads() {
  if (pending_.empty()) return;
  // Taken off the queue before the builder runs, as a builder may queue another load and
  // reallocate pending_.
  Pending p = std::move(pending_.front());
  pending_.erase(pending_.begin());

  const bool known =
      p.index >= 0 && static_cast<size_t>(p.index) < build_.size() && build_[static_cast<size_t>(p.index)].builder;
  if (!known) {
    Log::Error("Scene with build index {} is not in the build", p.index);
    // A failed load is also done, so that waiters wake; they have to check failed() themselves.
    p.state->failed = true;
    p.state->done = true;
    return;
  }
  const BuildEntry& entry = build_[static_cast<size_t>(p.index)];
  auto scene = std::make_unique<Scene>(entry.name, p.index);
  // The active scene is untouched until the builder returns, so a throw drops only the half-built
  // scene.
  try {
    entry.builder(*scene);
  } catch (const std::exception& e) {
    Log::Error("Scene \"{}\" failed to load: {}", entry.name, e.what());
    p.state->failed = true;
    p.state->done = true;
    return;
  }
  p.state->progress = 0.9f;

  // GetActiveScene still returns the old scene during its teardown.
  Unload(*active_);
  active_ = std::move(scene);
  active_->live_ = true;
  // A copy again, as activation may change the list.
  const std::vector<GameObject*> roots = active_->roots_;
  for (GameObject* root : roots) {
    if (!root->destroying_) root->UpdateActiveInHierarchy();
  }
  p.state->progress = 1.0f;
  // Set once the new scene is in place, so that waiters find it active.
  p.state->done = true;
  Log::Info("Scene \"{}\" (build index {}) is active", active_->name(), active_->buildIndex());
}

void SceneManager::UnloadAll() {
  Unload(*active_);
  Unload(*persistent_);
}

void DontDestroyOnLoad(GameObject& go) { Engine::Current().Scenes().DontDestroyOnLoad(go); }

}  // namespace engine
