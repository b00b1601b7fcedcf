"""Ctrl-C stops a fit within a second: every run ends after its generation in hand, or
its draw of generation 0 in hand, and fit raises KeyboardInterrupt, whether one run or
several run on threads."""

import os
import signal
import subprocess
import sys
import time

import pytest

FIT_FOR_EVER = """
import sys
import numpy as np
from geplab import GepRegressor
rng = np.random.RandomState(0)
X, y = rng.uniform(1, 2, size=(50, 3)), rng.uniform(1, 2, size=50)
if {never_scores}:  # out of reach of "+": generation 0 is drawn again and again
    y = y + 1e9
regressor = GepRegressor(population=200, generations=1000000, functions="+-*/"[:4 - 3 * {never_scores}],
                         random_state=1, n_jobs={jobs})
print("fitting", flush=True)
try:
    regressor.fit(X, y)
except KeyboardInterrupt:
    print("interrupted", hasattr(regressor, "program_"), flush=True)
    sys.exit(3)
print("finished", flush=True)
"""


@pytest.mark.parametrize("jobs, never_scores", [(1, False), (2, False), (1, True)],
                         ids=["one_run", "two_runs", "generation_0_drawn_again"])
def test_ctrl_c_stops_a_fit_with_keyboard_interrupt(jobs, never_scores):
    script = FIT_FOR_EVER.format(jobs=jobs, never_scores=never_scores)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=dict(os.environ))
    try:
        assert child.stdout.readline() == "fitting\n"
        time.sleep(1.0)
        assert child.poll() is None, "the fit ended before Ctrl-C"
        child.send_signal(signal.SIGINT)
        signalled = time.monotonic()
        # A run of a million generations goes on for hours: only a stop ends it within this.
        out, errors = child.communicate(timeout=60)
        stopped_after = time.monotonic() - signalled
    finally:
        child.kill()
    assert child.returncode == 3, errors
    assert out == "interrupted False\n"
    assert stopped_after < 5, "the fit went on after Ctrl-C"
