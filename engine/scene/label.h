#pragma once

#include <string>

#include "engine/core/texture.h"
#include "engine/scene/node.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// Text in a TrueType font. With a text box (dimensions) the text wraps inside its width and is
// placed in the box by the alignments; without one the label is as big as its text. A font that
// cannot be opened gives an empty label and one warning naming the file.
class Label : public Node {
 public:
  static Ref<Label> createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                  Size dimensions = Size(), TextHAlign h = TextHAlign::Left,
                                  TextVAlign v = TextVAlign::Top);
  Label();

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setTextColor(Color4B color);

  // The text's own size once laid out (smaller than the box when the box is set).
  Size getTextSize();

  void visit(Renderer& renderer, const VisitState& parent) override;
  void draw(Renderer& renderer, const VisitState& state) override;
  std::string automationText() const override { return text_; }

 private:
  void layout();

  std::string text_;
  std::string font_;
  float size_ = 12;
  Size dimensions_;
  TextHAlign hAlign_ = TextHAlign::Left;
  TextVAlign vAlign_ = TextVAlign::Top;
  Ref<Texture> texture_;
  bool dirty_ = true;
};

}  // namespace engine
