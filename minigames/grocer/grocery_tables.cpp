/*
 * Holds the belt loads as constant data: eight item arrays private to this file, and two tables
 * that pair each array with its length. A reader picks a table, then a load, and walks its rows up
 * to count. The include also matters for linking: a const at namespace scope stays local to its
 * file unless declared extern first.
 */
#include "minigames/grocer/grocery_item.h"

namespace {

// Rows at y 41 to 42 come before those at 35 to 36, so the second group overlaps the first. This
// load has 4 apples, 3 bananas and 1 grapes.
const GroceryItem kFruit1[8] = {{"apple", 62, 41}, {"banana", 76, 41}, {"grapes", 88, 42}, {"banana", 92, 36},
                                {"apple", 67, 35}, {"apple", 74, 35},  {"apple", 82, 36},  {"banana", 57, 36}};
// Differs from kFruit1 only in the kind of its first row, giving 3 apples and 4 bananas.
const GroceryItem kFruit2[8] = {{"banana", 62, 41}, {"banana", 76, 41}, {"grapes", 88, 42}, {"banana", 92, 36},
                                {"apple", 67, 35},  {"apple", 74, 35},  {"apple", 82, 36},  {"banana", 57, 36}};
const GroceryItem kFruit3[8] = {{"grapes", 62, 41}, {"apple", 75, 41}, {"banana", 88, 42}, {"grapes", 92, 36},
                                {"apple", 67, 35},  {"apple", 74, 35}, {"apple", 82, 36},  {"apple", 57, 36}};
const GroceryItem kFruit4[8] = {{"banana", 64, 41}, {"apple", 75, 41},  {"grapes", 86, 42}, {"grapes", 92, 36},
                                {"apple", 67, 35},  {"grapes", 74, 35}, {"apple", 82, 36},  {"grapes", 57, 36}};

const GroceryItem kDairy1[9] = {{"cheese", 68, 39},  {"milk", 60, 44},   {"milk", 77, 45},
                                {"cheese", 86, 39},  {"milk", 95, 42},   {"yoghurt", 71, 36},
                                {"yoghurt", 89, 35}, {"cheese", 81, 34}, {"cheese", 60, 35}};
const GroceryItem kDairy2[9] = {{"yoghurt", 66, 40}, {"milk", 59, 44},   {"milk", 74, 46},
                                {"milk", 85, 45},    {"milk", 95, 43},   {"yoghurt", 73, 36},
                                {"yoghurt", 92, 35}, {"cheese", 81, 34}, {"cheese", 60, 33}};
const GroceryItem kDairy3[9] = {{"yoghurt", 62, 40}, {"milk", 90, 47},    {"yoghurt", 78, 40},
                                {"cheese", 77, 33},  {"yoghurt", 95, 36}, {"cheese", 70, 39},
                                {"yoghurt", 57, 35}, {"yoghurt", 86, 35}, {"cheese", 67, 33}};
const GroceryItem kDairy4[9] = {{"milk", 62, 47},    {"milk", 90, 47},    {"yoghurt", 78, 40},
                                {"cheese", 77, 33},  {"yoghurt", 95, 36}, {"cheese", 70, 39},
                                {"yoghurt", 57, 35}, {"yoghurt", 86, 35}, {"cheese", 67, 33}};

}  // namespace

// A row pointer carries no length, so these counts must follow the array sizes: a larger one would
// read past the end.
const GroceryTable kFruitTables[4] = {{kFruit1, 8}, {kFruit2, 8}, {kFruit3, 8}, {kFruit4, 8}};
const GroceryTable kDairyTables[4] = {{kDairy1, 9}, {kDairy2, 9}, {kDairy3, 9}, {kDairy4, 9}};
