// The player.

#include "Game/Char/Cli/ChCliPlayer.h"

#include <gtest/gtest.h>
