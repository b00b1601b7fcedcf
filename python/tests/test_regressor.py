"""Fitting, predicting and the fitted program's forms, the regressor inside scikit-learn's
tools, pickling, and bad input refused with scikit-learn's usual exceptions."""

import pickle

import numpy as np
import pandas as pd
import pytest
import sympy
from sklearn.exceptions import NotFittedError
from sklearn.model_selection import GridSearchCV, cross_val_score
from sklearn.pipeline import Pipeline
from sklearn.preprocessing import FunctionTransformer

from conftest import EXAMPLES, run_gep_lab
from geplab import GepRegressor

KEPLER = dict(functions="+-*/Q", precision=1, genes=3, generations=500)
CIRCLE = dict(functions="+-*/", genes=3, generations=1000, precision=0.01)


def test_a_dataframe_names_the_variables_of_the_fitted_program(circle):
    X, y = circle
    regressor = GepRegressor(**CIRCLE, random_state=7).fit(X, y)
    assert regressor.ending_ == "maximum fitness"
    assert list(regressor.feature_names_in_) == ["m", "v", "r"]
    assert regressor.n_features_in_ == 3
    m, v, r = sympy.symbols("m v r")
    assert sympy.simplify(regressor.sympy() - m * v**2 / r) == 0
    assert set(regressor.formula()) >= set("mvr")
    assert regressor.latex() != ""
    np.testing.assert_allclose(regressor.predict(X), X.m * X.v**2 / X.r, rtol=1e-4)
    assert regressor.score(X, y) > 0.999


def test_numpy_columns_are_named_x0_x1_and_the_sympy_form_gives_the_predictions(planets):
    X, y = planets
    regressor = GepRegressor(**KEPLER, random_state=1).fit(X.to_numpy(), y.to_numpy())
    assert regressor.variable_names_ == ["x0"]
    assert not hasattr(regressor, "feature_names_in_")
    expression = regressor.sympy()
    assert expression.free_symbols == {sympy.Symbol("x0")}
    evaluate = sympy.lambdify(sympy.Symbol("x0"), expression, "numpy")
    np.testing.assert_allclose(evaluate(X.a.to_numpy()), regressor.predict(X.to_numpy()), rtol=1e-12)


@pytest.mark.parametrize("columns", [["m", "2v", "r"], ["m", "lambda", "r"], ["m", "np", "r"], ["m", "v", "v"]],
                         ids=["starts_with_a_digit", "python_word", "numpys_name", "repeated"])
def test_columns_that_cannot_name_variables_are_named_x0_x1(circle, columns):
    X, y = circle
    X = X.set_axis(columns, axis=1)
    regressor = GepRegressor(genes=3, generations=5, random_state=1).fit(X, y)
    assert regressor.variable_names_ == ["x0", "x1", "x2"]
    assert regressor.sympy().free_symbols <= set(sympy.symbols("x0 x1 x2"))


def test_history_holds_every_listed_generation(planets):
    X, y = planets
    regressor = GepRegressor(genes=3, generations=40, random_state=3).fit(X, y)
    history = regressor.history_
    count = len(history["generation"])
    assert 1 <= count <= 40
    assert list(history["generation"]) == list(range(count))
    assert history["best_fitness"][-1] == pytest.approx(regressor.best_fitness_, rel=1e-6)
    # Elitism keeps the best of the generation before: the best never falls.
    assert np.all(np.diff(history["best_fitness"]) >= 0)
    assert np.all(history["average_fitness"] <= history["best_fitness"] * (1 + 1e-6))
    # Each generation evaluates the population once (generation 0 perhaps drawn more than once).
    assert np.all(np.diff(history["evaluations"]) == 50)
    assert history["evaluations"][0] % 50 == 0


# Without a budget the run goes on; with one it ends after the generation that spends it,
# whether its report is written (constants, least squares) or not.
@pytest.mark.parametrize("settings", [dict(), dict(constants=2, constant_fitting="least-squares", fitted_chromosomes=3)])
def test_the_evaluation_budget_ends_the_run_and_n_evaluations_gives_its_count(planets, settings):
    X, y = planets
    free = GepRegressor(genes=3, generations=40, precision=0, random_state=3, **settings).fit(X, y)
    assert free.n_evaluations_ >= 50 * len(free.history_["generation"])
    budget = free.n_evaluations_ // 2
    spent = GepRegressor(genes=3, generations=40, precision=0, random_state=3, max_evaluations=budget,
                         **settings).fit(X, y)
    assert spent.ending_ == "evaluation budget"
    counts = spent.history_["evaluations"]
    assert counts[-1] == spent.n_evaluations_
    assert counts[-2] < budget <= counts[-1] < free.n_evaluations_
    # Up to there the run is the one without a budget.
    assert list(counts) == list(free.history_["evaluations"][: len(counts)])


