"""The regressor's keywords are the settings file's keys, with the same defaults and the
same messages: a setting out of range is told as gep-lab tells it for a settings file."""

import inspect
import json
import math
import os
import re

import numpy as np
import pytest

from conftest import EXAMPLES, run_gep_lab
from geplab import GepRegressor, _engine

OWN_KEYWORDS = {"random_state", "n_jobs", "report", "verbose"}


def test_every_setting_of_the_table_is_a_keyword_with_its_default():
    signature = inspect.signature(GepRegressor.__init__).parameters
    table = dict(_engine.setting_defaults())
    assert "cases" not in table and "population" in table
    missing = [key for key in table if key not in signature]
    assert missing == [], f"settings without a keyword: {missing}"
    assert set(signature) - {"self"} - OWN_KEYWORDS == set(table)
    for key, default in table.items():
        keyword = signature[key].default
        if isinstance(default, list):
            assert keyword == tuple(default), key
        else:
            assert keyword == default and type(keyword) is type(default), key


def toml_value(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, str):
        return json.dumps(value)
    if isinstance(value, (list, tuple)):
        return "[" + ", ".join(toml_value(element) for element in value) + "]"
    if isinstance(value, float) and not math.isfinite(value):
        return "nan" if math.isnan(value) else ("inf" if value > 0 else "-inf")
    return repr(value)


def settings_file(path, settings, cases):
    """A settings file of every setting the regressor sends, one a line, and the cases."""
    lines = [f"{key} = {toml_value(value)}" for key, value in settings.items() if value is not None]
    lines.append(f"cases = {json.dumps(cases)}")
    path.write_text("\n".join(lines) + "\n")


def without_prefix(lines, prefix):
    """Each message line without its prefix "file:line: " or "GepRegressor: "."""
    return [line.split(": ", 1)[1] if line.startswith(prefix) else line for line in lines]


# Keywords out of range, alone or against each other, and data a run cannot fit.
BAD_SETTINGS = [
    ("population_below_two", dict(population=1)),
    ("rate_above_one", dict(mutation_rate=1.5)),
    ("unknown_function", dict(functions="+-*/R")),
    ("unknown_function_name", dict(functions=["+", "sine"])),
    ("head_too_short_for_transposition", dict(head=2)),
    ("element_longer_than_head", dict(is_element_lengths=[1, 2, 9])),
    ("capital_terminal", dict(terminal="A")),
    ("unknown_generator", dict(generator="mt")),
    ("empty_constant_range", dict(constants=5, constant_range=[3, 1])),
    ("no_population_fits", dict(genes=1000, head=8)),
    ("rate_not_a_number", dict(gene_recombination_rate="often")),
    ("whole_number_as_float", dict(generations=10.5)),
    ("several_at_once", dict(population=0, precision=-1, generations=0)),
]


@pytest.mark.parametrize("keywords", [case[1] for case in BAD_SETTINGS], ids=[case[0] for case in BAD_SETTINGS])
def test_a_bad_setting_is_told_in_a_settings_files_words(tmp_path, planets, keywords):
    X, y = planets
    regressor = GepRegressor(**keywords, random_state=1)
    with pytest.raises(ValueError) as raised:
        regressor.fit(X, y)
    told = str(raised.value).splitlines()
    assert all(line.startswith("GepRegressor: ") for line in told)
    settings_file(tmp_path / "bad.toml", regressor._settings(), str(EXAMPLES / "kepler" / "planets.csv"))
    status, _, errors = run_gep_lab("run", "--seed", 1, "--settings", tmp_path / "bad.toml",
                                    "--report", tmp_path / "r.txt")
    assert status == 2
    file_lines = [line for line in errors.splitlines() if line.startswith(str(tmp_path / "bad.toml"))]
    # A file tells its problems in line order, keywords in the order they are found.
    assert sorted(without_prefix(told, "GepRegressor: ")) == sorted(line.split(": ", 1)[1] for line in file_lines)
    assert len(told) == len(file_lines) >= 1
    assert not hasattr(regressor, "program_")


