"""The `lisanet` command: runs lisanet's functions over files, globs or stdin.

Exit codes: 0 every item processed, 1 some items gave error records (or --strict stopped at one),
2 usage error (bad option, missing input, unwritable output).
"""
from __future__ import annotations

import argparse
import os
import sys
from concurrent.futures.process import BrokenProcessPool

import orjson

from lisanet_tools import stats as stats_mod
from lisanet_tools.inputs import Source, UsageError, expand, format_of
from lisanet_tools.outputs import Outputs
from lisanet_tools.run import default_workers, run, stderr_is_terminal
from lisanet_tools.tasks import NER_SWITCHES, Job

EXIT_OK, EXIT_ITEM_ERRORS, EXIT_USAGE = 0, 1, 2
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "sample.txt")

DESCRIPTION = """\
Run lisanet over Moroccan chat: files, globs or - (stdin); plain text (one item per line),
JSON Lines (--field NAME) or CSV/TSV (--column NAME); .gz files are read as gzip.
Output is JSON Lines, one record per input item in input order:
  {"file": ..., "line": N, <the input's fields, or "text">, "result": ...}
A bad item (invalid UTF-8, a JSON line that is not an object or lacks the field, a CSV row
without the column) gives {"file": ..., "line": N, "error": REASON} in its place."""

EXIT_CODES = """\
exit codes:
  0  every item processed
  1  some items gave error records (counted on stderr), --strict stopped at the first one,
     or a worker process ended abruptly
  2  usage error: bad option, input not found, output not writable"""

SWITCH_HELP = (
    "no lexicon lookup",
    "direct lexicon lookup only, no clitic stripping",
    "no semantic labels (dates, money, phones, ...), so no entities seeded from them",
    "drop the TIME and DATE labels",
    "skip the trigger-word and gazetteer stages",
)

# name -> (help, example)
COMMANDS = {
    "detect-script": ("script of each line: arabic, latin, mixed or unknown",
                      "lisanet detect-script chat.txt --text"),
    "normalize-arabic": ("normalize Arabic spelling (alef forms, marks, tatweel, repeats)",
                         "lisanet normalize-arabic comments.jsonl --field body -o clean.jsonl"),
    "arabizi": ("convert Arabizi (3la, wach, 7ta) to Arabic script",
                "echo 'wach nta mzyan?' | lisanet arabizi - --text"),
    "normalize": ("detect the script and normalize accordingly",
                  "lisanet normalize 'logs/*.txt.gz' -o out/"),
    "tokenize": ("tokens with character offsets", "lisanet tokenize chat.txt --text"),
    "lookup": ("lexicon readings of each line's word", "lisanet lookup words.txt --text"),
    "codeswitch": ("language of every token, language spans and shares",
                   "lisanet codeswitch tickets.csv --column message --workers 4 -o spans.jsonl"),
    "ner": ("named and semantic entities",
            "lisanet ner chat.txt --labels PERSON,LOC --disable-temporal -o entities.jsonl"),
    "analyze": ("per-token analysis, or the code-switch or entity result",
                "lisanet analyze chat.txt --mode compact --text"),
    "stats": ("corpus summary: lines, scripts, language shares, entities, unknown words",
              "lisanet stats 'corpus/*.jsonl' --field text --json"),
    "render": ("HTML page of entities or language spans (right-to-left Arabic lines)",
               "lisanet render chat.txt --mode ner -o chat.html"),
}


def _workers(value: str) -> int:
    n = int(value)
    if n < 1:
        raise argparse.ArgumentTypeError("must be at least 1")
    return n


def _names(value: str) -> tuple[str, ...]:
    return tuple(name.strip() for name in value.split(",") if name.strip())


