"""`pip install .` builds geplab with the project's CMake and installs a package that
imports without PYTHONPATH. The build folder of the tests (GEPLAB_BUILD_DIR) is reused, so
CMake has nothing left to compile."""

import os
import subprocess
import sys

from conftest import REPOSITORY


def test_pip_install_into_a_target_folder_gives_an_importable_geplab(tmp_path):
    environment = dict(os.environ)
    environment.pop("PYTHONPATH", None)
    environment.setdefault("GEPLAB_BUILD_DIR", str(REPOSITORY / "build"))
    environment["PIP_NO_INDEX"] = "1"  # offline: every package the build needs is Debian's
    target = tmp_path / "site"
    done = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-deps", "--quiet",
                           "--target", str(target), str(REPOSITORY)],
                          capture_output=True, text=True, env=environment, cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr
    environment["PYTHONPATH"] = str(target)
    fitted = subprocess.run(
        [sys.executable, "-c",
         "import geplab, numpy as np\n"
         "X = np.arange(1.0, 21.0).reshape(10, 2)\n"
         "model = geplab.GepRegressor(generations=5, random_state=1).fit(X, X[:, 0] + X[:, 1])\n"
         "print(geplab.__file__)\n"
         "print(model.predict(X).shape)\n"],
        capture_output=True, text=True, env=environment, cwd=tmp_path)
    assert fitted.returncode == 0, fitted.stderr
    assert fitted.stdout.splitlines() == [str(target / "geplab" / "__init__.py"), "(10,)"]
