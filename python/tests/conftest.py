"""Shared fixtures: the repository's folders and the gep-lab program of the build."""

import os
import pathlib
import subprocess

import pandas as pd
import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = REPOSITORY / "examples"


def gep_lab_program():
    return os.environ.get("GEP_LAB", str(REPOSITORY / "build" / "gep-lab"))


def run_gep_lab(*arguments, cwd=None):
    """gep-lab with `arguments`: its exit status, standard output and standard error."""
    done = subprocess.run([gep_lab_program(), *map(str, arguments)], capture_output=True, text=True, cwd=cwd)
    return done.returncode, done.stdout, done.stderr


def read_cases(path):
    """A cases file of gep-lab as X (a DataFrame) and y (a Series named by its column),
    every number read exactly as gep-lab reads it."""
    table = pd.read_csv(path, comment="#", float_precision="round_trip", skipinitialspace=True)
    return table.iloc[:, :-1], table.iloc[:, -1]


@pytest.fixture
def circle():
    return read_cases(EXAMPLES / "centripetal" / "circle.csv")


@pytest.fixture
def planets():
    return read_cases(EXAMPLES / "kepler" / "planets.csv")
