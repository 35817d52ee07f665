#pragma once

#include <string>

#include "engine/scene/node.h"

// One option of one page of the police pad: the words that finish "The criminal had ", the
// picture of the option (and of the face part it becomes), and the sound that says it.
//
// It is a plain record that rides on the engine's reference counting, so the game can keep it
// in lists next to the nodes it describes; it is never added to a scene, which is why the node
// base is not public.
class Feature : private engine::Node {
 public:
  // Note the order: description, sound file name (within sfx/policeofficer/), picture file name.
  static engine::Ref<Feature> createFeatureWith(const std::string& description, const std::string& soundFile,
                                                const std::string& pictureFile);

  using engine::Node::release;
  using engine::Node::retain;

  const std::string& getDescription() const { return description; }
  // Within images/policeofficer/.
  const std::string& getPicture() const { return picture; }
  // The full path, sfx/policeofficer/<sound file>.
  const std::string& getSound() const { return sound; }

 private:
  Feature() = default;

  std::string description;
  std::string picture;
  std::string sound;
};
