"""The calls schema accepts every calls document of the tests and of the format's
description, and rejects documents of the wrong shape.

    validate_calls.py SCHEMA DESCRIPTION.md DOCUMENT.json ...

Exits 77 (skipped) when the jsonschema module is missing."""

import json
import re
import sys

try:
    import jsonschema
except ImportError:
    print("skipped: the Python module jsonschema is not installed")
    sys.exit(77)

REJECTED = [
    {"call": "S_Init"},                                   # not an array
    [{"call": "S_Lien", "args": [1, 2, 3, 4]}],            # unknown operation
    [{"call": "S_Col", "args": [1]}],                      # too few arguments
    [{"call": "S_Col", "args": [1.5, 0]}],                 # a fraction for an integer
    [{"call": "S_Text", "args": [0, 1, 2, 3, 4, 5]}],      # a number for a text
    [{"call": "S_Attr", "args": [1, True, 0, 0, 0]}],      # mixed S_Attr forms
    [{"call": "S_Lay", "arg": [3]}],                       # mistyped key
    [{"set": "EntLines", "index": 0, "fields": {}}],       # unknown table
    [{"set": "EntCirc", "index": 0, "fields": {"x1": 1}}],  # unknown field
    [{"set": "EntLine", "index": -1, "fields": {}}],       # negative index
    [{"move": [1]}],                                       # one number for a move
]


def main():
    schema_path, description, *documents = sys.argv[1:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    accepted = []
    with open(description, encoding="utf-8") as f:
        for block in re.findall(r"```json\n(.*?)```", f.read(), re.S):
            accepted.append((description, json.loads(block)))
    for path in documents:
        with open(path, encoding="utf-8") as f:
            accepted.append((path, json.load(f)))

    failures = 0
    for where, document in accepted:
        for error in validator.iter_errors(document):
            print(f"{where}: rejected: {error.message}")
            failures += 1
    for document in REJECTED:
        if validator.is_valid(document):
            print(f"accepted, but must be rejected: {json.dumps(document)}")
            failures += 1
    print(f"{len(accepted)} documents accepted, {len(REJECTED)} rejected, {failures} failures")
    return 1 if failures else 0


sys.exit(main())
