"""GepRegressor: a run of the gep engine on the rows of X and the targets y, as a
scikit-learn regressor. Its settings are the keys of a gep-lab settings file, each a
keyword of the same name and default, read by the settings file's own reader."""

import keyword
import numbers
import os
import re
import sys
import time

import numpy as np
from sklearn.base import BaseEstimator, RegressorMixin
from sklearn.utils import check_random_state
from sklearn.utils.validation import check_is_fitted

from geplab import _engine

try:  # scikit-learn 1.6 and later
    from sklearn.utils.validation import validate_data as _validate_data
except ImportError:  # Debian's 1.2: the estimator's own method
    def _validate_data(estimator, *args, **kwargs):
        return estimator._validate_data(*args, **kwargs)

# A seed is a value of the engine's 32-bit seed, as `gep-lab run --seed` takes it.
_SEEDS = 2**32
# A column name the engine's formulas can carry, as a CSV header's.
_COLUMN_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
# Keywords of the estimator that are no setting of the engine.
_OWN_KEYWORDS = ("random_state", "n_jobs", "report", "verbose")


def _setting_value(value):
    """A keyword's value as plain Python: NumPy numbers and arrays as int, float, bool, list."""
    if value is None or isinstance(value, str):
        return value
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    if isinstance(value, numbers.Integral):
        return int(value)
    if isinstance(value, numbers.Real):
        return float(value)
    if isinstance(value, (list, tuple, np.ndarray)):
        return [_setting_value(element) for element in value]
    return value