def test_more_than_26_features_are_told_as_a_csv_file_of_as_many_columns(tmp_path):
    rng = np.random.RandomState(0)
    X = rng.uniform(1, 2, size=(5, 27))
    y = X.sum(axis=1)
    with pytest.raises(ValueError) as raised:
        GepRegressor(random_state=1).fit(X, y)
    names = [f"x{k}" for k in range(27)] + ["y"]
    rows = [",".join(names)] + [",".join(repr(v) for v in [*row, target]) for row, target in zip(X, y)]
    (tmp_path / "wide.csv").write_text("\n".join(rows) + "\n")
    (tmp_path / "wide.toml").write_text('cases = "wide.csv"\n')
    status, _, errors = run_gep_lab("run", "--seed", 1, "--settings", tmp_path / "wide.toml",
                                    "--report", tmp_path / "r.txt")
    assert status == 2
    told = str(raised.value)
    assert told.startswith("GepRegressor: cases = 27 variable columns: at most 26")
    assert told.split(": ", 1)[1] in errors


def test_keywords_are_stored_untouched_and_checked_in_fit(planets):
    X, y = planets
    regressor = GepRegressor(population="many", n_jobs=0, random_state=-3)
    assert regressor.get_params()["population"] == "many"
    with pytest.raises(ValueError):
        regressor.fit(X, y)


CORES = os.cpu_count() or 1


@pytest.mark.parametrize("keywords, text", [
    (dict(n_jobs=0), "n_jobs = 0: "),
    (dict(n_jobs=1.5), "n_jobs = 1.5: "),
    (dict(n_jobs=-CORES - 1), f"n_jobs = {-CORES - 1}: None, a whole number of runs from 1, or from -1 (one run a "
                              f"core) to -{CORES} (one run)"),
    (dict(n_jobs=-100 * CORES), f"n_jobs = {-100 * CORES}: "),
    (dict(random_state=-1), "random_state = -1"),
    (dict(random_state=2**32), "random_state = 4294967296"),
    (dict(genes={"x": 1}), "genes = {'x': 1}: a number, a string"),
    (dict(population=2**70), "GepRegressor: population = 1180591620717411303424: too large"),
    (dict(population=-2**64), "GepRegressor: population = -18446744073709551616: too large"),
    (dict(functions=None), "GepRegressor: functions = None: a value of the setting (None only for generator"),
    (dict(population=None), "GepRegressor: population = None: "),
], ids=["no_jobs", "fractional_jobs", "jobs_below_minus_cores", "jobs_far_below", "negative_seed",
        "seed_beyond_32_bits", "value_of_no_toml_type", "whole_number_beyond_64_bits", "negative_beyond_64_bits",
        "functions_none", "population_none"])
def test_keywords_of_the_regressor_itself_are_checked(planets, keywords, text):
    X, y = planets
    with pytest.raises(ValueError, match=re.escape(text)):
        GepRegressor(**keywords).fit(X, y)


def test_n_jobs_of_minus_the_cores_is_one_run_and_generator_none_chooses_as_a_file(planets):
    X, y = planets
    regressor = GepRegressor(genes=3, generations=5, random_state=1, n_jobs=-CORES, generator=None).fit(X, y)
    alone = GepRegressor(genes=3, generations=5, random_state=1).fit(X, y)
    assert regressor.program_ == alone.program_ and regressor.generator_ == alone.generator_


def test_a_head_too_short_for_the_is_lengths_names_the_head(planets):
    X, y = planets
    with pytest.raises(ValueError, match=r"is_element_lengths = \[1, 2, 3\]: one or more lengths from 1 to 2 "
                                         r"\(the head 4 less 2; a longer head allows longer elements\)"):
        GepRegressor(head=4, random_state=1).fit(X, y)
    fitted = GepRegressor(head=4, is_element_lengths=[1, 2], generations=5, random_state=1).fit(X, y)
    assert np.isfinite(fitted.score(X, y))
