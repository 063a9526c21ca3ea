"""uvicorn's HTTP/1.1 protocol with a deadline for the request head.

uvicorn closes a connection that stays idle after a response, but not one that sends its request
line and headers a byte at a time: such clients would keep their connections, and the server's
connection slots, for as long as they like. Here a connection must deliver each request head within
the server's timeout, counted from the connection or from the previous response; the body has its
own deadline in the application.
"""
from __future__ import annotations

from uvicorn.protocols.http.h11_impl import H11Protocol


def timed_protocol(timeout: float):
    class TimedH11Protocol(H11Protocol):
        _head_timer = None

        def connection_made(self, transport) -> None:
            super().connection_made(transport)
            self._start_head_timer()

        def data_received(self, data: bytes) -> None:
            super().data_received(data)
            if self.cycle is not None and not self.cycle.response_complete:
                self._cancel_head_timer()  # the head is in; the application times the body

        def on_response_complete(self) -> None:
            super().on_response_complete()
            # A pipelined request may already have started the next cycle.
            if not self.transport.is_closing() and (self.cycle is None or self.cycle.response_complete):
                self._start_head_timer()

        def connection_lost(self, exc) -> None:
            self._cancel_head_timer()
            super().connection_lost(exc)

        def _start_head_timer(self) -> None:
            self._cancel_head_timer()
            self._head_timer = self.loop.call_later(timeout, self._head_timeout)

        def _cancel_head_timer(self) -> None:
            if self._head_timer is not None:
                self._head_timer.cancel()
                self._head_timer = None

        def _head_timeout(self) -> None:
            self._head_timer = None
            if not self.transport.is_closing() and (self.cycle is None or self.cycle.response_complete):
                self.transport.close()

    return TimedH11Protocol
