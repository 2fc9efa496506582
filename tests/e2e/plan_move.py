#!/usr/bin/env python3
"""Plans the drags of the end-to-end play-through from what the game itself saved.

A tray piece is lifted above the finger when it is touched and then follows the finger, so the
place where a piece lands is a function of where the finger went down and where it was let go.
This script reads the pieces, the board, the tray and the lift from the game's own tables
(RULES.json, the output of `tessellon --print-rules`), reads a saved game, picks a move and
prints the path to drag as window pixels ("X Y" a line: touch down, a point on the way,
release). It also writes what the saved game must hold after that move, and checks a saved game
against it. Every command takes --rules RULES.json first; without it, the tables are asked of the
game named by $TESSELLON_GAME, or else of the release build (build/release/tessellon).

  plan_move.py plan SAVED.plist [--expect OUT.json]   a fitting move, line clears first
  plan_move.py miss SAVED.plist                       a drag of slot 1's piece off the board
  plan_move.py tutorial STEP                          the drag of a tutorial step (1, 2 or 3)
  plan_move.py check SAVED.plist EXPECT.json [--new-bomb]
  plan_move.py new-game SAVED.plist                   whether it is a freshly dealt game
  plan_move.py button MODE                            the menu's start button of MODE (design units)
  plan_move.py show SAVED.plist                       the board as text, top row first
  plan_move.py rig SAVED.plist OUT.plist              the same game, with a row and a column one
                                                      brick short of full and a single brick in
                                                      slot 1 to complete both

Exit status 0 on success, 1 when a check fails or no move fits, 2 on bad usage or an unreadable
file (the game's files are outside data: read defensively).
"""

import argparse
import json
import os
import plistlib
import subprocess
import sys

WINDOW_W, WINDOW_H = 384, 640
MAX_FILE_BYTES = 1 << 20
MAX_RULES_BYTES = 1 << 20
# How far past the touch the drag's point on the way goes (past the game's drag threshold).
VIA_DISTANCE = 60.0
# Where the test touches the tutorial's piece (its tray sits lower than the game's).
TUTORIAL_TOUCH_Y = 140.0


class Rules:
    """The game's own tables, as `tessellon --print-rules` writes them: the board's geometry,
    the shapes, the tray, the lift of a touched piece and the tutorial's steps."""

    def __init__(self, d):
        self.design_w, self.design_h = (float(v) for v in d["design"])
        board = d["board"]
        self.cells = board["cells"]
        self.cell = board["pitch"]
        self.x0, self.y0 = board["origin"]
        self.min_x, self.min_y = board["min"]
        self.max_x, self.max_y = board["max"]
        self.empty = board["emptyCell"]
        # Cells (dx, dy), anchor first; the size in cells; the centre offset at the tray's scale.
        self.shapes = {n: ([tuple(c) for c in s["cells"]], tuple(s["size"]), tuple(s["centreOffset"]))
                       for n, s in enumerate(d["shapes"])}
        tray = d["tray"]
        self.slot_centres = {n: tuple(c) for n, c in enumerate(tray["slots"], start=1)}
        self.tray_line = tray["line"]
        self.tutorial_tray_line = tray["tutorialLine"]
        lift = d["lift"]
        self.lift_board_y, self.lift_raise = lift["boardY"], lift["raise"]
        self.lift_extra = lift["extraByHeight"]
        self.slot_shift = {1: lift["shiftSlot1ByWidth"], 3: lift["shiftSlot3ByWidth"]}
        self.drag_threshold = lift["dragThreshold"]
        # The tutorial: its piece in slot 2 and the cell its anchor must reach.
        self.tutorial_steps = {n: (step["shape"], self.anchor_of(step["shape"], step["gap"]))
                               for n, step in enumerate(d["tutorial"], start=1)}
        # Each mode's start button on the menu, by the mode's name.
        self.menu_buttons = {m["name"]: tuple(m["menuButton"]) for m in d["modes"]}

    def anchor_of(self, shape, gap):
        """The cell where the shape's anchor fills exactly the gap's cells."""
        want = sorted(tuple(c) for c in gap)
        for col in range(self.cells):
            for row in range(self.cells):
                if sorted((col + dx, row + dy) for dx, dy in self.shapes[shape][0]) == want:
                    return col, row
        raise SavedGameError(f"no anchor of shape {shape} fills the tutorial's gap {want}")

    @staticmethod
    def by_cells(table, cells):
        return table[cells] if 0 <= cells < len(table) else 0.0


