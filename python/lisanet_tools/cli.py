"""The `lisanet` command: runs lisanet's functions over files, globs or stdin.

Exit codes: 0 every item processed, 1 some items gave error records (or --strict stopped at one,
or the output could not be written), 2 usage error (bad option, missing input, unwritable output).
"""
from __future__ import annotations

import argparse
import os
import signal
import sys

from lisanet_tools.commands import COMMANDS, _at_least_one
from lisanet_tools.errors import OutputError, UsageError
from lisanet_tools.inputs import open_inputs

EXIT_OK, EXIT_ITEM_ERRORS, EXIT_USAGE = 0, 1, 2
EXIT_INTERRUPTED, EXIT_TERMINATED = 130, 143
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "sample.txt")

DESCRIPTION = """\
Run lisanet over Moroccan chat: files, globs or - (stdin); plain text (one item per line),
JSON Lines (--field NAME) or CSV/TSV (--column NAME); .gz files are read as gzip.
Output is JSON Lines, one record per input item in input order:
  {"file": ..., "line": N, <the input's fields, or "text">, "result": ...}
A bad item (invalid UTF-8, a JSON line that is not an object or lacks the field, a CSV row
without the column) gives {"file": ..., "line": N, <its fields>, "error": REASON} in its place.
-o FILE is written as FILE.partial and renamed over FILE when the run ends well; --resume
continues an interrupted run from there."""

EXIT_CODES = """\
exit codes:
  0  every item processed
  1  some items gave error records (counted on stderr), --strict stopped at the first one,
     or the output could not be written (disk full)
  2  usage error: bad option, input not found, output not writable
130  interrupted (Ctrl-C); 143 terminated: -o FILE keeps FILE.partial for --resume"""


