#pragma once

#include <map>
#include <string>

#include "engine/core/texture.h"
#include "engine/scene/sprite.h"

namespace engine {

class FileUtils;
class GraphicsDevice;

// Pictures loaded once per file. A missing or undecodable file warns once and gives null.
class TextureCache {
 public:
  TextureCache(GraphicsDevice* device, FileUtils* files) : device_(device), files_(files) {}
  Texture* addImage(const std::string& file);
  Texture* getTextureForKey(const std::string& file) const;
  // Drops the textures that only the cache holds.
  void removeUnusedTextures();
  void removeAll() { textures_.clear(); }
  int count() const { return static_cast<int>(textures_.size()); }

 private:
  GraphicsDevice* device_;
  FileUtils* files_;
  std::map<std::string, Ref<Texture>> textures_;
};

class SpriteFrameCache {
 public:
  void addSpriteFrame(SpriteFrame* frame, const std::string& name) { frames_[name] = frame; }
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeUnusedSpriteFrames();
  void removeAll() { frames_.clear(); }
  int count() const { return static_cast<int>(frames_.size()); }

 private:
  std::map<std::string, Ref<SpriteFrame>> frames_;
};

}  // namespace engine