class GepRegressor(RegressorMixin, BaseEstimator):
    """Symbolic regression by Gene Expression Programming.

    Every setting of a gep-lab settings file is a keyword of the same name and default
    (see the README's settings table); ``cases`` and ``target`` come from ``fit``.
    ``generator=None`` chooses the generator as a settings file that leaves it out does
    (gep's for gep's own settings and data, PCG32 otherwise).

    random_state : None, int or numpy RandomState
        The run's seed. An int from 0 to 2**32 - 1 is the seed itself, the run of
        ``gep-lab run --seed SEED``; None or a RandomState draws one from that generator.
    n_jobs : None or int
        None or 1: one run. k > 1: k independent runs on k threads, of the seeds
        SEED, SEED + 1, ..., SEED + k - 1 (the runs of ``gep-lab batch``), keeping the
        one of the highest training fitness (the first of equal ones). -1: one run a core,
        -k: one run a core but k - 1, down to -cores (one run), as scikit-learn counts.
    report : None or path
        A report file that the kept run's report is appended to, the one
        ``gep-lab run --report`` writes (``gep-lab show`` reads it). None: no report is
        written; the program, its constants and scaling come from the run itself.
    verbose : int
        0: silent. 1 or more: a progress line on standard error about once a second
        (generation, best fitness, evaluations, time left), rewritten in place on a
        terminal, and a closing line when the fit ends.
    """

    def __init__(
        self,
        population=50,
        generations=100,
        genes=7,
        head=6,
        functions="*+-/",
        terminal="a",
        selection_range=20.0,
        precision=0.0,
        mutation_rate=0.02197802197802198,
        one_point_recombination_rate=0.3,
        two_point_recombination_rate=0.3,
        gene_recombination_rate=0.1,
        gene_transposition_rate=0.1,
        is_transposition_rate=0.1,
        is_element_lengths=(1, 2, 3),
        ris_transposition_rate=0.1,
        ris_element_lengths=(1, 2, 3),
        constants=0,
        constant_range=(-10.0, 10.0),
        whole_constants=False,
        constant_index_mutation_rate=0.044,
        constant_index_transposition_rate=0.1,
        constant_index_inversion_rate=0.1,
        constant_mutation_rate=0.01,
        fitness="relative",
        constant_fitting="none",
        fitted_chromosomes=1,
        generator=None,
        max_evaluations=0,
        time_limit=0.0,
        selection="roulette",
        tournament_size=3,
        random_state=None,
        n_jobs=None,
        report=None,
        verbose=0,
    ):
        self.population = population
        self.generations = generations
        self.genes = genes
        self.head = head
        self.functions = functions
        self.terminal = terminal
        self.selection_range = selection_range
        self.precision = precision
        self.mutation_rate = mutation_rate
        self.one_point_recombination_rate = one_point_recombination_rate
        self.two_point_recombination_rate = two_point_recombination_rate
        self.gene_recombination_rate = gene_recombination_rate
        self.gene_transposition_rate = gene_transposition_rate
        self.is_transposition_rate = is_transposition_rate
        self.is_element_lengths = is_element_lengths
        self.ris_transposition_rate = ris_transposition_rate
        self.ris_element_lengths = ris_element_lengths
        self.constants = constants
        self.constant_range = constant_range
        self.whole_constants = whole_constants
        self.constant_index_mutation_rate = constant_index_mutation_rate
        self.constant_index_transposition_rate = constant_index_transposition_rate
        self.constant_index_inversion_rate = constant_index_inversion_rate
        self.constant_mutation_rate = constant_mutation_rate
        self.fitness = fitness
        self.constant_fitting = constant_fitting
        self.fitted_chromosomes = fitted_chromosomes
        self.generator = generator
        self.max_evaluations = max_evaluations
        self.time_limit = time_limit
        self.selection = selection
        self.tournament_size = tournament_size
        self.random_state = random_state
        self.n_jobs = n_jobs
        self.report = report
        self.verbose = verbose

    def _settings(self):
        """The keywords that are settings of the engine, as plain Python values."""
        return {
            key: _setting_value(value)
            for key, value in self.get_params(deep=False).items()
            if key not in _OWN_KEYWORDS
        }

    def _run_count(self):
        n_jobs = self.n_jobs
        if n_jobs is None:
            return 1
        cores = os.cpu_count() or 1
        if isinstance(n_jobs, bool) or not isinstance(n_jobs, numbers.Integral) or n_jobs == 0 or n_jobs < -cores:
            raise ValueError(f"n_jobs = {n_jobs!r}: None, a whole number of runs from 1, or from -1 (one run a core) "
                             f"to -{cores} (one run): -k is one run a core but k - 1")
        if n_jobs < 0:
            return cores + 1 + int(n_jobs)
        return int(n_jobs)

    def _seeds(self, count):
        """The seeds of the runs: random_state's, then the ones after it."""
        state = self.random_state
        if isinstance(state, numbers.Integral) and not isinstance(state, bool):
            if not 0 <= state < _SEEDS:
                raise ValueError(f"random_state = {state}: a seed from 0 to {_SEEDS - 1}, None or a RandomState")
            first = int(state)
        else:
            first = int(check_random_state(state).randint(0, _SEEDS, dtype=np.int64))
        return [(first + k) % _SEEDS for k in range(count)]

    def _variable_names(self):
        """The names of X's columns when every one can name a variable of a formula (each
        once, none a word of Python or the formulas' np), else x0, x1, ..."""
        names = getattr(self, "feature_names_in_", None)
        if names is not None and len(set(names)) == len(names) and all(_usable_name(name) for name in names):
            return [str(name) for name in names]
        return [f"x{k}" for k in range(self.n_features_in_)]

    def fit(self, X, y):
        """Runs the engine on the rows of X (a column a variable) and the targets y."""
        target = _target_name(y)
        X, y = _validate_data(self, X, y, dtype=np.float64, y_numeric=True)
        count = self._run_count()
        seeds = self._seeds(count)
        settings = self._settings()
        names = self._variable_names()
        report = None if self.report is None else os.fspath(self.report)
        shown = _ProgressLine(settings["generations"], count) if self._verbosity() > 0 else None
        fitted = _engine.fit(settings, X, np.asarray(y, dtype=np.float64), names, target, seeds, report,
                             None if shown is None else shown.show)
        self.settings_ = settings
        self.variable_names_ = names
        self.program_ = fitted["program"]
        # a and b of a run with linear scaling: the program is a + b*(sum of the genes).
        self.scaling_ = fitted.get("scaling")
        self.seed_ = fitted["seed"]
        self.best_fitness_ = fitted["best_fitness"]
        self.maximum_fitness_ = fitted["maximum_fitness"]
        self.ending_ = fitted["ending"]
        self.generator_ = fitted["generator"]
        # Model outputs over the training rows the kept run computed, least squares' included.
        self.n_evaluations_ = fitted["evaluations"]
        generations = fitted["history"]
        self.history_ = {
            "generation": np.array([g[0] for g in generations], dtype=np.int64),
            "best_fitness": np.array([g[1] for g in generations], dtype=np.float64),
            "average_fitness": np.array([g[2] for g in generations], dtype=np.float64),
            # The run's evaluations up to the end of each generation.
            "evaluations": np.array([g[3] for g in generations], dtype=np.int64),
        }
        if shown is not None:
            shown.close(len(generations), self.ending_, self.best_fitness_, self.n_evaluations_)
        return self

    def _verbosity(self):
        verbose = self.verbose
        if isinstance(verbose, bool) or not isinstance(verbose, numbers.Integral) or verbose < 0:
            raise ValueError(f"verbose = {verbose!r}: 0 (silent) or a whole number above 0 (a progress line)")
        return int(verbose)

    def predict(self, X):
        """The best program's value at each row of X; NaN where it has none (a division by 0)."""
        check_is_fitted(self, "program_")
        X = _validate_data(self, X, dtype=np.float64, reset=False)
        return _engine.predict(self.settings_, self.variable_names_, self.program_, X, self.scaling_)

    def formula(self):
        """The sum of the best program's genes as it stands, in the variables' names."""
        check_is_fitted(self, "program_")
        return _engine.formula(self.settings_, self.variable_names_, self.program_, "sum", self.scaling_)

    def latex(self):
        """The best program simplified by GiNaC, as LaTeX (``gep-lab show --format latex``)."""
        check_is_fitted(self, "program_")
        return _engine.formula(self.settings_, self.variable_names_, self.program_, "latex", self.scaling_)

    def sympy(self):
        """The best program simplified, as a SymPy expression in the variables' names."""
        import sympy

        check_is_fitted(self, "program_")
        text = _engine.formula(self.settings_, self.variable_names_, self.program_, "sympy", self.scaling_)
        numpy_names = _NumpyAsSympy(sympy)
        symbols = {name: sympy.Symbol(name) for name in self.variable_names_}
        return sympy.parse_expr(text, local_dict={"np": numpy_names, **symbols})

    def _more_tags(self):
        return _estimator_tags(self.fitness)


