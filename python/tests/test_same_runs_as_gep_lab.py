"""A fit is the run of `gep-lab run` with the same settings and seed: the same report,
byte for byte, and the same best program; several jobs keep the best of consecutive seeds."""

import pytest

from conftest import EXAMPLES, run_gep_lab, read_cases
from geplab import GepRegressor

# (example folder, settings file, cases file, keywords of the same settings, seed)
RUNS = [
    ("kepler", "kepler.toml", "planets.csv", dict(functions="+-*/Q", precision=1, genes=3, generations=500), 1),
    ("centripetal", "circle.toml", "circle.csv", dict(functions="+-*/", genes=3, generations=1000, precision=0.01), 7),
    ("fall", "fall.toml", "fall.csv", dict(functions="+-*/", genes=3, generations=1000, constants=5, precision=1), 1),
    ("sine", "sine.toml", "sine.csv",
     dict(functions=["+", "-", "*", "/", "sin", "pi"], genes=3, generations=500, precision=0.001), 5),
]


@pytest.mark.parametrize("folder, settings, cases, keywords, seed", RUNS, ids=[run[0] for run in RUNS])
def test_fit_writes_the_report_of_gep_lab_run(tmp_path, folder, settings, cases, keywords, seed):
    expected = tmp_path / "gep-lab.txt"
    status, _, errors = run_gep_lab("run", "--quiet", "--seed", seed, "--settings", EXAMPLES / folder / settings,
                                    "--report", expected)
    assert status == 0, errors
    X, y = read_cases(EXAMPLES / folder / cases)
    written = tmp_path / "fit.txt"
    regressor = GepRegressor(**keywords, random_state=seed, report=written).fit(X, y)
    assert written.read_bytes() == expected.read_bytes()
    status, shown, errors = run_gep_lab("show", written)
    assert status == 0, errors
    assert regressor.program_ in shown
    assert regressor.seed_ == seed
    # Without a report to keep, a run without constants writes none: the same run.
    unwritten = GepRegressor(**keywords, random_state=seed).fit(X, y)
    assert unwritten.program_ == regressor.program_
    assert unwritten.ending_ == regressor.ending_
    for figures in ("generation", "best_fitness", "average_fitness"):
        assert list(unwritten.history_[figures]) == list(regressor.history_[figures])


def test_several_jobs_keep_the_best_of_consecutive_seeds(tmp_path, circle):
    X, y = circle
    keywords = dict(functions="+-*/", genes=3, generations=60)
    settings = tmp_path / "circle.toml"
    settings.write_text('functions = "+-*/"\ngenes = 3\ngenerations = 60\ncases = "circle.csv"\n')
    (tmp_path / "circle.csv").write_text((EXAMPLES / "centripetal" / "circle.csv").read_text())
    single = {seed: GepRegressor(**keywords, random_state=seed).fit(X, y) for seed in range(20, 24)}
    best_seed = max(single, key=lambda seed: (single[seed].best_fitness_, -seed))
    several = GepRegressor(**keywords, random_state=20, n_jobs=4).fit(X, y)
    assert several.seed_ == best_seed
    assert several.program_ == single[best_seed].program_
    assert several.best_fitness_ == max(run.best_fitness_ for run in single.values())
    report = tmp_path / "best.txt"
    status, _, errors = run_gep_lab("run", "--quiet", "--seed", best_seed, "--settings", settings, "--report", report)
    assert status == 0, errors
    status, shown, _ = run_gep_lab("show", report)
    assert single[best_seed].program_ in shown
