/*
 * Gathers constants and table rows from the board, tray, tutorial and mode code into one JSON
 * object, with a helper for each section and rulesReport joining them. The tables are read afresh
 * on each call and not changed. Tools find values by key, so renaming a key here breaks them
 * without a compile error.
 */
#include "app/RulesReport.h"

#include <nlohmann/json.hpp>

#include "board/BoardRules.h"
#include "board/ItemShapeGame.h"
#include "board/PlayLayout.h"
#include "board/ShapeCatalogue.h"
#include "scenes/PlayModes.h"
#include "scenes/SavedGame.h"
#include "scenes/TutorialSteps.h"

namespace tessellon {

namespace {

using nlohmann::json;

json pair(eng::Vec2 v) {
    return json::array({v.x, v.y});
}

// A cell offset or a size in cells: whole numbers.
json cells(eng::Vec2 v) {
    // The cast writes 2 where a float would print as 2.0; a fraction would be cut off.
    return json::array({static_cast<int>(v.x), static_cast<int>(v.y)});
}

json boardJson() {
    // Each inner list is a pair that starts with a string, so the library makes an object of the
    // whole, not an array.
    return {{"cells", board::kBoardCells},
            {"pitch", board::kCellPitch},
            {"origin", pair(board::kBoardOrigin)},
            {"min", json::array({board::kBoardMinX, board::kBoardMinY})},
            {"max", json::array({board::kBoardMaxX, board::kBoardMaxY})},
            {"emptyCell", SavedGame::kEmptyCell}};
}

// Each shape's cells, anchor first, then in the order its bricks are made.
json shapesJson() {
    json shapes = json::array();
    for (int type = 0; type < board::kShapeCount; ++type) {
        const board::ShapeDef& shape = board::shapeDef(type);
        // The catalogue leaves the anchor out, so it is added here: a shape with three listed
        // cells gives four entries. The outer array keeps [0, 0] as one entry of the list.
        json offsets = json::array({json::array({0, 0})});
        for (eng::Vec2 cell : shape.cells) offsets.push_back(cells(cell));
        shapes.push_back({{"cells", offsets},
                          {"size", cells(shape.size)},
                          {"centreCells", pair(shape.centreCells)},
                          {"centreOffset", pair(board::centreOffset(shape))}});
    }
    return shapes;
}

json trayJson() {
    json slots = json::array();
    // Slots count from 1 but JSON arrays from 0, so slot 1 is entry 0.
    for (int slot = 1; slot <= 3; ++slot) slots.push_back(pair(ItemShapeGame::slotCentre(slot)));
    return {{"slots", slots},
            {"scale", ItemShapeGame::kTrayScale},
            {"line", layout::kTrayLine},
            {"tutorialLine", layout::kTutorialTrayLine}};
}

json liftJson() {
    return {{"boardY", layout::kLiftBoardY},
            {"raise", layout::kLiftRaise},
            {"extraByHeight", layout::kLiftExtraByHeight},
            {"shiftSlot1ByWidth", layout::kLiftShiftSlot1},
            {"shiftSlot3ByWidth", layout::kLiftShiftSlot3},
            {"dragThreshold", layout::kDragThreshold}};
}

// Each step's piece (in tray slot 2) and the cells of the gap it fills.
json tutorialJson() {
    json steps = json::array();
    for (int step = 1; step <= 3; ++step) {
        const tutorial::StepLayout& layout = tutorial::stepLayout(step);
        json gap = json::array();
        for (int i = 0; i < board::kBoardCells; ++i) {
            // The layout text lists the highest row first: with ten cells a side, i = 0 is row 9
            // and i = 9 is row 0.
            const int row = board::kBoardCells - 1 - i;
            // The scan ends at the text's terminator, not at the board's width; a row "..oo" adds
            // columns 2 and 3.
            for (int column = 0; layout.rows[i][column] != '\0'; ++column)
                if (layout.rows[i][column] == 'o') gap.push_back(json::array({column, row}));
        }
        steps.push_back({{"shape", layout.shape}, {"gap", gap}});
    }
    return steps;
}

// Each mode's name, its menu button and its files and keys.
json modesJson() {
    json modes = json::array();
    for (GameMode mode : kGameModes) {
        const PlayMode& row = playMode(mode);
        modes.push_back({{"name", row.name},
                         {"menuButton", pair(row.menuButton.position)},
                         {"saveFile", row.saveFile},
                         {"savedFlagKey", row.savedFlagKey},
                         {"highScoreKey", row.highScoreKey}});
    }
    return modes;
}

}  // namespace

std::string rulesReport() {
    const json report{{"design", json::array({480, 800})},
                      {"board", boardJson()},
                      {"shapes", shapesJson()},
                      {"tray", trayJson()},
                      {"lift", liftJson()},
                      {"tutorial", tutorialJson()},
                      {"modes", modesJson()}};
    // The library sorts object keys by default, so the text has "board" before "design" whatever
    // the order above. The 1 indents by one space a level.
    return report.dump(1) + "\n";
}

}  // namespace tessellon
