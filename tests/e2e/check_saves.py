#!/usr/bin/env python3
"""Checks the player's files after the game was killed, and after it resumed.

The state between calls (what the files held after the previous run, which settings were ever
written, the totals) lives in a small JSON file, so the shell loop stays simple:

  check_saves.py after-kill   --data DIR --log RUN.out --state STATE.json
  check_saves.py after-resume --data DIR --log RUN.out --state STATE.json --mode classic|survival
  check_saves.py unchanged    --data DIR --state STATE.json     (a run whose writes all failed)
  check_saves.py summary      --state STATE.json
  check_saves.py kill-at-save --log RUN.out --save N --jitter-ms J --seed S -- GAME OPTION...

The last runs the game and kills it with SIGKILL 0 to J ms after its N-th save announcement
(or after 3 s if none comes), so that kills land inside writes, which a kill at a random
moment of the run almost never does; its status is 0 when the game died of that kill.

The log is the game's standard output under --autoplay: "move ..." before each move and
"save <file> <hash>" right before each saved-game write, the hash being FNV-1a (64 bits) of the
exact text about to be written. Every problem found is printed on stderr; the exit status is
1 when there was one. Files are read with size caps: a broken game must not hang the check.
"""

import argparse
import json
import os
import plistlib
import random
import select
import signal
import subprocess
import sys
import time

SAVE_FILES = {"classic": "game_data_new.plist", "survival": "game_data_survival.plist"}
SETTINGS = "settings.plist"
SAVED_FLAGS = {"classic": "IS_SAVE_GAME_PUZZLE", "survival": "IS_SAVE_GAME_SURVIVAL"}
HIGH_SCORES = ("KEY_HEIGHT_SCORE_GAME_PUZZLE", "KEY_HEIGHT_SCORE_GAME_SURVIVAL")
TUTORIAL_DONE = "IS_FIRT_PLAY_GAME_NEW_WOO8"
PLAY_COUNT = "COUNT_PLAY_GAME_NEW"
DONE = 6
MAX_FILE_BYTES = 1 << 20
MAX_LOG_BYTES = 64 << 20

CELL_KEY = "key_item_tilefield_new%d"
SLOT_KEY = "KEY_ITEM_SHAPE_GAME_NEW%d"
COLOUR_KEY = "KEY_TYPE_ITEM_SHAPE_NEW%d"
SCORE_KEY = "KEY_SAVE_SCORE_GAME_NEW"


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h ^= byte
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def read_bytes(path, limit=MAX_FILE_BYTES):
    try:
        with open(path, "rb") as f:
            data = f.read(limit + 1)
    except FileNotFoundError:
        return None
    return data if len(data) <= limit else b""


class Checker:
    def __init__(self, state_path):
        self.state_path = state_path
        self.problems = []
        try:
            with open(state_path) as f:
                self.state = json.load(f)
        except FileNotFoundError:
            self.state = {}
        self.state.setdefault("files", {})  # file name -> hash after the previous run
        self.state.setdefault("settings", {})  # every key ever written -> its last value
        for total in ("kills", "killed_moves", "killed_saves", "cut_saves", "resumes", "resumed_moves",
                      "failures"):
            self.state.setdefault(total, 0)
        self.state.setdefault("temporaries", [])  # every temporary a kill left behind

    def fail(self, what):
        self.problems.append(what)
        print("FAIL: " + what, file=sys.stderr)

    def finish(self):
        self.state["failures"] += len(self.problems)
        with open(self.state_path + ".new", "w") as f:
            json.dump(self.state, f)
        os.replace(self.state_path + ".new", self.state_path)
        return 1 if self.problems else 0


def parse_plist(checker, path, data):
    try:
        value = plistlib.loads(data, fmt=plistlib.FMT_XML)
    except Exception as error:  # any parser complaint means a damaged file
        checker.fail("%s is not a well-formed property list (%s)" % (path, error))
        return None
    if not isinstance(value, dict):
        checker.fail("%s does not hold a dictionary" % path)
        return None
    for key, item in value.items():
        if not isinstance(item, int) or isinstance(item, bool):
            checker.fail("%s: %s is %r, not an integer" % (path, key, item))
    return value


def saved_game_problems(game, survival):
    """What in a saved game the game itself could never have written."""
    expected = {CELL_KEY % k for k in range(100)} | {SLOT_KEY % n for n in (1, 2, 3)} | {SCORE_KEY}
    problems = []
    for k in range(100):
        v = game.get(CELL_KEY % k)
        if not (v == -5 or 1 <= v <= 6 or (survival and 101 <= v <= 109)):
            problems.append("cell %d holds %r" % (k, v))
    for n in (1, 2, 3):
        slot = game.get(SLOT_KEY % n)
        if slot is None or not -1 <= slot <= 18:
            problems.append("slot %d holds %r" % (n, slot))
        elif slot >= 0:
            expected.add(COLOUR_KEY % n)
            if not 0 <= game.get(COLOUR_KEY % n, -1) <= 5:
                problems.append("slot %d has colour %r" % (n, game.get(COLOUR_KEY % n)))
    if not isinstance(game.get(SCORE_KEY), int) or game[SCORE_KEY] < 0:
        problems.append("score %r" % game.get(SCORE_KEY))
    if set(game) != expected:
        problems.append("keys differ: %s" % sorted(set(game) ^ expected)[:5])
    return problems


