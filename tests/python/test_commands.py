"""The command table against what lisanet really accepts and gives."""
import ast
import pathlib

import lisanet

from lisanet_tools.commands import ANALYZE_FIELDS, ENTITY_LABELS


def literal(name):
    """The strings of a Literal alias in the installed stubs, in their order."""
    stubs = pathlib.Path(lisanet.__file__).parent / "lisanet-stubs" / "__init__.pyi"
    tree = ast.parse(stubs.read_text(encoding="utf-8"))
    for node in tree.body:
        if isinstance(node, ast.Assign) and node.targets[0].id == name:
            return tuple(ast.literal_eval(e) for e in node.value.slice.elts)
    raise AssertionError(f"{name} is not in the stubs")


def test_label_and_field_names_are_the_ones_lisanet_knows():
    assert ENTITY_LABELS == literal("EntityLabel")
    assert ANALYZE_FIELDS == literal("FieldName")
