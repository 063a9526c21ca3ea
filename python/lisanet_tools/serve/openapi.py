"""The OpenAPI description of the API, built from the task table. Its response examples are real:
they are what the server returns for the request examples, computed once when it starts."""
from __future__ import annotations

from typing import Any

import lisanet

from lisanet_tools.commands import ANALYZE_FIELDS, ANALYZE_MODES, COMMANDS, ENTITY_LABELS, NER_SWITCHES, SWITCH_HELP
from lisanet_tools.serve import analysis
from lisanet_tools.serve.settings import Settings

ARABIC = "صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء"
ARABIZI = "wach nta mzyan?"

# task -> (one text, its options) for the request examples.
EXAMPLES: dict[str, tuple[str, dict[str, Any]]] = {
    "detect-script": (ARABIZI, {}),
    "normalize-arabic": ("أنااا مشييت للدار", {}),
    "arabizi": (ARABIZI, {}),
    "normalize": (ARABIZI, {}),
    "tokenize": (ARABIZI, {}),
    "lookup": ("بالطوموبيل", {}),
    "codeswitch": ("كنت ف la voiture مع sa7bi", {}),
    "ner": (ARABIC, {"labels": ["PERSON", "LOC"]}),
    "analyze": (ARABIC, {"mode": "compact"}),
}

# The JSON form of each option of the command table; the descriptions are the command's help.
OPTION_SCHEMAS: dict[str, dict[str, Any]] = {
    "labels": {"type": ["array", "null"], "items": {"enum": list(ENTITY_LABELS)},
               "description": "keep only these entity types, e.g. [\"PERSON\", \"LOC\", \"DATE\"]"},
    **{name: {"type": "boolean", "default": False, "description": SWITCH_HELP[name]} for name in NER_SWITCHES},
    "mode": {"enum": [*ANALYZE_MODES, None], "description": "full (default), compact, codeswitch or ner"},
    "fields": {"type": ["array", "null"], "items": {"enum": list(ANALYZE_FIELDS)},
               "description": "full mode: only these keys per token, e.g. [\"token\", \"lang\", \"semantic\"]"},
}

ERRORS = {
    "400": ("The body is not valid JSON.", "invalid_json", "the body is not valid JSON: unexpected character: line 1 column 1 (char 0)"),
    "401": ("The server needs a token and none, or a wrong one, was given.", "unauthorized",
            "this server needs the header Authorization: Bearer <token>"),
    "404": ("No such task.", "unknown_task", "unknown task 'nre'; the tasks are: " + ", ".join(analysis.TASKS)),
    "408": ("The body did not arrive in time.", "timeout", "the body did not arrive within 10 s"),
    "413": ("The body or the number of texts is over the limit.", "too_many_texts",
            "1,001 texts in one request; the limit is 1,000"),
    "415": ("The body was not sent as JSON.", "not_json",
            "send the body as JSON, with the header Content-Type: application/json"),
    "422": ("A value of the wrong type (the library's own message; code wrong_type), a name the "
            "library does not know in labels, fields or mode (unknown_value), or an unknown option "
            "(unknown_option). `option` names the body key and `index` the text.", "wrong_type",
            "argument 'phrase': 'int' object cannot be converted to 'str'"),
}

ERROR_SCHEMA = {
    "type": "object",
    "required": ["error", "code"],
    "properties": {
        "error": {"type": "string", "description": "what is wrong, for people"},
        "code": {"type": "string", "description": "what is wrong, for programs"},
        "option": {"type": "string", "description": "the body key whose value is refused"},
        "index": {"type": "integer", "description": "the position of the refused text in texts"},
    },
}


