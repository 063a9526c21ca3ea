import sys

from lisanet_tools.cli import main

if __name__ == "__main__":  # worker processes import this module again; only the parent runs
    sys.exit(main())
