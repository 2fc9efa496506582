/*
 * Builds a piece from an anchor brick plus the cell offsets of its shape, and carries it from tray
 * to board. In the tray it rests at a slot centre in reduced scale; a touch lifts it, and a failed
 * drop sends it gliding back. On a valid drop handleSetIndexItem hands its bricks to the board
 * node one by one. The fit checks work on the offsets alone, not on the brick nodes.
 */
#include "board/ItemShapeGame.h"

#include "board/PlayLayout.h"
#include "board/ShapeCatalogue.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/random/Random.h"

namespace tessellon {

namespace {
constexpr int kRandomMax = 2147483647;
constexpr int kColours = 6;

// A table's entry by a size in cells; 0 outside the table.
float byCells(const std::array<float, 6>& table, int cells) {
    return cells >= 0 && cells < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(cells)]
                                                                : 0.0f;
}

}  // namespace

eng::RefPtr<ItemShapeGame> ItemShapeGame::createItem(int type) {
    eng::RefPtr<ItemShapeGame> piece(new ItemShapeGame);
    piece->initEntity(type);
    return piece;
}

ItemShapeGame::~ItemShapeGame() = default;

void ItemShapeGame::initEntity(int type) {
    typeItemGame_ = type;
    // The remainder brings the draw into 0 to 5, for example 14 % 6 = 2. It must precede the first
    // addBrick, which reads the colour.
    indexTypeItemBrick_ = eng::Random::uniformInt(0, kRandomMax) % kColours;
    // The shape's cell list leaves out the anchor, so bricks_ holds one entry more than
    // cellOffsets_.
    addBrick({0, 0});
    const board::ShapeDef& def = board::shapeDef(type);
    shapeSize_ = def.size;
    cellOffsets_.assign(def.cells.begin(), def.cells.end());
    centreOffset_ = board::centreOffset(def);
    for (eng::Vec2 o : cellOffsets_) addBrick(o);
}

void ItemShapeGame::addBrick(eng::Vec2 offset) {
    eng::RefPtr<ItemBrick> brick = ItemBrick::createBrick(indexTypeItemBrick_);
    // The index keeps the offset in cells for the later drop, while the position is in scene
    // units: offset (1, 2) lies at (42.25, 84.5).
    brick->setIndex(offset);
    brick->setPosition(offset * board::kCellPitch);
    addChild(brick);
    bricks_.push_back(brick);
}

void ItemShapeGame::replaceTypeItemBrick(int colour) {
    indexTypeItemBrick_ = colour;
    for (auto& b : bricks_) b->replaceTypeItemBrick(colour);
}

bool ItemShapeGame::checkPosValidtion(eng::Vec2 pos, eng::Vec2 index, const OccupancyGrid& grid) const {
    return board::placementValid(cellOffsets_, pos, index, grid);
}

bool ItemShapeGame::isCanShowItemShapeGame(const OccupancyGrid& grid) const {
    return board::fitsAnywhere(cellOffsets_, grid);
}

// Nothing here checks bounds or occupancy, so the caller must have had checkPosValidtion accept
// this index first. With index (4, 5), a brick of offset (1, 0) lands in cell (5, 5). The cells
// are appended to the list without clearing it, and the result is the number of bricks handed
// over.
int ItemShapeGame::handleSetIndexItem(eng::Vec2 index, OccupancyGrid& grid, BrickGrid& bricks,
                                      std::vector<eng::Vec2>& cells, eng::Node* boardNode) {
    auto cellOf = [&](eng::Vec2 o) { return eng::Vec2{index.x + o.x, index.y + o.y}; };
    grid[static_cast<int>(index.x)][static_cast<int>(index.y)] = true;
    for (eng::Vec2 o : cellOffsets_)
        grid[static_cast<int>(index.x + o.x)][static_cast<int>(index.y + o.y)] = true;
    const eng::Affine toWorld = nodeToWorldTransform();
    for (auto& k : bricks_) {
        // The world position is worked out through the piece's transform before the brick changes
        // parent, then converted into the board node's space, so the brick stays where it was on
        // screen.
        const eng::Vec2 world = toWorld.apply(k->getPosition());
        eng::RefPtr<ItemBrick> keep = k;
        k->removeFromParent(false);
        boardNode->addChild(keep, layout::kBoardBrickZ);
        k->setPosition(boardNode->convertToNodeSpace(world));
        const eng::Vec2 cell = cellOf(k->getIndex());
        bricks[static_cast<int>(cell.x)][static_cast<int>(cell.y)] = k.get();
        cells.push_back(cell);
    }
    return static_cast<int>(bricks_.size());
}

