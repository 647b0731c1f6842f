#!/usr/bin/env python3
"""Convert a Gitleaks TOML rule set into the compact JSON form embedded in the core library.

Usage: convert-gitleaks.py <gitleaks.toml> <out.json>

- Rules without a regex are dropped; rule paths are ignored.
- Allowlists that only test paths or commits, and AND-allowlists that need a path, are dropped.
- A missing regexTarget means "secret"; condition = "AND" means requireAll.
- Patterns are kept as published: the matcher runs them with RE2, whose syntax and meaning are
  those of the Go engine they are written for.
"""

import json
import sys
import tomllib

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
        "regexes": list(regexes),
        "stopwords": list(stopwords),
    }


def convert(config):
    rules = []
    for r in config["rules"]:
        if "regex" not in r:
            continue
        rule = {"id": r["id"], "regex": r["regex"], "keywords": list(r.get("keywords", []))}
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
            "regexes": list(glob.get("regexes", [])),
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
