import pytest

import lisanet


@pytest.fixture(scope="module")
def shipped_lexicon():
    """The embedded master lexicon, built before the test runs (its first use parses it)."""
    lisanet.lookup("")
