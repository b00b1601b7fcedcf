"""The shipped suites: every problem file is the one make_suites.py writes from its table,
and gep-lab samples each one into rows whose target is the truth at the row's variables,
each variable inside its interval.

    GEP_LAB=build/gep-lab /usr/bin/python3 -m pytest benchmarks
"""

import csv
import os
import pathlib
import subprocess
import sys
import tomllib

import numpy
import pytest
import sympy

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_suites  # noqa: E402

PROBLEMS = sorted(str(path.relative_to(HERE)) for suite in ("nguyen", "keijzer", "feynman")
                  for path in (HERE / suite).glob("*.toml"))
SUITE_SIZES = {"nguyen": 12, "keijzer": 15, "feynman": 100}


def test_each_suite_has_its_problems():
    counts = {suite: sum(1 for problem in PROBLEMS if problem.startswith(suite + "/")) for suite in SUITE_SIZES}
    assert counts == SUITE_SIZES


def test_shipped_files_are_what_the_generator_writes(tmp_path):
    subprocess.run([sys.executable, str(HERE / "make_suites.py"), "--out", str(tmp_path)], check=True, capture_output=True)
    written = sorted(str(path.relative_to(tmp_path)) for path in tmp_path.rglob("*.toml"))
    assert written == PROBLEMS
    for problem in PROBLEMS:
        assert (tmp_path / problem).read_text() == (HERE / problem).read_text(), problem


@pytest.mark.parametrize("rows", [1, 37])
def test_rows_option_changes_only_the_row_count(tmp_path, rows):
    subprocess.run([sys.executable, str(HERE / "make_suites.py"), "--out", str(tmp_path), "--rows", str(rows)],
                   check=True, capture_output=True)
    for problem in ("nguyen/1.toml", "keijzer/5.toml", "feynman/I.9.18.toml"):
        shipped = tomllib.loads((HERE / problem).read_text())
        other = tomllib.loads((tmp_path / problem).read_text())
        assert other["sample"]["rows"] == rows
        other["sample"]["rows"] = shipped["sample"]["rows"]
        assert other == shipped


def test_a_method_setting_is_in_no_problem_file():
    allowed = {"truth", "target", "holdout", "split_seed", "sample"}
    for problem in PROBLEMS:
        keys = set(tomllib.loads((HERE / problem).read_text()))
        assert keys == allowed or keys == allowed - {"target"}, f"{problem}: {sorted(keys - allowed)}"


def truth_function(truth, names):
    """The truth evaluated by SymPy and NumPy, apart from gep-lab's GiNaC."""
    symbols = {name: sympy.Symbol(name) for name in names}
    local = dict(symbols, Pi=sympy.pi, Euler=sympy.EulerGamma)
    expression = sympy.parse_expr(truth.replace("^", "**"), local_dict=local)
    return sympy.lambdify([symbols[name] for name in names], expression, "numpy")


def sample(problem, out_folder):
    gep_lab = os.environ.get("GEP_LAB")
    assert gep_lab and os.access(gep_lab, os.X_OK), "GEP_LAB names the gep-lab binary"
    out = out_folder / "rows.csv"
    done = subprocess.run([gep_lab, "sample", str(HERE / problem), "--out", str(out)], capture_output=True, text=True)
    assert done.returncode == 0, f"{problem}: {done.stderr}"
    with open(out, newline="") as stream:
        rows = list(csv.reader(stream))
    return rows[0], numpy.array(rows[1:], dtype=float)


@pytest.mark.parametrize("problem", PROBLEMS)
def test_sampled_rows_follow_the_truth(problem, tmp_path):
    settings = tomllib.loads((HERE / problem).read_text())
    variables = settings["sample"]["variables"]
    target = settings.get("target", "y")
    header, rows = sample(problem, tmp_path)
    assert header == list(variables) + [target]
    assert rows.shape == (settings["sample"]["rows"], len(header))
    for column, (low, high) in enumerate(variables.values()):
        assert numpy.all((rows[:, column] >= low) & (rows[:, column] <= high)), f"{problem}: {header[column]}"
    with numpy.errstate(all="ignore"):
        expected = truth_function(settings["truth"], list(variables))(*rows[:, :-1].T) * numpy.ones(len(rows))
    numpy.testing.assert_allclose(rows[:, -1], expected, rtol=1e-9, atol=1e-12, err_msg=problem)
