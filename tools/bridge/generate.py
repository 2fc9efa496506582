#!/usr/bin/env python3
"""Writes the bridge's names from services/bridge_messages.json as C++ constants, as a
JavaScript module and as the page's classic script, so that the game and the page name every
message, parameter and answer the same way.

    generate.py SCHEMA --cpp OUT.h [--js OUT.mjs] [--page OUT.js]
"""
import argparse
import json
import re
import sys


def constant(text):
    """'key_hScore_puzzle' -> 'kKeyHScorePuzzle', 'exitGameNow' -> 'kExitGameNow'."""
    words = [w for w in re.split(r"[^A-Za-z0-9]+", text) if w]
    return "k" + "".join(w[0].upper() + w[1:] for w in words)


def check(schema):
    names = [m["name"] for m in schema["toPlatform"] + schema["toGame"]]
    if len(names) != len(set(names)):
        sys.exit("bridge schema: a message name is given twice")
    for message in schema["toPlatform"] + schema["toGame"]:
        keys = [p["key"] for p in message.get("params", [])]
        if len(keys) != len(set(keys)):
            sys.exit(f"bridge schema: {message['name']} gives a parameter twice")


def entries(schema):
    """(namespace, constant, value) for every name, in the schema's order, without repeats."""
    seen = set()
    out = []

    def add(space, value):
        if (space, value) not in seen:
            seen.add((space, value))
            out.append((space, constant(value), value))

    add("envelope", schema["envelope"]["name"])
    add("envelope", schema["envelope"]["params"])
    for message in schema["toPlatform"] + schema["toGame"]:
        add("message", message["name"])
        if "group" in message:
            add("group", message["group"])
        for param in message.get("params", []):
            add("param", param["key"])
            for answer in param.get("answers", []):
                add("answer", answer)
    return out


def labels(schema):
    """The texts a platform side shows beside a parameter's value (the leaderboard's modes)."""
    return [("label", constant(p["key"]), p["label"])
            for m in schema["toPlatform"] for p in m.get("params", []) if "label" in p]


def grouped(schema):
    """{namespace: [(constant, value)]}, the namespaces in the order they first come."""
    spaces = {}
    for space, name, value in entries(schema) + labels(schema):
        spaces.setdefault(space, []).append((name, value))
    return spaces


def cpp(schema):
    lines = ["// Made by tools/bridge/generate.py from services/bridge_messages.json: edit that file.",
             "#pragma once", "", "namespace tessellon::bridge {", ""]
    for space, names in grouped(schema).items():
        lines.append("namespace " + space + " {")
        lines += [f'inline constexpr const char* {name} = "{value}";' for name, value in names]
        lines += ["}  // namespace " + space, ""]
    lines += ["}  // namespace tessellon::bridge", ""]
    return "\n".join(lines)


def js(schema):
    lines = ["// Made by tools/bridge/generate.py from services/bridge_messages.json: edit that file."]
    for space, names in grouped(schema).items():
        table = {name[1:]: value for name, value in names}
        lines.append(f"export const {space} = Object.freeze({json.dumps(table, indent=2)});")
    lines.append(f"export const schema = Object.freeze({json.dumps(schema)});")
    return "\n".join(lines) + "\n"


def page_script(schema):
    """window.tessellon.bridgeNames for the page's classic scripts (shell/namespace.js loads
    first): the tables of js() and, for each message the page receives, its parameters."""
    tables = {space: {name[1:]: value for name, value in names} for space, names in grouped(schema).items()}

    def shown(param):
        return {k: param[k] for k in ("key", "label") if k in param}
    tables["paramsOf"] = {m["name"]: [shown(p) for p in m.get("params", [])] for m in schema["toPlatform"]}
    body = json.dumps(tables, indent=2)
    return "\n".join([
        "// Made by tools/bridge/generate.py from services/bridge_messages.json: edit that file.",
        "'use strict';",
        "",
        "(function () {",
        "  const deepFreeze = (value) => {",
        "    if (value && typeof value === 'object') Object.values(value).forEach(deepFreeze);",
        "    return Object.freeze(value);",
        "  };",
        "  window.tessellon.bridgeNames = deepFreeze(" + body.replace("\n", "\n  ") + ");",
        "})();",
        ""])


def write(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return  # unchanged: nothing that includes it is rebuilt
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("schema")
    parser.add_argument("--cpp", required=True)
    parser.add_argument("--js")
    parser.add_argument("--page")
    args = parser.parse_args()
    with open(args.schema, encoding="utf-8") as f:
        schema = json.load(f)
    check(schema)
    write(args.cpp, cpp(schema))
    if args.js:
        write(args.js, js(schema))
    if args.page:
        write(args.page, page_script(schema))


if __name__ == "__main__":
    main()
