"""Native NLP toolkit for Moroccan Arabic (Darija): Arabic script, Arabizi and code-switching.

Every function takes ``str`` input and returns plain Python values. The dictionaries below list
their keys in the order in which the module inserts them. The result and label types exist for
type checkers only (import them under ``if typing.TYPE_CHECKING:``). A failure inside the module
that no call can recover from raises ``FatalInternalError``, a ``BaseException`` subclass that is
not a module attribute.
"""

from collections.abc import Sequence
from typing import Literal, TypedDict, overload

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

Script = Literal["arabic", "latin", "mixed", "unknown"]
NormalizeMethod = Literal["normalize_arabic", "arabizi_to_arabic", "mixed", "none"]
# The languages of the lexicon's readings.
LexiconLang = Literal["darija", "fr", "en", "es"]
# A token's language in a code-switch result: a lexicon language or one of the non-word classes.
TokenLang = Literal["darija", "fr", "en", "es", "num", "punct", "other", "unknown"]
SemanticLabel = Literal[
    "PUNCT",
    "EMAIL",
    "URL",
    "PHONE",
    "PERCENT",
    "DATE",
    "DECIMAL",
    "CARDINAL",
    "TIME",
    "MONEY",
    "MEASURE",
    "ADDRESS",
    "ORDINAL",
    "FRACTION",
]
EntityLabel = Literal[
    "URL",
    "TIME",
    "DATE",
    "MONEY",
    "PHONE",
    "EMAIL",
    "MEASURE",
    "DECIMAL",
    "ORDINAL",
    "PERCENT",
    "ADDRESS",
    "CARDINAL",
    "FRACTION",
    "PERSON",
    "LOC",
    "ORG",
    "FACILITY",
    "EVENT",
    "MISC",
]
# Modes of analyze(); any other string runs the "full" mode.
AnalyzeMode = Literal["full", "compact", "codeswitch", "ner"]
# Names accepted in analyze(fields=...); any other name is ignored.
FieldName = Literal[
    "token", "index", "char_offset", "entries", "stem", "semantic", "category", "confidence",
    "lang", "latin",
]

class NormalizeResult(TypedDict):
    original: str
    normalized: str
    script: Script
    method: NormalizeMethod

class Token(TypedDict):
    text: str
    is_punct: bool
    char_offset: int  # in code points

class Entry(TypedDict):
    """One lexicon reading of a word."""

    lang: LexiconLang
    latin_word: str | None  # None for Darija readings
    prob: float  # share among the headword's readings, in percent
    category: str

class Stem(TypedDict):
    """How a word was reduced to the headword that matched."""

    matched_stem: str
    stripped_prefix: str | None
    stripped_suffix: str | None
    normalized: bool

class WordAnalysis(TypedDict):
    """One word's lexicon analysis: the result of lookup() and of analyze() in "full" mode."""

    token: str
    index: int
    char_offset: int
    entries: list[Entry]
    stem: Stem | None  # None for a direct hit and for no hit
    semantic: SemanticLabel | None  # always None from lookup()
    confidence: float

class CompactToken(TypedDict):
    token: str
    index: int
    lang: LexiconLang | None  # the first reading's language

class TokenFields(TypedDict, total=False):
    """A token of analyze(fields=...): only the requested keys, in the requested order."""

    token: str
    index: int
    char_offset: int
    entries: list[Entry]
    stem: Stem | None
    semantic: SemanticLabel | None
    category: str | None
    confidence: float
    lang: LexiconLang | None
    latin: str | None

class LangSpan(TypedDict):
    text: str  # the span's tokens joined by single spaces
    lang: TokenLang
    start: int
    end: int  # exclusive, in code points

class LangToken(TypedDict):
    token: str
    index: int
    lang: TokenLang
    latin: str | None
    confidence: float

class LangStats(TypedDict):
    """Percentage of tokens per language, rounded to two decimals."""

    darija: float
    fr: float
    en: float
    es: float
    num: float
    punct: float
    other: float
    unknown: float

