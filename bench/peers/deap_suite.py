#!/usr/bin/python3
"""A peer for gep on the shipped benchmark suites: DEAP's standard tree GP, run on the
same rows and the same held-out split that gep-lab's runs use, one CSV row a run.

    bench/peers/deap_suite.py benchmarks/feynman.toml --gep-lab build/gep-lab --out runs.csv

For every problem of the study file (its `problems` glob or its `[vary] problem` list) and
every seed, `gep-lab sample PROBLEM --out train.csv --test-out test.csv` draws the rows;
tree GP evolves on the training rows; the row written is

    method,problem,seed,model,seconds,evaluations

with method "deap", problem as the study file names it (a glob's match relative to the
study file's folder), model the best individual in GiNaC notation over the column names,
seconds of wall time and the individuals evaluated. `gep-lab study STUDY --peer-runs FILE`
judges these rows as it judges gep's runs. Rows are appended and flushed one by one; a run
already in --out is skipped, so a stopped run (Ctrl-C) goes on where it stopped.

The method (gplearn's and SRBench's usual tree GP, fixed here so that every run is alike):
- population 1000; generations = budget / population - 1, so population x (generations + 1)
  never exceeds the budget; only individuals changed by variation are evaluated again, and
  `evaluations` counts those actually evaluated;
- primitives add, sub, mul, div, sin, cos, exp, log, sqrt, the terminals the variables and
  ephemeral constants uniform on [-1, 1]; protected as gplearn protects them: x/y is 1 where
  |y| <= 0.001, log(x) is log|x| (0 where |x| <= 0.001), sqrt(x) is sqrt|x|, exp's argument
  is cut at 100 (the model text writes sqrt(abs(x)) and log(abs(x)), division and exp
  plainly, as SRBench converts them);
- ramped half-and-half initial trees of depth 2 to 6; DEAP's double tournament (of 7 by
  fitness, then of 1.4 by size, against bloat); one-point subtree crossover with probability
  0.9, then uniform subtree mutation (a full tree of depth 0 to 2) with probability 0.1; a
  static limit of depth 17 and of 100 nodes on both (a child over a limit is replaced by its
  parent). Without the size limit trees grew to hundreds of nodes within 50 generations and a
  run of 10^5 evaluations took minutes (the Feynman laws need at most about 40 nodes);
- fitness the mean squared error on the training rows, an individual with a non-finite
  output anywhere the worst; the best individual of the whole run (hall of fame) is kept;
- every random draw from Python's `random` seeded with the run's seed.
"""

import argparse
import csv
import glob
import math
import operator
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import time
import tomllib

import numpy
from deap import base, creator, gp, tools

POPULATION = 1000
TOURNAMENT = 7
PARSIMONY = 1.4
CROSSOVER = 0.9
MUTATION = 0.1
INITIAL_DEPTH = (2, 6)
DEPTH_LIMIT = 17
SIZE_LIMIT = 100
COLUMNS = ["method", "problem", "seed", "model", "seconds", "evaluations"]


# Protected primitives on whole columns (gplearn's thresholds).
def protected_div(left, right):
    with numpy.errstate(divide="ignore", invalid="ignore"):
        return numpy.where(numpy.abs(right) > 0.001, numpy.divide(left, right), 1.0)


def protected_log(value):
    with numpy.errstate(divide="ignore", invalid="ignore"):
        magnitude = numpy.abs(value)
        return numpy.where(magnitude > 0.001, numpy.log(magnitude), 0.0)


def protected_sqrt(value):
    return numpy.sqrt(numpy.abs(value))


def protected_exp(value):
    return numpy.exp(numpy.minimum(value, 100.0))


def uniform_constant():
    return random.uniform(-1.0, 1.0)


# How each primitive is written in GiNaC notation.
TEXT = {
    "add": "({}+{})",
    "sub": "({}-{})",
    "mul": "({}*{})",
    "div": "({}/{})",
    "sin": "sin({})",
    "cos": "cos({})",
    "exp": "exp({})",
    "log": "log(abs({}))",
    "sqrt": "sqrt(abs({}))",
}


def primitive_set(variables):
    """The primitives over `variables` terminals ARG0, ARG1, ... (in column order)."""
    pset = gp.PrimitiveSet("MAIN", variables)
    pset.addPrimitive(numpy.add, 2, name="add")
    pset.addPrimitive(numpy.subtract, 2, name="sub")
    pset.addPrimitive(numpy.multiply, 2, name="mul")
    pset.addPrimitive(protected_div, 2, name="div")
    pset.addPrimitive(numpy.sin, 1, name="sin")
    pset.addPrimitive(numpy.cos, 1, name="cos")
    pset.addPrimitive(protected_exp, 1, name="exp")
    pset.addPrimitive(protected_log, 1, name="log")
    pset.addPrimitive(protected_sqrt, 1, name="sqrt")
    pset.addEphemeralConstant("uniform_constant", uniform_constant)
    return pset


