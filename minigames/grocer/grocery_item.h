#pragma once

// One item on the grocer's belt: its kind and where it lies, in percent of the belt
// container's width and height (the item's centre).
struct GroceryItem {
  const char* name;
  float x;
  float y;
};

// A whole belt load, in the order its items are created (later rows draw over earlier ones).
struct GroceryTable {
  const GroceryItem* rows;
  int count;
};

// Four fruit loads of 8 items (apple, banana, grapes) and four dairy loads of 9 items (cheese,
// milk, yoghurt). Every kind counts between 1 and 5 in every load, so keys 6 to 9 are never
// the answer.
extern const GroceryTable kFruitTables[4];
extern const GroceryTable kDairyTables[4];