R = None  # the Rules, once read


def rules_text(path):
    """The rules file's text, or the game's own answer to --print-rules when there is no file."""
    if path:
        with open(path, encoding="utf-8") as f:
            return f.read(MAX_RULES_BYTES + 1)
    here = os.path.dirname(os.path.abspath(__file__))
    game = os.environ.get("TESSELLON_GAME") or os.path.join(here, "..", "..", "build", "release", "tessellon")
    try:
        done = subprocess.run([game, "--print-rules"], capture_output=True, timeout=30, check=True)
    except (subprocess.SubprocessError, OSError) as e:
        raise SavedGameError(f"cannot ask {game} for its rules: {e}") from e
    return done.stdout[:MAX_RULES_BYTES + 1].decode("utf-8", "replace")


def load_rules(path):
    global R
    try:
        text = rules_text(path)
        if len(text) > MAX_RULES_BYTES:
            raise ValueError(f"more than {MAX_RULES_BYTES} bytes")
        R = Rules(json.loads(text))
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise SavedGameError(f"cannot read the game's rules from {path or 'the game'}: {e}") from e


class SavedGameError(Exception):
    pass


# --- Coordinates ------------------------------------------------------------------------------


def to_window(x, y):
    """A design point (480 x 800, y up) as the nearest window pixel (384 x 640, y down)."""
    return round(x * WINDOW_W / R.design_w), round((R.design_h - y) * WINDOW_H / R.design_h)


def to_design(px, py):
    """A window pixel as the game reads it."""
    return px * R.design_w / WINDOW_W, R.design_h - py * R.design_h / WINDOW_H


def cell_position(col, row):
    return col * R.cell + R.x0, row * R.cell + R.y0


def nearest_index(value):
    """One component of the game's position-to-cell rounding (truncate, then round half up)."""
    whole = int(value)
    return whole + 1 if value - whole >= 0.5 else whole


def cell_at(x, y):
    return nearest_index((x - R.x0) / R.cell), nearest_index((y - R.y0) / R.cell)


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
    size = R.cells
    cells = [[int_entry(d, f"key_item_tilefield_new{size * c + r}", path) for r in range(size)]
             for c in range(size)]
    slots = [int_entry(d, f"KEY_ITEM_SHAPE_GAME_NEW{n}", path) for n in (1, 2, 3)]
    colours = [int_entry(d, f"KEY_TYPE_ITEM_SHAPE_NEW{n + 1}", path) if slots[n] >= 0 else None
               for n in range(3)]
    return {"cells": cells, "slots": slots, "colours": colours,
            "score": int_entry(d, "KEY_SAVE_SCORE_GAME_NEW", path)}


def write_saved_game(game, path):
    n = R.cells
    d = {f"key_item_tilefield_new{n * c + r}": game["cells"][c][r] for c in range(n) for r in range(n)}
    for n in range(3):
        d[f"KEY_ITEM_SHAPE_GAME_NEW{n + 1}"] = game["slots"][n]
        if game["slots"][n] >= 0:
            d[f"KEY_TYPE_ITEM_SHAPE_NEW{n + 1}"] = game["colours"][n]
    d["KEY_SAVE_SCORE_GAME_NEW"] = game["score"]
    with open(path, "wb") as f:
        plistlib.dump(d, f, fmt=plistlib.FMT_XML)


