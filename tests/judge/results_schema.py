"""Every command's --json output, and a report's results.json, validate
against the published schema; a report's results.json and its --json copy
are the same file. Needs python3-jsonschema: without it the test fails."""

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


def main():
    judge, schema_path = sys.argv[1], sys.argv[2]
    with open(schema_path) as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []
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
            if document["command"] != arguments[0]:
                failures.append(f"{name}: command {document['command']!r}")
        with open(os.path.join(report, "results.json")) as beside, open(os.path.join(folder, "report.json")) as copy:
            if beside.read() != copy.read():
                failures.append("report: results.json beside the page differs from the --json file")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
