"""Finds the centripetal force F = m v^2 / r from examples/centripetal/circle.csv with
GepRegressor and plots the prediction against the target.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/centripetal_force.py [PLOT.png]
"""

import pathlib
import sys

import matplotlib

matplotlib.use("Agg")  # no display: the plot goes to a file
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

from geplab import GepRegressor  # noqa: E402

CASES = pathlib.Path(__file__).resolve().parents[1] / "centripetal" / "circle.csv"


def main(plot_path):
    table = pd.read_csv(CASES, comment="#", float_precision="round_trip")
    X, y = table[["m", "v", "r"]], table["F"]
    # The settings of examples/centripetal/circle.toml; seed 7 finds the law in generation 19.
    regressor = GepRegressor(functions="+-*/", genes=3, generations=1000, precision=0.01, random_state=7)
    regressor.fit(X, y)
    print(f"run of seed {regressor.seed_}: {regressor.ending_} after {len(regressor.history_['generation'])} generations")
    print(f"best program: {regressor.program_}")
    print(f"formula: F = {regressor.sympy()}")
    print(f"R^2 on the cases: {regressor.score(X, y):.6f}")

    prediction = regressor.predict(X)
    figure, axes = plt.subplots(figsize=(5, 5))
    axes.scatter(y, prediction, label="fitness cases")
    low, high = min(y.min(), prediction.min()), max(y.max(), prediction.max())
    axes.plot([low, high], [low, high], color="grey", linewidth=1, label="prediction = target")
    axes.set_xlabel("target F (N)")
    axes.set_ylabel("prediction (N)")
    axes.set_title(f"F = ${regressor.latex()}$")
    axes.legend()
    figure.tight_layout()
    figure.savefig(plot_path, dpi=100)
    print(f"plot written to {plot_path}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "centripetal-prediction.png")