def board_text(cells):
    def mark(v):
        if v == R.empty:
            return "."
        if v > 100:
            return "B"
        return str(v - 1)

    return "\n".join(" ".join(mark(cells[c][r]) for c in range(R.cells)) for r in range(R.cells - 1, -1, -1))


# --- Rules ------------------------------------------------------------------------------------


def placed_cells(shape, col, row):
    return [(col + dx, row + dy) for dx, dy in R.shapes[shape][0]]


def fits(cells, shape, col, row):
    n = R.cells
    return all(0 <= c < n and 0 <= r < n and cells[c][r] == R.empty for c, r in placed_cells(shape, col, row))


def full_lines(cells, placed):
    n = R.cells
    columns = {c for c, _ in placed if all(cells[c][r] != R.empty for r in range(n))}
    rows = {r for _, r in placed if all(cells[c][r] != R.empty for c in range(n))}
    return columns, rows


def apply_move(cells, shape, colour, col, row):
    """The board after the drop and its clearing, and the points it scores."""
    after = [column[:] for column in cells]
    placed = placed_cells(shape, col, row)
    for c, r in placed:
        after[c][r] = colour + 1
    columns, rows = full_lines(after, placed)
    for c in columns:
        for r in range(R.cells):
            after[c][r] = R.empty
    for r in rows:
        for c in range(R.cells):
            after[c][r] = R.empty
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
            if not (0 <= nc < R.cells and 0 <= nr < R.cells) or cells[nc][nr] != R.empty:
                touching += 1
    return touching


def best_move(game):
    """(slot, col, row) of the move that clears most lines, then sits most snugly."""
    best, best_key = None, None
    for n, shape in enumerate(game["slots"], start=1):
        if shape not in R.shapes:
            continue
        for col in range(R.cells):
            for row in range(R.cells):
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
    _, (width, height), (cx, _) = R.shapes[shape]
    sx, _ = R.slot_centres[slot]
    x = sx - cx + (R.by_cells(R.slot_shift[slot], width) if slot in R.slot_shift else 0.0)
    return x, touch_y - tray_line + R.lift_board_y + R.lift_raise + R.by_cells(R.lift_extra, height)


def drag_path(shape, slot, goal, touch_y, tray_line):
    """Window pixels: touch down, a point at least the drag threshold away, release; and the
    anchor position the game will compute from those very pixels."""
    start = to_window(R.slot_centres[slot][0], touch_y)
    sx, sy = to_design(*start)
    tx, ty = lift_target(shape, slot, sy, tray_line)
    end = to_window(goal[0] - (tx - sx), goal[1] - (ty - sy))
    ex, ey = to_design(*end)
    via = to_window(sx, sy + VIA_DISTANCE)
    vx, vy = to_design(*via)
    if ((vx - sx) ** 2 + (vy - sy) ** 2) ** 0.5 < R.drag_threshold:
        raise AssertionError("the point on the way is too close to the touch")
    return [start, via, end], (tx + ex - sx, ty + ey - sy)


def anchor_accepted(anchor, cell):
    x, y = anchor
    inside = R.min_x <= x <= R.max_x and R.min_y <= y <= R.max_y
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
    points, anchor = drag_path(shape, slot, cell_position(col, row), R.tray_line, R.tray_line)
    if not anchor_accepted(anchor, (col, row)):
        raise AssertionError(f"pixel rounding moves the anchor off cell {(col, row)}: {anchor}")
    cells, points_won, lines = apply_move(game["cells"], shape, colour, col, row)
    slots, colours = tray_after(game, slot)
    if args.expect:
        expected = {"cells": cells, "slots": slots, "colours": colours,
                    "score": game["score"] + points_won,
                    "slot": slot, "shape": shape, "anchor": [col, row], "lines": lines}
        with open(args.expect, "w") as f:
            json.dump(expected, f)
    print(f"slot {slot}: shape {shape} to cell ({col}, {row}), {lines} line(s), +{points_won}",
          file=sys.stderr)
    print_path(points)
    return 0


