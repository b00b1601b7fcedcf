"""Every fitness measure under every constant fitting, fitted on real data (a slice of
scikit-learn's diabetes data): the model predicts, scores, prints its formulas, survives
pickle and takes part in cross-validation. A program's values never ask for the rules of
training (a target that varies) of the rows they are computed on."""

import pickle

import numpy as np
import pytest
import sympy
from sklearn.datasets import load_diabetes
from sklearn.model_selection import cross_val_score

from geplab import GepRegressor

MEASURES = ["relative", "absolute", "rmse", "r2"]
FITTINGS = ["none", "linear-scaling", "least-squares"]
# Small and quick; a selection range of 1000 (per cent or the target's units) lets the
# relative and the absolute error score programs far from diabetes' targets of 25 to 346.
QUICK = dict(population=30, generations=8, genes=3, head=4, is_element_lengths=[1, 2], constants=2,
             selection_range=1000.0, functions="+-*/")


@pytest.fixture(scope="module")
def diabetes():
    X, y = load_diabetes(return_X_y=True)
    return X[:90, :4], y[:90], X[90:120, :4]


@pytest.mark.parametrize("fitting", FITTINGS)
@pytest.mark.parametrize("measure", MEASURES)
def test_every_measure_and_fitting_predicts_scores_prints_and_pickles(diabetes, measure, fitting):
    X, y, unseen = diabetes
    regressor = GepRegressor(**QUICK, fitness=measure, constant_fitting=fitting, random_state=3).fit(X, y)
    assert (regressor.scaling_ is not None) == (fitting == "linear-scaling")
    # Rows never seen, and a single row, whose one target could not vary.
    for rows in (unseen, unseen[:1], X):
        predicted = regressor.predict(rows)
        assert predicted.shape == (len(rows),)
    assert np.isfinite(regressor.score(X, y))
    assert regressor.formula() != "" and regressor.latex() != ""
    x = sympy.symbols("x0:4")
    values = sympy.lambdify(x, regressor.sympy(), "numpy")(*unseen.T) * np.ones(len(unseen))
    np.testing.assert_allclose(values, regressor.predict(unseen), rtol=1e-6, atol=1e-9)
    restored = pickle.loads(pickle.dumps(regressor))
    np.testing.assert_array_equal(restored.predict(unseen), regressor.predict(unseen))
    assert restored.formula() == regressor.formula()


@pytest.mark.parametrize("measure", MEASURES)
def test_every_measure_cross_validates_to_finite_scores(diabetes, measure):
    X, y, _ = diabetes
    scores = cross_val_score(GepRegressor(**QUICK, fitness=measure, constant_fitting="linear-scaling", random_state=1),
                             X, y, cv=3, error_score="raise")
    assert scores.shape == (3,) and np.all(np.isfinite(scores))


def test_r2_without_constants_or_scaling_ranks_the_programs_of_diabetes(diabetes):
    # No random program of diabetes' columns (about +-0.1) comes near targets of 25 to 346:
    # every one is worse than the targets' mean, yet each is ranked and the run goes on.
    X, y, _ = diabetes
    regressor = GepRegressor(fitness="r2", generations=20, random_state=1).fit(X, y)
    assert len(regressor.history_["generation"]) == 20
    assert regressor.best_fitness_ > 0
    assert np.isfinite(regressor.score(X, y))


def test_a_fit_whose_first_population_never_scores_ends_soon_and_says_why():
    # Targets near 10^9 are out of every program's reach of "+" over values from 1 to 2
    # under the relative error: generation 0 is drawn for a million evaluations, no more.
    rng = np.random.RandomState(0)
    X = rng.uniform(1, 2, size=(200, 2))
    y = 1e9 + X[:, 0]
    regressor = GepRegressor(functions="+", population=200, generations=2000, random_state=1)
    with pytest.raises(ValueError, match=r"no program of the first population scored on any row after 5001 draws "
                                         r"under fitness = \"relative\".*fitness=\"rmse\" or \"r2\""):
        regressor.fit(X, y)
    assert not hasattr(regressor, "program_")
