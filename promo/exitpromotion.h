#pragma once

// Runs while the table window closes the ordinary way: starts the advertisement program when it
// lies beside the game, else opens one of the three product pages at random (the first two a
// quarter of the time each, the third half of the time). A launch that fails is silent.
namespace promo {
void ExitPromotion();
}
