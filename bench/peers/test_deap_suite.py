"""The DEAP peer: its model text is the individual it evolved, and on a mini suite sampled by
gep-lab it writes one row a run, skips the runs already written and repeats itself by seed.

    GEP_LAB=build/gep-lab /usr/bin/python3 -m pytest bench/peers
"""

import csv
import math
import os
import pathlib
import sys

import numpy
import pytest
import sympy
from deap import gp

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import deap_suite  # noqa: E402

NAMES = ["x", "v_0", "theta"]


def parse_model(text, names):
    """The model text read by SymPy with exactly `names` as its symbols (no other name)."""
    symbols = {name: sympy.Symbol(name) for name in names}
    local = dict(symbols, abs=sympy.Abs, Pi=sympy.pi)
    expression = sympy.parse_expr(text, local_dict=local, evaluate=False)
    unknown = {str(s) for s in expression.free_symbols} - set(names)
    assert not unknown, f"{text} names {unknown}"
    return sympy.lambdify([symbols[name] for name in names], expression, "numpy")


@pytest.mark.parametrize("tree, columns_at, expected", [
    # (tree over ARG0..ARG2, a row of x, v_0, theta, the value the text must give there)
    ("sub(ARG1, div(ARG0, ARG2))", (2.0, 5.0, 4.0), 4.5),
    ("div(ARG2, sub(ARG0, ARG1))", (1.0, 3.0, 4.0), -2.0),
    ("mul(-0.5, sqrt(ARG0))", (-9.0, 0.0, 0.0), -1.5),
    ("log(mul(ARG1, -2.0))", (0.0, 1.5, 0.0), math.log(3.0)),
    ("add(exp(ARG2), cos(sin(ARG0)))", (0.3, 0.0, 1.0), math.e + math.cos(math.sin(0.3))),
    ("sub(ARG0, -1.25)", (1.0, 0.0, 0.0), 2.25),
])
def test_model_text_evaluates_as_the_tree(tree, columns_at, expected):
    pset = deap_suite.primitive_set(len(NAMES))
    individual = gp.PrimitiveTree.from_string(tree, pset)
    columns = [numpy.array([value]) for value in columns_at]
    assert deap_suite.outputs(gp.compile(individual, pset), columns)[0] == pytest.approx(expected)
    assert parse_model(deap_suite.model_text(individual, NAMES), NAMES)(*columns_at) == pytest.approx(expected)


def guarded_rows(individual, pset, columns):
    """Rows where a protection of the tree engages (a divisor or logarithm's argument of
    magnitude at most 0.001, an exponent above 100): there the plain text differs."""
    guarded = numpy.zeros(columns[0].shape, dtype=bool)
    for index, node in enumerate(individual):
        if not isinstance(node, gp.Primitive) or node.name not in ("div", "log", "exp"):
            continue
        span = individual.searchSubtree(index)
        argument_spans, start = [], span.start + 1
        for _ in range(node.arity):
            argument_spans.append(individual.searchSubtree(start))
            start = argument_spans[-1].stop
        argument = gp.PrimitiveTree(individual[argument_spans[-1]])
        values = deap_suite.outputs(gp.compile(argument, pset), columns)
        guarded |= (values > 100.0) if node.name == "exp" else (numpy.abs(values) <= 0.001)
    return guarded


@pytest.mark.parametrize("seed", [1, 2, 3])
def test_evolved_model_text_gives_the_individuals_outputs(seed):
    generator = numpy.random.default_rng(seed)
    train = [generator.uniform(-3.0, 3.0, 120) for _ in NAMES]
    test = [generator.uniform(-3.0, 3.0, 60) for _ in NAMES]
    target = train[0] * numpy.sin(train[2]) - 0.5 * train[1]
    best, compile_tree, evaluations = deap_suite.evolve(train, target, seed, budget=3000)
    assert 0 < evaluations <= 3000
    pset = deap_suite.primitive_set(len(NAMES))
    own = deap_suite.outputs(compile_tree(best), test)
    with numpy.errstate(all="ignore"):
        written = numpy.broadcast_to(numpy.asarray(parse_model(deap_suite.model_text(best, NAMES), NAMES)(*test), dtype=float), own.shape)
    compared = ~guarded_rows(best, pset, test)
    assert compared.sum() >= len(own) // 2
    numpy.testing.assert_allclose(written[compared], own[compared], rtol=1e-9, atol=1e-12)


def test_same_seed_same_model():
    generator = numpy.random.default_rng(7)
    columns = [generator.uniform(1.0, 2.0, 80)]
    target = columns[0] ** 3
    first = deap_suite.model_text(deap_suite.evolve(columns, target, 5, 2000)[0], ["x"])
    again = deap_suite.model_text(deap_suite.evolve(columns, target, 5, 2000)[0], ["x"])
    assert first == again


