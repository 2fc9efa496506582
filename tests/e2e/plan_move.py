#!/usr/bin/env python3
"""Plans the drags of the end-to-end play-through from what the game itself saved.

A tray piece is lifted above the finger when it is touched and then follows the finger, so the
place where a piece lands is a function of where the finger went down and where it was let go.
This script knows the pieces, the tray and the lift, reads a saved game, picks a move and prints
the path to drag as window pixels ("X Y" a line: touch down, a point on the way, release). It
also writes what the saved game must hold after that move, and checks a saved game against it.

  plan_move.py plan SAVED.plist [--expect OUT.json]   a fitting move, line clears first
  plan_move.py miss SAVED.plist                       a drag of slot 1's piece off the board
  plan_move.py tutorial STEP                          the drag of a tutorial step (1, 2 or 3)
  plan_move.py check SAVED.plist EXPECT.json [--new-bomb]
  plan_move.py new-game SAVED.plist                   whether it is a freshly dealt game
  plan_move.py show SAVED.plist                       the board as text, top row first
  plan_move.py rig SAVED.plist OUT.plist              the same game, with a row and a column one
                                                      brick short of full and a single brick in
                                                      slot 1 to complete both

Exit status 0 on success, 1 when a check fails or no move fits, 2 on bad usage or an unreadable
file (the game's files are outside data: read defensively).
"""

import argparse
import json
import plistlib
import sys

DESIGN_W, DESIGN_H = 480.0, 800.0
WINDOW_W, WINDOW_H = 384, 640

CELL = 42.25
BOARD_X0, BOARD_Y0 = 49.875, 275.0
BOARD_MIN_X, BOARD_MAX_X = 28.75, 451.25
BOARD_MIN_Y, BOARD_MAX_Y = 253.875, 676.375
EMPTY = -5
MAX_FILE_BYTES = 1 << 20

# Cells (dx, dy), anchor first; the size in cells; the bounding-box centre relative to the anchor.
SHAPES = {
    0: ([(0, 0)], (1, 1), (0, 0)),
    1: ([(0, 0), (0, 1)], (1, 2), (0, 0.5)),
    2: ([(0, 0), (0, -1), (0, 1)], (1, 3), (0, 0)),
    3: ([(0, 0), (0, 2), (0, 1), (0, -1)], (1, 4), (0, 0.5)),
    4: ([(0, 0), (0, 2), (0, 1), (0, -1), (0, -2)], (1, 5), (0, 0)),
    5: ([(0, 0), (1, 0)], (2, 1), (0.5, 0)),
    6: ([(0, 0), (-1, 0), (1, 0)], (3, 1), (0, 0)),
    7: ([(0, 0), (2, 0), (1, 0), (-1, 0)], (4, 1), (0.5, 0)),
    8: ([(0, 0), (2, 0), (1, 0), (-1, 0), (-2, 0)], (5, 1), (0, 0)),
    9: ([(0, 0), (0, 1), (1, 0)], (2, 2), (0.5, 0.5)),
    10: ([(0, 0), (0, -1), (1, 0)], (2, 2), (0.5, -0.5)),
    11: ([(0, 0), (0, -1), (-1, 0)], (2, 2), (-0.5, -0.5)),
    12: ([(0, 0), (0, 1), (-1, 0)], (2, 2), (-0.5, 0.5)),
    13: ([(0, 0), (0, 1), (0, -1), (1, -1), (2, -1)], (3, 3), (1, 0)),
    14: ([(0, 0), (0, 1), (1, 1), (2, 1), (0, -1)], (3, 3), (1, 0)),
    15: ([(0, 0), (-2, 1), (-1, 1), (0, 1), (0, -1)], (3, 3), (-1, 0)),
    16: ([(0, 0), (0, 1), (0, -1), (-1, -1), (-2, -1)], (3, 3), (-1, 0)),
    17: ([(0, 0), (1, 1), (0, 1), (1, 0)], (2, 2), (0.5, 0.5)),
    18: ([(0, 0), (0, 1), (0, -1), (1, 1), (1, 0), (1, -1), (-1, 1), (-1, 0), (-1, -1)], (3, 3), (0, 0)),
}

