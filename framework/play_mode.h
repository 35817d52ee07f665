#pragma once

// The persistent flag that says the twelve games run one after another: true from the moment
// the rotation builds a game's scene, false again once the Learn button is pressed or the app
// starts. A game that ends reads it to go on to the next game or back to the screen that opened
// it. Every reader and writer names it through this one constant.
inline constexpr const char* kPlayModeKey = "ShouldContinueToNextGame";
