"""The engine module of geplab (geplab._engine), built by the project's CMake: only its
target, in the folder GEPLAB_BUILD_DIR names when set (a build that is up to date leaves
CMake nothing to compile), otherwise in a temporary folder removed afterwards. Every
setting of the package itself is in pyproject.toml."""

import atexit
import os
import pathlib
import shutil
import subprocess
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def _run(*command):
    subprocess.run([str(part) for part in command], check=True)


class CMakeEngine(build_ext):
    """Builds the extension geplab._engine with CMake and copies it where setuptools packs it."""

    def build_extension(self, extension):
        named = os.environ.get("GEPLAB_BUILD_DIR")
        folder = pathlib.Path(named) if named else pathlib.Path(tempfile.mkdtemp(prefix="geplab-build-"))
        try:
            if not (folder / "CMakeCache.txt").exists():
                _run("cmake", "-S", SOURCE, "-B", folder, "-DCMAKE_BUILD_TYPE=Release", "-DGEP_BUILD_TESTS=OFF",
                     "-DGEP_BUILD_BENCHMARKS=OFF")
            _run("cmake", "--build", folder, "--target", "geplab_engine", "--parallel", os.cpu_count() or 1)
            built = sorted((folder / "python" / "geplab").glob("_engine*.so"))
            if not built:
                raise RuntimeError(f"CMake built no geplab/_engine module in {folder}")
            target = pathlib.Path(self.get_ext_fullpath(extension.name))
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(built[0], target)
        finally:
            if not named:
                shutil.rmtree(folder, ignore_errors=True)


# setuptools' own build folders go to a temporary folder: the source tree's build/ is CMake's.
_SETUPTOOLS_BUILD = tempfile.mkdtemp(prefix="geplab-setuptools-")
atexit.register(shutil.rmtree, _SETUPTOOLS_BUILD, ignore_errors=True)

setup(ext_modules=[Extension("geplab._engine", sources=[])], cmdclass={"build_ext": CMakeEngine},
      options={"build": {"build_base": _SETUPTOOLS_BUILD}, "egg_info": {"egg_base": _SETUPTOOLS_BUILD}})
