// Where a picked-up piece goes: above the finger by the piece's height, and shifted inward by
// its width when it comes from an outer slot. The expected numbers are the design's own table,
// written out here, not read from the game.

#include <gtest/gtest.h>

#include "board/ItemShapeGame.h"

namespace tessellon {
namespace {

constexpr float kTouchY = 150;  // the touch's y; the lift gets it minus the tray line 147
constexpr float kRestX = 200;   // wherever the piece rests, its target x starts from there

struct LiftCase {
    int shape;
    const char* what;
    float expectedY;         // touch y + 139.125 + the extra for the height in cells
    float expectedShift[3];  // by slot 1, 2, 3
};

// Heights 1, 2, 3, 4, 5 add 10, 15, 43.125, 42.25, 84.5; widths 3, 4, 5 shift by 16.9, 20,
// 47.25 to the right from slot 1 and by 21.125, 45, 52.25 to the left from slot 3.
const LiftCase kCases[] = {
    {kShapeSingle, "1 x 1", 299.125f, {0, 0, 0}},
    {kShapeBarV2, "1 x 2", 304.125f, {0, 0, 0}},
    {kShapeBarV3, "1 x 3", 332.25f, {0, 0, 0}},
    {kShapeBarV4, "1 x 4", 331.375f, {0, 0, 0}},
    {kShapeBarV5, "1 x 5", 373.625f, {0, 0, 0}},
    {kShapeBarH2, "2 x 1", 299.125f, {0, 0, 0}},
    {kShapeBarH3, "3 x 1", 299.125f, {16.9f, 0, -21.125f}},
    {kShapeBarH4, "4 x 1", 299.125f, {20.0f, 0, -45.0f}},
    {kShapeBarH5, "5 x 1", 299.125f, {47.25f, 0, -52.25f}},
    {kShapeSquare2, "2 x 2", 304.125f, {0, 0, 0}},
    {kShapeSquare3, "3 x 3", 332.25f, {16.9f, 0, -21.125f}},
    {kShapeBigCornerTopLeft, "3 x 3 corner", 332.25f, {16.9f, 0, -21.125f}},
};

TEST(PieceLift, TargetByHeightAndWidthFromEverySlot) {
    for (const LiftCase& c : kCases) {
        for (int slot = 1; slot <= 3; ++slot) {
            SCOPED_TRACE(std::string(c.what) + " from slot " + std::to_string(slot));
            auto piece = ItemShapeGame::createItem(c.shape);
            piece->setIndexItemShapeGame(slot);
            piece->setPosition(kRestX, 147);
            const eng::Vec2 target = piece->setStateClick(kTouchY - 147);
            EXPECT_FLOAT_EQ(target.x, kRestX + c.expectedShift[slot - 1]);
            EXPECT_FLOAT_EQ(target.y, c.expectedY);
            EXPECT_EQ(piece->getLocalZOrder(), 10);
            EXPECT_EQ(piece->getPosition(), eng::Vec2(kRestX, 147)) << "the caller moves the piece";
        }
    }
}

TEST(PieceLift, APieceWithoutASlotGoesNowhere) {
    for (int slot : {0, 4, -1}) {
        auto piece = ItemShapeGame::createItem(kShapeBarH5);
        piece->setIndexItemShapeGame(slot);
        piece->setPosition(kRestX, 147);
        EXPECT_EQ(piece->setStateClick(3), eng::Vec2(0, 0)) << slot;
    }
}

}  // namespace
}  // namespace tessellon