def build_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="lisanet", description=DESCRIPTION, epilog=EXIT_CODES,
        formatter_class=argparse.RawDescriptionHelpFormatter,
    )
    sub = parser.add_subparsers(dest="command", metavar="COMMAND", required=True)

    common = argparse.ArgumentParser(add_help=False)
    io = common.add_argument_group("input and output")
    io.add_argument("inputs", nargs="*", metavar="INPUT", help="files or globs; - or nothing reads stdin")
    io.add_argument("--sample", action="store_true",
                    help="read the built-in sample corpus (a few hundred chat lines) instead")
    io.add_argument("-o", "--output", metavar="PATH",
                    help="output file, or a directory (existing, or ending in /) for one file per input; default stdout")
    io.add_argument("--field", metavar="NAME", help="JSON Lines input: the field holding the text (default: text)")
    io.add_argument("--column", metavar="NAME", help="CSV/TSV input: the column holding the text")
    io.add_argument("--format", choices=("auto", "text", "jsonl", "csv", "tsv"), default="auto",
                    help="input format (default: from --field/--column, then the extension)")
    run_group = common.add_argument_group("running")
    run_group.add_argument("--strict", action="store_true", help="stop at the first bad item (exit 1)")
    run_group.add_argument("-q", "--quiet", action="store_true", help="no progress bar, no error count")
    run_group.add_argument("--workers", type=_workers, metavar="N", default=None,
                           help="worker processes (default: the number of cores)")
    run_group.add_argument("--dask", metavar="ADDRESS",
                           help="run on an existing Dask cluster, e.g. tcp://scheduler:8786 (needs lisanet[dask])")

    for name, (summary, example) in COMMANDS.items():
        p = sub.add_parser(
            name, parents=[common], help=summary, description=summary,
            epilog=f"example:\n  {example}\n\n{EXIT_CODES}",
            formatter_class=argparse.RawDescriptionHelpFormatter,
        )
        if name not in ("stats", "render"):
            p.add_argument("--text", action="store_true", help="readable lines instead of JSON")
        if name == "ner":
            p.add_argument("--labels", type=_names, metavar="L1,L2",
                           help="keep only these entity types, e.g. PERSON,LOC,DATE")
            for switch, meaning in zip(NER_SWITCHES, SWITCH_HELP):
                p.add_argument("--" + switch.replace("_", "-"), action="store_true", dest=switch, help=meaning)
        if name == "analyze":
            p.add_argument("--mode", help="full (default), compact, codeswitch or ner")
            p.add_argument("--fields", type=_names, metavar="F1,F2",
                           help="full mode: only these keys per token, e.g. token,lang,semantic")
        if name == "stats":
            p.add_argument("--json", action="store_true", help="one JSON object instead of the table")
        if name == "render":
            p.add_argument("--mode", choices=("ner", "codeswitch"), default="ner")
            p.add_argument("--limit", type=_workers, default=1000, metavar="N",
                           help="show at most N items (default 1000)")
            p.add_argument("--title", default=None, help="page title")

    from lisanet_tools.serve import command as serve_command

    serve = sub.add_parser("serve", help=serve_command.SUMMARY, description=serve_command.DESCRIPTION,
                           epilog=serve_command.EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    serve_command.add_arguments(serve)
    return parser


def _job(args, input_format: str, output: str) -> Job:
    command = args.command
    if command == "render":
        command = "render-" + args.mode
    return Job(
        command=command,
        labels=getattr(args, "labels", None),
        switches=tuple(s for s in NER_SWITCHES if getattr(args, s, False)),
        mode=getattr(args, "mode", None) if args.command == "analyze" else None,
        fields=getattr(args, "fields", None),
        input_format=input_format,
        field=args.field or "text",
        column=args.column,
        output=output,
        strict=args.strict,
    )


def _run(args) -> int:
    if args.sample:
        if args.inputs:
            raise UsageError("give either --sample or inputs")
        args.inputs = [SAMPLE]
    names = expand(args.inputs)
    formats = {format_of(n, args.format, args.field, args.column) for n in names}
    if len(formats) > 1:
        raise UsageError(f"inputs of different formats ({', '.join(sorted(formats))}): run them separately")
    input_format = formats.pop()
    if input_format in ("csv", "tsv") and not args.column:
        raise UsageError("CSV/TSV input needs --column NAME")
    sources = [Source(n, input_format) for n in names]
    if args.command == "stats":
        output = "stats"
    elif args.command == "render":
        output = "pairs"
    else:
        output = "text" if args.text else "json"
    job = _job(args, input_format, output)
    workers = args.workers or default_workers()
    if args.command == "render":
        workers = 1
    show_progress = not args.quiet and stderr_is_terminal()

    outputs = None
    if output in ("json", "text"):
        outputs = Outputs(args.output, names, ".txt" if output == "text" else ".jsonl")
        write = outputs.write
    else:
        write = lambda index, data: None  # noqa: E731 (stats and render gather, then print once)
    progress = None
    if show_progress:
        from tqdm import tqdm

        progress = tqdm(unit=" items", file=sys.stderr, dynamic_ncols=True, smoothing=0.1)
    try:
        if args.command == "render":
            totals = _render(args, job, sources)
        else:
            totals = run(job, sources, args.column, write, workers=workers, dask=args.dask, progress=progress)
    finally:
        if progress is not None:
            progress.close()
        if outputs is not None:
            outputs.close()

    if output == "stats":
        summary = stats_mod.summary(totals.stats)
        text = (orjson.dumps(summary, option=orjson.OPT_INDENT_2) + b"\n") if args.json else stats_mod.table(summary).encode()
        _write_whole(args.output, names, text)
    if totals.stopped:
        name, line, reason = totals.first_error
        print(f"lisanet: {name}:{line}: {reason} (stopped: --strict)", file=sys.stderr)
        return EXIT_ITEM_ERRORS
    if totals.errors:
        if not args.quiet:
            name, line, reason = totals.first_error
            print(f"lisanet: {totals.errors:,} of {totals.items:,} items had errors "
                  f"(records with an \"error\" key); first: {name}:{line}: {reason}", file=sys.stderr)
        return EXIT_ITEM_ERRORS
    return EXIT_OK


def _write_whole(target: str | None, names: list[str], data: bytes) -> None:
    if target is None or target == "-":
        sys.stdout.buffer.write(data)
        sys.stdout.buffer.flush()
        return
    outputs = Outputs(target, names, "")
    if outputs.single is None:
        raise UsageError(f"{target}: give a file, not a directory")
    outputs.write(-1, data)
    outputs.close()


def _render(args, job: Job, sources: list[Source]):
    """Writes the page of the first --limit items. A page is for looking at, so the work stays in
    this process and stops reading once the page is full."""
    from lisanet_tools.chunks import process_chunk
    from lisanet_tools.inputs import chunks
    from lisanet_tools.run import Totals
    from lisanet_tools.views import render_pairs

    totals = Totals(job)
    shown: list = []
    for source in sources:
        for first, payload in chunks(source, args.column):
            out = process_chunk(job, source.name, first, payload)
            shown.extend((source.name, *pair) for pair in out.pairs)
            if job.strict and out.errors:
                totals.stopped, totals.first_error = True, out.first_error
            if totals.stopped or len(shown) >= args.limit:
                break
        if totals.stopped or len(shown) >= args.limit:
            break
    del shown[args.limit :]
    errors = [(name, line, reason) for name, line, text, reason in shown if text is None]
    totals.items, totals.errors = len(shown), len(errors)
    if errors and not totals.stopped:
        totals.first_error = errors[0]
    page = render_pairs(shown, mode=args.mode, title=args.title)
    _write_whole(args.output, [s.name for s in sources], page.html.encode())
    return totals


def main(argv: list[str] | None = None) -> int:
    """Runs the command; returns the exit code (also for --help and usage errors, so that callers
    in Python get a number rather than SystemExit)."""
    parser = build_parser()
    try:
        args = parser.parse_args(argv)
    except SystemExit as e:  # argparse: 0 after --help, 2 on a usage error
        return e.code if isinstance(e.code, int) else EXIT_USAGE
    if args.command == "serve":
        from lisanet_tools.serve import command as serve_command

        return serve_command.main(args)
    try:
        return _run(args)
    except UsageError as e:
        print(f"lisanet: {e}", file=sys.stderr)
        return EXIT_USAGE
    except BrokenPipeError:
        # The reader went away (e.g. `| head`): stop quietly, as other Unix tools do.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        return EXIT_ITEM_ERRORS
    except BrokenProcessPool as e:
        # A worker ended without a word (killed, out of memory): what was written stays valid,
        # but the run is incomplete.
        print(f"lisanet: a worker process ended abruptly; output is incomplete ({e})", file=sys.stderr)
        return EXIT_ITEM_ERRORS
    except KeyboardInterrupt:
        return 130
