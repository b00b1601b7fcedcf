"""scikit-learn's estimator checks, and the example script of examples/python."""

import os
import subprocess
import sys

from sklearn.utils.estimator_checks import parametrize_with_checks

from conftest import REPOSITORY
from geplab import GepRegressor


@parametrize_with_checks([GepRegressor(random_state=0)])
def test_scikit_learn_estimator_checks(estimator, check):
    check(estimator)


def test_the_example_finds_the_law_and_writes_its_plot(tmp_path):
    plot = tmp_path / "prediction.png"
    done = subprocess.run([sys.executable, str(REPOSITORY / "examples" / "python" / "centripetal_force.py"), str(plot)],
                          capture_output=True, text=True, env=dict(os.environ))
    assert done.returncode == 0, done.stderr
    assert "maximum fitness" in done.stdout
    assert "formula: F = m*v**2/r" in done.stdout
    assert plot.read_bytes().startswith(b"\x89PNG")