// Slots count from 1, hence the subtraction; any other number gives the zero vector.
eng::Vec2 ItemShapeGame::slotCentre(int slot) {
    if (slot < 1 || slot > 3) return {0, 0};
    return layout::kTraySlotCentres[static_cast<std::size_t>(slot - 1)];
}

// Only the outer slots shift sideways, by the shape's width in cells; the extra height applies to
// every slot.
eng::Vec2 ItemShapeGame::liftOffset(int slot, eng::Vec2 shapeSize) {
    const int width = static_cast<int>(shapeSize.x), height = static_cast<int>(shapeSize.y);
    const float shift = slot == 1   ? byCells(layout::kLiftShiftSlot1, width)
                        : slot == 3 ? byCells(layout::kLiftShiftSlot3, width)
                                    : 0.0f;
    return {shift, byCells(layout::kLiftExtraByHeight, height)};
}

eng::Vec2 ItemShapeGame::setStateIdle(bool applyNow) {
    // Subtracting the centre offset puts the middle of the shape, not its anchor brick, on the
    // slot centre.
    const eng::Vec2 rest = slotCentre(indexItemShapeGame_) - centreOffset_;
    setLocalZOrder(kRestingZ);
    // Without applyNow only the drawing order changes, and the caller gets the rest position to
    // use itself.
    if (applyNow) {
        stopAllActions();
        setPosition(rest);
        setScale(kTrayScale);
    }
    return rest;
}

void ItemShapeGame::resetStateShapeGame() {
    const eng::Vec2 rest = slotCentre(indexItemShapeGame_) - centreOffset_;
    setLocalZOrder(kRestingZ);
    // An older move left running would pull against the glide back. The scale snaps to tray size
    // at once; only the position is animated.
    stopAllActions();
    setScale(kTrayScale);
    runAction(eng::EaseSineIn::create(eng::MoveTo::create(0.25, rest)));
}

// Returns where the lifted piece should go but does not move it. The x comes from the piece's
// present position, the y from the touch. With a slot outside 1 to 3 the result is zero, though
// the actions are already stopped and the piece raised.
eng::Vec2 ItemShapeGame::setStateClick(float touchYMinusTray) {
    stopAllActions();
    setLocalZOrder(kLiftedZ);
    if (indexItemShapeGame_ < 1 || indexItemShapeGame_ > 3) return {0, 0};
    const eng::Vec2 lift = liftOffset(indexItemShapeGame_, shapeSize_);
    return {getPositionX() + lift.x, touchYMinusTray + layout::kLiftBoardY + layout::kLiftRaise + lift.y};
}

void ItemShapeGame::handleShowItem() {
    setScale(0.01f);
    runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(0.75, kTrayScale), 0.4f));
}

void ItemShapeGame::handleShowItemTouchEnd() {
    // The present position becomes the end of the slide, so the piece must already be at its
    // resting place when this is called.
    const eng::Vec2 rest = getPosition();
    setPosition(480, 0);
    runAction(eng::EaseSineIn::create(eng::MoveTo::create(0.25, rest)));
}

void ItemShapeGame::setOpacityShapeGame(float opacity) {
    setBrickOpacity(static_cast<unsigned>(opacity));
}

void ItemShapeGame::setOpacityItemShape(int opacity) {
    setBrickOpacity(static_cast<unsigned>(opacity));
}

void ItemShapeGame::setBrickOpacity(unsigned opacity) {
    // Values wrap instead of being clamped: 255 stays 255, but 256 becomes 0 and 300 becomes 44.
    // The opacity is set on each brick, not on the piece node.
    const auto lowByte = static_cast<std::uint8_t>(opacity & 0xFFu);
    for (auto& b : bricks_) b->setOpacity(lowByte);
}

}  // namespace tessellon
