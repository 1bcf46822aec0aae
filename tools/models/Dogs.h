#pragma once
// The dogs: a table of breed looks, the shape measurements that follow from a look
// (shared with the decorations so that they fit), and the dog model with its clips.
#include <string>
#include <string_view>

#include "Gltf.h"

namespace tools {

enum class EarShape { Up, Floppy, Folded };

// Colours are sRGB hex; 0 means "none" (use the coat, or leave the feature out).
struct Breed {
  const char* key = "default";  // word looked for in the dog's id and asset name
  uint32_t coat = 0xD9A066;     // back, head, tail, legs
  uint32_t under = 0xF6E7C8;    // belly (and chest when bib)
  uint32_t muzzle = 0;          // snout
  uint32_t ear = 0;
  uint32_t sock = 0;    // paws and lower legs
  uint32_t saddle = 0;  // patch over the back
  uint32_t tailTip = 0;
  uint32_t mask = 0;        // lower front of the face
  uint32_t spots = 0;       // round spots on the coat
  bool bib = false;         // chest in the under colour
  bool fluffy = false;      // pom-poms: top knot, ankles, tail
  float legLength = 0.24f;  // hip height
  float bodyLength = 0.50f;
  float bodyWidth = 0.26f;
  float bodyHeight = 0.24f;
  float headSize = 0.26f;
  float snoutLength = 0.11f;
  EarShape ears = EarShape::Floppy;
  float earSize = 1.0f;
  float tailLength = 0.22f;
  float tailCurl = 0.35f;  // 0 straight out behind, 1 curled over the back
  float tailThickness = 1.0f;
};

// The breed whose key appears in the text (lower-cased dog id and asset name), or the
// default look with a coat colour picked from the text for a dog we do not know.
Breed FindBreed(std::string_view text);

// Measurements of one dog, in the frames of its nodes. Body: the torso's centre;
// Head: the neck.
struct DogShape {
  Breed breed;
  float L = 0, W = 0, H = 0;  // torso length, width, height
  float bodyY = 0;            // torso centre above the ground at rest
  float legR = 0;
  Vec3 legs[4];                // FL, FR, BL, BR hips (Body)
  Vec3 neck;                   // Head pivot (Body)
  Vec3 headCentre, headRadii;  // ellipsoid (Head)
  Vec3 snout;                  // Snout pivot (Head)
  float snoutW = 0, snoutH = 0;
  Vec3 ears[2];  // L, R (Head)
  Quat earRest[2];
  Vec3 tail;           // Tail pivot (Body)
  float tailRise = 0;  // degrees the tail's root points above straight back
  Vec3 jointHead;      // (Head)
  Vec3 jointCloak;     // (Body)
  Vec3 jointBody;      // (Body)

  // Torso half-width and half-height at z (Body), and the centre's height there.
  struct Section {
    float rx, ry, y;
  };
  Section Torso(float z) const;
  float TorsoFront() const;
  float TorsoBack() const;
  // A point on the torso's surface at z, angle from the top (degrees, positive to +x),
  // pushed out by margin.
  Vec3 TorsoPoint(float z, float angleDeg, float margin) const;
  // A point on the head's surface in a direction from its centre (Head), pushed out by margin.
  Vec3 HeadPoint(const Vec3& dir, float margin) const;
};

DogShape MakeDogShape(const Breed& breed);

// The empty nodes the decorations are attached to (DogShape::jointHead and the others).
inline constexpr const char* kJointHead = "Joint_Head";
inline constexpr const char* kJointCloak = "Joint_Cloak";
inline constexpr const char* kJointBody = "Joint_Body";

// The dog under a new root node named `name`, with the clips Stand, Run, Fly, Roll, Slide.
// Returns the root node.
int BuildDog(Document& doc, const std::string& name, const DogShape& shape, bool withAnimations);

}  // namespace tools