def constant_text(value):
    text = repr(float(value))
    return f"({text})" if value < 0 else text


def model_text(individual, names):
    """The individual as GiNaC notation, each ARGk written as names[k]."""
    stack = []
    for node in reversed(individual):
        if isinstance(node, gp.Primitive):
            arguments = [stack.pop() for _ in range(node.arity)]
            stack.append(TEXT[node.name].format(*arguments))
        elif isinstance(node.value, str) and node.value.startswith("ARG"):
            stack.append(names[int(node.value[3:])])
        else:
            stack.append(constant_text(node.value))
    return stack.pop()


def outputs(function, columns):
    """The compiled individual's values, one a row (a constant tree broadcast)."""
    with numpy.errstate(all="ignore"):
        values = function(*columns)
    return numpy.broadcast_to(numpy.asarray(values, dtype=float), columns[0].shape)


def evolve(columns, target, seed, budget):
    """Tree GP on the training columns. Returns (best individual, compile function, evaluations)."""
    if not hasattr(creator, "FitnessMin"):
        creator.create("FitnessMin", base.Fitness, weights=(-1.0,))
        creator.create("Individual", gp.PrimitiveTree, fitness=creator.FitnessMin)
    pset = primitive_set(len(columns))
    random.seed(seed)
    toolbox = base.Toolbox()
    toolbox.register("expr", gp.genHalfAndHalf, pset=pset, min_=INITIAL_DEPTH[0], max_=INITIAL_DEPTH[1])
    toolbox.register("individual", tools.initIterate, creator.Individual, toolbox.expr)
    toolbox.register("select", tools.selDoubleTournament, fitness_size=TOURNAMENT, parsimony_size=PARSIMONY,
                     fitness_first=True)
    toolbox.register("mate", gp.cxOnePoint)
    toolbox.register("expr_mut", gp.genFull, min_=0, max_=2)
    toolbox.register("mutate", gp.mutUniform, expr=toolbox.expr_mut, pset=pset)
    for limit in (gp.staticLimit(key=operator.attrgetter("height"), max_value=DEPTH_LIMIT),
                  gp.staticLimit(key=len, max_value=SIZE_LIMIT)):
        toolbox.decorate("mate", limit)
        toolbox.decorate("mutate", limit)

    def score(individual):
        values = outputs(gp.compile(individual, pset), columns)
        if not numpy.all(numpy.isfinite(values)):
            return (math.inf,)
        with numpy.errstate(over="ignore"):
            error = float(numpy.mean((values - target) ** 2))
        return (error if math.isfinite(error) else math.inf,)

    evaluations = 0

    def evaluate_changed(individuals):
        nonlocal evaluations
        for individual in individuals:
            if not individual.fitness.valid:
                individual.fitness.values = score(individual)
                evaluations += 1

    generations = budget // POPULATION - 1
    population = [toolbox.individual() for _ in range(POPULATION)]
    best = tools.HallOfFame(1)
    evaluate_changed(population)
    best.update(population)
    for _ in range(generations):
        offspring = [toolbox.clone(individual) for individual in toolbox.select(population, len(population))]
        # The limits hand back a parent in place of a child over them: keep what they return.
        for index in range(1, len(offspring), 2):
            if random.random() < CROSSOVER:
                offspring[index - 1], offspring[index] = toolbox.mate(offspring[index - 1], offspring[index])
                del offspring[index - 1].fitness.values, offspring[index].fitness.values
        for index in range(len(offspring)):
            if random.random() < MUTATION:
                (offspring[index],) = toolbox.mutate(offspring[index])
                del offspring[index].fitness.values
        evaluate_changed(offspring)
        population = offspring
        best.update(population)
    return best[0], (lambda individual: gp.compile(individual, pset)), evaluations


def read_columns(path, target_name):
    """(names of the variable columns, their columns, the target column) of a sampled CSV file."""
    with open(path, newline="") as stream:
        rows = list(csv.reader(stream))
    header, body = rows[0], numpy.array([[float(field) for field in row] for row in rows[1:]], dtype=float)
    if target_name not in header:
        raise SystemExit(f"{path}: no target column {target_name}; the columns are {', '.join(header)}")
    names = [name for name in header if name != target_name]
    columns = [body[:, header.index(name)] for name in names]
    return names, columns, body[:, header.index(target_name)]


def study_problems(study_path):
    """The study's problems as it names them (relative to its folder), in its order."""
    with open(study_path, "rb") as stream:
        study = tomllib.load(stream)
    folder = pathlib.Path(study_path).parent
    if "problems" in study:
        matches = sorted(glob.glob(str(folder / study["problems"])))
        return [os.path.relpath(match, folder) for match in matches], study
    listed = study.get("vary", {}).get("problem")
    if not listed:
        raise SystemExit(f"{study_path}: neither a problems glob nor a [vary] problem list")
    return list(listed), study


def seed_range(text):
    first, _, last = text.partition("..")
    try:
        low, high = int(first), int(last)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text}: A..B with whole numbers A <= B") from None
    if low > high or low < 0:
        raise argparse.ArgumentTypeError(f"{text}: A..B with whole numbers 0 <= A <= B")
    return range(low, high + 1)