def read_log(path):
    """The save lines per file, in order, and the number of moves begun."""
    saves = {name: [] for name in SAVE_FILES.values()}
    moves = 0
    lines = []
    data = read_bytes(path, MAX_LOG_BYTES) or b""
    for raw in data.decode("utf-8", "replace").splitlines():
        words = raw.split()
        lines.append(words)
        if len(words) == 3 and words[0] == "save" and words[1] in saves:
            saves[words[1]].append(words[2])
        elif words[:1] == ["move"]:
            moves += 1
    return saves, moves, lines


def check_files_readable(checker, data_dir):
    """Parses every file that exists; returns {name: (hash, dict or None)}."""
    found = {}
    for name in list(SAVE_FILES.values()) + [SETTINGS]:
        path = os.path.join(data_dir, name)
        data = read_bytes(path)
        if data is None:
            if name in checker.state["files"] and checker.state["files"][name] is not None:
                checker.fail("%s was there after the previous run and is gone" % name)
            continue
        found[name] = (fnv1a64(data), parse_plist(checker, name, data))
    for mode, name in SAVE_FILES.items():
        if name in found and found[name][1] is not None:
            for problem in saved_game_problems(found[name][1], mode == "survival"):
                checker.fail("%s: %s" % (name, problem))
    return found


def check_settings(checker, settings):
    seen = checker.state["settings"]
    for key, old in seen.items():
        if key not in settings:
            checker.fail("settings lost %s (was %d)" % (key, old))
            continue
        new = settings[key]
        if key == TUTORIAL_DONE and old == DONE and new != DONE:
            checker.fail("the finished tutorial reads %d again" % new)
        if key in HIGH_SCORES and new < old:
            checker.fail("%s fell from %d to %d" % (key, old, new))
    for key in SAVED_FLAGS.values():
        if key in settings and settings[key] not in (0, 1):
            checker.fail("%s is %r" % (key, settings[key]))
    if PLAY_COUNT in settings and not 0 <= settings[PLAY_COUNT] <= 4:
        checker.fail("%s is %r" % (PLAY_COUNT, settings[PLAY_COUNT]))
    seen.update(settings)


def temporaries(data_dir, of=""):
    return sorted(name for name in os.listdir(data_dir) if name.startswith(of) and ".tmp-" in name)


def check_after_kill(checker, args):
    """The killed run left every file whole, each saved game at the state before or after the
    move in progress, and the settings with every key they ever had."""
    saves, moves, _ = read_log(args.log)
    found = check_files_readable(checker, args.data)
    for name, hashes in saves.items():
        current = found.get(name, (None, None))[0]
        before = checker.state["files"].get(name)
        # A write is done before the next save line is printed: only the last one may be cut off.
        allowed = hashes[-2:] if len(hashes) >= 2 else hashes + [before]
        if current not in allowed:
            checker.fail("%s holds %s; the killed run announced %s, before it the file held %s"
                         % (name, current, hashes[-2:] or "nothing", before))
        elif hashes and current != hashes[-1]:
            checker.state["cut_saves"] += 1  # killed between the announcement and the rename
    if SETTINGS in found and found[SETTINGS][1] is not None:
        check_settings(checker, found[SETTINGS][1])

    checker.state["kills"] += 1
    checker.state["killed_moves"] += moves
    checker.state["killed_saves"] += sum(len(h) for h in saves.values())
    checker.state["temporaries"] = sorted(set(checker.state["temporaries"]) | set(temporaries(args.data)))
    remember_files(checker, found)


def remember_files(checker, found):
    for name in list(SAVE_FILES.values()) + [SETTINGS]:
        if name in found:
            checker.state["files"][name] = found[name][0]


def check_after_resume(checker, args):
    """A clean run of a few frames on the files the kill left: the mode's game is restored
    exactly (its first save writes back what was there), then goes on; the other is untouched."""
    name = SAVE_FILES[args.mode]
    before_hash = checker.state["files"].get(name)
    resumable = checker.state["settings"].get(SAVED_FLAGS[args.mode]) == 1 and before_hash is not None
    before_game = load_game(args.data, name) if resumable else None
    saves, moves, lines = read_log(args.log)
    if args.status != 0:
        checker.fail("the resumed game exited with status %d" % args.status)
    found = check_files_readable(checker, args.data)
    hashes = saves[name]
    current = found.get(name, (None, None))[0]
    if resumable and hashes and hashes[0] != before_hash:
        checker.fail("%s: the resumed game first wrote %s, not the game it found (%s)"
                     % (name, hashes[0], before_hash))
    if current != (hashes[-1] if hashes else before_hash):
        checker.fail("%s holds %s after a clean exit; the last save announced %s"
                     % (name, current, hashes[-1:] or "none"))
    check_continuation(checker, name, before_game, found.get(name, (None, None))[1], lines)
    if hashes and temporaries(args.data, name):
        checker.fail("the resumed game saved %s but left %s" % (name, temporaries(args.data, name)))
    for other, other_hashes in saves.items():
        unchanged = found.get(other, (None,))[0] == checker.state["files"].get(other)
        if other != name and (other_hashes or not unchanged):
            checker.fail("%s changed while the other mode was played" % other)
    if SETTINGS in found and found[SETTINGS][1] is not None:
        check_settings(checker, found[SETTINGS][1])
    checker.state["resumes"] += 1
    checker.state["resumed_moves"] += moves
    remember_files(checker, found)


