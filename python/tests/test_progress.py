"""verbose=1: the progress of a fit on standard error, one line rewritten in place on a
terminal, a line each time elsewhere, and a closing line."""

import io
import re

import numpy as np
import pytest

from geplab import GepRegressor
from geplab.regressor import _ProgressLine

# Generations enough for any machine; the time limit makes the fit last 1.5 s.
GENERATIONS = 1_000_000
SECONDS = 1.5


class Terminal(io.StringIO):
    def isatty(self):
        return True


def test_a_fit_of_more_than_a_second_shows_its_progress_and_closes_with_a_line(capsys):
    rng = np.random.RandomState(0)
    X = rng.uniform(1, 2, size=(300, 3))
    y = X[:, 0] * X[:, 1] + X[:, 2] + rng.normal(0, 0.1, size=300)  # noise: no run ends early
    GepRegressor(population=300, generations=GENERATIONS, time_limit=SECONDS, random_state=1, verbose=1,
                 n_jobs=2).fit(X, y)
    lines = capsys.readouterr().err.splitlines()
    assert re.fullmatch(r"GepRegressor: \d+ generations \(time limit\), best fitness "
                        r"[0-9.e+-]+, [0-9,]+ evaluations, [0-9.]+ s", lines[-1]), lines[-1]
    progress = lines[:-1]
    assert len(progress) >= 1, "a fit of more than a second shows its progress"
    assert all(re.fullmatch(r"GepRegressor: generation \d+ of \d+, best fitness [0-9.e+-]+, [0-9,]+ evaluations, "
                            r"\d+ s, at most \d+ s left \(2 runs\)", line) for line in progress), progress


def test_on_a_terminal_the_line_is_rewritten_in_place():
    terminal = Terminal()
    line = _ProgressLine(100, 1, terminal)
    line.show(9, 1234.5, 5000, 2.0)
    line.show(19, 1300.25, 10000, 4.0)
    line.close(100, "generation limit", 1400.0, 50000)
    shown = terminal.getvalue()
    assert shown.startswith("\rGepRegressor: generation 9 of 100, best fitness 1234.5, 5,000 evaluations, 2 s, "
                            "at most 18 s left")
    assert "\rGepRegressor: generation 19 of 100, best fitness 1300.25, 10,000 evaluations, 4 s, at most 16 s left" \
        in shown
    assert shown.endswith("\n") and shown.count("\n") == 1, "one line, ended once the fit ends"
    closing = shown.rsplit("\r", 1)[1]
    assert re.fullmatch(r"GepRegressor: 100 generations \(generation limit\), best fitness 1400, 50,000 evaluations, "
                        r"[0-9.]+ s *\n", closing), closing
    assert len(closing) > len("GepRegressor: generation 19 of 100, best fitness 1300.25, 10,000 evaluations, 4 s, "
                              "at most 16 s left"), "blanks over the longer line before"


@pytest.mark.parametrize("verbose", [-1, 0.5, True, "yes"])
def test_verbose_is_a_whole_number_from_0(verbose):
    X = np.arange(10.0).reshape(5, 2) + 1
    with pytest.raises(ValueError, match="verbose = "):
        GepRegressor(verbose=verbose, generations=2, random_state=0).fit(X, X[:, 0])
