"""lisanet's nine functions with a keyword-only ``profile``: ``"chat"`` (the default) reads real
chat better; ``"reference"`` returns exactly what the same lisanet function returns. Both profiles
give results of the same shapes, so the result types are lisanet's. lisanet_tools exports the nine.
"""

from collections.abc import Sequence
from typing import Literal, final, overload

from lisanet import (
    CodeSwitchResult,
    CompactToken,
    NerConfig,
    NerResult,
    NormalizeResult,
    Script,
    Token,
    TokenFields,
    WordAnalysis,
)

__all__ = [
    "analyze",
    "run_ner",
    "run_codeswitch",
    "lookup",
    "normalize_arabic",
    "arabizi_to_arabic",
    "normalize",
    "tokenize",
    "detect_script",
    "__version__",
]

__version__: str

# The profiles; any other str raises ValueError.
Profile = Literal["chat", "reference"]

@overload
def analyze(
    phrase: str,
    mode: Literal["codeswitch"],
    fields: Sequence[str] | None = None,
    *,
    profile: Profile = "chat",
) -> CodeSwitchResult:
    """Analyze a phrase: "codeswitch" mode returns exactly what run_codeswitch() returns."""

@overload
def analyze(
    phrase: str,
    mode: Literal["ner"],
    fields: Sequence[str] | None = None,
    *,
    profile: Profile = "chat",
) -> NerResult:
    """Analyze a phrase: "ner" mode returns exactly what run_ner() returns with no filter."""

@overload
def analyze(
    phrase: str,
    mode: Literal["compact"],
    fields: Sequence[str] | None = None,
    *,
    profile: Profile = "chat",
) -> list[CompactToken]:
    """Analyze a phrase: "compact" mode gives each token's text, position and first language."""

@overload
def analyze(
    phrase: str,
    mode: Literal["full"] | None = None,
    fields: None = None,
    *,
    profile: Profile = "chat",
) -> list[WordAnalysis]:
    """Analyze a phrase token by token: lexicon readings, stem, semantic label and confidence."""

@overload
def analyze(
    phrase: str,
    mode: Literal["full"] | None = None,
    *,
    fields: Sequence[str],
    profile: Profile = "chat",
) -> list[TokenFields]:
    """Analyze a phrase token by token, keeping only the named fields, in the order named."""

@overload
def analyze(
    phrase: str, mode: Literal["full"] | None, fields: Sequence[str], *, profile: Profile = "chat"
) -> list[TokenFields]:
    """Analyze a phrase token by token, keeping only the named fields, in the order named."""

@overload
def analyze(
    phrase: str,
    mode: str | None = None,
    fields: Sequence[str] | None = None,
    *,
    profile: Profile = "chat",
) -> list[WordAnalysis] | list[TokenFields] | list[CompactToken] | CodeSwitchResult | NerResult:
    """Analyze a phrase; a mode other than "compact", "codeswitch" or "ner" runs the full mode.

    fields (names such as "token", "lang", "latin", "category") keeps only those keys, in that
    order, in the full mode; unknown names are ignored and a plain str raises TypeError.
    """

def run_ner(
    phrase: str,
    labels: Sequence[str] | None = None,
    config: NerConfig | dict[str, bool] | None = None,
    *,
    profile: Profile = "chat",
) -> NerResult:
    """Find named and semantic entities in a phrase.

    labels keeps only the entities (and token tags) whose label is listed, compared exactly;
    config switches parts of the pipeline off. A plain str for labels raises TypeError.
    """

def run_codeswitch(phrase: str, *, profile: Profile = "chat") -> CodeSwitchResult:
    """Give each token of a phrase a language, group them into spans and count their shares."""

def lookup(word: str, *, profile: Profile = "chat") -> WordAnalysis:
    """Look one word up in the lexicon, stripping clitics when the word itself is not found.

    The whole argument is one word; bytes are compared exactly (normalize first if needed).
    """

def normalize_arabic(text: str, *, profile: Profile = "chat") -> str:
    """Normalize Arabic spelling: alef forms, marks, tatweel, repeated letters and spaces."""

def arabizi_to_arabic(text: str, *, profile: Profile = "chat") -> str:
    """Convert Arabizi (Latin letters with digits) to Arabic script, word by word.

    Addresses, numbers, phone numbers, clock times and percentages are kept as written.
    """

def normalize(text: str, *, profile: Profile = "chat") -> NormalizeResult:
    """Detect the script of a text and apply the matching normalization."""

def tokenize(text: str, *, profile: Profile = "chat") -> list[Token]:
    """Split a text into word, number and punctuation tokens with their code-point offsets."""

def detect_script(text: str, *, profile: Profile = "chat") -> Script:
    """Classify a text as "arabic", "latin", "mixed" or "unknown" by its letters."""

# What Engine.lines and Engine.items give back: the output bytes, the items read, the bad ones,
# the (line, reason) of the first bad one, and the stats counters as (name, count) pairs.
ChunkResult = tuple[bytes, int, int, tuple[int, str] | None, list[tuple[str, int]]]

@final
class Engine:
    """The batch engine: one of the nine functions (or "stats"), with its own options, run over
    chunks on `threads` threads with the interpreter lock released. form: "records" (the
    command's JSON Lines), "readable" (its --text lines), "rows" (a flat table), "values" (the
    bare results), "discard" or "tally" (the stats counters)."""

    def __new__(
        cls,
        function: str,
        *,
        labels: Sequence[str] | None = None,
        config: NerConfig | None = None,
        mode: str | None = None,
        fields: Sequence[str] | None = None,
        tokens: bool = True,
        profile: Profile = "chat",
        threads: int = 1,
        form: Literal["records", "readable", "rows", "values", "discard", "tally"] = "records",
        table: Literal["entities", "tokens", "spans", "lines"] | None = None,
        strict: bool = False,
    ) -> Engine: ...
    @property
    def threads(self) -> int:
        """The number of threads the engine runs on."""
    def lines(
        self,
        blob: bytes | bytearray | memoryview,
        /,
        *,
        file: str | None = None,
        first_line: int = 1,
        invalid: str | None = None,
    ) -> ChunkResult:
        """Runs the task over the lines of a chunk of plain text (bytes)."""
    def items(
        self,
        texts: Sequence[str | None],
        /,
        *,
        file: str | None = None,
        first_line: int = 1,
        lines: Sequence[int] | None = None,
        fields: Sequence[bytes | None] | None = None,
        errors: Sequence[str | None] | None = None,
    ) -> ChunkResult:
        """Runs the task over texts (str; None where errors gives the reason)."""