SLOT_CENTRES = {1: (90.0, 147.0), 2: (240.0, 147.0), 3: (390.0, 147.0)}
TRAY_SCALE_HALF_CELL = CELL * 0.5
# How far above the finger a lifted piece goes, by its height in cells, on top of touch y + 139.125.
LIFT_EXTRA = {1: 10.0, 2: 15.0, 3: 43.125, 4: 42.25, 5: 84.5}
# Wide pieces in the outer slots are lifted inward, by their width in cells.
LEFT_SLOT_SHIFT = {3: 16.9, 4: 20.0, 5: 47.25}
RIGHT_SLOT_SHIFT = {3: 21.125, 4: 45.0, 5: 52.25}
# The distance the finger must travel before a lifted piece follows it.
DRAG_THRESHOLD = 35.0
VIA_DISTANCE = 60.0

# Tray line: the touch y that the lift is measured from (the tutorial's tray sits 10 units lower).
CLASSIC_TRAY_LINE = 147.0
TUTORIAL_TRAY_LINE = 157.0
# The tutorial: its piece in slot 2 and the cell its anchor must reach.
TUTORIAL_STEPS = {1: (8, (4, 5)), 2: (3, (4, 4)), 3: (17, (4, 4))}
TUTORIAL_TOUCH_Y = 140.0


class SavedGameError(Exception):
    pass


# --- Coordinates ------------------------------------------------------------------------------


def to_window(x, y):
    """A design point (480 x 800, y up) as the nearest window pixel (384 x 640, y down)."""
    return round(x * WINDOW_W / DESIGN_W), round((DESIGN_H - y) * WINDOW_H / DESIGN_H)


def to_design(px, py):
    """A window pixel as the game reads it."""
    return px * DESIGN_W / WINDOW_W, DESIGN_H - py * DESIGN_H / WINDOW_H


def cell_position(col, row):
    return col * CELL + BOARD_X0, row * CELL + BOARD_Y0


def nearest_index(value):
    """One component of the game's position-to-cell rounding (truncate, then round half up)."""
    whole = int(value)
    return whole + 1 if value - whole >= 0.5 else whole


def cell_at(x, y):
    return nearest_index((x - BOARD_X0) / CELL), nearest_index((y - BOARD_Y0) / CELL)


# --- The saved game ---------------------------------------------------------------------------


def read_plist(path):
    try:
        with open(path, "rb") as f:
            data = f.read(MAX_FILE_BYTES + 1)
    except OSError as e:
        raise SavedGameError(f"cannot read {path}: {e}") from e
    if len(data) > MAX_FILE_BYTES:
        raise SavedGameError(f"{path} is larger than {MAX_FILE_BYTES} bytes")
    try:
        value = plistlib.loads(data)
    except Exception as e:  # plistlib raises several kinds on bad input
        raise SavedGameError(f"{path} is not a property list: {e}") from e
    if not isinstance(value, dict):
        raise SavedGameError(f"{path} does not hold a dictionary")
    return value


def int_entry(d, key, path):
    value = d.get(key)
    if not isinstance(value, int) or isinstance(value, bool):
        raise SavedGameError(f"{path}: '{key}' is {value!r}, not an integer")
    return value


def read_saved_game(path):
    """cells[col][row], slots[3] (shape or -1), colours[3] (or None), score."""
    d = read_plist(path)
    cells = [[int_entry(d, f"key_item_tilefield_new{10 * c + r}", path) for r in range(10)] for c in range(10)]
    slots = [int_entry(d, f"KEY_ITEM_SHAPE_GAME_NEW{n}", path) for n in (1, 2, 3)]
    colours = [int_entry(d, f"KEY_TYPE_ITEM_SHAPE_NEW{n + 1}", path) if slots[n] >= 0 else None for n in range(3)]
    return {"cells": cells, "slots": slots, "colours": colours, "score": int_entry(d, "KEY_SAVE_SCORE_GAME_NEW", path)}


