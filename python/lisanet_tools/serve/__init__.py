"""`lisanet serve`: lisanet's functions over HTTP, and a page to try text (the [serve] extra).

    from lisanet_tools.serve.app import create_app
    from lisanet_tools.serve.settings import Settings
    app = create_app(Settings(workers=2))   # an ASGI application, for uvicorn or any ASGI server

Only `app` imports Starlette; the command checks its options before loading it.
"""
