/*
 * Checks the table of piece shapes against facts worked out from the cells themselves. The anchor
 * is added to the stored offsets first; bounding box, connection and brick count are then taken
 * from the full list and compared with the stored size and centre. Further tests pin down the
 * order of the offsets, a few known pieces and the answer for types outside the table.
 */
#include "board/ShapeCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

namespace tessellon::board {
namespace {

// The catalogue stores only the offsets from the anchor. Without the (0, 0) added here, boxes and
// brick counts would miss one brick.
std::vector<eng::Vec2> allCells(const ShapeDef& shape) {
    std::vector<eng::Vec2> cells{{0, 0}};
    cells.insert(cells.end(), shape.cells.begin(), shape.cells.end());
    return cells;
}

struct Box {
    eng::Vec2 min;
    eng::Vec2 max;
};

// Needs at least one cell, because it starts from the first one. The lists from allCells meet
// this, as they hold the anchor.
Box boundingBox(const std::vector<eng::Vec2>& cells) {
    Box box{cells.front(), cells.front()};
    for (eng::Vec2 v : cells) {
        box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y)};
        box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y)};
    }
    return box;
}

// Spreads from the first cell to its neighbours until no new one is reached. Cells are marked when
// queued, so each is queued once.
bool edgeConnected(const std::vector<eng::Vec2>& cells) {
    std::vector<bool> reached(cells.size(), false);
    std::queue<size_t> pending;
    reached[0] = true;
    pending.push(0);
    while (!pending.empty()) {
        const eng::Vec2 at = cells[pending.front()];
        pending.pop();
        for (size_t i = 0; i < cells.size(); ++i) {
            const eng::Vec2 d = cells[i] - at;
            // Offsets are whole numbers, so the exact comparison works. A diagonal neighbour has a
            // distance of 2 and doesn't connect.
            if (!reached[i] && std::abs(d.x) + std::abs(d.y) == 1.0f) {
                reached[i] = true;
                pending.push(i);
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

TEST(ShapeCatalogue, SizeAndCentreAreThoseOfTheBoundingBoxOfTheCells) {
    for (int type = 0; type < kShapeCount; ++type) {
        const ShapeDef& shape = shapeDef(type);
        const Box box = boundingBox(allCells(shape));
        // The 1 is added because the difference counts steps, not cells. Type 14 spans x from 0 to
        // 2 and y from -1 to 1, so its size is 3 x 3 and its centre is (1, 0).
        EXPECT_EQ(shape.size, box.max - box.min + eng::Vec2(1, 1)) << type;
        EXPECT_EQ(shape.centreCells, (box.min + box.max) * 0.5f) << type;
        EXPECT_EQ(centreOffset(shape), shape.centreCells * 21.125f) << type;
    }
}

TEST(ShapeCatalogue, EveryShapeIsAConnectedPolyominoOfItsBrickCount) {
    const int brickCounts[kShapeCount] = {1, 2, 3, 4, 5, 2, 3, 4, 5, 3, 3, 3, 3, 5, 5, 5, 5, 4, 9};
    for (int type = 0; type < kShapeCount; ++type) {
        std::vector<eng::Vec2> cells = allCells(shapeDef(type));
        EXPECT_EQ(static_cast<int>(cells.size()), brickCounts[type]) << type;
        EXPECT_TRUE(edgeConnected(cells)) << type;
        // adjacent_find sees only neighbours that are equal, so the cells are sorted first to
        // bring repeats together.
        std::sort(cells.begin(), cells.end(),
                  [](eng::Vec2 a, eng::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "repeated cell in " << type;
    }
}

// The order of the offsets is the order the bricks are built and handed to the board, which
// decides how a clearing wave is numbered.
TEST(ShapeCatalogue, OffsetsKeepTheirBuildOrder) {
    struct Case {
        int type;
        std::vector<eng::Vec2> offsets;
    };
    const Case cases[] = {
        {2, {{0, -1}, {0, 1}}},
        {3, {{0, 2}, {0, 1}, {0, -1}}},
        {7, {{2, 0}, {1, 0}, {-1, 0}}},
        {14, {{0, 1}, {1, 1}, {2, 1}, {0, -1}}},
        {15, {{-2, 1}, {-1, 1}, {0, 1}, {0, -1}}},
        {17, {{1, 1}, {0, 1}, {1, 0}}},
        {18, {{0, 1}, {0, -1}, {1, 1}, {1, 0}, {1, -1}, {-1, 1}, {-1, 0}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        const auto cells = shapeDef(c.type).cells;
        // Compares element by element, so the right cells in another order fail too.
        EXPECT_EQ(std::vector<eng::Vec2>(cells.begin(), cells.end()), c.offsets) << c.type;
    }
}

TEST(ShapeCatalogue, NamedPiecesFromTheTray) {
    EXPECT_TRUE(shapeDef(0).cells.empty());
    EXPECT_EQ(shapeDef(0).size, eng::Vec2(1, 1));
    EXPECT_EQ(shapeDef(18).size, eng::Vec2(3, 3));
    EXPECT_EQ(centreOffset(shapeDef(18)), eng::Vec2(0, 0));
    EXPECT_EQ(centreOffset(shapeDef(13)), eng::Vec2(21.125f, 0));
    EXPECT_EQ(centreOffset(shapeDef(1)), eng::Vec2(0, 10.5625f));
    // The centre is negative here because the bricks lie towards lower x and y from the anchor,
    // half a cell each way.
    EXPECT_EQ(centreOffset(shapeDef(11)), eng::Vec2(-10.5625f, -10.5625f));
}

TEST(ShapeCatalogue, UnknownTypesAreTheAnchorAlone) {
    // Includes the values just outside the valid range, -1 and kShapeCount, as well as distant
    // ones.
    for (int type : {-1000, -1, kShapeCount, 1000}) {
        const ShapeDef& shape = shapeDef(type);
        EXPECT_TRUE(shape.cells.empty()) << type;
        // The size tells an unknown type from the single brick: both have no offsets, but the
        // single is 1 x 1.
        EXPECT_EQ(shape.size, eng::Vec2(0, 0)) << type;
        EXPECT_EQ(centreOffset(shape), eng::Vec2(0, 0)) << type;
    }
}

}  // namespace
}  // namespace tessellon::board