MINI_PROBLEMS = {
    "cube.toml": 'truth = "x^3+x"\ntarget = "f"\nholdout = 0.25\nsplit_seed = 1\n'
                 "[sample]\nrows = 40\nseed = 1\n[sample.variables]\nx = [-1.0, 1.0]\n",
    "ratio.toml": 'truth = "q/r"\nholdout = 0.25\nsplit_seed = 1\n'
                  "[sample]\nrows = 40\nseed = 2\n[sample.variables]\nq = [1.0, 5.0]\nr = [1.0, 2.0]\n",
}


@pytest.fixture
def mini_suite(tmp_path):
    """A study of two problems by a glob, seeds 1..2."""
    (tmp_path / "mini").mkdir()
    for name, text in MINI_PROBLEMS.items():
        (tmp_path / "mini" / name).write_text(text)
    study = tmp_path / "mini.toml"
    study.write_text('seeds = "1..2"\nproblems = "mini/*.toml"\n')
    return study


def gep_lab():
    path = os.environ.get("GEP_LAB")
    assert path and os.access(path, os.X_OK), "GEP_LAB names the gep-lab binary"
    return path


def read_rows(path):
    with open(path, newline="") as stream:
        reader = csv.DictReader(stream)
        assert reader.fieldnames == deap_suite.COLUMNS
        return list(reader)


def test_mini_suite_rows(mini_suite, tmp_path):
    out = tmp_path / "runs.csv"
    assert deap_suite.main([str(mini_suite), "--gep-lab", gep_lab(), "--out", str(out), "--budget", "2000"]) == 0
    rows = read_rows(out)
    assert sorted((row["problem"], row["seed"]) for row in rows) == [
        ("mini/cube.toml", "1"), ("mini/cube.toml", "2"), ("mini/ratio.toml", "1"), ("mini/ratio.toml", "2")]
    variables = {"mini/cube.toml": ["x"], "mini/ratio.toml": ["q", "r"]}
    for row in rows:
        assert row["method"] == "deap"
        assert 0 < int(row["evaluations"]) <= 2000
        assert float(row["seconds"]) >= 0
        model = parse_model(row["model"], variables[row["problem"]])
        with numpy.errstate(all="ignore"):
            assert numpy.isfinite(model(*[numpy.float64(1.5)] * len(variables[row["problem"]])))

    # The same command again finds every run written and adds nothing.
    assert deap_suite.main([str(mini_suite), "--gep-lab", gep_lab(), "--out", str(out), "--budget", "2000"]) == 0
    assert read_rows(out) == rows

    # A file cut after its first run gets the other three, the same as before, by seed.
    cut = tmp_path / "cut.csv"
    with open(out, newline="") as stream:
        cut.write_text("".join(stream.readlines()[:2]))
    assert deap_suite.main([str(mini_suite), "--gep-lab", gep_lab(), "--out", str(cut), "--budget", "2000",
                            "--jobs", "2"]) == 0
    models = lambda table: sorted((row["problem"], row["seed"], row["model"]) for row in table)
    assert models(read_rows(cut)) == models(rows)


def test_problem_filter_and_seed_option(mini_suite, tmp_path):
    out = tmp_path / "runs.csv"
    assert deap_suite.main([str(mini_suite), "--gep-lab", gep_lab(), "--out", str(out), "--budget", "2000",
                            "--problems", "ratio", "--seeds", "3..3"]) == 0
    assert [(row["problem"], row["seed"]) for row in read_rows(out)] == [("mini/ratio.toml", "3")]


def test_vary_problem_list_is_read_in_its_order(tmp_path, mini_suite):
    study = tmp_path / "listed.toml"
    study.write_text('seeds = "1..1"\n[vary]\nproblem = ["mini/ratio.toml", "mini/cube.toml"]\n')
    assert deap_suite.study_problems(str(study))[0] == ["mini/ratio.toml", "mini/cube.toml"]
    assert deap_suite.study_problems(str(mini_suite))[0] == ["mini/cube.toml", "mini/ratio.toml"]



# Initial trees of depth 1 or 2 have at most 7 nodes: trees over the limits below exist
# only if a limit lets a child through.
@pytest.mark.parametrize("size_limit, depth_limit", [(1000, 4), (9, 17)])
def test_no_child_grows_over_the_limits(monkeypatch, size_limit, depth_limit):
    monkeypatch.setattr(deap_suite, "INITIAL_DEPTH", (1, 2))
    monkeypatch.setattr(deap_suite, "SIZE_LIMIT", size_limit)
    monkeypatch.setattr(deap_suite, "DEPTH_LIMIT", depth_limit)
    evaluated = []
    compile_tree = gp.compile

    def compile_and_record(individual, pset):
        evaluated.append((len(individual), individual.height))
        return compile_tree(individual, pset)

    monkeypatch.setattr(deap_suite.gp, "compile", compile_and_record)
    generator = numpy.random.default_rng(4)
    columns = [generator.uniform(-2.0, 2.0, 60) for _ in range(2)]
    deap_suite.evolve(columns, numpy.sin(columns[0]) * columns[1] ** 3 + columns[0] ** 5, 1, 8000)
    assert len(evaluated) > deap_suite.POPULATION
    assert max(size for size, _ in evaluated) <= size_limit
    assert max(height for _, height in evaluated) <= depth_limit
