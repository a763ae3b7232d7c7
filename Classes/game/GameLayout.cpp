/*
 * Turns cell, card and ball numbers into positions, a price, a voice path and a picture path,
 * without keeping any game state. Rows further down get a smaller y, so row offsets are
 * subtracted. Cells and mini cards scale with the design size or the size passed in, while the
 * number board steps by fixed distances.
 */
#include "game/GameLayout.h"

#include <charconv>
#include <string_view>

namespace {
constexpr float W = GameLayout::kDesignWidth;
constexpr float H = GameLayout::kDesignHeight;
}  // namespace

eng::Vec2 GameLayout::CellCentre(int cell) {
    const int column = cell % 5;
    const int row = cell / 5;
    // Cell 12 (column 2, row 2) has no offset and lands at (362.88, 494.08); cell 0 is 184.32 to
    // the left of it and 184.32 above.
    return eng::Vec2(0.504f * W + 0.128f * W * static_cast<float>(column - 2),
                     0.386f * H - 0.072f * H * static_cast<float>(row - 2));
}

eng::Vec2 GameLayout::MiniMarkPosition(int cell, const eng::Size& mini) {
    const int column = cell % 5;
    const int row = cell / 5;
    return eng::Vec2(mini.width / 2 + 0.195f * mini.width * static_cast<float>(column - 2),
                     mini.height / 2 - 0.195f * mini.height * static_cast<float>(row - 2));
}

eng::Vec2 GameLayout::HistoryPosition(int number, const eng::Size& bar) {
    const int k = number % 15;
    const int r = number / 15;
    const float w = bar.width;
    const float h = bar.height;
    // A multiple of 15 closes its row, but the division already counts it into the next one: 30
    // gives r = 2 and belongs with 16 to 29, hence r - 1.
    if (k == 0) return eng::Vec2(0.885f * w, 0.36f * h - 24.0f * static_cast<float>(r - 1));
    float left = k <= 5 ? 0.165f * w : k <= 10 ? 0.1675f * w : 0.17f * w;
    return eng::Vec2(left + 36.8f * static_cast<float>(k - 1), 0.36f * h - 24.0f * static_cast<float>(r));
}

eng::Vec2 GameLayout::MiniCardPosition(int k, const eng::Size& bar) {
    // The bar is split into eight equal slots and k counts from 1: k = 1 gives 1/16 of the width,
    // k = 8 gives 15/16.
    return eng::Vec2(static_cast<float>(2 * k - 1) * bar.width / 16, 0.45f * bar.height);
}

float GameLayout::MiniCursorX(int card, float barWidth) {
    // Here the card counts from 0, so card c gets the same x as MiniCardPosition(c + 1).
    return barWidth / 16 * static_cast<float>(2 * card + 1);
}

int GameLayout::AutoPrice(int bought) {
    static const int kPrices[kAutoSoldOut] = {200, 300, 450, 675, 1013, 1518, 2278, 3418};
    if (bought < 0 || bought >= kAutoSoldOut) return 0;
    return kPrices[bought];
}

std::string GameLayout::BallVoice(int number) {
    // Made in one piece: it is asked at every ball call.
    static constexpr std::string_view kHead = "sound/ogg/bingo_", kTail = ".ogg";
    char digits[12];  // an int's digits and sign
    // to_chars writes no terminating zero, so the length must come from the returned end pointer.
    char* end = std::to_chars(digits, digits + sizeof digits, number + 10).ptr;
    std::string voice;
    voice.reserve(kHead.size() + static_cast<std::size_t>(end - digits) + kTail.size());
    voice.append(kHead).append(digits, end).append(kTail);
    return voice;
}

const std::string& GameLayout::BallPicture(int letter) {
    // Made once: a picture is asked for every ball.
    static const std::string kPictures[] = {"",
                                            "ingame/ball_b.webp",
                                            "ingame/ball_i.webp",
                                            "ingame/ball_n.webp",
                                            "ingame/ball_g.webp",
                                            "ingame/ball_0.webp"};
    return letter >= 1 && letter <= 5 ? kPictures[letter] : kPictures[0];
}