def write_saved_game(game, path):
    d = {f"key_item_tilefield_new{10 * c + r}": game["cells"][c][r] for c in range(10) for r in range(10)}
    for n in range(3):
        d[f"KEY_ITEM_SHAPE_GAME_NEW{n + 1}"] = game["slots"][n]
        if game["slots"][n] >= 0:
            d[f"KEY_TYPE_ITEM_SHAPE_NEW{n + 1}"] = game["colours"][n]
    d["KEY_SAVE_SCORE_GAME_NEW"] = game["score"]
    with open(path, "wb") as f:
        plistlib.dump(d, f, fmt=plistlib.FMT_XML)


def board_text(cells):
    def mark(v):
        if v == EMPTY:
            return "."
        if v > 100:
            return "B"
        return str(v - 1)

    return "\n".join(" ".join(mark(cells[c][r]) for c in range(10)) for r in range(9, -1, -1))


# --- Rules ------------------------------------------------------------------------------------


def placed_cells(shape, col, row):
    return [(col + dx, row + dy) for dx, dy in SHAPES[shape][0]]


def fits(cells, shape, col, row):
    return all(0 <= c <= 9 and 0 <= r <= 9 and cells[c][r] == EMPTY for c, r in placed_cells(shape, col, row))


def full_lines(cells, placed):
    columns = {c for c, _ in placed if all(cells[c][r] != EMPTY for r in range(10))}
    rows = {r for _, r in placed if all(cells[c][r] != EMPTY for c in range(10))}
    return columns, rows


def apply_move(cells, shape, colour, col, row):
    """The board after the drop and its clearing, and the points it scores."""
    after = [column[:] for column in cells]
    placed = placed_cells(shape, col, row)
    for c, r in placed:
        after[c][r] = colour + 1
    columns, rows = full_lines(after, placed)
    for c in columns:
        for r in range(10):
            after[c][r] = EMPTY
    for r in rows:
        for c in range(10):
            after[c][r] = EMPTY
    lines = len(columns) + len(rows)
    return after, (35 * lines - 5 if lines else len(placed)), lines


def contact(cells, shape, col, row):
    """How snugly a placement sits: sides against the walls or other bricks."""
    placed = set(placed_cells(shape, col, row))
    touching = 0
    for c, r in placed:
        for nc, nr in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
            if (nc, nr) in placed:
                continue
            if not (0 <= nc <= 9 and 0 <= nr <= 9) or cells[nc][nr] != EMPTY:
                touching += 1
    return touching


def best_move(game):
    """(slot, col, row) of the move that clears most lines, then sits most snugly."""
    best, best_key = None, None
    for n, shape in enumerate(game["slots"], start=1):
        if shape not in SHAPES:
            continue
        for col in range(10):
            for row in range(10):
                if not fits(game["cells"], shape, col, row):
                    continue
                _, _, lines = apply_move(game["cells"], shape, 0, col, row)
                key = (lines, contact(game["cells"], shape, col, row), -row, -n)
                if best_key is None or key > best_key:
                    best, best_key = (n, col, row), key
    return best


def tray_after(game, slot):
    """Slots and colours after the piece of `slot` left: the others shift left, slot 3 is new."""
    kept = [(game["slots"][n], game["colours"][n]) for n in range(3) if n != slot - 1]
    return [s for s, _ in kept] + [None], [c for _, c in kept] + [None]


# --- Drags ------------------------------------------------------------------------------------


def lift_target(shape, slot, touch_y, tray_line):
    """Where the touched piece is lifted to, from its resting place in `slot`."""
    _, (width, height), (cx, cy) = SHAPES[shape]
    sx, _ = SLOT_CENTRES[slot]
    x = sx - cx * TRAY_SCALE_HALF_CELL
    if slot == 1:
        x += LEFT_SLOT_SHIFT.get(width, 0.0)
    elif slot == 3:
        x -= RIGHT_SLOT_SHIFT.get(width, 0.0)
    return x, touch_y - tray_line + 275.0 + 11.125 + LIFT_EXTRA.get(height, 0.0)


