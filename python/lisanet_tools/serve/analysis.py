"""What the server runs: one task over a list of texts, with the task's options and a profile.

This is the only module of the server that calls the analysis functions. The tasks, their options
and the check of the options' values are the command's (lisanet_tools.commands): the API takes
each option under its command-line name without the dashes. The HTTP side hands this module plain
values decoded from JSON; their types are checked by the functions themselves (so a wrong type
gets the library's own message, raised before any work), and the results are the functions'
results, unchanged.
"""
from __future__ import annotations

import functools
from dataclasses import dataclass
from typing import Any, Callable

import orjson

import lisanet_tools
from lisanet_tools.commands import COMMANDS, NER_SWITCHES, RECORD_COMMANDS, WRITING_OPTIONS, Options, check_options

PROFILES = ("chat", "reference")

# The API's tasks: the subcommands that give one result per text, in the command's order.
TASKS = RECORD_COMMANDS


def _option_names(arguments) -> tuple[str, ...]:
    """A subcommand's options as the API names them: an argparse dest, or a switch's own name."""
    names = []
    for flags, settings in arguments:
        if (flags, settings) in WRITING_OPTIONS:
            continue  # how the command writes a result, not what it computes
        if settings.get("action") == "append_const":
            names.append(settings["const"])
        else:
            names.append(settings.get("dest") or flags[0].lstrip("-").replace("-", "_"))
    return tuple(names)


TASK_OPTIONS: dict[str, tuple[str, ...]] = {task: _option_names(COMMANDS[task].arguments) for task in TASKS}

# Options every task takes.
COMMON_OPTIONS = ("profile",)

# The batch engine, where the package has it, runs a request's texts with the interpreter lock
# released, so that requests on different analysis threads run at the same time. Each request
# gets one engine thread: the server's analysis threads are the parallelism, and more per
# request would only oversubscribe the cores.
ENGINE = hasattr(lisanet_tools, "pipe")

# The module function behind each task.
_FUNCTIONS = {"detect-script": "detect_script", "normalize-arabic": "normalize_arabic", "arabizi": "arabizi_to_arabic",
              "normalize": "normalize", "tokenize": "tokenize", "lookup": "lookup", "codeswitch": "run_codeswitch",
              "ner": "run_ner", "analyze": "analyze"}


class OptionError(Exception):
    """A value the task refuses; `option` names the body key it came from ("text" for a text)."""

    def __init__(self, message: str, option: str, index: int | None = None, code: str = "wrong_type"):
        super().__init__(message)
        self.option = option
        self.index = index
        self.code = code


def options_of(task: str) -> tuple[str, ...]:
    return TASK_OPTIONS[task] + COMMON_OPTIONS


def _function(task: str, profile: str) -> Callable:
    return functools.partial(getattr(lisanet_tools, _FUNCTIONS[task]), profile=profile)


def _probe(option: str, call: Callable[[], Any]) -> None:
    """Calls the function on an empty text with one option, so that a wrong value raises the
    function's own error before any real work; the error is tagged with the body key."""
    try:
        call()
    except (TypeError, ValueError, UnicodeError) as e:
        raise OptionError(str(e), option) from None


def _check(task: str, option: str, options: Options) -> None:
    """The command's check of the names inside one option (entity types, fields, modes)."""
    try:
        check_options(task, options)
    except ValueError as e:
        raise OptionError(str(e), option, code="unknown_value") from None


@dataclass(frozen=True)
class Request:
    """A checked request: the function for its task and profile, and the call to make per text."""

    task: str
    profile: str
    function: Callable
    call: Callable[[str], Any]
    options: dict[str, Any]  # the function's own options, as the function names them


def prepare(task: str, given: dict[str, Any], default_profile: str) -> Request:
    """Checks the options of a task (their names were checked by the caller) and builds its call.

    Raises OptionError with the library's message for a value of the wrong type, and with the
    command's message for a name (entity type, field, mode) the library does not know.
    """
    profile = given.get("profile", default_profile)
    function = _function(task, profile)
    _probe("profile", lambda: function(""))
    options = Options()
    if task == "ner":
        labels = given.get("labels")
        _probe("labels", lambda: function("", labels))
        for name in NER_SWITCHES:
            if name in given:
                _probe(name, lambda: function("", None, {name: given[name]}))
        options = Options(labels=None if labels is None else tuple(labels),
                          switches=tuple(name for name in NER_SWITCHES if given.get(name)))
        _check(task, "labels", options)
    elif task == "analyze":
        mode, fields = given.get("mode"), given.get("fields")
        _probe("mode", lambda: function("", mode))
        _probe("fields", lambda: function("", None, fields))
        _check(task, "mode", Options(mode=mode))
        options = Options(mode=mode, fields=None if fields is None else tuple(fields))
        _check(task, "fields", options)
    return _request(task, profile, function, options)


def _request(task: str, profile: str, function: Callable, options: Options) -> Request:
    """The call of the task with its options: the arguments the command's call passes, given to
    the profile's function (the command table's calls know no profile yet)."""
    if task == "ner":
        labels = list(options.labels) if options.labels is not None else None
        config = dict.fromkeys(options.switches, True) or None
        arguments = {"labels": labels, "config": config}
    elif task == "analyze":
        arguments = {"mode": options.mode, "fields": list(options.fields) if options.fields is not None else None}
    else:
        arguments = {}
    arguments = {k: v for k, v in arguments.items() if v is not None}
    call = functools.partial(function, **arguments) if arguments else function
    return Request(task, profile, function, call, arguments)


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
