import os

import pytest
from hypothesis import HealthCheck, settings

import lisanet

# LISANET_HYPOTHESIS_PROFILE=long runs every property test that sets no example count of its own
# with 100,000 examples (see the README); CI and ordinary runs keep Hypothesis' defaults.
settings.register_profile("default")
settings.register_profile("long", max_examples=100_000, deadline=None,
                          suppress_health_check=[HealthCheck.too_slow])
settings.load_profile(os.environ.get("LISANET_HYPOTHESIS_PROFILE", "default"))


@pytest.fixture(scope="module")
def shipped_lexicon():
    """The shipped master lexicon. It is constant data compiled into the module, so this only makes
    one lookup before the test runs."""
    lisanet.lookup("")


def pytest_configure(config):
    config.addinivalue_line(
        "markers", "slow: long-running checks (CI runs them with small counts; see the README)")
