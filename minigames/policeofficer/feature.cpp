/*
 * Fills one Feature record: description and picture name are stored as given, while the sound name
 * gets its folder put in front.
 */
#include "minigames/policeofficer/feature.h"

#include <cstdio>

using namespace engine;

Ref<Feature> Feature::createFeatureWith(const std::string& description, const std::string& soundFile,
                                        const std::string& pictureFile) {
  Ref<Feature> f(new Feature());
  f->description = description;
  f->picture = pictureFile;
  char path[256];
  std::snprintf(path, sizeof path, "sfx/policeofficer/%s", soundFile.c_str());
  f->sound = path;
  return f;
}