def one_run(task):
    """Samples the problem's rows by gep-lab, evolves, and returns the CSV row."""
    gep_lab, study_folder, problem, seed, budget = task
    problem_path = pathlib.Path(study_folder) / problem
    with open(problem_path, "rb") as stream:
        target_name = tomllib.load(stream).get("target", "y")
    with tempfile.TemporaryDirectory(prefix="deap-peer-") as folder:
        train, test = os.path.join(folder, "train.csv"), os.path.join(folder, "test.csv")
        sampled = subprocess.run([gep_lab, "sample", str(problem_path), "--out", train, "--test-out", test],
                                 capture_output=True, text=True)
        if sampled.returncode != 0:
            raise RuntimeError(f"gep-lab sample {problem_path}: {sampled.stderr.strip()}")
        names, columns, target = read_columns(train, target_name)
    started = time.monotonic()
    best, _, evaluations = evolve(columns, target, seed, budget)
    seconds = time.monotonic() - started
    return {"method": "deap", "problem": problem, "seed": seed, "model": model_text(best, names),
            "seconds": f"{seconds:.3f}", "evaluations": evaluations}


def runs_done(out_path):
    """(problem, seed) of the deap rows --out already holds."""
    if not os.path.exists(out_path) or os.path.getsize(out_path) == 0:
        return set()
    with open(out_path, newline="") as stream:
        reader = csv.DictReader(stream)
        if reader.fieldnames != COLUMNS:
            raise SystemExit(f"{out_path}: not a peer runs file (its header is not {','.join(COLUMNS)})")
        return {(row["problem"], int(row["seed"])) for row in reader if row["method"] == "deap"}


def main(argv=None):
    parser = argparse.ArgumentParser(description="DEAP tree GP on a study's problems, rows for gep-lab study --peer-runs")
    parser.add_argument("study", help="a study file (its problems glob or [vary] problem list)")
    parser.add_argument("--gep-lab", required=True, help="the gep-lab binary, whose sample command draws the rows")
    parser.add_argument("--out", required=True, help="the runs CSV file (appended to; runs already in it are skipped)")
    parser.add_argument("--budget", type=int, default=100_000, help="evaluations a run (default 100000; at least 2000)")
    parser.add_argument("--seeds", type=seed_range, help="A..B (default: the study's seeds)")
    parser.add_argument("--jobs", type=int, default=1, help="runs at once, each in a process of its own (default 1)")
    parser.add_argument("--problems", default="", help="only the problems whose name holds this text")
    arguments = parser.parse_args(argv)
    if arguments.budget < 2 * POPULATION:
        parser.error(f"--budget {arguments.budget}: at least {2 * POPULATION} (two generations of {POPULATION})")
    if arguments.jobs < 1:
        parser.error("--jobs: at least 1")

    problems, study = study_problems(arguments.study)
    seeds = arguments.seeds
    if seeds is None:
        try:
            seeds = seed_range(str(study.get("seeds", "")))
        except argparse.ArgumentTypeError as error:
            parser.error(f"{arguments.study}: seeds = {error}; give --seeds A..B")
    problems = [problem for problem in problems if arguments.problems in problem]
    done = runs_done(arguments.out)
    folder = str(pathlib.Path(arguments.study).parent)
    gep_lab = os.path.abspath(arguments.gep_lab)
    tasks = [(gep_lab, folder, problem, seed, arguments.budget)
             for problem in problems for seed in seeds if (problem, seed) not in done]
    print(f"deap: {len(problems)} problems x {len(seeds)} seeds; {len(tasks)} runs to go", file=sys.stderr)

    fresh = not os.path.exists(arguments.out) or os.path.getsize(arguments.out) == 0
    started = time.monotonic()
    with open(arguments.out, "a", newline="") as stream:
        writer = csv.DictWriter(stream, fieldnames=COLUMNS, lineterminator="\n")
        if fresh:
            writer.writeheader()
            stream.flush()
        pool = None
        try:
            if arguments.jobs == 1:
                results = map(one_run, tasks)
            else:
                import multiprocessing
                pool = multiprocessing.Pool(arguments.jobs)
                results = pool.imap_unordered(one_run, tasks)
            for count, row in enumerate(results, start=1):
                writer.writerow(row)
                stream.flush()
                elapsed = time.monotonic() - started
                print(f"deap: {count}/{len(tasks)} runs, {row['problem']} seed {row['seed']} in {row['seconds']} s;"
                      f" {elapsed:.0f} s so far", file=sys.stderr)
        except KeyboardInterrupt:
            if pool is not None:
                pool.terminate()
            print(f"deap: interrupted; the finished runs are in {arguments.out}", file=sys.stderr)
            return 130
        finally:
            if pool is not None:
                pool.close()
                pool.join()
    return 0


if __name__ == "__main__":
    sys.exit(main())
