/*
 * Places objects in a tree: local position, rotation and scale are stored, and world values are
 * derived from them and the chain of parents. The local setters end in MarkDirty, which
 * invalidates cached matrices down the tree; localToWorldMatrix rebuilds them up the tree when
 * next read. World setters convert into the parent's space and then go through the local setters.
 * A transform without a parent is ordered by its Scene instead of a parent's child list, so
 * changes to the hierarchy have to update the right one of the two.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

void Transform::MarkAsTransform() { isTransform_ = true; }

glm::quat Transform::EulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // z first, then x, then y.
  return qy * qx * qz;
}

// Gives degrees in [0, 360), with x within 90 degrees of level, so the result can differ from the
// angles that made the rotation: (-45, 0, 0) reads back as (315, 0, 0), and (100, 0, 0) as (80,
// 180, 180).
glm::vec3 Transform::QuatToEuler(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  // R = Ry * Rx * Rz; read the angles back from the matrix.
  const glm::mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row].
  const float sx = -m[2][1];  // row 1, col 2 = -sin(x)
  float x, y, z;
  // Near sin(x) = 1 or -1 the cosine of x nears 0, and both atan2 calls below would work on two
  // values close to 0.
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: looking straight up or down; put all of the turn in y.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (deg[i] < 0.0f) deg[i] += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float, which this turns
    // into 0.
    if (deg[i] >= 360.0f) deg[i] -= 360.0f;
  }
  return deg;
}

// Goes on through children that are already dirty, because their hasChanged may have been cleared
// since the last change and has to be set again.
void Transform::MarkDirty() {
  dirty_ = true;
  hasChanged = true;
  for (Transform* c : children_) c->MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // Cleans the ancestors on the way, so a clean transform has clean ancestors; MarkDirty keeps
    // that true by going down to the descendants.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // rotation() multiplies these quaternions up the chain and SetRotation inverts the product, so
  // they are kept at unit length.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Multiplies scales per axis and ignores rotations between levels. Under a parent scaled (2, 1,
// 1), a child turned 90 degrees about z reports (2, 1, 1), though its y axis is the one stretched.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(worldUp, f);
  // A direction parallel to worldUp gives a zero cross product, so the z axis stands in for up; if
  // the direction is parallel to that as well, the x axis is taken as right.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  // Columns are the object's right, up and forward axes in world space.
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject().scene().RootIndexOf(gameObject());
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    gameObject().scene().SetRootIndex(gameObject(), index);
    return;
  }
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // The index counts positions after the removal: moving a to 1 in [a, b, c] gives [b, a, c].
  // Clamping lets SetAsLastSibling pass a huge number.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself, which also makes SetParent refuse to parent an object
// to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// Empty parts are skipped, so "a//b" equals "a/b", and an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* c : at->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    at = next;
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

// Cuts the link only; SetParent does the scene's root list and the dirty marking.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Cannot parent \"{}\" under its own descendant \"{}\"", gameObject().name, newParent->gameObject().name);
    return;
  }
  // World values have to be read before the links change, since they are computed through the old
  // parents.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();

  Scene& oldScene = gameObject().scene();
  if (parent_ == nullptr) oldScene.RemoveRoot(gameObject());
  DetachFromParent();
  if (newParent) {
    Scene& newScene = newParent->gameObject().scene();
    if (&newScene != &oldScene) oldScene.MoveTree(gameObject(), newScene);
    parent_ = newParent;
    newParent->children_.push_back(this);
  } else {
    gameObject().scene().AddRoot(gameObject());
  }

  if (worldPositionStays) {
    const glm::quat parentRot = parent_ ? parent_->rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
    // Dividing by the size and multiplying by the sign keeps mirroring: world 2 under parent -4
    // gives -0.5. A parent scale of 0 gives 0 instead of a division by zero.
    localScale_ = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-9f)) * glm::sign(parentScale);
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(worldPos, 1.0f)) : worldPos;
  }
  // Needed even when the local values are kept, because the new parent changes the world
  // placement.
  MarkDirty();
  gameObject().UpdateActiveInHierarchy();
}

}  // namespace engine
