#!/usr/bin/env python3
"""Convert a Gitleaks TOML rule set into the compact JSON form embedded in the core library.

Usage: convert-gitleaks.py <gitleaks.toml> <out.json>

- Rules without a regex are dropped; rule paths are ignored.
- Allowlists that only test paths or commits, and AND-allowlists that need a path, are dropped.
- A missing regexTarget means "secret"; condition = "AND" means requireAll.
- Patterns are written for Go's engine. Literal braces that Go reads as text are escaped and
  (?P<name> groups become plain capturing groups, so ICU accepts them with the same meaning.
"""

import json
import re
import sys
import tomllib

QUANTIFIER = re.compile(r"\{\d+(?:,\d*)?\}")


def _copy_escape(p, i):
    """Length of the escape sequence starting at p[i] == '\\'."""
    if i + 1 >= len(p):
        return 1
    c = p[i + 1]
    if c in "pPx" and i + 2 < len(p) and p[i + 2] == "{":
        end = p.index("}", i + 2)
        return end + 1 - i
    if c in "pP" and i + 2 < len(p):
        return 3
    return 2


def _convert_class(p, i, out):
    """Copies the bracket expression starting at p[i] == '['; returns the index after it."""
    out.append("[")
    i += 1
    if i < len(p) and p[i] == "^":
        out.append("^")
        i += 1
    if i < len(p) and p[i] == "]":  # a leading ] is a literal in Go
        out.append("\\]")
        i += 1
    while i < len(p) and p[i] != "]":
        c = p[i]
        if c == "\\":
            n = _copy_escape(p, i)
            out.append(p[i:i + n])
            i += n
        elif p.startswith("[:", i):
            end = p.index(":]", i + 2) + 2
            out.append(p[i:end])
            i = end
        elif c in "[{}&":  # literals in Go; set syntax in ICU
            out.append("\\" + c)
            i += 1
        else:
            out.append(c)
            i += 1
    if i >= len(p):
        raise ValueError("unterminated bracket expression")
    out.append("]")
    return i + 1


def convert_pattern(p):
    out = []
    i = 0
    after_atom = False
    while i < len(p):
        c = p[i]
        if c == "\\":
            n = _copy_escape(p, i)
            out.append(p[i:i + n])
            i += n
            after_atom = True
        elif c == "[":
            i = _convert_class(p, i, out)
            after_atom = True
        elif c == "(":
            if p.startswith("(?P<", i):
                i = p.index(">", i) + 1
                out.append("(")
            else:
                out.append(c)
                i += 1
            after_atom = False
        elif c == "{":
            m = QUANTIFIER.match(p, i)
            if m and after_atom:
                out.append(m.group(0))
                i = m.end()
            else:
                out.append("\\{")
                i += 1
                after_atom = True
        elif c == "}":
            out.append("\\}")
            i += 1
            after_atom = True
        elif c == "|":
            out.append(c)
            i += 1
            after_atom = False
        else:
            out.append(c)
            i += 1
            after_atom = c not in "^"
    return "".join(out)


def convert_allowlist(a):
    """The allowlist in our form, or None when it has no place there."""
    regexes = a.get("regexes", [])
    stopwords = a.get("stopwords", [])
    require_all = a.get("condition", "OR").upper() == "AND"
    if require_all and a.get("paths"):
        return None  # needs a path, which a clip never has
    if not regexes and not stopwords:
        return None  # paths or commits only
    return {
        "target": a.get("regexTarget", "secret"),
        "requireAll": require_all,
        "regexes": [convert_pattern(r) for r in regexes],
        "stopwords": list(stopwords),
    }


def convert(config):
    rules = []
    for r in config["rules"]:
        if "regex" not in r:
            continue
        rule = {"id": r["id"], "regex": convert_pattern(r["regex"]), "keywords": list(r.get("keywords", []))}
        if any(k != k.lower() for k in rule["keywords"]):
            raise ValueError(f"{r['id']}: keyword not in lower case")
        if "entropy" in r:
            rule["entropy"] = r["entropy"]
        if "secretGroup" in r:
            rule["secretGroup"] = r["secretGroup"]
        lists = r.get("allowlists", [])
        if "allowlist" in r:
            lists = [r["allowlist"], *lists]
        rule["allowlists"] = [c for c in map(convert_allowlist, lists) if c is not None]
        rules.append(rule)
    ids = [r["id"] for r in rules]
    if ids != sorted(ids) or len(set(ids)) != len(ids):
        raise ValueError("rule ids are not sorted and unique")
    glob = config.get("allowlist", {})
    return {
        "rules": rules,
        "globalAllowlist": {
            "target": glob.get("regexTarget", "secret"),
            "requireAll": glob.get("condition", "OR").upper() == "AND",
            "regexes": [convert_pattern(r) for r in glob.get("regexes", [])],
            "stopwords": list(glob.get("stopwords", [])),
        },
    }


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    with open(argv[1], "rb") as f:
        config = convert(tomllib.load(f))
    text = json.dumps(config, ensure_ascii=False, separators=(",", ":"))
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(text)
    rules = config["rules"]
    keywords = [k for r in rules for k in r["keywords"]]
    lists = [a for r in rules for a in r["allowlists"]]
    print(f"{len(rules)} rules, {len(keywords)} keywords ({len(set(keywords))} distinct), "
          f"{sum('entropy' in r for r in rules)} entropies, {sum('secretGroup' in r for r in rules)} secret groups, "
          f"{sum(bool(r['allowlists']) for r in rules)} rules with {len(lists)} allowlists "
          f"({sum(len(a['regexes']) for a in lists)} regexes), {len(text.encode())} bytes")


if __name__ == "__main__":
    main(sys.argv)