def _request_schema(task: str, settings: Settings) -> dict[str, Any]:
    properties: dict[str, Any] = {
        "text": {"type": "string", "description": "one text; the response holds its result"},
        "texts": {"type": "array", "items": {"type": "string"}, "maxItems": settings.max_texts,
                  "description": "several texts; the response holds their results, in order"},
    }
    for option in analysis.TASK_OPTIONS[task]:
        properties[option] = OPTION_SCHEMAS[option]
    properties["profile"] = {"type": "string", "enum": list(analysis.PROFILES), "default": settings.profile}
    return {"type": "object", "properties": properties, "additionalProperties": False,
            "oneOf": [{"required": ["text"]}, {"required": ["texts"]}]}


def _example_result(task: str, texts: list[str], options: dict[str, Any], profile: str) -> list[Any]:
    prepared = analysis.prepare(task, options, profile)
    return analysis.run(prepared, texts)


def _task_path(task: str, settings: Settings) -> dict[str, Any]:
    summary, example_command = COMMANDS[task].summary, COMMANDS[task].example
    text, options = EXAMPLES[task]
    texts = [text, ARABIC if text != ARABIC else ARABIZI]
    one = _example_result(task, [text], options, settings.profile)[0]
    many = _example_result(task, texts, options, settings.profile)
    errors = {
        status: {"description": description,
                 "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"},
                                                  "example": {"error": message, "code": code}}}}
        for status, (description, code, message) in ERRORS.items()
    }
    return {"post": {
        "summary": summary,
        "description": f"What `{example_command}` does, for the texts of the body. The results are "
                       "exactly what the library returns for the same profile.",
        "operationId": task.replace("-", "_"),
        "requestBody": {"required": True, "content": {"application/json": {
            "schema": _request_schema(task, settings),
            "examples": {
                "one text": {"value": {"text": text, **options}},
                "several texts": {"value": {"texts": texts, **options}},
            },
        }}},
        "responses": {
            "200": {"description": "The result, or the results in the order of the texts.",
                    "content": {"application/json": {
                        "schema": {"oneOf": [
                            {"type": "object", "required": ["result"], "properties": {"result": {}}},
                            {"type": "object", "required": ["results"],
                             "properties": {"results": {"type": "array"}}},
                        ]},
                        "examples": {"one text": {"value": {"result": one}},
                                     "several texts": {"value": {"results": many}}},
                    }}},
            **errors,
        },
    }}


def openapi_document(settings: Settings) -> dict[str, Any]:
    paths: dict[str, Any] = {
        "/healthz": {"get": {"summary": "Is the server up?", "operationId": "healthz", "security": [],
                             "responses": {"200": {"description": "It is.", "content": {"application/json": {
                                 "example": {"status": "ok"}}}}}}},
        "/v1/info": {"get": {"summary": "The version, the profiles, the tasks with their options, and the limits.",
                             "operationId": "info",
                             "responses": {"200": {"description": "The server's description.",
                                                   "content": {"application/json": {}}}}}},
        "/": {"get": {"summary": "A page to try text: paste it, choose a view, see entities or languages.",
                      "operationId": "page", "security": [],
                      "responses": {"200": {"description": "The page.", "content": {"text/html": {}}}}}},
    }
    for task in analysis.TASKS:
        paths[f"/v1/{task}"] = _task_path(task, settings)
    document: dict[str, Any] = {
        "openapi": "3.1.0",
        "info": {
            "title": "lisanet",
            "version": lisanet.__version__,
            "description": (
                "Moroccan Arabic (Darija) as people write it: Arabic script, Arabizi and code-switching. "
                "`POST /v1/{task}` with `{\"text\": ...}` or `{\"texts\": [...]}` and the task's options. "
                f"Limits: a body of at most {settings.max_body:,} bytes, at most {settings.max_texts:,} "
                f"texts, {settings.timeout:g} s to send a request or take its response."
            ),
        },
        "paths": paths,
        "components": {"schemas": {"Error": ERROR_SCHEMA}},
    }
    if settings.token is not None:
        document["components"]["securitySchemes"] = {"bearer": {"type": "http", "scheme": "bearer"}}
        document["security"] = [{"bearer": []}]
    return document