# With linear scaling the program is a + b*(sum of the genes), a and b fitted in fit.
@pytest.mark.parametrize("fitting", ["none", "linear-scaling"])
def test_predict_gives_what_gep_lab_predict_gives_from_the_report(tmp_path, circle, fitting):
    X, y = circle
    report = tmp_path / "r.txt"
    regressor = GepRegressor(functions="+-*/", genes=3, generations=50, random_state=11, report=report,
                             constant_fitting=fitting).fit(X, y)
    assert (regressor.scaling_ is not None) == (fitting == "linear-scaling")
    rows = pd.DataFrame({"m": [3.0, 0.5, 2.0], "v": [4.0, 1.0, 0.0], "r": [2.0, 0.5, 0.0]})
    rows.to_csv(tmp_path / "rows.csv", index=False)
    status, out, errors = run_gep_lab("predict", report, "--data", tmp_path / "rows.csv")
    assert status == 0, errors
    expected = [float(line) for line in out.splitlines()[1:]]
    np.testing.assert_array_equal(regressor.predict(rows), expected)
    m, v, r = sympy.symbols("m v r")
    formula = sympy.lambdify((m, v, r), regressor.sympy())
    np.testing.assert_allclose(formula(X.m, X.v, X.r), regressor.predict(X), rtol=1e-9)


# The program and its constants come from the run itself: no report is written unless
# report= asks for one, and the kept run's report lists the same program.
@pytest.mark.parametrize("fitting", ["none", "least-squares"])
def test_a_fit_with_constants_writes_no_report_and_keeps_the_reports_program(tmp_path, monkeypatch, planets, fitting):
    X, y = planets
    settings = dict(genes=3, generations=30, constants=2, constant_fitting=fitting, random_state=4)
    files = tmp_path / "temporary"
    files.mkdir()
    monkeypatch.setenv("TMPDIR", str(files))
    unwritten = GepRegressor(**settings).fit(X, y)
    assert list(files.iterdir()) == [], "a fit without report= wrote a file"
    assert unwritten.program_.count("{") == 3 and unwritten.program_.count("/") >= 3
    report = tmp_path / "r.txt"
    written = GepRegressor(**settings, report=report).fit(X, y)
    assert written.program_ == unwritten.program_
    assert written.best_fitness_ == unwritten.best_fitness_
    np.testing.assert_array_equal(written.predict(X), unwritten.predict(X))
    status, out, errors = run_gep_lab("show", report, "--format", "python")
    assert status == 0, errors
    exported = {}
    exec(out, exported)
    np.testing.assert_allclose(exported["model"](*np.asarray(X, dtype=float).T), unwritten.predict(X), rtol=1e-12)


def test_a_fitted_regressor_survives_pickle(circle):
    X, y = circle
    regressor = GepRegressor(genes=3, generations=30, random_state=5).fit(X, y)
    restored = pickle.loads(pickle.dumps(regressor))
    np.testing.assert_array_equal(restored.predict(X), regressor.predict(X))
    assert restored.program_ == regressor.program_
    assert str(restored.sympy()) == str(regressor.sympy())


def test_same_seed_same_program_and_none_draws_a_seed(planets):
    X, y = planets
    first = GepRegressor(genes=3, generations=30, random_state=9).fit(X, y)
    second = GepRegressor(genes=3, generations=30, random_state=9).fit(X, y)
    assert first.program_ == second.program_
    drawn = GepRegressor(genes=3, generations=30, random_state=np.random.RandomState(9)).fit(X, y)
    assert drawn.seed_ == np.random.RandomState(9).randint(0, 2**32, dtype=np.int64)
    seeds = {GepRegressor(genes=3, generations=1).fit(X, y).seed_ for _ in range(5)}
    assert len(seeds) > 1


def test_in_pipeline_grid_search_and_cross_validation(circle):
    X, y = circle
    pipeline = Pipeline([("same", FunctionTransformer(feature_names_out="one-to-one")),
                         ("gep", GepRegressor(functions="+-*/", genes=3, generations=60, random_state=2))])
    scores = cross_val_score(pipeline, X, y, cv=3)
    assert scores.shape == (3,) and np.all(np.isfinite(scores))
    search = GridSearchCV(GepRegressor(functions="+-*/", generations=60, random_state=2),
                          {"genes": [2, 3], "head": [5, 6]}, cv=3, error_score="raise").fit(X, y)
    assert search.best_params_["genes"] in (2, 3)
    assert np.all(np.isfinite(search.predict(X)))


