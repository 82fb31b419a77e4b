"""The serve schema accepts every request of the format's description and every reply of a
session, and rejects requests of the wrong shape.

    validate_serve.py SCHEMA DESCRIPTION.md REPLIES.jsonl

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
    {"get": "EntLines"},                              # unknown table
    {"get": "CurCol", "index": 0},                    # a single field has no index
    {"set": "EntLine", "index": -1, "value": {}},     # negative index
    {"open": ""},                                     # no path
    {"call": "S_Lien", "args": [1, 2, 3, 4]},         # unknown operation
    {"call": "S_Col", "args": [1.5, 0]},              # a fraction for an integer
    {"status": "read"},                               # no such status
    {"id": [1], "get": "EntN"},                       # an id that is not a number or text
]


def main():
    schema_path, description, replies = sys.argv[1:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    request = jsonschema.Draft202012Validator({**schema, "$ref": "#/$defs/request"})
    reply = jsonschema.Draft202012Validator({**schema, "$ref": "#/$defs/reply"})

    failures = 0
    with open(description, encoding="utf-8") as f:
        blocks = re.findall(r"```json\n(.*?)```", f.read(), re.S)
    for block in blocks:
        for line in block.splitlines():
            value = json.loads(line)
            validator = reply if "ok" in value or "ask" in value else request
            for error in validator.iter_errors(value):
                print(f"{description}: {line}: {error.message}")
                failures += 1
    with open(replies, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            for error in reply.iter_errors(json.loads(line)):
                print(f"{replies}:{number}: {error.message}")
                failures += 1
    for value in REJECTED:
        if request.is_valid(value):
            print(f"accepted a request it must reject: {json.dumps(value)}")
            failures += 1
    print(f"{len(blocks)} examples and the replies checked, {len(REJECTED)} refusals")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
