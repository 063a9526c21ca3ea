"""The command's own errors; `cli.main` turns each into a message on stderr and an exit code."""


class UsageError(Exception):
    """A problem with the command line or an input that cannot be opened (exit code 2)."""