def drag_path(shape, slot, goal, touch_y, tray_line):
    """Window pixels: touch down, a point at least the drag threshold away, release; and the
    anchor position the game will compute from those very pixels."""
    start = to_window(SLOT_CENTRES[slot][0], touch_y)
    sx, sy = to_design(*start)
    tx, ty = lift_target(shape, slot, sy, tray_line)
    end = to_window(goal[0] - (tx - sx), goal[1] - (ty - sy))
    ex, ey = to_design(*end)
    via = to_window(sx, sy + VIA_DISTANCE)
    vx, vy = to_design(*via)
    if ((vx - sx) ** 2 + (vy - sy) ** 2) ** 0.5 < DRAG_THRESHOLD:
        raise AssertionError("the point on the way is too close to the touch")
    return [start, via, end], (tx + ex - sx, ty + ey - sy)


def anchor_accepted(anchor, cell):
    x, y = anchor
    inside = BOARD_MIN_X <= x <= BOARD_MAX_X and BOARD_MIN_Y <= y <= BOARD_MAX_Y
    return inside and cell_at(x, y) == cell


def print_path(points):
    for px, py in points:
        print(px, py)


# --- Commands ---------------------------------------------------------------------------------


def command_plan(args):
    game = read_saved_game(args.saved)
    move = best_move(game)
    if move is None:
        print("no tray piece fits the board:\n" + board_text(game["cells"]), file=sys.stderr)
        return 1
    slot, col, row = move
    shape, colour = game["slots"][slot - 1], game["colours"][slot - 1]
    points, anchor = drag_path(shape, slot, cell_position(col, row), CLASSIC_TRAY_LINE, CLASSIC_TRAY_LINE)
    if not anchor_accepted(anchor, (col, row)):
        raise AssertionError(f"pixel rounding moves the anchor off cell {(col, row)}: {anchor}")
    cells, points_won, lines = apply_move(game["cells"], shape, colour, col, row)
    slots, colours = tray_after(game, slot)
    if args.expect:
        expected = {"cells": cells, "slots": slots, "colours": colours, "score": game["score"] + points_won,
                    "slot": slot, "shape": shape, "anchor": [col, row], "lines": lines}
        with open(args.expect, "w") as f:
            json.dump(expected, f)
    print(f"slot {slot}: shape {shape} to cell ({col}, {row}), {lines} line(s), +{points_won}", file=sys.stderr)
    print_path(points)
    return 0


def command_miss(args):
    game = read_saved_game(args.saved)
    shape = game["slots"][0]
    if shape not in SHAPES:
        print("slot 1 is empty", file=sys.stderr)
        return 1
    # Above the board, over the score panel: no cell of any piece can be accepted there.
    points, _ = drag_path(shape, 1, (240.0, 760.0), CLASSIC_TRAY_LINE, CLASSIC_TRAY_LINE)
    print_path(points)
    return 0


def command_tutorial(args):
    shape, cell = TUTORIAL_STEPS[args.step]
    points, anchor = drag_path(shape, 2, cell_position(*cell), TUTORIAL_TOUCH_Y, TUTORIAL_TRAY_LINE)
    if not anchor_accepted(anchor, cell):
        raise AssertionError(f"pixel rounding moves the anchor off cell {cell}: {anchor}")
    print_path(points)
    return 0


def differing_cells(expected, actual):
    return [(c, r) for c in range(10) for r in range(10) if expected[c][r] != actual[c][r]]


def count_down_bombs(cells):
    return [[v - 1 if v > 100 else v for v in column] for column in cells]