def command_miss(args):
    game = read_saved_game(args.saved)
    shape = game["slots"][0]
    if shape not in R.shapes:
        print("slot 1 is empty", file=sys.stderr)
        return 1
    # Above the board, over the score panel: no cell of any piece can be accepted there.
    points, _ = drag_path(shape, 1, (240.0, 760.0), R.tray_line, R.tray_line)
    print_path(points)
    return 0


def command_tutorial(args):
    if args.step not in R.tutorial_steps:
        print(f"the tutorial has no step {args.step}", file=sys.stderr)
        return 2
    shape, cell = R.tutorial_steps[args.step]
    points, anchor = drag_path(shape, 2, cell_position(*cell), TUTORIAL_TOUCH_Y, R.tutorial_tray_line)
    if not anchor_accepted(anchor, cell):
        raise AssertionError(f"pixel rounding moves the anchor off cell {cell}: {anchor}")
    print_path(points)
    return 0


def differing_cells(expected, actual):
    return [(c, r) for c in range(R.cells) for r in range(R.cells) if expected[c][r] != actual[c][r]]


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
            if actual["slots"][n] not in R.shapes or actual["colours"][n] not in range(6):
                problems.append(f"slot {n + 1} holds {actual['slots'][n]}/{actual['colours'][n]}, "
                                "not a new piece")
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
    if any(v != R.empty for column in game["cells"] for v in column):
        problems.append("the board is not empty:\n" + board_text(game["cells"]))
    if game["score"] != 0:
        problems.append(f"score {game['score']}")
    for n in range(3):
        if game["slots"][n] not in R.shapes or game["colours"][n] not in range(6):
            problems.append(f"slot {n + 1} holds {game['slots'][n]}/{game['colours'][n]}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    return 0


def command_button(args):
    if args.mode not in R.menu_buttons:
        print(f"no mode called {args.mode!r}", file=sys.stderr)
        return 2
    x, y = R.menu_buttons[args.mode]
    print(f"{x:g} {y:g}")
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
    n = R.cells
    row = min(range(n), key=lambda r: sum(cells[c][r] != R.empty for c in range(n)))
    col = min(range(n), key=lambda c: sum(cells[c][r] != R.empty for r in range(n)))
    for i in range(n):
        if cells[i][row] == R.empty:
            cells[i][row] = 1 + (i % 6)
        if cells[col][i] == R.empty:
            cells[col][i] = 1 + ((i + 3) % 6)
    cells[col][row] = R.empty
    game["slots"][0], game["colours"][0] = 0, 2
    write_saved_game(game, args.out)
    print(f"rigged: column {col} and row {row} wait for a brick at ({col}, {row})", file=sys.stderr)
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rules", help="the output of tessellon --print-rules (default: ask the game)")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("plan")
    p.add_argument("saved")
    p.add_argument("--expect")
    p.set_defaults(run=command_plan)
    p = sub.add_parser("miss")
    p.add_argument("saved")
    p.set_defaults(run=command_miss)
    p = sub.add_parser("tutorial")
    p.add_argument("step", type=int)
    p.set_defaults(run=command_tutorial)
    p = sub.add_parser("check")
    p.add_argument("saved")
    p.add_argument("expect")
    p.add_argument("--new-bomb", action="store_true")
    p.set_defaults(run=command_check)
    p = sub.add_parser("new-game")
    p.add_argument("saved")
    p.set_defaults(run=command_new_game)
    p = sub.add_parser("button")
    p.add_argument("mode")
    p.set_defaults(run=command_button)
    p = sub.add_parser("show")
    p.add_argument("saved")
    p.set_defaults(run=command_show)
    p = sub.add_parser("rig")
    p.add_argument("saved")
    p.add_argument("out")
    p.set_defaults(run=command_rig)
    args = parser.parse_args(argv)
    try:
        load_rules(args.rules)
        return args.run(args)
    except SavedGameError as e:
        print(f"plan_move: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
