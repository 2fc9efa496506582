#pragma once

#include <vector>

#include "board/ItemBrick.h"
#include "board/ManagerGame.h"
#include "board/PlayLayout.h"
#include "engine/core/Node.h"

namespace tessellon {

/// The 19 shapes of the game, in catalogue order.
enum typeItemShapeGame {
    kShapeSingle = 0,
    kShapeBarV2,
    kShapeBarV3,
    kShapeBarV4,
    kShapeBarV5,
    kShapeBarH2,
    kShapeBarH3,
    kShapeBarH4,
    kShapeBarH5,
    kShapeCornerUpRight,
    kShapeCornerDownRight,
    kShapeCornerDownLeft,
    kShapeCornerUpLeft,
    kShapeBigCornerBottomRight,
    kShapeBigCornerTopRight,
    kShapeBigCornerTopLeft,
    kShapeBigCornerBottomLeft,
    kShapeSquare2,
    kShapeSquare3,
};

/// A piece: the bricks of one shape, all of one colour. Its origin is the centre of its anchor
/// brick; the other bricks sit at their cell offsets × 42.25. The piece's children and its brick
/// list both hold the bricks until the bricks are handed to the board.
class ItemShapeGame : public eng::Node {
  public:
    static constexpr float kTrayScale = 0.5f;
    static constexpr int kRestingZ = layout::kRestingPieceZ;
    static constexpr int kLiftedZ = layout::kLiftedPieceZ;

    static eng::RefPtr<ItemShapeGame> createItem(int type);
    ~ItemShapeGame() override;

    int getTypeItemGame() const { return typeItemGame_; }
    int getIndexTypeItemBrick() const { return indexTypeItemBrick_; }
    void replaceTypeItemBrick(int colour);
    void setIndexItemShapeGame(int slot) { indexItemShapeGame_ = slot; }
    int getIndexItemShapeGame() const { return indexItemShapeGame_; }
    const std::vector<eng::Vec2>& getCellOffsets() const { return cellOffsets_; }
    const std::vector<eng::RefPtr<ItemBrick>>& getBricks() const { return bricks_; }
    eng::Vec2 getCentreOffset() const { return centreOffset_; }
    eng::Vec2 getShapeSize() const { return shapeSize_; }

    // Placement.
    static bool checkIndexValid(int column, int row) { return board::indexValid(column, row); }
    static bool checkPosValidOneItem(eng::Vec2 pos) { return board::posInBoard(pos); }
    bool checkPosValidtion(eng::Vec2 pos, eng::Vec2 index, const OccupancyGrid& grid) const;
    bool isCanShowItemShapeGame(const OccupancyGrid& grid) const;
    /// Moves the bricks into `boardNode` (z-order 9) at their on-screen places, fills both
    /// grids and appends the cells in brick order. Tests nothing; returns the number of bricks.
    int handleSetIndexItem(eng::Vec2 index, OccupancyGrid& grid, BrickGrid& bricks,
                           std::vector<eng::Vec2>& cells, eng::Node* boardNode);

    // Tray states.
    static eng::Vec2 slotCentre(int slot);
    /// How a touched piece of `shapeSize` (in cells) in `slot` is shifted sideways from its
    /// resting place (x), and its extra rise by its height (y; layout::kLiftExtraByHeight).
    static eng::Vec2 liftOffset(int slot, eng::Vec2 shapeSize);
    eng::Vec2 setStateIdle(bool applyNow);
    void resetStateShapeGame();
    eng::Vec2 setStateClick(float touchYMinusTray);
    void handleShowItem();
    void handleShowItemTouchEnd();
    void setOpacityShapeGame(float opacity);
    void setOpacityItemShape(int opacity);

  private:
    ItemShapeGame() = default;
    void initEntity(int type);
    void addBrick(eng::Vec2 offset);
    /// Both opacity setters keep the low 8 bits of their value.
    void setBrickOpacity(unsigned opacity);

    std::vector<eng::Vec2> cellOffsets_;
    std::vector<eng::RefPtr<ItemBrick>> bricks_;
    int indexItemShapeGame_ = -1;
    int indexTypeItemBrick_ = 0;
    int typeItemGame_ = 0;
    eng::Vec2 centreOffset_;
    eng::Vec2 shapeSize_;
};

}  // namespace tessellon
