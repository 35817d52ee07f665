#pragma once

#include <cstdint>

// One piece of a garden design: what it is, how it lies loose, and where it belongs on the
// canvas. Positions are percentages (of the layer for the loose piece, of the canvas for its place).
struct GardenItem {
  const char* name;     // a dragged piece fits only places of the same name
  const char* picture;  // file name within images/gardner/
  float startX;
  float startY;
  float startRotation;  // degrees
  std::uint8_t flipX;
  std::uint8_t flipY;
  float placeX;
  float placeY;
  int depth;  // drawing depth of the place on the canvas
};