def command_check(args):
    actual = read_saved_game(args.saved)
    with open(args.expect) as f:
        expected = json.load(f)
    problems = []
    want = count_down_bombs(expected["cells"])
    changed = differing_cells(want, actual["cells"])
    if args.new_bomb:
        # The fifth move turns one ordinary brick, chosen at random, into a bomb of 9 moves.
        is_new_bomb = False
        if len(changed) == 1:
            col, row = changed[0]
            is_new_bomb = 1 <= want[col][row] <= 6 and actual["cells"][col][row] == 109
        if not is_new_bomb:
            problems.append(f"expected exactly one brick turned into a bomb of 9, cells differ at {changed}")
    elif changed:
        problems.append(f"the board differs at {changed}")
    if actual["score"] != expected["score"]:
        problems.append(f"score {actual['score']}, expected {expected['score']}")
    for n in range(3):
        if expected["slots"][n] is None:
            if actual["slots"][n] not in SHAPES or actual["colours"][n] not in range(6):
                problems.append(f"slot {n + 1} holds {actual['slots'][n]}/{actual['colours'][n]}, not a new piece")
        elif (actual["slots"][n], actual["colours"][n]) != (expected["slots"][n], expected["colours"][n]):
            problems.append(f"slot {n + 1} holds {actual['slots'][n]}/{actual['colours'][n]}, "
                            f"expected {expected['slots'][n]}/{expected['colours'][n]}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        print("saved board:\n" + board_text(actual["cells"]), file=sys.stderr)
        print("expected board:\n" + board_text(want), file=sys.stderr)
        return 1
    return 0


def command_new_game(args):
    game = read_saved_game(args.saved)
    problems = []
    if any(v != EMPTY for column in game["cells"] for v in column):
        problems.append("the board is not empty:\n" + board_text(game["cells"]))
    if game["score"] != 0:
        problems.append(f"score {game['score']}")
    for n in range(3):
        if game["slots"][n] not in SHAPES or game["colours"][n] not in range(6):
            problems.append(f"slot {n + 1} holds {game['slots'][n]}/{game['colours'][n]}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    return 0


def command_show(args):
    game = read_saved_game(args.saved)
    print(board_text(game["cells"]))
    print(f"tray {game['slots']} colours {game['colours']} score {game['score']}")
    return 0


def command_rig(args):
    game = read_saved_game(args.saved)
    cells = game["cells"]
    # The emptiest row and column, so that most of the board stays as it was played.
    row = min(range(10), key=lambda r: sum(cells[c][r] != EMPTY for c in range(10)))
    col = min(range(10), key=lambda c: sum(cells[c][r] != EMPTY for r in range(10)))
    for i in range(10):
        if cells[i][row] == EMPTY:
            cells[i][row] = 1 + (i % 6)
        if cells[col][i] == EMPTY:
            cells[col][i] = 1 + ((i + 3) % 6)
    cells[col][row] = EMPTY
    game["slots"][0], game["colours"][0] = 0, 2
    write_saved_game(game, args.out)
    print(f"rigged: column {col} and row {row} wait for a brick at ({col}, {row})", file=sys.stderr)
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("plan")
    p.add_argument("saved")
    p.add_argument("--expect")
    p.set_defaults(run=command_plan)
    p = sub.add_parser("miss")
    p.add_argument("saved")
    p.set_defaults(run=command_miss)
    p = sub.add_parser("tutorial")
    p.add_argument("step", type=int, choices=sorted(TUTORIAL_STEPS))
    p.set_defaults(run=command_tutorial)
    p = sub.add_parser("check")
    p.add_argument("saved")
    p.add_argument("expect")
    p.add_argument("--new-bomb", action="store_true")
    p.set_defaults(run=command_check)
    p = sub.add_parser("new-game")
    p.add_argument("saved")
    p.set_defaults(run=command_new_game)
    p = sub.add_parser("show")
    p.add_argument("saved")
    p.set_defaults(run=command_show)
    p = sub.add_parser("rig")
    p.add_argument("saved")
    p.add_argument("out")
    p.set_defaults(run=command_rig)
    args = parser.parse_args(argv)
    try:
        return args.run(args)
    except SavedGameError as e:
        print(f"plan_move: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
