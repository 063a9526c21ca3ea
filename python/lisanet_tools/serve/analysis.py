"""What the server runs: one task over a list of texts, with the task's options and a profile.

This is the only module of the server that calls the analysis functions. The HTTP side hands it
plain values decoded from JSON; it checks them with the functions themselves (so a wrong type gets
the library's own message, raised before any work) and returns the functions' results unchanged.
"""
from __future__ import annotations

import functools
from dataclasses import dataclass
from typing import Any, Callable

import lisanet
import orjson

import lisanet_tools
from lisanet_tools.tasks import NER_SWITCHES, PLAIN_CALLS

PROFILES = ("chat", "reference")

# The API's tasks are the command's subcommands that give one result per text, in the order the
# command lists them, and the function each one calls.
FUNCTIONS = {**{task: PLAIN_CALLS[task] for task in (
    "detect-script", "normalize-arabic", "arabizi", "normalize", "tokenize", "lookup", "codeswitch")},
    "ner": "run_ner", "analyze": "analyze"}
TASKS = tuple(FUNCTIONS)

# Each task's own options, named as the command's options are (its --flags without the dashes).
TASK_OPTIONS: dict[str, tuple[str, ...]] = {task: () for task in TASKS}
TASK_OPTIONS["ner"] = ("labels", *NER_SWITCHES)
TASK_OPTIONS["analyze"] = ("mode", "fields")

# Options every task takes.
COMMON_OPTIONS = ("profile",)

# The package's own functions take a profile; where it does not export them (the companion's
# native module not built), the reference module stands for both profiles.
PROFILED = hasattr(lisanet_tools, "run_ner")
# The batch engine, where the package has it, runs a request's texts with the interpreter lock
# released, so that requests on different analysis threads run at the same time. Each request
# gets one engine thread: the server's analysis threads are the parallelism, and more per
# request would only oversubscribe the cores.
ENGINE = PROFILED and hasattr(lisanet_tools, "pipe")


class OptionError(Exception):
    """A value the task refuses; `option` names the body key it came from ("text" for a text)."""

    def __init__(self, message: str, option: str, index: int | None = None):
        super().__init__(message)
        self.option = option
        self.index = index


def options_of(task: str) -> tuple[str, ...]:
    return TASK_OPTIONS[task] + COMMON_OPTIONS


def _function(task: str, profile: str) -> Callable:
    name = FUNCTIONS[task]
    if PROFILED:
        return functools.partial(getattr(lisanet_tools, name), profile=profile)
    return getattr(lisanet, name)


def _probe(option: str, call: Callable[[], Any]) -> None:
    """Calls the function on an empty text with one option, so that a wrong value raises the
    function's own error before any real work; the error is tagged with the body key."""
    try:
        call()
    except (TypeError, ValueError, UnicodeError) as e:
        raise OptionError(str(e), option) from None


@dataclass(frozen=True)
class Request:
    """A checked request: the function for its task and profile, and the call to make per text."""

    task: str
    profile: str
    function: Callable
    call: Callable[[str], Any]
    options: dict[str, Any]  # the function's own options, as the function names them


def prepare(task: str, options: dict[str, Any], default_profile: str) -> Request:
    """Checks the options of a task (their names were checked by the caller) and builds its call.

    Raises OptionError with the library's message for a value the function refuses.
    """
    profile = options.get("profile", default_profile)
    if not PROFILED:  # the package's functions refuse a bad profile with these words
        if not isinstance(profile, str):
            raise OptionError(f"argument 'profile': '{type(profile).__name__}' object cannot be converted to 'str'",
                              "profile")
        if profile not in PROFILES:
            raise OptionError(f"profile must be 'chat' or 'reference', not {profile!r}", "profile")
    function = _function(task, profile)
    _probe("profile", lambda: function(""))
    args: tuple = ()
    if task == "ner":
        labels = options.get("labels")
        _probe("labels", lambda: function("", labels))
        for name in NER_SWITCHES:
            if name in options:
                _probe(name, lambda: function("", None, {name: options[name]}))
        config = {name: True for name in NER_SWITCHES if options.get(name)} or None
        args = (labels, config) if labels is not None or config else ()
    elif task == "analyze":
        mode, fields = options.get("mode"), options.get("fields")
        _probe("mode", lambda: function("", mode))
        _probe("fields", lambda: function("", None, fields))
        args = (mode, fields) if mode is not None or fields is not None else ()
    call = (lambda text: function(text, *args)) if args else function
    names = {"ner": ("labels", "config"), "analyze": ("mode", "fields")}.get(task, ())
    return Request(task, profile, function, call, {k: v for k, v in zip(names, args) if v is not None})


def check_texts(request: Request, texts: list[Any], option: str) -> None:
    """Refuses a text that is not a str with the function's own message, before any work."""
    for index, text in enumerate(texts):
        if type(text) is not str:
            try:
                request.function(text)
            except (TypeError, ValueError, UnicodeError) as e:
                raise OptionError(str(e), option, index if option == "texts" else None) from None
            raise OptionError(f"a text must be a string, not {type(text).__name__}", option)


def run(request: Request, texts: list[str]) -> list[Any]:
    """The results of the request's call over the texts, in order."""
    if ENGINE:
        return list(lisanet_tools.pipe(texts, request.task, workers=1, profile=request.profile, **request.options))
    call = request.call
    return [call(text) for text in texts]


def run_json(request: Request, texts: list[str]) -> bytes:
    """The results as one JSON array, as orjson writes it: what the API sends."""
    return orjson.dumps(run(request, texts))
