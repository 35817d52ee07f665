#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/texture.h"
#include "engine/scene/sprite.h"

namespace engine {

class FileUtils;
class GraphicsDevice;

// Pictures loaded once per file. A missing or undecodable file warns once and gives null.
class TextureCache {
 public:
  TextureCache(GraphicsDevice* device, FileUtils* files) : device_(device), files_(files) {}
  ~TextureCache();
  // A picture, loaded now if it was not loaded or preloaded before.
  Texture* addImage(const std::string& file);
  // Loads pictures ahead of use, one a frame, so that building the screen that shows them later
  // does not stall a frame. A preloaded picture is kept, even while unused, until it is asked
  // for or until the batch after next begins: the screen on show may still want the pictures
  // of its own batch while the next one's are loaded.
  void preload(const std::string& file);
  // Every .png and .jpg directly in `folder` (found through the search paths) that `wanted`
  // accepts (given the file's path; no filter takes all); starts a new batch, which drops the
  // unused pictures of the batch before the last.
  void preloadFolder(const std::string& folder, const std::function<bool(const std::string&)>& wanted = {});
  // Lists the newest batch's folder again and preloads what has come into it since, in the same
  // batch (a browser fetches a game's pictures while the game runs).
  void refreshPreloads();
  // Main thread, once a frame: loads the next picture asked for.
  void pump();
  bool isPreloading() const { return !pending_.empty(); }
  int pendingCount() const { return static_cast<int>(pending_.size()); }
  // Drops every picture loaded or waiting to load ahead that was not asked for yet: the screen
  // they were for is not coming.
  void forgetPreloaded();
  // How often each picture was decoded from its file so far (a second decode of one file is a
  // picture that was dropped too early, or loaded twice).
  const std::map<std::string, int>& decodes() const { return decodes_; }
  // Drops the textures that only the cache holds.
  void removeUnusedTextures();
  void removeAll() { textures_.clear(); }
  int count() const { return static_cast<int>(textures_.size()); }
  // The pictures loaded from files whose names start with `prefix`.
  std::vector<Ref<Texture>> texturesUnder(const std::string& prefix) const;
  // Whether the cache holds the picture, in use or loaded ahead.
  bool holds(const std::string& file) const { return textures_.count(file) || preloaded_.count(file); }
  // Decides the side bleed (Texture::bleedX) of each picture as it loads, from its file name and
  // pixel size. None by default.
  using BleedRule = std::function<int(const std::string& file, int width, int height)>;
  void setBleedRule(BleedRule rule) { bleedRule_ = std::move(rule); }

 private:
  Ref<Texture> load(const std::string& file);
  void preloadListed(const std::string& folder, const std::function<bool(const std::string&)>& wanted);
  BleedRule bleedRule_;
  std::string batchFolder_;
  std::function<bool(const std::string&)> batchWanted_;

  GraphicsDevice* device_;
  FileUtils* files_;
  std::map<std::string, Ref<Texture>> textures_;
  struct Preloaded {
    Ref<Texture> texture;
    int batch = 0;
  };
  std::map<std::string, Preloaded> preloaded_;
  std::deque<std::pair<std::string, int>> pending_;  // file, batch
  int batch_ = 0;
  std::map<std::string, int> decodes_;
};

class SpriteFrameCache {
 public:
  void addSpriteFrame(const Ref<SpriteFrame>& frame, const std::string& name) { frames_[name] = frame; }
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeUnusedSpriteFrames();
  void removeAll() { frames_.clear(); }
  int count() const { return static_cast<int>(frames_.size()); }

 private:
  std::map<std::string, Ref<SpriteFrame>> frames_;
};

}  // namespace engine