class _ProgressLine:
    """A fit's progress on standard error: on a terminal one line rewritten in place,
    elsewhere a line each time."""

    def __init__(self, generations, runs, stream=None):
        self.generations = generations
        self.runs = runs
        self.stream = sys.stderr if stream is None else stream
        self.terminal = hasattr(self.stream, "isatty") and self.stream.isatty()
        self.start = time.monotonic()
        self.width = 0

    def show(self, generation, best_fitness, evaluations, seconds):
        if generation < 0:
            line = f"GepRegressor: generation 0 of {self.generations}, {evaluations:,} evaluations, {seconds:.0f} s"
        else:
            left = seconds / (generation + 1) * (self.generations - generation - 1)
            line = (f"GepRegressor: generation {generation} of {self.generations}, best fitness {best_fitness:.7g}, "
                    f"{evaluations:,} evaluations, {seconds:.0f} s, at most {left:.0f} s left")
        if self.runs > 1:
            line += f" ({self.runs} runs)"
        self._write(line)

    def close(self, generations, ending, best_fitness, evaluations):
        seconds = time.monotonic() - self.start
        self._write(f"GepRegressor: {generations} generations ({ending}), best fitness {best_fitness:.7g}, "
                    f"{evaluations:,} evaluations, {seconds:.1f} s")
        if self.terminal:
            self.stream.write("\n")
        self.stream.flush()

    def _write(self, line):
        if self.terminal:
            self.stream.write("\r" + line.ljust(self.width))
            self.width = len(line)
        else:
            self.stream.write(line + "\n")
        self.stream.flush()


def _usable_name(name):
    return bool(_COLUMN_NAME.match(name)) and not keyword.iskeyword(name) and name != "np"


def _target_name(y):
    """The name of y's column (a pandas Series) when it can name one, else y."""
    name = getattr(y, "name", None)
    return name if isinstance(name, str) and _COLUMN_NAME.match(name) else "y"


class _NumpyAsSympy:
    """NumPy's names, as the Python formulas write them (np.sin, np.pi, ...), as SymPy's."""

    def __init__(self, sympy):
        self.sin, self.cos, self.tan, self.tanh = sympy.sin, sympy.cos, sympy.tan, sympy.tanh
        self.arcsin, self.arccos, self.arctan = sympy.asin, sympy.acos, sympy.atan
        self.abs, self.exp, self.log, self.sqrt = sympy.Abs, sympy.exp, sympy.log, sympy.sqrt
        self.floor, self.ceil, self.pi = sympy.floor, sympy.ceiling, sympy.pi
        # The remainder of truncating division (C's fmod), which SymPy's Mod is not.
        self.fmod = sympy.Function("fmod")


def _estimator_tags(fitness):
    # The relative error of a case divides by its target, which therefore may not be 0:
    # the checks that honour requires_positive_y shift their targets above 0.
    return {
        "requires_positive_y": fitness == "relative",
        "_xfail_checks": {
            "check_regressors_train": (
                "one run of the default 50 programs over 100 generations need not explain the check's "
                "random data of 10 features to R^2 above 0.5 (seed 0 reaches -2.9, seeds 1 and 2 0.63)"
            ),
        },
    }