class CodeSwitchResult(TypedDict):
    spans: list[LangSpan]
    tokens: list[LangToken]
    stats: LangStats

class Entity(TypedDict):
    text: str  # the member tokens joined by single spaces
    entity_type: EntityLabel
    start: int
    end: int  # exclusive, in code points
    token_indices: list[int]
    confidence: float

class NerToken(TypedDict):
    token: str
    index: int
    ner_tag: EntityLabel | None

class NerResult(TypedDict):
    entities: list[Entity]
    tokens: list[NerToken]

class NerConfig(TypedDict, total=False):
    """Switches of run_ner(config=...); a missing switch is False."""

    disable_lexicon: bool
    disable_morphology: bool
    disable_semantic: bool
    disable_temporal: bool
    disable_ner_triggers: bool

@overload
def analyze(
    phrase: str, mode: Literal["codeswitch"], fields: Sequence[str] | None = None
) -> CodeSwitchResult:
    """Analyze a phrase: "codeswitch" mode returns exactly what run_codeswitch() returns."""

@overload
def analyze(phrase: str, mode: Literal["ner"], fields: Sequence[str] | None = None) -> NerResult:
    """Analyze a phrase: "ner" mode returns exactly what run_ner() returns with no filter."""

@overload
def analyze(
    phrase: str, mode: Literal["compact"], fields: Sequence[str] | None = None
) -> list[CompactToken]:
    """Analyze a phrase: "compact" mode gives each token's text, position and first language."""

@overload
def analyze(
    phrase: str, mode: Literal["full"] | None = None, fields: None = None
) -> list[WordAnalysis]:
    """Analyze a phrase token by token: lexicon readings, stem, semantic label and confidence."""

@overload
def analyze(
    phrase: str, mode: Literal["full"] | None = None, *, fields: Sequence[str]
) -> list[TokenFields]:
    """Analyze a phrase token by token, keeping only the named fields, in the order named."""

@overload
def analyze(
    phrase: str, mode: Literal["full"] | None, fields: Sequence[str]
) -> list[TokenFields]:
    """Analyze a phrase token by token, keeping only the named fields, in the order named."""

@overload
def analyze(
    phrase: str, mode: str | None = None, fields: Sequence[str] | None = None
) -> list[WordAnalysis] | list[TokenFields] | list[CompactToken] | CodeSwitchResult | NerResult:
    """Analyze a phrase; a mode other than "compact", "codeswitch" or "ner" runs the full mode.

    fields (names such as "token", "lang", "latin", "category") keeps only those keys, in that
    order, in the full mode; unknown names are ignored and a plain str raises TypeError.
    """

def run_ner(
    phrase: str,
    labels: Sequence[str] | None = None,
    config: NerConfig | dict[str, bool] | None = None,
) -> NerResult:
    """Find named and semantic entities in a phrase.

    labels keeps only the entities (and token tags) whose label is listed, compared exactly;
    config switches parts of the pipeline off. A plain str for labels raises TypeError.
    """

def run_codeswitch(phrase: str) -> CodeSwitchResult:
    """Give each token of a phrase a language, group them into spans and count their shares."""

def lookup(word: str) -> WordAnalysis:
    """Look one word up in the lexicon, stripping clitics when the word itself is not found.

    The whole argument is one word; bytes are compared exactly (normalize first if needed).
    """

def normalize_arabic(text: str) -> str:
    """Normalize Arabic spelling: alef forms, marks, tatweel, repeated letters and spaces."""

def arabizi_to_arabic(text: str) -> str:
    """Convert Arabizi (Latin letters with digits) to Arabic script, word by word.

    Addresses, numbers, phone numbers, clock times and percentages are kept as written.
    """

def normalize(text: str) -> NormalizeResult:
    """Detect the script of a text and apply the matching normalization."""

def tokenize(text: str) -> list[Token]:
    """Split a text into word, number and punctuation tokens with their code-point offsets."""

def detect_script(text: str) -> Script:
    """Classify a text as "arabic", "latin", "mixed" or "unknown" by its letters."""
