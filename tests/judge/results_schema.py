"""Every command's --json output, and a report's results.json, validate
against the published schema; a report's results.json and its --json copy
are the same file. The schema and the writer also cover each other: every
object the schema describes shuts out properties it does not name, every
property written is one the schema names, and every property the schema
names is written by one of the runs (a property the writer dropped or
renamed would otherwise stay in the schema unnoticed). Needs
python3-jsonschema: without it the test fails."""

import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("FAIL: python3-jsonschema is not installed; it is needed to check the result files", file=sys.stderr)
    sys.exit(1)

COMMANDS = [
    ("edges", ["edges", "--device", "ref", "--samples", "1,4"]),
    ("edges_hal", ["edges", "--device", "hal", "--samples", "1,2,4"]),
    ("pattern", ["pattern", "--device", "hal", "--samples", "4"]),
    ("pattern_refused", ["pattern", "--device", "hal", "--samples", "3"]),
    ("filters", ["filters", "--device", "ref"]),
    ("lod", ["lod", "--device", "ref", "--filter", "anisotropic"]),
    ("motion", ["motion", "--device", "ref", "--samples", "1,4", "--frames", "3"]),
    ("motion_hal", ["motion", "--device", "hal", "--samples", "1,2", "--frames", "2", "--speed", "250"]),
    ("motion_tube", ["motion", "--object", "tube", "--device", "ref", "--mip", "on", "--frames", "3"]),
]


def resolve(schema, node):
    while "$ref" in node:
        name = node["$ref"].removeprefix("#/$defs/")
        node = {**schema["$defs"][name], **{k: v for k, v in node.items() if k != "$ref"}}
    return node


def schema_paths(schema, node, path, paths, open_objects, maps):
    """The property paths the schema names ("devices[].edges[].samples"), the
    objects among them that let other properties through, and the maps (an
    object of any names whose values share one schema, as "units")."""
    node = resolve(schema, node)
    if "properties" not in node and isinstance(node.get("additionalProperties"), dict):
        maps.append(path)
        return
    for branch in node.get("anyOf", []) + node.get("oneOf", []):
        schema_paths(schema, branch, path, paths, open_objects, maps)
    if "properties" in node:
        if node.get("additionalProperties") is not False:
            open_objects.append(path or "(top)")
        for name, child in node["properties"].items():
            paths.add(path + name)
            schema_paths(schema, child, path + name + ".", paths, open_objects, maps)
    if "items" in node:
        schema_paths(schema, node["items"], path.removesuffix(".") + "[].", paths, open_objects, maps)


def written_paths(value, path, paths):
    if isinstance(value, dict):
        for name, child in value.items():
            paths.add(path + name)
            written_paths(child, path + name + ".", paths)
    elif isinstance(value, list):
        for child in value:
            written_paths(child, path.removesuffix(".") + "[].", paths)


def main():
    judge, schema_path = sys.argv[1], sys.argv[2]
    with open(schema_path) as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []
    named, open_objects, maps = set(), [], []
    schema_paths(schema, schema, "", named, open_objects, maps)
    for path in open_objects:
        failures.append(f"schema: {path} takes properties it does not name (additionalProperties is not false)")
    written = set()
    with tempfile.TemporaryDirectory() as folder:
        runs = [(name, arguments + ["--json", os.path.join(folder, name + ".json")]) for name, arguments in COMMANDS]
        report = os.path.join(folder, "report")
        runs.append(("report", ["report", "--samples", "1,4", "-o", report, "--json",
                                os.path.join(folder, "report.json")]))
        for name, arguments in runs:
            result = subprocess.run([judge] + arguments, capture_output=True, text=True, timeout=900)
            if result.returncode != 0:
                failures.append(f"{name}: exit {result.returncode}: {result.stderr}")
                continue
            with open(os.path.join(folder, name + ".json")) as file:
                document = json.load(file)
            for error in validator.iter_errors(document):
                failures.append(f"{name}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
            written_paths(document, "", written)
            if document["command"] != arguments[0]:
                failures.append(f"{name}: command {document['command']!r}")
        with open(os.path.join(report, "results.json")) as beside, open(os.path.join(folder, "report.json")) as copy:
            if beside.read() != copy.read():
                failures.append("report: results.json beside the page differs from the --json file")
    written = {path for path in written if not any(path.startswith(inside) for inside in maps)}
    for path in sorted(written - named):
        failures.append(f"written but not in the schema: {path}")
    for path in sorted(named - written):
        failures.append(f"in the schema but written by no run: {path}")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
