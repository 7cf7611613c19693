"""Fixtures of the end-to-end tests; the harness package documents what they offer."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from companion_server import CompanionServer  # noqa: E402
from harness import Desktop  # noqa: E402


_REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _build_dir():
    return os.environ.get("QUORVALE_BUILD_DIR") or os.path.join(_REPOSITORY, "build")


def _path_from_env(variable, default_in_build):
    # CTest sets these; run by hand (pytest test_x.py -k case) they default to build/.
    return os.environ.get(variable) or os.path.join(_build_dir(), default_in_build)


def client_app_path():
    """The client's program, for fixtures of a wider scope than client_app."""
    path = _path_from_env("QUORVALE_APP", os.path.join("app", "quorvale-client"))
    if not os.access(path, os.X_OK):
        pytest.fail(f"the client {path} has not been built")
    return path


@pytest.fixture
def client_app():
    return client_app_path()


@pytest.fixture
def e2e_program():
    folder = _path_from_env("QUORVALE_E2E_PROGRAMS", "e2e-programs")

    def find(name):
        path = os.path.join(folder, name)
        if not os.access(path, os.X_OK):
            pytest.fail(f"the test program {path} has not been built")
        return path

    return find


@pytest.hookimpl(tryfirst=True, hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, f"report_{report.when}", report)


@pytest.fixture
def desktop(request, tmp_path):
    with Desktop(tmp_path / "desktop") as session:
        yield session
        failed = getattr(request.node, "report_call", None)
        if failed is not None and failed.failed and session.display is not None:
            try:
                path = session.screenshot("failure")
                print(f"screenshot at failure: {path}; logs in {session.log_dir}")
            except Exception as error:  # noqa: BLE001 - a failed screenshot must not hide the failure
                print(f"no screenshot at failure: {error}")


@pytest.fixture
def companion():
    with CompanionServer() as server:
        yield server