def xy():
    rng = np.random.RandomState(0)
    X = rng.uniform(1, 2, size=(10, 2))
    return X, X[:, 0] * X[:, 1]


def with_value(X, row, column, value):
    X = X.copy()
    X[row, column] = value
    return X


BAD_INPUT = [
    ("nan_in_X", lambda X, y: (with_value(X, 3, 1, np.nan), y), ValueError, "NaN"),
    ("inf_in_X", lambda X, y: (with_value(X, 0, 0, np.inf), y), ValueError, "infinity"),
    ("nan_in_y", lambda X, y: (X, np.where(np.arange(10) == 2, np.nan, y)), ValueError, "NaN"),
    ("y_of_another_length", lambda X, y: (X, y[:-1]), ValueError, "inconsistent numbers of samples"),
    ("empty_X", lambda X, y: (X[:0], y[:0]), ValueError, "0 sample"),
    ("strings_in_X", lambda X, y: (np.array([["a", "b"]] * 10), y), ValueError, "could not convert"),
    ("zero_target", lambda X, y: (X, np.where(np.arange(10) == 4, 0.0, y)),
     ValueError, r"GepRegressor: cases = case 5 \(.*\): finite numbers and a target other than 0"),
]


@pytest.mark.parametrize("make, error, text", [case[1:] for case in BAD_INPUT], ids=[case[0] for case in BAD_INPUT])
def test_bad_data_is_refused_before_any_run(make, error, text):
    X, y = make(*xy())
    with pytest.raises(error, match=text):
        GepRegressor(random_state=0).fit(X, y)


def test_predict_before_fit_and_with_other_columns_is_refused():
    X, y = xy()
    with pytest.raises(NotFittedError):
        GepRegressor().predict(X)
    regressor = GepRegressor(generations=5, random_state=0).fit(X, y)
    with pytest.raises(ValueError, match="features"):
        regressor.predict(X[:, :1])


def test_a_report_that_cannot_be_written_is_refused_before_the_run(tmp_path):
    X, y = xy()
    with pytest.raises(ValueError, match="cannot write"):
        GepRegressor(random_state=0, report=tmp_path / "missing" / "r.txt").fit(X, y)


def test_several_jobs_write_the_kept_runs_report_for_show(tmp_path, circle):
    X, y = circle
    report = tmp_path / "r.txt"
    regressor = GepRegressor(functions="+-*/", genes=3, generations=40, random_state=4, n_jobs=3,
                             report=report).fit(X, y)
    status, shown, errors = run_gep_lab("show", report, "--format", "python")
    assert status == 0, errors
    code = {}
    exec(shown, code)
    np.testing.assert_array_equal(code["model"](*X.to_numpy().T), regressor.predict(X))
    status, latex, errors = run_gep_lab("show", report, "--format", "latex")
    assert status == 0, errors
    assert latex.strip() == regressor.latex()


# One column keeps its name in the report too, whatever GiNaC or SymPy would read the
# name as (the imaginary unit I, the constants Pi and E, the function sin).
@pytest.mark.parametrize("name", ["distance", "I", "Pi", "E", "sin"])
def test_one_named_column_names_the_variable_in_the_report_and_every_form(tmp_path, planets, name):
    X, y = planets
    X = X.set_axis([name], axis=1)
    report = tmp_path / "r.txt"
    regressor = GepRegressor(**KEPLER, random_state=1, report=report).fit(X, y)
    assert regressor.variable_names_ == [name]
    assert regressor.sympy().free_symbols == {sympy.Symbol(name)}
    status, shown, errors = run_gep_lab("show", report, "--format", "python")
    assert status == 0, errors
    code = {}
    exec(shown, code)
    np.testing.assert_array_equal(code["model"](X[name].to_numpy()), regressor.predict(X))
    rows = pd.DataFrame({name: [1.0, 2.0, 30.0]})
    rows.to_csv(tmp_path / "rows.csv", index=False)
    status, out, errors = run_gep_lab("predict", report, "--data", tmp_path / "rows.csv")
    assert status == 0, errors
    np.testing.assert_array_equal(regressor.predict(rows), [float(line) for line in out.splitlines()[1:]])
