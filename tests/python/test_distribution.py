"""The installed distribution: one version everywhere, the licence and the stubs shipped."""
import importlib.metadata

import lisanet


def test_installed_metadata_version_is_the_module_version():
    assert importlib.metadata.version("lisanet") == lisanet.__version__ == "0.15.0"


def test_distribution_ships_licence_and_stubs():
    distribution = importlib.metadata.distribution("lisanet")
    assert distribution.metadata["License-Expression"] == "Apache-2.0"
    files = {str(path).replace("\\", "/") for path in distribution.files}
    assert "lisanet-stubs/__init__.pyi" in files
    assert any(path.endswith("licenses/LICENSE") for path in files)
    assert "Apache License" in distribution.read_text("licenses/LICENSE")
