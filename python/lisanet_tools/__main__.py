import sys

from lisanet_tools.cli import main

sys.exit(main())
