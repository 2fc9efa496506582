/*
 * Builds a piece from a catalogue shape, rests and animates it in a tray slot, and hands its
 * bricks to the board. The slot number starts at -1 and has to be set before the tray methods can
 * find a slot. The placement tests only read the grid, while handleSetIndexItem writes both grids
 * without a test, so the check must come first. Afterwards the brick list still refers to the
 * bricks, which now hang under the board node.
 */
#include "board/ItemShapeGame.h"

#include "board/ShapeCatalogue.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/random/Random.h"

namespace tessellon {

namespace {
constexpr int kBoardBrickZ = 9;
constexpr int kRandomMax = 2147483647;
constexpr int kColours = 6;

// Lift height by the shape's height in cells.
float liftExtra(int heightCells) {
    switch (heightCells) {
        case 1:
            return 10.0f;
        case 2:
            return 15.0f;
        case 3:
            return 43.125f;
        case 4:
            return 42.25f;
        case 5:
            return 84.5f;
        default:
            return 0.0f;
    }
}

// Wide pieces in the outer slots are shifted inward, so they stay on the screen.
float liftShift(int slot, int widthCells) {
    if (slot == 1) {
        switch (widthCells) {
            case 3:
                return 16.9f;
            case 4:
                return 20.0f;
            case 5:
                return 47.25f;
            default:
                return 0.0f;
        }
    }
    if (slot == 3) {
        switch (widthCells) {
            case 3:
                return -21.125f;
            case 4:
                return -45.0f;
            case 5:
                return -52.25f;
            default:
                return 0.0f;
        }
    }
    return 0.0f;
}
}  // namespace

eng::RefPtr<ItemShapeGame> ItemShapeGame::createItem(int type) {
    eng::RefPtr<ItemShapeGame> piece(new ItemShapeGame);
    piece->initEntity(type);
    return piece;
}

ItemShapeGame::~ItemShapeGame() = default;

// The anchor is built first and is left out of cellOffsets_, so bricks_ has one entry more than
// the offset list. The colour is drawn before that, because addBrick reads it.
void ItemShapeGame::initEntity(int type) {
    typeItemGame_ = type;
    indexTypeItemBrick_ = eng::Random::uniformInt(0, kRandomMax) % kColours;
    addBrick({0, 0});
    const board::ShapeDef& def = board::shapeDef(type);
    shapeSize_ = def.size;
    cellOffsets_.assign(def.cells.begin(), def.cells.end());
    centreOffset_ = board::centreOffset(def);
    for (eng::Vec2 o : cellOffsets_) addBrick(o);
}

// The brick keeps its cell offset as its index, which handleSetIndexItem adds to the drop cell. At
// a pitch of 42.25, offset (0, 2) sits at (0, 84.5).
void ItemShapeGame::addBrick(eng::Vec2 offset) {
    eng::RefPtr<ItemBrick> brick = ItemBrick::createBrick(indexTypeItemBrick_);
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

// The index is the anchor's cell: with a drop at (4, 5), the brick at offset (0, -1) lands in (4,
// 4). All cells must lie on the board, since the subscripts are not checked.
int ItemShapeGame::handleSetIndexItem(eng::Vec2 index, OccupancyGrid& grid, BrickGrid& bricks,
                                      std::vector<eng::Vec2>& cells, eng::Node* boardNode) {
    auto cellOf = [&](eng::Vec2 o) { return eng::Vec2{index.x + o.x, index.y + o.y}; };
    grid[static_cast<int>(index.x)][static_cast<int>(index.y)] = true;
    for (eng::Vec2 o : cellOffsets_)
        grid[static_cast<int>(index.x + o.x)][static_cast<int>(index.y + o.y)] = true;
    const eng::Affine toWorld = nodeToWorldTransform();
    for (auto& k : bricks_) {
        const eng::Vec2 world = toWorld.apply(k->getPosition());
        eng::RefPtr<ItemBrick> keep = k;
        k->removeFromParent(false);
        boardNode->addChild(keep, kBoardBrickZ);
        // Going through world space keeps the brick where it was seen, although the piece's
        // position and scale no longer apply to it.
        k->setPosition(boardNode->convertToNodeSpace(world));
        const eng::Vec2 cell = cellOf(k->getIndex());
        bricks[static_cast<int>(cell.x)][static_cast<int>(cell.y)] = k.get();
        cells.push_back(cell);
    }
    return static_cast<int>(bricks_.size());
}

eng::Vec2 ItemShapeGame::slotCentre(int slot) {
    switch (slot) {
        case 1:
            return {90, 147};
        case 2:
            return {240, 147};
        case 3:
            return {390, 147};
        default:
            return {0, 0};
    }
}

// The z-order changes even when applyNow is false. A type 5 bar in slot 1 has the centre offset
// (10.5625, 0), so it rests at (79.4375, 147) and its box is centred on the slot.
eng::Vec2 ItemShapeGame::setStateIdle(bool applyNow) {
    const eng::Vec2 rest = slotCentre(indexItemShapeGame_) - centreOffset_;
    setLocalZOrder(kRestingZ);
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
    stopAllActions();
    setScale(kTrayScale);
    runAction(eng::EaseSineIn::create(eng::MoveTo::create(0.25, rest)));
}

// Returns a target without moving the piece. For a 3 x 3 piece in slot 1 and an argument of 0, y
// is 275 + 11.125 + 43.125 = 329.25 and x is the current x plus 16.9.
eng::Vec2 ItemShapeGame::setStateClick(float touchYMinusTray) {
    stopAllActions();
    setLocalZOrder(kLiftedZ);
    // For a slot outside 1 to 3 the actions are already stopped and the z-order is already
    // changed.
    if (indexItemShapeGame_ < 1 || indexItemShapeGame_ > 3) return {0, 0};
    const float y = touchYMinusTray + 275.0f + 11.125f + liftExtra(static_cast<int>(shapeSize_.y));
    const float x = getPositionX() + liftShift(indexItemShapeGame_, static_cast<int>(shapeSize_.x));
    return {x, y};
}

void ItemShapeGame::handleShowItem() {
    setScale(0.01f);
    runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(0.75, kTrayScale), 0.4f));
}

// Takes the current position as the place to return to, so the piece must be at rest when this is
// called.
void ItemShapeGame::handleShowItemTouchEnd() {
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

// A value of 300 becomes 44; the float setter also drops the fraction first, so 127.9 becomes 127.
void ItemShapeGame::setBrickOpacity(unsigned opacity) {
    const auto lowByte = static_cast<std::uint8_t>(opacity & 0xFFu);
    for (auto& b : bricks_) b->setOpacity(lowByte);
}

}  // namespace tessellon
