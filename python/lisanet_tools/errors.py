"""The command's own errors; `cli.main` turns each into one line on stderr and an exit code."""


class UsageError(Exception):
    """A problem with the command line or an input, found before anything is written (exit 2)."""


class OutputError(Exception):
    """The output cannot be written: a full disk, a device error (exit 1)."""

    def __init__(self, target: str, reason: str):
        super().__init__(f"cannot write {target}: {reason}")
        self.target = target
        self.reason = reason