def load_game(data_dir, name):
    data = read_bytes(os.path.join(data_dir, name))
    try:
        return plistlib.loads(data, fmt=plistlib.FMT_XML) if data else None
    except Exception:
        return None


def check_continuation(checker, name, before, after, lines):
    """Within one game the score never falls; a lower score is only a new game's start."""
    if before is None or after is None:
        return
    new_game = any(words[:2] in (["game", "over"], ["new", "game"]) for words in lines)
    if not new_game and after.get(SCORE_KEY, 0) < before.get(SCORE_KEY, 0):
        checker.fail("%s: the score fell from %s to %s without a new game"
                     % (name, before.get(SCORE_KEY), after.get(SCORE_KEY)))


def check_unchanged(checker, args):
    """Every write failed: each file is byte for byte what it was, and no temporary is left."""
    found = check_files_readable(checker, args.data)
    for name in list(SAVE_FILES.values()) + [SETTINGS]:
        if found.get(name, (None,))[0] != checker.state["files"].get(name):
            checker.fail("%s changed although no write could succeed" % name)
    if temporaries(args.data):
        checker.fail("temporary files were left behind: %s" % os.listdir(args.data))


def kill_at_save(args):
    """Runs the game, copies its output to the log as it comes, kills it just after a save."""
    jitter = random.Random(args.seed).uniform(0.0, args.jitter_ms / 1000.0)
    with open(args.log, "wb") as log, open(args.log + ".err", "wb") as err:
        game = subprocess.Popen(args.game, stdout=subprocess.PIPE, stderr=err)
        deadline = time.monotonic() + 3.0
        pending, saves = b"", 0
        while saves < args.save and time.monotonic() < deadline:
            ready, _, _ = select.select([game.stdout], [], [], 0.05)
            chunk = os.read(game.stdout.fileno(), 65536) if ready else b""
            if ready and not chunk:
                break  # the game ended by itself
            log.write(chunk)
            pending += chunk
            *lines, pending = pending.split(b"\n")
            saves += sum(1 for line in lines if line.startswith(b"save "))
        time.sleep(jitter)
        game.send_signal(signal.SIGKILL)
        log.write(game.stdout.read())  # what the game printed before it died
        status = game.wait()
    if status != -signal.SIGKILL:
        print("FAIL: the game ended with status %d before the kill" % status, file=sys.stderr)
        return 1
    return 0


def main():
    if "kill-at-save" in sys.argv[1:2]:
        parser = argparse.ArgumentParser()
        parser.add_argument("command")
        parser.add_argument("--log", required=True)
        parser.add_argument("--save", type=int, required=True)
        parser.add_argument("--jitter-ms", type=float, default=3.0)
        parser.add_argument("--seed", type=int, default=0)
        parser.add_argument("game", nargs="+")
        return kill_at_save(parser.parse_args())
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["after-kill", "after-resume", "unchanged", "remember", "summary"])
    parser.add_argument("--data")
    parser.add_argument("--log")
    parser.add_argument("--state", required=True)
    parser.add_argument("--mode", choices=sorted(SAVE_FILES))
    parser.add_argument("--status", type=int, default=0)
    args = parser.parse_args()
    checker = Checker(args.state)
    if args.command == "summary":
        s = checker.state
        print("kills %d (their runs began %d moves and announced %d saves, %d of them cut off by "
              "the kill, leaving %d temporaries), resumed runs %d (%d moves), failures %d"
              % (s["kills"], s["killed_moves"], s["killed_saves"], s["cut_saves"], len(s["temporaries"]),
                 s["resumes"], s["resumed_moves"], s["failures"]))
        return 1 if s["failures"] else 0
    if args.command == "after-kill":
        check_after_kill(checker, args)
    elif args.command == "after-resume":
        check_after_resume(checker, args)
    elif args.command == "unchanged":
        check_unchanged(checker, args)
    else:  # remember: the files as they are now stand for the state after a previous run
        found = check_files_readable(checker, args.data)
        if SETTINGS in found and found[SETTINGS][1] is not None:
            check_settings(checker, found[SETTINGS][1])
        remember_files(checker, found)
    return checker.finish()


if __name__ == "__main__":
    sys.exit(main())