def build_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="lisanet", description=DESCRIPTION, epilog=EXIT_CODES,
        formatter_class=argparse.RawDescriptionHelpFormatter,
    )
    parser.add_argument("--version", action=_Version, help="show lisanet's version and exit")
    sub = parser.add_subparsers(dest="command", metavar="COMMAND", required=True)

    common = argparse.ArgumentParser(add_help=False)
    io = common.add_argument_group("input and output")
    io.add_argument("inputs", nargs="*", metavar="INPUT", help="files or globs; - or nothing reads stdin")
    io.add_argument("--sample", action="store_true",
                    help="read the built-in sample corpus (a few hundred chat lines) instead")
    io.add_argument("-o", "--output", metavar="PATH",
                    help="output file, or a directory (existing, or ending in /) for one file per input; default stdout")
    io.add_argument("--field", metavar="NAME", help="JSON Lines input: the field holding the text (default: text)")
    io.add_argument("--column", metavar="NAME", help="CSV/TSV or Parquet input: the column holding the text")
    io.add_argument("--format", choices=("auto", "text", "jsonl", "csv", "tsv", "parquet"), default="auto",
                    help="input format (default: from --field/--column, then the extension)")
    io.add_argument("--encoding", metavar="NAME",
                    help="read the inputs as NAME, e.g. utf-16-le or cp1256 (default: UTF-8, or the byte-order mark)")
    io.add_argument("--resume", action="store_true",
                    help="continue an interrupted run from its partial output (-o FILE or -o DIR/, same inputs and options)")
    run_group = common.add_argument_group("running")
    run_group.add_argument("--strict", action="store_true", help="stop at the first bad item (exit 1)")
    run_group.add_argument("-q", "--quiet", action="store_true", help="no progress bar, no error count")
    run_group.add_argument("--profile", choices=("chat", "reference"), default="chat",
                           help="chat (default): read real chat well; reference: lisanet's fixed results exactly")
    run_group.add_argument("--workers", type=_at_least_one, metavar="N", default=None,
                           help="threads that share the work, in this process (default: the number of cores)")
    run_group.add_argument("--dask", metavar="ADDRESS",
                           help="run on an existing Dask cluster, e.g. tcp://scheduler:8786 (needs lisanet[dask])")

    for command in COMMANDS.values():
        p = sub.add_parser(
            command.name, parents=[common], help=command.summary, description=command.summary,
            epilog=f"example:\n  {command.example}\n\n{EXIT_CODES}",
            formatter_class=argparse.RawDescriptionHelpFormatter,
        )
        for flags, settings in command.arguments:
            p.add_argument(*flags, **settings)

    from lisanet_tools.serve import command as serve_command

    serve = sub.add_parser("serve", help=serve_command.SUMMARY, description=serve_command.DESCRIPTION,
                           epilog=serve_command.EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    serve_command.add_arguments(serve)
    return parser


class _Version(argparse.Action):
    def __init__(self, option_strings, dest, **kwargs):
        super().__init__(option_strings, dest, nargs=0, **kwargs)

    def __call__(self, parser, namespace, values, option_string=None):
        import lisanet

        print(f"lisanet {lisanet.__version__}")
        parser.exit()


def _cli(args) -> int:
    """Checks the parsed command line once, runs the plain run_command, and reports."""
    from lisanet_tools.run import run_command

    warn = None if args.quiet else _warn
    if args.sample and args.inputs:
        raise UsageError("give either --sample or inputs")
    sources = open_inputs([SAMPLE] if args.sample else args.inputs, args.format, args.field, args.column,
                          args.encoding, warn)
    try:
        task = COMMANDS[args.command].task(args, sources[0].input_format)
    except ValueError as e:
        raise UsageError(str(e)) from None
    totals = run_command(task, sources, args.output, workers=args.workers, dask=args.dask, quiet=args.quiet,
                         resume=args.resume, warn=warn)
    if totals.cut and not args.quiet:
        print(f"lisanet: the page shows the first {task.output.limit:,} items; the input has more "
              f"(--limit N shows N, --limit 0 all)", file=sys.stderr)
    if totals.stopped:
        name, line, reason = totals.first_error
        note = f"; {totals.note}" if totals.note else ""
        print(f"lisanet: {name}:{line}: {reason} (stopped: --strict){note}", file=sys.stderr)
        return EXIT_ITEM_ERRORS
    if totals.errors:
        if not args.quiet:
            name, line, reason = totals.first_error
            print(f"lisanet: {totals.errors:,} of {totals.items:,} items had errors "
                  f"(records with an \"error\" key); first: {name}:{line}: {reason}", file=sys.stderr)
        return EXIT_ITEM_ERRORS
    return EXIT_OK


def _warn(message: str) -> None:
    print(f"lisanet: warning: {message}", file=sys.stderr)


def _said(message: str, e: BaseException) -> None:
    # One line: the message, then where the partial output is (the notes run_command added).
    notes = getattr(e, "__notes__", None) or []
    print("; ".join(["lisanet: " + message, *notes]), file=sys.stderr)


class _Terminated(BaseException):
    pass


def _terminate(signum, frame):
    raise _Terminated()


def main(argv: list[str] | None = None) -> int:
    """Runs the command; returns the exit code (also for --help and usage errors, so that callers
    in Python get a number rather than SystemExit)."""
    parser = build_parser()
    try:
        args = parser.parse_args(argv)
    except SystemExit as e:  # argparse: 0 after --help, 2 on a usage error
        return e.code if isinstance(e.code, int) else EXIT_USAGE
    if args.command == "serve":  # a server, not a run: it handles its own signals
        from lisanet_tools.serve import command as serve_command

        return serve_command.main(args)
    # `kill` ends the run as Ctrl-C does: the partial output is closed whole and named.
    terminate = signal.signal(signal.SIGTERM, _terminate) if _main_thread() else None
    try:
        return _cli(args)
    except UsageError as e:
        _said(str(e), e)
        return EXIT_USAGE
    except OutputError as e:
        _said(str(e), e)
        return EXIT_ITEM_ERRORS
    except BrokenPipeError:
        # The reader went away (e.g. `| head`): stop quietly, as other Unix tools do.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        return EXIT_ITEM_ERRORS
    except KeyboardInterrupt as e:
        _said("interrupted", e)
        return EXIT_INTERRUPTED
    except _Terminated as e:
        _said("terminated", e)
        return EXIT_TERMINATED
    finally:
        if terminate is not None:
            signal.signal(signal.SIGTERM, terminate)


def _main_thread() -> bool:
    import threading

    return threading.current_thread() is threading.main_thread()
