#pragma once

// Every timed action, for screens that script with many of them.
#include "engine/action/action.h"
#include "engine/action/animation.h"
#include "engine/action/colour_actions.h"
#include "engine/action/ease.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
